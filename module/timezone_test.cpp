#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "conversion.h"
#include "date_test_support.h"
#include "natives.h"

namespace Horalune {
namespace {

using horalune_test::CivilSeconds;
using horalune_test::DateTest;
using horalune_test::Reports;

constexpr int64_t kMarch5 = 1709646300;  // 2024-03-05 13:45:00 UTC

using MinutesEastFromUTCTest = DateTest;

// The stored NUMBER, or NaN when nothing is stored.
double Stored(zhost::Context& context) {
  const Zarnel::IVariant* value = context.UserData("timezoneOffset");
  return value != nullptr ? value->GetNumber() : std::numeric_limits<double>::quiet_NaN();
}

TEST_F(MinutesEastFromUTCTest, StoresMinutesAsSecondsInThisContextOnly) {
  const struct {
    int minutes;
    double stored;
    int32_t offset;
  } cases[] = {
      {60, 3600, 3600},
      {-300, -18000, -18000},
      {330, 19800, 19800},
      {0, 0, 0},
      // Beyond the signed 32-bit range the product is exact and the offset saturates.
      {35791395, 2147483700.0, std::numeric_limits<int32_t>::max()},
      {std::numeric_limits<int>::min(), -128849018880.0, std::numeric_limits<int32_t>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    MinutesEastFromUTC(c.minutes, ctx());
    EXPECT_EQ(Stored(*fContext), c.stored);
    EXPECT_EQ(GetTimezoneOffset(ctx()), c.offset);
  }
  const Zarnel::AutoRefPtr<zhost::Context> other = fHost.NewContext();
  EXPECT_EQ(other->UserData("timezoneOffset"), nullptr);
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(MinutesEastFromUTCTest, TakesEffectOnTheNextConversion) {
  zhost::PinClock(kMarch5);
  MinutesEastFromUTC(60, ctx());
  EXPECT_EQ(Hour(ctx()), 14);
  EXPECT_EQ(ToQuellmarkerString(ctx()), "5/Mar/2024:14:45:00 +0100");
  MinutesEastFromUTC(-300, ctx());
  EXPECT_EQ(ToQuellmarkerString(ctx()), "5/Mar/2024:08:45:00 -0500");
}

TEST_F(MinutesEastFromUTCTest, DoesNothingWithoutAVariantOrAContext) {
  MinutesEastFromUTC(60, ctx());
  ctx()->GetFaults().noInstance = true;
  MinutesEastFromUTC(120, ctx());
  EXPECT_EQ(Stored(*fContext), 3600);
  MinutesEastFromUTC(120, nullptr);
  EXPECT_EQ(TakeReports(), Reports{});
}

// Runs each case under its own TZ and restores the process's zone afterwards.
using GetLocalTimezoneOffsetTest = horalune_test::ZoneTest;

TEST_F(GetLocalTimezoneOffsetTest, GivesTheProcessZoneInSecondsEastAcrossDayBoundaries) {
  const struct {
    const char* tz;
    int64_t now;
    int expected;
  } cases[] = {
      {"<+01>-1", kMarch5, 3600},
      {"<-05>5", kMarch5, -5 * 3600},
      {"<+0545>-5:45", kMarch5, 5 * 3600 + 45 * 60},
      // Zones with seconds: local 13:00:30 and 14:15:15 against 13:45:00 UTC.
      {"<-004430>0:44:30", kMarch5, -(44 * 60 + 30)},
      {"<+003015>-0:30:15", kMarch5, 30 * 60 + 15},
      {"UTC0", kMarch5, 0},
      // Local time on the next day, across a month end (day difference -30, hours -23).
      {"<+01>-1", CivilSeconds(2024, 3, 31, 23, 30), 3600},
      // Local time on the previous day, across a month end (day difference 30, hours 19).
      {"<-05>5", CivilSeconds(2024, 4, 1, 0, 30), -5 * 3600},
      {"<+0545>-5:45", CivilSeconds(2024, 2, 29, 20), 5 * 3600 + 45 * 60},
      {"<-12>12", CivilSeconds(2024, 1, 1, 6), -12 * 3600},
      {"<+14>-14", CivilSeconds(2024, 12, 31, 12), 14 * 3600},
      // Daylight saving as the process's zone applies it.
      {"CET-1CEST,M3.5.0,M10.5.0/3", CivilSeconds(2024, 7, 1, 12), 7200},
      {"CET-1CEST,M3.5.0,M10.5.0/3", CivilSeconds(2024, 1, 15, 12), 3600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " at " + std::to_string(c.now));
    SetZone(c.tz);
    zhost::PinClock(c.now);
    EXPECT_EQ(GetLocalTimezoneOffset(), c.expected);
  }
}

}  // namespace
}  // namespace Horalune
