#include "json_compiled_object.h"

#include <utility>

#include "json_array.h"
#include "json_nesting.h"
#include "json_object.h"

size_t JsonCompiledObjectContext::AddKey(const std::string& key, unsigned short mask,
                                         JsonCompiledObjectContext* sub) {
  auto it = fKeyIndex.find(key);
  if (it != fKeyIndex.end()) return it->second;
  if ((mask & kCompiledObject) && !sub) {
    mask = static_cast<unsigned short>((mask & ~kCompiledObject) | kObject);
  }
  const size_t index = fKeys.size();
  fKeys.push_back(key);
  fKeyIndex.emplace(key, index);
  fTypeMasks.push_back(mask);
  fSubContexts.push_back(sub);
  return index;
}

size_t JsonCompiledObjectContext::GetIndexForKey(const std::string& key) const {
  auto it = fKeyIndex.find(key);
  return it == fKeyIndex.end() ? sMaxIndex : it->second;
}

JsonCompiledObject::JsonCompiledObject(const JsonCompiledObjectContext* context)
    : JsonValue(kTypeCompiledObject),
      fContext(context),
      fCountFilled(0),
      fValues(context ? context->KeyCount() : 0, nullptr) {}

JsonCompiledObject::JsonCompiledObject(const JsonCompiledObject& other, size_t depth)
    : JsonValue(other), fContext(other.fContext), fCountFilled(0) {
  json_internal::CheckWalkDepth(depth);  // a tree nested too deep throws before copying
  fValues.reserve(other.fValues.size());
  try {
    for (const JsonValue* v : other.fValues) {
      fValues.push_back(v ? json_internal::CopyAt(*v, depth) : nullptr);
      if (v) ++fCountFilled;
    }
  } catch (...) {
    ReleaseAll();
    throw;
  }
}

JsonCompiledObject& JsonCompiledObject::operator=(const JsonCompiledObject& other) {
  if (this == &other) return *this;
  JsonCompiledObject copy(other);  // before releasing anything
  *this = std::move(copy);
  return *this;
}

JsonCompiledObject& JsonCompiledObject::operator=(JsonCompiledObject&& other) noexcept {
  if (this == &other) return *this;
  std::vector<JsonValue*> old;
  old.swap(fValues);
  fValues.swap(other.fValues);
  fType = other.fType;
  fContext = other.fContext;
  fCountFilled = other.fCountFilled;
  other.fCountFilled = 0;
  for (JsonValue* v : old) {
    if (v) v->Release();
  }
  return *this;
}

JsonCompiledObject::~JsonCompiledObject() { ReleaseAll(); }

void JsonCompiledObject::ReleaseAll() noexcept {
  if (!fValues.empty()) json_internal::TreeRelease::ReleaseChildren(this);
  fCountFilled = 0;
}

std::string JsonCompiledObject::KeyName(size_t index) const {
  return index < fValues.size() && fContext ? fContext->KeyName(index) : std::string();
}

bool JsonCompiledObject::Completed() const {
  if (!fContext) return true;
  for (size_t i = 0; i < fContext->KeyCount(); ++i) {
    if ((fContext->TypeMask(i) & JsonCompiledObjectContext::kRequired) &&
        (i >= fValues.size() || !fValues[i])) {
      return false;
    }
  }
  return true;
}

bool JsonCompiledObject::HasKey(size_t index) const {
  return index < fValues.size() && fValues[index];
}

JsonAutoRefPtr<JsonValue> JsonCompiledObject::At(size_t index) const {
  if (!HasKey(index)) return nullptr;
  fValues[index]->AddRef();
  return JsonAutoRefPtr<JsonValue>(fValues[index]);
}

bool JsonCompiledObject::Erase(size_t index) {
  if (!HasKey(index)) return false;
  JsonValue* old = fValues[index];
  fValues[index] = nullptr;
  --fCountFilled;
  old->Release();
  return true;
}

bool JsonCompiledObject::InsertValue(size_t index, const JsonAutoRefPtr<JsonValue>& v) {
  if (index >= fValues.size()) return false;
  if (v) v->AddRef();
  return InsertValueInternal(index, v.get());
}

bool JsonCompiledObject::InsertValueInternal(size_t index, JsonValue* v) {
  if (index >= fValues.size()) {
    if (v) v->Release();
    return false;
  }
  JsonValue* old = fValues[index];
  fValues[index] = v;
  if (v) ++fCountFilled;
  if (old) {
    --fCountFilled;
    old->Release();
  }
  return true;
}

bool JsonCompiledObject::InsertValue(size_t index, const JsonValue& v) {
  if (index >= fValues.size()) return false;
  return InsertValueInternal(index, CopyNoARefPtr(v));
}

bool JsonCompiledObject::InsertString(size_t index, const std::string& text) {
  bool ok = false;
  JsonValue* v = new JsonString(text, nullptr, &ok);
  if (!ok) {
    v->Release();
    return false;
  }
  return InsertValueInternal(index, v);
}

bool JsonCompiledObject::InsertInteger(size_t index, long long v) {
  return index < fValues.size() && InsertValueInternal(index, new JsonInteger(v));
}
bool JsonCompiledObject::InsertInteger(size_t index, unsigned long long v) {
  return index < fValues.size() && InsertValueInternal(index, new JsonInteger(v, true));
}
bool JsonCompiledObject::InsertReal(size_t index, double v) {
  return index < fValues.size() && InsertValueInternal(index, new JsonReal(v, 0));
}
bool JsonCompiledObject::InsertBool(size_t index, bool v) {
  return index < fValues.size() &&
         InsertValueInternal(index, v ? static_cast<JsonValue*>(new JsonTrue) : new JsonFalse);
}
bool JsonCompiledObject::InsertNull(size_t index) {
  return index < fValues.size() && InsertValueInternal(index, new JsonNull);
}

