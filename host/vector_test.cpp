#include "vector.h"

#include <gtest/gtest.h>

namespace zhost {
namespace {

// Add leaves the vector it was called on as it was and gives a new one with the value
// appended; Get gives each element as a variant of its kind.
template <class T>
void CheckAddAndGet(std::vector<T> start, AutoRefPtr<Variant> added, T addedValue,
                    AutoRefPtr<Variant> wrongKind) {
  auto vector = Vector<T>::Make(start);
  AutoRefPtr<const Zarnel::IVector<T>> grown = vector->Add(added);
  ASSERT_TRUE(grown);
  EXPECT_EQ(vector->GetSize(), start.size());
  ASSERT_EQ(grown->GetSize(), start.size() + 1);
  std::vector<T> expected = start;
  expected.push_back(addedValue);
  EXPECT_EQ(static_cast<const Vector<T>*>(grown.get())->Elements(), expected);

  AutoRefPtr<Zarnel::IVariant> last = grown->Get(start.size());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->GetType(), added->GetType());
  EXPECT_FALSE(grown->Get(start.size() + 1));

  EXPECT_FALSE(vector->Add(wrongKind));
  EXPECT_FALSE(vector->Add(AutoRefPtr<Zarnel::IVariant>()));
}

TEST(Vector, AddGivesANewVectorForEachElementType) {
  const int before = LiveVariants();
  {
    SCOPED_TRACE("bool");
    CheckAddAndGet<bool>({true}, Variant::Boolean(false), false, Variant::Number(1));
  }
  {
    SCOPED_TRACE("double");
    CheckAddAndGet<double>({1.5, -2}, Variant::Number(3), 3.0, Variant::Boolean(true));
  }
  {
    SCOPED_TRACE("string");
    CheckAddAndGet<std::string>({}, Variant::String(std::string("a\0b", 3)), std::string("a\0b", 3),
                                Variant::Number(1));
  }
  EXPECT_EQ(LiveVariants(), before);
}

TEST(Vector, GetGivesTheValues) {
  auto strings = Vector<std::string>::Make({"x", "yz"});
  AutoRefPtr<Zarnel::IVariant> second = strings->Get(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(std::string(second->GetString(), second->GetStringSize()), "yz");
  auto numbers = Vector<double>::Make({0.25});
  EXPECT_EQ(numbers->Get(0)->GetNumber(), 0.25);
  auto flags = Vector<bool>::Make({false, true});
  EXPECT_TRUE(flags->Get(1)->GetBoolean());
}

}  // namespace
}  // namespace zhost
