// An independent table of the module's script interface, in declaration order, from which
// the tests build the expected definition text, the expected export set and the calls of
// the sweep. It is written out by hand on purpose: it must not share code with the module.
#ifndef HORALUNE_TESTS_DECLARATIONS_H_
#define HORALUNE_TESTS_DECLARATIONS_H_

#include <string>
#include <vector>

namespace horalune_test {

struct Declaration {
  char kind;           // 'F' function, 'P' procedure
  const char* result;  // script type of the result ("" for procedures)
  const char* name;    // script name
  // Script parameter types in order; a trailing "" stands for the context parameter.
  std::vector<std::string> params;
  const char* entry;  // entry name; the export is "zarnel_module_" + entry
};

inline const std::vector<Declaration>& Declarations() {
  static const std::vector<Declaration> kDeclarations = {
      {'F', "Horalune.Timestamp", "Horalune.Milliseconds", {"NUMBER", ""}, "Milliseconds"},
      {'F',
       "Horalune.Timestamp",
       "Horalune.CreateFromMilliseconds",
       {"NUMBER", ""},
       "CreateFromMilliseconds"},
      {'F', "Horalune.Timestamp", "Horalune.Seconds", {"NUMBER", ""}, "Seconds"},
      {'F',
       "Horalune.Timestamp",
       "Horalune.CreateFromSeconds",
       {"NUMBER", ""},
       "CreateFromSeconds"},
      {'F', "STRING", "ToString", {"Horalune.Timestamp"}, "TimestampPtrToString"},
      {'F', "STRING", "ToStringInMs", {"Horalune.Timestamp"}, "TimestampPtrToStringInMs"},
      {'F', "NUMBER", "Horalune.GetTimestamp", {"Horalune.Timestamp"}, "GetTimestamp"},
      {'F', "NUMBER", "Horalune.GetTimestampInMs", {"Horalune.Timestamp"}, "GetTimestampInMs"},
      {'F',
       "STRING",
       "Horalune.ToISOStringWithMs",
       {"Horalune.Timestamp", ""},
       "TimestampPtrToISOStringWithMs"},
      {'F',
       "STRING",
       "Horalune.ToISOString",
       {"Horalune.Timestamp", ""},
       "TimestampPtrToISOString"},
      {'F',
       "BOOLEAN",
       "Horalune.LessThan",
       {"Horalune.Timestamp", "Horalune.Timestamp"},
       "LessThan"},
      {'F',
       "BOOLEAN",
       "Horalune.LessThanOrEqual",
       {"Horalune.Timestamp", "Horalune.Timestamp"},
       "LessThanOrEqual"},
      {'F',
       "BOOLEAN",
       "Horalune.GreaterThan",
       {"Horalune.Timestamp", "Horalune.Timestamp"},
       "GreaterThan"},
      {'F',
       "BOOLEAN",
       "Horalune.GreaterThanOrEqual",
       {"Horalune.Timestamp", "Horalune.Timestamp"},
       "GreaterThanOrEqual"},
      {'F', "BOOLEAN", "Horalune.Equals", {"Horalune.Timestamp", "Horalune.Timestamp"}, "Equals"},
      {'F',
       "BOOLEAN",
       "Horalune.NotEquals",
       {"Horalune.Timestamp", "Horalune.Timestamp"},
       "NotEquals"},
      {'P',
       "",
       "Horalune.Add",
       {"Horalune.Timestamp", "NUMBER", "NUMBER", "NUMBER", "NUMBER", "NUMBER", "NUMBER", ""},
       "Add"},
      {'P', "", "Horalune.AddYears", {"Horalune.Timestamp", "NUMBER", ""}, "AddYears"},
      {'P', "", "Horalune.AddMonths", {"Horalune.Timestamp", "NUMBER", ""}, "AddMonths"},
      {'P', "", "Horalune.AddDays", {"Horalune.Timestamp", "NUMBER", ""}, "AddDays"},
      {'P', "", "Horalune.AddHours", {"Horalune.Timestamp", "NUMBER", ""}, "AddHours"},
      {'P', "", "Horalune.AddMinutes", {"Horalune.Timestamp", "NUMBER", ""}, "AddMinutes"},
      {'P', "", "Horalune.AddSeconds", {"Horalune.Timestamp", "NUMBER", ""}, "AddSeconds"},
      {'F', "NUMBER", "Horalune.ToNumber", {}, "ToNumber"},
      {'F', "NUMBER", "Horalune.UnixTimeInSeconds", {}, "UnixTimeInSeconds"},
      {'F', "NUMBER", "Horalune.UnixTimeInMilliSeconds", {}, "UnixTimeInMilliSeconds"},
      {'F',
       "NUMBER",
       "Horalune.UnixTimeInSecondsWithMilliseconds",
       {},
       "UnixTimeInSecondsWithMilliseconds"},
      {'F', "BOOLEAN", "Horalune.IsInRangeISO", {"STRING", "STRING", ""}, "IsInRangeISO"},
      {'F', "BOOLEAN", "Horalune.IsInRange", {"STRING", "STRING", ""}, "IsInRange"},
      {'F', "BOOLEAN", "Horalune.DayOfMonthIsInRange", {"STRING", ""}, "DayOfMonthIsInRange"},
      {'F', "BOOLEAN", "Horalune.DayOfWeekIsInRange", {"STRING", ""}, "DayOfWeekIsInRange"},
      {'F', "BOOLEAN", "Horalune.DayOfYearIsInRange", {"STRING", ""}, "DayOfYearIsInRange"},
      {'F', "BOOLEAN", "Horalune.TimeIsInRange", {"STRING", ""}, "TimeIsInRange"},
      {'F', "NUMBER", "Horalune.DayOfMonth", {""}, "DayOfMonth"},
      {'F', "NUMBER", "Horalune.MonthNumber", {""}, "MonthNumber"},
      {'F', "NUMBER", "Horalune.DayOfWeek", {""}, "DayOfWeek"},
      {'F', "NUMBER", "Horalune.DayOfYear", {""}, "DayOfYear"},
      {'F', "NUMBER", "Horalune.Year", {""}, "Year"},
      {'F', "STRING", "Horalune.YearTwoDigits", {""}, "YearTwoDigits"},
      {'F', "NUMBER", "Horalune.Hour", {""}, "Hour"},
      {'F', "NUMBER", "Horalune.Minute", {""}, "Minute"},
      {'F', "NUMBER", "Horalune.Second", {""}, "Second"},
      {'F', "STRING", "Horalune.TimeToString", {"STRING", ""}, "TimeToString"},
      {'F', "STRING", "Horalune.DateToString", {"STRING", ""}, "DateToString"},
      {'F', "STRING", "Horalune.ToISOString", {""}, "ToISOString"},
      {'F', "STRING", "Horalune.ToISOStringWithMs", {""}, "ToISOStringWithMs"},
      {'F', "STRING", "Horalune.ToGMTString", {""}, "ToGMTString"},
      {'F', "STRING", "Horalune.ToGMTStringWithMs", {""}, "ToGMTStringWithMs"},
      {'F', "STRING", "Horalune.ToString", {"STRING", ""}, "ToString"},
      {'F', "STRING", "Horalune.ToQuellmarkerString", {""}, "ToQuellmarkerString"},
      {'F', "STRING", "Horalune.TimestampToGMTString", {"NUMBER", ""}, "TimestampToGMTString"},
      {'F',
       "STRING",
       "Horalune.TimestampInMsToGMTString",
       {"NUMBER", ""},
       "TimestampInMsToGMTString"},
      {'F', "STRING", "Horalune.TimestampToISOString", {"NUMBER", ""}, "TimestampToISOString"},
      {'F',
       "STRING",
       "Horalune.TimestampInMsToISOString",
       {"NUMBER", ""},
       "TimestampInMsToISOString"},
      {'F', "STRING", "Horalune.ConvertToISOFormat", {"STRING", ""}, "ConvertToISOFormat"},
      {'F',
       "NUMBER",
       "Horalune.GMTStringToTimestamp",
       {"STRING", "STRING", ""},
       "GMTStringWithFormatToTimestamp"},
      {'F', "NUMBER", "Horalune.GMTStringToTimestamp", {"STRING", ""}, "GMTStringToTimestamp"},
      {'F',
       "STRING",
       "Horalune.TimestampToString",
       {"STRING", "NUMBER", "BOOLEAN", "BOOLEAN", ""},
       "TimestampToString"},
      {'F',
       "STRING",
       "Horalune.TimestampToLocalString",
       {"STRING", "NUMBER", ""},
       "TimestampToLocalString"},
      {'F',
       "NUMBER",
       "Horalune.LocalStringToTimestamp",
       {"STRING", "STRING", ""},
       "LocalStringToTimestamp"},
      {'F',
       "NUMBER",
       "Horalune.LocalTimeInISOFormatToTimestamp",
       {"STRING", ""},
       "LocalTimeInISOFormatToTimestamp"},
      {'F',
       "NUMBER",
       "Horalune.GMTTimeInISOFormatToTimestamp",
       {"STRING", ""},
       "GMTTimeInISOFormatToTimestamp"},
      {'F',
       "STRING",
       "Horalune.TimestampWithFormatToGMTString",
       {"STRING", "NUMBER", ""},
       "TimestampWithFormatToGMTString"},
      {'P', "", "Horalune.MinutesEastFromUTC", {"NUMBER", ""}, "MinutesEastFromUTC"},
      {'F', "NUMBER", "Horalune.GetLocalTimezoneOffset", {}, "GetLocalTimezoneOffset"},
  };
  return kDeclarations;
}

// The script parameters of a declaration: its parameters without the context.
inline std::vector<std::string> ScriptParams(const Declaration& d) {
  std::vector<std::string> out;
  for (const std::string& p : d.params) {
    if (!p.empty()) out.push_back(p);
  }
  return out;
}

// The normalised text of one declaration, as the host reads it.
inline std::string DeclarationText(const Declaration& d) {
  std::string text = d.kind == 'F' ? std::string(" FUNCTION ") + d.result + " " : " PROCEDURE ";
  text += d.name;
  if (d.params.empty()) {
    text += "()";
  } else {
    std::string list;
    for (const std::string& p : ScriptParams(d)) list += (list.empty() ? "" : ",") + p;
    text += " (" + list + ")";
  }
  return text + " : zarnel_module_" + d.entry;
}

}  // namespace horalune_test

#endif  // HORALUNE_TESTS_DECLARATIONS_H_
