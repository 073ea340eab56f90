#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_util.h"

namespace {

using json_test::Compact;

std::string Keys(JsonObject& o) {
  std::string keys;
  for (ObjectStepper s = o.StartTraversal(); !s.AtEnd(); ++s) keys += s.Key();
  std::string viaForEach;
  o.ForEach([&](const std::string& key, const JsonAutoRefPtr<JsonValue>&) { viaForEach += key; });
  EXPECT_EQ(keys, viaForEach);
  return keys;
}

void InsertKeys(JsonObject& o, const std::string& keys) {
  for (char k : keys) ASSERT_TRUE(o.InsertInteger(std::string(1, k), 1LL, true));
}

TEST(JsonObject, InsertionOrderWithHoles) {
  JsonObject o(true);
  InsertKeys(o, "abc");
  o.Erase("b");
  InsertKeys(o, "d");
  EXPECT_EQ(o.NextIndex(), 4u);
  EXPECT_EQ(o.Size(), 3u);
  EXPECT_EQ(Keys(o), "acd");
  EXPECT_EQ(Compact(&o), R"({"a":1,"c":1,"d":1})");
}

TEST(JsonObject, TwiceTheSizeRuleFallsBackToHashOrderAndReturns) {
  JsonObject o(true);
  InsertKeys(o, "abcde");
  o.Erase("b");
  o.Erase("c");
  EXPECT_TRUE(o.WalksInInsertionOrder());  // 5 <= 2 * 3
  o.Erase("d");
  EXPECT_FALSE(o.WalksInInsertionOrder());  // 5 > 2 * 2
  std::string hashOrder = Keys(o);
  EXPECT_EQ(hashOrder.size(), 2u);
  InsertKeys(o, "f");
  EXPECT_EQ(o.NextIndex(), 6u);
  EXPECT_TRUE(o.WalksInInsertionOrder());  // 6 <= 2 * 3
  EXPECT_EQ(Keys(o), "aef");
  EXPECT_EQ(Compact(&o), R"({"a":1,"e":1,"f":1})");
}

TEST(JsonObject, WriterFollowsTheOrderRule) {
  JsonObject o(true);
  InsertKeys(o, "cab");
  EXPECT_EQ(Compact(&o), R"({"c":1,"a":1,"b":1})");
  o.Erase("a");
  o.Erase("b");
  EXPECT_EQ(Compact(&o), R"({"c":1})");  // hash order; one member either way
  InsertKeys(o, "de");
  EXPECT_EQ(Compact(&o), R"({"c":1,"d":1,"e":1})");
}

TEST(JsonObject, ReplacingKeepsThePositionReinsertingMovesToTheEnd) {
  JsonObject o(true);
  InsertKeys(o, "abc");
  o.InsertString("a", "new", true, false);
  EXPECT_EQ(Keys(o), "abc");
  EXPECT_EQ(o.KeyValAsString("a"), "new");
  o.Erase("a");
  InsertKeys(o, "a");
  EXPECT_EQ(Keys(o), "bca");
  // Replacing a value with itself is safe.
  JsonAutoRefPtr<JsonValue> b = o.At("b");
  b->AddRef();
  JsonValue* raw = b.get();
  b.reset();
  o.InsertValueInternal("b", raw, true);
  EXPECT_EQ(o.KeyValAsInteger("b"), 1);
}

TEST(JsonObject, WithoutKeepOrderNeverWalksInInsertionOrder) {
  JsonObject o(false);
  InsertKeys(o, "zyx");
  EXPECT_FALSE(o.WalksInInsertionOrder());
  EXPECT_EQ(Keys(o).size(), 3u);
}

TEST(JsonObject, InsertsAndTheirChecks) {
  JsonObject o(true);
  // A null value under an absent key: true, nothing changes; under a present key: erased.
  EXPECT_TRUE(o.InsertValue("x", JsonAutoRefPtr<JsonValue>(), false));
  EXPECT_FALSE(o.HasKey("x"));
  EXPECT_EQ(o.NextIndex(), 0u);
  o.InsertInteger("x", 1LL, false);
  EXPECT_TRUE(o.InsertValue("x", JsonAutoRefPtr<JsonValue>(), false));
  EXPECT_FALSE(o.HasKey("x"));
  // InsertNull stores a real member.
  EXPECT_TRUE(o.InsertNull("n", false));
  EXPECT_TRUE(o.HasKey("n"));
  ASSERT_TRUE(o.At("n"));
  EXPECT_EQ(o.At("n")->Type(), JsonValue::kTypeNull);
  // An invalid value leaves an existing member untouched.
  o.InsertString("s", "keep", false, false);
  EXPECT_FALSE(o.InsertString("s", "bad\xFF", false, false));
  EXPECT_EQ(o.KeyValAsString("s"), "keep");
  // An invalid key fails unless the caller vouches for it.
  EXPECT_FALSE(o.InsertInteger("k\xFF", 1LL, false));
  EXPECT_FALSE(o.HasKey("k\xFF"));
  EXPECT_TRUE(o.InsertInteger("k\xFF", 1LL, true));
  EXPECT_TRUE(o.InsertValueWithNonUTF8Key("w\xFF", JsonAutoRefPtr<JsonValue>(new JsonTrue)));
  EXPECT_TRUE(o.HasKey("w\xFF"));
  // The Internal forms release what they cannot store.
  int before = 0;
  JsonValue* v = new JsonTrue;
  v->AddRef();
  before = v->UseCount();
  EXPECT_FALSE(o.InsertValueInternal("bad\xFF", v, false));
  EXPECT_EQ(v->UseCount(), before - 1);
  v->Release();
  // Unsigned integers above the signed range are marked.
  o.InsertInteger("u", 18446744073709551615ULL, false);
  EXPECT_EQ(Compact(o.At("u")), "18446744073709551615");
  o.InsertReal("r", 0.1, false);
  EXPECT_EQ(Compact(o.At("r")), "0.1");
  o.InsertBool("t", true, false);
  EXPECT_TRUE(o.KeyValAsBool("t"));
  // A deep copy of a value.
  JsonArray a;
  a.AddInteger(1);
  o.InsertValue("a", a, false);
  a.AddInteger(2);
  EXPECT_EQ(Compact(o.At("a")), "[1]");
}

// The four InsertString overloads (key and value each by copy or by move) under every pair of
// flags: each text is checked unless its own flag vouches for it, and a refused insert
// stores nothing.
TEST(JsonObject, InsertStringChecksEachTextUnlessItsFlagVouches) {
  using Text = const std::string&;
  using Insert = bool (*)(JsonObject&, Text key, Text value, bool keyIsUTF8, bool valueIsUTF8);
  const struct {
    const char* name;
    Insert insert;
  } overloads[] = {
      {"copy key, copy value", [](JsonObject& o, Text k, Text v, bool kf,
                                  bool vf) { return o.InsertString(k, v, kf, vf); }},
      {"copy key, move value", [](JsonObject& o, Text k, Text v, bool kf,
                                  bool vf) { return o.InsertString(k, std::string(v), kf, vf); }},
      {"move key, copy value", [](JsonObject& o, Text k, Text v, bool kf,
                                  bool vf) { return o.InsertString(std::string(k), v, kf, vf); }},
      {"move key, move value",
       [](JsonObject& o, Text k, Text v, bool kf, bool vf) {
         return o.InsertString(std::string(k), std::string(v), kf, vf);
       }},
  };
  for (const auto& overload : overloads) {
    for (const bool keyValid : {true, false}) {
      for (const bool valueValid : {true, false}) {
        for (const bool keyFlag : {true, false}) {
          for (const bool valueFlag : {true, false}) {
            const std::string key = keyValid ? "k" : "k\xFF";
            const std::string value = valueValid ? "v" : "v\xFF";
            SCOPED_TRACE(std::string(overload.name) + (keyValid ? ", key valid" : ", key invalid") +
                         (valueValid ? ", value valid" : ", value invalid") +
                         (keyFlag ? ", key vouched" : "") + (valueFlag ? ", value vouched" : ""));
            const bool stored = (keyValid || keyFlag) && (valueValid || valueFlag);
            JsonObject o(true);
            EXPECT_EQ(overload.insert(o, key, value, keyFlag, valueFlag), stored);
            EXPECT_EQ(o.Size(), stored ? 1u : 0u);
            EXPECT_EQ(o.KeyValAsString(key), stored ? value : "");
          }
        }
      }
    }
  }
}

TEST(JsonObject, KeyValDefaultsAndKinds) {
  JsonAutoRefPtr<JsonObject> o =
      JsonObject::ReadFromString(R"({"s":"false","o":{"x":1},"a":[1],"n":7,"r":"2.5"})", nullptr);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->KeyValAsBool("s"));  // a non-empty string
  EXPECT_EQ(o->KeyValAsInteger("o"), 0);
  EXPECT_FALSE(o->KeyValAsObject("a"));
  EXPECT_TRUE(o->KeyValAsObject("o"));
  EXPECT_TRUE(o->KeyValAsArray("a"));
  EXPECT_FALSE(o->KeyValAsArray("o"));
  EXPECT_EQ(o->KeyValAsString("n"), "7");
  EXPECT_DOUBLE_EQ(o->KeyValAsReal("r"), 2.5);
  EXPECT_EQ(o->KeyValAsString("missing"), "");
  EXPECT_EQ(o->KeyValAsInteger("missing"), 0);
  EXPECT_EQ(o->KeyValAsReal("missing"), 0.0);
  EXPECT_FALSE(o->KeyValAsBool("missing"));
  EXPECT_FALSE(o->At("missing"));
}

