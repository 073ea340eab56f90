#include "json_array.h"

#include <algorithm>
#include <utility>

#include "json_nesting.h"
#include "json_object.h"

JsonArray::JsonArray(const JsonArray& other, size_t depth) : JsonValue(other) {
  json_internal::CheckWalkDepth(depth);  // a tree nested too deep throws before copying
  fValues.reserve(other.fValues.size());
  try {
    for (const JsonValue* v : other.fValues) {
      fValues.push_back(v ? json_internal::CopyAt(*v, depth) : nullptr);
    }
  } catch (...) {
    ReleaseAll();
    throw;
  }
}

JsonArray& JsonArray::operator=(const JsonArray& other) {
  if (this == &other) return *this;
  JsonArray copy(other);  // may copy one of our own descendants: before releasing anything
  *this = std::move(copy);
  return *this;
}

JsonArray& JsonArray::operator=(JsonArray&& other) noexcept {
  if (this == &other) return *this;
  decltype(fValues) old;
  old.swap(fValues);
  fValues.swap(other.fValues);
  fType = other.fType;
  // other may be one of the old descendants: it is not touched once the old values go.
  for (JsonValue* v : old) {
    if (v) v->Release();
  }
  return *this;
}

JsonArray::~JsonArray() { ReleaseAll(); }

void JsonArray::ReleaseAll() noexcept {
  if (!fValues.empty()) json_internal::TreeRelease::ReleaseChildren(this);
}

void JsonArray::Grow() {
  // One slot for a single element; room for ten from the second on; then the vector's policy.
  if (fValues.empty()) {
    if (fValues.capacity() == 0) fValues.reserve(1);
  } else if (fValues.capacity() < 10) {
    fValues.reserve(10);
  }
}

void JsonArray::AddValue(const JsonAutoRefPtr<JsonValue>& v) {
  if (!v) return;
  Grow();
  fValues.push_back(v.get());
  v->AddRef();
}

void JsonArray::AddValue(JsonAutoRefPtr<JsonValue>&& v) {
  if (!v) return;
  Grow();
  fValues.push_back(v.get());
  v.release();
}

void JsonArray::AddValue(const JsonValue& v) { AddValueInternal(CopyNoARefPtr(v)); }

void JsonArray::AddValueInternal(JsonValue* v) {
  if (!v) return;
  try {
    Grow();
    fValues.push_back(v);
  } catch (...) {
    v->Release();
    throw;
  }
}

void JsonArray::AddString(const std::string& text, bool* ok, bool isUTF8) {
  AddString(std::string(text), ok, isUTF8);
}

void JsonArray::AddString(std::string&& text, bool* ok, bool isUTF8) {
  if (!isUTF8 && !IsUTF8(text, nullptr)) {
    if (ok) *ok = false;
    return;
  }
  if (ok) *ok = true;
  bool skip = true;
  AddValueInternal(new JsonString(std::move(text), &skip, nullptr));
}

void JsonArray::AddInteger(long long v) { AddValueInternal(new JsonInteger(v)); }
void JsonArray::AddReal(double v) { AddValueInternal(new JsonReal(v, 0)); }
void JsonArray::AddBool(bool v) {
  AddValueInternal(v ? static_cast<JsonValue*>(new JsonTrue) : new JsonFalse);
}
void JsonArray::AddNull() { AddValueInternal(new JsonNull); }

void JsonArray::InsertValueAtIndex(size_t index, const JsonAutoRefPtr<JsonValue>& v) {
  if (!v || index >= fValues.size()) return;
  fValues.insert(fValues.begin() + static_cast<ptrdiff_t>(index), v.get());
  v->AddRef();
}

void JsonArray::SetValueAtIndex(size_t index, const JsonAutoRefPtr<JsonValue>& v) {
  if (index >= fValues.size()) return;
  if (v) v->AddRef();
  SetValueAtIndexInternal(index, v.get());
}

void JsonArray::SetValueAtIndexInternal(size_t index, JsonValue* v) {
  if (index >= fValues.size()) {
    if (v) v->Release();
    return;
  }
  JsonValue* old = fValues[index];
  if (v) {
    fValues[index] = v;
  } else if (index + 1 == fValues.size()) {
    fValues.pop_back();
  } else {
    fValues[index] = new JsonNull;
  }
  if (old) old->Release();
}

void JsonArray::EraseAtIndex(size_t index) {
  if (index >= fValues.size()) return;
  JsonValue* old = fValues[index];
  fValues.erase(fValues.begin() + static_cast<ptrdiff_t>(index));
  if (old) old->Release();
}

size_t JsonArray::Erase(size_t start, size_t count) {
  if (start >= fValues.size()) return 0;
  const size_t n = std::min(count, fValues.size() - start);
  std::vector<JsonValue*> removed(fValues.begin() + static_cast<ptrdiff_t>(start),
                                  fValues.begin() + static_cast<ptrdiff_t>(start + n));
  fValues.erase(fValues.begin() + static_cast<ptrdiff_t>(start),
                fValues.begin() + static_cast<ptrdiff_t>(start + n));
  for (JsonValue* v : removed) {
    if (v) v->Release();
  }
  return n;
}

JsonAutoRefPtr<JsonValue> JsonArray::AtIndex(size_t index) const {
  if (index >= fValues.size() || !fValues[index]) return nullptr;
  fValues[index]->AddRef();
  return JsonAutoRefPtr<JsonValue>(fValues[index]);
}

