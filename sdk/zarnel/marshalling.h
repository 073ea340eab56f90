// Call marshalling between the host's argument variants and native C++ functions.
//
// One template turns a native function into the body of an exported entry point:
//
//   std::string Greet(const std::string& name, Zarnel::IContext* context);
//   extern "C" uint32_t zarnel_module_Greet(int argc, Zarnel::IVariant** argv,
//                                           Zarnel::IVariant* result,
//                                           Zarnel::IModuleInfo* info, Zarnel::IContext* ctx) {
//     return Zarnel::CallEntry<&Greet>(argc, argv, result, info, ctx);
//   }
//
// Each native parameter takes one script argument, except a trailing IContext*, which gets
// the call's context. The first argument that is missing or of the wrong kind stops the call
// before the native runs; the status word then names it (host_interfaces.h) and the result
// variant receives the empty value of the native's result type. Arguments beyond the last
// parameter are ignored. No exception leaves CallEntry: one that escapes the native or an
// allocation stores the empty result, raises "Error.Zarnel.FunctionError" through the
// context and returns kStatusCallFailed.
//
// Parameter types: uint64_t and int (NUMBER), bool (BOOLEAN), const std::string& (STRING),
// const AutoRefPtr<T>& for a custom type T (the script type T::kTypeName), IContext*.
// Result types: AutoRefPtr<T>, std::string, uint64_t, int, double, bool and void.
#ifndef HORALUNE_SDK_ZARNEL_MARSHALLING_H_
#define HORALUNE_SDK_ZARNEL_MARSHALLING_H_

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zarnel/custom_type.h"
#include "zarnel/host_interfaces.h"

namespace Zarnel {

// Traits that reserve the forms for vectors, maps and imported types; only plain
// AutoRefPtrs over custom types take the custom-object forms below.
template <class T>
struct is_autorefptr : std::false_type {};
template <class T>
struct is_autorefptr<AutoRefPtr<T>> : std::true_type {};
template <class T>
struct is_ivector : std::false_type {};
template <class T>
struct is_imap : std::false_type {};
template <class T>
struct is_importtype : std::false_type {};

// NUMBER to unsigned 64-bit: negative values truncate toward zero to a signed 64-bit integer
// (saturating at -2^63) and keep its two's-complement pattern, so -1 gives 2^64 - 1. NaN
// gives 0; +infinity and values from 2^64 up saturate at 2^64 - 1.
inline uint64_t NumberToUInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d < 0) {
    if (d <= -9223372036854775808.0) return uint64_t{1} << 63;
    return static_cast<uint64_t>(static_cast<int64_t>(d));
  }
  if (d >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(d);
}

// NUMBER to int: negative values truncate toward zero to a signed 64-bit integer (saturating
// at -2^63) and keep its low 32 bits, so -3.9 gives -3 and -3e9 gives 2^32 - 3e9. NaN gives
// 0; +infinity and values from 2^31 up saturate at 2^31 - 1.
inline int NumberToInt(double d) {
  if (std::isnan(d)) return 0;
  if (d < 0) {
    const uint64_t bits = NumberToUInt64(d);
    return static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu));
  }
  if (d >= 2147483648.0) return INT32_MAX;
  return static_cast<int>(d);
}

// Converts one argument variant into a native parameter; false when the variant is null or
// does not hold the parameter's kind. There is no conversion between kinds.
inline bool CheckAndConvert(IVariant* v, uint64_t& out) {
  if (v == nullptr || v->GetType() != kTypeNumber) return false;
  out = NumberToUInt64(v->GetNumber());
  return true;
}

inline bool CheckAndConvert(IVariant* v, int& out) {
  if (v == nullptr || v->GetType() != kTypeNumber) return false;
  out = NumberToInt(v->GetNumber());
  return true;
}

inline bool CheckAndConvert(IVariant* v, bool& out) {
  if (v == nullptr || v->GetType() != kTypeBoolean) return false;
  out = v->GetBoolean();
  return true;
}

