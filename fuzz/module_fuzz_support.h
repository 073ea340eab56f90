// What the fuzz targets of the date and time functions share: a stand-in host context with
// a chosen "timezoneOffset", and the check that every report is one of the module's own.
#ifndef HORALUNE_FUZZ_MODULE_FUZZ_SUPPORT_H_
#define HORALUNE_FUZZ_MODULE_FUZZ_SUPPORT_H_

#include <cstdint>
#include <cstring>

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

// Every error the module raised in the context is an invalid-argument error of the module.
inline void CheckReports(const zhost::Context& context) {
  for (const zhost::ErrorReport& report : context.Errors()) {
    FuzzCheck(report.severity == 2, "reports have severity 2");
    FuzzCheck(report.reporter == "Horalune", "reports name the module");
    FuzzCheck(report.id == "Error.Zarnel.InvalidArgument", "reports are invalid-argument errors");
    FuzzCheck(!report.message.empty(), "reports say what went wrong");
  }
}

}  // namespace horalune_fuzz

#endif  // HORALUNE_FUZZ_MODULE_FUZZ_SUPPORT_H_
