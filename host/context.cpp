// The per-run context: error reports, user data, logger, instances and types through the
// host, and the settings a test can change.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "host.h"
#include "zhost.h"

namespace zhost {
namespace {

std::atomic<uint32_t> sNextTransactionId{1};

// User-data identifiers are process-wide: one key gives the same identifier in every
// context, as modules fetch an identifier once and keep it.
class UserDataIds {
 public:
  static UserDataIds& Get() {
    static UserDataIds* ids = new UserDataIds;  // never destroyed: used until exit
    return *ids;
  }
  uint64_t Id(const std::string& key) {
    std::lock_guard<std::mutex> lock(fMutex);
    auto it = fIds.emplace(key, fIds.size() + 1).first;
    return it->second;
  }
  bool Find(const std::string& key, uint64_t* id) {
    std::lock_guard<std::mutex> lock(fMutex);
    auto it = fIds.find(key);
    if (it == fIds.end()) return false;
    *id = it->second;
    return true;
  }

 private:
  std::mutex fMutex;
  std::map<std::string, uint64_t> fIds;
};

// Records every entry into a list that the context reads. The list belongs to the logger,
// so a logger that a caller keeps stays valid after its context is gone.
class Logger : public InterfaceImpl<Zarnel::ILogger> {
 public:
  void Interface_DebugLog(const char* category, uint8_t level, const char* message,
                          uint32_t transactionId, Zarnel::IContext* context) override {
    fEntries.push_back(
        {false, Text(category), level, Text(message), transactionId, Count(context)});
  }
  void Interface_ErrorLog(const char* category, const char* message, uint32_t transactionId,
                          Zarnel::IContext* context) override {
    fEntries.push_back({true, Text(category), 0, Text(message), transactionId, Count(context)});
  }
  const std::vector<LogEntry>& Entries() const { return fEntries; }

 private:
  static std::string Text(const char* text) { return text != nullptr ? text : ""; }
  static int Count(const Zarnel::IContext* context) {
    return context != nullptr ? context->Interface_GetCount() : 0;
  }

