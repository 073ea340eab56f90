// Host vectors of bool, double and std::string. A vector never changes: Add gives a new
// vector with the earlier elements and the variant's value.
//
//   auto v = zhost::Vector<double>::Make({1.5, 2});
//   AutoRefPtr<const Zarnel::IVector<double>> w = v->Add(zhost::Variant::Number(3));
//   // v still holds 2 elements, w holds 3
#ifndef HORALUNE_HOST_VECTOR_H_
#define HORALUNE_HOST_VECTOR_H_

#include <string>
#include <utility>
#include <vector>

#include "zhost.h"

namespace zhost {

template <class T>
class Vector : public InterfaceImpl<Zarnel::IVector<T>> {
 public:
  explicit Vector(std::vector<T> elements) : fElements(std::move(elements)) {}

  static AutoRefPtr<Vector> Make(std::vector<T> elements) {
    return AutoRefPtr<Vector>(new Vector(std::move(elements)));
  }

  const std::vector<T>& Elements() const { return fElements; }

  uint64_t Interface_GetSize() const override { return fElements.size(); }

  // A new variant holding the element, or null past the end.
  Zarnel::IVariant* Interface_Get(uint64_t index) const override {
    if (index >= fElements.size()) return nullptr;
    return ToVariant(fElements[index]).release();
  }

  // Null when the variant is null or holds a value of another kind.
  const Zarnel::IVector<T>* Interface_Add(Zarnel::IVariant* value) const override {
    T element{};
    if (value == nullptr || !FromVariant(*value, &element)) return nullptr;
    std::vector<T> elements = fElements;
    elements.push_back(std::move(element));
    return new Vector(std::move(elements));
  }

 private:
  static AutoRefPtr<Variant> ToVariant(bool value) { return Variant::Boolean(value); }
  static AutoRefPtr<Variant> ToVariant(double value) { return Variant::Number(value); }
  static AutoRefPtr<Variant> ToVariant(const std::string& value) { return Variant::String(value); }

  static bool FromVariant(const Zarnel::IVariant& v, bool* out) {
    if (v.Interface_GetType() != Zarnel::kTypeBoolean) return false;
    *out = v.Interface_GetBoolean();
    return true;
  }
  static bool FromVariant(const Zarnel::IVariant& v, double* out) {
    if (v.Interface_GetType() != Zarnel::kTypeNumber) return false;
    *out = v.Interface_GetNumber();
    return true;
  }
  static bool FromVariant(const Zarnel::IVariant& v, std::string* out) {
    if (v.Interface_GetType() != Zarnel::kTypeString) return false;
    const char* data = v.Interface_GetString();
    const uint64_t size = v.Interface_GetStringSize();
    if (data == nullptr && size != 0) return false;
    out->assign(data != nullptr ? data : "", size);
    return true;
  }

  std::vector<T> fElements;
};

}  // namespace zhost

#endif  // HORALUNE_HOST_VECTOR_H_
