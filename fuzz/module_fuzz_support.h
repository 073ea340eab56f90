// What the fuzz targets of the date and time functions share: a stand-in host context with
// a chosen "timezoneOffset", and the check that every report is one of the module's own.
#ifndef HORALUNE_FUZZ_MODULE_FUZZ_SUPPORT_H_
#define HORALUNE_FUZZ_MODULE_FUZZ_SUPPORT_H_

#include <cstdint>
#include <cstring>
#include <limits>

#include "fuzz_input.h"
#include "zhost.h"

namespace horalune_fuzz {

// A context of no host (nothing here creates instances) whose "timezoneOffset" holds
// offset, as Horalune.MinutesEastFromUTC would store it.
inline Zarnel::AutoRefPtr<zhost::Context> ContextWithOffset(double offset) {
  Zarnel::AutoRefPtr<zhost::Context> context(new zhost::Context(nullptr));
  auto value = zhost::Variant::Number(offset);
  context->Interface_SetUserData(context->Interface_GetUserDataId("timezoneOffset"), value.get());
  return context;
}

// Pins the clock the module reads to seconds. The pinned clock counts milliseconds in 64
// bits, so seconds beyond that are wrapped into its range (about 292 million years either
// way). Unpin before the input ends: libFuzzer reads the same clock between inputs.
inline void PinFuzzedClock(int64_t seconds) {
  constexpr int64_t kPinnable = std::numeric_limits<int64_t>::max() / 1000;
  zhost::PinClock(seconds % kPinnable);
}

// Every error the module raised in the context is one of its own: an invalid-argument error,
// or (callFailures) the report of a call that an exception stopped.
inline void CheckReports(const zhost::Context& context, bool callFailures = false) {
  for (const zhost::ErrorReport& report : context.Errors()) {
    FuzzCheck(report.severity == 2, "reports have severity 2");
    FuzzCheck(report.reporter == "Horalune", "reports name the module");
    FuzzCheck(report.id == "Error.Zarnel.InvalidArgument" ||
                  (callFailures && report.id == "Error.Zarnel.FunctionError"),
              "reports use the module's identifiers");
    FuzzCheck(!report.message.empty(), "reports say what went wrong");
  }
}

}  // namespace horalune_fuzz

#endif  // HORALUNE_FUZZ_MODULE_FUZZ_SUPPORT_H_
