// The host's registries, its calls into entry points and its count of live objects.
#include "host.h"

#include <algorithm>

namespace zhost {
namespace {

// Whether the argument can be passed as a parameter of the named type without a failure.
bool ArgumentMatches(const Host& host, const std::string& type, Zarnel::IVariant* argument) {
  if (argument == nullptr) return false;
  const uint32_t code = argument->Interface_GetType();
  if (type == "NUMBER") return code == Zarnel::kTypeNumber;
  if (type == "STRING") return code == Zarnel::kTypeString;
  if (type == "BOOLEAN") return code == Zarnel::kTypeBoolean;
  return code != Zarnel::kTypeInvalid && code == host.FindType(type);
}

}  // namespace

Host::Host() : fHostInfo(new ModuleInfo("host")) {}

Host::~Host() {
  for (Zarnel::IUserDefinedType* object : fTracked) object->Release();
}

AutoRefPtr<Context> Host::NewContext() { return AutoRefPtr<Context>(new Context(this)); }

uint32_t Host::RegisterType(const std::string& name, TypeFactory factory, std::string* error) {
  if (!IsQualifiedName(name) || IsBuiltinTypeName(name)) {
    *error = "invalid type name '" + name + "'";
    return Zarnel::kTypeInvalid;
  }
  if (FindType(name) != Zarnel::kTypeInvalid) {
    *error = "type '" + name + "' is already registered";
    return Zarnel::kTypeInvalid;
  }
  auto type = std::make_unique<TypeInfo>();
  type->id = Zarnel::kTypeFirstCustom + static_cast<uint32_t>(fTypes.size());
  type->name = name;
  type->factory = std::move(factory);
  fTypes.push_back(std::move(type));
  return fTypes.back()->id;
}

bool Host::CheckTypeName(std::string_view type, const std::vector<std::string>& extraTypes,
                         std::string* error) const {
  if (IsBuiltinTypeName(type) || FindType(type) != Zarnel::kTypeInvalid ||
      std::find(extraTypes.begin(), extraTypes.end(), type) != extraTypes.end()) {
    return true;
  }
  *error = "unknown type '" + std::string(type) + "'";
  return false;
}

bool Host::CheckFunction(const Declaration& decl, const std::vector<std::string>& extraTypes,
                         const std::vector<const Declaration*>& pending, std::string* error) const {
  if (decl.kind == DeclarationKind::kType) {
    *error = "'" + decl.name + "' is a type, not a function";
    return false;
  }
  if (!IsQualifiedName(decl.name)) {
    *error = "invalid script name '" + decl.name + "'";
    return false;
  }
  if (decl.kind == DeclarationKind::kFunction &&
      !CheckTypeName(decl.resultType, extraTypes, error)) {
    *error += " in the result of " + decl.name;
    return false;
  }
  for (const std::string& type : decl.parameterTypes) {
    if (!CheckTypeName(type, extraTypes, error)) {
      *error += " in the parameters of " + decl.name;
      return false;
    }
  }
  // Two declarations that take the same script parameters could never be told apart.
  auto sameCall = [&decl](const Declaration& other) {
    return other.kind != DeclarationKind::kType && other.name == decl.name &&
           other.parameterTypes == decl.parameterTypes;
  };
  bool duplicate = std::any_of(pending.begin(), pending.end(),
                               [&](const Declaration* other) { return sameCall(*other); });
  for (const auto& function : fFunctions) duplicate = duplicate || sameCall(function->declaration);
  if (duplicate) {
    *error = "two declarations of " + decl.name + " take the same parameters";
    return false;
  }
  return true;
}

bool Host::RegisterFunction(const Declaration& decl, Zarnel::FunctionEntry entry,
                            std::string* error) {
  if (decl.kind != DeclarationKind::kFunction || entry == nullptr) {
    *error = "RegisterFunction needs a FUNCTION declaration and an entry point";
    return false;
  }
  if (!CheckFunction(decl, {}, {}, error)) return false;
  auto function = std::make_unique<Function>();
  function->declaration = decl;
  function->function = entry;
  function->info = fHostInfo;
  fFunctions.push_back(std::move(function));
  return true;
}

bool Host::RegisterProcedure(const Declaration& decl, Zarnel::ProcedureEntry entry,
                             std::string* error) {
  if (decl.kind != DeclarationKind::kProcedure || entry == nullptr) {
    *error = "RegisterProcedure needs a PROCEDURE declaration and an entry point";
    return false;
  }
  if (!CheckFunction(decl, {}, {}, error)) return false;
  auto function = std::make_unique<Function>();
  function->declaration = decl;
  function->procedure = entry;
  function->info = fHostInfo;
  fFunctions.push_back(std::move(function));
  return true;
}

uint32_t Host::FindType(std::string_view name) const {
  for (const auto& type : fTypes) {
    if (type->name == name) return type->id;
  }
  return Zarnel::kTypeInvalid;
}

const TypeInfo* Host::Type(uint32_t id) const {
  if (!Zarnel::IsCustomType(id) || id - Zarnel::kTypeFirstCustom >= fTypes.size()) return nullptr;
  return fTypes[id - Zarnel::kTypeFirstCustom].get();
}

std::string Host::TypeName(uint32_t code) const {
  switch (code) {
    case Zarnel::kTypeBoolean:
      return "BOOLEAN";
    case Zarnel::kTypeNumber:
      return "NUMBER";
    case Zarnel::kTypeString:
      return "STRING";
    default: {
      const TypeInfo* type = Type(code);
      return type != nullptr ? type->name : std::string();
    }
  }
}

std::vector<const Function*> Host::Functions() const {
  std::vector<const Function*> all;
  for (const auto& function : fFunctions) all.push_back(function.get());
  return all;
}

const Function* Host::FindExport(std::string_view exportName) const {
  for (const auto& function : fFunctions) {
    if (function->declaration.exportName == exportName) return function.get();
  }
  return nullptr;
}

std::vector<const Function*> Host::Overloads(std::string_view name) const {
  std::vector<const Function*> found;
  for (const auto& function : fFunctions) {
    if (function->declaration.name == name) found.push_back(function.get());
  }
  return found;
}

const Function* Host::FindFunction(std::string_view name, std::string_view resultType,
                                   const std::vector<std::string>& parameterTypes) const {
  for (const Function* function : Overloads(name)) {
    const Declaration& decl = function->declaration;
    if (decl.resultType == resultType && decl.parameterTypes == parameterTypes) return function;
  }
  return nullptr;
}

const Function* Host::Resolve(std::string_view name,
                              const std::vector<Zarnel::IVariant*>& arguments) const {
  const std::vector<const Function*> overloads = Overloads(name);
  for (const Function* function : overloads) {
    const std::vector<std::string>& types = function->declaration.parameterTypes;
    if (types.size() != arguments.size()) continue;
    bool matches = true;
    for (size_t i = 0; i < types.size() && matches; ++i) {
      matches = ArgumentMatches(*this, types[i], arguments[i]);
    }
    if (matches) return function;
  }
  const Function* nearest = nullptr;
  size_t nearestDistance = 0;
  for (const Function* function : overloads) {
    const size_t count = function->declaration.parameterTypes.size();
    const size_t distance =
        count > arguments.size() ? count - arguments.size() : arguments.size() - count;
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = function;
      nearestDistance = distance;
    }
  }
  return nearest;
}

