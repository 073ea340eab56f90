// The range expressions and the range checks on fuzzed expressions, at a fuzzed current
// time and context offset.
//
// Input, one piece per line: the pinned clock in seconds (decimal), the offset in seconds
// (decimal), the expression, then a second text (the rest) for the two-text checks.
//
// Checked: reading an expression never throws, and a list read from it holds the value of
// each single-number token; every report is the module's own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "module_fuzz_support.h"
#include "natives.h"
#include "ranges.h"
#include "zhost.h"

namespace {

constexpr size_t kMaxInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horalune_fuzz::FuzzCheck;
  if (size > kMaxInput) return 0;
  horalune_fuzz::FuzzInput in(data, size);
  horalune_fuzz::PinFuzzedClock(in.LineNumber());
  auto context = horalune_fuzz::ContextWithOffset(in.LineReal());
  const std::string expression = in.Line();
  const std::string second = in.Rest();

  const std::optional<Horalune::RangeList> list =
      Horalune::ExtractRangeList(expression, context.get());
  // A whole expression that is one plain number is a list holding exactly that number.
  const bool plainNumber = !expression.empty() &&
                           expression.find_first_not_of("0123456789") == std::string::npos &&
                           expression.size() < 10;
  if (plainNumber) {
    const uint64_t value = std::stoull(expression);
    FuzzCheck(list && Horalune::ContainedInRangeList(value, *list),
              "a plain number is in its own list");
  }
  horalune_fuzz::CheckReports(*context);
  context->ClearReports();

  using Check = bool (*)(const std::string&, Zarnel::IContext*);
  for (Check check : {Check(Horalune::DayOfMonthIsInRange), Check(Horalune::DayOfWeekIsInRange),
                      Check(Horalune::DayOfYearIsInRange), Check(Horalune::TimeIsInRange)}) {
    check(expression, context.get());
    horalune_fuzz::CheckReports(*context);
    context->ClearReports();
  }
  using PairCheck = bool (*)(const std::string&, const std::string&, Zarnel::IContext*);
  for (PairCheck check : {PairCheck(Horalune::IsInRange), PairCheck(Horalune::IsInRangeISO)}) {
    check(expression, second, context.get());
    horalune_fuzz::CheckReports(*context);
    context->ClearReports();
  }
  zhost::UnpinClock();
  return 0;
}