TEST(JsonObject, EqualityIgnoresOrderAndOrderState) {
  JsonObject ordered(true);
  JsonObject hashed(false);
  InsertKeys(ordered, "abc");
  InsertKeys(hashed, "cba");
  EXPECT_TRUE(ordered == hashed);
  hashed.InsertInteger("a", 2LL, true);
  EXPECT_FALSE(ordered == hashed);
}

TEST(JsonObject, TraversalEdges) {
  JsonObject empty(true);
  EXPECT_TRUE(empty.StartTraversal().AtEnd());
  JsonObject o(true);
  InsertKeys(o, "abcd");
  o.Erase("a");
  o.Erase("b");
  ObjectStepper s = o.StartTraversal();
  ASSERT_FALSE(s.AtEnd());
  EXPECT_EQ(s.Key(), "c");
  EXPECT_EQ(s.Value()->GetAsInteger(), 1);
  int calls = 0;
  o.ForEach(std::function<void(const std::string&, const JsonAutoRefPtr<JsonValue>&)>());
  o.ForEach([&](const std::string&, const JsonAutoRefPtr<JsonValue>& v) {
    EXPECT_TRUE(v);
    ++calls;
  });
  EXPECT_EQ(calls, 2);
}

TEST(JsonObject, ManyMembersSurviveErasures) {
  JsonObject o(true);
  for (int i = 0; i < 1000; ++i)
    o.InsertInteger("k" + std::to_string(i), static_cast<long long>(i), true);
  for (int i = 0; i < 1000; i += 3) EXPECT_TRUE(o.Erase("k" + std::to_string(i)));
  for (int i = 0; i < 1000; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(o.HasKey("k" + std::to_string(i)), i % 3 != 0);
    if (i % 3 != 0) {
      EXPECT_EQ(o.KeyValAsInteger("k" + std::to_string(i)), i);
    }
  }
  EXPECT_EQ(o.Size(), 666u);
  std::string order;
  int previous = -1;
  bool increasing = true;
  for (ObjectStepper s = o.StartTraversal(); !s.AtEnd(); ++s) {
    const int i = std::stoi(s.Key().substr(1));
    increasing = increasing && i > previous;
    previous = i;
  }
  EXPECT_TRUE(increasing);
}