size_t JsonCompiledObject::IndexOf(const std::string& key) const {
  return fContext ? fContext->GetIndexForKey(key) : JsonCompiledObjectContext::sMaxIndex;
}

JsonAutoRefPtr<JsonValue> JsonCompiledObject::At(const std::string& key) const {
  return At(IndexOf(key));
}
bool JsonCompiledObject::HasKey(const std::string& key) const { return HasKey(IndexOf(key)); }
bool JsonCompiledObject::Erase(const std::string& key) { return Erase(IndexOf(key)); }

JsonValue* JsonCompiledObject::GetSubNode(const std::string& key) {
  // The schema may have grown after this object was built: its new keys have no slot here.
  const size_t index = IndexOf(key);
  return index < fValues.size() ? fValues[index] : nullptr;
}

std::string JsonCompiledObject::KeyValAsString(size_t index) const {
  return HasKey(index) ? fValues[index]->GetAsString() : std::string();
}
long long JsonCompiledObject::KeyValAsInteger(size_t index) const {
  return HasKey(index) ? fValues[index]->GetAsInteger() : 0;
}
double JsonCompiledObject::KeyValAsReal(size_t index) const {
  return HasKey(index) ? fValues[index]->GetAsReal() : 0.0;
}
bool JsonCompiledObject::KeyValAsBool(size_t index) const {
  return HasKey(index) ? fValues[index]->GetAsBool() : false;
}

namespace {
template <class T>
JsonAutoRefPtr<T> ShareAs(JsonValue* v, JsonValue::EJsonValueType type) {
  if (!v || v->Type() != type) return nullptr;
  v->AddRef();
  return JsonAutoRefPtr<T>(static_cast<T*>(v));
}
}  // namespace

JsonAutoRefPtr<JsonObject> JsonCompiledObject::KeyValAsObject(size_t index) const {
  return ShareAs<JsonObject>(index < fValues.size() ? fValues[index] : nullptr, kTypeObject);
}
JsonAutoRefPtr<JsonCompiledObject> JsonCompiledObject::KeyValAsCompObject(size_t index) const {
  return ShareAs<JsonCompiledObject>(index < fValues.size() ? fValues[index] : nullptr,
                                     kTypeCompiledObject);
}
JsonAutoRefPtr<JsonArray> JsonCompiledObject::KeyValAsArray(size_t index) const {
  return ShareAs<JsonArray>(index < fValues.size() ? fValues[index] : nullptr, kTypeArray);
}

void JsonCompiledObject::ForEach(
    const std::function<void(size_t index, const JsonAutoRefPtr<JsonValue>& value)>& fn) const {
  if (!fn) return;
  for (size_t i = 0; i < fValues.size(); ++i) {
    if (!fValues[i]) continue;
    fValues[i]->AddRef();
    fn(i, JsonAutoRefPtr<JsonValue>(fValues[i]));
  }
}

bool JsonCompiledObject::IsEqual(const JsonCompiledObject& other) const {
  return IsEqualAt(other, json_internal::kRootDepth);
}

bool JsonCompiledObject::IsEqualAt(const JsonCompiledObject& other, size_t depth) const {
  if (fContext != other.fContext || fValues.size() != other.fValues.size()) return false;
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

CompObjectRef::CompObjectRef(JsonCompiledObject* object, size_t index)
    : fObject(object), fIndex(index), fValue(object ? object->At(index) : nullptr) {
  if (fObject) fObject->AddRef();
}

CompObjectRef::CompObjectRef(const CompObjectRef& other)
    : fObject(other.fObject), fIndex(other.fIndex), fValue(other.fValue) {
  if (fObject) fObject->AddRef();
}

CompObjectRef::~CompObjectRef() {
  if (fObject) fObject->Release();
}

CompObjectRef& CompObjectRef::operator=(const JsonAutoRefPtr<JsonValue>& v) {
  if (fObject) fObject->InsertValue(fIndex, v);
  return *this;
}
CompObjectRef& CompObjectRef::operator=(const std::string& s) {
  if (fObject) fObject->InsertString(fIndex, s);
  return *this;
}
CompObjectRef& CompObjectRef::operator=(long long v) {
  if (fObject) fObject->InsertInteger(fIndex, v);
  return *this;
}
CompObjectRef& CompObjectRef::operator=(int v) { return *this = static_cast<long long>(v); }
CompObjectRef& CompObjectRef::operator=(unsigned long long v) {
  if (fObject) fObject->InsertInteger(fIndex, v);
  return *this;
}
CompObjectRef& CompObjectRef::operator=(double v) {
  if (fObject) fObject->InsertReal(fIndex, v);
  return *this;
}
CompObjectRef& CompObjectRef::operator=(const CompObjectRef& other) {
  if (this != &other && fObject) fObject->InsertValue(fIndex, other.fValue);
  return *this;
}
CompObjectRef& CompObjectRef::operator=(CompObjectRef&& other) noexcept {
  if (fObject) fObject->InsertValue(fIndex, other.fValue);  // allocates nothing
  return *this;
}