// Takes exactly GetStringSize bytes, embedded NUL bytes included. A null pointer with a
// non-zero size is not a string.
inline bool CheckAndConvert(IVariant* v, std::string& out) {
  if (v == nullptr || v->GetType() != kTypeString) return false;
  const char* data = v->GetString();
  const uint64_t size = v->GetStringSize();
  if (data == nullptr) {
    if (size != 0) return false;
    out.clear();
    return true;
  }
  out.assign(data, static_cast<size_t>(size));
  return true;
}

// A custom object of class T. The variant's reference is adopted by out on success and
// released on failure (out is then empty).
template <class T, class = std::enable_if_t<!is_ivector<AutoRefPtr<T>>::value &&
                                            !is_imap<AutoRefPtr<T>>::value &&
                                            !is_importtype<AutoRefPtr<T>>::value>>
inline __attribute__((always_inline)) bool CheckAndConvert(IVariant* v, AutoRefPtr<T>& out) {
  if (v == nullptr || !IsCustomType(v->GetType())) return false;
  IUserDefinedType* object = v->GetUserDefinedPtr();
  if (object == nullptr) return false;
  T* cast = dynamic_cast<T*>(object);
  out.reset(cast);
  if (cast != nullptr) return true;
  object->Release();
  return false;
}

// Stores a native result in the result variant; nothing when the variant is null.
template <class T>
void SetReturn(IVariant* result, const AutoRefPtr<T>& value) {
  if (result == nullptr || !value) return;
  AutoRefPtr<IUserDefinedType> object(value);
  result->SetUserDefined(object);
}
inline void SetReturn(IVariant* result, const std::string& value) {
  if (result != nullptr) result->AssignString(value.data(), value.size());
}
inline void SetReturn(IVariant* result, uint64_t value) {
  if (result != nullptr) result->AssignNumber(static_cast<double>(value));
}
inline void SetReturn(IVariant* result, int value) {
  if (result != nullptr) result->AssignNumber(static_cast<double>(value));
}
inline void SetReturn(IVariant* result, double value) {
  if (result != nullptr) result->AssignNumber(value);
}
inline void SetReturn(IVariant* result, bool value) {
  if (result != nullptr) result->AssignBoolean(value);
}

// The form with the result variant alone stores the empty value of R: the empty text, 0,
// false; a custom object or void leaves the variant untouched. A failed call stores it.
template <class R>
void SetReturn(IVariant* result) {
  if (result == nullptr) return;
  if constexpr (std::is_same_v<R, std::string>) {
    result->AssignString(nullptr, 0);
  } else if constexpr (std::is_same_v<R, bool>) {
    result->AssignBoolean(false);
  } else if constexpr (std::is_arithmetic_v<R>) {
    result->AssignNumber(0.0);
  }
}

// Fills the native parameters from the argument array, one argument per parameter in
// declaration order; the first failure wins and later parameters are not looked at.
class CPPNameParameterTransformer {
 public:
  CPPNameParameterTransformer(IContext* context, IModuleInfo* info, IVariant** argv, int argc)
      : fStatus(0),
        fIndex(-1),
        fHostContext(context),
        fModuleInfo(info),
        fArgv(argv),
        fArgc(argc) {}

  void operator()(IContext*& local) { local = fHostContext; }

  // Inlined into every entry point: the path of an accepted argument costs the variant's
  // type test and value read only.
  template <class T>
  __attribute__((always_inline)) void operator()(T& local) {
    if (fStatus != 0) return;
    ++fIndex;
    // A null argument array has no arguments, whatever the count says.
    if (fArgv == nullptr || fIndex >= fArgc) {
      fStatus = ParamStatus(static_cast<uint32_t>(fIndex) + 1, kParamMissing);
      return;
    }
    IVariant* argument = fArgv[fIndex];
    if (CheckAndConvert(argument, local)) return;
    Refuse(argument);
  }

  uint32_t Error() const { return fStatus; }
  // The module description of the call, for conversions that call into other modules.
  IModuleInfo* ModuleInfo() const { return fModuleInfo; }

 private:
  // A custom-type variant without an object is reported as such, whatever the parameter's
  // type; everything else that failed to convert is the wrong type.
  __attribute__((noinline, cold)) void Refuse(IVariant* argument) {
    const uint32_t number = static_cast<uint32_t>(fIndex) + 1;
    if (argument != nullptr && IsCustomType(argument->GetType()) && !argument->GetUserDefined()) {
      fStatus = ParamStatus(number, kParamNullObject);
      return;
    }
    fStatus = ParamStatus(number, kParamWrongType);
  }

