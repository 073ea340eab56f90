// Walks over documents: the items and their order, refusals, and the collected messages.
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "JSONWrapper.h"
#include "gtest/gtest.h"
#include "host.h"
#include "json_array.h"
#include "json_compiled_object.h"
#include "json_wrapper_test_util.h"
#include "zhost.h"

namespace wrapper_test {
namespace {

using Zarnel::AppendToErrorStr;

// What a callback saw, and how it answers: it refuses the items whose 1-based number is in
// refuse, raising raise (when not empty) in the context or writing it to its message buffer.
// Before an item is recorded, change (when set) runs with its key, so that a test can change
// the walked document from inside the walk. The context forms record whether the context
// held an error when the callback was entered, and the node form with a context is given
// context and checks that it arrives unchanged.
struct Walk {
  std::vector<std::string> keys;
  std::vector<std::string> values;
  std::vector<int> refuse;
  std::string raise;
  bool messageBufferWasZero = true;
  std::function<void(const std::string& key)> change;
  Zarnel::IContext* context = nullptr;
  std::vector<bool> errorOnEntry;

  bool Refuses() const {
    for (int n : refuse) {
      if (n == static_cast<int>(keys.size())) return true;
    }
    return false;
  }
  void Change(const char* key) {
    if (change) change(key);
  }
  void See(const char* key, const IJSON* value) {
    Change(key);
    keys.push_back(key);
    values.push_back(Text(value));
  }
};

unsigned char PlainCallback(const char* key, const IJSON* value, void* user) {
  auto* walk = static_cast<Walk*>(user);
  walk->See(key, value);
  return walk->Refuses() ? 0 : 1;
}

unsigned char ContextCallback(const char* key, const IJSON* value, void* user,
                              Zarnel::IContext* context) {
  auto* walk = static_cast<Walk*>(user);
  if (context != nullptr) walk->errorOnEntry.push_back(context->HasError());
  walk->See(key, value);
  if (!walk->Refuses()) return 1;
  if (!walk->raise.empty() && context != nullptr) {
    static_cast<zhost::Context*>(context)->SetError(walk->raise);
  }
  return 0;
}

unsigned char BufferCallback(const char* key, const IJSON* value, void* user, char* message,
                             unsigned int size) {
  auto* walk = static_cast<Walk*>(user);
  walk->See(key, value);
  for (unsigned int i = 0; i < size; ++i) walk->messageBufferWasZero &= message[i] == '\0';
  if (!walk->Refuses()) return 1;
  std::memcpy(message, walk->raise.data(), std::min<size_t>(walk->raise.size(), size));
  return 0;
}

// What the node walks record for an empty pointer.
constexpr const char* kEmptyNode = "<empty>";

bool NodeCallback(const char* key, const JsonAutoRefPtr<JsonValue>& value, void* user) {
  auto* walk = static_cast<Walk*>(user);
  walk->Change(key);
  walk->keys.push_back(key);
  std::string text = kEmptyNode;
  if (value) value->WriteToString(text);
  walk->values.push_back(text);
  return !walk->Refuses();
}

bool NodeContextCallback(const char* key, const JsonAutoRefPtr<JsonValue>& value, void* user,
                         Zarnel::IContext* context) {
  EXPECT_EQ(context, static_cast<Walk*>(user)->context);
  return NodeCallback(key, value, user);
}

// The five walks that hand out every item, each accepting every item. The interface forms
// hand out an empty item as a document holding null, the node forms as an empty pointer; the
// interface forms are guarded (a callback's exception ends them with false), the node forms
// let it pass.
struct Form {
  const char* name;
  bool (*walk)(const JSONWrapper& doc, Walk* seen);
  const char* empty;
  bool guarded = true;
};
const Form kForms[] = {
    {"plain",
     [](const JSONWrapper& d, Walk* w) { return d.Interface_ForEach(&PlainCallback, w) != 0; },
     "null"},
    {"context",
     [](const JSONWrapper& d, Walk* w) {
       return d.Interface_ForEach(&ContextCallback, w, nullptr) != 0;
     },
     "null"},
    {"buffer",
     [](const JSONWrapper& d, Walk* w) {
       char errors[64] = "";
       return d.Interface_ForEach(&BufferCallback, w, errors, sizeof errors) != 0;
     },
     "null"},
    {"node",
     [](const JSONWrapper& d, Walk* w) { return d.ForEach_NoRefKeepingAllowed(&NodeCallback, w); },
     kEmptyNode, false},
    {"node with context",
     [](const JSONWrapper& d, Walk* w) {
       return d.ForEach_NoRefKeepingAllowed(&NodeContextCallback, w, w->context);
     },
     kEmptyNode, false},
};

using Keys = std::vector<std::string>;

TEST(JSONWrapperIterate, EveryWalkVisitsTheItemsInOrder) {
  JsonCompiledObjectContext schema;
  schema.AddKey("x", 0, nullptr);
  const size_t y = schema.AddKey("y", 0, nullptr);
  const size_t z = schema.AddKey("z", 0, nullptr);
  JsonAutoRefPtr<JsonValue> record(new JsonCompiledObject(&schema));
  static_cast<JsonCompiledObject&>(*record).InsertInteger(z, 3LL);
  static_cast<JsonCompiledObject&>(*record).InsertInteger(y, 2LL);
  DocPtr compiled(new JSONWrapper(record));

  DocPtr reordered = Doc("{\"b\":1,\"a\":2}");
  reordered->Interface_RemoveKey("b")->Release();
  reordered->Interface_SetInt("c", 3);

  const struct {
    const char* name;
    DocPtr doc;
    bool result;
    Keys keys;
    std::vector<std::string> values;
  } rows[] = {
      {"array", Doc("[10,20,30]"), true, {"0", "1", "2"}, {"10", "20", "30"}},
      {"object in text order", Doc("{\"b\":1,\"a\":2}"), true, {"b", "a"}, {"1", "2"}},
      {"after erase and insert", reordered, true, {"a", "c"}, {"2", "3"}},
      {"compiled object", compiled, true, {"y", "z"}, {"2", "3"}},
      {"empty array", Doc("[]"), true, {}, {}},
      {"empty object", Doc("{}"), true, {}, {}},
      {"string", Doc("\"s\""), false, {}, {}},
      {"null", Doc("null"), false, {}, {}},
      {"empty root", EmptyRootDoc(), false, {}, {}},
  };
  for (const Form& form : kForms) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(form.name) + ": " + row.name);
      Dirty(*row.doc);
      Walk walk;
      EXPECT_EQ(form.walk(*row.doc, &walk), row.result);
      EXPECT_EQ(walk.keys, row.keys);
      EXPECT_EQ(walk.values, row.values);
      EXPECT_EQ(row.doc->Interface_GetErrorStatus(), IJSON::kStatusError);  // left alone
    }
  }
}

