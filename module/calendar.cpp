// The current time as numbers, the calendar fields of the current local time, the token
// formats, and formatting of a given timestamp with a caller's strftime format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion.h"
#include "natives.h"
#include "text_utils.h"

namespace Horalune {
namespace {

std::string Local(const char* format, uint64_t seconds, bool removeLeadingZero, IContext* context) {
  return TimestampToStringImpl(format, seconds, false, removeLeadingZero, context);
}

// One field of the current local time as a number; 0 when the core could not format it
// (it has reported why).
int LocalField(const char* conversion, IContext* context) {
  int32_t value = 0;
  ReadDecimal(Local(conversion, GetCurTimestamp(), false, context), value);
  return value;
}

// A token of a token format and the strftime conversion that stands in for it.
struct TokenRow {
  const char* token;
  const char* conversion;
  bool removeLeadingZero;
};

// Applied in order: each longer token comes before the shorter tokens it begins with.
constexpr TokenRow kTimeTokens[] = {
    {"%hh", "%H", false}, {"%h", "%H", true},   {"%mm", "%M", false},
    {"%m", "%M", true},   {"%ss", "%S", false}, {"%s", "%S", true},
};

constexpr TokenRow kDateTokens[] = {
    {"%YYYY", "%Y", false}, {"%YY", "%y", true},  {"%MM", "%m", false},
    {"%M", "%m", true},     {"%DD", "%d", false}, {"%D", "%d", true},
};

// The date rows (with "%Y" as the two-digit year) and then the time rows: "%M" is the month
// and "%m" the minute.
constexpr TokenRow kToStringTokens[] = {
    {"%YYYY", "%Y", false}, {"%Y", "%y", true}, {"%MM", "%m", false}, {"%M", "%m", true},
    {"%DD", "%d", false},   {"%D", "%d", true}, {"%hh", "%H", false}, {"%h", "%H", true},
    {"%mm", "%M", false},   {"%m", "%M", true}, {"%ss", "%S", false}, {"%s", "%S", true},
};

// Fills the pattern's tokens with the fields of one reading of the clock in local time.
// Every row is formatted, whether or not its token occurs, so a failing core reports once
// per row. A pattern that no row changes is reported and gives the empty text.
template <std::size_t N>
std::string ApplyTokens(const std::string& pattern, const TokenRow (&table)[N], IContext* context) {
  if (context == nullptr) return std::string();
  const uint64_t now = GetCurTimestamp();
  std::string result = pattern;
  for (const TokenRow& row : table) {
    Zarnel::ReplaceAll(result, std::string(row.token),
                       Local(row.conversion, now, row.removeLeadingZero, context));
  }
  if (result == pattern) {
    ReportInvalidArgument(context,
                          "Given format specification is not valid: Given format: " + pattern);
    return std::string();
  }
  return result;
}

}  // namespace

uint64_t ToNumber() { return GetCurTimestamp(); }

uint64_t UnixTimeInSeconds() { return ToNumber(); }

uint64_t UnixTimeInMilliSeconds() { return static_cast<uint64_t>(GetCurTimestampInMs()); }

double UnixTimeInSecondsWithMilliseconds() {
  return static_cast<double>(GetCurTimestampInMs()) / 1000.0;
}

int DayOfMonth(IContext* context) { return LocalField("%d", context); }
int MonthNumber(IContext* context) { return LocalField("%m", context); }
int DayOfWeek(IContext* context) { return LocalField("%u", context); }
int DayOfYear(IContext* context) { return LocalField("%j", context); }
int Year(IContext* context) { return LocalField("%Y", context); }
int Hour(IContext* context) { return LocalField("%H", context); }
int Minute(IContext* context) { return LocalField("%M", context); }
int Second(IContext* context) { return LocalField("%S", context); }

// Two digits with the leading zero kept ("05" in 2005).
std::string YearTwoDigits(IContext* context) {
  return Local("%y", GetCurTimestamp(), false, context);
}

std::string TimeToString(const std::string& pattern, IContext* context) {
  return ApplyTokens(pattern, kTimeTokens, context);
}

std::string DateToString(const std::string& pattern, IContext* context) {
  return ApplyTokens(pattern, kDateTokens, context);
}

std::string ToString(const std::string& pattern, IContext* context) {
  return ApplyTokens(pattern, kToStringTokens, context);
}

std::string TimestampToString(const std::string& format, uint64_t seconds, bool isGMT,
                              bool removeLeadingZero, IContext* context) {
  return TimestampToStringImpl(format, seconds, isGMT, removeLeadingZero, context);
}

std::string TimestampToLocalString(const std::string& format, uint64_t seconds, IContext* context) {
  return TimestampToStringImpl(format, seconds, false, false, context);
}

std::string TimestampWithFormatToGMTString(const std::string& format, uint64_t seconds,
                                           IContext* context) {
  return TimestampToStringImpl(format, seconds, true, false, context);
}

}  // namespace Horalune
