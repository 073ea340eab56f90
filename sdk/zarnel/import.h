// Calls into functions that other modules export to scripts.
//
// An import declaration generates a native function that looks the host function up by its
// script name and type names, calls its entry point the way the host calls module entry
// points, reports what went wrong through the context and reads the result back:
//
//   ZARNEL_IMPORT_FUNCTION1(std::string, JSON_ToString, "ToString", JSONObjPtr)
//   // defines  std::string JSON_ToString(const JSONObjPtr& p1, Zarnel::IContext* p2) noexcept
//
//   std::string text = JSON_ToString(object, context);
//
// The generated function looks the function up on its first call and again whenever the
// context's host instance identifier differs from the one of the last lookup; a function
// that was missing is reported on every call ("Error.Zarnel.InvalidFunction") and not looked
// up again until the identifier changes. A context that already holds an error, or that was
// interrupted, is logged at DebugLog level 0 and the call is still made. A non-zero status
// word of the called function raises "Error.Zarnel.InvalidArgument" naming the parameter and
// the reason; the result is read back whatever the status.
//
// Results and parameters are std::string (script STRING) or an import type: the handle of a
// custom type that another module defines. An import type T derives from
// AutoRefPtr<IUserDefinedType> (so it is usable wherever that pointer is expected), is
// default-constructible and assignable from AutoRefPtr<IUserDefinedType>, names the host
// type in `static constexpr char kTypeName[]`, and specialises Zarnel::is_importtype:
//
//   class JSONObjPtr : public Zarnel::AutoRefPtr<Zarnel::IUserDefinedType> { ... };
//   template <> struct Zarnel::is_importtype<JSONObjPtr> : std::true_type {};
//
// An import-type result that comes back without an object becomes a fresh object of the host
// type, made through the host's factory for it. A null context gives the empty value (an
// empty handle, the empty string) without any lookup or call. No exception leaves a
// generated function: one thrown during the lookup leaves the function unresolved (the next
// call looks again) and one thrown later gives the empty value.
//
// Threads: any number of threads may call a generated function. Its lookup state is atomic;
// two threads that see a new host instance at once may both look the function up and store
// the same result. Every module description that came with a function is kept, with a
// reference of its own, until the module is unloaded, so that a call still running with an
// older description never uses a released one.
#ifndef HORALUNE_SDK_ZARNEL_IMPORT_H_
#define HORALUNE_SDK_ZARNEL_IMPORT_H_

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zarnel/custom_type.h"
#include "zarnel/definition.h"
#include "zarnel/host_interfaces.h"
#include "zarnel/marshalling.h"

namespace Zarnel {

// The script type name of an import type is its host type name.
template <class T>
struct ScriptTypeName<T, std::enable_if_t<is_importtype<T>::value>> {
  static const char* Get() { return T::kTypeName; }
};

// Looks up another module's function through the context (flag 1). info is reset to the
// module description that came with it, holding that description's reference (empty when
// the host gave none). Returns the entry point, or null when the host has no such function.
inline FunctionEntry GetFunction_(IContext* context, const char* name, uint32_t count,
                                  const char* const* types, AutoRefPtr<IModuleInfo>& info) {
  AutoRefPtr<IModuleInfo> found;
  FunctionEntry entry = context->GetFunction(name, count, types, &found, 1);
  info = std::move(found);
  return entry;
}

// A new STRING variant holding the text, or null when the context is null or the host makes
// no variant.
inline AutoRefPtr<IVariant> InterfaceToCPP(IContext* context, const std::string& value) {
  if (context == nullptr) return AutoRefPtr<IVariant>();
  AutoRefPtr<IVariant> variant = context->CreateInstance(kTypeString);
  if (variant) variant->AssignString(value);
  return variant;
}

// A new variant holding the handle's object (also when the handle is empty), or null when
// the context is null or the host makes no variant. The variant is made with the BOOLEAN
// code: storing the object gives it the object's type.
template <class T, std::enable_if_t<is_importtype<T>::value, int> = 0>
AutoRefPtr<IVariant> InterfaceToCPP(IContext* context, const T& value) {
  if (context == nullptr) return AutoRefPtr<IVariant>();
  AutoRefPtr<IVariant> variant = context->CreateInstance(kTypeBoolean);
  if (variant) variant->SetUserDefined(value);
  return variant;
}

// A new object of the host type typeName as the host's factory makes it, in an import-type
// handle. The handle is empty when the name or the context is null, the type is unknown, the
// host makes no variant or the variant holds no object.
template <class T, std::enable_if_t<is_importtype<T>::value, int> = 0>
T CreateUserDefinedType(const char* typeName, IContext* context) {
  T result;
  if (typeName == nullptr || context == nullptr) return result;
  const uint32_t id = context->FindType(typeName);
  // Import types name types that another module registers; an unknown one gives the empty
  // handle.
  if (id == kTypeInvalid) return result;
  AutoRefPtr<IVariant> variant = context->CreateInstance(id);
  if (!variant) return result;
  result = variant->GetUserDefined();
  return result;
}

// The holder of an imported function's result: empty at first, filled by Set from the
// result variant after the call.
template <class T, class = void>
class CPPReturnType;

// A string result. The context is not kept.
template <>
class CPPReturnType<std::string> {
 public:
  explicit CPPReturnType(IContext* /*context*/) {}

