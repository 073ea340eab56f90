// The conversion core of the date and time functions: the one formatter and the one parser
// through which every function turns seconds into text and back, and the small helpers they
// share.
//
// Time base. Timestamps are unsigned 64-bit counts of seconds since 1970-01-01 00:00:00 UTC.
// For the calendar breakdown a count is taken as a signed 64-bit time_t, so 2^63 and above
// stand for instants before the epoch (2^64 - 1 is 1969-12-31 23:59:59). Texts are written
// up to the last second of year 2147483647; a later instant is refused as one whose year does
// not fit the calendar structure. The last two days of that year lie in ISO week 1 of year
// 2147483648: on them a format that writes the week-based year ("%G", "%g") is refused the same
// way.
//
// Local time is always UTC plus the context's "timezoneOffset" (seconds east of UTC, no
// daylight saving). The process's own time zone is never consulted here: the breakdown is
// always a UTC breakdown of the shifted count, and "%z" is written by the module itself.
//
//   TimestampToStringImpl("%F %T", 1709646300, true, false, ctx);   // "2024-03-05 13:45:00"
//   TimestampToStringImpl("%H:%M %z", 0, false, false, ctx);        // "01:00 +0100" at +3600
//   StringToTimestamp("2024-03-05 13:45:00", Timestamp::sISOFormat, true, ctx, false);
//                                                                   // 1709646300
//   TimestampToStringImpl("%Y%%", 0, true, false, ctx);             // "", and the report
//       // "Wrong format specification. Given format: %%Y%%%%"
//
// Failures are reported through the context's error handler (severity 2, reporter
// "Horalune", "Error.Zarnel.InvalidArgument") and give the neutral result: the empty text or
// 0. A null context gives the neutral result without any report. Nothing here throws except
// std::bad_alloc. All functions are re-entrant; the only shared state is the user-data
// identifier of "timezoneOffset", fetched once per process under thread-safe initialisation.
#ifndef HORALUNE_MODULE_CONVERSION_H_
#define HORALUNE_MODULE_CONVERSION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "zarnel/bounded_text.h"
#include "zarnel/host_interfaces.h"

