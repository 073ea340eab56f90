#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_util.h"

namespace {

using json_test::Compact;

TEST(JsonCompiledObjectContext, AddKeyAndLookup) {
  JsonCompiledObjectContext schema;
  EXPECT_EQ(schema.AddKey("a", 0x0200, nullptr), 0u);
  EXPECT_EQ(schema.TypeMask(0), 0x0100);  // a compiled-object key without schema: object
  EXPECT_EQ(schema.AddKey("a", 0x0001, nullptr), 0u);
  EXPECT_EQ(schema.TypeMask(0), 0x0100);
  JsonCompiledObjectContext sub;
  EXPECT_EQ(schema.AddKey("b", 0x0200 | 0x0400, &sub), 1u);
  EXPECT_EQ(schema.TypeMask(1), 0x0600);
  EXPECT_EQ(schema.SubContext(1), &sub);
  EXPECT_EQ(schema.GetIndexForKey("b"), 1u);
  EXPECT_EQ(schema.GetIndexForKey("zz"), 18446744073709551615ULL);
}

class JsonCompiledObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    schema.AddKey("x", JsonCompiledObjectContext::kNumber | JsonCompiledObjectContext::kRequired,
                  nullptr);
    schema.AddKey("y", 0, nullptr);
    schema.AddKey("z", JsonCompiledObjectContext::kString, nullptr);
  }
  JsonCompiledObjectContext schema;
};

TEST_F(JsonCompiledObjectTest, SlotsAndCounts) {
  JsonCompiledObject o(&schema);
  EXPECT_EQ(o.Size(), 0u);
  EXPECT_TRUE(o.Empty());
  EXPECT_EQ(o.SlotCount(), 3u);
  EXPECT_EQ(o.KeyName(2), "z");
  EXPECT_EQ(o.KeyName(3), "");
  EXPECT_TRUE(o.InsertInteger(1, 5LL));
  EXPECT_TRUE(o.Erase(1));
  EXPECT_TRUE(o.Empty());
  EXPECT_FALSE(o.Erase(1));
  o.InsertValue(0, JsonAutoRefPtr<JsonValue>(new JsonInteger(1LL)));
  o.InsertValue(0, JsonAutoRefPtr<JsonValue>(new JsonInteger(2LL)));
  EXPECT_EQ(o.Size(), 1u);
  JsonAutoRefPtr<JsonValue> same = o.At(0);
  o.InsertValue(0, same);  // itself
  EXPECT_EQ(o.Size(), 1u);
  EXPECT_EQ(o.KeyValAsInteger(0), 2);
  o.InsertValue(0, JsonAutoRefPtr<JsonValue>());
  EXPECT_EQ(o.Size(), 0u);
  EXPECT_FALSE(o.InsertInteger(3, 1LL));
  JsonValue* v = new JsonTrue;
  v->AddRef();
  EXPECT_FALSE(o.InsertValueInternal(3, v));
  EXPECT_EQ(v->UseCount(), 1);
  v->Release();
  EXPECT_FALSE(o.InsertString(2, "bad\xFF"));
  EXPECT_FALSE(o.HasKey(2));
  EXPECT_TRUE(o.InsertString(2, "ok"));
  EXPECT_TRUE(o.InsertInteger(1, 18446744073709551615ULL));
  EXPECT_TRUE(o.InsertReal(0, 0.5));
  EXPECT_EQ(Compact(&o), R"({"x":0.5,"y":18446744073709551615,"z":"ok"})");
  EXPECT_TRUE(o.InsertBool(1, false));
  EXPECT_TRUE(o.InsertNull(2));
  EXPECT_EQ(Compact(&o), R"({"x":0.5,"y":false,"z":null})");
}

