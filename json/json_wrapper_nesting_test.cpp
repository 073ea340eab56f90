// Documents of any depth built through the document operations, on a host's small stack:
// every walk either finishes or refuses with the reader's message, and releasing works.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Data.h"
#include "json_array.h"
#include "json_object.h"
#include "json_test_thread.h"
#include "json_wrapper_test_util.h"
#include "vector.h"
#include "zhost.h"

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

// The documents an operation works on: doc, nested too deep, and twin, an equal one; target,
// an empty object that the copying setters write into; and two that hold doc's root (shared)
// one level further down, for the operations that walk a member or the elements: elements,
// the array [root], and members, the object {"deep": [root]}.
struct Docs {
  JSONWrapper& doc;
  JSONWrapper& twin;
  JSONWrapper& target;
  JSONWrapper& elements;
  JSONWrapper& members;
};

// The document whose status reports the failure; kNone: none does (the operation checks its
// result's own status), and doc's stays clear.
enum class Reporter { kDoc, kTarget, kElements, kMembers, kNone };

struct Operation {
  const char* name;
  // Runs the operation and says whether its result is the neutral one.
  std::function<bool(Docs& docs)> neutral;
  Reporter reporter = Reporter::kDoc;
  // False: the operation neither clears nor sets the reporter's status; a status left before
  // it stays.
  bool setsStatus = true;
};

constexpr char kLeftOver[] = "left over";

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"ToString compact", [](Docs& d) { return d.doc.Interface_ToString("", nullptr, 0) == 0; }},
      {"ToString indented",
       [](Docs& d) { return d.doc.Interface_ToString("\t", nullptr, 0) == 0; }},
      {"SerializedSize", [](Docs& d) { return d.doc.Interface_SerializedSize() == 0; }},
      {"Serialize",
       [](Docs& d) {
         char buffer[16];
         return d.doc.Interface_Serialize(buffer, sizeof buffer) == ~uint64_t{0};
       }},
      {"AsString",
       [](Docs& d) {
         unsigned char complete = 1;
         return d.doc.Interface_AsString(nullptr, 0, &complete) == 0 && complete == 0;
       }},
      {"Clone", [](Docs& d) { return Adopt(d.doc.Interface_Clone()) == nullptr; }},
      {"CloneJSON", [](Docs& d) { return !JSONWrapper::CloneJSON(&d.doc); }},
      {"copy constructor",
       [](Docs& d) {
         DocPtr copy(new JSONWrapper(d.doc));
         return StatusOf(*copy) == Error(kTooDeep) && copy->Interface_IsNull() == 1;
       },
       Reporter::kNone},
      {"Equals", [](Docs& d) { return d.doc.Interface_Equals(&d.twin) == 0; }},
      {"LessThan", [](Docs& d) { return d.doc.Interface_LessThan(&d.twin) == 0; }},
      {"ToMsgPack", [](Docs& d) { return JSONWrapper::ToMsgPack(d.doc)->GetSize() == 0; },
       Reporter::kDoc, false},
      {"SetJSON", [](Docs& d) { return d.target.Interface_SetJSON("a", &d.doc) == 0; },
       Reporter::kTarget},
      {"ToJSONString into a string",
       [](Docs& d) {
         std::string out = kLeftOver;
         JSONWrapper::ToJSONString(d.doc, out, "\t");
         return out == kLeftOver;
       }},
      {"ToJSONString as a string",
       [](Docs& d) { return JSONWrapper::ToJSONString(d.doc, nullptr).empty(); }},
      {"ToStringDirect compact",
       [](Docs& d) {
         std::string out = kLeftOver;
         d.doc.ToStringDirect(out, "");
         return out == kLeftOver;
       },
       Reporter::kDoc, false},
      {"ToStringDirect indented",
       [](Docs& d) {
         std::string out = kLeftOver;
         d.doc.ToStringDirect(out, "\t");
         return out == kLeftOver;
       },
       Reporter::kDoc, false},
      {"AsStringDirect",
       [](Docs& d) {
         std::string out = kLeftOver;
         return !d.doc.AsStringDirect(out) && out == kLeftOver;
       },
       Reporter::kDoc, false},
      {"HasDirect", [](Docs& d) { return !d.elements.HasDirect("x"); }, Reporter::kElements, false},
      {"GetAsStringDirect", [](Docs& d) { return d.members.GetAsStringDirect("deep").empty(); },
       Reporter::kMembers, false},
      {"GetStringDirect",
       [](Docs& d) {
         std::string out = kLeftOver;
         return !d.members.GetStringDirect("deep", out) && out == kLeftOver;
       },
       Reporter::kMembers},
      {"GetAsStringVectorDirect",
       [](Docs& d) {
         AutoRefPtr<Zarnel::IVariant> variant = zhost::Variant::String("");
         AutoRefPtr<const Zarnel::IVector<std::string>> texts =
             zhost::Vector<std::string>::Make({});
         const Zarnel::IVector<std::string>* before = texts.get();
         return !d.members.GetAsStringVectorDirect("deep", texts, variant) && texts.get() == before;
       },
       Reporter::kMembers, false},
  };
  return operations;
}

