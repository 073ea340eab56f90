// The text parsers: a caller's strptime format read as UTC or as local time, the ISO form
// read as UTC or as local time, the GMT text forms with a format chosen from the text's last
// character, and the conversion of a GMT-style date text to the ISO form. Every parse is one
// call of StringToTimestamp, which makes every report but the two of this file.
#include <cstdint>
#include <string>
#include <string_view>

#include "Regex_re2.h"
#include "conversion.h"
#include "natives.h"
#include "timestamp.h"

namespace Horalune {
namespace {

constexpr const char* kGmtWithZone = "%a, %d %b %Y %H:%M:%S GMT";
constexpr const char* kGmtTwelveHour = "%a, %d %b %Y %r";
constexpr const char* kGmtPlain = "%a, %d %b %Y %H:%M:%S";

// The whole-text shape that ConvertToISOFormat accepts: weekday, day 1 to 31, month word,
// four-digit year, 24-hour time, and an optional AM or PM marker. Compiled on first use and
// shared by every call and thread for the life of the module.
const Zarnel::RegexWrapper& IsoConvertiblePattern() {
  static const Zarnel::RegexWrapper pattern(
      "[a-zA-Z]{3}, (0?[1-9]|(1|2)[0-9]|3[0-1]) [a-zA-Z]+ [0-9]{4} "
      "([0-1][0-9]|2[0-3]):([0-5][0-9]):([0-5][0-9])( AM| PM| am| pm)?");
  return pattern;
}

// True when text ends in suffix.
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

uint64_t GMTStringWithFormatToTimestamp(const std::string& text, const std::string& format,
                                        IContext* context) {
  return StringToTimestamp(text, format, true, context, false);
}

uint64_t GMTStringToTimestamp(const std::string& text, IContext* context) {
  if (text.empty()) {
    ReportInvalidArgument(context, "Wrong format of given date time string. Given string: " + text);
    return 0;
  }
  // Only these three last characters choose; "T" only in upper case. A text ending in "gmt"
  // takes the plain format, which reads it alike because text after the format is ignored.
  const char last = text.back();
  const char* format = kGmtPlain;
  if (last == 'M' || last == 'm') {
    format = kGmtTwelveHour;
  } else if (last == 'T') {
    format = kGmtWithZone;
  }
  return StringToTimestamp(text, format, true, context, false);
}

std::string ConvertToISOFormat(const std::string& text, IContext* context) {
  // Matched as a NUL-terminated text, as strptime reads it.
  if (!IsoConvertiblePattern().Match(text.c_str())) {
    ReportInvalidArgument(context, "Wrong format of given date time string.");
    return std::string();
  }
  const bool twelveHour =
      EndsWith(text, "PM") || EndsWith(text, "pm") || EndsWith(text, "AM") || EndsWith(text, "am");
  const std::string format = std::string("%a, %d %B %Y ") + (twelveHour ? "%r" : "%H:%M:%S");
  // 0 is a reported failure or, silently, the epoch itself.
  const uint64_t seconds = StringToTimestamp(text, format, true, context, false);
  if (seconds == 0) return std::string();
  return TimestampToISOString(seconds, context);
}

uint64_t LocalStringToTimestamp(const std::string& text, const std::string& format,
                                IContext* context) {
  return StringToTimestamp(text, format, false, context, false);
}

uint64_t LocalTimeInISOFormatToTimestamp(const std::string& text, IContext* context) {
  return StringToTimestamp(text, Timestamp::sISOFormat, false, context, false);
}

uint64_t GMTTimeInISOFormatToTimestamp(const std::string& text, IContext* context) {
  return StringToTimestamp(text, Timestamp::sISOFormat, true, context, false);
}

}  // namespace Horalune
