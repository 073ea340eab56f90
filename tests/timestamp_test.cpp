// The Horalune.Timestamp type through the host: creation, reading, comparison, cloning and
// ordering.
#include <string>

#include "module_host.h"

namespace horalune_test {
namespace {

std::string Seconds(zhost::Context& context, const VariantPtr& t) {
  return Text(Call(context, "ToString", {t}));
}
std::string Millis(zhost::Context& context, const VariantPtr& t) {
  return Text(Call(context, "ToStringInMs", {t}));
}
bool Compare(zhost::Context& context, const char* name, const VariantPtr& a, const VariantPtr& b) {
  zhost::CallResult r = Call(context, name, {a, b});
  EXPECT_EQ(r.status, 0u);
  return r.value->GetBoolean();
}

TEST(Timestamp, CreationFromMillisecondsRoundsTheSeconds) {
  const struct {
    double ms;
    const char* seconds;
    const char* millis;
  } rows[] = {
      {1500, "2", "1500"},
      {1499, "1", "1499"},
      {0, "0", "0"},
      {1709646300042, "1709646300", "1709646300042"},
  };
  ContextPtr context = ModuleHost().NewContext();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ms);
    VariantPtr t = MakeTimestampMs(*context, row.ms);
    EXPECT_EQ(Seconds(*context, t), row.seconds);
    EXPECT_EQ(Millis(*context, t), row.millis);
  }
  VariantPtr viaAlias = Call(*context, "Horalune.Milliseconds", {Variant::Number(1500)}).value;
  EXPECT_EQ(Seconds(*context, viaAlias), "2");
}

TEST(Timestamp, CreationFromSecondsMultipliesModulo64Bits) {
  ContextPtr context = ModuleHost().NewContext();
  VariantPtr two = MakeTimestamp(*context, 2);
  EXPECT_EQ(Millis(*context, two), "2000");
  VariantPtr minusOne = MakeTimestamp(*context, -1);
  EXPECT_EQ(Seconds(*context, minusOne), "18446744073709551615");
  EXPECT_EQ(Millis(*context, minusOne), "18446744073709550616");
  VariantPtr viaAlias = Call(*context, "Horalune.Seconds", {Variant::Number(7)}).value;
  EXPECT_EQ(Call(*context, "Horalune.GetTimestampInMs", {viaAlias}).value->GetNumber(), 7000);
}

TEST(Timestamp, ComparisonsReadMilliseconds) {
  ContextPtr context = ModuleHost().NewContext();
  VariantPtr fromSeconds = MakeTimestamp(*context, 2);      // 2000 ms
  VariantPtr fromMillis = MakeTimestampMs(*context, 1500);  // 2 s, 1500 ms
  VariantPtr same = MakeTimestampMs(*context, 2000);
  EXPECT_FALSE(Compare(*context, "Horalune.Equals", fromSeconds, fromMillis));
  EXPECT_TRUE(Compare(*context, "Horalune.NotEquals", fromSeconds, fromMillis));
  EXPECT_TRUE(Compare(*context, "Horalune.LessThan", fromMillis, fromSeconds));
  EXPECT_TRUE(Compare(*context, "Horalune.LessThanOrEqual", fromMillis, fromSeconds));
  EXPECT_FALSE(Compare(*context, "Horalune.GreaterThan", fromMillis, fromSeconds));
  EXPECT_TRUE(Compare(*context, "Horalune.GreaterThanOrEqual", fromSeconds, fromMillis));
  EXPECT_TRUE(Compare(*context, "Horalune.Equals", fromSeconds, same));
  EXPECT_FALSE(Compare(*context, "Horalune.LessThan", fromSeconds, same));
  EXPECT_FALSE(Compare(*context, "Horalune.GreaterThan", fromSeconds, same));
  EXPECT_TRUE(Compare(*context, "Horalune.LessThanOrEqual", fromSeconds, same));
}

TEST(Timestamp, HostOrderingAndCloning) {
  ContextPtr context = ModuleHost().NewContext();
  VariantPtr early = MakeTimestampMs(*context, 1500);
  VariantPtr late = MakeTimestamp(*context, 2);
  Zarnel::IUserDefinedType* a = early->Object();
  Zarnel::IUserDefinedType* b = late->Object();
  EXPECT_TRUE(a->Interface_LessThan(b));
  EXPECT_FALSE(b->Interface_LessThan(a));
  EXPECT_FALSE(a->Interface_LessThan(a));
  EXPECT_FALSE(a->Interface_LessThan(nullptr));
  Zarnel::AutoRefPtr<NotATimestamp> other(new NotATimestamp());
  EXPECT_FALSE(a->Interface_LessThan(other.get()));
  EXPECT_STREQ(a->Interface_GetName(), "Horalune.Timestamp");
  EXPECT_EQ(a->Interface_GetType(), TimestampType());

  const int countBefore = a->Interface_GetCount();
  Zarnel::AutoRefPtr<Zarnel::IUserDefinedType> clone(a->Interface_Clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->Interface_GetCount(), 1);
  EXPECT_EQ(a->Interface_GetCount(), countBefore);
  EXPECT_NE(clone.get(), a);
  EXPECT_STREQ(clone->Interface_GetName(), "Horalune.Timestamp");
  EXPECT_EQ(clone->Interface_GetType(), TimestampType());
  VariantPtr cloned = Variant::Custom(TimestampType(), clone.get());
  EXPECT_TRUE(Compare(*context, "Horalune.Equals", cloned, early));
  EXPECT_EQ(Seconds(*context, cloned), "2");
  // The clone and its source change independently.
  ASSERT_EQ(Call(*context, "Horalune.AddSeconds", {cloned, Variant::Number(10)}).status, 0u);
  EXPECT_EQ(Seconds(*context, cloned), "12");
  EXPECT_EQ(Millis(*context, early), "1500");
  ASSERT_EQ(Call(*context, "Horalune.AddSeconds", {early, Variant::Number(100)}).status, 0u);
  EXPECT_EQ(Seconds(*context, early), "102");
  EXPECT_EQ(Seconds(*context, cloned), "12");

  void* untouched = &untouched;
  EXPECT_EQ(a->ToBinaryData(&untouched, 10900), 0u);
  EXPECT_EQ(untouched, &untouched);
  EXPECT_FALSE(a->FromBinaryData("12345678", 8, 10900));
}

TEST(Timestamp, FactoryStartsAtTheCurrentTime) {
  zhost::PinClock(1709646300, 0);
  ContextPtr context = ModuleHost().NewContext();
  Zarnel::AutoRefPtr<Variant> v = ModuleHost().CreateInstance(TimestampType(), context.get());
  zhost::UnpinClock();
  ASSERT_TRUE(v);
  EXPECT_EQ(Seconds(*context, v), "1709646300");
  EXPECT_EQ(Millis(*context, v), "1709646300000");
}

TEST(Timestamp, NoObjectWhenTheHostCannotMakeOne) {
  for (int fault = 0; fault < 2; ++fault) {
    SCOPED_TRACE(fault);
    ContextPtr context = ModuleHost().NewContext();
    if (fault == 0) context->GetFaults().noInstance = true;
    if (fault == 1) context->GetFaults().unknownTypes = true;
    zhost::CallResult r = Call(*context, "Horalune.CreateFromSeconds", {Variant::Number(5)});
    EXPECT_EQ(r.status, 0u);
    EXPECT_TRUE(r.value->IsUnset());
    EXPECT_TRUE(context->Errors().empty());
  }
}

}  // namespace
}  // namespace horalune_test
