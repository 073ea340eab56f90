// Trees of any depth: releasing them on a small stack, and the bound of the recursive walks.
#include "json_nesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_thread.h"

namespace {

using json_internal::NestingTooDeep;
using json_test::OnHostStack;

constexpr size_t kMillion = 1000000;

// A leaf that counts its destructions, so a test sees that a release reached every level.
size_t gLeavesDestroyed = 0;
class CountedNull : public JsonNull {
 public:
  ~CountedNull() override { ++gLeavesDestroyed; }
};

// Adds v (adopted) to container: array element, object member "next" or compiled slot 0.
void Put(JsonValue* container, JsonValue* v, const char* key, size_t slot) {
  switch (container->Type()) {
    case JsonValue::kTypeArray:
      static_cast<JsonArray*>(container)->AddValueInternal(v);
      break;
    case JsonValue::kTypeObject:
      static_cast<JsonObject*>(container)->InsertValueInternal(key, v, true);
      break;
    default:
      static_cast<JsonCompiledObject*>(container)->InsertValueInternal(slot, v);
      break;
  }
}

// n containers, each but the last holding the next first (element 0, member or slot "next");
// the kinds take turns (array, object, compiled object on schema), and each container also
// holds a CountedNull.
JsonAutoRefPtr<JsonValue> MixedChain(size_t n, const JsonCompiledObjectContext& schema) {
  auto make = [&](size_t level) -> JsonValue* {
    switch (level % 3) {
      case 0:
        return new JsonArray;
      case 1:
        return new JsonObject(true);
      default:
        return new JsonCompiledObject(&schema);
    }
  };
  JsonAutoRefPtr<JsonValue> root(make(0));
  JsonValue* current = root.get();
  for (size_t level = 1; level <= n; ++level) {
    JsonValue* next = level < n ? make(level) : nullptr;
    if (next) Put(current, next, "next", 0);
    Put(current, new CountedNull, "leaf", 1);
    current = next;
  }
  return root;
}

// innermost inside n - 1 further arrays.
JsonAutoRefPtr<JsonValue> Nest(size_t n, JsonAutoRefPtr<JsonValue> innermost) {
  for (size_t i = 1; i < n; ++i) {
    JsonAutoRefPtr<JsonValue> outer(new JsonArray);
    static_cast<JsonArray&>(*outer).AddValue(std::move(innermost));
    innermost = std::move(outer);
  }
  return innermost;
}

struct Walk {
  const char* name;
  std::function<void(const JsonValue& v, const JsonValue& twin)> run;
};

// The recursive walks; each throws NestingTooDeep on a tree nested too deep.
const std::vector<Walk>& Walks() {
  static const std::vector<Walk> walks = {
      {"compact text",
       [](const JsonValue& v, const JsonValue&) {
         std::string out;
         v.WriteToString(out);
       }},
      {"indented text",
       [](const JsonValue& v, const JsonValue&) {
         std::string out;
         v.WriteToStringPretty(out, "\t", "\n");
       }},
      {"GetAsString", [](const JsonValue& v, const JsonValue&) { v.GetAsString(); }},
      {"MessagePack",
       [](const JsonValue& v, const JsonValue&) {
         std::string out = "left over";
         try {
           v.WriteToMsgPack(out);
         } catch (const NestingTooDeep&) {
           EXPECT_EQ(out, "");
           throw;
         }
       }},
      {"deep copy", [](const JsonValue& v, const JsonValue&) { JsonValue::Copy(v); }},
      {"equality", [](const JsonValue& v, const JsonValue& twin) { (void)(v == twin); }},
  };
  return walks;
}

void ExpectEveryWalkRefuses(const JsonValue& v, const JsonValue& twin) {
  for (const Walk& walk : Walks()) {
    SCOPED_TRACE(walk.name);
    try {
      walk.run(v, twin);
      ADD_FAILURE() << "no NestingTooDeep";
    } catch (const NestingTooDeep& e) {
      EXPECT_STREQ(e.what(), "maximum nesting depth exceeded");
    }
  }
}

TEST(JsonNesting, AMillionLevelsAreRefusedByTheWalksAndReleasedOnASmallStack) {
  OnHostStack([] {
    JsonCompiledObjectContext schema;
    schema.AddKey("next", 0, nullptr);
    schema.AddKey("leaf", 0, nullptr);
    JsonAutoRefPtr<JsonValue> chain = MixedChain(kMillion, schema);
    JsonAutoRefPtr<JsonValue> twin = MixedChain(kMillion, schema);
    ExpectEveryWalkRefuses(*chain, *twin);
    EXPECT_EQ(json_internal::tWalkDepth, 0u);  // the refused walks closed what they opened

    // A node shared with the outside stays when the chain goes, and keeps its own subtree.
    JsonValue* level = chain.get();
    for (int i = 0; i < 300000; ++i) {
      level = level->GetSubNode(level->Type() == JsonValue::kTypeArray ? "0" : "next");
    }
    level->AddRef();
    JsonAutoRefPtr<JsonValue> kept(level);

    gLeavesDestroyed = 0;
    chain.reset();
    EXPECT_EQ(gLeavesDestroyed, 300000u);
    EXPECT_EQ(kept->UseCount(), 1);
    kept.reset();
    EXPECT_EQ(gLeavesDestroyed, kMillion);
    twin.reset();
    EXPECT_EQ(gLeavesDestroyed, 2 * kMillion);
  });
}

// The readers accept 512 nested containers and refuse 513; the walks go through exactly the
// trees the readers accept, whatever the innermost container holds.
TEST(JsonNesting, TheWalksGoThroughWhatTheReaderAcceptsAndRefuseOneLevelMore) {
  const char* const kInnermost[] = {"[]", "{}", "[1]", "{\"a\":null}", "[\"x\",[]]"};
  for (const char* innermost : kInnermost) {
    SCOPED_TRACE(innermost);
    // 512 containers in all: the innermost text holds one, or two for the last.
    const size_t inner = std::string(innermost) == "[\"x\",[]]" ? 2 : 1;
    const size_t outer = ParserContext::kMaxNestingDepth - inner;
    const std::string text = std::string(outer, '[') + innermost + std::string(outer, ']');
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(text, nullptr, nullptr);
    ASSERT_TRUE(v);

    std::string out;
    v->WriteToString(out);
    EXPECT_EQ(out, text);
    EXPECT_EQ(v->GetAsString(), text);
    v->WriteToStringPretty(out, " ", "\n");
    JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromString(out, nullptr, nullptr);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == *v);
    ASSERT_TRUE(v->WriteToMsgPack(out));
    back = JsonValue::ReadFromMsgPack(out, nullptr, nullptr);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == *v);
    EXPECT_TRUE(*JsonValue::Copy(*v) == *v);

    ParserContext ctx;
    EXPECT_FALSE(JsonValue::ReadFromString("[" + text + "]", &ctx, nullptr));
    EXPECT_EQ(ctx.fError, "maximum nesting depth exceeded");
    JsonAutoRefPtr<JsonValue> tooDeep = Nest(2, v);
    JsonAutoRefPtr<JsonValue> twin = Nest(2, JsonValue::Copy(*v));
    ExpectEveryWalkRefuses(*tooDeep, *twin);
  }
}

}  // namespace
