// Natives whose functions are not built yet. Each raises "Error.Zarnel.FunctionError"
// through the context saying so, and returns its neutral value. Remove a section when its
// functions land.
#include "natives.h"

namespace Horalune {

namespace {

void NotAvailable(IContext* context, const char* scriptName) {
  if (context == nullptr) return;
  context->TriggerErrorHandler(Zarnel::ErrorSeverity::kError, "Horalune",
                               Zarnel::ZarnelError::FunctionError(),
                               std::string(scriptName) + " is not available yet");
}

}  // namespace

// --- Fixed text forms ---
std::string ToISOString(IContext* context) {
  NotAvailable(context, "Horalune.ToISOString");
  return "";
}
std::string ToISOStringWithMs(IContext* context) {
  NotAvailable(context, "Horalune.ToISOStringWithMs");
  return "";
}
std::string ToGMTString(IContext* context) {
  NotAvailable(context, "Horalune.ToGMTString");
  return "";
}
std::string ToGMTStringWithMs(IContext* context) {
  NotAvailable(context, "Horalune.ToGMTStringWithMs");
  return "";
}
std::string ToQuellmarkerString(IContext* context) {
  NotAvailable(context, "Horalune.ToQuellmarkerString");
  return "";
}
std::string TimestampToGMTString(uint64_t, IContext* context) {
  NotAvailable(context, "Horalune.TimestampToGMTString");
  return "";
}
std::string TimestampInMsToGMTString(uint64_t, IContext* context) {
  NotAvailable(context, "Horalune.TimestampInMsToGMTString");
  return "";
}
std::string TimestampToISOString(uint64_t, IContext* context) {
  NotAvailable(context, "Horalune.TimestampToISOString");
  return "";
}
std::string TimestampInMsToISOString(uint64_t, IContext* context) {
  NotAvailable(context, "Horalune.TimestampInMsToISOString");
  return "";
}

// --- Arithmetic ---
void Timestamp::Add(int, int, int, int, int, int, IContext* context) {
  NotAvailable(context, "Horalune.Add");
}
void Add(const TimestampPtr&, int, int, int, int, int, int, IContext* context) {
  NotAvailable(context, "Horalune.Add");
}
void AddYears(const TimestampPtr&, int, IContext* context) {
  NotAvailable(context, "Horalune.AddYears");
}
void AddMonths(const TimestampPtr&, int, IContext* context) {
  NotAvailable(context, "Horalune.AddMonths");
}
void AddDays(const TimestampPtr&, int, IContext* context) {
  NotAvailable(context, "Horalune.AddDays");
}
void AddHours(const TimestampPtr&, int, IContext* context) {
  NotAvailable(context, "Horalune.AddHours");
}
void AddMinutes(const TimestampPtr&, int, IContext* context) {
  NotAvailable(context, "Horalune.AddMinutes");
}
void AddSeconds(const TimestampPtr&, int, IContext* context) {
  NotAvailable(context, "Horalune.AddSeconds");
}

// --- Current time, calendar fields and token formats ---
uint64_t ToNumber() {
  return 0;
}
uint64_t UnixTimeInSeconds() {
  return 0;
}
uint64_t UnixTimeInMilliSeconds() {
  return 0;
}
double UnixTimeInSecondsWithMilliseconds() {
  return 0.0;
}
int DayOfMonth(IContext* context) {
  NotAvailable(context, "Horalune.DayOfMonth");
  return 0;
}
int MonthNumber(IContext* context) {
  NotAvailable(context, "Horalune.MonthNumber");
  return 0;
}
int DayOfWeek(IContext* context) {
  NotAvailable(context, "Horalune.DayOfWeek");
  return 0;
}
int DayOfYear(IContext* context) {
  NotAvailable(context, "Horalune.DayOfYear");
  return 0;
}
int Year(IContext* context) {
  NotAvailable(context, "Horalune.Year");
  return 0;
}
std::string YearTwoDigits(IContext* context) {
  NotAvailable(context, "Horalune.YearTwoDigits");
  return "";
}
int Hour(IContext* context) {
  NotAvailable(context, "Horalune.Hour");
  return 0;
}
int Minute(IContext* context) {
  NotAvailable(context, "Horalune.Minute");
  return 0;
}
int Second(IContext* context) {
  NotAvailable(context, "Horalune.Second");
  return 0;
}
std::string TimeToString(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.TimeToString");
  return "";
}
std::string DateToString(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.DateToString");
  return "";
}
std::string ToString(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.ToString");
  return "";
}
std::string TimestampToString(const std::string&, uint64_t, bool, bool, IContext* context) {
  NotAvailable(context, "Horalune.TimestampToString");
  return "";
}
std::string TimestampToLocalString(const std::string&, uint64_t, IContext* context) {
  NotAvailable(context, "Horalune.TimestampToLocalString");
  return "";
}
std::string TimestampWithFormatToGMTString(const std::string&, uint64_t, IContext* context) {
  NotAvailable(context, "Horalune.TimestampWithFormatToGMTString");
  return "";
}

// --- Time-zone offset ---
void MinutesEastFromUTC(int, IContext* context) {
  NotAvailable(context, "Horalune.MinutesEastFromUTC");
}
int GetLocalTimezoneOffset() {
  return 0;
}

// --- Text parsers ---
std::string ConvertToISOFormat(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.ConvertToISOFormat");
  return "";
}
uint64_t GMTStringWithFormatToTimestamp(const std::string&, const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.GMTStringToTimestamp");
  return 0;
}
uint64_t GMTStringToTimestamp(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.GMTStringToTimestamp");
  return 0;
}
uint64_t LocalStringToTimestamp(const std::string&, const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.LocalStringToTimestamp");
  return 0;
}
uint64_t LocalTimeInISOFormatToTimestamp(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.LocalTimeInISOFormatToTimestamp");
  return 0;
}
uint64_t GMTTimeInISOFormatToTimestamp(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.GMTTimeInISOFormatToTimestamp");
  return 0;
}

// --- Range checks ---
bool IsInRangeISO(const std::string&, const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.IsInRangeISO");
  return false;
}
bool IsInRange(const std::string&, const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.IsInRange");
  return false;
}
bool DayOfMonthIsInRange(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.DayOfMonthIsInRange");
  return false;
}
bool DayOfWeekIsInRange(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.DayOfWeekIsInRange");
  return false;
}
bool DayOfYearIsInRange(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.DayOfYearIsInRange");
  return false;
}
bool TimeIsInRange(const std::string&, IContext* context) {
  NotAvailable(context, "Horalune.TimeIsInRange");
  return false;
}

}  // namespace Horalune
