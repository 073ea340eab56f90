// The stand-in host itself: loads modules, keeps the type and function registries, and
// calls entry points the way the real host does.
//
//   zhost::Host host;
//   std::string error;
//   if (host.Load("build/libHoralune.so", &error) == nullptr) ...   // error says why
//   auto ctx = host.NewContext();
//   zhost::CallResult r = host.Call(*ctx, "ToString", {timestampVariant});
//   // r.status is the entry point's status word, r.value its result variant
//
// Loading refuses a module that lacks a description export, whose definition text does not
// parse, names a symbol the module does not export, uses an undeclared type name or declares
// a type or an overload twice. Nothing is registered from a refused module.
//
// Live objects: the host keeps one reference of its own to every custom object it made
// (through a type's factory, or adopted with TrackObject), so an object's count is one above
// what its other holders own. LiveObjects releases the objects that only the host still
// holds and counts the rest; together with LiveVariants it shows that a call left nothing
// behind.
//
// Loading and registering are not thread-safe; once they are done, any number of threads
// may call through the host, each with its own context.
#ifndef HORALUNE_HOST_HOST_H_
#define HORALUNE_HOST_HOST_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "definition.h"
#include "zhost.h"

namespace zhost {

// Makes a new object of a custom type for the type identifier: one reference for the
// caller, or null when it cannot.
using TypeFactory =
    std::function<Zarnel::IUserDefinedType*(uint32_t typeId, Zarnel::IContext* context)>;

// The module description that goes with a function; the host passes it to every call.
class ModuleInfo : public InterfaceImpl<Zarnel::IModuleInfo> {
 public:
  explicit ModuleInfo(std::string name) : fName(std::move(name)) {}
  const std::string& Name() const { return fName; }

 private:
  std::string fName;
};

// A registered custom type.
struct TypeInfo {
  uint32_t id = Zarnel::kTypeInvalid;
  std::string name;
  TypeFactory factory;
};

// A registered function or procedure: exactly one of the two entries is set.
struct Function {
  Declaration declaration;
  Zarnel::FunctionEntry function = nullptr;
  Zarnel::ProcedureEntry procedure = nullptr;
  AutoRefPtr<ModuleInfo> info;

  bool IsProcedure() const { return procedure != nullptr; }
};

// What a call gave back.
struct CallResult {
  uint32_t status = 0;
  // The result variant of a function (type 0 when the module stored nothing); null for a
  // procedure and when no function had the name.
  AutoRefPtr<Variant> value;
  // The declaration called; null when no function had the name.
  const Function* function = nullptr;
};

// A loaded module. It stays mapped for the life of the process: objects it made may outlive
// the host.
class Module {
 public:
  struct DescriptionValue {
    std::string name;   // the export, e.g. "GetModuleVersion"
    std::string value;  // what it returned
  };

  const std::string& Path() const { return fPath; }
  // The file name without "lib" and the extension, e.g. "Horalune".
  const std::string& Name() const { return fInfo->Name(); }
  // The fifteen description exports in their fixed order, GetModuleDefinition last.
  const std::vector<DescriptionValue>& Description() const { return fDescription; }
  // The normalised definition text, as GetModuleDefinition returned it.
  const std::string& Definition() const { return fDescription.back().value; }
  const std::vector<Declaration>& Declarations() const { return fDeclarations; }
  // An exported symbol of the module, or null.
  void* Symbol(const char* name) const;
  ModuleInfo* Info() const { return fInfo.get(); }

 private:
  friend class Host;
  std::string fPath;
  void* fHandle = nullptr;
  std::vector<DescriptionValue> fDescription;
  std::vector<Declaration> fDeclarations;
  AutoRefPtr<ModuleInfo> fInfo;
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The names of the fifteen description exports, in their fixed order.
  static const std::vector<std::string>& DescriptionExports();

  // Loads the shared library at path (a bare file name is taken in the working directory)
  // and registers its types and functions. Returns the module (owned by the host), or null
  // with error set.
  Module* Load(const std::string& path, std::string* error);

  // A new context for one script run; it must not be used after the host is gone.
  AutoRefPtr<Context> NewContext();

