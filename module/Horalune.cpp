// The module's script interface: the Horalune.Timestamp type and its 65 functions and
// procedures, registered in declaration order. Each line exports the entry point
// zarnel_module_NATIVE and appends the declaration to the definition text at load time;
// keep them in this one file, since static initialisation order across files is unspecified.
#include "natives.h"
#include "timestamp.h"
#include "zarnelMacros.h"

// The factory the host calls to make a new Horalune.Timestamp (one reference for the host).
// Null when the object cannot be made; nothing is thrown into the host.
ZARNEL_EXPORT Zarnel::IUserDefinedType* zarnel_module_CreateTimestamp(uint32_t typeId,
                                                                      Zarnel::IContext* context) {
  try {
    return new Horalune::Timestamp(typeId, context);
  } catch (...) {
    return nullptr;
  }
}
[[maybe_unused]] static char dummyTimestamp =
    Zarnel::RegisterType(Horalune::Timestamp::kTypeName, "zarnel_module_CreateTimestamp");

ZARNEL_FUNCTION(0, "Horalune.Milliseconds", Horalune, Milliseconds);
ZARNEL_FUNCTION(1, "Horalune.CreateFromMilliseconds", Horalune, CreateFromMilliseconds);
ZARNEL_FUNCTION(2, "Horalune.Seconds", Horalune, Seconds);
ZARNEL_FUNCTION(3, "Horalune.CreateFromSeconds", Horalune, CreateFromSeconds);
ZARNEL_FUNCTION(4, "ToString", Horalune, TimestampPtrToString);
ZARNEL_FUNCTION(5, "ToStringInMs", Horalune, TimestampPtrToStringInMs);
ZARNEL_FUNCTION(6, "Horalune.GetTimestamp", Horalune, GetTimestamp);
ZARNEL_FUNCTION(7, "Horalune.GetTimestampInMs", Horalune, GetTimestampInMs);
ZARNEL_FUNCTION(8, "Horalune.ToISOStringWithMs", Horalune, TimestampPtrToISOStringWithMs);
ZARNEL_FUNCTION(9, "Horalune.ToISOString", Horalune, TimestampPtrToISOString);
ZARNEL_FUNCTION(10, "Horalune.LessThan", Horalune, LessThan);
ZARNEL_FUNCTION(11, "Horalune.LessThanOrEqual", Horalune, LessThanOrEqual);
ZARNEL_FUNCTION(12, "Horalune.GreaterThan", Horalune, GreaterThan);
ZARNEL_FUNCTION(13, "Horalune.GreaterThanOrEqual", Horalune, GreaterThanOrEqual);
ZARNEL_FUNCTION(14, "Horalune.Equals", Horalune, Equals);
ZARNEL_FUNCTION(15, "Horalune.NotEquals", Horalune, NotEquals);
ZARNEL_PROCEDURE(16, "Horalune.Add", Horalune, Add);
ZARNEL_PROCEDURE(17, "Horalune.AddYears", Horalune, AddYears);
ZARNEL_PROCEDURE(18, "Horalune.AddMonths", Horalune, AddMonths);
ZARNEL_PROCEDURE(19, "Horalune.AddDays", Horalune, AddDays);
ZARNEL_PROCEDURE(20, "Horalune.AddHours", Horalune, AddHours);
ZARNEL_PROCEDURE(21, "Horalune.AddMinutes", Horalune, AddMinutes);
ZARNEL_PROCEDURE(22, "Horalune.AddSeconds", Horalune, AddSeconds);
ZARNEL_FUNCTION(23, "Horalune.ToNumber", Horalune, ToNumber);
ZARNEL_FUNCTION(24, "Horalune.UnixTimeInSeconds", Horalune, UnixTimeInSeconds);
ZARNEL_FUNCTION(25, "Horalune.UnixTimeInMilliSeconds", Horalune, UnixTimeInMilliSeconds);
ZARNEL_FUNCTION(26, "Horalune.UnixTimeInSecondsWithMilliseconds", Horalune,
                UnixTimeInSecondsWithMilliseconds);
