#include "conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "date_test_support.h"
#include "timestamp.h"

namespace Horalune {
namespace {

using horalune_test::CivilSeconds;
using horalune_test::DateTest;
using horalune_test::Reports;
using horalune_test::ZoneTest;

constexpr uint64_t kMarch5 = 1709646300;  // 2024-03-05 13:45:00 UTC, a Tuesday
constexpr uint64_t kUint64Max = std::numeric_limits<uint64_t>::max();
constexpr const char* kNegative = "This module only works with timestamps > 0.";
constexpr const char* kCantConvert = "Can't convert given timestamp";
const std::string kIso = Timestamp::sISOFormat;

using TimestampToStringImplTest = DateTest;

TEST_F(TimestampToStringImplTest, FormatsUtcAndLocalTimeAndRefusesWhatItCannotFormat) {
  struct Case {
    std::string format;
    uint64_t seconds;
    bool isGMT;
    bool removeLeadingZero;
    double offset;
    std::string expected;
    Reports reports;
  };
  const Case cases[] = {
      {"%F %T", 0, true, false, 0, "1970-01-01 00:00:00", {}},
      {"%F %T", kUint64Max, true, false, 0, "1969-12-31 23:59:59", {}},
      {"%F %T", kMarch5, true, false, 3600, "2024-03-05 13:45:00", {}},
      {"%H:%M", 0, false, false, 3600, "01:00", {}},
      {"%H:%M", 3600, false, false, -3600, "00:00", {}},
      {"%H:%M", 0, false, false, -3600, "", {kNegative}},
      {"%H:%M", 3599, false, false, -3600, "", {kNegative}},
      // Only a negative local instant is refused: a pre-epoch count can be shifted past it.
      {"%F %T", kUint64Max, false, false, 3600, "1970-01-01 00:59:59", {}},
      {"%F %T", kUint64Max, false, false, -1, "", {kNegative}},
      // The year must fit the calendar structure; that is checked before the format.
      {"%Y", 100000000000000000, true, false, 0, "", {kCantConvert}},
      {"%Q", 100000000000000000, true, false, 0, "", {kCantConvert}},
      // A positive offset that would carry the count past the 64-bit range.
      {"%Y", uint64_t{std::numeric_limits<int64_t>::max()}, false, false, 1, "", {kCantConvert}},
      {"%Y%%", 0, true, false, 0, "", {"Wrong format specification. Given format: %%Y%%%%"}},
      {"%d", kMarch5, true, true, 0, "5", {}},
      {"%d", kMarch5 + 10 * 86400, true, true, 0, "15", {}},
      {"%Y-%m-%d", kMarch5, true, true, 0, "2024-03-05", {}},
      {"%d.%m.%Y", kMarch5, true, true, 0, "5.03.2024", {}},
      // The output limit: at most 99 bytes, longer or empty output is the empty text.
      {std::string(99, 'x'), 0, true, false, 0, std::string(99, 'x'), {}},
      {std::string(100, 'x'), 0, true, false, 0, "", {}},
      {std::string(95, 'x') + "%Y", kMarch5, true, false, 0, std::string(95, 'x') + "2024", {}},
      {std::string(96, 'x') + "%Y", kMarch5, true, false, 0, "", {}},
      {"", kMarch5, true, false, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.substr(0, 12) + " at " + std::to_string(c.seconds) + " offset " +
                 std::to_string(c.offset) + (c.isGMT ? " UTC" : " local"));
    SetOffset(c.offset);
    EXPECT_EQ(TimestampToStringImpl(c.format, c.seconds, c.isGMT, c.removeLeadingZero, ctx()),
              c.expected);
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST_F(TimestampToStringImplTest, WritesItsOwnZoneTextForPercentZ) {
  struct Case {
    const char* format;
    double offset;
    bool isGMT;
    const char* expected;
  };
  const Case cases[] = {
      {"%z", 3600, false, "+0100"},
      {"%z", -3600, false, "-0100"},
      {"%z", 19800, false, "+0530"},
      {"%z", -12600, false, "-0330"},
      {"%z", -20700, false, "-0545"},
      {"%z", 0, false, "+0000"},
      {"%z", 3600, true, "+0000"},
      {"%z", 3659, false, "+0100"},  // seconds short of a minute are dropped
      {"%z", 360000, false, "+00"},  // 100 hours: hours of three digits are left out
      // Saturated at the lowest offset: the magnitude 2^31 is still taken exactly.
      {"%z", -1e12, false, "-14"},
      {"%H%z|%z", 3600, false, "08+0100|+0100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " offset " + std::to_string(c.offset));
    SetOffset(c.offset);
    EXPECT_EQ(TimestampToStringImpl(c.format, 4000000000, c.isGMT, false, ctx()), c.expected);
  }
  EXPECT_EQ(TakeReports(), Reports{});
}

// The first and the last instant whose year the calendar structure holds.
constexpr int64_t kFirstHeld = CivilSeconds(-int64_t{2147483648} + 1900, 1, 1);
constexpr int64_t kLastHeld = CivilSeconds(int64_t{2147483647} + 1900, 12, 31, 23, 59, 59);
// The last instant whose year the C library writes as it is: it writes tm_year + 1900 as an
// int, which wraps past year 2147483647.
constexpr int64_t kLastWritten = CivilSeconds(2147483647, 12, 31, 23, 59, 59);
// The first instant whose ISO week-based year lies past 2147483647: 2147483647-12-30, the Monday
// of week 1 of year 2147483648. From it on the C library writes that year wrapped too ("%G" as
// "-2147483648", "%g" as "52"), and a format with either is refused.
constexpr int64_t kFirstPastWeekYear = CivilSeconds(2147483647, 12, 30);
// Together the formats write every field of the breakdown; the week-based year has a
// format of its own, so that the other fields are compared up to the last instant.
const char* const kFieldFormats[] = {"%Y-%m-%d %H:%M:%S %j %U %W %V %u %w %Z",
                                     "%a %A %b %B %C %y %e %c", "%G %g"};

// True where the module refuses format at instant: outside the years it writes, and from
// kFirstPastWeekYear on for a format that writes the week-based year.
bool Refused(const char* format, int64_t instant) {
  const bool weekBasedYear = std::strstr(format, "%G") != nullptr || std::strstr(format, "%g");
  return instant < kFirstHeld || instant > kLastWritten ||
         (weekBasedYear && instant >= kFirstPastWeekYear);
}

// The text of gmtime_r and strftime in the process's zone; the empty text where gmtime_r fails.
std::string GmtimeText(const char* format, int64_t instant) {
  const time_t value = static_cast<time_t>(instant);
  struct tm fields = {};
  if (gmtime_r(&value, &fields) == nullptr) return std::string();
  char text[100];
  return std::string(text, strftime(text, sizeof text, format, &fields));
}

// The UTC breakdown behind every conversion gives what gmtime_r gives, field for field:
// across leap days, century years and the year 0, before the epoch, on both sides of a million
// years from the epoch (where the module's arithmetic widens), across the years the calendar
// structure holds and beyond them. Past year 2147483647, whose texts the C library would write
// with a wrapped year, the conversion is refused as beyond the structure; so is the week-based
// year on the last two days of 2147483647. The process zone is pinned to plain UTC, whose
// gmtime_r counts no leap seconds.
using UtcBreakdownTest = ZoneTest;

TEST_F(UtcBreakdownTest, BreaksDownEveryInstantAsGmtimeDoes) {
  SetZone("UTC0");
  constexpr int64_t kLimit = int64_t{1000000} * 31556952;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  std::vector<int64_t> instants = {
      0,
      -1,
      1,
      86399,
      86400,
      -86400,
      -86401,
      CivilSeconds(2000, 2, 29, 23, 59, 59),
      CivilSeconds(2000, 3, 1),
      CivilSeconds(1900, 2, 28, 12),
      CivilSeconds(1900, 3, 1),
      CivilSeconds(2100, 3, 1),
      CivilSeconds(2024, 12, 31, 23, 59, 59),
      CivilSeconds(2038, 1, 19, 3, 14, 8),
      CivilSeconds(0, 1, 1),
      CivilSeconds(0, 2, 29),
      CivilSeconds(-1, 12, 31, 23, 59, 59),
      CivilSeconds(-400, 3, 1),
      CivilSeconds(9999, 12, 31, 23, 59, 59),
      kLimit,
      kLimit + 1,
      -kLimit,
      -kLimit - 1,
      // The last years gmtime_r can hold in the calendar structure, and the first it cannot.
      kLastHeld,
      kLastHeld + 1,
      kLastWritten,
      kLastWritten + 1,
      kFirstPastWeekYear - 1,
      kFirstPastWeekYear,
      kFirstHeld,
      kFirstHeld - 1,
      kMin,
      kMax,
  };
  std::mt19937_64 random(19700101);
  std::uniform_int_distribution<int64_t> direct(-kLimit, kLimit);
  std::uniform_int_distribution<int64_t> nearYears(CivilSeconds(-9999, 1, 1),
                                                   CivilSeconds(9999, 12, 31, 23, 59, 59));
  std::uniform_int_distribution<int64_t> heldYears(kFirstHeld, kLastHeld);
  for (int i = 0; i < 3000; ++i) {
    instants.push_back(direct(random));
    instants.push_back(nearYears(random));
    instants.push_back(heldYears(random));
    instants.push_back(static_cast<int64_t>(random()));
  }
  for (const int64_t instant : instants) {
    SCOPED_TRACE(instant);
    for (const char* format : kFieldFormats) {
      const bool refused = Refused(format, instant);
      EXPECT_EQ(TimestampToStringImpl(format, static_cast<uint64_t>(instant), true, false, ctx()),
                refused ? "" : GmtimeText(format, instant));
      EXPECT_EQ(TakeReports(), refused ? Reports{kCantConvert} : Reports{});
    }
  }
}

// Writes a zone file that counts leap seconds, as the "right/" zones do: UTC with one record
// that puts 27 seconds of correction on every instant from 1972-07-01 on.
std::string WriteLeapSecondZone(const std::string& folder) {
  std::string data = std::string("TZif") + std::string(16, '\0');  // version 1, reserved
  const auto put32 = [&data](int64_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<char>(value >> shift));
  };
  // Counts: UT/local and standard/wall indicators, leap records, transitions, types, name bytes.
  for (const int64_t count : {0, 0, 1, 0, 1, 4}) put32(count);
  put32(0);                   // the one type: offset 0,
  data.append({'\0', '\0'});  // not daylight saving, name at index 0
  data.append("UTC", 4);
  put32(78796800);  // the leap record: from this instant on,
  put32(27);        // this many seconds of correction
  const std::string path = folder + "/leap-UTC";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return path;
  std::fwrite(data.data(), 1, data.size(), file);
  std::fclose(file);
  return path;
}

// Far instants, too, come from the module's own arithmetic: a zone that counts leap seconds
// changes what gmtime_r gives for them, but not the module's texts, which stay those of plain
// UTC.
TEST_F(UtcBreakdownTest, IgnoresTheLeapSecondsOfTheProcessZone) {
  constexpr int64_t kMillionYears = int64_t{1000000} * 31556952;  // 1001970-01-01 00:00:00
  std::vector<int64_t> instants = {kMillionYears,      kMillionYears + 1,
                                   -kMillionYears - 1, static_cast<int64_t>(kMarch5),
                                   kFirstHeld,         kLastWritten};
  std::mt19937_64 random(1001970);
  std::uniform_int_distribution<int64_t> heldYears(kFirstHeld, kLastWritten);
  for (int i = 0; i < 1000; ++i) instants.push_back(heldYears(random));
  SetZone("UTC0");
  std::vector<std::string> expected;  // for each instant, the text of each field format
  std::size_t refusals = 0;
  for (const int64_t instant : instants) {
    for (const char* format : kFieldFormats) {
      const bool refused = Refused(format, instant);
      refusals += refused ? 1 : 0;
      expected.push_back(refused ? "" : GmtimeText(format, instant));
    }
  }

  // A folder of this test's own, removed with everything in it at the end.
  struct Folder {
    std::string path = std::filesystem::temp_directory_path() / "horalune_zone.XXXXXX";
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  ASSERT_NE(mkdtemp(folder.path.data()), nullptr);
  SetZone(":" + WriteLeapSecondZone(folder.path));
  // The zone is in effect: gmtime_r takes its correction off a far instant.
  ASSERT_EQ(GmtimeText("%F %T", kMillionYears + 1), "1001969-12-31 23:59:34");

  const std::string* next = expected.data();
  for (std::size_t i = 0; i < instants.size() && !HasFailure(); ++i) {
    SCOPED_TRACE(instants[i]);
    for (const char* format : kFieldFormats) {
      EXPECT_EQ(
          TimestampToStringImpl(format, static_cast<uint64_t>(instants[i]), true, false, ctx()),
          *next++);
    }
  }
  EXPECT_EQ(TakeReports(), Reports(refusals, kCantConvert));
  EXPECT_EQ(TimestampToStringImpl(kIso, kMillionYears, true, false, ctx()),
            "1001970-01-01 00:00:00");
  EXPECT_EQ(TimestampToStringImpl(kIso, kMillionYears + 1, true, false, ctx()),
            "1001970-01-01 00:00:01");
  EXPECT_EQ(TakeReports(), Reports{});
}

using StringToTimestampTest = DateTest;

TEST_F(StringToTimestampTest, ParsesUtcAndLocalTextAndReportsMismatches) {
  struct Case {
    const char* text;
    std::string format;
    bool isGMT;
    bool stripDefaultDate;
    double offset;
    uint64_t expected;
    Reports reports;
  };
  const std::string mismatch =
      "Mismatch in string and format passed to StringToTimestamp. Given string: ";
  const Case cases[] = {
      {"2024-03-05 13:45:00", kIso, true, false, 3600, kMarch5, {}},
      {"2024-03-05 14:45:00", kIso, false, false, 3600, kMarch5, {}},
      {"2024-03-05 08:45:00", kIso, false, false, -18000, kMarch5, {}},
      {"2024-03-05 10:00:00 and more", kIso, true, false, 0, CivilSeconds(2024, 3, 5, 10), {}},
      {"2024-02-31 00:00:00", kIso, true, false, 0, CivilSeconds(2024, 3, 2), {}},
      {"5 March 2024", "%d %b %Y", true, false, 0, CivilSeconds(2024, 3, 5), {}},
      {"5 March 2024",
       "%Y-%m-%d",
       true,
       false,
       0,
       0,
       {mismatch + "5 Mar 2024, given format: %%Y-%%m-%%d"}},
      {"1970-01-01 25:00:00",
       kIso,
       true,
       true,
       0,
       0,
       {mismatch + "25:00:00, given format: %%H:%%M:%%S"}},
      {"1970-01-01 25:00:00",
       kIso,
       true,
       false,
       0,
       0,
       {mismatch + "1970-01-01 25:00:00, given format: %%Y-%%m-%%d %%H:%%M:%%S"}},
      {"x% 2024", "%Y", true, false, 0, 0, {mismatch + "x%% 2024, given format: %%Y"}},
      {"2024", "%Y%%", true, false, 0, 0, {"Invalid format passed to StringToTimestamp: %%Y%%%%"}},
      // The epoch in UTC gives 0 like a failure; local mode refuses it.
      {"1970-01-01 00:00:00", kIso, true, false, 0, 0, {}},
      {"1970-01-01 00:00:00", kIso, false, false, 0, 0, {kNegative}},
      {"1970-01-01 00:00:01", kIso, false, false, 0, 1, {}},
      // Fields that the format leaves unset are 0: the date is 31 December 1899.
      {"10:00:00",
       "%H:%M:%S",
       true,
       false,
       0,
       static_cast<uint64_t>(CivilSeconds(1899, 12, 31, 10)),
       {}},
      {"10:00:00", "%H:%M:%S", false, false, 0, 0, {kNegative}},
      // The parse reads the format up to its first NUL: a "%z" after it reads no zone, and the
      // context's offset applies.
      {"2024-03-05 13:45:00",
       kIso + std::string("\0%z", 3),
       false,
       false,
       3600,
       kMarch5 - 3600,
       {}},
      {"2024-03-05 13:45:00", kIso + std::string("\0%z", 3), true, false, 3600, kMarch5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " with " + c.format + (c.isGMT ? " UTC" : " local"));
    SetOffset(c.offset);
    EXPECT_EQ(StringToTimestamp(c.text, c.format, c.isGMT, ctx(), c.stripDefaultDate), c.expected);
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST_F(StringToTimestampTest, ParsesWhatTheFormatterWrites) {
  std::mt19937_64 random(20240305);
  std::uniform_int_distribution<uint64_t> instants(1, CivilSeconds(9999, 12, 31, 23, 59, 59));
  SetOffset(-18000);
  for (int i = 0; i < 2000; ++i) {
    const uint64_t seconds = instants(random);
    SCOPED_TRACE(seconds);
    const std::string utc = TimestampToStringImpl(kIso, seconds, true, false, ctx());
    EXPECT_EQ(StringToTimestamp(utc, kIso, true, ctx(), false), seconds);
    if (seconds < 18000) continue;  // local time before the epoch
    const std::string local = TimestampToStringImpl(kIso, seconds, false, false, ctx());
    EXPECT_EQ(StringToTimestamp(local, kIso, false, ctx(), false), seconds);
  }
  EXPECT_EQ(TakeReports(), Reports{});
}

using GetTimezoneOffsetTest = DateTest;

// Parsed fields are counted as the platform's timegm counts them, also where a field is out
// of its range (31 February, second 60, day 31 of a 30-day month) and for years 0 to 9999
// and texts with a day of year.
using StringToTimestampZoneTest = ZoneTest;

TEST_F(StringToTimestampZoneTest, CountsFieldsAsTimegmDoes) {
  SetZone("UTC0");  // timegm of a zone without leap seconds
  std::mt19937_64 random(1227);
  for (int i = 0; i < 5000; ++i) {
    const int year = static_cast<int>(random() % 10000);
    const int month = static_cast<int>(random() % 12) + 1;
    const int day = static_cast<int>(random() % 31) + 1;
    const int hour = static_cast<int>(random() % 24);
    const int minute = static_cast<int>(random() % 60);
    const int second = static_cast<int>(random() % 62);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    SCOPED_TRACE(text);
    struct tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const uint64_t expected = static_cast<uint64_t>(static_cast<int64_t>(timegm(&fields)));
    EXPECT_EQ(StringToTimestamp(text, kIso, true, ctx(), false), expected);
  }
  // A day of the year (glibc fills in the month and day from it).
  struct tm dayOfYear = {};
  dayOfYear.tm_year = 2024 - 1900;
  dayOfYear.tm_mday = 65;  // the 65th day: 5 March
  EXPECT_EQ(StringToTimestamp("2024 065", "%Y %j", true, ctx(), false),
            static_cast<uint64_t>(timegm(&dayOfYear)));
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(GetTimezoneOffsetTest, TruncatesTheStoredNumberAndSaturatesOutsideTheRange) {
  EXPECT_EQ(GetTimezoneOffset(ctx()), 0);  // nothing stored
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double stored;
    int32_t expected;
  } cases[] = {
      {3600, 3600},      {5400.9, 5400},       {-5400.9, -5400},      {0.5, 0},
      {std::nan(""), 0}, {1e12, kMax},         {-1e12, kMin},         {kInf, kMax},
      {-kInf, kMin},     {2147483647.5, kMax}, {-2147483648.5, kMin}, {-2147483647.9, -2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    SetOffset(c.stored);
    EXPECT_EQ(GetTimezoneOffset(ctx()), c.expected);
  }
  ctx()->GetFaults().noUserData = true;  // the host gives no variant
  EXPECT_EQ(GetTimezoneOffset(ctx()), 0);
  EXPECT_EQ(GetTimezoneOffset(nullptr), 0);
}

TEST(IsCorrectStrfFormat, AcceptsOnlyTheListedLettersAfterPercent) {
  const struct {
    std::string format;
    bool expected;
  } cases[] = {
      {"", true},     {"plain text", true}, {"%Y-%m-%d %H:%M:%S", true},
      {"%", true},    {"%Y%", true},        {"%a%b%c", true},
      {"%%", false},  {"%Y%%", false},      {"%Q", false},
      {"%Ey", false}, {"%Od", false},       {"%5Y", false},
      {"% ", false},  {"x%q%Y", false},     {std::string("%\0", 2), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(IsCorrectStrfFormat(c.format), c.expected);
  }
  const std::string accepted = validFormatCharsForStrftime;
  EXPECT_EQ(accepted.size(), 36u);
  for (int byte = 0; byte < 256; ++byte) {
    const char letter = static_cast<char>(byte);
    SCOPED_TRACE(byte);
    EXPECT_EQ(IsCorrectStrfFormat(std::string("%") + letter + "x"),
              accepted.find(letter) != std::string::npos);
  }
}

TEST(GetAbbrMonthName, ShortensEveryEnglishMonthNameWhereverItOccurs) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"5 March 2024", "5 Mar 2024"},
      {"January February March April May June July August September October November "
       "December",
       "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec"},
      {"Septembers", "Seps"},
      {"MarchMarch", "MarMar"},
      {"march MARCH", "march MARCH"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetAbbrMonthName(c.text), c.expected);
  }
}

TEST(TextHelpers, EscapePercentSignAndRemoveLeadingZero) {
  const struct {
    const char* text;
    const char* escaped;
    const char* withoutZero;
  } cases[] = {
      {"", "", ""},    {"%", "%%", "%"},     {"%%", "%%%%", "%%"}, {"a%b%", "a%%b%%", "a%b%"},
      {"0", "0", "0"}, {"007", "007", "07"}, {"05", "05", "5"},    {"50", "50", "50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string escaped = c.text;
    EscapePercentSign(escaped);
    EXPECT_EQ(escaped, c.escaped);
    std::string withoutZero = c.text;
    RemoveLeadingZero(withoutZero);
    EXPECT_EQ(withoutZero, c.withoutZero);
  }
}

TEST(ReadDecimal, ReadsWholeTextsInTheInt32RangeAndNeverThrows) {
  const struct {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"065", true, 65}, {"-12", true, -12},       {"2147483647", true, 2147483647},
      {"", false, 7},    {"12a", false, 7},        {" 1", false, 7},
      {"+1", false, 7},  {"2147483648", false, 7}, {"-", false, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t value = 7;
    EXPECT_EQ(ReadDecimal(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

// Without a context nothing can be reported: the paths that report give their neutral result.
TEST_F(TimestampToStringImplTest, NullContextGivesNeutralResults) {
  EXPECT_EQ(TimestampToStringImpl("%F", 0, true, false, nullptr), "");
  EXPECT_EQ(TimestampToStringImpl("%Q", 0, true, false, nullptr), "");
  EXPECT_EQ(TimestampToStringImpl("%F", 100000000000000000, true, false, nullptr), "");
  EXPECT_EQ(TimestampToStringImpl("%F", 0, false, false, nullptr), "");
  EXPECT_EQ(StringToTimestamp("2024-03-05 13:45:00", kIso, true, nullptr, false), 0u);
  EXPECT_EQ(StringToTimestamp("2024-03-05", kIso, true, nullptr, false), 0u);
  EXPECT_EQ(StringToTimestamp("2024", "%Y%%", true, nullptr, false), 0u);
  EXPECT_NO_THROW(ReportInvalidArgument(nullptr, "nothing to report to: 100%"));
}

TEST_F(TimestampToStringImplTest, ReportsDoubleEveryPercentOfTheMessage) {
  ReportInvalidArgument(ctx(), "Given: 100% and %Y");
  EXPECT_EQ(TakeReports(), Reports{"Given: 100%% and %%Y"});
}

TEST_F(TimestampToStringImplTest, CurrentTimeComesFromThePinnedClock) {
  zhost::PinClock(kMarch5, 42);
  EXPECT_EQ(GetCurTimestamp(), kMarch5);
  EXPECT_EQ(GetCurTimestampInMs(), static_cast<int64_t>(kMarch5 * 1000 + 42));
}

}  // namespace
}  // namespace Horalune