  // Takes exactly GetStringSize bytes (NUL bytes included) when the variant holds a STRING;
  // any other variant, a null one included, leaves the empty string.
  void Set(const AutoRefPtr<IVariant>& result) {
    if (!result || result->GetType() != kTypeString) return;
    const char* data = result->GetString();
    if (data == nullptr) return;
    fValue.assign(data, static_cast<size_t>(result->GetStringSize()));
  }
  const std::string& Value() const { return fValue; }

 private:
  std::string fValue;
};

// An import-type result. Keeps the call's context to make a fresh object when the function
// left none.
template <class T>
class CPPReturnType<T, std::enable_if_t<is_importtype<T>::value>> {
 public:
  explicit CPPReturnType(IContext* context) : fHostContext(context) {}

  // The variant's object (with a reference of the handle's own); when there is none, or no
  // variant at all, a fresh object of the host type (empty only when the host cannot make
  // one).
  void Set(const AutoRefPtr<IVariant>& result) {
    if (result) fValue = dynamic_pointer_cast<IUserDefinedType>(result->GetUserDefined());
    if (!fValue) fValue = CreateUserDefinedType<T>(T::kTypeName, fHostContext);
  }
  const T& Value() const { return fValue; }

 private:
  T fValue;
  IContext* fHostContext;
};

namespace internal {

// The module description of an imported function. The current one is read without a lock;
// every description ever stored keeps one reference until this object is destroyed (when
// the module is unloaded), because a call may still be running with one that a newer lookup
// replaced.
class ImportedModuleInfo {
 public:
  ImportedModuleInfo() = default;
  ImportedModuleInfo(const ImportedModuleInfo&) = delete;
  ImportedModuleInfo& operator=(const ImportedModuleInfo&) = delete;
  ~ImportedModuleInfo() {
    for (IModuleInfo* info : fKept) info->Release();
  }

  // Borrowed; valid until this object is destroyed. Null before the first lookup and after
  // a lookup that found nothing.
  IModuleInfo* Get() const { return fCurrent.load(std::memory_order_acquire); }

  // Makes info the current description and keeps its reference (a description already kept
  // gives its extra reference back). May throw std::bad_alloc; the current one is then
  // unchanged.
  void Store(AutoRefPtr<IModuleInfo>&& info) {
    IModuleInfo* raw = info.get();
    if (raw != nullptr) {
      std::lock_guard<std::mutex> lock(fMutex);
      if (std::find(fKept.begin(), fKept.end(), raw) == fKept.end()) {
        fKept.push_back(raw);
        info.release();
      }
    }
    fCurrent.store(raw, std::memory_order_release);
  }