CallResult Host::Call(Context& context, std::string_view name,
                      const std::vector<AutoRefPtr<Variant>>& arguments) {
  std::vector<Zarnel::IVariant*> raw;
  for (const auto& argument : arguments) raw.push_back(argument.get());
  const Function* function = Resolve(name, raw);
  if (function == nullptr) return CallResult();
  return CallRaw(context, *function, static_cast<int>(raw.size()), raw.data());
}

CallResult Host::Call(Context& context, const Function& function,
                      const std::vector<AutoRefPtr<Variant>>& arguments) {
  std::vector<Zarnel::IVariant*> raw;
  for (const auto& argument : arguments) raw.push_back(argument.get());
  return CallRaw(context, function, static_cast<int>(raw.size()), raw.data());
}

CallResult Host::CallRaw(Context& context, const Function& function, int argc,
                         Zarnel::IVariant** argv) {
  CallResult result;
  result.function = &function;
  if (function.IsProcedure()) {
    result.status = function.procedure(argc, argv, function.info.get(), &context);
  } else {
    result.value = AutoRefPtr<Variant>(new Variant);
    result.status =
        function.function(argc, argv, result.value.get(), function.info.get(), &context);
  }
  return result;
}

AutoRefPtr<Variant> Host::CreateInstance(uint32_t code, Zarnel::IContext* context) {
  if (code == Zarnel::kTypeBoolean || code == Zarnel::kTypeNumber || code == Zarnel::kTypeString) {
    return AutoRefPtr<Variant>(new Variant(code));
  }
  const TypeInfo* type = Type(code);
  if (type == nullptr || !type->factory) return AutoRefPtr<Variant>();
  Zarnel::IUserDefinedType* object = type->factory(code, context);
  if (object == nullptr) return AutoRefPtr<Variant>();
  AutoRefPtr<Variant> variant = Variant::Custom(code, object);
  TrackObject(object);
  return variant;
}

void Host::TrackObject(Zarnel::IUserDefinedType* object) {
  if (object == nullptr) return;
  bool sweep = false;
  {
    std::lock_guard<std::mutex> lock(fTrackMutex);
    fTracked.push_back(object);
    sweep = fTracked.size() >= fSweepAt;
  }
  // Keeps the list short when many objects come and go, as in benchmarks.
  if (sweep) {
    const int remaining = Sweep();
    std::lock_guard<std::mutex> lock(fTrackMutex);
    fSweepAt = std::max<size_t>(64, 2 * static_cast<size_t>(remaining));
  }
}

int Host::LiveObjects() { return Sweep(); }

int Host::Sweep() {
  std::vector<Zarnel::IUserDefinedType*> unreferenced;
  int remaining = 0;
  {
    std::lock_guard<std::mutex> lock(fTrackMutex);
    auto held = std::partition(fTracked.begin(), fTracked.end(), [](Zarnel::IUserDefinedType* o) {
      return o->Interface_GetCount() > 1;
    });
    unreferenced.assign(held, fTracked.end());
    fTracked.erase(held, fTracked.end());
    remaining = static_cast<int>(fTracked.size());
  }
  // Outside the lock: a destructor may call back into the host.
  for (Zarnel::IUserDefinedType* object : unreferenced) object->Release();
  return remaining;
}

}  // namespace zhost
