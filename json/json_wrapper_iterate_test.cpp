// Walks over documents: the items and their order, refusals, and the collected messages.
#include <cstring>
#include <string>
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
struct Walk {
  std::vector<std::string> keys;
  std::vector<std::string> values;
  std::vector<int> refuse;
  std::string raise;
  bool messageBufferWasZero = true;

  bool Refuses() const {
    for (int n : refuse) {
      if (n == static_cast<int>(keys.size())) return true;
    }
    return false;
  }
  void See(const char* key, const IJSON* value) {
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

bool NodeCallback(const char* key, const JsonAutoRefPtr<JsonValue>& value, void* user) {
  auto* walk = static_cast<Walk*>(user);
  walk->keys.push_back(key);
  std::string text;
  value->WriteToString(text);
  walk->values.push_back(text);
  return !walk->Refuses();
}

bool NodeContextCallback(const char* key, const JsonAutoRefPtr<JsonValue>& value, void* user,
                         Zarnel::IContext* context) {
  EXPECT_EQ(context, nullptr);
  return NodeCallback(key, value, user);
}

// The five walks that hand out every item, each accepting every item.
struct Form {
  const char* name;
  bool (*walk)(const JSONWrapper& doc, Walk* seen);
};
const Form kForms[] = {
    {"plain",
     [](const JSONWrapper& d, Walk* w) { return d.Interface_ForEach(&PlainCallback, w) != 0; }},
    {"context", [](const JSONWrapper& d,
                   Walk* w) { return d.Interface_ForEach(&ContextCallback, w, nullptr) != 0; }},
    {"buffer",
     [](const JSONWrapper& d, Walk* w) {
       char errors[64] = "";
       return d.Interface_ForEach(&BufferCallback, w, errors, sizeof errors) != 0;
     }},
    {"node",
     [](const JSONWrapper& d, Walk* w) { return d.ForEach_NoRefKeepingAllowed(&NodeCallback, w); }},
    {"node with context",
     [](const JSONWrapper& d, Walk* w) {
       return d.ForEach_NoRefKeepingAllowed(&NodeContextCallback, w, nullptr);
     }},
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
