// How the stand-in host turns custom objects into JSON text and back, as a host does with its
// own JSON support: an object's JSON form comes from its Interface_Serialize, and a new object
// takes its value from a document through Interface_Deserialize.
//
//   std::string text = zhost::SerializeObject(context.get(), timestamp);  // {"tsInS":5,...}
//   AutoRefPtr<zhost::Variant> copy =
//       zhost::DeserializeObject(host, *context, "Horalune.Timestamp", text);  // null on failure
#ifndef HORALUNE_HOST_SERIALIZE_H_
#define HORALUNE_HOST_SERIALIZE_H_

#include <string>

#include "host.h"
#include "zhost.h"

namespace zhost {

// The compact JSON text of the document that object's Interface_Serialize(context) gives;
// "" when object is null or gives no document.
std::string SerializeObject(Zarnel::IContext* context, const Zarnel::IUserDefinedType* object);

// A variant holding a new object of the named type, made by the host through the type's
// factory and given its value from text through Interface_Deserialize(document, context).
// Null when the type is unknown, the text does not parse, no object can be made, or the
// object refuses the document.
AutoRefPtr<Variant> DeserializeObject(Host& host, Context& context, const std::string& typeName,
                                      const std::string& text);

}  // namespace zhost

#endif  // HORALUNE_HOST_SERIALIZE_H_