TEST(JSONWrapperIterate, NullCallbacksAreRefused) {
  DocPtr doc = Doc("[1]");
  EXPECT_EQ(doc->Interface_ForEach(static_cast<IJSON::ForEachCallback>(nullptr), nullptr), 0);
  EXPECT_EQ(
      doc->Interface_ForEach(static_cast<IJSON::ForEachContextCallback>(nullptr), nullptr, nullptr),
      0);
  EXPECT_EQ(doc->Interface_ForEach(static_cast<IJSON::ForEachBufferCallback>(nullptr), nullptr,
                                   nullptr, 0),
            0);
  EXPECT_FALSE(
      doc->ForEach_NoRefKeepingAllowed(static_cast<JSONWrapper::NodeCallback>(nullptr), nullptr));
  EXPECT_FALSE(doc->ForEach_Array(JSONWrapper::ArrayCallback(), nullptr, nullptr));
}

TEST(JSONWrapperIterate, ItemsShareTheirNodes) {
  DocPtr doc = Doc("[{\"a\":1}]");
  auto touch = [](const char*, const IJSON* value, void*) -> unsigned char {
    return const_cast<IJSON*>(value)->Interface_SetInt("b", 2);
  };
  EXPECT_EQ(doc->Interface_ForEach(+touch, nullptr), 1);
  EXPECT_EQ(Text(doc), "[{\"a\":1,\"b\":2}]");

  // The node walks lend the tree's own node.
  const JsonValue* first =
      static_cast<const JsonArray&>(*doc->GetJSONData()->fRoot).AtIndex(0).get();
  auto same = [](const char*, const JsonAutoRefPtr<JsonValue>& value, void* user) {
    return value.get() == *static_cast<const JsonValue**>(user);
  };
  EXPECT_TRUE(doc->ForEach_NoRefKeepingAllowed(+same, &first));
}

