// Documents of any depth built through the document operations, on a host's small stack:
// every walk either finishes or refuses with the reader's message, and releasing works.
#include <functional>
#include <string>
#include <vector>

#include "Data.h"
#include "json_test_thread.h"
#include "json_wrapper_test_util.h"

namespace wrapper_test {
namespace {

using json_test::OnHostStack;

constexpr char kTooDeep[] = "maximum nesting depth exceeded";

// An array document nested levels deep: PushBackJSON of an empty array, then At(0), as a host
// would build it.
DocPtr Chain(size_t levels) {
  DocPtr root = JSONWrapper::CreateEmptyArray();
  DocPtr empty = JSONWrapper::CreateEmptyArray();
  JsonPtr current(root.get());
  current->AddRef();
  for (size_t i = 1; i < levels; ++i) {
    EXPECT_EQ(current->Interface_PushBackJSON(empty.get()), 1);
    current = Adopt(current->Interface_At(0));
  }
  return root;
}

struct Operation {
  const char* name;
  // Runs the operation on doc (twin: an equal document) and says whether its result is the
  // neutral one.
  std::function<bool(JSONWrapper& doc, JSONWrapper& twin)> neutral;
  // The document whose status reports the failure: doc, or a target the operation writes.
  bool statusOnDoc = true;
};

JSONWrapper* gTarget = nullptr;  // the document the copying setters write into

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"ToString compact",
       [](JSONWrapper& d, JSONWrapper&) { return d.Interface_ToString("", nullptr, 0) == 0; }},
      {"ToString indented",
       [](JSONWrapper& d, JSONWrapper&) { return d.Interface_ToString("\t", nullptr, 0) == 0; }},
      {"SerializedSize",
       [](JSONWrapper& d, JSONWrapper&) { return d.Interface_SerializedSize() == 0; }},
      {"Serialize",
       [](JSONWrapper& d, JSONWrapper&) {
         char buffer[16];
         return d.Interface_Serialize(buffer, sizeof buffer) == ~uint64_t{0};
       }},
      {"AsString",
       [](JSONWrapper& d, JSONWrapper&) {
         unsigned char complete = 1;
         return d.Interface_AsString(nullptr, 0, &complete) == 0 && complete == 0;
       }},
      {"Clone", [](JSONWrapper& d, JSONWrapper&) { return Adopt(d.Interface_Clone()) == nullptr; }},
      {"CloneJSON", [](JSONWrapper& d, JSONWrapper&) { return !JSONWrapper::CloneJSON(&d); }},
      {"Equals", [](JSONWrapper& d, JSONWrapper& t) { return d.Interface_Equals(&t) == 0; }},
      {"LessThan", [](JSONWrapper& d, JSONWrapper& t) { return d.Interface_LessThan(&t) == 0; }},
      {"ToMsgPack",
       [](JSONWrapper& d, JSONWrapper&) { return JSONWrapper::ToMsgPack(d)->GetSize() == 0; }},
      {"SetJSON",
       [](JSONWrapper& d, JSONWrapper&) { return gTarget->Interface_SetJSON("a", &d) == 0; },
       false},
  };
  return operations;
}

void ExpectEveryOperationRefuses(JSONWrapper& doc, JSONWrapper& twin) {
  DocPtr target = JSONWrapper::Create();
  gTarget = target.get();
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    EXPECT_TRUE(op.neutral(doc, twin));
    JSONWrapper& reporter = op.statusOnDoc ? doc : *target;
    EXPECT_EQ(StatusOf(reporter), Error(kTooDeep));
    reporter.Interface_Parse(nullptr);  // clears the status
  }
  EXPECT_EQ(target->Size(), 0u);
  gTarget = nullptr;
}

TEST(JSONWrapperNesting, AMillionLevelsBuiltByTheOperationsAreRefusedAndReleased) {
  OnHostStack([] {
    DocPtr doc = Chain(1000000);
    DocPtr twin = Chain(1000000);
    ExpectEveryOperationRefuses(*doc, *twin);

    // PushBackJSON copies too: refused, and the array stays as it was.
    DocPtr array = JSONWrapper::CreateEmptyArray();
    EXPECT_EQ(array->Interface_PushBackJSON(doc.get()), 0);
    EXPECT_EQ(StatusOf(*array), Error(kTooDeep));
    EXPECT_EQ(array->Size(), 0u);

    // The cycle check walks any depth: a deep node may not take the tree that holds it, and
    // may take another.
    JsonPtr deep(doc.get());
    deep->AddRef();
    for (int i = 0; i < 1000; ++i) deep = Adopt(deep->Interface_At(0));
    EXPECT_EQ(deep->Interface_ReplaceIndex(0, doc.get()), 0);
    EXPECT_EQ(deep->Interface_ReplaceIndex(0, twin.get()), 1);
    EXPECT_EQ(Adopt(deep->Interface_At(0))->Interface_Size(), 1u);
    deep.reset();
    doc.reset();
    twin.reset();  // shared with doc's tree until doc went
  });
}

// Where the reader accepts a text (512 nested arrays) the operations work; one level more,
// made by PushBackJSON, they refuse as the reader does.
TEST(JSONWrapperNesting, TheReadersBoundHoldsForEveryOperation) {
  const std::string text = std::string(512, '[') + std::string(512, ']');
  DocPtr doc = Doc(text);
  DocPtr twin = Doc(text);
  EXPECT_EQ(Text(doc), text);
  EXPECT_EQ(Text(Adopt(doc->Interface_Clone())), text);
  EXPECT_EQ(doc->Interface_Equals(twin.get()), 1);
  EXPECT_EQ(doc->Interface_SerializedSize(), text.size() + 8);
  EXPECT_EQ(JSONWrapper::ToMsgPack(*doc)->GetSize(), 512u);
  EXPECT_EQ(StatusOf(*doc), Ok());
  EXPECT_EQ(Doc("[]")->Interface_Parse(("[" + text + "]").c_str()), 0);

  DocPtr deeper = JSONWrapper::CreateEmptyArray();
  DocPtr deeperTwin = JSONWrapper::CreateEmptyArray();
  ASSERT_EQ(deeper->Interface_PushBackJSON(doc.get()), 1);
  ASSERT_EQ(deeperTwin->Interface_PushBackJSON(doc.get()), 1);
  ExpectEveryOperationRefuses(*deeper, *deeperTwin);
}

}  // namespace
}  // namespace wrapper_test