  std::vector<LogEntry> fEntries;
};

}  // namespace

struct Context::State {
  Host* host = nullptr;
  Faults faults;
  std::vector<ErrorReport> errors;
  std::vector<FunctionLookup> lookups;
  AutoRefPtr<Logger> logger{new Logger};
  bool interrupted = false;
  std::string callStack;
  uint64_t instanceId = 1;
  uint32_t transactionId = 0;
  bool hasError = false;
  std::string errorMessage;
  std::map<uint64_t, AutoRefPtr<Zarnel::IVariant>> userData;
};

Context::Context(Host* host) : fState(new State) {
  fState->host = host;
  fState->transactionId = sNextTransactionId.fetch_add(1);
}

Context::~Context() = default;

Context::Faults& Context::GetFaults() { return fState->faults; }

const std::vector<ErrorReport>& Context::Errors() const { return fState->errors; }

void Context::ClearReports() { fState->errors.clear(); }

const std::vector<LogEntry>& Context::Logs() const { return fState->logger->Entries(); }

const std::vector<FunctionLookup>& Context::Lookups() const { return fState->lookups; }

void Context::SetInterrupted(bool on) { fState->interrupted = on; }

void Context::SetCallStack(std::string text) { fState->callStack = std::move(text); }

void Context::SetInstanceId(uint64_t id) { fState->instanceId = id; }

void Context::SetError(std::string message) {
  fState->hasError = true;
  fState->errorMessage = std::move(message);
}

Zarnel::IVariant* Context::UserData(const std::string& key) const {
  uint64_t id = 0;
  if (!UserDataIds::Get().Find(key, &id)) return nullptr;
  auto it = fState->userData.find(id);
  return it != fState->userData.end() ? it->second.get() : nullptr;
}

uint32_t Context::Interface_GetTransactionId() const { return fState->transactionId; }

bool Context::Interface_IsInterrupted() const { return fState->interrupted; }

uint64_t Context::Interface_GetUserDataId(const char* key) const {
  return UserDataIds::Get().Id(key != nullptr ? key : "");
}

void Context::Interface_SetUserData(uint64_t id, Zarnel::IVariant* value) {
  if (value == nullptr) {
    fState->userData.erase(id);
  } else {
    fState->userData[id] = Zarnel::createSharedAutoRefPtr(value);
  }
}

Zarnel::IVariant* Context::Interface_GetUserData(uint64_t id) {
  if (fState->faults.noUserData) return nullptr;
  auto it = fState->userData.find(id);
  return it != fState->userData.end() ? Zarnel::AddRef(it->second.get()) : nullptr;
}

Zarnel::IVariant* Context::Interface_CreateInstance(uint32_t typeCode) const {
  if (fState->faults.noInstance || fState->host == nullptr) return nullptr;
  // The factory receives the context; it is the caller's, so handing it out is sound.
  return fState->host->CreateInstance(typeCode, const_cast<Context*>(this)).release();
}

uint32_t Context::Interface_FindType(const char* qualifiedName) const {
  if (fState->faults.unknownTypes || fState->host == nullptr || qualifiedName == nullptr) {
    return Zarnel::kTypeInvalid;
  }
  return fState->host->FindType(qualifiedName);
}

Zarnel::FunctionEntry Context::Interface_GetFunction(const char* name, uint32_t typeCount,
                                                     const char* const* typeNames,
                                                     Zarnel::IModuleInfo** info, uint8_t flag) {
  FunctionLookup lookup{name != nullptr ? name : "", typeCount, {}, flag};
  for (uint32_t i = 0; typeNames != nullptr && i < typeCount; ++i) {
    lookup.typeNames.push_back(typeNames[i] != nullptr ? typeNames[i] : "");
  }
  fState->lookups.push_back(std::move(lookup));
  if (info != nullptr) *info = nullptr;
  if (fState->host == nullptr || name == nullptr || (typeCount > 0 && typeNames == nullptr)) {
    return nullptr;
  }
  // The type names are the result type first, then the parameters; the context parameter
  // is written as an empty name and takes no script argument.
  std::string resultType = typeCount > 0 && typeNames[0] != nullptr ? typeNames[0] : "";
  std::vector<std::string> parameterTypes;
  for (uint32_t i = 1; i < typeCount; ++i) {
    if (typeNames[i] != nullptr && typeNames[i][0] != '\0') parameterTypes.push_back(typeNames[i]);
  }
  // A procedure has no function entry point to hand out, so only functions are found.
  const Function* function = fState->host->FindFunction(name, resultType, parameterTypes);
  if (function == nullptr || function->function == nullptr) return nullptr;
  if (info != nullptr) *info = Zarnel::AddRef(function->info.get());
  return function->function;
}

uint64_t Context::Interface_GetZarnelInstanceId() const { return fState->instanceId; }

Zarnel::ILogger* Context::Interface_GetLogger() {
  if (fState->faults.noLogger) return nullptr;
  return Zarnel::AddRef(fState->logger.get());
}

void Context::Interface_TriggerErrorHandler(uint8_t severity, const char* reporter,
                                            const char* errorId, const char* message) {
  auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
  fState->errors.push_back({severity, text(reporter), text(errorId), text(message)});
  // An error (severity 2 and up) becomes the error the context holds, as a failing script
  // statement would leave it.
  if (severity >= static_cast<uint8_t>(Zarnel::ErrorSeverity::kError)) SetError(text(message));
}

bool Context::Interface_HasError() const { return fState->hasError; }

const char* Context::Interface_GetErrorMessage() const {
  return fState->hasError ? fState->errorMessage.c_str() : nullptr;
}

void Context::Interface_ClearError() {
  fState->hasError = false;
  fState->errorMessage.clear();
}

uint64_t Context::Interface_GetCallStack(char* buffer, uint64_t size) {
  const std::string& text = fState->callStack;
  if (buffer != nullptr) std::memcpy(buffer, text.data(), std::min<uint64_t>(size, text.size()));
  return text.size();
}

}  // namespace zhost