// The schema of CompiledDoc: the keys x, y and z.
struct XyzSchema : JsonCompiledObjectContext {
  XyzSchema() {
    for (const char* key : {"x", "y", "z"}) AddKey(key, 0, nullptr);
  }
};

// A document whose root is a compiled object on schema holding 1, 2 and 3, the document's
// reference its only one.
DocPtr CompiledDoc(const XyzSchema& schema) {
  auto* record = new JsonCompiledObject(&schema);
  for (size_t i = 0; i < 3; ++i) record->InsertInteger(i, static_cast<long long>(i + 1));
  return DocPtr(new JSONWrapper(JsonAutoRefPtr<JsonValue>(record)));
}

// The values a form records: kEmptyNode stands for the form's empty item.
std::vector<std::string> AsSeenBy(const Form& form, std::vector<std::string> values) {
  for (std::string& value : values) {
    if (value == kEmptyNode) value = form.empty;
  }
  return values;
}

TEST(JSONWrapperIterate, AWalkFollowsChangesOfItsArrayOrCompiledObject) {
  const XyzSchema schema;
  const struct {
    const char* name;
    std::function<DocPtr()> make;
    const char* at;  // the item whose callback makes the change
    void (*change)(JSONWrapper& doc);
    Keys keys;
    std::vector<std::string> values;
    const char* after;
  } rows[] = {
      {"array shrinks: the indices past the end are empty",
       [] { return Doc("[1,2,3]"); },
       "0",
       [](JSONWrapper& d) {
         Adopt(d.Interface_RemoveIndex(2));
         Adopt(d.Interface_RemoveIndex(1));
       },
       {"0", "1", "2"},
       {"1", kEmptyNode, kEmptyNode},
       "[1]"},
      {"array grows: appended items are not visited",
       [] { return Doc("[1,2,3]"); },
       "1",
       [](JSONWrapper& d) { d.Interface_PushBackBool(1); },
       {"0", "1", "2"},
       {"1", "2", "3"},
       "[1,2,3,true]"},
      {"compiled slot removed: it is not visited",
       [&schema] { return CompiledDoc(schema); },
       "x",
       [](JSONWrapper& d) { Adopt(d.Interface_RemoveKey("y")); },
       {"x", "z"},
       {"1", "3"},
       "{\"x\":1,\"z\":3}"},
  };
  for (const Form& form : kForms) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(form.name) + ": " + row.name);
      DocPtr doc = row.make();
      Walk walk;
      walk.change = [&](const std::string& key) {
        if (key == row.at) row.change(*doc);
      };
      EXPECT_TRUE(form.walk(*doc, &walk));
      EXPECT_EQ(walk.keys, row.keys);
      EXPECT_EQ(walk.values, AsSeenBy(form, row.values));
      EXPECT_EQ(Text(doc), row.after);
    }
  }
}

// The ways a callback can replace the root of a document: each gives the root [7].
const struct Replacement {
  const char* name;
  void (*replace)(JSONWrapper& target);
} kReplacements[] = {
    {"parse", [](JSONWrapper& t) { EXPECT_EQ(t.Interface_Parse("[7]"), 1); }},
    {"deserialize",
     [](JSONWrapper& t) {
       const std::string bytes = std::string("\x03\0\0\0\0\0\0\0", 8) + "[7]";
       EXPECT_EQ(t.Interface_Deserialize(bytes.data(), bytes.size()), bytes.size());
     }},
    {"MessagePack",
     [](JSONWrapper& t) { EXPECT_TRUE(t.FromMsgPack(JSONWrapper::ToMsgPack(*Doc("[7]")))); }},
};

