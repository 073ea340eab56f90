// The interfaces between a Zarnel module and its host.
//
// This is an ABI: the order of the virtual operations in each class is fixed, and both the
// host and the module compile against this one header. The module calls the virtual
// operations (named Interface_*) only through the inline wrappers that drop the prefix.
//
// Ownership follows object.h: an interface pointer returned by an operation carries one
// reference for the receiver (the wrappers adopt it into an AutoRefPtr); pointers passed in
// are borrowed.
//
// Entry points. The host calls one exported function per script function or procedure:
//
//   uint32_t zarnel_module_NAME(int argc, IVariant** argv, IVariant* result,
//                               IModuleInfo* info, IContext* ctx);      // function
//   uint32_t zarnel_module_NAME(int argc, IVariant** argv,
//                               IModuleInfo* info, IContext* ctx);      // procedure
//
// The status word they return is 0 on success. Otherwise bits 16 to 31 hold the 1-based
// number of the first script parameter that failed and bits 0 to 15 the reason:
// kParamMissing, kParamWrongType or kParamNullObject. kStatusCallFailed (parameter 0,
// reason 0xFFFF) means that the call stopped on an exception inside the module; the result
// variant then holds the empty value and "Error.Zarnel.FunctionError" was raised.
#ifndef HORALUNE_SDK_ZARNEL_HOST_INTERFACES_H_
#define HORALUNE_SDK_ZARNEL_HOST_INTERFACES_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "zarnel/object.h"

namespace Zarnel {

class IContext;
class IVariant;
class ILogger;
class IModuleInfo;
class IUserDefinedType;
class IJSON;
class IDataRef;

// Variant type codes. Codes from kTypeFirstCustom up are custom types: the code is the
// identifier that the host gave the type.
constexpr uint32_t kTypeInvalid = 0;  // FindType's answer for an unknown type name
constexpr uint32_t kTypeBoolean = 1;
constexpr uint32_t kTypeNumber = 5;
constexpr uint32_t kTypeString = 9;
constexpr uint32_t kTypeFirstCustom = 21;

inline bool IsCustomType(uint32_t code) { return code >= kTypeFirstCustom; }

// Status word reasons of an entry point.
constexpr uint32_t kParamMissing = 1;
constexpr uint32_t kParamWrongType = 2;
constexpr uint32_t kParamNullObject = 4;
constexpr uint32_t kStatusCallFailed = 0x0000FFFFu;

inline uint32_t ParamStatus(uint32_t parameter, uint32_t reason) {
  return (parameter << 16) | reason;
}

// Severity of a raised error, passed to the host as one byte. The module raises only kError.
enum class ErrorSeverity : uint8_t { kInfo = 0, kWarning = 1, kError = 2 };

// Error identifiers of the SDK.
struct ZarnelError {
  static const char* InvalidArgument() { return "Error.Zarnel.InvalidArgument"; }
  static const char* InvalidFunction() { return "Error.Zarnel.InvalidFunction"; }
  static const char* FunctionError() { return "Error.Zarnel.FunctionError"; }
};

// The description of a module that goes with a function; the module only passes it on.
class IModuleInfo : public IObject {};

using FunctionEntry = uint32_t (*)(int argc, IVariant** argv, IVariant* result, IModuleInfo* info,
                                   IContext* ctx);
using ProcedureEntry = uint32_t (*)(int argc, IVariant** argv, IModuleInfo* info, IContext* ctx);

// A value holder for arguments and results.
class IVariant : public IObject {
 public:
  virtual uint32_t Interface_GetType() const = 0;
  virtual bool Interface_GetBoolean() const = 0;
  virtual double Interface_GetNumber() const = 0;
  // Bytes of a STRING; read together with Interface_GetStringSize, never as a C string.
  virtual const char* Interface_GetString() const = 0;
  virtual uint64_t Interface_GetStringSize() const = 0;
  // The custom object with one reference for the caller, or null.
  virtual IUserDefinedType* Interface_GetUserDefined() const = 0;
  virtual void Interface_AssignBoolean(unsigned char value) = 0;
  virtual void Interface_AssignNumber(double value) = 0;
  // Stores exactly size bytes; a null pointer with size 0 stores the empty text.
  virtual void Interface_AssignString(const char* data, uint64_t size) = 0;
  // Stores the object; the host takes its own reference.
  virtual void Interface_SetUserDefined(IUserDefinedType* object) = 0;

