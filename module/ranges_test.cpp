#include "ranges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "date_test_support.h"
#include "natives.h"

namespace Horalune {
namespace {

using horalune_test::CivilSeconds;
using horalune_test::DateTest;
using horalune_test::Reports;

constexpr const char* kNegative = "This module only works with timestamps > 0.";
const std::string kRange = "Wrong format of string for range specification. Given string: ";
const std::string kMismatch =
    "Mismatch in string and format passed to StringToTimestamp. Given string: ";
const std::string kTimeFormat = ", given format: %%H:%%M:%%S";

using Bounds = std::vector<std::pair<uint64_t, uint64_t>>;

// The bounds of an extracted list, or nullopt when the extraction failed.
std::optional<Bounds> Extract(const std::string& expression, IContext* context) {
  const std::optional<RangeList> list = ExtractRangeList(expression, context);
  if (!list) return std::nullopt;
  Bounds bounds;
  for (const RangeEntry& entry : *list) bounds.emplace_back(entry.from, entry.to);
  return bounds;
}

using ExtractRangeListTest = DateTest;

TEST_F(ExtractRangeListTest, ReadsNumericTokensAndFailsAsAWhole) {
  constexpr uint64_t kMinus3 = ~uint64_t{2};  // -3 sign-extended
  constexpr uint64_t kInt32Min = ~uint64_t{2147483647};
  const std::optional<Bounds> kFails;
  const struct {
    const char* expression;
    std::optional<Bounds> expected;
  } cases[] = {
      {"", Bounds{}},
      {"1-15", Bounds{{1, 15}}},
      {"15-1", Bounds{{15, 1}}},
      {"1-5,10,20-31", Bounds{{1, 5}, {10, 10}, {20, 31}}},
      {"1,5,", Bounds{{1, 1}, {5, 5}}},
      {"1,,5", kFails},
      {",5", kFails},
      {"1,5,,", kFails},
      // Range bounds: white space skipped, a sign, digits up to the first other character.
      {"1 - 5", Bounds{{1, 5}}},
      {"\t1-\n5", Bounds{{1, 5}}},
      {"1a-5", Bounds{{1, 5}}},
      {"+1-+5", Bounds{{1, 5}}},
      {"1-a", kFails},
      {"1-", kFails},
      {"1-+-5", kFails},
      {"-3-5", Bounds{{kMinus3, 5}}},
      {"0-2147483647", Bounds{{0, 2147483647}}},
      {"0-2147483648", kFails},
      {"-2147483648-0", Bounds{{kInt32Min, 0}}},
      {"-2147483649-0", kFails},
      {"0-99999999999999999999999", kFails},
      {"0-00000000000000000000007", Bounds{{0, 7}}},
      // Single values: the whole token is an optional "-" and digits.
      {"-3", Bounds{{kMinus3, kMinus3}}},
      {" 5", kFails},
      {"5a", kFails},
      {"+5", kFails},
      {"-", kFails},
      {"12345678901", kFails},
      {"2147483648", kFails},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Extract(c.expression, ctx()), c.expected);
  }
  EXPECT_EQ(TakeReports(), Reports{});
}

// The range checks with the clock pinned at a local time under the context's offset.
class RangeCheckTest : public DateTest {
 protected:
  // Pins the clock at localSeconds after local midnight of localDay (by default 2024-03-05, a
  // Tuesday).
  void PinLocal(double offset, int64_t localSeconds, int64_t localDay = CivilSeconds(2024, 3, 5)) {
    SetOffset(offset);
    zhost::PinClock(localDay + localSeconds - static_cast<int64_t>(offset));
  }
};

using DayCheck = bool (*)(const std::string&, IContext*);

TEST_F(RangeCheckTest, DayChecksTestTheLocalDayAgainstTheExpression) {
  constexpr int64_t kHour = 3600;
  const struct {
    DayCheck check;
    const char* expression;
    int64_t utc;  // the pinned clock
    double offset;
    bool expected;
  } cases[] = {
      {DayOfMonthIsInRange, "1-15", CivilSeconds(2024, 3, 10, 12), 0, true},
      {DayOfMonthIsInRange, "1-15", CivilSeconds(2024, 3, 20, 12), 0, false},
      {DayOfMonthIsInRange, "15-1", CivilSeconds(2024, 3, 15, 12), 0, false},
      {DayOfMonthIsInRange, "1-5,10,20-31", CivilSeconds(2024, 3, 3, 12), 0, true},
      {DayOfMonthIsInRange, "1-5,10,20-31", CivilSeconds(2024, 3, 10, 12), 0, true},
      {DayOfMonthIsInRange, "1-5,10,20-31", CivilSeconds(2024, 3, 25, 12), 0, true},
      {DayOfMonthIsInRange, "1-5,10,20-31", CivilSeconds(2024, 3, 15, 12), 0, false},
      {DayOfMonthIsInRange, "1 - 5", CivilSeconds(2024, 3, 5, 12), 0, true},
      {DayOfMonthIsInRange, "-3", CivilSeconds(2024, 3, 5, 12), 0, false},
      {DayOfMonthIsInRange, "-3-5", CivilSeconds(2024, 3, 5, 12), 0, false},
      {DayOfMonthIsInRange, "", CivilSeconds(2024, 3, 5, 12), 0, false},
      // The local day: east of UTC it has already turned, west of UTC not yet.
      {DayOfMonthIsInRange, "6", CivilSeconds(2024, 3, 5, 23, 30), kHour, true},
      {DayOfMonthIsInRange, "5", CivilSeconds(2024, 3, 6, 0, 30), -kHour, true},
      {DayOfMonthIsInRange, "1", CivilSeconds(2024, 3, 1), 0, true},  // at midnight
      {DayOfWeekIsInRange, "6-7", CivilSeconds(2024, 3, 8, 23, 59, 59), 0, false},
      {DayOfWeekIsInRange, "6-7", CivilSeconds(2024, 3, 9), 0, true},
      {DayOfWeekIsInRange, "6-7", CivilSeconds(2024, 3, 10, 23, 59, 59), 0, true},
      {DayOfWeekIsInRange, "6-7", CivilSeconds(2024, 3, 11), 0, false},
      {DayOfWeekIsInRange, "1", CivilSeconds(2024, 3, 10, 23), 2 * kHour, true},
      {DayOfWeekIsInRange, "7", CivilSeconds(2024, 3, 11, 1), -2 * kHour, true},
      {DayOfYearIsInRange, "60-70", CivilSeconds(2024, 3, 5, 12), 0, true},
      {DayOfYearIsInRange, "65", CivilSeconds(2024, 3, 5, 12), 0, true},
      {DayOfYearIsInRange, "366", CivilSeconds(2024, 12, 31, 12), 0, true},
      {DayOfYearIsInRange, "1", CivilSeconds(2024, 12, 31, 20), 5 * kHour, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " at " + horalune_test::IsoText(c.utc) + " offset " +
                 std::to_string(c.offset));
    SetOffset(c.offset);
    zhost::PinClock(c.utc);
    EXPECT_EQ(c.check(c.expression, ctx()), c.expected);
  }
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(RangeCheckTest, AnUnreadableExpressionIsReportedOnceWithItsText) {
  zhost::PinClock(CivilSeconds(2024, 3, 5, 12));
  const struct {
    DayCheck check;
    const char* expression;
  } cases[] = {{DayOfMonthIsInRange, "1,,5"}, {DayOfMonthIsInRange, "5a"},
               {DayOfWeekIsInRange, "1-x"},   {DayOfYearIsInRange, ","},
               {DayOfYearIsInRange, "%5"},    {TimeIsInRange, "8:00:00"},
               {TimeIsInRange, "12:00:00,x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_FALSE(c.check(c.expression, ctx()));
    std::string quoted = c.expression;
    if (quoted == "%5") quoted = "%%5";
    EXPECT_EQ(TakeReports(), Reports{kRange + quoted});
  }
}

TEST_F(RangeCheckTest, TimesOfDayHoldAtEveryTimeAndOffset) {
  const struct {
    const char* expression;
    const char* now;  // local time of day
    bool expected;
  } cases[] = {
      {"08:00:00-17:00:00", "07:59:59", false},
      {"08:00:00-17:00:00", "08:00:00", true},
      {"08:00:00-17:00:00", "17:00:00", true},
      {"08:00:00-17:00:00", "17:00:01", false},
      {"22:00:00-02:00:00", "21:59:59", false},
      {"22:00:00-02:00:00", "22:00:00", true},
      {"22:00:00-02:00:00", "23:59:59", true},
      {"22:00:00-02:00:00", "00:00:00", true},
      {"22:00:00-02:00:00", "02:00:00", true},
      {"22:00:00-02:00:00", "02:00:01", false},
      {"00:00:00-00:30:00", "00:00:00", true},
      {"00:00:00-00:30:00", "00:30:01", false},
      {"23:00:00-00:00:00", "00:00:00", true},
      {"23:00:00-00:00:00", "00:00:01", false},
      {"00:00:00", "00:00:00", true},
      {"00:00:00", "00:00:01", false},
      {"23:59:59", "23:59:59", true},
      {"8:00:00-9:00:00", "08:30:00", true},  // range bounds are not held to two digits
      {"06:00:00-07:00:00,12:00:00,23:00:00-01:00:00", "12:00:00", true},
      {"06:00:00-07:00:00,12:00:00,23:00:00-01:00:00", "00:59:00", true},
      {"06:00:00-07:00:00,12:00:00,23:00:00-01:00:00", "08:00:00", false},
      {"12:00:00,", "12:00:00", true},
      {"", "12:00:00", false},
  };
  // Offsets of a day and more are accepted too, up to the ends of the signed 32-bit range.
  constexpr double kOffsets[] = {0,      3600,   -3600,   19800,      -12600,       50400,
                                 -43200, 86399,  86400,   -86400,     90000,        -90000,
                                 172800, 999999, -999999, 2147483647, -2147483648.0};
  // Late enough that the UTC time is after the epoch at every offset.
  const int64_t kLocalDay = CivilSeconds(2100, 3, 5);
  for (const double offset : kOffsets) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.expression) + " at " + c.now + " offset " +
                   std::to_string(offset));
      const int h = (c.now[0] - '0') * 10 + (c.now[1] - '0');
      const int m = (c.now[3] - '0') * 10 + (c.now[4] - '0');
      const int s = (c.now[6] - '0') * 10 + (c.now[7] - '0');
      PinLocal(offset, h * 3600 + m * 60 + s, kLocalDay);
      EXPECT_EQ(TimeIsInRange(c.expression, ctx()), c.expected);
      EXPECT_EQ(TakeReports(), Reports{});
    }
  }
}

