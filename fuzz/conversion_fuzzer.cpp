// The conversion core: TimestampToStringImpl and StringToTimestamp with fuzzed formats,
// texts, seconds, modes and context offsets.
//
// Input, one piece per line: mode bits (decimal: 1 UTC, 2 remove a leading zero, 4 strip
// the default date from reports), the offset in seconds (decimal; "nan", "inf" and values
// beyond 32 bits too), seconds (decimal, unsigned), the format, then the text (the rest).
//
// Checked: formatted text stays under 100 bytes; at most one report per call, always the
// module's own; and the ISO form of any instant from the epoch to year 9999 parses back to
// the same instant, in UTC and in local time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "conversion.h"
#include "fuzz_input.h"
#include "module_fuzz_support.h"
#include "timestamp.h"

namespace {

constexpr size_t kMaxInput = 4096;
// 9999-12-31 23:59:59 UTC: the last instant whose "%Y" strptime reads back.
constexpr int64_t kLastFourDigitYear = 253402300799;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horalune_fuzz::FuzzCheck;
  if (size > kMaxInput) return 0;
  horalune_fuzz::FuzzInput in(data, size);
  const int64_t mode = in.LineNumber();
  const bool isGMT = (mode & 1) != 0;
  const bool removeLeadingZero = (mode & 2) != 0;
  const bool stripDefaultDate = (mode & 4) != 0;
  const double offset = in.LineReal();
  const uint64_t seconds = std::strtoull(in.Line().c_str(), nullptr, 10);
  const std::string format = in.Line();
  const std::string text = in.Rest();

  auto context = horalune_fuzz::ContextWithOffset(offset);
  const std::string formatted =
      Horalune::TimestampToStringImpl(format, seconds, isGMT, removeLeadingZero, context.get());
  FuzzCheck(formatted.size() < 100, "formatted text stays under 100 bytes");
  FuzzCheck(context->Errors().size() <= 1, "formatting reports at most once");
  horalune_fuzz::CheckReports(*context);
  context->ClearReports();

  Horalune::StringToTimestamp(text, format, isGMT, context.get(), stripDefaultDate);
  FuzzCheck(context->Errors().size() <= 1, "parsing reports at most once");
  horalune_fuzz::CheckReports(*context);
  context->ClearReports();

  // Round trip through the ISO form.
  const char* iso = Horalune::Timestamp::sISOFormat;
  const int64_t shift = isGMT ? 0 : Horalune::GetTimezoneOffset(context.get());
  const int64_t instant = static_cast<int64_t>(seconds);
  if (instant >= 1 && instant <= kLastFourDigitYear && instant + shift >= 0 &&
      instant + shift <= kLastFourDigitYear) {
    const std::string isoText =
        Horalune::TimestampToStringImpl(iso, seconds, isGMT, false, context.get());
    FuzzCheck(!isoText.empty(), "every instant up to year 9999 has an ISO form");
    const uint64_t back = Horalune::StringToTimestamp(isoText, iso, isGMT, context.get(), false);
    FuzzCheck(back == seconds, "the ISO form parses back to the same instant");
    FuzzCheck(context->Errors().empty(), "the round trip reports nothing");
  }
  return 0;
}