  uint32_t GetType() const { return Interface_GetType(); }
  bool GetBoolean() const { return Interface_GetBoolean(); }
  double GetNumber() const { return Interface_GetNumber(); }
  const char* GetString() const { return Interface_GetString(); }
  uint64_t GetStringSize() const { return Interface_GetStringSize(); }
  inline AutoRefPtr<IUserDefinedType> GetUserDefined() const;
  IUserDefinedType* GetUserDefinedPtr() const { return Interface_GetUserDefined(); }
  void AssignBoolean(bool value) { Interface_AssignBoolean(value ? 1 : 0); }
  void AssignNumber(double value) { Interface_AssignNumber(value); }
  void AssignString(const char* data, uint64_t size) { Interface_AssignString(data, size); }
  void AssignString(const std::string& text) { Interface_AssignString(text.data(), text.size()); }
  inline void SetUserDefined(const AutoRefPtr<IUserDefinedType>& object);
};

// An untyped vector of variants.
class IVectorGeneric : public IObject {
 public:
  virtual uint64_t Interface_GetSize() const = 0;
  // The element at index as a new variant (owned), or null.
  virtual IVariant* Interface_Get(uint64_t index) const = 0;

  uint64_t GetSize() const { return Interface_GetSize(); }
  AutoRefPtr<IVariant> Get(uint64_t index) const {
    return AutoRefPtr<IVariant>(Interface_Get(index));
  }
};

// A typed host vector (T = bool, double, std::string). Vectors are immutable: Add returns
// a new vector holding the earlier elements followed by the variant's value.
template <class T>
class IVector : public IVectorGeneric {
 public:
  virtual const IVector<T>* Interface_Add(IVariant* value) const = 0;

  AutoRefPtr<const IVector<T>> Add(const AutoRefPtr<IVariant>& value) const {
    return AutoRefPtr<const IVector<T>>(Interface_Add(value.get()));
  }
};

// The context's logger.
class ILogger : public IObject {
 public:
  virtual void Interface_DebugLog(const char* category, uint8_t level, const char* message,
                                  uint32_t transactionId, IContext* context) = 0;
  virtual void Interface_ErrorLog(const char* category, const char* message, uint32_t transactionId,
                                  IContext* context) = 0;

  inline void DebugLog(const char* category, uint8_t level, const char* message,
                       uint32_t transactionId, const AutoRefPtr<IContext>& context);
  inline void ErrorLog(const char* category, const char* message, uint32_t transactionId,
                       const AutoRefPtr<IContext>& context);
};

// The host's per-call context.
class IContext : public IObject {
 public:
  virtual uint32_t Interface_GetTransactionId() const = 0;
  virtual bool Interface_IsInterrupted() const = 0;
  // One key gives the same identifier in every context of the process.
  virtual uint64_t Interface_GetUserDataId(const char* key) const = 0;
  // Stores the variant under the identifier in this context; the host takes a reference.
  virtual void Interface_SetUserData(uint64_t id, IVariant* value) = 0;
  // The variant stored under the identifier (owned), or null.
  virtual IVariant* Interface_GetUserData(uint64_t id) = 0;
  // A new variant of the type (owned); for a custom type it holds a new object made by the
  // type's factory. Null when nothing can be created.
  virtual IVariant* Interface_CreateInstance(uint32_t typeCode) const = 0;
  // The identifier of a registered custom type, or kTypeInvalid.
  virtual uint32_t Interface_FindType(const char* qualifiedName) const = 0;
  // The entry point of another module's function, or null. *info receives the function's
  // module description with one reference for the caller.
  virtual FunctionEntry Interface_GetFunction(const char* name, uint32_t typeCount,
                                              const char* const* typeNames, IModuleInfo** info,
                                              uint8_t flag) = 0;
  virtual uint64_t Interface_GetZarnelInstanceId() const = 0;
  // The logger (owned), or null when the context has none.
  virtual ILogger* Interface_GetLogger() = 0;
  virtual void Interface_TriggerErrorHandler(uint8_t severity, const char* reporter,
                                             const char* errorId, const char* message) = 0;
  virtual bool Interface_HasError() const = 0;
  virtual const char* Interface_GetErrorMessage() const = 0;
  virtual void Interface_ClearError() = 0;
  // Writes at most size bytes of the call-stack text; returns the text's full length.
  virtual uint64_t Interface_GetCallStack(char* buffer, uint64_t size) = 0;

