#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "date_test_support.h"
#include "natives.h"
#include "timestamp.h"

namespace Horalune {
namespace {

using horalune_test::CivilSeconds;
using horalune_test::DateTest;
using horalune_test::Reports;

constexpr uint64_t kMarch5 = 1709646300;  // 2024-03-05 13:45:00 UTC, a Tuesday
constexpr const char* kNegative = "This module only works with timestamps > 0.";
const std::string kMismatch =
    "Mismatch in string and format passed to StringToTimestamp. Given string: ";
const std::string kIso = Timestamp::sISOFormat;

using ParsersTest = DateTest;

TEST_F(ParsersTest, GmtTextFormsChooseTheirFormatByTheLastCharacter) {
  const struct {
    std::string text;
    uint64_t expected;
    Reports reports;
  } cases[] = {
      {"Tue, 05 Mar 2024 13:45:00 GMT", kMarch5, {}},
      {"Tue, 05 Mar 2024 13:45:00", kMarch5, {}},
      {"Tue, 05 Mar 2024 01:45:00 PM", kMarch5, {}},
      {"Tue, 05 Mar 2024 01:45:00 pm", kMarch5, {}},
      {"Tue, 5 March 2024 13:45:00 GMT", kMarch5, {}},
      {"Tue, 5 March 2024 13:45:00 gmt", kMarch5, {}},  // plain format; the rest is ignored
      {"Mon, 05 Mar 2024 13:45:00 GMT", kMarch5, {}},   // the weekday is not compared
      {"Tue, 5 March 2024 13:45:00.005 GMT",
       0,
       {kMismatch + "Tue, 5 Mar 2024 13:45:00.005 GMT, given format: "
                    "%%a, %%d %%b %%Y %%H:%%M:%%S GMT"}},
      {"2024-03-05 13:45:00",
       0,
       {kMismatch + "2024-03-05 13:45:00, given format: %%a, %%d %%b %%Y %%H:%%M:%%S"}},
      {"Tue, 05 Mar 2024 13:45:00 AM",
       0,
       {kMismatch + "Tue, 05 Mar 2024 13:45:00 AM, given format: %%a, %%d %%b %%Y %%r"}},
      {"", 0, {"Wrong format of given date time string. Given string: "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GMTStringToTimestamp(c.text, ctx()), c.expected);
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST_F(ParsersTest, ConvertToIsoFormatChecksTheWholeTextThenParsesIt) {
  const std::string kPattern = "Wrong format of given date time string.";
  const struct {
    std::string text;
    std::string expected;
    Reports reports;
  } cases[] = {
      {"Tue, 5 March 2024 13:45:00", "2024-03-05 13:45:00", {}},
      {"Tue, 05 Mar 2024 01:45:00 PM", "2024-03-05 13:45:00", {}},
      {"Tue, 05 Mar 2024 01:45:00 am", "2024-03-05 01:45:00", {}},
      {"Wed, 31 April 2024 10:00:00", "2024-05-01 10:00:00", {}},  // the day is normalised
      {"Wed, 31 December 1969 23:00:00", "1969-12-31 23:00:00", {}},
      {"Thu, 1 January 1970 00:00:00", "", {}},  // the epoch looks like a failure
      {"Tue, 5 March 2024 13:45:00 GMT", "", {kPattern}},
      {"Tuesday, 5 March 2024 13:45:00", "", {kPattern}},
      {"Tue, 5 March 2024 24:00:00", "", {kPattern}},
      {"Tue, 32 March 2024 13:45:00", "", {kPattern}},
      {"Tue, 5 March 12024 13:45:00", "", {kPattern}},
      {"Tue, 5 March 224 13:45:00", "", {kPattern}},
      {"Tue, 5 March 2024 13:45:00.005", "", {kPattern}},
      {"", "", {kPattern}},
      {"Tue, 5 March 2024 13:45:00 PM",
       "",
       {kMismatch + "Tue, 5 Mar 2024 13:45:00 PM, given format: %%a, %%d %%B %%Y %%r"}},
      {"Tue, 5 Marc 2024 13:45:00",
       "",
       {kMismatch + "Tue, 5 Marc 2024 13:45:00, given format: %%a, %%d %%B %%Y %%H:%%M:%%S"}},
  };
  SetOffset(3600);  // the text is read and written in UTC, whatever the offset
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ConvertToISOFormat(c.text, ctx()), c.expected);
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST_F(ParsersTest, FormatParsersReadUtcOrLocalTimeUnderTheOffset) {
  using Parser = uint64_t (*)(const std::string&, IContext*);
  const auto withDots = [](const std::string& text, IContext* context) {
    return LocalStringToTimestamp(text, "%d.%m.%Y %H:%M", context);
  };
  const auto utcWithDots = [](const std::string& text, IContext* context) {
    return GMTStringWithFormatToTimestamp(text, "%d.%m.%Y %H:%M", context);
  };
  const struct {
    Parser parse;
    const char* text;
    double offset;
    uint64_t expected;
    Reports reports;
  } cases[] = {
      {LocalTimeInISOFormatToTimestamp, "2024-03-05 14:45:00", 3600, kMarch5, {}},
      {LocalTimeInISOFormatToTimestamp, "2024-03-05 14:45:00", 0, kMarch5 + 3600, {}},
      {LocalTimeInISOFormatToTimestamp, "2024-03-05 08:45:00", -18000, kMarch5, {}},
      {withDots, "05.03.2024 14:45", 3600, kMarch5, {}},
      {withDots, "05.03.2024 14:45", 0, kMarch5 + 3600, {}},
      {utcWithDots, "05.03.2024 13:45", 3600, kMarch5, {}},
      {GMTTimeInISOFormatToTimestamp, "2024-03-05 13:45:00", 3600, kMarch5, {}},
      {GMTTimeInISOFormatToTimestamp, "2024-03-05 13:45:00.123", 0, kMarch5, {}},
      {GMTTimeInISOFormatToTimestamp,
       "2024-03-05",
       0,
       0,
       {kMismatch + "2024-03-05, given format: %%Y-%%m-%%d %%H:%%M:%%S"}},
      // The epoch: refused in local time, and indistinguishable from a failure in UTC.
      {LocalTimeInISOFormatToTimestamp, "1970-01-01 00:00:00", 0, 0, {kNegative}},
      {GMTTimeInISOFormatToTimestamp, "1970-01-01 00:00:00", 0, 0, {}},
      {LocalTimeInISOFormatToTimestamp, "1970-01-01 00:30:00", 3600, 0, {kNegative}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " offset " + std::to_string(c.offset));
    SetOffset(c.offset);
    EXPECT_EQ(c.parse(c.text, ctx()), c.expected);
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST_F(ParsersTest, AnExplicitZoneNamesTheInstantInBothModes) {
  const std::string kZoned = kIso + " %z";
  const struct {
    const char* text;
    bool local;
    double offset;
    uint64_t expected;
    Reports reports;
  } cases[] = {
      {"2024-03-05 14:45:00 +0100", false, 0, kMarch5, {}},
      {"2024-03-05 08:15:00 -0530", false, 0, kMarch5, {}},
      {"2024-03-05 14:45:00 +01:00", false, 0, kMarch5, {}},
      {"2024-03-06 03:45:00 +1400", false, 0, kMarch5, {}},
      {"2024-03-05 13:45:00 +0000", false, 3600, kMarch5, {}},
      // In local mode the text's zone takes the place of the context's offset.
      {"2024-03-05 14:45:00 +0100", true, -18000, kMarch5, {}},
      {"2024-03-05 08:15:00 -0530", true, 3600, kMarch5, {}},
      {"1970-01-01 01:00:00 +0100", true, -3600, 0, {kNegative}},
      {"1970-01-01 01:00:01 +0100", true, -3600, 1, {}},
      {"2024-03-05 14:45:00",
       false,
       0,
       0,
       {kMismatch + "2024-03-05 14:45:00, given format: %%Y-%%m-%%d %%H:%%M:%%S %%z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.local ? " local " : " UTC ") + std::to_string(c.offset));
    SetOffset(c.offset);
    EXPECT_EQ(c.local ? LocalStringToTimestamp(c.text, kZoned, ctx())
                      : GMTStringWithFormatToTimestamp(c.text, kZoned, ctx()),
              c.expected);
    EXPECT_EQ(TakeReports(), c.reports);
  }
}

TEST_F(ParsersTest, EveryFormReadsBackToTheSecondsItWasWrittenFrom) {
  std::mt19937_64 random(20240305);
  // A day short of the year 10000, which "%Y" would write in five digits in local time.
  std::uniform_int_distribution<uint64_t> instants(1, CivilSeconds(9999, 12, 30));
  // Whole minutes within a day either way, so that the zone text of "%z" is exact.
  std::uniform_int_distribution<int> offsetMinutes(-24 * 60 + 1, 24 * 60 - 1);
  const std::string kZoned = kIso + " %z";
  for (int i = 0; i < 2000; ++i) {
    const uint64_t seconds = instants(random);
    const int offset = offsetMinutes(random) * 60;
    SCOPED_TRACE(std::to_string(seconds) + " offset " + std::to_string(offset));
    SetOffset(offset);
    EXPECT_EQ(GMTStringToTimestamp(TimestampToGMTString(seconds, ctx()), ctx()), seconds);
    EXPECT_EQ(GMTTimeInISOFormatToTimestamp(TimestampToISOString(seconds, ctx()), ctx()), seconds);
    if (static_cast<int64_t>(seconds) + offset < 0) continue;  // local time before the epoch
    EXPECT_EQ(LocalTimeInISOFormatToTimestamp(TimestampToLocalString(kIso, seconds, ctx()), ctx()),
              seconds);
    // With its zone the local text names the instant even under another offset.
    const std::string zoned = TimestampToLocalString(kZoned, seconds, ctx());
    SetOffset(-offset);
    EXPECT_EQ(LocalStringToTimestamp(zoned, kZoned, ctx()), seconds);
  }
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(ParsersTest, NullContextGivesNeutralResults) {
  EXPECT_EQ(GMTStringToTimestamp("Tue, 05 Mar 2024 13:45:00 GMT", nullptr), 0u);
  EXPECT_EQ(GMTStringToTimestamp("", nullptr), 0u);
  EXPECT_EQ(GMTStringWithFormatToTimestamp("2024", "%Y", nullptr), 0u);
  EXPECT_EQ(ConvertToISOFormat("Tue, 5 March 2024 13:45:00", nullptr), "");
  EXPECT_EQ(ConvertToISOFormat("x", nullptr), "");
  EXPECT_EQ(LocalStringToTimestamp("2024", "%Y", nullptr), 0u);
  EXPECT_EQ(LocalTimeInISOFormatToTimestamp("2024-03-05 13:45:00", nullptr), 0u);
  EXPECT_EQ(GMTTimeInISOFormatToTimestamp("2024-03-05 13:45:00", nullptr), 0u);
}

}  // namespace
}  // namespace Horalune
