// Base classes of script-visible custom types, and their creation through the host.
//
// A module's type T derives from Zarnel::CustomType<T>:
//
//   class Timestamp : public Zarnel::CustomType<Timestamp> { ... };
//
// CustomType supplies the name, the type identifier, Interface_Clone (through T's copy
// constructor) and "no binary form"; T overrides Interface_LessThan and, where it has a JSON
// form, one form of Interface_Serialize and Interface_Deserialize.
#ifndef HORALUNE_SDK_ZARNEL_CUSTOM_TYPE_H_
#define HORALUNE_SDK_ZARNEL_CUSTOM_TYPE_H_

#include <cstdint>
#include <string>

#include "zarnel/host_interfaces.h"

namespace Zarnel {

// Holds the identifier under which the host registered the type.
class UserDefinedType : public InterfaceImpl<IUserDefinedType> {
 public:
  explicit UserDefinedType(uint32_t typeId) : fTypeId(typeId) {}
  uint32_t GetTypeId() const { return fTypeId; }

 private:
  uint32_t fTypeId;
};

template <class T>
class CustomType : public UserDefinedType {
 public:
  // The context is not used; it is part of the factory's signature.
  CustomType(uint32_t typeId, const char* typeName, IContext* /*context*/)
      : UserDefinedType(typeId), fTypeName(typeName != nullptr ? typeName : "") {}
  CustomType(const CustomType& other)
      : UserDefinedType(other.GetTypeId()), fTypeName(other.fTypeName) {}

  // Valid while the object lives.
  const char* Interface_GetName() const override { return fTypeName.c_str(); }
  // A new T copied from this object, count 1, owned by the caller; null when the copy
  // cannot be made (the host sees no exception).
  IUserDefinedType* Interface_Clone() const override {
    try {
      return new T(static_cast<const T&>(*this));
    } catch (...) {
      return nullptr;
    }
  }
  uint32_t Interface_GetType() const override { return GetTypeId(); }
  bool Interface_LessThan(const IUserDefinedType* /*other*/) const override { return false; }
  // The type has no binary form.
  bool Interface_FromBinaryData(const void* /*data*/, uint64_t /*size*/,
                                uint64_t /*tag*/) override {
    return false;
  }
  uint64_t Interface_ToBinaryData(void** /*out*/, uint64_t /*tag*/) const override { return 0; }

 private:
  std::string fTypeName;
};

namespace internal {
template <class P>
struct AutoRefPtrTarget;
template <class T>
struct AutoRefPtrTarget<AutoRefPtr<T>> {
  using type = T;
};
}  // namespace internal

// Asks the host for a new instance of the named type (made by the type's factory) and casts
// it to the class behind P, an AutoRefPtr. Empty on any failure: a null name or context, an
// unknown type, no variant, no object, or an object of another class. Nothing is left
// behind on failure. (T defaults to the class behind P; the form for handles of types that
// other modules define is in zarnel/import.h.)
template <class P, class T = typename internal::AutoRefPtrTarget<P>::type>
P CreateUserDefinedType(const char* qualifiedName, IContext* context) {
  if (qualifiedName == nullptr || context == nullptr) return P();
  const uint32_t id = context->FindType(qualifiedName);
  // The module asks only for types it declares; an unknown one still gives the empty result.
  if (id == kTypeInvalid) return P();
  AutoRefPtr<IVariant> variant = context->CreateInstance(id);
  if (!variant) return P();
  AutoRefPtr<IUserDefinedType> object = variant->GetUserDefined();
  P result = dynamic_pointer_cast<T>(std::move(object));
  return result;
}

}  // namespace Zarnel

#endif  // HORALUNE_SDK_ZARNEL_CUSTOM_TYPE_H_