TEST_F(JsonCompiledObjectTest, KeysByName) {
  JsonCompiledObject o(&schema);
  o.InsertInteger(0, 1LL);
  EXPECT_TRUE(o.HasKey("x"));
  EXPECT_EQ(o.At("x")->GetAsInteger(), 1);
  EXPECT_FALSE(o.HasKey("nope"));
  EXPECT_FALSE(o.At("nope"));
  EXPECT_FALSE(o.Erase("nope"));
  EXPECT_TRUE(o.Erase("x"));
  JsonCompiledObject noSchema(nullptr);
  EXPECT_FALSE(noSchema.HasKey("x"));
  EXPECT_EQ(noSchema.GetSubNode("x"), nullptr);
  EXPECT_TRUE(noSchema.Completed());
  EXPECT_EQ(Compact(&noSchema), "{}");
}

TEST_F(JsonCompiledObjectTest, KeysAddedAfterTheObjectHaveNoSlot) {
  JsonCompiledObject o(&schema);
  const size_t late = schema.AddKey("late", 0, nullptr);
  EXPECT_FALSE(o.InsertInteger(late, 1LL));
  EXPECT_FALSE(o.HasKey("late"));
  EXPECT_EQ(o.GetSubNode("late"), nullptr);  // checks the slot index like the index forms
  EXPECT_FALSE(o.NodeFromPath("late"));
  EXPECT_EQ(o.KeyName(late), "");
}

TEST_F(JsonCompiledObjectTest, CompletedNeedsEveryRequiredKey) {
  JsonCompiledObject o(&schema);
  EXPECT_FALSE(o.Completed());
  o.InsertInteger(1, 1LL);
  EXPECT_FALSE(o.Completed());
  o.InsertInteger(0, 1LL);
  EXPECT_TRUE(o.Completed());
}

TEST_F(JsonCompiledObjectTest, EqualityNeedsTheSameSchemaObject) {
  JsonCompiledObjectContext twin;
  twin.AddKey("x", 0, nullptr);
  twin.AddKey("y", 0, nullptr);
  twin.AddKey("z", 0, nullptr);
  JsonCompiledObject a(&schema), b(&schema), c(&twin);
  a.InsertInteger(0, 1LL);
  b.InsertInteger(0, 1LL);
  c.InsertInteger(0, 1LL);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  b.InsertInteger(2, 1LL);
  EXPECT_FALSE(a == b);
}

TEST_F(JsonCompiledObjectTest, ForEachVisitsFilledSlots) {
  JsonCompiledObject o(&schema);
  o.InsertInteger(0, 1LL);
  o.InsertInteger(2, 3LL);
  std::vector<size_t> seen;
  o.ForEach([&](size_t index, const JsonAutoRefPtr<JsonValue>& v) {
    EXPECT_TRUE(v);
    seen.push_back(index);
  });
  EXPECT_EQ(seen, (std::vector<size_t>{0, 2}));
}

TEST_F(JsonCompiledObjectTest, CopiesAndAssignment) {
  JsonAutoRefPtr<JsonCompiledObject> o(new JsonCompiledObject(&schema));
  o->InsertInteger(0, 1LL);
  o->InsertString(2, "s");
  JsonAutoRefPtr<JsonValue> copy = JsonValue::Copy(*o);
  o.reset();
  auto* c = static_cast<JsonCompiledObject*>(copy.get());
  EXPECT_EQ(c->SlotCount(), 3u);
  EXPECT_EQ(c->Size(), 2u);
  EXPECT_EQ(Compact(copy), R"({"x":1,"z":"s"})");
  // Assigning from a descendant.
  JsonCompiledObjectContext nested;
  const size_t kChild = nested.AddKey("child", JsonCompiledObjectContext::kCompiledObject, &nested);
  const size_t kValue = nested.AddKey("v", 0, nullptr);
  JsonAutoRefPtr<JsonCompiledObject> root =
      JsonCompiledObject::ReadFromString(R"({"child":{"child":{"v":1}}})", &nested, nullptr);
  ASSERT_TRUE(root);
  JsonAutoRefPtr<JsonCompiledObject> child = root->KeyValAsCompObject(kChild);
  JsonAutoRefPtr<JsonCompiledObject> grandchild = child->KeyValAsCompObject(kChild);
  *child = *grandchild;
  EXPECT_EQ(Compact(root.get()), R"({"child":{"v":1}})");
  EXPECT_EQ(child->KeyValAsInteger(kValue), 1);
}

