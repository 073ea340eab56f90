// The host's JSON module: the "JSON" type and its three script functions.
#include "json_module.h"

#include <tuple>
#include <type_traits>
#include <utility>

#include "json_object.h"
#include "json_parser_context.h"
#include "zarnel/marshalling.h"

namespace zhost {
namespace {

using HostJsonPtr = AutoRefPtr<HostJson>;

// "JSON.CreateEmptyObject": a new document holding an empty object.
HostJsonPtr CreateEmptyObject(Zarnel::IContext* context) {
  HostJsonPtr json = Zarnel::CreateUserDefinedType<HostJsonPtr>(HostJson::kTypeName, context);
  if (json) json->SetRoot(JsonAutoRefPtr<JsonValue>(new JsonObject(true)));
  return json;
}

// "JSON.FromString": the document read from the text; nothing when it does not parse.
HostJsonPtr FromString(const std::string& text, Zarnel::IContext* context) {
  ParserContext parser;
  parser.fKeepOrder = true;
  JsonAutoRefPtr<JsonValue> root = JsonValue::ReadFromString(text, &parser, nullptr);
  if (!root) return HostJsonPtr();
  HostJsonPtr json = Zarnel::CreateUserDefinedType<HostJsonPtr>(HostJson::kTypeName, context);
  if (json) json->SetRoot(std::move(root));
  return json;
}

// "ToString": the compact text of the document; "" without a root.
std::string ToString(const HostJsonPtr& json) {
  std::string text;
  if (json->Root()) json->Root()->WriteToString(text);
  return text;
}

// The entry point of a native, with the module convention for arguments and status words.
// An exception gives kStatusCallFailed.
template <auto Fn, class R, class... Args>
uint32_t Invoke(R (*)(Args...), int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
                Zarnel::IModuleInfo* info, Zarnel::IContext* context) noexcept {
  try {
    std::tuple<std::decay_t<Args>...> locals{};
    Zarnel::CPPNameFunctionCaller<R> caller(argv, argc, result, context, info);
    return std::apply([&](auto&... local) { return caller(Fn, local...); }, locals);
  } catch (...) {
    return Zarnel::kStatusCallFailed;
  }
}

template <auto Fn>
uint32_t Entry(int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
               Zarnel::IModuleInfo* info, Zarnel::IContext* context) noexcept {
  return Invoke<Fn>(Fn, argc, argv, result, info, context);
}

Declaration FunctionDeclaration(std::string resultType, std::string name,
                                std::vector<std::string> parameterTypes, ParameterForm form) {
  Declaration decl;
  decl.kind = DeclarationKind::kFunction;
  decl.resultType = std::move(resultType);
  decl.name = std::move(name);
  decl.parameterTypes = std::move(parameterTypes);
  decl.form = form;
  return decl;
}

}  // namespace

HostJson::HostJson(uint32_t typeId, Zarnel::IContext* context,
                   std::shared_ptr<JsonModuleOptions> options)
    : CustomType(typeId, kTypeName, context), fOptions(std::move(options)) {}

HostJson::HostJson(const HostJson& other)
    : CustomType(other),
      fOptions(other.fOptions),
      fRoot(other.fRoot ? JsonValue::Copy(*other.fRoot) : JsonAutoRefPtr<JsonValue>()) {}

bool HostJson::Interface_FromBinaryData(const void* data, uint64_t size, uint64_t tag) {
  fOptions->fromBinaryDataCalls.fetch_add(1);
  if (fOptions->handOver.load() != JsonHandOver::kCooperate) return false;
  if (tag != JsonModuleOptions::kHandOverTag || size != sizeof(JsonAutoRefPtr<JsonValue>) ||
      data == nullptr) {
    return false;
  }
  // The holder is read during this call only; the copy is this object's own reference.
  fRoot = *static_cast<const JsonAutoRefPtr<JsonValue>*>(data);
  return true;
}

uint64_t HostJson::Interface_ToBinaryData(void** out, uint64_t tag) const {
  fOptions->toBinaryDataCalls.fetch_add(1);
  if (tag != JsonModuleOptions::kHandOverTag || out == nullptr) return 0;
  // The holder stays valid while this object lives and its root is not replaced.
  void* holder = const_cast<JsonAutoRefPtr<JsonValue>*>(&fRoot);
  switch (fOptions->handOver.load()) {
    case JsonHandOver::kCooperate:
      *out = holder;
      return sizeof fRoot;
    case JsonHandOver::kRefuseZero:
      return 0;
    case JsonHandOver::kRefuseNullPointer:
      *out = nullptr;
      return sizeof fRoot;
    case JsonHandOver::kRefuseWrongSize:
      *out = holder;
      return 2 * sizeof fRoot;
  }
  return 0;
}

bool RegisterJsonModule(Host& host, std::shared_ptr<JsonModuleOptions> options,
                        std::string* error) {
  TypeFactory factory = [options](uint32_t typeId,
                                  Zarnel::IContext* context) -> Zarnel::IUserDefinedType* {
    return new HostJson(typeId, context, options);
  };
  if (host.RegisterType(HostJson::kTypeName, std::move(factory), error) == Zarnel::kTypeInvalid) {
    return false;
  }
  return host.RegisterFunction(
             FunctionDeclaration("JSON", "JSON.CreateEmptyObject", {}, ParameterForm::kContextOnly),
             &Entry<&CreateEmptyObject>, error) &&
         host.RegisterFunction(
             FunctionDeclaration("JSON", "JSON.FromString", {"STRING"}, ParameterForm::kList),
             &Entry<&FromString>, error) &&
         host.RegisterFunction(
             FunctionDeclaration("STRING", "ToString", {"JSON"}, ParameterForm::kList),
             &Entry<&ToString>, error);
}

}  // namespace zhost