std::string JsonArray::AtIndexAsString(size_t index) const {
  return index < fValues.size() && fValues[index] ? fValues[index]->GetAsString() : std::string();
}
long long JsonArray::AtIndexAsInteger(size_t index) const {
  return index < fValues.size() && fValues[index] ? fValues[index]->GetAsInteger() : 0;
}
double JsonArray::AtIndexAsReal(size_t index) const {
  return index < fValues.size() && fValues[index] ? fValues[index]->GetAsReal() : 0.0;
}
bool JsonArray::AtIndexAsBool(size_t index) const {
  return index < fValues.size() && fValues[index] ? fValues[index]->GetAsBool() : false;
}
JsonAutoRefPtr<JsonObject> JsonArray::AtIndexAsObject(size_t index) const {
  if (index >= fValues.size() || !fValues[index] || fValues[index]->Type() != kTypeObject) {
    return nullptr;
  }
  fValues[index]->AddRef();
  return JsonAutoRefPtr<JsonObject>(static_cast<JsonObject*>(fValues[index]));
}
JsonAutoRefPtr<JsonArray> JsonArray::AtIndexAsArray(size_t index) const {
  if (index >= fValues.size() || !fValues[index] || fValues[index]->Type() != kTypeArray) {
    return nullptr;
  }
  fValues[index]->AddRef();
  return JsonAutoRefPtr<JsonArray>(static_cast<JsonArray*>(fValues[index]));
}

JsonValue* JsonArray::GetSubNode(const std::string& step) {
  if (step.empty() || step[0] < '0' || step[0] > '9') return nullptr;
  long long index = 0;
  for (char c : step) {
    if (c < '0' || c > '9') break;
    index = index * 10 + (c - '0');
    if (index > 2147483647LL) return nullptr;  // beyond the signed 32-bit range
  }
  return static_cast<size_t>(index) < fValues.size() ? fValues[static_cast<size_t>(index)]
                                                     : nullptr;
}

void JsonArray::ForEach(
    const std::function<void(size_t index, const JsonAutoRefPtr<JsonValue>& value)>& fn) const {
  if (!fn) return;
  for (size_t i = 0; i < fValues.size(); ++i) {
    JsonValue* v = fValues[i];
    if (v) v->AddRef();
    fn(i, JsonAutoRefPtr<JsonValue>(v));
  }
}

bool JsonArray::ForEachWithUserData(
    const std::function<void(size_t index, const JsonValue* value, void* userData, bool& ok,
                             std::string* error)>& fn,
    void* userData, std::string* errors) const {
  bool ok = true;
  if (!fn) return ok;
  int messages = 0;
  for (size_t i = 0; i < fValues.size(); ++i) {
    std::string e;
    fn(i, fValues[i], userData, ok, &e);
    if (!e.empty() && errors && messages < 20) {
      if (!errors->empty()) errors->append(", ");
      errors->append("Item '").append(std::to_string(i + 1)).append("' has error '");
      errors->append(e).append("'");
      ++messages;
    }
  }
  return ok;
}

bool JsonArray::IsEqual(const JsonArray& other) const {
  return IsEqualAt(other, json_internal::kRootDepth);
}

bool JsonArray::IsEqualAt(const JsonArray& other, size_t depth) const {
  if (fValues.size() != other.fValues.size()) return false;
  json_internal::CheckWalkDepth(depth);
  for (size_t i = 0; i < fValues.size(); ++i) {
    const JsonValue* a = fValues[i];
    const JsonValue* b = other.fValues[i];
    if (!a || !b) {
      if (a != b) return false;
    } else if (!json_internal::EqualAt(*a, *b, depth)) {
      return false;
    }
  }
  return true;
}

ArrayRef::ArrayRef(JsonArray* array, size_t index)
    : fArray(array), fIndex(index), fValue(array ? array->AtIndex(index) : nullptr) {
  if (fArray) fArray->AddRef();
}

ArrayRef::ArrayRef(const ArrayRef& other)
    : fArray(other.fArray), fIndex(other.fIndex), fValue(other.fValue) {
  if (fArray) fArray->AddRef();
}

ArrayRef::~ArrayRef() {
  if (fArray) fArray->Release();
}

ArrayRef& ArrayRef::operator=(const JsonAutoRefPtr<JsonValue>& v) {
  if (fArray) fArray->SetValueAtIndex(fIndex, v);
  return *this;
}
ArrayRef& ArrayRef::operator=(const std::string& s) {
  if (fArray) fArray->SetValueAtIndexInternal(fIndex, new JsonString(s, nullptr, nullptr));
  return *this;
}
ArrayRef& ArrayRef::operator=(long long v) {
  if (fArray) fArray->SetValueAtIndexInternal(fIndex, new JsonInteger(v));
  return *this;
}
ArrayRef& ArrayRef::operator=(int v) { return *this = static_cast<long long>(v); }
ArrayRef& ArrayRef::operator=(unsigned long long v) {
  if (fArray) fArray->SetValueAtIndexInternal(fIndex, new JsonInteger(v, true));
  return *this;
}
ArrayRef& ArrayRef::operator=(double v) {
  if (fArray) fArray->SetValueAtIndexInternal(fIndex, new JsonReal(v, 0));
  return *this;
}
ArrayRef& ArrayRef::operator=(const ArrayRef& other) {
  if (this != &other && fArray) fArray->SetValueAtIndex(fIndex, other.fValue);
  return *this;
}
ArrayRef& ArrayRef::operator=(ArrayRef&& other) noexcept {
  try {
    if (fArray) fArray->SetValueAtIndex(fIndex, other.fValue);
  } catch (...) {
    // Out of memory for the JsonNull of a cleared slot: the slot stays as it was.
  }
  return *this;
}
