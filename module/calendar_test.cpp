#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "date_test_support.h"
#include "natives.h"
#include "zarnel/marshalling.h"

namespace Zarnel {
const char* GetZarnelModuleName() { return "Horalune"; }
}  // namespace Zarnel

namespace Horalune {
namespace {

using horalune_test::CivilSeconds;
using horalune_test::DateTest;
using horalune_test::Reports;

constexpr int64_t kPinned = CivilSeconds(2024, 3, 5, 9, 5, 7);  // a Tuesday
constexpr uint64_t kMarch5 = 1709646300;                        // 2024-03-05 13:45:00 UTC
constexpr const char* kNegative = "This module only works with timestamps > 0.";
constexpr const char* kNotValid = "Given format specification is not valid: Given format: ";

using TokenFormat = std::string (*)(const std::string&, IContext*);

class CalendarTest : public DateTest {
 protected:
  void SetUp() override {
    DateTest::SetUp();
    zhost::PinClock(kPinned);
  }
};

TEST_F(CalendarTest, TokenFormatsFillTheirTokensInTableOrder) {
  const struct {
    TokenFormat format;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {TimeToString, "%hh:%mm:%ss", "09:05:07"},
      {TimeToString, "%h:%m:%s", "9:5:7"},
      {TimeToString, "%s%s", "77"},
      {TimeToString, "at %hh%, %Y stays", "at 09%, %Y stays"},
      {DateToString, "%DD.%MM.%YYYY", "05.03.2024"},
      {DateToString, "%D/%M/%YY", "5/3/24"},
      {DateToString, "%YYY", "24Y"},
      {DateToString, "%hh %D", "%hh 5"},
      {ToString, "%YYYY-%MM-%DD %hh:%mm:%ss", "2024-03-05 09:05:07"},
      {ToString, "%D.%M.%Y", "5.3.24"},
      {ToString, "%YY", "24Y"},
      {ToString, "%M/%m", "3/5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(c.format(c.pattern, ctx()), c.expected);
  }
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(CalendarTest, TwoDigitYearKeepsOrDropsItsLeadingZero) {
  zhost::PinClock(CivilSeconds(2005, 3, 5, 9, 5, 7));
  EXPECT_EQ(DateToString("%YY", ctx()), "5");
  EXPECT_EQ(ToString("%Y", ctx()), "5");
  EXPECT_EQ(YearTwoDigits(ctx()), "05");
}

TEST_F(CalendarTest, PatternWithoutTokensIsReportedWithPercentDoubled) {
  const struct {
    TokenFormat format;
    const char* pattern;
    const char* quoted;
  } cases[] = {
      {TimeToString, "hh:mm", "hh:mm"},
      {TimeToString, "%H", "%%H"},
      {DateToString, "%hh", "%%hh"},
      {ToString, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(c.format(c.pattern, ctx()), "");
    EXPECT_EQ(TakeReports(), Reports{std::string(kNotValid) + c.quoted});
  }
}

TEST_F(CalendarTest, FailingRowsReportOnceEachAndLeaveNothingForTheirTokens) {
  zhost::PinClock(100);
  SetOffset(-3600);
  EXPECT_EQ(TimeToString("%hh:%mm", ctx()), ":");
  EXPECT_EQ(TakeReports(), Reports(6, kNegative));
  EXPECT_EQ(ToString("%hh", ctx()), "");
  EXPECT_EQ(TakeReports(), Reports(12, kNegative));
}

TEST_F(CalendarTest, FieldsOfTheCurrentLocalTime) {
  EXPECT_EQ(DayOfMonth(ctx()), 5);
  EXPECT_EQ(MonthNumber(ctx()), 3);
  EXPECT_EQ(DayOfWeek(ctx()), 2);
  EXPECT_EQ(DayOfYear(ctx()), 65);
  EXPECT_EQ(Year(ctx()), 2024);
  EXPECT_EQ(YearTwoDigits(ctx()), "24");
  EXPECT_EQ(Hour(ctx()), 9);
  EXPECT_EQ(Minute(ctx()), 5);
  EXPECT_EQ(Second(ctx()), 7);
  zhost::PinClock(CivilSeconds(2024, 3, 10, 12));
  EXPECT_EQ(DayOfWeek(ctx()), 7);  // Sunday
  EXPECT_EQ(TakeReports(), Reports{});
}

TEST_F(CalendarTest, FieldsFollowTheContextOffset) {
  using Getter = int (*)(IContext*);
  const struct {
    int64_t now;
    double offset;
    Getter getter;
    int expected;
  } cases[] = {
      {kMarch5, 3600, Hour, 14},
      {kMarch5, -18000, Hour, 8},
      {CivilSeconds(2024, 3, 5, 23, 30), 3600, DayOfMonth, 6},
      {CivilSeconds(2024, 3, 5, 0, 30), -3600, DayOfMonth, 4},
      {CivilSeconds(2024, 12, 31, 23, 30), 3600, Year, 2025},
      {CivilSeconds(2024, 12, 31, 23, 30), 3600, DayOfYear, 1},
      {CivilSeconds(2024, 12, 31, 12), 0, DayOfYear, 366},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.now) + " offset " + std::to_string(c.offset));
    zhost::PinClock(c.now);
    SetOffset(c.offset);
    EXPECT_EQ(c.getter(ctx()), c.expected);
  }
}

TEST_F(CalendarTest, FieldsThatCannotBeFormattedAreZero) {
  zhost::PinClock(100);
  SetOffset(-3600);
  for (int (*getter)(IContext*) :
       {DayOfMonth, MonthNumber, DayOfWeek, DayOfYear, Year, Hour, Minute, Second}) {
    EXPECT_EQ(getter(ctx()), 0);
  }
  EXPECT_EQ(YearTwoDigits(ctx()), "");
  EXPECT_EQ(TakeReports(), Reports(9, kNegative));
  EXPECT_EQ(DayOfMonth(nullptr), 0);
  EXPECT_EQ(TimeToString("%hh", nullptr), "");
}

TEST_F(CalendarTest, CurrentTimeAsNumbers) {
  zhost::PinClock(kPinned, 5);
  EXPECT_EQ(ToNumber(), static_cast<uint64_t>(kPinned));
  EXPECT_EQ(UnixTimeInSeconds(), static_cast<uint64_t>(kPinned));
  EXPECT_EQ(UnixTimeInMilliSeconds(), static_cast<uint64_t>(kPinned) * 1000 + 5);
  EXPECT_DOUBLE_EQ(UnixTimeInSecondsWithMilliseconds(), (kPinned * 1000 + 5) / 1000.0);
}

TEST_F(CalendarTest, CallerFormatsOfAGivenTimestamp) {
  SetOffset(3600);
  EXPECT_EQ(TimestampToString("%d.%m.%Y", kMarch5, true, true, ctx()), "5.03.2024");
  EXPECT_EQ(TimestampToString("%d.%m.%Y %H", kMarch5, false, false, ctx()), "05.03.2024 14");
  EXPECT_EQ(TimestampWithFormatToGMTString("%Y-%m-%dT%H:%M:%SZ", kMarch5, ctx()),
            "2024-03-05T13:45:00Z");
  EXPECT_EQ(TimestampToLocalString("%H:%M %z", kMarch5, ctx()), "14:45 +0100");
  EXPECT_EQ(TakeReports(), Reports{});
  EXPECT_EQ(TimestampToLocalString("%H %Q", kMarch5, ctx()), "");
  EXPECT_EQ(TakeReports(), Reports{"Wrong format specification. Given format: %%H %%Q"});
}

// Through the marshalling, TimestampToLocalString and TimestampWithFormatToGMTString take
// their formats alike; at offset 0 both format the same instant alike, so both must give the
// same text, status and reports: for embedded NUL bytes (strftime reads up to the first, the
// format check reads them all), an empty text, a null pointer with size 0, and formats too
// long to be copied to the stack.
TEST_F(CalendarTest, LocalAndGmtFormsTakeCallerFormatsAlike) {
  struct Row {
    std::string format;
    bool nullPointer;
    std::string expected;
    Reports reports;
  };
  const std::string wrong = "Wrong format specification. Given format: ";
  std::string newlines;  // 140 bytes of format, 70 of text
  for (int i = 0; i < 70; ++i) newlines += "%n";
  const Row rows[] = {
      {"%Y-%m-%d %H:%M:%S", false, "2024-03-05 13:45:00", {}},
      {"%H:%M %z", false, "13:45 +0000", {}},
      {std::string("%Y\0%m", 5), false, "2024", {}},
      // The host receives the message up to its NUL byte.
      {std::string("%Y\0%Q", 5), false, "", {wrong + "%%Y"}},
      {"%Q", false, "", {wrong + "%%Q"}},
      {"", false, "", {}},
      {"", true, "", {}},
      {newlines, false, std::string(70, '\n'), {}},
      {"%Y" + std::string(138, ' '), false, "", {}},  // 142 bytes of text: over the limit
  };
  using Entry = uint32_t (*)(int, Zarnel::IVariant**, Zarnel::IVariant*, Zarnel::IModuleInfo*,
                             Zarnel::IContext*) noexcept;
  const Entry entries[] = {&Zarnel::CallEntry<&TimestampToLocalString>,
                           &Zarnel::CallEntry<&TimestampWithFormatToGMTString>};
  for (const Row& row : rows) {
    SCOPED_TRACE("format of " + std::to_string(row.format.size()) +
                 " bytes: " + row.format.substr(0, 20));
    for (const Entry entry : entries) {
      SCOPED_TRACE(entry == entries[0] ? "local" : "GMT");
      const Zarnel::AutoRefPtr<zhost::Variant> format = zhost::Variant::String(row.format);
      format->SetNullStringPointer(row.nullPointer);
      const Zarnel::AutoRefPtr<zhost::Variant> seconds = zhost::Variant::Number(kMarch5);
      Zarnel::IVariant* argv[] = {format.get(), seconds.get()};
      const Zarnel::AutoRefPtr<zhost::Variant> result(new zhost::Variant());
      EXPECT_EQ(entry(2, argv, result.get(), nullptr, ctx()), 0u);
      EXPECT_EQ(result->StringValue(), row.expected);
      EXPECT_EQ(TakeReports(), row.reports);
    }
  }
}

}  // namespace
}  // namespace Horalune
