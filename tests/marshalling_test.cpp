// Argument conversion, result storage and exception containment through the real entry
// points of the built module.
#include <cmath>
#include <limits>
#include <string>

#include "module_host.h"

namespace horalune_test {
namespace {

// NUMBER arguments for unsigned 64-bit parameters, seen back through ToString of the
// timestamp that Horalune.CreateFromSeconds made from them.
TEST(Marshalling, NumbersForUnsigned64BitParameters) {
  const struct {
    double number;
    const char* seconds;
  } rows[] = {
      {1709646300, "1709646300"},
      {3.9, "3"},
      {-1, "18446744073709551615"},
      {-3.9, "18446744073709551613"},
      {-0.5, "0"},
      {std::nan(""), "0"},
      {std::numeric_limits<double>::infinity(), "18446744073709551615"},
      {-std::numeric_limits<double>::infinity(), "9223372036854775808"},
      {18446744073709551616.0, "18446744073709551615"},
      {-1e30, "9223372036854775808"},
  };
  ContextPtr context = ModuleHost().NewContext();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    VariantPtr t = MakeTimestamp(*context, row.number);
    EXPECT_EQ(Text(Call(*context, "ToString", {t})), row.seconds);
  }
  EXPECT_TRUE(context->Errors().empty());
}

// NUMBER arguments for int parameters, seen as the seconds that Horalune.AddSeconds adds to a
// timestamp at 3e9 seconds. Below 0 the low 32 bits of the truncated 64-bit value arrive;
// NaN gives 0 and values from 2^31 up saturate.
TEST(Marshalling, NumbersForIntParameters) {
  const struct {
    double number;
    double seconds;
  } rows[] = {
      {-3.9, 2999999997},
      {-3e9, 3e9 + 1294967296},
      {-2147483649.0, 3e9 + 2147483647},
      {2147483648.0, 3e9 + 2147483647},
      {std::numeric_limits<double>::infinity(), 3e9 + 2147483647},
      {-std::numeric_limits<double>::infinity(), 3e9},
      {std::nan(""), 3e9},
  };
  ContextPtr context = ModuleHost().NewContext();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    VariantPtr t = MakeTimestamp(*context, 3e9);
    EXPECT_EQ(Call(*context, "Horalune.AddSeconds", {t, Variant::Number(row.number)}).status, 0u);
    EXPECT_EQ(Call(*context, "Horalune.GetTimestamp", {t}).value->GetNumber(), row.seconds);
  }
  EXPECT_TRUE(context->Errors().empty());
}

TEST(Marshalling, UnsignedResultsBecomeTheNearestDouble) {
  ContextPtr context = ModuleHost().NewContext();
  VariantPtr t = MakeTimestamp(*context, -1);
  zhost::CallResult r = Call(*context, "Horalune.GetTimestamp", {t});
  ASSERT_EQ(r.status, 0u);
  EXPECT_EQ(r.value->GetNumber(), 18446744073709551616.0);
}

TEST(Marshalling, ObjectOfAnotherTypeIsTheWrongTypeAndIsReleased) {
  // A custom type of the host's own, registered beside the module's.
  class Other : public InterfaceImpl<Zarnel::IUserDefinedType> {
   public:
    const char* Interface_GetName() const override { return "Test.Other"; }
    IUserDefinedType* Interface_Clone() const override { return new Other(); }
    uint32_t Interface_GetType() const override { return 0; }
    bool Interface_LessThan(const IUserDefinedType*) const override { return false; }
    bool Interface_FromBinaryData(const void*, uint64_t, uint64_t) override { return false; }
    uint64_t Interface_ToBinaryData(void**, uint64_t) const override { return 0; }
  };
  static uint32_t sOtherType = [] {
    std::string error;
    return ModuleHost().RegisterType(
        "Test.Other", [](uint32_t, Zarnel::IContext*) { return new Other(); }, &error);
  }();
  ASSERT_NE(sOtherType, Zarnel::kTypeInvalid);

  ContextPtr context = ModuleHost().NewContext();
  Zarnel::AutoRefPtr<Other> other(new Other());
  VariantPtr argument = Variant::Custom(sOtherType, other.get());
  const int count = other->Interface_GetCount();
  zhost::CallResult r = Call(*context, "ToString", {argument});
  EXPECT_EQ(r.status, Zarnel::ParamStatus(1, Zarnel::kParamWrongType));
  EXPECT_EQ(other->Interface_GetCount(), count);
}

TEST(Marshalling, StringsKeepEmbeddedNulBytesAndRefuseANullPointer) {
  zhost::PinClock(1709646300);  // 13:45:00 UTC
  ContextPtr context = ModuleHost().NewContext();
  // The token after the NUL byte is filled in, and the NUL byte stays.
  zhost::CallResult r =
      Call(*context, "Horalune.TimeToString", {Variant::String(std::string("%hh\0%mm", 7))});
  zhost::UnpinClock();
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(Text(r), std::string("13\0"
                                 "45",
                                 5));
  // The format check reads the bytes after the NUL byte, where strftime stops.
  for (const char* name :
       {"Horalune.TimestampWithFormatToGMTString", "Horalune.TimestampToLocalString"}) {
    SCOPED_TRACE(name);
    context->ClearReports();
    r = Call(*context, name, {Variant::String(std::string("%Y\0%Q", 5)), Variant::Number(0)});
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(Text(r), "");
    ASSERT_EQ(context->Errors().size(), 1u);
    EXPECT_EQ(context->Errors()[0].message, "Wrong format specification. Given format: %%Y");
  }

  VariantPtr nullPointer = Variant::String("abc");
  nullPointer->SetNullStringPointer(true);
  r = Call(*context, "Horalune.TimeToString", {nullPointer});
  EXPECT_EQ(r.status, Zarnel::ParamStatus(1, Zarnel::kParamWrongType));
  EXPECT_EQ(Text(r), "");
}

TEST(Marshalling, AnExceptionStopsAtTheEntryPoint) {
  ContextPtr context = ModuleHost().NewContext();
  // A host that claims a string of 2^64 - 1 bytes: copying it throws inside the module.
  VariantPtr lying = Variant::String("%hh");
  lying->SetLyingStringSize(std::numeric_limits<uint64_t>::max());
  zhost::CallResult r = Call(*context, "Horalune.TimeToString", {lying});
  EXPECT_EQ(r.status, Zarnel::kStatusCallFailed);
  EXPECT_EQ(Text(r), "");
  ASSERT_EQ(context->Errors().size(), 1u);
  EXPECT_EQ(context->Errors()[0].severity, 2);
  EXPECT_EQ(context->Errors()[0].reporter, "Horalune");
  EXPECT_EQ(context->Errors()[0].id, "Error.Zarnel.FunctionError");
}

}  // namespace
}  // namespace horalune_test
