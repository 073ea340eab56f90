#include <gtest/gtest.h>

#include "testdata/probe.h"
#include "zhost.h"

namespace zhost {
namespace {

TEST(Variant, HoldsOneValueOfOneKind) {
  Variant unset;
  EXPECT_TRUE(unset.IsUnset());
  EXPECT_EQ(unset.GetType(), 0u);

  EXPECT_EQ(Variant::Boolean(true)->GetType(), Zarnel::kTypeBoolean);
  EXPECT_TRUE(Variant::Boolean(true)->GetBoolean());
  EXPECT_EQ(Variant::Number(-3.5)->GetType(), Zarnel::kTypeNumber);
  EXPECT_EQ(Variant::Number(-3.5)->GetNumber(), -3.5);

  const std::string bytes("a\0b", 3);
  auto text = Variant::String(bytes);
  EXPECT_EQ(text->GetType(), Zarnel::kTypeString);
  EXPECT_EQ(std::string(text->GetString(), text->GetStringSize()), bytes);

  // Assigning changes the kind; a null pointer with size 0 is the empty text.
  text->AssignNumber(7);
  EXPECT_EQ(text->GetType(), Zarnel::kTypeNumber);
  text->AssignString(nullptr, 0);
  EXPECT_EQ(text->GetType(), Zarnel::kTypeString);
  EXPECT_EQ(text->GetStringSize(), 0u);
  EXPECT_FALSE(text->IsUnset());

  Variant typed(Zarnel::kTypeString);
  EXPECT_EQ(typed.GetType(), Zarnel::kTypeString);
  EXPECT_EQ(typed.GetStringSize(), 0u);
}

TEST(Variant, TakesItsOwnReferenceToACustomObject) {
  AutoRefPtr<Probe> probe(new Probe(30));
  {
    auto custom = Variant::Custom(30, probe.get());
    EXPECT_EQ(custom->GetType(), 30u);
    EXPECT_EQ(custom->Object(), probe.get());
    EXPECT_EQ(probe->Interface_GetCount(), 2);
    {
      AutoRefPtr<Zarnel::IUserDefinedType> got = custom->GetUserDefined();  // one for us
      EXPECT_EQ(probe->Interface_GetCount(), 3);
    }
    custom->Interface_SetUserDefined(probe.get());  // the same object again stays alive
    EXPECT_EQ(probe->Interface_GetCount(), 2);
    custom->AssignBoolean(false);  // a value of another kind drops the object
    EXPECT_EQ(probe->Interface_GetCount(), 1);
    EXPECT_EQ(custom->GetUserDefinedPtr(), nullptr);

    Variant empty(30);  // a custom-type variant without an object
    EXPECT_EQ(empty.GetUserDefinedPtr(), nullptr);
    // SetUserDefined gives an unset variant the object's type.
    Variant result;
    result.Interface_SetUserDefined(probe.get());
    EXPECT_EQ(result.GetType(), 30u);
  }
  EXPECT_EQ(probe->Interface_GetCount(), 1);
}

TEST(Variant, LiesAboutItsStringWhenTold) {
  auto v = Variant::String("abc");
  v->SetLyingStringSize(1000);
  EXPECT_EQ(v->GetStringSize(), 1000u);
  EXPECT_EQ(v->StringValue(), "abc");
  // The lie is backed: the bytes after the text are zeros, not memory beyond a buffer.
  EXPECT_EQ(std::string(v->GetString(), v->GetStringSize()), "abc" + std::string(997, '\0'));
  v->SetLyingStringSize(1);
  EXPECT_EQ(std::string(v->GetString(), v->GetStringSize()), "a");
  v->SetNullStringPointer(true);
  EXPECT_EQ(v->GetString(), nullptr);
  EXPECT_EQ(v->GetStringSize(), 1u);
}

TEST(LiveVariants, CountsVariantsUntilTheirLastRelease) {
  const int before = LiveVariants();
  {
    auto a = Variant::Number(1);
    AutoRefPtr<Variant> b = a;
    auto c = Variant::String("x");
    EXPECT_EQ(LiveVariants(), before + 2);
  }
  EXPECT_EQ(LiveVariants(), before);
}

}  // namespace
}  // namespace zhost