  // Registers a custom type of the host's own; returns its identifier (21 and up), or
  // kTypeInvalid with error set when the name is taken or malformed.
  uint32_t RegisterType(const std::string& name, TypeFactory factory, std::string* error);
  // Registers a native function (decl.kind FUNCTION) or procedure of the host's own, called
  // with the host's module description. False with error set for a duplicate overload, an
  // unknown type name or a declaration of the wrong kind.
  bool RegisterFunction(const Declaration& decl, Zarnel::FunctionEntry entry, std::string* error);
  bool RegisterProcedure(const Declaration& decl, Zarnel::ProcedureEntry entry, std::string* error);

  // The identifier of a registered type, or kTypeInvalid.
  uint32_t FindType(std::string_view name) const;
  // The registered type with that identifier, or null.
  const TypeInfo* Type(uint32_t id) const;
  // "BOOLEAN", "NUMBER", "STRING", a registered type's name, or "" for any other code.
  std::string TypeName(uint32_t code) const;
  // The host's own module description ("host"), passed to its native functions.
  ModuleInfo* HostInfo() const { return fHostInfo.get(); }

  // Every registered function and procedure, in registration order.
  std::vector<const Function*> Functions() const;
  // The declaration whose entry point has this export name, or null.
  const Function* FindExport(std::string_view exportName) const;
  // The declarations of a script name, in registration order.
  std::vector<const Function*> Overloads(std::string_view name) const;
  // The function with exactly this result type ("" for a procedure) and these script
  // parameter types, or null.
  const Function* FindFunction(std::string_view name, std::string_view resultType,
                               const std::vector<std::string>& parameterTypes) const;
  // The overload that a call with these arguments reaches: the first whose parameter count
  // and types match the arguments, else the first with as many parameters as arguments,
  // else the one whose parameter count is nearest. Null when no function has the name.
  const Function* Resolve(std::string_view name,
                          const std::vector<Zarnel::IVariant*>& arguments) const;

  // Calls the overload that Resolve picks. Without a function of that name the result has
  // no function and no value.
  CallResult Call(Context& context, std::string_view name,
                  const std::vector<AutoRefPtr<Variant>>& arguments);
  // Calls one declaration with the arguments as given.
  CallResult Call(Context& context, const Function& function,
                  const std::vector<AutoRefPtr<Variant>>& arguments);
  // Calls one declaration with a raw argument array, which may be null or hold nulls.
  CallResult CallRaw(Context& context, const Function& function, int argc, Zarnel::IVariant** argv);

  // A new variant for CreateInstance: BOOLEAN, NUMBER and STRING codes give an empty value
  // of that kind, a registered type's identifier a variant holding a new object made by
  // the type's factory. Null for any other code and when the factory gives nothing.
  AutoRefPtr<Variant> CreateInstance(uint32_t code, Zarnel::IContext* context);
  // Keeps the caller's reference to object as the host's tracking reference.
  void TrackObject(Zarnel::IUserDefinedType* object);
  // Releases the tracked objects that nobody else holds and returns how many remain.
  int LiveObjects();

 private:
  bool CheckTypeName(std::string_view type, const std::vector<std::string>& extraTypes,
                     std::string* error) const;
  bool CheckFunction(const Declaration& decl, const std::vector<std::string>& extraTypes,
                     const std::vector<const Declaration*>& pending, std::string* error) const;
  // Releases tracked objects whose count is 1; returns how many remain. Locks fTrackMutex.
  int Sweep();

  std::vector<std::unique_ptr<Module>> fModules;
  std::vector<std::unique_ptr<TypeInfo>> fTypes;
  std::vector<std::unique_ptr<Function>> fFunctions;
  AutoRefPtr<ModuleInfo> fHostInfo;

  std::mutex fTrackMutex;
  std::vector<Zarnel::IUserDefinedType*> fTracked;  // one reference each
  size_t fSweepAt = 64;
};

// The directory of the running executable ("." when it cannot be read).
std::string ExecutableDirectory();
// libHoralune.so beside the running executable: every target of a build lands in its root.
std::string ModuleBesideExecutable();

}  // namespace zhost

#endif  // HORALUNE_HOST_HOST_H_