 private:
  std::atomic<IModuleInfo*> fCurrent{nullptr};
  std::mutex fMutex;
  std::vector<IModuleInfo*> fKept;  // one reference each
};

// Looks the function up and stores the description that came with it.
template <size_t N>
FunctionEntry LookUpImport(IContext* context, const char* name, const char* const (&types)[N],
                           ImportedModuleInfo& modInfo) {
  AutoRefPtr<IModuleInfo> info;
  FunctionEntry entry = GetFunction_(context, name, static_cast<uint32_t>(N), types, info);
  modInfo.Store(std::move(info));
  return entry;
}

// "Imported Zarnel function NAME (imported as CNAME) doesn't exist!"
inline void ReportMissingImport(IContext* context, const char* name, const char* nativeName) {
  context->TriggerErrorHandler(ErrorSeverity::kError, "Zarnel", ZarnelError::InvalidFunction(),
                               std::string("Imported Zarnel function ") + name + " (imported as " +
                                   nativeName + ") doesn't exist!");
}

// The two diagnostics of a context that failed or was interrupted before the call, in this
// order; neither stops the call.
inline void LogContextState(IContext* context, const char* name, const char* nativeName) {
  const std::string prefix = std::string("Error calling imported Zarnel function ") + name +
                             " (imported as " + nativeName + "), ";
  if (context->HasError()) {
    const std::string message = prefix + "context has error \"" + context->GetErrorMessage() +
                                "\", backtrace: " + context->PrintCallStack();
    context->DebugLog("Zarnel", 0, message.c_str());
  }
  if (context->IsInterrupted()) {
    const std::string message =
        prefix + "context is already interrupted, backtrace: " + context->PrintCallStack();
    context->DebugLog("Zarnel", 0, message.c_str());
  }
}

// Raises the error of a non-zero status word: the reason in bits 0 to 15, the 1-based
// parameter number in bits 16 to 31.
inline void ReportImportStatus(IContext* context, const char* name, uint32_t status) {
  const uint32_t reason = status & 0xFFFFu;
  const std::string parameter = std::to_string(status >> 16);
  const std::string function = std::string("function '") + name + "'";
  std::string message;
  if (reason == kParamWrongType) {
    message = "invalid parameter " + parameter + " in " + function;
  } else if (reason == kParamNullObject) {
    message = "invalid object used for parameter " + parameter + " in " + function;
  } else {
    message = "runtime error from " + function;
  }
  context->TriggerErrorHandler(ErrorSeverity::kError, "Zarnel", ZarnelError::InvalidArgument(),
                               message);
}

// Everything a generated function does after its statics exist: re-resolves on a new host
// instance, reports a missing function and the context's state, makes the variants, calls,
// reports the status and reads the result. The context is not null.
template <class R, size_t N, class... Args>
R CallImport(IContext* context, const char* name, const char* nativeName,
             const char* const (&types)[N], uint64_t instanceId,
             std::atomic<uint64_t>& zarnelInterfaceId, std::atomic<FunctionEntry>& fnct,
             ImportedModuleInfo& modInfo, const Args&... args) {
  if (zarnelInterfaceId.load() != instanceId) {
    fnct.store(LookUpImport(context, name, types, modInfo), std::memory_order_release);
    // Published after the function and its description, so that a thread that reads the new
    // identifier also sees them.
    zarnelInterfaceId.store(instanceId, std::memory_order_release);
  }
  const FunctionEntry function = fnct.load(std::memory_order_acquire);
  if (function == nullptr) {
    ReportMissingImport(context, name, nativeName);
    return R();
  }
  LogContextState(context, name, nativeName);

  CPPReturnType<R> holder(context);
  AutoRefPtr<IVariant> result = InterfaceToCPP(context, holder.Value());
  std::array<AutoRefPtr<IVariant>, sizeof...(Args)> arguments{InterfaceToCPP(context, args)...};
  std::array<IVariant*, sizeof...(Args)> argv{};
  for (size_t i = 0; i < arguments.size(); ++i) argv[i] = arguments[i].get();

  const uint32_t status =
      function(static_cast<int>(argv.size()), argv.empty() ? nullptr : argv.data(), result.get(),
               modInfo.Get(), context);
  if (status != 0) ReportImportStatus(context, name, status);
  holder.Set(result);
  return holder.Value();
}

}  // namespace internal
}  // namespace Zarnel

// The statics of one generated function, in this order: the type names (result first, then
// the parameters, "" for the context), the host instance identifier of the last lookup, the
// module description and the entry point. The first call creates them and looks the
// function up; an exception there leaves the entry point uninitialised for the next call.
#define ZARNEL_IMPORT_STATICS_(CTX, NAME, ...)                     \
  const uint64_t zarnelCurrentId = (CTX)->GetZarnelInstanceId();   \
  static const char* const types[] = {__VA_ARGS__};                \
  static std::atomic<uint64_t> zarnelInterfaceId{zarnelCurrentId}; \
  static ::Zarnel::internal::ImportedModuleInfo modInfo;           \
  static std::atomic<::Zarnel::FunctionEntry> fnct(                \
      ::Zarnel::internal::LookUpImport((CTX), NAME, types, modInfo))

// Defines RESULT CNAME(Zarnel::IContext* p1): an import of the host function NAME that
// takes no script argument.
#define ZARNEL_IMPORT_FUNCTION0(RESULT, CNAME, NAME)                                          \
  RESULT CNAME(::Zarnel::IContext* p1) noexcept {                                             \
    if (p1 == nullptr) return RESULT();                                                       \
    try {                                                                                     \
      ZARNEL_IMPORT_STATICS_(p1, NAME, ::Zarnel::ScriptTypeNameOf<RESULT>(), "");             \
      return ::Zarnel::internal::CallImport<RESULT>(p1, NAME, #CNAME, types, zarnelCurrentId, \
                                                    zarnelInterfaceId, fnct, modInfo);        \
    } catch (...) {                                                                           \
      return RESULT();                                                                        \
    }                                                                                         \
  }

// Defines RESULT CNAME(const T1& p1, Zarnel::IContext* p2).
#define ZARNEL_IMPORT_FUNCTION1(RESULT, CNAME, NAME, T1)                                      \
  RESULT CNAME(const T1& p1, ::Zarnel::IContext* p2) noexcept {                               \
    if (p2 == nullptr) return RESULT();                                                       \
    try {                                                                                     \
      ZARNEL_IMPORT_STATICS_(p2, NAME, ::Zarnel::ScriptTypeNameOf<RESULT>(),                  \
                             ::Zarnel::ScriptTypeNameOf<T1>(), "");                           \
      return ::Zarnel::internal::CallImport<RESULT>(p2, NAME, #CNAME, types, zarnelCurrentId, \
                                                    zarnelInterfaceId, fnct, modInfo, p1);    \
    } catch (...) {                                                                           \
      return RESULT();                                                                        \
    }                                                                                         \
  }

#endif  // HORALUNE_SDK_ZARNEL_IMPORT_H_
