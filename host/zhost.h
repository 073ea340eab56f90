// The stand-in Zarnel host: a small in-process host that loads a module through its
// exported C ABI and calls it the way the real host does. Tests, benchmarks and the
// zarnel-run driver use it.
//
//   zhost::Host host;
//   std::string error;
//   zhost::Module* module = host.Load("build/libHoralune.so", &error);   // null on failure
//   auto ctx = host.NewContext();                                        // one per script run
//   auto arg = zhost::Variant::Number(1500);
//   auto result = host.Call(*ctx, "Horalune.CreateFromMilliseconds", {arg});
//   // result.status == 0; result.value holds a Horalune.Timestamp object
//   // ctx->Errors() lists every error the module raised, in order
//
// The host fails on purpose where a test asks it to (see Context::Faults).
#ifndef HORALUNE_HOST_ZHOST_H_
#define HORALUNE_HOST_ZHOST_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zarnel/host_interfaces.h"

namespace zhost {

using Zarnel::AutoRefPtr;

// A variant of the host: BOOLEAN (1), NUMBER (5), STRING (9) or a custom type (21 and up)
// holding an object or none. A new variant has type 0 and holds nothing ("unset").
class Variant : public InterfaceImpl<Zarnel::IVariant> {
 public:
  Variant();
  explicit Variant(uint32_t type);
  ~Variant() override;

  static AutoRefPtr<Variant> Boolean(bool value);
  static AutoRefPtr<Variant> Number(double value);
  static AutoRefPtr<Variant> String(std::string value);
  // A custom-type variant; object may be null (a variant without an object).
  static AutoRefPtr<Variant> Custom(uint32_t typeId, Zarnel::IUserDefinedType* object);

  // Makes GetStringSize report size although the bytes are shorter (a lying host).
  void SetLyingStringSize(uint64_t size);
  // Makes GetString return null while GetStringSize stays as it is.
  void SetNullStringPointer(bool on);

  bool IsUnset() const;
  const std::string& StringValue() const;
  // The held custom object, borrowed (no reference added), or null.
  Zarnel::IUserDefinedType* Object() const;

  uint32_t Interface_GetType() const override;
  bool Interface_GetBoolean() const override;
  double Interface_GetNumber() const override;
  const char* Interface_GetString() const override;
  uint64_t Interface_GetStringSize() const override;
  Zarnel::IUserDefinedType* Interface_GetUserDefined() const override;
  void Interface_AssignBoolean(unsigned char value) override;
  void Interface_AssignNumber(double value) override;
  void Interface_AssignString(const char* data, uint64_t size) override;
  void Interface_SetUserDefined(Zarnel::IUserDefinedType* object) override;

 private:
  struct State;
  std::unique_ptr<State> fState;
};

// One error raised through TriggerErrorHandler, exactly as received.
struct ErrorReport {
  uint8_t severity;
  std::string reporter;
  std::string id;
  std::string message;
};

// One logger entry.
struct LogEntry {
  bool isError;  // ErrorLog rather than DebugLog
  std::string category;
  uint8_t level;
  std::string message;
  uint32_t transactionId;
  int contextCount;  // the reference count of the context handed over, during the call; 0 for none
};

// One GetFunction request, exactly as the module made it.
struct FunctionLookup {
  std::string name;
  uint32_t count;
  std::vector<std::string> typeNames;  // all count names, empty ones included
  uint8_t flag;
};

class Host;

// A context per script run.
class Context : public InterfaceImpl<Zarnel::IContext> {
 public:
  // Deliberate host failures for tests; all off by default.
  struct Faults {
    bool noInstance = false;    // CreateInstance returns null
    bool unknownTypes = false;  // FindType returns kTypeInvalid
    bool noLogger = false;      // GetLogger returns null
    bool noUserData = false;    // GetUserData returns null
  };

  explicit Context(Host* host);
  ~Context() override;

  Faults& GetFaults();
  // Every error raised in this context, in order.
  const std::vector<ErrorReport>& Errors() const;
  void ClearReports();
  const std::vector<LogEntry>& Logs() const;
  // Every GetFunction request made in this context, in order.
  const std::vector<FunctionLookup>& Lookups() const;
  void SetInterrupted(bool on);
  void SetCallStack(std::string text);
  void SetInstanceId(uint64_t id);
  // Puts an error into the context as a script error would (HasError then true).
  void SetError(std::string message);
  // The variant stored under the user-data key, or null (borrowed).
  Zarnel::IVariant* UserData(const std::string& key) const;

  uint32_t Interface_GetTransactionId() const override;
  bool Interface_IsInterrupted() const override;
  uint64_t Interface_GetUserDataId(const char* key) const override;
  void Interface_SetUserData(uint64_t id, Zarnel::IVariant* value) override;
  Zarnel::IVariant* Interface_GetUserData(uint64_t id) override;
  Zarnel::IVariant* Interface_CreateInstance(uint32_t typeCode) const override;
  uint32_t Interface_FindType(const char* qualifiedName) const override;
  Zarnel::FunctionEntry Interface_GetFunction(const char* name, uint32_t typeCount,
                                              const char* const* typeNames,
                                              Zarnel::IModuleInfo** info, uint8_t flag) override;
  uint64_t Interface_GetZarnelInstanceId() const override;
  Zarnel::ILogger* Interface_GetLogger() override;
  void Interface_TriggerErrorHandler(uint8_t severity, const char* reporter, const char* errorId,
                                     const char* message) override;
  bool Interface_HasError() const override;
  const char* Interface_GetErrorMessage() const override;
  void Interface_ClearError() override;
  uint64_t Interface_GetCallStack(char* buffer, uint64_t size) override;

 private:
  struct State;
  std::unique_ptr<State> fState;
};

// Pins the clock that time() and clock_gettime(CLOCK_REALTIME, ...) report to every caller
// in the process (the loaded module included), until UnpinClock. Needs the zhost_clock
// library linked into the executable. Seconds beyond about ±9.2e15 are pinned at that limit.
void PinClock(int64_t seconds, int milliseconds = 0);
void UnpinClock();
// How often time() and clock_gettime(CLOCK_REALTIME, ...) were read since the last PinClock
// (by any thread, while the clock was pinned).
int PinnedClockReads();

// Number of host variants alive (to check that a call leaves nothing behind).
int LiveVariants();

}  // namespace zhost

#endif  // HORALUNE_HOST_ZHOST_H_