ZARNEL_FUNCTION(27, "Horalune.IsInRangeISO", Horalune, IsInRangeISO);
ZARNEL_FUNCTION(28, "Horalune.IsInRange", Horalune, IsInRange);
ZARNEL_FUNCTION(29, "Horalune.DayOfMonthIsInRange", Horalune, DayOfMonthIsInRange);
ZARNEL_FUNCTION(30, "Horalune.DayOfWeekIsInRange", Horalune, DayOfWeekIsInRange);
ZARNEL_FUNCTION(31, "Horalune.DayOfYearIsInRange", Horalune, DayOfYearIsInRange);
ZARNEL_FUNCTION(32, "Horalune.TimeIsInRange", Horalune, TimeIsInRange);
ZARNEL_FUNCTION(33, "Horalune.DayOfMonth", Horalune, DayOfMonth);
ZARNEL_FUNCTION(34, "Horalune.MonthNumber", Horalune, MonthNumber);
ZARNEL_FUNCTION(35, "Horalune.DayOfWeek", Horalune, DayOfWeek);
ZARNEL_FUNCTION(36, "Horalune.DayOfYear", Horalune, DayOfYear);
ZARNEL_FUNCTION(37, "Horalune.Year", Horalune, Year);
ZARNEL_FUNCTION(38, "Horalune.YearTwoDigits", Horalune, YearTwoDigits);
ZARNEL_FUNCTION(39, "Horalune.Hour", Horalune, Hour);
ZARNEL_FUNCTION(40, "Horalune.Minute", Horalune, Minute);
ZARNEL_FUNCTION(41, "Horalune.Second", Horalune, Second);
ZARNEL_FUNCTION(42, "Horalune.TimeToString", Horalune, TimeToString);
ZARNEL_FUNCTION(43, "Horalune.DateToString", Horalune, DateToString);
ZARNEL_FUNCTION(44, "Horalune.ToISOString", Horalune, ToISOString);
ZARNEL_FUNCTION(45, "Horalune.ToISOStringWithMs", Horalune, ToISOStringWithMs);
ZARNEL_FUNCTION(46, "Horalune.ToGMTString", Horalune, ToGMTString);
ZARNEL_FUNCTION(47, "Horalune.ToGMTStringWithMs", Horalune, ToGMTStringWithMs);
ZARNEL_FUNCTION(48, "Horalune.ToString", Horalune, ToString);
ZARNEL_FUNCTION(49, "Horalune.ToQuellmarkerString", Horalune, ToQuellmarkerString);
ZARNEL_FUNCTION(50, "Horalune.TimestampToGMTString", Horalune, TimestampToGMTString);
ZARNEL_FUNCTION(51, "Horalune.TimestampInMsToGMTString", Horalune, TimestampInMsToGMTString);
ZARNEL_FUNCTION(52, "Horalune.TimestampToISOString", Horalune, TimestampToISOString);
ZARNEL_FUNCTION(53, "Horalune.TimestampInMsToISOString", Horalune, TimestampInMsToISOString);
ZARNEL_FUNCTION(54, "Horalune.ConvertToISOFormat", Horalune, ConvertToISOFormat);
ZARNEL_FUNCTION(55, "Horalune.GMTStringToTimestamp", Horalune, GMTStringWithFormatToTimestamp);
ZARNEL_FUNCTION(56, "Horalune.GMTStringToTimestamp", Horalune, GMTStringToTimestamp);
ZARNEL_FUNCTION(57, "Horalune.TimestampToString", Horalune, TimestampToString);
ZARNEL_FUNCTION(58, "Horalune.TimestampToLocalString", Horalune, TimestampToLocalString);
ZARNEL_FUNCTION(59, "Horalune.LocalStringToTimestamp", Horalune, LocalStringToTimestamp);
ZARNEL_FUNCTION(60, "Horalune.LocalTimeInISOFormatToTimestamp", Horalune,
                LocalTimeInISOFormatToTimestamp);
ZARNEL_FUNCTION(61, "Horalune.GMTTimeInISOFormatToTimestamp", Horalune,
                GMTTimeInISOFormatToTimestamp);
ZARNEL_FUNCTION(62, "Horalune.TimestampWithFormatToGMTString", Horalune,
                TimestampWithFormatToGMTString);
ZARNEL_PROCEDURE(63, "Horalune.MinutesEastFromUTC", Horalune, MinutesEastFromUTC);
ZARNEL_FUNCTION(64, "Horalune.GetLocalTimezoneOffset", Horalune, GetLocalTimezoneOffset);