  uint32_t GetTransactionId() const { return Interface_GetTransactionId(); }
  bool IsInterrupted() const { return Interface_IsInterrupted(); }
  uint64_t GetUserDataId(const char* key) const { return Interface_GetUserDataId(key); }
  void SetUserData(uint64_t id, const AutoRefPtr<IVariant>& value) {
    Interface_SetUserData(id, value.get());
  }
  AutoRefPtr<IVariant> GetUserData(uint64_t id) {
    return AutoRefPtr<IVariant>(Interface_GetUserData(id));
  }
  AutoRefPtr<IVariant> CreateInstance(uint32_t typeCode) const {
    return AutoRefPtr<IVariant>(Interface_CreateInstance(typeCode));
  }
  uint32_t FindType(const char* qualifiedName) const { return Interface_FindType(qualifiedName); }
  uint64_t GetZarnelInstanceId() const { return Interface_GetZarnelInstanceId(); }
  bool HasError() const { return Interface_HasError(); }
  void ClearError() { Interface_ClearError(); }
  std::string GetErrorMessage() const {
    const char* message = Interface_GetErrorMessage();
    return message == nullptr ? std::string() : std::string(message);
  }
  void TriggerErrorHandler(ErrorSeverity severity, const std::string& reporter,
                           const std::string& errorId, const std::string& message) {
    Interface_TriggerErrorHandler(static_cast<uint8_t>(severity), reporter.c_str(), errorId.c_str(),
                                  message.c_str());
  }
  // Looks up another module's function. When info is given it is reset to the returned
  // module description; otherwise that description is released at once.
  FunctionEntry GetFunction(const char* name, uint32_t typeCount, const char* const* typeNames,
                            AutoRefPtr<IModuleInfo>* info, uint8_t flag) {
    IModuleInfo* returned = nullptr;
    FunctionEntry entry = Interface_GetFunction(name, typeCount, typeNames, &returned, flag);
    if (info != nullptr) {
      info->reset(returned);
    } else if (returned != nullptr) {
      returned->Release();
    }
    return entry;
  }

  inline void ErrorLog(const char* category, const char* message);
  inline void DebugLog(const char* category, uint8_t level, const char* message);
  inline std::string PrintCallStack();
};

// Interface of script-visible custom objects. The plain and context forms of Deserialize
// and Serialize route to each other by default, so a type overrides one form of each pair.
class IUserDefinedType : public IObject {
 public:
  virtual const char* Interface_GetName() const = 0;
  // A new object with the same value, count 1, owned by the caller.
  virtual IUserDefinedType* Interface_Clone() const = 0;
  virtual uint32_t Interface_GetType() const = 0;
  virtual bool Interface_LessThan(const IUserDefinedType* other) const = 0;
  virtual bool Interface_Deserialize(const IJSON* json) {
    return Interface_Deserialize(json, nullptr);
  }
  virtual bool Interface_Deserialize(const IJSON* json, IContext* context) {
    return context == nullptr ? false : Interface_Deserialize(json);
  }
  virtual IJSON* Interface_Serialize() const { return Interface_Serialize(nullptr); }
  virtual IJSON* Interface_Serialize(IContext* context) const {
    return context == nullptr ? nullptr : Interface_Serialize();
  }
  virtual bool Interface_FromBinaryData(const void* data, uint64_t size, uint64_t tag) = 0;
  virtual uint64_t Interface_ToBinaryData(void** out, uint64_t tag) const = 0;

  bool FromBinaryData(const void* data, uint64_t size, uint64_t tag) {
    return Interface_FromBinaryData(data, size, tag);
  }
  uint64_t ToBinaryData(void** out, uint64_t tag) const { return Interface_ToBinaryData(out, tag); }
};

// A JSON value at the host boundary. Booleans cross as unsigned char, counts and sizes as
// unsigned 64-bit; texts are NUL-terminated UTF-8. Operations that fill a caller's buffer
// return the text's length + 1 and copy only when the text fits.
class IJSON : public IObject {
 public:
  enum Status : uint8_t { kStatusOk = 0, kStatusWarning = 1, kStatusError = 2 };

  using ForEachContextCallback = unsigned char (*)(const char* key, const IJSON* value, void* user,
                                                   IContext* context);
  using ForEachCallback = unsigned char (*)(const char* key, const IJSON* value, void* user);
  using ForEachBufferCallback = unsigned char (*)(const char* key, const IJSON* value, void* user,
                                                  char* error, unsigned int errorSize);

