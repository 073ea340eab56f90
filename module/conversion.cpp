#include "conversion.h"

#include <time.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>

#include "text_utils.h"

namespace Horalune {
namespace {

using Zarnel::AutoRefPtr;
using Zarnel::IContext;
using Zarnel::IVariant;

// strftime writes into a buffer of this size, so a formatted text has at most 99 bytes.
constexpr std::size_t kOutputLimit = 100;

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// The bytes of validFormatCharsForStrftime as a table, indexed by the byte's value.
constexpr std::array<bool, 256> AcceptedLetters() {
  std::array<bool, 256> table = {};
  for (const char* letter = validFormatCharsForStrftime; *letter != '\0'; ++letter) {
    table[static_cast<unsigned char>(*letter)] = true;
  }
  return table;
}
constexpr std::array<bool, 256> kAcceptedLetters = AcceptedLetters();

// True when the format holds "%z". A plain scan: most formats have none, and this runs on
// every call.
bool HasZoneConversion(const std::string& format) {
  for (std::size_t p = 0; p + 1 < format.size(); ++p) {
    if (format[p] == '%' && format[p + 1] == 'z') return true;
  }
  return false;
}

// The hours or the minutes of the zone text: a one-digit number gets a leading "0", a two-digit one
// is used as it is, and one of three or more digits is left out.
std::string ZonePart(int64_t value) {
  if (value < 10) return "0" + std::to_string(value);
  if (value < 100) return std::to_string(value);
  return std::string();
}

// The text that stands for "%z": "+0000" in UTC mode; otherwise the offset's sign, hours and
// minutes. Seconds that do not make a whole minute are dropped. The magnitude is taken in 64
// bits, so the most negative offset has one too.
std::string ZoneText(int32_t offset, bool isGMT) {
  if (isGMT) return "+0000";
  const int64_t magnitude = offset < 0 ? -int64_t{offset} : int64_t{offset};
  return (offset < 0 ? "-" : "+") + ZonePart(magnitude / 3600) + ZonePart(magnitude % 3600 / 60);
}

// Cuts prefix off the front of text when text starts with it.
void StripPrefix(std::string& text, std::string_view prefix) {
  if (std::string_view(text).substr(0, prefix.size()) == prefix) text.erase(0, prefix.size());
}

// In calendar order; "May" is its own short form.
constexpr const char* kMonths[12][2] = {
    {"January", "Jan"},   {"February", "Feb"}, {"March", "Mar"},    {"April", "Apr"},
    {"May", "May"},       {"June", "Jun"},     {"July", "Jul"},     {"August", "Aug"},
    {"September", "Sep"}, {"October", "Oct"},  {"November", "Nov"}, {"December", "Dec"}};

// True when some full month name other than "May" occurs in the text: one pass that looks
// at the bytes where a name can start.
bool HasLongMonthName(const std::string& text) {
  for (std::size_t p = 0; p < text.size(); ++p) {
    const char first = text[p];
    if (first != 'J' && first != 'F' && first != 'M' && first != 'A' && first != 'S' &&
        first != 'O' && first != 'N' && first != 'D') {
      continue;
    }
    for (const auto& month : kMonths) {
      if (month[0][0] == first && text.compare(p, std::strlen(month[0]), month[0]) == 0 &&
          std::strcmp(month[0], "May") != 0) {
        return true;
      }
    }
  }
  return false;
}

// Rounds the quotient toward minus infinity.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// What timegm gives for the fields, computed directly: the UTC count of the proleptic
// Gregorian calendar, every field out of its range carried linearly into the next, as
// timegm normalises them. timegm itself costs as much as the parse before it; it is still
// used for years so far out that its own limits decide.
int64_t UtcSeconds(struct tm& fields) {
  const int64_t year = int64_t{fields.tm_year} + 1900;
  if (year < -1000000 || year > 1000000) return static_cast<int64_t>(timegm(&fields));
  // Months out of their range carry into the year.
  const int64_t months = int64_t{fields.tm_mon};
  const int64_t y = year + FloorDiv(months, 12);
  const int64_t m = months - 12 * FloorDiv(months, 12) + 1;  // 1 to 12
  // Days from civil (March-based years), then the day of month and the time of day.
  const int64_t shifted = m <= 2 ? y - 1 : y;
  const int64_t era = FloorDiv(shifted, 400);
  const int64_t yearOfEra = shifted - era * 400;
  const int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const int64_t days = era * 146097 + dayOfEra - 719468 + (int64_t{fields.tm_mday} - 1);
  return days * 86400 + int64_t{fields.tm_hour} * 3600 + int64_t{fields.tm_min} * 60 +
         int64_t{fields.tm_sec};
}

}  // namespace

void ReportInvalidArgument(IContext* context, std::string message) {
  if (context == nullptr) return;
  EscapePercentSign(message);
  context->TriggerErrorHandler(Zarnel::ErrorSeverity::kError, moduleName,
                               Zarnel::ZarnelError::InvalidArgument(), message);
}

std::string TimestampToStringImpl(const std::string& format, uint64_t seconds, bool isGMT,
                                  bool removeLeadingZero, IContext* context) {
  if (context == nullptr) return std::string();
  // Read in both modes; UTC mode uses it for nothing else.
  const int32_t offset = GetTimezoneOffset(context);

  int64_t instant = static_cast<int64_t>(seconds);
  if (!isGMT) {
    // Only a negative offset can make the local instant negative and be refused (instant +
    // offset < 0, tested without forming the sum); a pre-epoch count (2^63 and above) that a
    // positive offset leaves negative is formatted as it is. A sum beyond the 64-bit range
    // cannot be broken down, and is reported as such.
    if (offset < 0 && instant < -int64_t{offset}) {
      ReportInvalidArgument(context, errorOnNegativeTimestamps);
      return std::string();
    }
    if (offset > 0 && instant > kInt64Max - offset) {
      ReportInvalidArgument(context, "Can't convert given timestamp");
      return std::string();
    }
    instant += offset;
  }

  const time_t value = static_cast<time_t>(instant);
  struct tm fields = {};
  if (gmtime_r(&value, &fields) == nullptr) {
    ReportInvalidArgument(context, "Can't convert given timestamp");
    return std::string();
  }

  if (!IsCorrectStrfFormat(format)) {
    ReportInvalidArgument(context, "Wrong format specification. Given format: " + format);
    return std::string();
  }

  // The breakdown above is a UTC one, so the platform's "%z" would always say +0000. The
  // format is copied only when it holds a "%z" to replace.
  const std::string* expanded = &format;
  std::string withZone;
  if (HasZoneConversion(format)) {
    withZone = format;
    Zarnel::ReplaceAll(withZone, std::string("%z"), ZoneText(offset, isGMT));
    expanded = &withZone;
  }

  char buffer[kOutputLimit];
  const std::size_t length = strftime(buffer, sizeof buffer, expanded->c_str(), &fields);
  if (length == 0) return std::string();
  std::string result(buffer, length);
  if (removeLeadingZero) RemoveLeadingZero(result);
  return result;
}

uint64_t StringToTimestamp(const std::string& text, const std::string& format, bool isGMT,
                           IContext* context, bool stripDefaultDate) {
  if (context == nullptr) return 0;
  // Full month names are shortened first; most texts hold none and are parsed as given.
  std::string shortenedText;
  const bool shorten = HasLongMonthName(text);
  if (shorten) shortenedText = GetAbbrMonthName(text);
  const std::string& parsed = shorten ? shortenedText : text;

  struct tm fields = {};
  if (!IsCorrectStrfFormat(format)) {
    ReportInvalidArgument(context, "Invalid format passed to StringToTimestamp: " + format);
    return 0;
  }
  if (strptime(parsed.c_str(), format.c_str(), &fields) == nullptr) {
    std::string shortened = parsed;
    std::string quotedFormat = format;
    if (stripDefaultDate) {
      // Times of day are parsed on one of these base days; the report quotes the time alone.
      for (const char* baseDay : {"1970-01-01 ", "1970-01-02 ", "1970-01-03 "}) {
        if (shortened.compare(0, 11, baseDay) == 0) {
          shortened.erase(0, 11);
          break;
        }
      }
      StripPrefix(quotedFormat, "%Y-%m-%d ");
    }
    ReportInvalidArgument(context,
                          "Mismatch in string and format passed to StringToTimestamp. "
                          "Given string: " +
                              shortened + ", given format: " + quotedFormat);
    return 0;
  }

  // A "%z" of the format has read the text's own zone into tm_gmtoff (which timegm resets):
  // that zone names the instant, in UTC mode and in place of the context's offset alike.
  const bool hasZone = HasZoneConversion(format);
  const int64_t zone = hasZone ? static_cast<int64_t>(fields.tm_gmtoff) : 0;
  // timegm normalises fields out of their ranges. The year comes from an int and the zone is
  // under 100 hours, so the count stays far inside the 64-bit range and the subtractions
  // below cannot overflow.
  const int64_t utc = UtcSeconds(fields) - zone;
  if (isGMT) return static_cast<uint64_t>(utc);

  const int64_t local = hasZone ? utc : utc - GetTimezoneOffset(context);
  if (local < 1) {
    ReportInvalidArgument(context, errorOnNegativeTimestamps);
    return 0;
  }
  return static_cast<uint64_t>(local);
}

namespace {

// The local instant of seconds, refused where TimestampToStringImpl refuses it.
bool LocalInstant(uint64_t seconds, int32_t offset, int64_t& out) {
  const int64_t instant = static_cast<int64_t>(seconds);
  if (offset < 0 && instant < -int64_t{offset}) return false;
  if (offset > 0 && instant > kInt64Max - offset) return false;
  out = instant + offset;
  return true;
}

}  // namespace

bool LocalCalendarFields(uint64_t seconds, IContext* context, CalendarFields& out) {
  if (context == nullptr) return false;
  const int32_t offset = GetTimezoneOffset(context);
  int64_t instant = 0;
  if (!LocalInstant(seconds, offset, instant)) return false;
  const time_t value = static_cast<time_t>(instant);
  struct tm fields = {};
  if (gmtime_r(&value, &fields) == nullptr) return false;
  out = CalendarFields{int64_t{fields.tm_year} + 1900,
                       int64_t{fields.tm_mon} + 1,
                       fields.tm_mday,
                       fields.tm_hour,
                       fields.tm_min,
                       fields.tm_sec,
                       offset};
  return true;
}

bool LocalFieldsToTimestamp(const CalendarFields& fields, uint64_t& out) {
  // "%Y" reads four digits at most and no sign.
  if (fields.year < 0 || fields.year > 9999 || fields.month < 1 || fields.month > 12) {
    return false;
  }
  // As the parser leaves them: every field the ISO text does not set stays 0.
  struct tm parsed = {};
  parsed.tm_year = static_cast<int>(fields.year - 1900);
  parsed.tm_mon = static_cast<int>(fields.month - 1);
  parsed.tm_mday = fields.day;
  parsed.tm_hour = fields.hour;
  parsed.tm_min = fields.minute;
  parsed.tm_sec = fields.second;
  const int64_t local = UtcSeconds(parsed) - fields.offset;
  if (local < 1) return false;
  out = static_cast<uint64_t>(local);
  return true;
}

bool FormatGMTText(uint64_t seconds, IContext* context, std::string& out) {
  if (context == nullptr) return false;
  // Every conversion reads the offset, also in UTC mode, which uses it for nothing else.
  GetTimezoneOffset(context);
  const time_t value = static_cast<time_t>(static_cast<int64_t>(seconds));
  struct tm fields = {};
  if (gmtime_r(&value, &fields) == nullptr) return false;
  char weekday[kOutputLimit];
  const std::size_t weekdayLength = strftime(weekday, sizeof weekday, "%a", &fields);
  // The day, the month and year, and the time, each a piece of under 100 bytes; together
  // they stay under 100 bytes too unless the locale's month name is very long.
  char rest[kOutputLimit];
  const std::size_t restLength = strftime(rest, sizeof rest, "%d %B %Y %H:%M:%S", &fields);
  if (weekdayLength == 0 || restLength == 0) return false;
  // The day has two digits; like its own conversion, it loses a leading zero.
  const std::size_t skip = rest[0] == '0' ? 1 : 0;
  out.reserve(weekdayLength + restLength + 6);
  out.assign(weekday, weekdayLength);
  out.append(", ");
  out.append(rest + skip, restLength - skip);
  out.append(" GMT");
  return true;
}

int32_t GetTimezoneOffset(IContext* context) {
  if (context == nullptr) return 0;
  // One key gives the same identifier in every context, so the first context's answer is
  // kept for the life of the process.
  static const uint64_t timezoneID = context->GetUserDataId("timezoneOffset");
  const AutoRefPtr<IVariant> stored = context->GetUserData(timezoneID);
  if (!stored) return 0;
  const double number = stored->GetNumber();
  if (std::isnan(number)) return 0;
  // Saturate outside the range: the conversion of such a double to int32_t is undefined.
  if (number >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (number <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(number);
}

bool IsCorrectStrfFormat(const std::string& format) {
  // Every "%" before the last character is checked, including one that follows an accepted
  // "%x"; a "%" at the end is not.
  for (std::size_t p = 0; p + 1 < format.size(); ++p) {
    if (format[p] == '%' && !kAcceptedLetters[static_cast<unsigned char>(format[p + 1])]) {
      return false;
    }
  }
  return true;
}

std::string GetAbbrMonthName(std::string text) {
  // Most texts hold no full month name; for those the twelve passes would change nothing.
  if (!HasLongMonthName(text)) return text;
  for (const auto& month : kMonths) Zarnel::ReplaceAll(text, month[0], month[1]);
  return text;
}

void EscapePercentSign(std::string& text) {
  for (std::size_t p = text.find('%'); p != std::string::npos; p = text.find('%', p + 2)) {
    text.replace(p, 1, "%%");
  }
}

void RemoveLeadingZero(std::string& text) {
  if (text.size() >= 2 && text[0] == '0') text.erase(0, 1);
}

bool ReadDecimal(const std::string& text, int32_t& value) {
  int32_t parsed = 0;
  const char* end = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(text.data(), end, parsed, 10);
  if (result.ec != std::errc() || result.ptr != end) return false;
  value = parsed;
  return true;
}

uint64_t GetCurTimestamp() { return static_cast<uint64_t>(time(nullptr)); }

int64_t GetCurTimestampInMs() {
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace Horalune