void ExpectEveryOperationRefuses(JSONWrapper& doc, JSONWrapper& twin) {
  DocPtr target = JSONWrapper::Create();
  DocPtr elements = JSONWrapper::CreateEmptyArray();
  static_cast<JsonArray&>(*elements->GetJSONData()->fRoot).AddValue(doc.GetJSONData()->fRoot);
  DocPtr members = JSONWrapper::Create();
  static_cast<JsonObject&>(*members->GetJSONData()->fRoot)
      .InsertValue("deep", elements->GetJSONData()->fRoot, true);
  Docs docs{doc, twin, *target, *elements, *members};
  JSONWrapper* const reporters[] = {&doc, target.get(), elements.get(), members.get(), nullptr};
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    JSONWrapper* reporter = reporters[static_cast<int>(op.reporter)];
    if (!op.setsStatus) reporter->GetJSONData()->SetWarning("an earlier warning");
    bool neutral = false;
    try {
      neutral = op.neutral(docs);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "escaped: " << e.what();
    }
    EXPECT_TRUE(neutral);
    if (reporter == nullptr) {
      EXPECT_EQ(StatusOf(doc), Ok());
      continue;
    }
    EXPECT_EQ(StatusOf(*reporter), op.setsStatus ? Error(kTooDeep) : Warning("an earlier warning"));
    reporter->Interface_Parse(nullptr);  // clears the status
  }
  EXPECT_EQ(target->Size(), 0u);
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
  EXPECT_EQ(Text(DocPtr(new JSONWrapper(*doc))), text);
  std::string direct;
  doc->ToStringDirect(direct, "");
  EXPECT_EQ(direct, text);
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

// The scans that compare an element's or a member's text pass over one too deep to write
// out: it matches nothing and the scan goes on, with the status a scan that ends otherwise
// leaves (none for HasDirect; Has and the ElementMatching forms clear it).
TEST(JSONWrapperNesting, ScansPassOverAnElementTooDeepToWrite) {
  JsonAutoRefPtr<JsonValue> deep = Chain(513)->GetJSONData()->fRoot;
  // [<deep>, "x"]
  DocPtr elements = JSONWrapper::CreateEmptyArray();
  auto& array = static_cast<JsonArray&>(*elements->GetJSONData()->fRoot);
  array.AddValue(deep);
  array.AddString("x", nullptr, true);
  // [{"id": <deep>}, {"id": "x"}, {"id": 7}]
  DocPtr records = Doc(R"([{"id": []}, {"id": "x"}, {"id": 7}])");
  static_cast<JsonObject&>(*static_cast<JsonArray&>(*records->GetJSONData()->fRoot).AtIndex(0))
      .InsertValue("id", deep, true);

  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  struct Scan {
    const char* name;
    JSONWrapper& doc;
    std::function<std::string(JSONWrapper& doc)> run;  // "true", "false" or the match's text
    const char* expected;
    bool clearsStatus;
  };
  const Scan scans[] = {
      {"HasDirect", *elements, [&](JSONWrapper& d) { return flag(d.HasDirect("x")); }, "true",
       false},
      {"HasDirect, no match", *elements, [&](JSONWrapper& d) { return flag(d.HasDirect("y")); },
       "false", false},
      {"Has", *elements, [&](JSONWrapper& d) { return flag(d.Interface_Has("x") == 1); }, "true",
       true},
      {"Has, no match", *elements, [&](JSONWrapper& d) { return flag(d.Interface_Has("y") == 1); },
       "false", true},
      {"ElementMatchingString", *records,
       [](JSONWrapper& d) { return Text(Adopt(d.Interface_ElementMatchingString("id", "x"))); },
       R"({"id":"x"})", true},
      {"ElementMatchingString, no match", *records,
       [](JSONWrapper& d) { return Text(Adopt(d.Interface_ElementMatchingString("id", "y"))); },
       "<null>", true},
      {"ElementMatchingDouble", *records,
       [](JSONWrapper& d) { return Text(Adopt(d.Interface_ElementMatchingDouble("id", 7))); },
       R"({"id":7})", true},
      // The text x reads as 0; the deep member before it matches nothing, not even 0.
      {"ElementMatchingDouble 0", *records,
       [](JSONWrapper& d) { return Text(Adopt(d.Interface_ElementMatchingDouble("id", 0))); },
       R"({"id":"x"})", true},
      {"ElementMatchingDouble, no match", *records,
       [](JSONWrapper& d) { return Text(Adopt(d.Interface_ElementMatchingDouble("id", 8))); },
       "<null>", true},
  };
  for (const Scan& scan : scans) {
    SCOPED_TRACE(scan.name);
    scan.doc.GetJSONData()->SetWarning("an earlier warning");
    EXPECT_EQ(scan.run(scan.doc), scan.expected);
    EXPECT_EQ(StatusOf(scan.doc), scan.clearsStatus ? Ok() : Warning("an earlier warning"));
  }
}

}  // namespace
}  // namespace wrapper_test
