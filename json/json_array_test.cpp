#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_util.h"

namespace {

using json_test::Compact;

JsonAutoRefPtr<JsonArray> ArrayOf(const std::string& text) {
  return JsonArray::ReadFromString(text, nullptr, nullptr);
}

TEST(JsonArray, GrowthRuleReservesOneThenTen) {
  JsonArray a;
  a.AddInteger(1);
  EXPECT_EQ(a.Capacity(), 1u);
  a.AddInteger(2);
  EXPECT_EQ(a.Capacity(), 10u);
  for (int i = 3; i <= 10; ++i) a.AddInteger(i);
  EXPECT_EQ(a.Capacity(), 10u);
  a.AddInteger(11);
  EXPECT_GT(a.Capacity(), 10u);
  EXPECT_EQ(a.Size(), 11u);
}

TEST(JsonArray, AppendForms) {
  JsonArray a;
  a.AddValue(JsonAutoRefPtr<JsonValue>());  // nothing
  a.AddValueInternal(nullptr);              // nothing
  bool ok = true;
  a.AddString(std::string("bad\xFF"), &ok, false);
  EXPECT_FALSE(ok);
  a.AddString(std::string("bad\xFF"), &ok, true);  // the caller vouches for it
  EXPECT_TRUE(ok);
  a.AddString("x", nullptr, false);
  a.AddReal(0.5);
  a.AddBool(false);
  a.AddNull();
  JsonAutoRefPtr<JsonValue> shared(new JsonInteger(7LL));
  a.AddValue(shared);
  EXPECT_EQ(shared->UseCount(), 2);
  a.AddValue(*shared);  // a copy
  EXPECT_EQ(shared->UseCount(), 2);
  a.AddValue(std::move(shared));
  EXPECT_FALSE(shared);
  EXPECT_EQ(Compact(&a), "[\"bad\xFF\",\"x\",0.5,false,null,7,7,7]");
}

TEST(JsonArray, ChangingSlots) {
  auto a = ArrayOf("[1,2]");
  a->SetValueAtIndex(1, JsonAutoRefPtr<JsonValue>());  // last slot: removed
  EXPECT_EQ(Compact(a.get()), "[1]");
  a = ArrayOf("[1,2]");
  a->SetValueAtIndex(0, JsonAutoRefPtr<JsonValue>());  // not last: a JsonNull
  EXPECT_EQ(Compact(a.get()), "[null,2]");
  a->SetValueAtIndex(2, JsonAutoRefPtr<JsonValue>(new JsonTrue));  // out of range
  EXPECT_EQ(a->Size(), 2u);
  a->InsertValueAtIndex(a->Size(), JsonAutoRefPtr<JsonValue>(new JsonTrue));  // no append
  a->InsertValueAtIndex(0, JsonAutoRefPtr<JsonValue>());
  EXPECT_EQ(Compact(a.get()), "[null,2]");
  a->InsertValueAtIndex(1, JsonAutoRefPtr<JsonValue>(new JsonTrue));
  EXPECT_EQ(Compact(a.get()), "[null,true,2]");
  JsonValue* v = new JsonFalse;
  v->AddRef();
  a->SetValueAtIndexInternal(9, v);  // released
  EXPECT_EQ(v->UseCount(), 1);
  v->Release();
  // Replacing a slot's value with itself is safe.
  JsonAutoRefPtr<JsonValue> two = a->AtIndex(2);
  a->SetValueAtIndex(2, two);
  EXPECT_EQ(Compact(a.get()), "[null,true,2]");
  a->EraseAtIndex(0);
  a->EraseAtIndex(5);
  EXPECT_EQ(Compact(a.get()), "[true,2]");

  auto three = ArrayOf("[1,2,3]");
  EXPECT_EQ(three->Erase(1, 100), 2u);
  EXPECT_EQ(Compact(three.get()), "[1]");
  three = ArrayOf("[1,2,3]");
  EXPECT_EQ(three->Erase(3, 1), 0u);
  EXPECT_EQ(three->Erase(0, 0), 0u);
  EXPECT_EQ(three->Size(), 3u);
}

TEST(JsonArray, ReadsWithDefaults) {
  auto a = ArrayOf(R"(["12",{"o":1},[2],true])");
  EXPECT_EQ(a->AtIndexAsInteger(0), 12);
  EXPECT_EQ(a->AtIndexAsInteger(a->Size()), 0);
  EXPECT_EQ(a->AtIndexAsString(4), "");
  EXPECT_EQ(a->AtIndexAsReal(9), 0.0);
  EXPECT_FALSE(a->AtIndexAsBool(9));
  EXPECT_TRUE(a->AtIndexAsBool(3));
  EXPECT_FALSE(a->AtIndexAsObject(0));
  EXPECT_TRUE(a->AtIndexAsObject(1));
  EXPECT_TRUE(a->AtIndexAsArray(2));
  EXPECT_FALSE(a->AtIndexAsArray(1));
  EXPECT_FALSE(a->AtIndex(4));
  EXPECT_EQ(a->AtIndexAsString(1), R"({"o":1})");
}

TEST(JsonArray, ForEachWithUserDataCollectsAtMostTwentyMessages) {
  JsonArray a;
  for (int i = 0; i < 25; ++i) a.AddInteger(i);
  int visited = 0;
  std::string errors;
  const bool ok = a.ForEachWithUserData(
      [](size_t index, const JsonValue* value, void* userData, bool& okFlag, std::string* error) {
        ++*static_cast<int*>(userData);
        if (index == 1) okFlag = false;
        *error = "e" + std::to_string(value->GetAsInteger());
      },
      &visited, &errors);
  EXPECT_FALSE(ok);
  EXPECT_EQ(visited, 25);
  std::string expected;
  for (int i = 1; i <= 20; ++i) {
    if (i > 1) expected += ", ";
    expected += "Item '" + std::to_string(i) + "' has error 'e" + std::to_string(i - 1) + "'";
  }
  EXPECT_EQ(errors, expected);

  std::string prefilled = "before";
  EXPECT_TRUE(a.ForEachWithUserData(
      [](size_t index, const JsonValue*, void*, bool&, std::string* error) {
        if (index == 0) *error = "x";
      },
      nullptr, &prefilled));
  EXPECT_EQ(prefilled, "before, Item '1' has error 'x'");
}

TEST(JsonArray, ForEachRereadsTheSize) {
  auto a = ArrayOf("[1,2,3]");
  std::vector<size_t> seen;
  a->ForEach([&](size_t index, const JsonAutoRefPtr<JsonValue>&) {
    seen.push_back(index);
    if (index == 0) a->EraseAtIndex(2);
  });
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1}));
}

