// The module definition text and the registration of its declarations.
//
// Each declaration is registered by a static initialiser next to the function it declares,
// and appends its text to the one definition string at load time:
//
//   " TYPE Horalune.Timestamp : zarnel_module_CreateTimestamp : NOTTHREADSAFE"
//   " FUNCTION NUMBER Horalune.GetTimestamp (Horalune.Timestamp) : zarnel_module_GetTimestamp"
//   " FUNCTION NUMBER Horalune.DayOfMonth () : zarnel_module_DayOfMonth"   (context only)
//   " FUNCTION NUMBER Horalune.ToNumber() : zarnel_module_ToNumber"        (no parameter)
//   " PROCEDURE Horalune.AddDays (Horalune.Timestamp,NUMBER) : zarnel_module_AddDays"
//
// The context parameter contributes an empty type name, so the raw text carries ",)" where
// a context follows other parameters; GetModuleDefinition normalises that away.
//
// Registrations must sit in one translation unit, in declaration order: the order of static
// initialisation across translation units is unspecified.
#ifndef HORALUNE_SDK_ZARNEL_DEFINITION_H_
#define HORALUNE_SDK_ZARNEL_DEFINITION_H_

#include <cstdint>
#include <string>
#include <type_traits>

#include "zarnel/host_interfaces.h"

namespace Zarnel {

// The raw definition text; built by the registrations, normalised by NormalisedDefinition.
std::string& DefinitionText();

// The normalised text. The rewrite runs once (thread-safely); every call returns the same
// pointer, valid until the module is unloaded.
const char* NormalisedDefinition();

// Replaces every occurrence of pattern (not empty) by replacement, left to right; the text
// inserted is not scanned again.
void ReplaceAllStringsInPlace(std::string& text, const std::string& pattern,
                              const std::string& replacement);

// Script type names of native parameter and result types.
template <class T, class = void>
struct ScriptTypeName;
template <>
struct ScriptTypeName<uint64_t> {
  static const char* Get() { return "NUMBER"; }
};
template <>
struct ScriptTypeName<int> {
  static const char* Get() { return "NUMBER"; }
};
template <>
struct ScriptTypeName<double> {
  static const char* Get() { return "NUMBER"; }
};
template <>
struct ScriptTypeName<std::string> {
  static const char* Get() { return "STRING"; }
};
template <>
struct ScriptTypeName<bool> {
  static const char* Get() { return "BOOLEAN"; }
};
template <>
struct ScriptTypeName<IContext*> {
  static const char* Get() { return ""; }
};
template <class T>
struct ScriptTypeName<AutoRefPtr<T>> {
  static const char* Get() { return T::kTypeName; }
};

template <class T>
const char* ScriptTypeNameOf() {
  return ScriptTypeName<std::decay_t<T>>::Get();
}

// Appends the declaration of a function (or, for a void result, a procedure) and returns 0,
// so that a one-byte static can hold the result of the registration.
template <class R, class... Args>
char RegisterFunction(R (*)(Args...), const char* scriptName, const char* exportName) {
  std::string& text = DefinitionText();
  if constexpr (std::is_void_v<R>) {
    text += " PROCEDURE ";
  } else {
    text += " FUNCTION ";
    text += ScriptTypeNameOf<R>();
    text += " ";
  }
  text += scriptName;
  if constexpr (sizeof...(Args) == 0) {
    text += "()";
  } else {
    text += " (";
    size_t remaining = sizeof...(Args);
    ((text += ScriptTypeNameOf<Args>(), text += (--remaining > 0 ? "," : "")), ...);
    text += ")";
  }
  text += " : ";
  text += exportName;
  return 0;
}

// Appends the declaration of a custom type and returns 0.
char RegisterType(const char* qualifiedName, const char* factoryExport);

}  // namespace Zarnel

// Exported symbols carry default visibility; everything else in the module is hidden.
#define ZARNEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace Zarnel {
template <class F>
struct NativeTraits;
template <class R, class... Args>
struct NativeTraits<R (*)(Args...)> {
  using Result = R;
};
template <auto Fn>
using NativeResultOf = typename NativeTraits<decltype(Fn)>::Result;
}  // namespace Zarnel

// Emits the exported entry point zarnel_module_NATIVE of a function whose native is
// NS::NATIVE, and registers its declaration under SCRIPTNAME. INDEX names the
// registration's one-byte static.
#define ZARNEL_FUNCTION(INDEX, SCRIPTNAME, NS, NATIVE)                      \
  static_assert(!std::is_void_v<::Zarnel::NativeResultOf<&NS::NATIVE>>,     \
                #NATIVE " has no result: declare it as a procedure");       \
  ZARNEL_EXPORT uint32_t zarnel_module_##NATIVE(                            \
      int argc, ::Zarnel::IVariant** argv, ::Zarnel::IVariant* result,      \
      ::Zarnel::IModuleInfo* info, ::Zarnel::IContext* ctx) noexcept {      \
    return ::Zarnel::CallEntry<&NS::NATIVE>(argc, argv, result, info, ctx); \
  }                                                                         \
  [[maybe_unused]] static char dummy##INDEX =                               \
      ::Zarnel::RegisterFunction(&NS::NATIVE, SCRIPTNAME, "zarnel_module_" #NATIVE)

// The same for a procedure: its entry point takes no result variant.
#define ZARNEL_PROCEDURE(INDEX, SCRIPTNAME, NS, NATIVE)                              \
  static_assert(std::is_void_v<::Zarnel::NativeResultOf<&NS::NATIVE>>,               \
                #NATIVE " has a result: declare it as a function");                  \
  ZARNEL_EXPORT uint32_t zarnel_module_##NATIVE(int argc, ::Zarnel::IVariant** argv, \
                                                ::Zarnel::IModuleInfo* info,         \
                                                ::Zarnel::IContext* ctx) noexcept {  \
    return ::Zarnel::CallEntry<&NS::NATIVE>(argc, argv, nullptr, info, ctx);         \
  }                                                                                  \
  [[maybe_unused]] static char dummy##INDEX =                                        \
      ::Zarnel::RegisterFunction(&NS::NATIVE, SCRIPTNAME, "zarnel_module_" #NATIVE)

#endif  // HORALUNE_SDK_ZARNEL_DEFINITION_H_