  virtual unsigned char Interface_Parse(const char* text) = 0;
  virtual unsigned char Interface_LessThan(const IJSON* other) const = 0;
  virtual unsigned char Interface_Equals(const IJSON* other) const = 0;
  virtual uint64_t Interface_ToString(const char* indent, char* buffer, uint64_t size) const = 0;
  virtual uint64_t Interface_ToCachedString(const char* indent, char* buffer, uint64_t size) = 0;
  virtual IJSON* Interface_FindNodePath(const char* path) const = 0;
  virtual IJSON* Interface_ElementMatchingString(const char* key, const char* value) const = 0;
  virtual IJSON* Interface_ElementMatchingDouble(const char* key, double value) const = 0;
  virtual uint64_t Interface_Size() const = 0;
  virtual unsigned char Interface_Empty() const = 0;
  virtual uint64_t Interface_GetString(const char* key, char* buffer, uint64_t size,
                                       unsigned char* found) const = 0;
  virtual unsigned char Interface_GetDouble(const char* key, double* out) const = 0;
  virtual unsigned char Interface_GetInt(const char* key, int32_t* out) const = 0;
  virtual unsigned char Interface_GetUInt(const char* key, uint32_t* out) const = 0;
  virtual unsigned char Interface_GetInt64(const char* key, int64_t* out) const = 0;
  virtual unsigned char Interface_GetUInt64(const char* key, uint64_t* out) const = 0;
  virtual unsigned char Interface_GetBoolean(const char* key, unsigned char* out) const = 0;
  virtual IJSON* Interface_Get(const char* key) const = 0;
  virtual unsigned char Interface_Has(const char* key) const = 0;
  virtual IJSON* Interface_At(uint64_t index) const = 0;
  virtual unsigned char Interface_PushBackBool(unsigned char value) = 0;
  virtual unsigned char Interface_PushBackString(const char* value) = 0;
  virtual unsigned char Interface_PushBackDouble(double value) = 0;
  virtual unsigned char Interface_PushBackJSON(const IJSON* value) = 0;
  virtual IJSON* Interface_RemoveIndex(uint64_t index) = 0;
  virtual IJSON* Interface_RemoveKey(const char* key) = 0;
  virtual unsigned char Interface_AsBool(unsigned char* out) const = 0;
  virtual unsigned char Interface_AsDouble(double* out) const = 0;
  virtual unsigned char Interface_AsInt(int32_t* out) const = 0;
  virtual unsigned char Interface_AsUInt(uint32_t* out) const = 0;
  virtual unsigned char Interface_AsInt64(int64_t* out) const = 0;
  virtual unsigned char Interface_AsUInt64(uint64_t* out) const = 0;
  virtual uint64_t Interface_AsString(char* buffer, uint64_t size,
                                      unsigned char* complete) const = 0;
  virtual unsigned char Interface_IsNull() const = 0;
  virtual unsigned char Interface_IsBool() const = 0;
  virtual unsigned char Interface_IsNumber() const = 0;
  virtual unsigned char Interface_IsDouble() const = 0;
  virtual unsigned char Interface_IsInt() const = 0;
  virtual unsigned char Interface_IsUInt() const = 0;
  virtual unsigned char Interface_IsInt64() const = 0;
  virtual unsigned char Interface_IsUInt64() const = 0;
  virtual unsigned char Interface_IsString() const = 0;
  virtual unsigned char Interface_IsArray() const = 0;
  virtual unsigned char Interface_IsObject() const = 0;
  virtual unsigned char Interface_SetBool(const char* key, unsigned char value) = 0;
  virtual unsigned char Interface_SetDouble(const char* key, double value) = 0;
  virtual unsigned char Interface_SetInt(const char* key, int32_t value) = 0;
  virtual unsigned char Interface_SetUInt(const char* key, uint32_t value) = 0;
  virtual unsigned char Interface_SetInt64(const char* key, int64_t value) = 0;
  virtual unsigned char Interface_SetUInt64(const char* key, uint64_t value) = 0;
  virtual unsigned char Interface_SetString(const char* key, const char* value) = 0;
  virtual unsigned char Interface_SetJSON(const char* key, const IJSON* value) = 0;
  virtual unsigned char Interface_SetNull(const char* key) = 0;
  virtual unsigned char Interface_ReplaceIndex(uint64_t index, const IJSON* value) = 0;
  virtual unsigned char Interface_ForEach(ForEachContextCallback callback, void* user,
                                          IContext* context) const = 0;
  virtual unsigned char Interface_ForEach(ForEachCallback callback, void* user) const = 0;
  virtual unsigned char Interface_ForEach(ForEachBufferCallback callback, void* user, char* errors,
                                          unsigned int errorsSize) const = 0;
  virtual IJSON* Interface_Clone() const = 0;
  virtual uint64_t Interface_SerializedSize() = 0;
  virtual uint64_t Interface_Deserialize(const char* data, uint64_t size) = 0;
  virtual uint64_t Interface_Serialize(char* buffer, uint64_t size) = 0;
  virtual Status Interface_GetErrorStatus() const = 0;
  virtual uint64_t Interface_GetErrorMessage(char* buffer, uint64_t size,
                                             unsigned char* complete) const = 0;

