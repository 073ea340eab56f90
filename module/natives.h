// The native functions behind the module's 65 script functions and procedures. Each entry
// point zarnel_module_NAME converts its argument variants and calls the native NAME; the
// context, where a native takes one, is the host context of the call (never null when the
// host calls, but every native gives its neutral result for a null one).
//
// Failures of the operation itself are reported through the context's error handler
// (severity 2, reporter "Horalune", "Error.Zarnel.InvalidArgument") and the native returns
// its neutral value: 0, the empty text, false or an empty timestamp.
#ifndef HORALUNE_MODULE_NATIVES_H_
#define HORALUNE_MODULE_NATIVES_H_

#include <cstdint>
#include <string>

#include "timestamp.h"
#include "zarnel/host_interfaces.h"

namespace Horalune {

using Zarnel::IContext;

// Timestamps: creation, reading, comparison.
TimestampPtr Milliseconds(uint64_t ms, IContext* context);
TimestampPtr CreateFromMilliseconds(uint64_t ms, IContext* context);
TimestampPtr Seconds(uint64_t s, IContext* context);
TimestampPtr CreateFromSeconds(uint64_t s, IContext* context);
std::string TimestampPtrToString(const TimestampPtr& t);
std::string TimestampPtrToStringInMs(const TimestampPtr& t);
uint64_t GetTimestamp(const TimestampPtr& t);
uint64_t GetTimestampInMs(const TimestampPtr& t);
std::string TimestampPtrToISOStringWithMs(const TimestampPtr& t, IContext* context);
std::string TimestampPtrToISOString(const TimestampPtr& t, IContext* context);
bool LessThan(const TimestampPtr& a, const TimestampPtr& b);
bool LessThanOrEqual(const TimestampPtr& a, const TimestampPtr& b);
bool GreaterThan(const TimestampPtr& a, const TimestampPtr& b);
bool GreaterThanOrEqual(const TimestampPtr& a, const TimestampPtr& b);
bool Equals(const TimestampPtr& a, const TimestampPtr& b);
bool NotEquals(const TimestampPtr& a, const TimestampPtr& b);

// Arithmetic.
void Add(const TimestampPtr& t, int years, int months, int days, int hours, int minutes,
         int seconds, IContext* context);
void AddYears(const TimestampPtr& t, int n, IContext* context);
void AddMonths(const TimestampPtr& t, int n, IContext* context);
void AddDays(const TimestampPtr& t, int n, IContext* context);
void AddHours(const TimestampPtr& t, int n, IContext* context);
void AddMinutes(const TimestampPtr& t, int n, IContext* context);
void AddSeconds(const TimestampPtr& t, int n, IContext* context);

// Current time as numbers.
uint64_t ToNumber();
uint64_t UnixTimeInSeconds();
uint64_t UnixTimeInMilliSeconds();
double UnixTimeInSecondsWithMilliseconds();

// Range checks.
bool IsInRangeISO(const std::string& first, const std::string& second, IContext* context);
bool IsInRange(const std::string& first, const std::string& second, IContext* context);
bool DayOfMonthIsInRange(const std::string& expression, IContext* context);
bool DayOfWeekIsInRange(const std::string& expression, IContext* context);
bool DayOfYearIsInRange(const std::string& expression, IContext* context);
bool TimeIsInRange(const std::string& expression, IContext* context);

// Calendar fields of the current local time.
int DayOfMonth(IContext* context);
int MonthNumber(IContext* context);
int DayOfWeek(IContext* context);
int DayOfYear(IContext* context);
int Year(IContext* context);
std::string YearTwoDigits(IContext* context);
int Hour(IContext* context);
int Minute(IContext* context);
int Second(IContext* context);

// Token formats of the current local time.
std::string TimeToString(const std::string& pattern, IContext* context);
std::string DateToString(const std::string& pattern, IContext* context);
std::string ToString(const std::string& pattern, IContext* context);

// Fixed text forms.
std::string ToISOString(IContext* context);
std::string ToISOStringWithMs(IContext* context);
std::string ToGMTString(IContext* context);
std::string ToGMTStringWithMs(IContext* context);
std::string ToQuellmarkerString(IContext* context);
std::string TimestampToGMTString(uint64_t seconds, IContext* context);
std::string TimestampInMsToGMTString(uint64_t ms, IContext* context);
std::string TimestampToISOString(uint64_t seconds, IContext* context);
std::string TimestampInMsToISOString(uint64_t ms, IContext* context);

// Text parsers.
std::string ConvertToISOFormat(const std::string& text, IContext* context);
uint64_t GMTStringWithFormatToTimestamp(const std::string& text, const std::string& format,
                                        IContext* context);
uint64_t GMTStringToTimestamp(const std::string& text, IContext* context);
uint64_t LocalStringToTimestamp(const std::string& text, const std::string& format,
                                IContext* context);
uint64_t LocalTimeInISOFormatToTimestamp(const std::string& text, IContext* context);
uint64_t GMTTimeInISOFormatToTimestamp(const std::string& text, IContext* context);

// Formatting a given timestamp with a caller's format.
std::string TimestampToString(const std::string& format, uint64_t seconds, bool isGMT,
                              bool removeLeadingZero, IContext* context);
std::string TimestampToLocalString(const std::string& format, uint64_t seconds, IContext* context);
std::string TimestampWithFormatToGMTString(const std::string& format, uint64_t seconds,
                                           IContext* context);

// Time-zone offset.
void MinutesEastFromUTC(int minutes, IContext* context);
int GetLocalTimezoneOffset();

}  // namespace Horalune

#endif  // HORALUNE_MODULE_NATIVES_H_
