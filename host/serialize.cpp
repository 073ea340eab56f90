#include "serialize.h"

#include "JSONWrapper.h"

namespace zhost {

std::string SerializeObject(Zarnel::IContext* context, const Zarnel::IUserDefinedType* object) {
  if (object == nullptr) return std::string();
  AutoRefPtr<Zarnel::IJSON> document(object->Interface_Serialize(context));
  if (!document) return std::string();
  return document->ToString("");
}

AutoRefPtr<Variant> DeserializeObject(Host& host, Context& context, const std::string& typeName,
                                      const std::string& text) {
  const uint32_t type = host.FindType(typeName);
  if (type == Zarnel::kTypeInvalid) return AutoRefPtr<Variant>();
  AutoRefPtr<Zarnel::JSON::JSONWrapper> document = Zarnel::JSON::JSONWrapper::Create(text, true);
  if (!document) return AutoRefPtr<Variant>();
  AutoRefPtr<Variant> variant = host.CreateInstance(type, &context);
  if (!variant || variant->Object() == nullptr) return AutoRefPtr<Variant>();
  if (!variant->Object()->Interface_Deserialize(document.get(), &context)) {
    return AutoRefPtr<Variant>();
  }
  return variant;
}

}  // namespace zhost
