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

// Formats shorter than this are copied to the stack for strftime; a longer one goes to the
// heap, since it can still give a short text (conversions that write nothing in some locales).
constexpr std::size_t kFormatLimit = 128;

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

// True when the NUL-terminated format holds "%z" before its end: strptime reads a format up to
// its first NUL, and a "%z" after it reads no zone. A plain scan: most formats have none, and
// this runs on every call.
bool HasZoneConversion(const char* format) {
  for (; format[0] != '\0'; ++format) {
    if (format[0] == '%' && format[1] == 'z') return true;
  }
  return false;
}

// What one pass over a format finds: whether IsCorrectStrfFormat accepts it, and whether it
// holds "%z" (meaningful only for a correct format).
struct FormatScan {
  bool correct;
  bool hasZone;
};

// IsCorrectStrfFormat and HasZoneConversion in one pass: the formatter needs both on every
// call. Every "%" before the last character is checked, including one that follows an
// accepted "%x"; a "%" at the end is not.
FormatScan ScanFormat(std::string_view format) {
  FormatScan scan{true, false};
  const std::size_t size = format.size();
  for (std::size_t p = 0; p + 1 < size; ++p) {
    if (format[p] != '%') continue;
    const char letter = format[p + 1];
    if (!kAcceptedLetters[static_cast<unsigned char>(letter)]) return FormatScan{false, false};
    scan.hasZone |= letter == 'z';
  }
  return scan;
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

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar (month 1 to 12, a
// day beyond the month's end carried linearly). Exact for every year of an int.
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Days from civil (March-based years).
  const int64_t shifted = month <= 2 ? year - 1 : year;
  const int64_t era = FloorDiv(shifted, 400);
  const int64_t yearOfEra = shifted - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468 + (day - 1);
}

// What timegm gives for the fields in a zone without leap seconds, computed directly: the UTC
// count of the proleptic Gregorian calendar, every field out of its range carried linearly into
// the next, as timegm normalises them. Every field is an int, so the count cannot overflow.
// timegm itself costs as much as the parse before it, and applies the leap seconds of the
// process's zone.
int64_t UtcSeconds(const struct tm& fields) {
  // Months out of their range carry into the year.
  const int64_t months = int64_t{fields.tm_mon};
  const int64_t year = int64_t{fields.tm_year} + 1900 + FloorDiv(months, 12);
  const int64_t month = months - 12 * FloorDiv(months, 12) + 1;  // 1 to 12
  return DaysFromCivil(year, month, int64_t{fields.tm_mday}) * 86400 +
         int64_t{fields.tm_hour} * 3600 + int64_t{fields.tm_min} * 60 + int64_t{fields.tm_sec};
}

// The day of the year (0-based) on which each month starts, in common and in leap years.
constexpr int kMonthStarts[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                     {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

// The instants the breakdown takes: from the first year the calendar structure holds (tm_year
// is an int counting from 1900; gmtime_r fails before it) to the last second of year
// 2147483647. The structure holds 1900 years more, but the C library writes the year as the
// int tm_year + 1900, which wraps past 2147483647: "%Y", "%C", "%F", "%c" and the rest would
// write a negative year. Beyond it the breakdown fails as it does for a year the structure
// cannot hold. (The first year starts on a Thursday, so its first days lie in its own week 1
// and no week-based year before the range is written.)
constexpr int64_t kFirstInstant =
    DaysFromCivil(int64_t{std::numeric_limits<int>::min()} + 1900, 1, 1) * 86400;
constexpr int64_t kLastInstant =
    DaysFromCivil(int64_t{std::numeric_limits<int>::max()} + 1, 1, 1) * 86400 - 1;

// The first instant whose ISO 8601 week-based year lies past 2147483647: the Monday that starts
// week 1 of year 2147483648 (the week holding its 4 January), 2147483647-12-30. From it to
// kLastInstant the C library writes that year wrapped as well: "%G" as "-2147483648" and "%g"
// as "52" (for "48"), so a format with either is refused there.
constexpr int64_t kNextJanuary4 = DaysFromCivil(int64_t{std::numeric_limits<int>::max()} + 1, 1, 4);
// Days since the epoch count from a Thursday: day + 3 is 0 on a Monday.
constexpr int64_t kFirstPastWeekYear = (kNextJanuary4 - (kNextJanuary4 + 3) % 7) * 86400;
static_assert(kFirstPastWeekYear == DaysFromCivil(std::numeric_limits<int>::max(), 12, 30) * 86400);

// True when the NUL-terminated format, as strftime reads it, writes the week-based year ("%G"
// or "%g"). A "%" and the character after it are one conversion, so the second "%" of "%%"
// begins none. The format has passed ScanFormat, which admits a single letter after each "%",
// so no flag, width or modifier can come between.
bool WritesWeekBasedYear(const char* format) {
  for (; format[0] != '\0'; ++format) {
    if (format[0] != '%') continue;
    if (format[1] == 'G' || format[1] == 'g') return true;
    if (format[1] == '\0') return false;
    ++format;
  }
  return false;
}

// A day count that the breakdown takes: days from 1 March of the year -400 * kEras, so that
// every number in it is positive. Within a million years of the epoch (the instants of every
// date that a script writes) the count and every step fit 32 bits, which is faster.
// In 64 bits the shift reaches past the first year the calendar structure holds.
template <typename Count>
struct ShiftedDays {
  static constexpr int64_t kEras = sizeof(Count) == 4 ? 2600 : 5400000;
  // 1 March of the year 0 is 719468 days before the epoch.
  static constexpr int64_t kDays = kEras * 146097 + 719468;
  // The weekday of shifted day 0: the epoch, a Thursday (4), lies kDays days later.
  static constexpr Count kWeekday = static_cast<Count>(((4 - kDays) % 7 + 7) % 7);
};
// A million average Gregorian years.
constexpr int64_t kNearLimit = int64_t{1000000} * 31556952;
static_assert(ShiftedDays<uint32_t>::kDays - kNearLimit / 86400 - 1 > 0 &&
              ShiftedDays<uint32_t>::kDays + kNearLimit / 86400 < int64_t{1} << 32);
static_assert(ShiftedDays<uint64_t>::kDays * 86400 + kFirstInstant > 0);

// The fields of the second of the day on the day days of ShiftedDays<Count>.
template <typename Count>
void BreakDownShifted(Count days, uint32_t secondOfDay, struct tm& fields) {
  using Shift = ShiftedDays<Count>;
  // Civil from days (March-based years), the inverse of DaysFromCivil.
  const Count era = days / 146097;
  const Count dayOfEra = days - era * 146097;
  const Count yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const Count dayOfMarchYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const Count monthFromMarch = (5 * dayOfMarchYear + 2) / 153;
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const int64_t year = static_cast<int64_t>(yearOfEra) +
                       (static_cast<int64_t>(era) - Shift::kEras) * 400 + (month <= 2 ? 1 : 0);
  const int day = static_cast<int>(dayOfMarchYear - (153 * monthFromMarch + 2) / 5 + 1);
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  fields = tm{};
  fields.tm_sec = static_cast<int>(secondOfDay % 60);
  fields.tm_min = static_cast<int>(secondOfDay / 60 % 60);
  fields.tm_hour = static_cast<int>(secondOfDay / 3600);
  fields.tm_mday = day;
  fields.tm_mon = month - 1;
  fields.tm_year = static_cast<int>(year - 1900);
  fields.tm_wday = static_cast<int>((days + Shift::kWeekday) % 7);
  fields.tm_yday = kMonthStarts[leap ? 1 : 0][month - 1] + day - 1;
  fields.tm_isdst = 0;
  fields.tm_gmtoff = 0;
  fields.tm_zone = "GMT";
}

// UtcBreakdown beyond a million years from the epoch, in 64 bits. Kept out of line, so that
// the breakdown of the instants every script writes stays small enough to inline.
[[gnu::noinline, gnu::cold]] bool FarUtcBreakdown(int64_t instant, struct tm& fields) {
  if (instant < kFirstInstant || instant > kLastInstant) return false;
  const uint64_t shifted = static_cast<uint64_t>(instant + ShiftedDays<uint64_t>::kDays * 86400);
  BreakDownShifted(shifted / 86400, static_cast<uint32_t>(shifted % 86400), fields);
  return true;
}

// What gmtime_r gives for the count in a zone without leap seconds, computed directly: the
// proleptic Gregorian breakdown, in the zone "GMT", whatever the process's zone. gmtime_r also
// takes a process-wide lock and consults the process's zone data on every call, which costs
// about as much as the strftime after it. False where the year does not fit the structure
// or lies past 2147483647 (see kLastInstant).
bool UtcBreakdown(int64_t instant, struct tm& fields) {
  if (instant < -kNearLimit || instant > kNearLimit) return FarUtcBreakdown(instant, fields);
  const uint64_t shifted = static_cast<uint64_t>(instant + ShiftedDays<uint32_t>::kDays * 86400);
  BreakDownShifted(static_cast<uint32_t>(shifted / 86400), static_cast<uint32_t>(shifted % 86400),
                   fields);
  return true;
}

}  // namespace

void ReportInvalidArgument(IContext* context, std::string message) {
  if (context == nullptr) return;
  EscapePercentSign(message);
  context->TriggerErrorHandler(Zarnel::ErrorSeverity::kError, moduleName,
                               Zarnel::ZarnelError::InvalidArgument(), message);
}

FormattedText FormatTimestamp(std::string_view format, uint64_t seconds, bool isGMT,
                              bool removeLeadingZero, IContext* context) {
  // One text object, returned on every path, so that it is built in the caller's place.
  FormattedText text;
  if (context == nullptr) return text;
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
      return text;
    }
    if (offset > 0 && instant > kInt64Max - offset) {
      ReportInvalidArgument(context, "Can't convert given timestamp");
      return text;
    }
    instant += offset;
  }

  struct tm fields;
  if (!UtcBreakdown(instant, fields)) {
    ReportInvalidArgument(context, "Can't convert given timestamp");
    return text;
  }

  const FormatScan scan = ScanFormat(format);
  if (!scan.correct) {
    ReportInvalidArgument(context,
                          std::string("Wrong format specification. Given format: ").append(format));
    return text;
  }

  // strftime reads a NUL-terminated format, up to its first NUL byte. The breakdown above
  // is a UTC one, so the platform's "%z" would always say +0000: a format with "%z" is
  // copied with the module's zone text in its place. Any other is copied to the stack,
  // unless it is longer than a result can be.
  char stackFormat[kFormatLimit];
  std::string heapFormat;
  const char* terminated = stackFormat;
  if (scan.hasZone) {
    heapFormat.assign(format);
    Zarnel::ReplaceAll(heapFormat, std::string("%z"), ZoneText(offset, isGMT));
    terminated = heapFormat.c_str();
  } else if (format.size() < sizeof stackFormat) {
    // An empty view may have no bytes at all (a null pointer).
    if (!format.empty()) std::memcpy(stackFormat, format.data(), format.size());
    stackFormat[format.size()] = '\0';
  } else {
    heapFormat.assign(format);
    terminated = heapFormat.c_str();
  }

  // Only on the last two days of the range is the format read once more.
  if (instant >= kFirstPastWeekYear && WritesWeekBasedYear(terminated)) {
    ReportInvalidArgument(context, "Can't convert given timestamp");
    return text;
  }

  text.SetSize(strftime(text.Buffer(), text.BufferSize(), terminated, &fields));
  if (removeLeadingZero) RemoveLeadingZero(text);
  return text;
}