// Runs every replacement on the walked document itself and on a handle assigned from it:
// check(doc, replace) walks doc, calling replace to replace its root during the walk; doc and
// the other handle must hold [7] afterwards.
template <class Check>
void ForEachRootReplacement(const std::function<DocPtr()>& make, Check check) {
  for (const Replacement& replacement : kReplacements) {
    for (const bool assigned : {false, true}) {
      const std::string name =
          std::string(replacement.name) + (assigned ? " through an assigned handle" : "");
      SCOPED_TRACE(name);
      DocPtr doc = make();
      DocPtr other = JSONWrapper::CreateNull();
      *other = *doc;
      JSONWrapper& target = assigned ? *other : *doc;
      check(doc, [&] { replacement.replace(target); });
      EXPECT_EQ(Text(doc), "[7]");
      EXPECT_EQ(Text(other), "[7]");
    }
  }
}

TEST(JSONWrapperIterate, AWalkHoldsTheRootItWalks) {
  const XyzSchema schema;
  const struct {
    const char* name;
    std::function<DocPtr()> make;
    Keys keys;
  } roots[] = {
      {"array", [] { return Doc("[1,2,3]"); }, {"0", "1", "2"}},
      {"object", [] { return Doc("{\"a\":1,\"b\":2,\"c\":3}"); }, {"a", "b", "c"}},
      {"compiled object", [&schema] { return CompiledDoc(schema); }, {"x", "y", "z"}},
  };
  for (const Form& form : kForms) {
    for (const auto& root : roots) {
      SCOPED_TRACE(std::string(form.name) + ": " + root.name);
      ForEachRootReplacement(root.make,
                             [&](const DocPtr& doc, const std::function<void()>& replace) {
                               Walk walk;
                               walk.change = [&](const std::string& key) {
                                 if (key == root.keys[0]) replace();
                               };
                               EXPECT_TRUE(form.walk(*doc, &walk));
                               EXPECT_EQ(walk.keys, root.keys);
                               EXPECT_EQ(walk.values, (std::vector<std::string>{"1", "2", "3"}));
                             });
    }
  }

  SCOPED_TRACE("array walk");
  ForEachRootReplacement(
      [] { return Doc("[1,2,3]"); },
      [](const DocPtr& doc, const std::function<void()>& replace) {
        std::vector<std::string> values;
        EXPECT_TRUE(doc->ForEach_Array(
            [&](size_t index, const JsonValue* value, void*, bool&, std::string*) {
              if (index == 0) replace();
              values.push_back(value ? value->GetAsString() : kEmptyNode);
            },
            nullptr, nullptr));
        EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3"}));
      });
}

