// A tiny module for the loader tests, written by hand against the interface header: one
// type, two functions and a procedure. Built a second time with FAKE_NAMES_MISSING_SYMBOL,
// its definition text then names an entry point that it does not export.
#include <time.h>

#include <string>

#include "zarnel/host_interfaces.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Fake.Thing: holds one number; orders by it.
class Thing : public InterfaceImpl<Zarnel::IUserDefinedType> {
 public:
  explicit Thing(uint32_t typeId) : fTypeId(typeId) {}

  const char* Interface_GetName() const override { return "Fake.Thing"; }
  Zarnel::IUserDefinedType* Interface_Clone() const override { return new Thing(*this); }
  uint32_t Interface_GetType() const override { return fTypeId; }
  bool Interface_LessThan(const Zarnel::IUserDefinedType* other) const override {
    auto* thing = dynamic_cast<const Thing*>(other);
    return thing != nullptr && fValue < thing->fValue;
  }
  bool Interface_FromBinaryData(const void*, uint64_t, uint64_t) override { return false; }
  uint64_t Interface_ToBinaryData(void**, uint64_t) const override { return 0; }

  double fValue = 0;

 private:
  uint32_t fTypeId;
};

const char kDefinition[] =
    " TYPE Fake.Thing : fake_CreateThing : NOTTHREADSAFE"
    " FUNCTION Fake.Thing Fake.Make (NUMBER) : fake_Make"
    " FUNCTION NUMBER Fake.Value (Fake.Thing) : fake_Value"
    " PROCEDURE Fake.Raise (STRING) : fake_Raise"
    " FUNCTION NUMBER Fake.Now() : fake_Now"
#ifdef FAKE_NAMES_MISSING_SYMBOL
    " FUNCTION NUMBER Fake.Missing() : fake_Missing"
#endif
    ;

}  // namespace

FAKE_EXPORT const char* GetModuleVersion() { return "0.1.0.0"; }
FAKE_EXPORT const char* GetSupportedPlatforms() { return "linux"; }
FAKE_EXPORT const char* GetState() { return "test"; }
FAKE_EXPORT const char* GetDownwardsCompatibility() { return "0.1.0"; }
FAKE_EXPORT const char* GetSDKDependency() { return ""; }
FAKE_EXPORT const char* GetModuleZarnelVersion() { return ""; }
FAKE_EXPORT const char* GetZarnelSDKVersion() { return ""; }
FAKE_EXPORT const char* GetModuleDependencies() { return ""; }
FAKE_EXPORT const char* GetModuleDependenciesOptional() { return ""; }
FAKE_EXPORT const char* GetModuleDependenciesLoadBefore() { return ""; }
FAKE_EXPORT const char* GetAlternativeFunctionDependencies() { return ""; }
FAKE_EXPORT const char* GetAlternativeProcedureDependencies() { return ""; }
FAKE_EXPORT const char* GetOptionalFunctionDependencies() { return ""; }
FAKE_EXPORT const char* GetOptionalProcedureDependencies() { return ""; }
FAKE_EXPORT const char* GetModuleDefinition(void*) { return kDefinition; }

FAKE_EXPORT Zarnel::IUserDefinedType* fake_CreateThing(uint32_t typeId, Zarnel::IContext*) {
  return new Thing(typeId);
}

// Fake.Make(NUMBER): a new thing, made through the host as modules do.
FAKE_EXPORT uint32_t fake_Make(int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
                               Zarnel::IModuleInfo*, Zarnel::IContext* ctx) {
  if (argc < 1) return Zarnel::ParamStatus(1, Zarnel::kParamMissing);
  if (argv[0] == nullptr || argv[0]->GetType() != Zarnel::kTypeNumber) {
    return Zarnel::ParamStatus(1, Zarnel::kParamWrongType);
  }
  Zarnel::AutoRefPtr<Zarnel::IVariant> made = ctx->CreateInstance(ctx->FindType("Fake.Thing"));
  if (!made) return 0;
  Zarnel::AutoRefPtr<Zarnel::IUserDefinedType> object = made->GetUserDefined();
  static_cast<Thing*>(object.get())->fValue = argv[0]->GetNumber();
  result->SetUserDefined(object);
  return 0;
}

// Fake.Value(Fake.Thing): the thing's number.
FAKE_EXPORT uint32_t fake_Value(int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
                                Zarnel::IModuleInfo*, Zarnel::IContext*) {
  if (argc < 1) return Zarnel::ParamStatus(1, Zarnel::kParamMissing);
  Zarnel::AutoRefPtr<Zarnel::IUserDefinedType> object;
  if (argv[0] != nullptr) object = argv[0]->GetUserDefined();
  auto* thing = dynamic_cast<Thing*>(object.get());
  if (thing == nullptr) return Zarnel::ParamStatus(1, Zarnel::kParamWrongType);
  result->AssignNumber(thing->fValue);
  return 0;
}

// Fake.Raise(STRING): raises the text as an error and logs it.
FAKE_EXPORT uint32_t fake_Raise(int argc, Zarnel::IVariant** argv, Zarnel::IModuleInfo*,
                                Zarnel::IContext* ctx) {
  if (argc < 1) return Zarnel::ParamStatus(1, Zarnel::kParamMissing);
  if (argv[0] == nullptr || argv[0]->GetType() != Zarnel::kTypeString) {
    return Zarnel::ParamStatus(1, Zarnel::kParamWrongType);
  }
  const std::string text(argv[0]->GetString(), argv[0]->GetStringSize());
  ctx->ErrorLog("Fake", text.c_str());
  ctx->TriggerErrorHandler(Zarnel::ErrorSeverity::kError, "Fake", "Error.Fake.Raised", text);
  return 0;
}

// Fake.Now(): milliseconds since the epoch, the seconds from time() and the milliseconds from
// the realtime clock, so that a test sees whether both are pinned.
FAKE_EXPORT uint32_t fake_Now(int, Zarnel::IVariant**, Zarnel::IVariant* result,
                              Zarnel::IModuleInfo*, Zarnel::IContext*) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  result->AssignNumber(static_cast<double>(time(nullptr)) * 1000 + ts.tv_nsec / 1000000);
  return 0;
}
