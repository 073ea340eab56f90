// Loading a module: dlopen, the description exports, the definition text, and binding each
// declaration to the symbol it names.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>

#include "host.h"

namespace zhost {
namespace {

using DescriptionExport = const char* (*)();
using DefinitionExport = const char* (*)(void*);
using FactoryExport = Zarnel::IUserDefinedType* (*)(uint32_t typeId, Zarnel::IContext* context);

// "dir/libHoralune.so" gives "Horalune".
std::string ModuleName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.compare(0, 3, "lib") == 0) name.erase(0, 3);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// Owns a dlopen handle until the module is accepted.
class Handle {
 public:
  explicit Handle(void* handle) : fHandle(handle) {}
  ~Handle() {
    if (fHandle != nullptr) dlclose(fHandle);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  void* get() const { return fHandle; }
  void* release() {
    void* handle = fHandle;
    fHandle = nullptr;
    return handle;
  }

 private:
  void* fHandle;
};

}  // namespace

const std::vector<std::string>& Host::DescriptionExports() {
  static const std::vector<std::string> kNames = {
      "GetModuleVersion",
      "GetSupportedPlatforms",
      "GetState",
      "GetDownwardsCompatibility",
      "GetSDKDependency",
      "GetModuleZarnelVersion",
      "GetZarnelSDKVersion",
      "GetModuleDependencies",
      "GetModuleDependenciesOptional",
      "GetModuleDependenciesLoadBefore",
      "GetAlternativeFunctionDependencies",
      "GetAlternativeProcedureDependencies",
      "GetOptionalFunctionDependencies",
      "GetOptionalProcedureDependencies",
      "GetModuleDefinition",
  };
  return kNames;
}

void* Module::Symbol(const char* name) const { return dlsym(fHandle, name); }

Module* Host::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& message) -> Module* {
    *error = path + ": " + message;
    return nullptr;
  };
  // A bare file name is a file in the working directory, not a search of the library path.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  Handle handle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (handle.get() == nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : path + ": cannot be loaded";
    return nullptr;
  }

  auto module = std::make_unique<Module>();
  module->fPath = path;
  for (const std::string& name : DescriptionExports()) {
    void* symbol = dlsym(handle.get(), name.c_str());
    if (symbol == nullptr) return fail("missing description export " + name);
    const char* value = name == "GetModuleDefinition"
                            ? reinterpret_cast<DefinitionExport>(symbol)(nullptr)
                            : reinterpret_cast<DescriptionExport>(symbol)();
    if (value == nullptr) return fail(name + " returned a null pointer");
    module->fDescription.push_back({name, value});
  }

  std::string parseError;
  if (!ParseDefinition(module->Definition(), &module->fDeclarations, &parseError)) {
    return fail("definition text: " + parseError);
  }

  // Check everything before registering anything, so that a refused module leaves no trace.
  std::vector<std::string> newTypes;
  std::vector<const Declaration*> pending;
  for (const Declaration& decl : module->fDeclarations) {
    if (dlsym(handle.get(), decl.exportName.c_str()) == nullptr) {
      return fail("the definition text names the missing symbol " + decl.exportName);
    }
    if (decl.kind != DeclarationKind::kType) continue;
    if (IsBuiltinTypeName(decl.name) || FindType(decl.name) != Zarnel::kTypeInvalid ||
        std::find(newTypes.begin(), newTypes.end(), decl.name) != newTypes.end()) {
      return fail("type " + decl.name + " is declared twice");
    }
    newTypes.push_back(decl.name);
  }
  for (const Declaration& decl : module->fDeclarations) {
    if (decl.kind == DeclarationKind::kType) continue;
    std::string message;
    if (!CheckFunction(decl, newTypes, pending, &message)) return fail(message);
    pending.push_back(&decl);
  }

  module->fInfo = AutoRefPtr<ModuleInfo>(new ModuleInfo(ModuleName(path)));
  for (const Declaration& decl : module->fDeclarations) {
    void* symbol = dlsym(handle.get(), decl.exportName.c_str());
    if (decl.kind == DeclarationKind::kType) {
      std::string ignored;
      RegisterType(decl.name, reinterpret_cast<FactoryExport>(symbol), &ignored);
      continue;
    }
    auto function = std::make_unique<Function>();
    function->declaration = decl;
    if (decl.kind == DeclarationKind::kFunction) {
      function->function = reinterpret_cast<Zarnel::FunctionEntry>(symbol);
    } else {
      function->procedure = reinterpret_cast<Zarnel::ProcedureEntry>(symbol);
    }
    function->info = module->fInfo;
    fFunctions.push_back(std::move(function));
  }
  module->fHandle = handle.release();
  fModules.push_back(std::move(module));
  return fModules.back().get();
}

std::string ExecutableDirectory() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  const std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

std::string ModuleBesideExecutable() { return ExecutableDirectory() + "/libHoralune.so"; }

}  // namespace zhost