TEST_F(JsonCompiledObjectTest, CompObjectRef) {
  JsonAutoRefPtr<JsonCompiledObject> o(new JsonCompiledObject(&schema));
  CompObjectRef x(o.get(), 0);
  x = 3;
  EXPECT_EQ(o->KeyValAsInteger(0), 3);
  CompObjectRef z(o.get(), 2);
  z = std::string("ok");
  z = std::string("bad\xFF");  // refused
  EXPECT_EQ(o->KeyValAsString(2), "ok");
  CompObjectRef y(o.get(), 1);
  y = x;  // shares x's captured value: empty when x was made
  EXPECT_FALSE(o->HasKey(1));
  CompObjectRef x2(o.get(), 0);
  y = x2;
  EXPECT_EQ(o->At(1).get(), o->At(0).get());
  y = JsonAutoRefPtr<JsonValue>();
  EXPECT_FALSE(o->HasKey(1));
  y = 1.5;
  EXPECT_EQ(o->KeyValAsReal(1), 1.5);
  y = -4LL;
  EXPECT_EQ(o->KeyValAsInteger(1), -4);
  y = 18446744073709551615ULL;
  EXPECT_EQ(o->KeyValAsString(1), "18446744073709551615");
}

TEST_F(JsonCompiledObjectTest, CompObjectRefMoveAssignmentSharesTheCapturedValue) {
  JsonAutoRefPtr<JsonCompiledObject> o(new JsonCompiledObject(&schema));
  o->InsertInteger(0, 1LL);
  CompObjectRef y(o.get(), 1);
  y = CompObjectRef(o.get(), 0);
  EXPECT_EQ(o->At(1).get(), o->At(0).get());
  y = CompObjectRef(o.get(), 2);  // empty when made: empties the slot
  EXPECT_FALSE(o->HasKey(1));
}

TEST_F(JsonCompiledObjectTest, AssignmentsTakeTheSourcesSchema) {
  JsonCompiledObjectContext other;
  other.AddKey("q", 0, nullptr);
  JsonCompiledObject source(&other);
  source.InsertInteger(0, 5LL);
  JsonCompiledObject copied(&schema);
  copied = source;
  JsonCompiledObject moved(&schema);
  moved = std::move(source);
  for (const JsonCompiledObject* o : {&copied, &moved}) {
    EXPECT_EQ(o->SlotCount(), 1u);
    EXPECT_EQ(o->KeyName(0), "q");
    EXPECT_EQ(Compact(o->At("q")), "5");
    EXPECT_EQ(Compact(o), R"({"q":5})");
  }
}

TEST_F(JsonCompiledObjectTest, KindReads) {
  JsonCompiledObjectContext s;
  s.AddKey("o", JsonCompiledObjectContext::kObject, nullptr);
  s.AddKey("a", 0x0020, nullptr);
  s.AddKey("c", JsonCompiledObjectContext::kCompiledObject, &s);
  auto o = JsonCompiledObject::ReadFromString(R"({"o":{},"a":[],"c":{}})", &s, nullptr);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->KeyValAsObject(0));
  EXPECT_FALSE(o->KeyValAsObject(1));
  EXPECT_TRUE(o->KeyValAsArray(1));
  EXPECT_FALSE(o->KeyValAsArray(0));
  EXPECT_TRUE(o->KeyValAsCompObject(2));
  EXPECT_FALSE(o->KeyValAsCompObject(0));
  EXPECT_EQ(o->KeyValAsString(9), "");
  EXPECT_EQ(o->KeyValAsReal(9), 0.0);
  EXPECT_FALSE(o->KeyValAsBool(9));
}

}  // namespace
