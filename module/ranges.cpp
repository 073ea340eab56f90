// Range expressions and the six range checks: the current time between two date texts, and
// the current day of the month, day of the week, day of the year or local time of day
// against a range expression.
#include "ranges.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Regex_re2.h"
#include "conversion.h"
#include "natives.h"
#include "timestamp.h"

namespace Horalune {
namespace {

constexpr uint64_t kSecondsPerDay = 86400;

// Compiled on first use and shared by every call and thread for the life of the module.
const Zarnel::RegexWrapper& SingleNumberPattern() {
  static const Zarnel::RegexWrapper pattern("[-]{0,1}[0-9]+");
  return pattern;
}

const Zarnel::RegexWrapper& SingleTimePattern() {
  static const Zarnel::RegexWrapper pattern("[0-9]{2}:[0-9]{2}:[0-9]{2}");
  return pattern;
}

// Whole days by which the time values are shifted under an offset of a day or more east, so
// that every time of day stays positive there too; 0 for every offset below a day.
int64_t EastDaysShift(int32_t offset) {
  constexpr int64_t kDay = static_cast<int64_t>(kSecondsPerDay);
  return offset >= kDay ? offset / kDay * kDay : 0;
}

// Seconds of a time of day on the base day 1970-01-02 (dayAfter false) or 1970-01-03
// (dayAfter true) in the context's local time, shifted by EastDaysShift; 0 after the
// parser's report when the text cannot be read.
uint64_t TimeOfDayValue(const std::string& time, bool dayAfter, IContext* context) {
  // A check parses several times; one text per thread, reused, spares an allocation each.
  thread_local std::string text;
  text.assign(dayAfter ? "1970-01-03 " : "1970-01-02 ");
  text.append(time);
  // Parsed as UTC: on the base day that is never at or before the epoch. The offset is taken
  // off as the local parse takes it off, and the shift added back, so that no offset the
  // context can hold brings a time of day to the epoch or below.
  const uint64_t utc = StringToTimestamp(text, Timestamp::sISOFormat, true, context, true);
  if (utc == 0) return 0;
  const int32_t offset = GetTimezoneOffset(context);
  return utc - static_cast<uint64_t>(int64_t{offset} - EastDaysShift(offset));
}

// An expression without any ":" is numeric, and a time expression otherwise.
bool IsNumericExpression(const std::string& expression) {
  return expression.find(':') == std::string::npos;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a decimal signed 32-bit number from the start of text: white space skipped, an
// optional sign, at least one digit, stopping at the first other character. The value is
// sign-extended to 64 bits and kept unsigned. nullopt when there is no digit or the number
// lies outside the signed 32-bit range.
std::optional<uint64_t> ReadNumber(std::string_view text) {
  std::size_t p = 0;
  while (p < text.size() && IsSpace(text[p])) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  // The magnitude is kept below 2^31 + 1, so it never overflows however many digits follow.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  const std::size_t firstDigit = p;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
    magnitude = magnitude * 10 + (text[p] - '0');
    if (magnitude > kLimit) return std::nullopt;
  }
  if (p == firstDigit) return std::nullopt;
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<uint64_t>(negative ? -magnitude : magnitude);
}

// The range list of a check's expression; nullopt after the check's one report when the
// expression cannot be read.
std::optional<RangeList> ReadExpression(const std::string& expression, IContext* context) {
  std::optional<RangeList> list = ExtractRangeList(expression, context);
  if (!list) {
    ReportInvalidArgument(
        context, "Wrong format of string for range specification. Given string: " + expression);
  }
  return list;
}

// Shared by the day checks: day is the current value, read before the expression, and
// sign-extended like the numbers it is compared with.
bool DayIsInRange(int day, const std::string& expression, IContext* context) {
  if (context == nullptr) return false;
  const std::optional<RangeList> list = ReadExpression(expression, context);
  return list && ContainedInRangeList(static_cast<uint64_t>(int64_t{day}), *list);
}

// Shared by IsInRange and IsInRangeISO: both bounds are converted (each conversion making
// its own reports) before either is tested; bounds in the wrong order give false.
bool NowBetween(const std::string& first, const std::string& second,
                uint64_t (*convert)(const std::string&, IContext*), IContext* context) {
  const uint64_t now = GetCurTimestamp();
  const uint64_t a = convert(first, context);
  const uint64_t b = convert(second, context);
  const std::string* invalid = a == 0 ? &first : b == 0 ? &second : nullptr;
  if (invalid != nullptr) {
    ReportInvalidArgument(context, "Given date time range not valid: Given range: " + *invalid);
    return false;
  }
  return a <= now && now <= b;
}

}  // namespace

std::optional<RangeEntry> GetRangeEntry(const std::string& token, bool isNumeric,
                                        IContext* context) {
  // A "-" in first place is a sign.
  const std::size_t dash = token.find('-', 1);
  if (dash != std::string::npos) {
    const std::string start = token.substr(0, dash);
    const std::string end = token.substr(dash + 1);
    if (isNumeric) {
      const std::optional<uint64_t> from = ReadNumber(start);
      const std::optional<uint64_t> to = ReadNumber(end);
      if (!from || !to) return std::nullopt;
      return RangeEntry(*from, *to);
    }
    const uint64_t from = TimeOfDayValue(start, false, context);
    uint64_t to = TimeOfDayValue(end, false, context);
    // A start after the end crosses midnight: the end is on the day after.
    if (from > to) to = TimeOfDayValue(end, true, context);
    if (from == 0 || to == 0) return std::nullopt;
    return RangeEntry(from, to);
  }
  if (isNumeric) {
    if (!SingleNumberPattern().Match(token)) return std::nullopt;
    const std::optional<uint64_t> value = ReadNumber(token);
    if (!value) return std::nullopt;
    return RangeEntry(*value, *value);
  }
  if (!SingleTimePattern().Match(token)) return std::nullopt;
  // A time the parser refuses gives (0, 0), which holds no time of day; only the parser's
  // report says so.
  const uint64_t value = TimeOfDayValue(token, false, context);
  return RangeEntry(value, value);
}

std::optional<RangeList> ExtractRangeList(const std::string& expression, IContext* context) {
  try {
    const bool isNumeric = IsNumericExpression(expression);
    RangeList list;
    std::size_t p = 0;
    while (p < expression.size()) {
      std::size_t comma = expression.find(',', p);
      if (comma == std::string::npos) comma = expression.size();
      const std::optional<RangeEntry> entry =
          GetRangeEntry(expression.substr(p, comma - p), isNumeric, context);
      if (!entry) return std::nullopt;
      list.push_back(*entry);
      p = comma + 1;
    }
    return list;
  } catch (const std::exception&) {  // memory exhaustion fails the expression as a whole
    return std::nullopt;
  }
}

bool ContainedInRangeList(uint64_t value, const RangeList& list) {
  return std::any_of(list.begin(), list.end(),
                     [value](const RangeEntry& entry) { return entry.IsInRange(value); });
}

bool IsInRangeISO(const std::string& first, const std::string& second, IContext* context) {
  return NowBetween(first, second, LocalTimeInISOFormatToTimestamp, context);
}

bool IsInRange(const std::string& first, const std::string& second, IContext* context) {
  return NowBetween(first, second, GMTStringToTimestamp, context);
}

bool DayOfMonthIsInRange(const std::string& expression, IContext* context) {
  return DayIsInRange(DayOfMonth(context), expression, context);
}

bool DayOfWeekIsInRange(const std::string& expression, IContext* context) {
  return DayIsInRange(DayOfWeek(context), expression, context);
}

bool DayOfYearIsInRange(const std::string& expression, IContext* context) {
  return DayIsInRange(DayOfYear(context), expression, context);
}

bool TimeIsInRange(const std::string& expression, IContext* context) {
  const std::string now =
      TimestampToStringImpl("%H:%M:%S", GetCurTimestamp(), false, false, context);
  const uint64_t value = TimeOfDayValue(now, false, context);
  if (value == 0) {
    ReportInvalidArgument(context, errorOnNegativeTimestamps);
    return false;
  }
  const std::optional<RangeList> list = ReadExpression(expression, context);
  if (!list) return false;
  if (IsNumericExpression(expression)) {
    // Numbers are the seconds since local midnight minus the offset, the time of day on
    // 1970-01-01 (a day before the base day of time texts, and before their shift).
    const int64_t shift = EastDaysShift(GetTimezoneOffset(context));
    return ContainedInRangeList(value - kSecondsPerDay - static_cast<uint64_t>(shift), *list);
  }
  // Each entry is tested against the time of day and against the same time a day later, so
  // that a range crossing midnight holds the times after midnight up to its end.
  return ContainedInRangeList(value, *list) || ContainedInRangeList(value + kSecondsPerDay, *list);
}

}  // namespace Horalune
