// Shifting a timestamp in place: days, hours, minutes and seconds as a count of seconds,
// years and months on the calendar fields of the local date.
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "conversion.h"
#include "natives.h"
#include "timestamp.h"

namespace Horalune {
namespace {

// Rounds the quotient toward minus infinity (C++ division truncates toward zero).
int64_t FloorDivide(int64_t numerator, int64_t denominator) {
  const int64_t quotient = numerator / denominator;
  return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1
                                                                                : quotient;
}

// Adds months (carrying whole years by floor division, so that the month stays 1 to 12)
// and years, in 64 bits: no amount near the ends of the int range can overflow.
void MoveMonths(int64_t& year, int64_t& month, int years, int months) {
  month += months;
  if (month < 1 || month > 12) {
    const int64_t carry = FloorDivide(month - 1, 12);
    year += carry;
    month -= 12 * carry;
  }
  year += years;
}

}  // namespace

void Timestamp::Add(int years, int months, int days, int hours, int minutes, int seconds,
                    Zarnel::IContext* context) {
  if (context == nullptr) return;
  const uint64_t beforeS = tsInS;
  const uint64_t beforeMS = tsInMS;
  // A call that ends by an exception (a host operation or an allocation failed part-way
  // through) changes nothing: the script keeps the timestamp it had.
  struct RestoreOnThrow {
    Timestamp& t;
    const uint64_t s;
    const uint64_t ms;
    const int exceptions = std::uncaught_exceptions();
    ~RestoreOnThrow() {
      if (std::uncaught_exceptions() > exceptions) {
        t.tsInS = s;
        t.tsInMS = ms;
      }
    }
  } restore{*this, beforeS, beforeMS};

  // The amounts sum to at most about 2^47 in magnitude; only the addition to the count can
  // leave the 64-bit range. A sum beyond the top is refused like a sum of 0 or less, since
  // the count would wrap to a negative one.
  const int64_t delta =
      int64_t{seconds} + int64_t{minutes} * 60 + int64_t{hours} * 3600 + int64_t{days} * 86400;
  const int64_t start = static_cast<int64_t>(tsInS);
  const bool overflows = delta > 0 && start > std::numeric_limits<int64_t>::max() - delta;
  const int64_t shifted = overflows ? 0 : start + delta;
  if (shifted <= 0) {
    ReportInvalidArgument(context, errorOnNegativeTimestamps);
    return;
  }
  tsInS = static_cast<uint64_t>(shifted);
  tsInMS = tsInS * 1000;
  if (years == 0 && months == 0) return;

  // The calendar step in numbers, from one breakdown: the result of the text path below
  // whenever that path neither fails nor reports. Where it would, the text path runs and
  // makes its reports.
  CalendarFields fields;
  if (LocalCalendarFields(tsInS, context, fields)) {
    MoveMonths(fields.year, fields.month, years, months);
    uint64_t moved = 0;
    if (LocalFieldsToTimestamp(fields, moved)) {
      tsInS = moved;
      tsInMS = moved * 1000;
      return;
    }
  }

  // The local calendar fields. Each failing field has been reported by the core; without a
  // month and a year to work on the call ends here with the shifted seconds.
  const std::string time = TimestampToStringImpl("%T", tsInS, false, false, context);
  const std::string day = TimestampToStringImpl("%d", tsInS, false, false, context);
  const std::string monthText = TimestampToStringImpl("%m", tsInS, false, true, context);
  const std::string yearText = TimestampToStringImpl("%Y", tsInS, false, true, context);
  int32_t monthField = 0;
  int32_t yearField = 0;
  if (!ReadDecimal(monthText, monthField) || !ReadDecimal(yearText, yearField)) return;

  // A year that the parser cannot read is refused by it.
  int64_t month = int64_t{monthField};
  int64_t year = int64_t{yearField};
  MoveMonths(year, month, years, months);

  // The day of month is kept; the parser normalises a day beyond the end of the target
  // month into the month after it (31 January + 1 month is 2 or 3 March).
  const std::string composed = std::to_string(year) + "-" + (month < 10 ? "0" : "") +
                               std::to_string(month) + "-" + day + " " + time;
  const uint64_t result = StringToTimestamp(composed, sISOFormat, false, context, false);
  if (result == 0) {
    // The parser has reported; the script keeps its timestamp as it was.
    tsInS = beforeS;
    tsInMS = beforeMS;
    return;
  }
  tsInS = result;
  tsInMS = result * 1000;
}

void Add(const TimestampPtr& t, int years, int months, int days, int hours, int minutes,
         int seconds, IContext* context) {
  if (!t) return;
  t->Add(years, months, days, hours, minutes, seconds, context);
}

void AddYears(const TimestampPtr& t, int n, IContext* context) {
  Add(t, n, 0, 0, 0, 0, 0, context);
}

void AddMonths(const TimestampPtr& t, int n, IContext* context) {
  Add(t, 0, n, 0, 0, 0, 0, context);
}

void AddDays(const TimestampPtr& t, int n, IContext* context) { Add(t, 0, 0, n, 0, 0, 0, context); }

void AddHours(const TimestampPtr& t, int n, IContext* context) {
  Add(t, 0, 0, 0, n, 0, 0, context);
}

void AddMinutes(const TimestampPtr& t, int n, IContext* context) {
  Add(t, 0, 0, 0, 0, n, 0, context);
}

void AddSeconds(const TimestampPtr& t, int n, IContext* context) {
  Add(t, 0, 0, 0, 0, 0, n, context);
}

}  // namespace Horalune