TEST_F(RangeCheckTest, TimeNumbersAreSecondsOfTheDayOnTheEpochDay) {
  PinLocal(0, 3600);
  EXPECT_TRUE(TimeIsInRange("3600", ctx()));
  EXPECT_TRUE(TimeIsInRange("0-3600", ctx()));
  PinLocal(0, 3601);
  EXPECT_FALSE(TimeIsInRange("3600", ctx()));
  PinLocal(3600, 7200);  // 02:00:00 local is 01:00:00 UTC
  EXPECT_TRUE(TimeIsInRange("3600", ctx()));
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(RangeCheckTest, TimeNumbersAreTestedAgainstTheCurrentDayAlone) {
  // The value is the seconds since local midnight minus the offset, sign-extended.
  const struct {
    double offset;
    int64_t now;  // seconds since local midnight
    const char* expression;
    bool expected;
  } cases[] = {
      {0, 3600, "3600", true},          {0, 3600, "90000", false},
      {0, 3600, "86400-100000", false}, {0, 3600, "90000-90000", false},
      {0, 3600, "0-3600,90000", true},  {0, 86399, "86399", true},
      {0, 86399, "172799", false},      {0, 0, "86400", false},
      {3600, 7200, "90000", false},     {-3600, 82800, "86400", true},
      {-3600, 82800, "0", false},       {3600, 1800, "-1800", true},
      {3600, 1800, "84600", false},     {90000, 7200, "-82800", true},
      {90000, 7200, "3600", false},     {-90000, 0, "90000", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " at " + std::to_string(c.now) + " offset " +
                 std::to_string(c.offset));
    PinLocal(c.offset, c.now);
    EXPECT_EQ(TimeIsInRange(c.expression, ctx()), c.expected);
  }
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(RangeCheckTest, UnreadableTimesMakeTheParsersReports) {
  const struct {
    const char* expression;
    Reports reports;
  } cases[] = {
      // A single time that the parser refuses holds nothing, without a range report.
      {"25:00:00", {kMismatch + "25:00:00" + kTimeFormat}},
      {"25:00:00-26:00:00",
       {kMismatch + "25:00:00" + kTimeFormat, kMismatch + "26:00:00" + kTimeFormat,
        kRange + "25:00:00-26:00:00"}},
      // An unreadable end is below any start, so it is read once more on the day after.
      {"08:00:00-xx",
       {kMismatch + "xx" + kTimeFormat, kMismatch + "xx" + kTimeFormat, kRange + "08:00:00-xx"}},
      {"x%-09:00:00", {kMismatch + "x%%" + kTimeFormat, kRange + "x%%-09:00:00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    PinLocal(3600, 12 * 3600);
    EXPECT_FALSE(TimeIsInRange(c.expression, ctx()));
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST_F(RangeCheckTest, TimeCheckRefusesACurrentTimeBeforeTheEpoch) {
  SetOffset(-3600);
  zhost::PinClock(100);  // local time before the epoch: the time of day cannot be written
  EXPECT_FALSE(TimeIsInRange("00:00:00-23:59:59", ctx()));
  EXPECT_EQ(TakeReports(), (Reports{kNegative, kMismatch + kTimeFormat, kNegative}));
}

TEST_F(RangeCheckTest, DateRangesHoldTheCurrentTimeBetweenTheirBounds) {
  const std::string kInvalid = "Given date time range not valid: Given range: ";
  constexpr uint64_t kMarch5 = 1709646300;  // 2024-03-05 13:45:00 UTC
  using DateCheck = bool (*)(const std::string&, const std::string&, IContext*);
  const struct {
    DateCheck check;
    const char* first;
    const char* second;
    double offset;
    bool expected;
    Reports reports;
  } cases[] = {
      {IsInRange, "Tue, 05 Mar 2024 13:45:00 GMT", "Tue, 05 Mar 2024 14:00:00 GMT", 0, true, {}},
      {IsInRange, "Tue, 05 Mar 2024 13:00:00", "Tue, 5 March 2024 01:45:00 PM", 3600, true, {}},
      {IsInRange, "Tue, 05 Mar 2024 14:00:00 GMT", "Tue, 05 Mar 2024 13:00:00 GMT", 0, false, {}},
      {IsInRange, "Tue, 05 Mar 2024 13:45:01 GMT", "Tue, 05 Mar 2024 14:00:00 GMT", 0, false, {}},
      {IsInRange,
       "x",
       "Tue, 05 Mar 2024 14:00:00 GMT",
       0,
       false,
       {kMismatch + "x, given format: %%a, %%d %%b %%Y %%H:%%M:%%S", kInvalid + "x"}},
      // Both bounds are read, each with its own report; the range report names the first.
      {IsInRange,
       "x",
       "",
       0,
       false,
       {kMismatch + "x, given format: %%a, %%d %%b %%Y %%H:%%M:%%S",
        "Wrong format of given date time string. Given string: ", kInvalid + "x"}},
      {IsInRange,
       "Tue, 05 Mar 2024 13:00:00 GMT",
       "",
       0,
       false,
       {"Wrong format of given date time string. Given string: ", kInvalid}},
      // Local ISO texts: the same texts hold the instant only under the right offset.
      {IsInRangeISO, "2024-03-05 14:45:00", "2024-03-05 15:00:00", 3600, true, {}},
      {IsInRangeISO, "2024-03-05 14:45:00", "2024-03-05 15:00:00", 0, false, {}},
      {IsInRangeISO, "2024-03-05 08:00:00", "2024-03-05 08:45:00", -18000, true, {}},
      {IsInRangeISO,
       "2024-03-05 14:00:00",
       "100%",
       0,
       false,
       {kMismatch + "100%%, given format: %%Y-%%m-%%d %%H:%%M:%%S", kInvalid + "100%%"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second + " offset " + std::to_string(c.offset));
    SetOffset(c.offset);
    zhost::PinClock(kMarch5);
    EXPECT_EQ(c.check(c.first, c.second, ctx()), c.expected);
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST(RangeChecks, NullContextGivesFalse) {
  EXPECT_FALSE(IsInRange("a", "b", nullptr));
  EXPECT_FALSE(IsInRangeISO("a", "b", nullptr));
  EXPECT_FALSE(DayOfMonthIsInRange("0", nullptr));
  EXPECT_FALSE(DayOfWeekIsInRange("0-7", nullptr));
  EXPECT_FALSE(DayOfYearIsInRange("0", nullptr));
  EXPECT_FALSE(TimeIsInRange("00:00:00-23:59:59", nullptr));
}

}  // namespace
}  // namespace Horalune
