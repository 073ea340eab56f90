// Shared by the date and time unit tests: a fixture with a stand-in host context, and an
// independent calendar (days-from-civil arithmetic, no platform time functions) to state
// expected values.
#ifndef HORALUNE_MODULE_DATE_TEST_SUPPORT_H_
#define HORALUNE_MODULE_DATE_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <time.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host.h"
#include "zhost.h"

namespace horalune_test {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Seconds since the epoch of a UTC date and time.
constexpr int64_t CivilSeconds(int64_t year, int64_t month, int64_t day, int64_t hour = 0,
                               int64_t minute = 0, int64_t second = 0) {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// The UTC calendar fields of a count of seconds; weekday 0 is Sunday.
struct Civil {
  int64_t year;
  int month, day, hour, minute, second, weekday;
};

inline Civil CivilFromSeconds(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  Civil civil{};
  civil.year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  civil.month = month;
  civil.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  civil.hour = static_cast<int>(rest / 3600);
  civil.minute = static_cast<int>(rest % 3600 / 60);
  civil.second = static_cast<int>(rest % 60);
  civil.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);
  return civil;
}

// "YYYY-MM-DD hh:mm:ss" of a count of seconds (years of more than four digits in full).
inline std::string IsoText(int64_t seconds) {
  const Civil c = CivilFromSeconds(seconds);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d",
                static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute, c.second);
  return text;
}

// "Www, D Month YYYY hh:mm:ss GMT" of a count of seconds, with English names.
inline std::string GmtText(int64_t seconds) {
  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  const Civil c = CivilFromSeconds(seconds);
  char text[96];
  std::snprintf(text, sizeof text, "%s, %d %s %lld %02d:%02d:%02d GMT", kWeekdays[c.weekday], c.day,
                kMonths[c.month - 1], static_cast<long long>(c.year), c.hour, c.minute, c.second);
  return text;
}

// A fresh context of the stand-in host per test, the C locale, and the clock unpinned
// afterwards.
class DateTest : public ::testing::Test {
 protected:
  DateTest() : fContext(fHost.NewContext()) {}
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
  void TearDown() override { zhost::UnpinClock(); }

  zhost::Context* ctx() { return fContext.get(); }

  // Stores seconds as the context's "timezoneOffset", as a script's setting would.
  void SetOffset(double seconds) {
    fContext->SetUserData(fContext->GetUserDataId("timezoneOffset"),
                          zhost::Variant::Number(seconds));
  }

  // The messages raised since the last call, each checked to be raised as the module's
  // invalid-argument error.
  std::vector<std::string> TakeReports() {
    std::vector<std::string> messages;
    for (const zhost::ErrorReport& report : fContext->Errors()) {
      EXPECT_EQ(report.severity, 2);
      EXPECT_EQ(report.reporter, "Horalune");
      EXPECT_EQ(report.id, "Error.Zarnel.InvalidArgument");
      messages.push_back(report.message);
    }
    fContext->ClearReports();
    return messages;
  }

  zhost::Host fHost;
  Zarnel::AutoRefPtr<zhost::Context> fContext;
};

using Reports = std::vector<std::string>;

// A DateTest that sets the process's time zone (TZ) and restores the zone it found afterwards.
class ZoneTest : public DateTest {
 protected:
  void SetUp() override {
    DateTest::SetUp();
    const char* tz = std::getenv("TZ");
    fHadTz = tz != nullptr;
    if (fHadTz) fSavedTz = tz;
  }
  void TearDown() override {
    if (fHadTz) {
      setenv("TZ", fSavedTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    DateTest::TearDown();
  }

  static void SetZone(const std::string& tz) {
    setenv("TZ", tz.c_str(), 1);
    tzset();
  }

 private:
  bool fHadTz = false;
  std::string fSavedTz;
};

}  // namespace horalune_test

#endif  // HORALUNE_MODULE_DATE_TEST_SUPPORT_H_