  uint32_t fStatus;
  int fIndex;
  IContext* fHostContext;
  IModuleInfo* fModuleInfo;
  IVariant** fArgv;
  int fArgc;
};

template <class Transformer, class... Locals>
void for_each_argument(Transformer& transformer, Locals&... locals) {
  (transformer(locals), ...);
}

// Calls the native with the converted parameters and stores its value.
template <class R>
struct CPPNameFunctionForward {
  template <class F, class... Locals>
  static void Call(IVariant* result, F fn, Locals&... locals) {
    SetReturn(result, fn(locals...));
  }
};
template <>
struct CPPNameFunctionForward<void> {
  template <class F, class... Locals>
  static void Call(IVariant* /*result*/, F fn, Locals&... locals) {
    fn(locals...);
  }
};

// One call: converts the arguments, runs the native, stores the result.
template <class R>
class CPPNameFunctionCaller {
 public:
  CPPNameFunctionCaller(IVariant** argv, int argc, IVariant* result, IContext* context,
                        IModuleInfo* info)
      : fArgv(argv), fArgc(argc), fResult(result), fHostContext(context), fModuleInfo(info) {}

  template <class F, class... Locals>
  uint32_t operator()(F fn, Locals&... locals) {
    CPPNameParameterTransformer transformer(fHostContext, fModuleInfo, fArgv, fArgc);
    for_each_argument(transformer, locals...);
    if (transformer.Error() != 0) {
      SetEmptyReturn();
      return transformer.Error();
    }
    CPPNameFunctionForward<R>::Call(fResult, fn, locals...);
    return 0;
  }

  void SetEmptyReturn() { SetReturn<R>(fResult); }

 private:
  IVariant** fArgv;
  int fArgc;
  IVariant* fResult;
  IContext* fHostContext;
  IModuleInfo* fModuleInfo;
};

// The name under which the module reports failures of the SDK layer itself.
const char* GetZarnelModuleName();

namespace internal {

// Reports an exception that stopped a call; never throws.
inline void ReportCallFailure(IContext* context, const char* what) noexcept {
  if (context == nullptr) return;
  try {
    context->TriggerErrorHandler(ErrorSeverity::kError, GetZarnelModuleName(),
                                 ZarnelError::FunctionError(), std::string("Call failed: ") + what);
  } catch (...) {
  }
}

// Ends a call that an exception stopped: the empty result, the report, the status word.
// what must stay valid for the call, so the caller passes it from inside its handler (the
// text of a standard exception lives in the exception object). Never throws.
template <class R>
uint32_t FailCall(IVariant* result, IContext* context, const char* what) noexcept {
  try {
    SetReturn<R>(result);
  } catch (...) {
  }
  ReportCallFailure(context, what);
  return kStatusCallFailed;
}

// The native is a template argument, so that the call to it is direct.
template <auto Fn, class R, class... Args>
uint32_t InvokeNative(R (*)(Args...), int argc, IVariant** argv, IVariant* result,
                      IModuleInfo* info, IContext* context) noexcept {
  constexpr R (*fn)(Args...) = Fn;
  try {
    // One value-initialised local per native parameter; destroyed on return, which
    // releases any custom object taken for a parameter.
    std::tuple<std::decay_t<Args>...> locals{};
    CPPNameFunctionCaller<R> caller(argv, argc, result, context, info);
    return std::apply([&](auto&... l) { return caller(fn, l...); }, locals);
  } catch (const std::exception& e) {
    return FailCall<R>(result, context, e.what());
  } catch (...) {
    return FailCall<R>(result, context, "unknown exception");
  }
}

}  // namespace internal

// The body of a function entry point for the native Fn (procedures pass a null result).
template <auto Fn>
uint32_t CallEntry(int argc, IVariant** argv, IVariant* result, IModuleInfo* info,
                   IContext* context) noexcept {
  return internal::InvokeNative<Fn>(Fn, argc, argv, result, info, context);
}

}  // namespace Zarnel

#endif  // HORALUNE_SDK_ZARNEL_MARSHALLING_H_
