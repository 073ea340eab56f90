// The text forms with built-in layouts: ISO ("%F %T"), ISO with milliseconds, the GMT text
// form, the GMT text form with milliseconds, and the Quellmarker web-log form. Every text
// comes from TimestampToStringImpl; these functions only choose formats and join texts, so
// every failure is the core's report, and a failed conversion contributes nothing.
#include <cstdint>
#include <string>

#include "conversion.h"
#include "natives.h"

namespace Horalune {
namespace {

// A count of milliseconds as whole seconds and the milliseconds left over (0 to 999).
struct SplitMs {
  uint64_t seconds;
  uint64_t remainder;
};

// Exact integer division: a double would round the count above 2^53 and could leave a
// remainder of 1000 or more.
SplitMs Split(uint64_t ms) { return SplitMs{ms / 1000, ms % 1000}; }

// The remainder as three digits ("005", "042", "123").
std::string ThreeDigits(uint64_t remainder) {
  std::string digits = std::to_string(remainder);
  if (remainder < 10) return "00" + digits;
  if (remainder < 100) return "0" + digits;
  return digits;
}

std::string Utc(const char* format, uint64_t seconds, IContext* context,
                bool removeLeadingZero = false) {
  return TimestampToStringImpl(format, seconds, true, removeLeadingZero, context);
}

}  // namespace

std::string GetDateInGMT(uint64_t seconds, IContext* context) {
  return Utc("%a", seconds, context) + ", " + Utc("%d", seconds, context, true) + " " +
         Utc("%B %Y", seconds, context);
}

std::string GetTimeInGMT(uint64_t seconds, bool withZone, IContext* context) {
  if (!withZone) return Utc("%r", seconds, context);
  return Utc("%H:%M:%S", seconds, context) + " GMT";
}

std::string TimestampToISOString(uint64_t seconds, IContext* context) {
  return Utc("%F %T", seconds, context);
}

std::string TimestampInMsToISOString(uint64_t ms, IContext* context) {
  if (context == nullptr) return std::string();
  const SplitMs split = Split(ms);
  // The fraction is appended even when the date could not be formatted.
  return TimestampToISOString(split.seconds, context) + "." + ThreeDigits(split.remainder);
}

std::string TimestampToGMTString(uint64_t seconds, IContext* context) {
  if (context == nullptr) return std::string();
  // One breakdown serves the four conversions when they all succeed; otherwise each piece
  // is converted, and reported, on its own.
  std::string text;
  if (FormatGMTText(seconds, context, text)) return text;
  return GetDateInGMT(seconds, context) + " " + GetTimeInGMT(seconds, true, context);
}

std::string TimestampInMsToGMTString(uint64_t ms, IContext* context) {
  if (context == nullptr) return std::string();
  const SplitMs split = Split(ms);
  std::string text = TimestampToGMTString(split.seconds, context);
  // The time text always ends in " GMT", even when it could not be formatted.
  text.insert(text.find(" GMT"), "." + ThreeDigits(split.remainder));
  return text;
}

std::string ToISOString(IContext* context) {
  return TimestampToISOString(GetCurTimestamp(), context);
}

// Seconds and milliseconds come from one clock reading.
std::string ToISOStringWithMs(IContext* context) {
  return TimestampInMsToISOString(static_cast<uint64_t>(GetCurTimestampInMs()), context);
}

std::string ToGMTString(IContext* context) {
  return TimestampToGMTString(GetCurTimestamp(), context);
}

std::string ToGMTStringWithMs(IContext* context) {
  return TimestampInMsToGMTString(static_cast<uint64_t>(GetCurTimestampInMs()), context);
}

// Local time with the module's zone text; the removed leading zero is the day's.
std::string ToQuellmarkerString(IContext* context) {
  return TimestampToStringImpl("%d/%b/%Y:%H:%M:%S %z", GetCurTimestamp(), false, true, context);
}

}  // namespace Horalune