// A callback that lets go of the walked document and then throws: the walk ends over the state
// it holds (under AddressSanitizer, a walk that bound only the handle's state is a use after
// free in the guard's report, or in the array walk).
TEST(JSONWrapperIterate, ACallbackMayLetGoOfTheDocumentAndThrow) {
  struct Thrown : std::runtime_error {
    Thrown() : std::runtime_error("callback failed") {}
  };
  const struct {
    const char* name;
    bool share;  // the walked handle is made to share another document, or released
  } endings[] = {{"shares another document", true}, {"drops the last reference", false}};
  using WalkOf = std::function<bool(const JSONWrapper&, Walk*)>;
  std::vector<std::pair<std::string, WalkOf>> walks;
  std::vector<bool> guarded;
  for (const Form& form : kForms) {
    walks.emplace_back(form.name, form.walk);
    guarded.push_back(form.guarded);
  }
  walks.emplace_back("array walk", [](const JSONWrapper& d, Walk* w) {
    return d.ForEach_Array([w](size_t index, const JsonValue*, void*, bool&,
                               std::string*) { w->Change(std::to_string(index).c_str()); },
                           nullptr, nullptr);
  });
  guarded.push_back(false);

  for (size_t k = 0; k < walks.size(); ++k) {
    for (const auto& ending : endings) {
      SCOPED_TRACE(walks[k].first + ": " + ending.name);
      DocPtr other = Doc("[7]");
      // The walk's handle, holding the only reference to it and to its state.
      JSONWrapper* doc = Doc("[1,2,3]").release();
      Walk walk;
      walk.change = [&](const std::string&) {
        if (ending.share) {
          *doc = *other;
        } else {
          doc->Release();
        }
        throw Thrown();
      };
      if (guarded[k]) {
        EXPECT_FALSE(walks[k].second(*doc, &walk));
      } else {
        EXPECT_THROW(walks[k].second(*doc, &walk), Thrown);
      }
      EXPECT_TRUE(walk.keys.empty());
      // The error stays on the state walked: the document now shared is untouched.
      EXPECT_EQ(StatusOf(*other), Ok());
      if (ending.share) {
        EXPECT_EQ(Text(doc), "[7]");
        doc->Release();
      }
    }
  }
}

TEST(JSONWrapperIterate, PlainAndNodeWalksStopAtTheFirstRefusal) {
  DocPtr doc = Doc("[1,2,3]");
  Walk plain;
  plain.refuse = {2};
  EXPECT_EQ(doc->Interface_ForEach(&PlainCallback, &plain), 0);
  EXPECT_EQ(plain.keys, (Keys{"0", "1"}));
  Walk node;
  node.refuse = {2};
  EXPECT_FALSE(doc->ForEach_NoRefKeepingAllowed(&NodeCallback, &node));
  EXPECT_EQ(node.keys, (Keys{"0", "1"}));
}

class ContextWalk : public ::testing::Test {
 protected:
  ContextWalk() : fContext(fHost.NewContext()) {}

  zhost::Host fHost;
  AutoRefPtr<zhost::Context> fContext;
};

TEST_F(ContextWalk, RefusalsAreCollectedAndRaisedOnceAfterTheWalk) {
  DocPtr doc = Doc("[1,2,3]");
  Walk walk;
  walk.refuse = {2};
  walk.raise = "bad";
  EXPECT_EQ(doc->Interface_ForEach(&ContextCallback, &walk, fContext.get()), 0);
  EXPECT_EQ(walk.keys, (Keys{"0", "1", "2"}));
  // The refusal's error was taken out of the context before the next item.
  EXPECT_EQ(walk.errorOnEntry, (std::vector<bool>{false, false, false}));
  ASSERT_EQ(fContext->Errors().size(), 1u);
  const zhost::ErrorReport& report = fContext->Errors()[0];
  EXPECT_EQ(report.severity, 2);
  EXPECT_EQ(report.reporter, "Zarnel");
  EXPECT_EQ(report.id, "Error.Zarnel.FunctionError");
  EXPECT_EQ(report.message, "Item '2' has error 'bad'");

  // The collected text is raised as it stands: nothing in it is escaped or doubled.
  fContext->ClearReports();
  Walk raw;
  raw.refuse = {1};
  raw.raise = "100% 'done'";
  EXPECT_EQ(doc->Interface_ForEach(&ContextCallback, &raw, fContext.get()), 0);
  ASSERT_EQ(fContext->Errors().size(), 1u);
  EXPECT_EQ(fContext->Errors()[0].message, "Item '1' has error '100% 'done''");
}

TEST_F(ContextWalk, AtMostTwentyRefusalsAreCollected) {
  std::string items = "[0";
  for (int i = 1; i < 25; ++i) items += "," + std::to_string(i);
  DocPtr doc = Doc(items + "]");
  Walk walk;
  for (int n = 1; n <= 25; ++n) walk.refuse.push_back(n);
  walk.raise = "no";
  EXPECT_EQ(doc->Interface_ForEach(&ContextCallback, &walk, fContext.get()), 0);
  EXPECT_EQ(walk.keys.size(), 20u);  // the walk stops after the twentieth
  ASSERT_EQ(fContext->Errors().size(), 1u);
  const std::string& message = fContext->Errors()[0].message;
  EXPECT_EQ(message.rfind("Item '1' has error 'no', Item '2' has error 'no', ", 0), 0u);
  EXPECT_EQ(message.size() - message.rfind("Item '20' has error 'no'"), 24u);
}