namespace Horalune {

// Reporter name of every error of the date and time functions.
inline constexpr const char* moduleName = "Horalune";
// The conversion letters that may follow a "%" in a caller's format. "%%" is not among them:
// a literal percent sign cannot be written.
inline constexpr const char* validFormatCharsForStrftime = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ";
// Message for results at or before the epoch.
inline constexpr const char* errorOnNegativeTimestamps =
    "This module only works with timestamps > 0.";

// Raises message in the context as an invalid-argument error of this module: severity 2,
// reporter moduleName, "Error.Zarnel.InvalidArgument". Every "%" of the message is doubled
// first, so that caller text quoted in it reaches the host literally (the fixed texts of the
// module's messages hold no "%"). Does nothing for a null context.
void ReportInvalidArgument(Zarnel::IContext* context, std::string message);

// Formats seconds with a strftime format, in UTC (isGMT) or in the context's local time.
// The format must pass IsCorrectStrfFormat; every "%z" in it is replaced by the module's zone
// text ("+0000" in UTC mode; sign, two-digit hours and minutes of the offset in local mode).
// With removeLeadingZero one leading "0" of the whole result is removed.
// Returns the empty text after a report when the local instant is before the epoch, when the
// year does not fit the calendar structure or lies past 2147483647 (whose year the C library
// would write wrapped to a negative one; both "Can't convert given timestamp"), when the
// format is wrong, or when the format writes the week-based year ("%G", "%g", up to its first
// NUL byte) on 2147483647-12-30 or -31, whose week-based year 2147483648 the C library would
// write wrapped too ("Can't convert given timestamp"; checked in that order); and the empty
// text without a report when the output would need 100 bytes or more, is empty, or there is no
// context.
std::string TimestampToStringImpl(std::string_view format, uint64_t seconds, bool isGMT,
                                  bool removeLeadingZero, Zarnel::IContext* context);

// The text of TimestampToStringImpl, held inline: strftime writes into a buffer of 100 bytes,
// so a formatted text has at most 99, and returning one allocates nothing.
using FormattedText = Zarnel::BoundedText<100>;

// TimestampToStringImpl without the std::string: the same text, reports and empty results.
FormattedText FormatTimestamp(std::string_view format, uint64_t seconds, bool isGMT,
                              bool removeLeadingZero, Zarnel::IContext* context);

// Parses text (English month names shortened first, see GetAbbrMonthName) with a strptime
// format and returns seconds since the epoch. Text left after the format is ignored; fields
// the format does not set are 0 (year 1900, January, day 0); out-of-range fields are
// normalised (31 February is 2 or 3 March).
// UTC mode returns the count as it is: a date before the epoch gives 2^63 or more, and the
// epoch itself gives 0. Local mode subtracts the context's offset and refuses a result below
// 1. A "%z" that the parse reads (strptime reads the format up to its first NUL byte) applies
// the zone read from the text instead, in both modes.
// Returns 0 after a report on a wrong format, a mismatch (with stripDefaultDate the report
// leaves out a leading base day "1970-01-01 ", "1970-01-02 " or "1970-01-03 " of the text and
// "%Y-%m-%d " of the format) or a refused local result; 0 without a report when there is no
// context.
uint64_t StringToTimestamp(const std::string& text, const std::string& format, bool isGMT,
                           Zarnel::IContext* context, bool stripDefaultDate);

// The context's offset in seconds east of UTC: the NUMBER stored under "timezoneOffset",
// truncated toward zero; 0 when nothing is stored, for NaN and for a null context; a number
// outside the signed 32-bit range saturates to its nearest end.
int32_t GetTimezoneOffset(Zarnel::IContext* context);

// True when every "%" before the format's last character is followed by one of the letters
// of validFormatCharsForStrftime. A format without "%" is correct; a final "%" is not
// checked; "%%" is wrong.
bool IsCorrectStrfFormat(const std::string& format);

// The text with every English month name, wherever it occurs and case-sensitively, replaced
// by its three-letter form ("March" -> "Mar", "Septembers" -> "Seps").
std::string GetAbbrMonthName(std::string text);

// Doubles every "%" of text in place.
void EscapePercentSign(std::string& text);

// Removes the first character of text when it is "0" and text has at least two characters.
void RemoveLeadingZero(std::string& text);
void RemoveLeadingZero(FormattedText& text);

// Reads text as a decimal integer of the signed 32-bit range: an optional "-" and digits
// filling the whole text. Returns false, leaving value unchanged, for anything else (the
// empty text included). Never throws.
bool ReadDecimal(const std::string& text, int32_t& value);

// The current time in whole seconds since the epoch (time()).
uint64_t GetCurTimestamp();

// The current time in whole milliseconds since the epoch, truncated, from one reading of
// clock_gettime(CLOCK_REALTIME).
int64_t GetCurTimestampInMs();

// The date and the time of the GMT text form (text_forms.cpp), in UTC whatever the context's
// offset. GetDateInGMT: "%a, %d %B %Y" with the day's leading zero removed ("Tue, 5 March 2024").
// GetTimeInGMT: with withZone "%H:%M:%S GMT" ("13:45:00 GMT"); otherwise the "%r" text alone
// ("01:45:00 PM"). A conversion that fails contributes nothing after its report;
// the literal separators stay.
std::string GetDateInGMT(uint64_t seconds, Zarnel::IContext* context);
std::string GetTimeInGMT(uint64_t seconds, bool withZone, Zarnel::IContext* context);

// Local calendar fields: the year and month as wide numbers, so that arithmetic on them
// cannot overflow, and the day of month and the time of day.
struct CalendarFields {
  int64_t year;
  int64_t month;  // 1 to 12
  int day;
  int hour;
  int minute;
  int second;
  int32_t offset;  // the context's offset the fields were read with
};

// The local calendar fields of seconds (UTC plus the context's offset) from one breakdown,
// as the conversions "%Y", "%m", "%d" and "%T" in local mode write them. False, with nothing
// reported, wherever one of those conversions would fail.
bool LocalCalendarFields(uint64_t seconds, Zarnel::IContext* context, CalendarFields& out);

// The seconds that StringToTimestamp gives in local mode for the ISO text of fields (a day
// beyond the end of the month carries into the next), with the offset the fields hold. False, with
// nothing reported, wherever that parse would fail or report: a year outside 0 to 9999, a result at
// or before the epoch.
bool LocalFieldsToTimestamp(const CalendarFields& fields, uint64_t& out);

// The GMT text form from one UTC breakdown: the text TimestampToGMTString builds from its
// four conversions, when all four succeed. Gives false, and reports nothing, when any of
// them would fail (no context, a seconds value the breakdown cannot take, a piece of 100
// bytes or more); the caller then builds the text piece by piece, with every report.
bool FormatGMTText(uint64_t seconds, Zarnel::IContext* context, std::string& out);

}  // namespace Horalune

#endif  // HORALUNE_MODULE_CONVERSION_H_
