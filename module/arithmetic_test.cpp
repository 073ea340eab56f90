#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "conversion.h"
#include "date_test_support.h"
#include "natives.h"
#include "timestamp.h"

namespace Horalune {
namespace {

using horalune_test::CivilSeconds;
using horalune_test::DateTest;
using horalune_test::IsoText;
using horalune_test::Reports;

constexpr const char* kNegative = "This module only works with timestamps > 0.";
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kMarch5At10 = CivilSeconds(2024, 3, 5, 10);

using AddOne = void (*)(const TimestampPtr&, int, IContext*);

class ArithmeticTest : public DateTest {
 protected:
  TimestampPtr Make(uint64_t seconds, uint64_t ms) {
    TimestampPtr t(new Timestamp(Zarnel::kTypeFirstCustom, ctx()));
    t->tsInS = seconds;
    t->tsInMS = ms;
    return t;
  }
  TimestampPtr Make(int64_t seconds) {
    return Make(static_cast<uint64_t>(seconds), static_cast<uint64_t>(seconds) * 1000);
  }
};

TEST_F(ArithmeticTest, ShiftsByEachUnitWithMonthsByFloorDivision) {
  const struct {
    const char* name;
    AddOne add;
    int n;
    int64_t from;
    int64_t to;
  } cases[] = {
      {"AddSeconds", AddSeconds, 1, kMarch5At10, kMarch5At10 + 1},
      {"AddSeconds", AddSeconds, -3599, 3600, 1},
      {"AddMinutes", AddMinutes, -90, kMarch5At10, CivilSeconds(2024, 3, 5, 8, 30)},
      {"AddHours", AddHours, 24, kMarch5At10, CivilSeconds(2024, 3, 6, 10)},
      {"AddDays", AddDays, 1, kMarch5At10, CivilSeconds(2024, 3, 6, 10)},
      {"AddDays", AddDays, -65, kMarch5At10, CivilSeconds(2023, 12, 31, 10)},
      {"AddMonths", AddMonths, 1, CivilSeconds(2024, 1, 31, 10), CivilSeconds(2024, 3, 2, 10)},
      {"AddMonths", AddMonths, 1, CivilSeconds(2023, 1, 31, 10), CivilSeconds(2023, 3, 3, 10)},
      {"AddMonths", AddMonths, 12, CivilSeconds(2023, 12, 15), CivilSeconds(2024, 12, 15)},
      {"AddMonths", AddMonths, 13, CivilSeconds(2023, 12, 15), CivilSeconds(2025, 1, 15)},
      {"AddMonths", AddMonths, -1, CivilSeconds(2024, 1, 15), CivilSeconds(2023, 12, 15)},
      {"AddMonths", AddMonths, -12, CivilSeconds(2024, 12, 15), CivilSeconds(2023, 12, 15)},
      {"AddMonths", AddMonths, -13, CivilSeconds(2024, 1, 15), CivilSeconds(2022, 12, 15)},
      {"AddMonths", AddMonths, -14, CivilSeconds(2024, 3, 15), CivilSeconds(2023, 1, 15)},
      {"AddMonths", AddMonths, -25, CivilSeconds(2024, 1, 15), CivilSeconds(2021, 12, 15)},
      {"AddYears", AddYears, 1, CivilSeconds(2024, 2, 29, 10), CivilSeconds(2025, 3, 1, 10)},
      {"AddYears", AddYears, 4, CivilSeconds(2024, 2, 29, 10), CivilSeconds(2028, 2, 29, 10)},
      {"AddYears", AddYears, -1, CivilSeconds(2024, 6, 1), CivilSeconds(2023, 6, 1)},
      {"AddYears", AddYears, 7975, CivilSeconds(2024, 6, 1), CivilSeconds(9999, 6, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.n) + " on " + IsoText(c.from));
    const TimestampPtr t = Make(c.from);
    c.add(t, c.n, ctx());
    EXPECT_EQ(IsoText(static_cast<int64_t>(t->tsInS)), IsoText(c.to));
    EXPECT_EQ(t->tsInMS, t->tsInS * 1000);
  }
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(ArithmeticTest, AddAppliesSecondsFirstThenMonthsThenYears) {
  const TimestampPtr t = Make(CivilSeconds(2024, 1, 30, 10));
  Add(t, 0, 1, 1, 0, 0, 0, ctx());
  EXPECT_EQ(IsoText(static_cast<int64_t>(t->tsInS)), "2024-03-02 10:00:00");
  const TimestampPtr u = Make(CivilSeconds(2024, 1, 30, 10));
  Add(u, 1, 2, 3, 4, 5, 6, ctx());
  EXPECT_EQ(IsoText(static_cast<int64_t>(u->tsInS)), "2025-04-02 14:05:06");
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(ArithmeticTest, CalendarStepKeepsTheLocalTimeOfDay) {
  SetOffset(3600);  // local 2024-01-16 00:30:00
  const TimestampPtr t = Make(CivilSeconds(2024, 1, 15, 23, 30));
  AddMonths(t, 1, ctx());
  EXPECT_EQ(IsoText(static_cast<int64_t>(t->tsInS)), "2024-02-15 23:30:00");
  SetOffset(-18000);  // local 2024-02-15 18:30:00
  AddYears(t, -1, ctx());
  EXPECT_EQ(IsoText(static_cast<int64_t>(t->tsInS)), "2023-02-15 23:30:00");
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(ArithmeticTest, WholeSecondsDropTheMilliseconds) {
  const TimestampPtr t = Make(2, 1500);
  AddSeconds(t, 0, ctx());
  EXPECT_EQ(t->tsInS, 2u);
  EXPECT_EQ(t->tsInMS, 2000u);
}

TEST_F(ArithmeticTest, FailuresLeaveTheTimestampAsItWasBeforeTheCall) {
  const std::string mismatch =
      "Mismatch in string and format passed to StringToTimestamp. Given string: ";
  const std::string isoQuoted = ", given format: %%Y-%%m-%%d %%H:%%M:%%S";
  const uint64_t before = static_cast<uint64_t>(kMarch5At10);
  const uint64_t beforeMs = before * 1000 + 123;
  constexpr uint64_t kTop = uint64_t{std::numeric_limits<int64_t>::max()};
  const struct {
    int years, months, days, seconds;
    uint64_t from;
    Reports reports;
  } cases[] = {
      {0, 0, 0, -3600, 3600, {kNegative}},
      {0, 0, 0, 0, 0, {kNegative}},
      {0, 0, 0, 0, uint64_t{1} << 63, {kNegative}},  // before the epoch
      {0, 0, 0, 1, kTop, {kNegative}},               // past the top of the range
      {0, 0, kIntMax, kIntMax, kTop, {kNegative}},
      {10000, 0, 0, 0, before, {mismatch + "12024-03-05 10:00:00" + isoQuoted}},
      {10000, 0, 1, 0, before, {mismatch + "12024-03-06 10:00:00" + isoQuoted}},
      {-100, 0, 0, 0, before, {kNegative}},
      {kIntMax, 0, 0, 0, before, {mismatch + "2147485671-03-05 10:00:00" + isoQuoted}},
      {kIntMin, 0, 0, 0, before, {mismatch + "-2147481624-03-05 10:00:00" + isoQuoted}},
      {0, kIntMax, 0, 0, before, {mismatch + "178958994-10-05 10:00:00" + isoQuoted}},
      {0, kIntMin, 0, 0, before, {mismatch + "-178954947-07-05 10:00:00" + isoQuoted}},
      {kIntMax, kIntMax, 0, 0, before, {mismatch + "2326442641-10-05 10:00:00" + isoQuoted}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.years) + "y " + std::to_string(c.months) + "m " +
                 std::to_string(c.days) + "d " + std::to_string(c.seconds) + "s on " +
                 std::to_string(c.from));
    const uint64_t fromMs = c.from == before ? beforeMs : c.from * 1000 + 123;
    const TimestampPtr t = Make(c.from, fromMs);
    Add(t, c.years, c.months, c.days, 0, 0, c.seconds, ctx());
    EXPECT_EQ(t->tsInS, c.from);
    EXPECT_EQ(t->tsInMS, fromMs);
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST_F(ArithmeticTest, UnreadableCalendarFieldsStopAfterTheSecondsStep) {
  // Local time before the epoch: the four fields report, and the day step stays.
  SetOffset(-7200);
  const TimestampPtr t = Make(3600, 3600123);
  Add(t, 0, 1, 0, 0, 0, 60, ctx());
  EXPECT_EQ(t->tsInS, 3660u);
  EXPECT_EQ(t->tsInMS, 3660000u);
  EXPECT_EQ(TakeReports(), Reports(4, kNegative));
}

// The calendar step of Add against the text route it must agree with: the local fields
// written with "%T", "%d", "%m" and "%Y", moved, composed as ISO text and parsed back in
// local mode. Random instants, offsets and amounts, fixed seed; the reports must agree too.
TEST_F(ArithmeticTest, CalendarStepAgreesWithTheTextRoute) {
  std::mt19937_64 random(20261227);
  std::uniform_int_distribution<int64_t> instants(1, CivilSeconds(9999, 12, 31));
  std::uniform_int_distribution<int> offsets(-14 * 3600, 14 * 3600);
  std::uniform_int_distribution<int> amounts(-1300, 1300);
  for (int i = 0; i < 3000; ++i) {
    const int64_t start = i % 10 == 0 ? instants(random) % 200000 + 1 : instants(random);
    const int offset = offsets(random);
    const int months = amounts(random);
    const int years = i % 3 == 0 ? amounts(random) * 8 : amounts(random) / 100;
    SCOPED_TRACE(std::to_string(start) + " offset " + std::to_string(offset) + " months " +
                 std::to_string(months) + " years " + std::to_string(years));
    SetOffset(offset);

    // The text route, step by step.
    uint64_t expected = static_cast<uint64_t>(start);
    const std::string time = TimestampToStringImpl("%T", expected, false, false, ctx());
    const std::string day = TimestampToStringImpl("%d", expected, false, false, ctx());
    const std::string month = TimestampToStringImpl("%m", expected, false, true, ctx());
    const std::string year = TimestampToStringImpl("%Y", expected, false, true, ctx());
    int32_t m = 0;
    int32_t y = 0;
    if (ReadDecimal(month, m) && ReadDecimal(year, y)) {
      int64_t mm = int64_t{m} + months;
      int64_t yy = y;
      const int64_t carry = (mm - 1) >= 0 ? (mm - 1) / 12 : -((12 - mm) / 12);
      yy += carry + years;
      mm -= 12 * carry;
      const std::string composed = std::to_string(yy) + "-" + (mm < 10 ? "0" : "") +
                                   std::to_string(mm) + "-" + day + " " + time;
      const uint64_t parsed =
          StringToTimestamp(composed, Timestamp::sISOFormat, false, ctx(), false);
      if (parsed != 0) expected = parsed;
    }
    const Reports expectedReports = TakeReports();

    TimestampPtr t = Make(start);
    t->Add(years, months, 0, 0, 0, 0, ctx());
    EXPECT_EQ(t->tsInS, expected);
    EXPECT_EQ(t->tsInMS, expected * 1000);
    EXPECT_EQ(TakeReports(), expectedReports);
  }
}

TEST_F(ArithmeticTest, NullArgumentsChangeNothing) {
  const TimestampPtr t = Make(kMarch5At10);
  AddDays(t, 1, nullptr);
  EXPECT_EQ(t->tsInS, static_cast<uint64_t>(kMarch5At10));
  AddDays(TimestampPtr(), 1, ctx());
  EXPECT_EQ(TakeReports(), Reports{});
}

}  // namespace
}  // namespace Horalune