TEST_F(ContextWalk, RefusalsWithoutAnErrorOnlyFailTheWalk) {
  DocPtr doc = Doc("[1,2,3]");
  Walk walk;
  walk.refuse = {1, 3};
  EXPECT_EQ(doc->Interface_ForEach(&ContextCallback, &walk, fContext.get()), 0);
  EXPECT_EQ(walk.keys.size(), 3u);
  EXPECT_TRUE(fContext->Errors().empty());

  Walk withoutContext;
  withoutContext.refuse = {1};
  withoutContext.raise = "bad";
  EXPECT_EQ(doc->Interface_ForEach(&ContextCallback, &withoutContext, nullptr), 0);
  EXPECT_EQ(withoutContext.keys.size(), 3u);

  // An error left by an accepted item is collected under the item that is refused later.
  fContext->SetError("earlier");
  Walk later;
  later.refuse = {3};
  EXPECT_EQ(doc->Interface_ForEach(&ContextCallback, &later, fContext.get()), 0);
  ASSERT_EQ(fContext->Errors().size(), 1u);
  EXPECT_EQ(fContext->Errors()[0].message, "Item '3' has error 'earlier'");
}

TEST_F(ContextWalk, AMessageThatDoesNotFitStopsTheWalk) {
  DocPtr doc = Doc("[1,2,3]");
  Walk walk;
  walk.refuse = {1, 2, 3};
  walk.raise = std::string(6000, 'm');
  EXPECT_EQ(doc->Interface_ForEach(&ContextCallback, &walk, fContext.get()), 0);
  EXPECT_EQ(walk.keys.size(), 2u);
  ASSERT_EQ(fContext->Errors().size(), 1u);
  EXPECT_EQ(fContext->Errors()[0].message, "Item '1' has error '" + walk.raise + "'");
}

TEST_F(ContextWalk, CompiledObjectsStopAtTheFirstRefusalAndRaiseNothing) {
  JsonCompiledObjectContext schema;
  const size_t a = schema.AddKey("a", 0, nullptr);
  const size_t b = schema.AddKey("b", 0, nullptr);
  JsonAutoRefPtr<JsonValue> record(new JsonCompiledObject(&schema));
  static_cast<JsonCompiledObject&>(*record).InsertInteger(a, 1LL);
  static_cast<JsonCompiledObject&>(*record).InsertInteger(b, 2LL);
  DocPtr doc(new JSONWrapper(record));
  Walk walk;
  walk.refuse = {1};
  walk.raise = "bad";
  EXPECT_EQ(doc->Interface_ForEach(&ContextCallback, &walk, fContext.get()), 0);
  EXPECT_EQ(walk.keys, (Keys{"a"}));
  EXPECT_TRUE(fContext->Errors().empty());
}

TEST_F(ContextWalk, NodeWalkPassesTheContextThroughUntouched) {
  DocPtr doc = Doc("[1,2,3]");
  fContext->SetError("earlier");
  Walk walk;
  walk.context = fContext.get();
  walk.refuse = {2};
  EXPECT_FALSE(doc->ForEach_NoRefKeepingAllowed(&NodeContextCallback, &walk, fContext.get()));
  EXPECT_EQ(walk.keys, (Keys{"0", "1"}));
  // Neither cleared nor raised: the refusal only ends the walk.
  EXPECT_TRUE(fContext->HasError());
  EXPECT_EQ(fContext->GetErrorMessage(), "earlier");
  EXPECT_TRUE(fContext->Errors().empty());
}