TEST(JsonArray, CopiesAndAssignmentFromADescendant) {
  auto a = ArrayOf("[[1,[2,3]],4]");
  JsonArray copy(*a);
  EXPECT_TRUE(copy == *a);
  EXPECT_EQ(copy.Capacity(), 2u);
  JsonAutoRefPtr<JsonArray> inner = a->AtIndexAsArray(0);
  JsonAutoRefPtr<JsonArray> innermost = inner->AtIndexAsArray(1);
  *inner = *innermost;
  EXPECT_EQ(Compact(a.get()), "[[2,3],4]");
  auto b = ArrayOf("[[[5]]]");
  JsonArray* outer = b->AtIndexAsArray(0).get();
  JsonAutoRefPtr<JsonArray> child = outer->AtIndexAsArray(0);
  JsonArray* childRaw = child.get();
  child.reset();
  *outer = std::move(*childRaw);
  EXPECT_EQ(Compact(b.get()), "[[5]]");
}

TEST(JsonArray, ArrayRefWritesThrough) {
  auto a = ArrayOf("[1,2,3]");
  ArrayRef r(a.get(), 1);
  r = std::string("bad\xFF");  // stored as ""
  EXPECT_EQ(Compact(a.get()), R"([1,"",3])");
  r = -7LL;
  EXPECT_EQ(Compact(a.get()), "[1,-7,3]");
  r = 8;
  EXPECT_EQ(Compact(a.get()), "[1,8,3]");
  r = 18446744073709551615ULL;
  EXPECT_EQ(a->AtIndexAsString(1), "18446744073709551615");
  r = 0.25;
  EXPECT_EQ(Compact(a.get()), "[1,0.25,3]");
  ArrayRef last(a.get(), 2);
  ArrayRef outside(a.get(), 9);
  last = outside;  // null captured value on the last slot: removed
  EXPECT_EQ(Compact(a.get()), "[1,0.25]");
  ArrayRef first(a.get(), 0);
  ArrayRef second(a.get(), 1);
  second = first;
  EXPECT_EQ(a->AtIndex(0).get(), a->AtIndex(1).get());
  ArrayRef none(nullptr, 0);
  none = 1;
}

TEST(JsonArray, ArrayRefMoveAssignmentSharesTheCapturedValue) {
  auto a = ArrayOf("[1,2,3]");
  ArrayRef second(a.get(), 1);
  second = ArrayRef(a.get(), 0);
  EXPECT_EQ(a->AtIndex(0).get(), a->AtIndex(1).get());
  ArrayRef last(a.get(), 2);
  last = ArrayRef(a.get(), 9);  // a null captured value on the last slot removes it
  EXPECT_EQ(Compact(a.get()), "[1,1]");
}

}  // namespace
