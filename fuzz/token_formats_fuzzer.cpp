// The token formats (Horalune.TimeToString, Horalune.DateToString, Horalune.ToString) on
// fuzzed patterns, at a fuzzed current time and context offset.
//
// Input, one piece per line: the pinned clock in seconds (decimal), the offset in seconds
// (decimal), then the pattern (the rest).
//
// Checked: the reports are the module's own, and a pattern without any "%" is refused (the
// refusal is the last report).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "module_fuzz_support.h"
#include "natives.h"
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
  const std::string pattern = in.Rest();

  using Format = std::string (*)(const std::string&, Zarnel::IContext*);
  for (Format format : {Format(Horalune::TimeToString), Format(Horalune::DateToString),
                        Format(Horalune::ToString)}) {
    const std::string result = format(pattern, context.get());
    horalune_fuzz::CheckReports(*context);
    if (pattern.find('%') == std::string::npos) {
      // The rows are formatted all the same, and may report before the refusal.
      FuzzCheck(result.empty() && !context->Errors().empty() &&
                    context->Errors().back().message.rfind(
                        "Given format specification is not valid", 0) == 0,
                "a pattern without tokens is refused");
    }
    context->ClearReports();
  }
  zhost::UnpinClock();
  return 0;
}
