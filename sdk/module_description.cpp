// The fifteen description exports the host reads before it calls any script function.
#include "zarnel/definition.h"

namespace Zarnel {

const char* GetZarnelModuleName() { return "Horalune"; }

}  // namespace Zarnel

ZARNEL_EXPORT const char* GetModuleVersion() { return "1.6.0.0"; }
ZARNEL_EXPORT const char* GetSupportedPlatforms() { return "linux,mac,windows"; }
ZARNEL_EXPORT const char* GetState() { return "stable"; }
ZARNEL_EXPORT const char* GetDownwardsCompatibility() { return "1.2.0"; }
ZARNEL_EXPORT const char* GetSDKDependency() { return "[1.20.13.0-]"; }
ZARNEL_EXPORT const char* GetModuleZarnelVersion() { return "1.20.16.0-19"; }
ZARNEL_EXPORT const char* GetZarnelSDKVersion() { return "1.20.16.0"; }
ZARNEL_EXPORT const char* GetModuleDependencies() { return ""; }
ZARNEL_EXPORT const char* GetModuleDependenciesOptional() { return ""; }
ZARNEL_EXPORT const char* GetModuleDependenciesLoadBefore() { return ""; }
ZARNEL_EXPORT const char* GetAlternativeFunctionDependencies() { return ""; }
ZARNEL_EXPORT const char* GetAlternativeProcedureDependencies() { return ""; }
ZARNEL_EXPORT const char* GetOptionalFunctionDependencies() { return ""; }
ZARNEL_EXPORT const char* GetOptionalProcedureDependencies() { return ""; }

// The argument is pointer-sized and unused. The text is normalised once; every call returns
// the same pointer.
ZARNEL_EXPORT const char* GetModuleDefinition(void* /*unused*/) {
  try {
    return Zarnel::NormalisedDefinition();
  } catch (...) {
    return "";
  }
}
