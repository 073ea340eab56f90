#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "conversion.h"
#include "date_test_support.h"
#include "natives.h"

namespace Horalune {
namespace {

using horalune_test::CivilSeconds;
using horalune_test::DateTest;
using horalune_test::GmtText;
using horalune_test::IsoText;
using horalune_test::Reports;

constexpr uint64_t kMarch5 = 1709646300;  // 2024-03-05 13:45:00 UTC, a Tuesday
constexpr const char* kNegative = "This module only works with timestamps > 0.";
constexpr const char* kCantConvert = "Can't convert given timestamp";

using TextFormsTest = DateTest;

TEST_F(TextFormsTest, IsoAndGmtFormsOfSecondsIgnoreTheOffset) {
  const struct {
    uint64_t seconds;
    const char* iso;
    const char* gmt;
  } cases[] = {
      {kMarch5, "2024-03-05 13:45:00", "Tue, 5 March 2024 13:45:00 GMT"},
      {kMarch5 + 10 * 86400, "2024-03-15 13:45:00", "Fri, 15 March 2024 13:45:00 GMT"},
      {0, "1970-01-01 00:00:00", "Thu, 1 January 1970 00:00:00 GMT"},
      {std::numeric_limits<uint64_t>::max(), "1969-12-31 23:59:59",
       "Wed, 31 December 1969 23:59:59 GMT"},
  };
  SetOffset(3600);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(TimestampToISOString(c.seconds, ctx()), c.iso);
    EXPECT_EQ(TimestampToGMTString(c.seconds, ctx()), c.gmt);
  }
  EXPECT_EQ(GetDateInGMT(kMarch5, ctx()), "Tue, 5 March 2024");
  EXPECT_EQ(GetTimeInGMT(kMarch5, true, ctx()), "13:45:00 GMT");
  EXPECT_EQ(GetTimeInGMT(kMarch5, false, ctx()), "01:45:00 PM");
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(TextFormsTest, MillisecondFormsSplitExactlyAndWriteThreeDigits) {
  constexpr uint64_t kMs = kMarch5 * 1000;
  // Above 2^53 a split through a double would round: 2^60 + 999 ms would leave 1975.
  constexpr uint64_t kLarge = (uint64_t{1} << 60) + 999;
  constexpr uint64_t kMinusOne = std::numeric_limits<uint64_t>::max();
  const struct {
    uint64_t ms;
    std::string iso;
    std::string gmt;
  } cases[] = {
      {999, "1970-01-01 00:00:00.999", "Thu, 1 January 1970 00:00:00.999 GMT"},
      {kMs + 42, "2024-03-05 13:45:00.042", "Tue, 5 March 2024 13:45:00.042 GMT"},
      {kMs, "2024-03-05 13:45:00.000", "Tue, 5 March 2024 13:45:00.000 GMT"},
      {kMs + 5, "2024-03-05 13:45:00.005", "Tue, 5 March 2024 13:45:00.005 GMT"},
      {kMs + 500, "2024-03-05 13:45:00.500", "Tue, 5 March 2024 13:45:00.500 GMT"},
      {kLarge, IsoText(kLarge / 1000) + ".975", ""},
      {kMinusOne, IsoText(kMinusOne / 1000) + ".615", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(TimestampInMsToISOString(c.ms, ctx()), c.iso);
    if (!c.gmt.empty()) {
      EXPECT_EQ(TimestampInMsToGMTString(c.ms, ctx()), c.gmt);
    }
  }
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(TextFormsTest, AgreeWithAnIndependentCalendarFrom1970To9999) {
  std::mt19937_64 random(19700101);
  std::uniform_int_distribution<int64_t> instants(0, CivilSeconds(9999, 12, 31, 23, 59, 59));
  std::uniform_int_distribution<int> milliseconds(0, 999);
  for (int i = 0; i < 5000; ++i) {
    const int64_t seconds = instants(random);
    const int ms = milliseconds(random);
    SCOPED_TRACE(seconds);
    const uint64_t s = static_cast<uint64_t>(seconds);
    ASSERT_EQ(TimestampToISOString(s, ctx()), IsoText(seconds));
    ASSERT_EQ(TimestampToGMTString(s, ctx()), GmtText(seconds));
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", ms);
    ASSERT_EQ(TimestampInMsToISOString(s * 1000 + ms, ctx()), IsoText(seconds) + fraction);
  }
}

TEST_F(TextFormsTest, CurrentTimeFormsReadTheClockOnce) {
  const struct {
    std::string (*form)(IContext*);
    int64_t seconds;
    int ms;
    const char* expected;
  } cases[] = {
      {ToISOString, kMarch5, 42, "2024-03-05 13:45:00"},
      {ToISOStringWithMs, kMarch5, 42, "2024-03-05 13:45:00.042"},
      {ToISOStringWithMs, kMarch5 + 59, 999, "2024-03-05 13:45:59.999"},
      {ToGMTString, kMarch5, 42, "Tue, 5 March 2024 13:45:00 GMT"},
      {ToGMTStringWithMs, kMarch5, 42, "Tue, 5 March 2024 13:45:00.042 GMT"},
      {ToQuellmarkerString, kMarch5, 42, "5/Mar/2024:13:45:00 +0000"},
      // The token formats: every token of the pattern from the one reading.
      {[](IContext* c) { return TimeToString("%hh:%mm:%ss %h:%m:%s", c); }, kMarch5 + 7, 42,
       "13:45:07 13:45:7"},
      {[](IContext* c) { return DateToString("%YYYY-%MM-%DD %YY/%M/%D", c); }, kMarch5, 42,
       "2024-03-05 24/3/5"},
      {[](IContext* c) { return ToString("%YYYY-%MM-%DD %hh:%mm:%ss %Y/%M/%D %h:%m:%s", c); },
       kMarch5 + 7, 42, "2024-03-05 13:45:07 24/3/5 13:45:7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    zhost::PinClock(c.seconds, c.ms);
    EXPECT_EQ(c.form(ctx()), c.expected);
    EXPECT_EQ(zhost::PinnedClockReads(), 1);
  }
}

TEST_F(TextFormsTest, QuellmarkerFormShowsLocalTimeAndZone) {
  const struct {
    uint64_t now;
    double offset;
    const char* expected;
    Reports reports;
  } cases[] = {
      {kMarch5, 0, "5/Mar/2024:13:45:00 +0000", {}},
      {kMarch5, 3600, "5/Mar/2024:14:45:00 +0100", {}},
      {kMarch5, -18000, "5/Mar/2024:08:45:00 -0500", {}},
      {kMarch5, 19800, "5/Mar/2024:19:15:00 +0530", {}},
      {kMarch5 + 10 * 86400, 0, "15/Mar/2024:13:45:00 +0000", {}},
      {CivilSeconds(2024, 3, 9, 23, 30), 3600, "10/Mar/2024:00:30:00 +0100", {}},
      {100, -3600, "", {kNegative}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    zhost::PinClock(static_cast<int64_t>(c.now));
    SetOffset(c.offset);
    EXPECT_EQ(ToQuellmarkerString(ctx()), c.expected);
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST_F(TextFormsTest, FailedConversionsLeaveTheLiteralSeparators) {
  // The year of 10^17 seconds does not fit the calendar structure: each of the four conversions
  // of the GMT text reports and contributes nothing.
  EXPECT_EQ(TimestampToGMTString(100000000000000000, ctx()), ",    GMT");
  EXPECT_EQ(TakeReports(), Reports(4, kCantConvert));
}

// Year 2147483647 is the last one written: past it the C library would write the year of the
// calendar structure wrapped to a negative one. Every form that takes seconds writes the last
// second of that year, and refuses the second after it as a year that the structure cannot
// hold. (The millisecond forms cannot reach these years: 2^64 ms is in year 584556019.)
TEST_F(TextFormsTest, TextsEndWithTheLastSecondOfYear2147483647) {
  constexpr uint64_t kLast = CivilSeconds(2147483647, 12, 31, 23, 59, 59);
  using Form = std::string (*)(uint64_t, IContext*);
  const struct {
    const char* name;
    Form form;
    double offset;
    uint64_t last;       // the last second the form writes
    const char* text;    // its text
    const char* failed;  // the text one second later, after the reports
    int reports;
  } rows[] = {
      {"ISO", TimestampToISOString, 0, kLast, "2147483647-12-31 23:59:59", "", 1},
      {"GMT", TimestampToGMTString, 0, kLast, "Tue, 31 December 2147483647 23:59:59 GMT",
       ",    GMT", 4},
      {"UTC format",
       [](uint64_t s, IContext* c) {
         return TimestampWithFormatToGMTString("%Y %C %y %F %D %c %j", s, c);
       },
       3600, kLast,
       "2147483647 21474836 47 2147483647-12-31 12/31/47 Tue Dec 31 23:59:59 2147483647 365", "",
       1},
      {"local, an hour east",
       [](uint64_t s, IContext* c) { return TimestampToLocalString("%F %T %z", s, c); }, 3600,
       kLast - 3600, "2147483647-12-31 23:59:59 +0100", "", 1},
      {"local, an hour west",
       [](uint64_t s, IContext* c) { return TimestampToString("%F %T %z", s, false, true, c); },
       -3600, kLast + 3600, "2147483647-12-31 23:59:59 -0100", "", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetOffset(row.offset);
    EXPECT_EQ(row.form(row.last, ctx()), row.text);
    EXPECT_EQ(TakeReports(), Reports{});
    EXPECT_EQ(row.form(row.last + 1, ctx()), row.failed);
    EXPECT_EQ(TakeReports(), Reports(row.reports, kCantConvert));
  }
}

// The last two days of year 2147483647, a Monday and a Tuesday, lie in ISO week 1 of year
// 2147483648, which the C library would write wrapped ("-2147483648" for "%G", "52" for "%g").
// On those local days a format that writes the week-based year is refused as the second after
// the range is; every other text stays, and formats the check refuses keep its report.
TEST_F(TextFormsTest, RefusesTheWeekBasedYearOnTheLastTwoDays) {
  using Form = std::string (*)(const std::string&, uint64_t, IContext*);
  // The local instants: the last second of 12-29, the first of 12-30 and the last of 12-31.
  constexpr int64_t kDays[] = {CivilSeconds(2147483647, 12, 29, 23, 59, 59),
                               CivilSeconds(2147483647, 12, 30),
                               CivilSeconds(2147483647, 12, 31, 23, 59, 59)};
  const struct {
    const char* name;
    Form form;
    double offset;  // set in every row: the UTC forms must not move the day with it
    bool local;
  } forms[] = {
      {"UTC format", TimestampWithFormatToGMTString, -3600, false},
      {"TimestampToString, UTC",
       [](const std::string& f, uint64_t s, IContext* c) {
         return TimestampToString(f, s, true, false, c);
       },
       3600, false},
      // An hour east, 12-30 00:00:00 is 12-29 23:00:00 UTC; an hour west, 12-29 23:59:59 is
      // 12-30 00:59:59 UTC.
      {"local, an hour east", TimestampToLocalString, 3600, true},
      {"local, an hour west",
       [](const std::string& f, uint64_t s, IContext* c) {
         return TimestampToString(f, s, false, false, c);
       },
       -3600, true},
  };
  const std::string wrong = "Wrong format specification. Given format: ";
  const struct {
    std::string format;
    const char* texts[3];  // on each of kDays; "" after the one report
    std::string report;
  } formats[] = {
      {"%G %g %V", {"2147483647 47 52", "", ""}, kCantConvert},
      {"%F %g", {"2147483647-12-29 47", "", ""}, kCantConvert},
      {"%a %V %u %j %Y",
       {"Sun 52 7 363 2147483647", "Mon 01 1 364 2147483647", "Tue 01 2 365 2147483647"},
       ""},
      // strftime stops at the NUL byte, before the "%G".
      {std::string("%F\0%G", 5), {"2147483647-12-29", "2147483647-12-30", "2147483647-12-31"}, ""},
      // Flags, widths and "%%" are wrong formats on every day.
      {"%_6G", {"", "", ""}, wrong + "%%_6G"},
      {"%-g", {"", "", ""}, wrong + "%%-g"},
      {"%%G", {"", "", ""}, wrong + "%%%%G"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    SetOffset(form.offset);
    for (const auto& f : formats) {
      SCOPED_TRACE(f.format);
      for (int day = 0; day < 3; ++day) {
        SCOPED_TRACE(29 + day);
        const int64_t utc = kDays[day] - (form.local ? static_cast<int64_t>(form.offset) : 0);
        EXPECT_EQ(form.form(f.format, static_cast<uint64_t>(utc), ctx()), f.texts[day]);
        EXPECT_EQ(TakeReports(), *f.texts[day] == '\0' ? Reports{f.report} : Reports{});
      }
    }
  }
}

TEST_F(TextFormsTest, NullContextGivesTheEmptyText) {
  EXPECT_EQ(TimestampToISOString(kMarch5, nullptr), "");
  EXPECT_EQ(TimestampInMsToISOString(42, nullptr), "");
  EXPECT_EQ(TimestampToGMTString(kMarch5, nullptr), "");
  EXPECT_EQ(TimestampInMsToGMTString(42, nullptr), "");
  EXPECT_EQ(ToQuellmarkerString(nullptr), "");
}

}  // namespace
}  // namespace Horalune