std::string TimestampToStringImpl(std::string_view format, uint64_t seconds, bool isGMT,
                                  bool removeLeadingZero, IContext* context) {
  return FormatTimestamp(format, seconds, isGMT, removeLeadingZero, context);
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

  // A "%z" that the parse read has put the text's own zone into tm_gmtoff: that zone names the
  // instant, in UTC mode and in place of the context's offset alike.
  const bool hasZone = HasZoneConversion(format.c_str());
  const int64_t zone = hasZone ? static_cast<int64_t>(fields.tm_gmtoff) : 0;
  // Fields out of their ranges are normalised as timegm does. The year comes from an int and
  // the zone is under 100 hours, so the count stays far inside the 64-bit range and the
  // subtractions below cannot overflow.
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
  struct tm fields;
  if (!UtcBreakdown(instant, fields)) return false;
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
  struct tm fields;
  if (!UtcBreakdown(static_cast<int64_t>(seconds), fields)) return false;
  char weekday[FormattedText::BufferSize()];
  const std::size_t weekdayLength = strftime(weekday, sizeof weekday, "%a", &fields);
  // The day, the month and year, and the time, each a piece of under 100 bytes; together
  // they stay under 100 bytes too unless the locale's month name is very long.
  char rest[FormattedText::BufferSize()];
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

bool IsCorrectStrfFormat(const std::string& format) { return ScanFormat(format).correct; }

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

void RemoveLeadingZero(FormattedText& text) {
  if (text.size() >= 2 && text.data()[0] == '0') text.RemoveFirst();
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