// Objects of up to eight members find keys without a table, larger ones with one; every
// operation must give the same answers on either side of that line.
TEST(JsonObject, SmallAndLargeObjectsBehaveAlike) {
  for (int n : {1, 2, 7, 8, 9, 10, 16, 17, 40}) {
    SCOPED_TRACE(n);
    JsonObject o(true);
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(o.InsertInteger("key" + std::to_string(i), static_cast<long long>(i), true));
      for (int j = 0; j <= i; ++j) ASSERT_EQ(o.KeyValAsInteger("key" + std::to_string(j)), j);
      ASSERT_FALSE(o.HasKey("key" + std::to_string(i + 1)));
    }
    o.InsertInteger("key0", 100LL, true);  // a replacement adds nothing
    EXPECT_EQ(o.Size(), static_cast<size_t>(n));
    JsonObject copy(o);
    EXPECT_TRUE(copy == o);
    // Erase every other member, then add them back: they go to the end of the order.
    std::string expected;
    for (int i = 1; i < n; i += 2) expected += "key" + std::to_string(i);
    for (int i = 0; i < n; i += 2) EXPECT_TRUE(copy.Erase("key" + std::to_string(i)));
    EXPECT_FALSE(copy.Erase("key0"));
    for (int i = 0; i < n; ++i) EXPECT_EQ(copy.HasKey("key" + std::to_string(i)), i % 2 == 1);
    for (int i = 0; i < n; i += 2) copy.InsertInteger("key" + std::to_string(i), 1LL, true);
    for (int i = 0; i < n; i += 2) expected += "key" + std::to_string(i);
    EXPECT_EQ(Keys(copy), expected);
    EXPECT_EQ(copy.Size(), static_cast<size_t>(n));
    EXPECT_FALSE(copy == o);  // the re-added members hold 1
    EXPECT_EQ(o.KeyValAsInteger("key0"), 100);
  }
}