  bool Parse(const std::string& text) { return Interface_Parse(text.c_str()) != 0; }
  // The JSON text, compact for a null or empty indent. Never reads past its buffer.
  void ToString(std::string& out, const char* indent) const {
    char stackBuffer[1024];
    stackBuffer[0] = '\0';
    const uint64_t needed = Interface_ToString(indent, stackBuffer, sizeof stackBuffer);
    if (needed < sizeof stackBuffer) {
      stackBuffer[sizeof stackBuffer - 1] = '\0';
      out.assign(stackBuffer, strnlen(stackBuffer, sizeof stackBuffer));
      return;
    }
    std::unique_ptr<char[]> heapBuffer(new char[needed]);
    heapBuffer[0] = '\0';
    const uint64_t again = Interface_ToString(indent, heapBuffer.get(), needed);
    if (again > needed) {
      out.clear();
      return;
    }
    heapBuffer[needed - 1] = '\0';
    out.assign(heapBuffer.get(), strnlen(heapBuffer.get(), needed));
  }
  std::string ToString(const char* indent) const {
    std::string out;
    ToString(out, indent);
    return out;
  }
  uint64_t Size() const { return Interface_Size(); }
  bool GetUInt64(const std::string& key, uint64_t& out) const {
    return Interface_GetUInt64(key.c_str(), &out) != 0;
  }
  bool Set(const std::string& key, uint64_t value) {
    return Interface_SetUInt64(key.c_str(), value) != 0;
  }
};

// A blob of bytes at the host boundary.
class IDataRef : public IObject {
 public:
  virtual uint64_t Interface_GetSize() const = 0;
  virtual void Interface_Assign(const char* data, uint64_t size) = 0;
  // Copies up to count bytes from offset into buffer; returns the number copied.
  virtual uint64_t Interface_Read(char* buffer, uint64_t count, uint64_t offset) const = 0;
  virtual bool Interface_IsEqual(IDataRef* other) const = 0;
  virtual IDataRef* Interface_Clone() const = 0;
  // The contiguous bytes, or null when the blob keeps none (callers then use Read).
  virtual const char* Interface_GetData() const { return nullptr; }

  uint64_t GetSize() const { return Interface_GetSize(); }
  uint64_t Read(char* buffer, uint64_t count, uint64_t offset) const {
    return Interface_Read(buffer, count, offset);
  }
  const char* GetData() const { return Interface_GetData(); }
};

// Inline wrappers that need the complete classes.

AutoRefPtr<IUserDefinedType> IVariant::GetUserDefined() const {
  return AutoRefPtr<IUserDefinedType>(Interface_GetUserDefined());
}

void IVariant::SetUserDefined(const AutoRefPtr<IUserDefinedType>& object) {
  Interface_SetUserDefined(object.get());
}

void ILogger::DebugLog(const char* category, uint8_t level, const char* message,
                       uint32_t transactionId, const AutoRefPtr<IContext>& context) {
  Interface_DebugLog(category, level, message, transactionId, context.get());
}

void ILogger::ErrorLog(const char* category, const char* message, uint32_t transactionId,
                       const AutoRefPtr<IContext>& context) {
  Interface_ErrorLog(category, message, transactionId, context.get());
}

void IContext::ErrorLog(const char* category, const char* message) {
  AutoRefPtr<ILogger> logger(Interface_GetLogger());
  if (!logger) return;
  const uint32_t transactionId = GetTransactionId();
  AutoRefPtr<IContext> self = createSharedAutoRefPtr(this);
  logger->ErrorLog(category, message, transactionId, self);
}

void IContext::DebugLog(const char* category, uint8_t level, const char* message) {
  AutoRefPtr<ILogger> logger(Interface_GetLogger());
  if (!logger) return;
  const uint32_t transactionId = GetTransactionId();
  AutoRefPtr<IContext> self = createSharedAutoRefPtr(this);
  logger->DebugLog(category, level, message, transactionId, self);
}

std::string IContext::PrintCallStack() {
  std::string text(1000, '\0');
  uint64_t length = Interface_GetCallStack(&text[0], text.size());
  if (length > text.size()) {
    text.resize(length);
    length = Interface_GetCallStack(&text[0], text.size());
  }
  if (length < text.size()) text.resize(length);
  return text;
}

}  // namespace Zarnel

#endif  // HORALUNE_SDK_ZARNEL_HOST_INTERFACES_H_
