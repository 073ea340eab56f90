// The handle of the host's "JSON" values and the three functions of the host's JSON module
// that the bridge calls (the conversions themselves are static members of
// Zarnel::JSON::JSONWrapper, in JSONWrapper.h).
//
//   JSONObjPtr object = JSON_FromString("{\"a\":1}", context);   // a host "JSON" value
//   std::string text = JSON_ToString(object, context);           // {"a":1}
//
// Each function looks the host function up by name and types, reports a missing function or
// a failed call through the context, and returns what came back: a "JSON" result without an
// object becomes a fresh "JSON" object of the host's factory. A null context gives an empty
// handle or the empty string.
#ifndef HORALUNE_JSON_JSON_BRIDGE_H_
#define HORALUNE_JSON_JSON_BRIDGE_H_

#include <string>
#include <type_traits>

#include "zarnel/host_interfaces.h"
#include "zarnel/import.h"
#include "zarnel/object.h"

// The handle of a value of the host type "JSON": one shared reference, or none.
class JSONObjPtr : public Zarnel::AutoRefPtr<Zarnel::IUserDefinedType> {
 public:
  static constexpr char kTypeName[] = "JSON";

  JSONObjPtr() = default;
  // Shares the object (one more reference).
  JSONObjPtr(const Zarnel::AutoRefPtr<Zarnel::IUserDefinedType>& object)  // NOLINT: a handle
      : AutoRefPtr(object) {}
  // Assignment from an AutoRefPtr shares (or, from an rvalue, takes over) its object and then
  // releases the one held before; assigning the object the handle holds keeps it.
  using AutoRefPtr::operator=;
};

namespace Zarnel {
template <>
struct is_importtype<JSONObjPtr> : std::true_type {};
}  // namespace Zarnel

// "JSON.CreateEmptyObject": a new empty host document. Type names "JSON", "".
JSONObjPtr JSON_CreateEmptyObject(Zarnel::IContext* p1) noexcept;
// "JSON.FromString": the host document read from the text. Type names "JSON", "STRING", "".
JSONObjPtr JSON_FromString(const std::string& p1, Zarnel::IContext* p2) noexcept;
// "ToString": the host document's text. Type names "STRING", "JSON", "".
std::string JSON_ToString(const JSONObjPtr& p1, Zarnel::IContext* p2) noexcept;

#endif  // HORALUNE_JSON_JSON_BRIDGE_H_