TEST(JsonObject, LargeObjectsUseWideTables) {
  JsonObject o(true);
  const int n = 70000;  // beyond the 16-bit table
  for (int i = 0; i < n; ++i) o.InsertInteger(std::to_string(i), static_cast<long long>(i), true);
  for (int i = 0; i < n; i += 2) o.Erase(std::to_string(i));
  JsonObject copy(o);
  for (int i = 0; i < n; ++i) {
    if (copy.HasKey(std::to_string(i)) != (i % 2 == 1)) FAIL() << i;
  }
  EXPECT_EQ(copy.KeyValAsInteger("69999"), 69999);
  EXPECT_EQ(copy.Size(), static_cast<size_t>(n / 2));
}

TEST(JsonObject, CopiesAndAssignments) {
  JsonAutoRefPtr<JsonObject> o =
      JsonObject::ReadFromString(R"({"a":{"b":{"c":[1,2]}},"d":1})", nullptr);
  ASSERT_TRUE(o);
  const JsonAutoRefPtr<JsonObject> alias = o;  // the source's count is 2
  JsonObject copy(*o);
  EXPECT_TRUE(copy == *o);
  EXPECT_EQ(copy.UseCount(), 1);
  EXPECT_EQ(o->UseCount(), 2);
  // Assigning an object from one of its own descendants (copy and move).
  JsonAutoRefPtr<JsonObject> a = o->KeyValAsObject("a");
  JsonAutoRefPtr<JsonObject> b = a->KeyValAsObject("b");
  *a = *b;
  EXPECT_EQ(Compact(o.get()), R"({"a":{"c":[1,2]},"d":1})");
  JsonAutoRefPtr<JsonObject> root = JsonObject::ReadFromString(R"({"x":{"y":{"z":1}}})", nullptr);
  JsonObject* x = root->KeyValAsObject("x").get();  // kept alive by root
  JsonAutoRefPtr<JsonObject> y = x->KeyValAsObject("y");
  JsonObject* yRaw = y.get();
  y.reset();  // only x holds y now
  *x = std::move(*yRaw);
  EXPECT_EQ(Compact(root.get()), R"({"x":{"z":1}})");
  // Self-assignment keeps everything.
  JsonObject& self = copy;
  copy = self;
  EXPECT_TRUE(copy == *JsonObject::ReadFromString(R"({"a":{"b":{"c":[1,2]}},"d":1})", nullptr));
}

TEST(JsonObject, ObjectRefWritesThroughAndSharesCapturedValues) {
  JsonAutoRefPtr<JsonObject> o(new JsonObject(true));
  ObjectRef r(o.get(), "k");
  r = 5;
  EXPECT_EQ(o->KeyValAsInteger("k"), 5);
  r = std::string("text");
  EXPECT_EQ(o->KeyValAsString("k"), "text");
  r = std::string("bad\xFF");  // refused: the member is unchanged
  EXPECT_EQ(o->KeyValAsString("k"), "text");
  r = 2.5;
  EXPECT_EQ(Compact(o->At("k")), "2.5");
  r = 18446744073709551615ULL;
  EXPECT_EQ(Compact(o->At("k")), "18446744073709551615");
  // Assigning a reference made on an absent key erases.
  ObjectRef absent(o.get(), "none");
  r = absent;
  EXPECT_FALSE(o->HasKey("k"));
  o->InsertInteger("src", 9LL, true);
  ObjectRef src(o.get(), "src");
  ObjectRef dst(o.get(), "dst");
  dst = src;
  EXPECT_EQ(o->At("dst").get(), o->At("src").get());  // shared
  ObjectRef none(nullptr, "k");
  none = 1;  // nothing happens
}

TEST(JsonObject, ObjectRefMoveAssignmentSharesTheCapturedValue) {
  JsonAutoRefPtr<JsonObject> o(new JsonObject(true));
  o->InsertInteger("src", 9LL, true);
  ObjectRef dst(o.get(), "dst");
  dst = ObjectRef(o.get(), "src");
  EXPECT_EQ(o->At("dst").get(), o->At("src").get());
  ObjectRef src(o.get(), "src");
  src = ObjectRef(o.get(), "absent");  // a null captured value erases
  EXPECT_FALSE(o->HasKey("src"));
}

}  // namespace