TEST(JSONWrapperIterate, BufferWalkCollectsTheCallbacksMessages) {
  std::string items = "[0";
  for (int i = 1; i < 25; ++i) items += "," + std::to_string(i);
  DocPtr many = Doc(items + "]");
  DocPtr three = Doc("[1,2,3]");

  Walk all;
  for (int n = 1; n <= 25; ++n) all.refuse.push_back(n);
  all.raise = "e";
  char errors[1024] = "x";
  EXPECT_EQ(many->Interface_ForEach(&BufferCallback, &all, errors, sizeof errors), 0);
  EXPECT_EQ(all.keys.size(), 20u);
  EXPECT_TRUE(all.messageBufferWasZero);
  const std::string collected = errors;
  EXPECT_EQ(collected.rfind("x, Item '1' has error 'e', Item '2' has error 'e'", 0), 0u);
  EXPECT_EQ(collected.size() - collected.rfind("Item '20' has error 'e'"), 23u);

  Walk noBuffer;
  noBuffer.refuse = {1};
  noBuffer.raise = "e";
  EXPECT_EQ(three->Interface_ForEach(&BufferCallback, &noBuffer, nullptr, 0), 0);
  EXPECT_EQ(noBuffer.keys.size(), 1u);

  Walk noMessage;
  noMessage.refuse = {2};
  char untouched[32] = "";
  EXPECT_EQ(three->Interface_ForEach(&BufferCallback, &noMessage, untouched, sizeof untouched), 0);
  EXPECT_EQ(noMessage.keys.size(), 2u);
  EXPECT_STREQ(untouched, "");

  // A callback that fills its whole buffer without a NUL: the text is cut at the last byte.
  Walk full;
  full.refuse = {1};
  full.raise = std::string(1024, 'f');
  std::vector<char> large(4096, '\0');
  three->Interface_ForEach(&BufferCallback, &full, large.data(),
                           static_cast<unsigned int>(large.size()));
  EXPECT_EQ(std::string(large.data()), "Item '1' has error '" + std::string(1023, 'f') + "'");
}

TEST(JSONWrapperIterate, AppendToErrorStrKeepsASpareByte) {
  const struct {
    unsigned int size;
    const char* before;
    const char* after;
  } rows[] = {
      {20, "", ""},
      {24, "", ""},  // 23 + 1 is not less than 24
      {25, "", "Item '1' has error 'ab'"},
      {40, "x", "x, Item '1' has error 'ab'"},
      {0, "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    char buffer[64] = "";
    std::strcpy(buffer, row.before);
    AppendToErrorStr(buffer, row.size, "ab", 0);
    EXPECT_STREQ(buffer, row.after);
  }
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  AppendToErrorStr(unterminated, sizeof unterminated, "m", 0);  // no NUL: nothing appended
  EXPECT_EQ(std::string(unterminated, 4), "abcd");
  char buffer[64] = "";
  AppendToErrorStr(buffer, sizeof buffer, "m", 41);
  EXPECT_STREQ(buffer, "Item '42' has error 'm'");
  AppendToErrorStr(nullptr, 10, "m", 0);
  AppendToErrorStr(buffer, sizeof buffer, nullptr, 0);
  EXPECT_STREQ(buffer, "Item '42' has error 'm'");
}

TEST(JSONWrapperIterate, ArrayWalkPassesThroughToTheLibrary) {
  DocPtr doc = Doc("[1,2,3]");
  int calls = 0;
  std::string errors;
  const bool ok = doc->ForEach_Array(
      [](size_t index, const JsonValue* value, void* user, bool& ok, std::string* message) {
        ++*static_cast<int*>(user);
        if (value->GetAsInteger() == 2) {
          ok = false;
          *message = "two at " + std::to_string(index);
        }
      },
      &calls, &errors);
  EXPECT_FALSE(ok);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(errors, "Item '2' has error 'two at 1'");
  EXPECT_FALSE(Doc("{}")->ForEach_Array(
      [](size_t, const JsonValue*, void* user, bool&, std::string*) { ++*static_cast<int*>(user); },
      &calls, nullptr));
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace wrapper_test
