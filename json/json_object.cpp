#include "json_object.h"

#include <utility>

#include "json_array.h"
#include "json_nesting.h"

// A document holds thousands of objects, most with two or three members: keep each to one
// 64-byte block of the pool.
static_assert(sizeof(void*) != 8 || sizeof(JsonObject) <= 64, "JsonObject outgrew 64 bytes");

JsonObject::JsonObject(bool keepOrder)
    : JsonValue(kTypeObject), fKeepOrder(keepOrder), fNextIndex(0) {}

JsonObject::JsonObject(const JsonObject& other, size_t depth)
    : JsonValue(other), fKeepOrder(other.fKeepOrder), fNextIndex(other.fNextIndex) {
  json_internal::CheckWalkDepth(depth);  // a tree nested too deep throws before copying
  CopyMembersFrom(other, depth);
}

void JsonObject::CopyMembersFrom(const JsonObject& other, size_t depth) {
  MemberMap copy(other.fMembers);
  // Until each slot holds its own copy, the copied slots still point at other's values: clear
  // them first so that a failing copy releases only what it made.
  for (auto& member : copy) member.second.second = nullptr;
  try {
    auto src = other.fMembers.begin();
    for (auto& member : copy) {
      if (src->second.second) {
        member.second.second = json_internal::CopyAt(*src->second.second, depth);
      }
      ++src;
    }
  } catch (...) {
    for (auto& member : copy) {
      if (member.second.second) member.second.second->Release();
    }
    throw;
  }
  fMembers.swap(copy);
}

JsonObject& JsonObject::operator=(const JsonObject& other) {
  if (this == &other) return *this;
  JsonObject copy(other);  // may copy one of our own descendants: before releasing anything
  *this = std::move(copy);
  return *this;
}

JsonObject& JsonObject::operator=(JsonObject&& other) noexcept {
  if (this == &other) return *this;
  MemberMap old;
  old.swap(fMembers);
  fMembers.swap(other.fMembers);
  fType = other.fType;
  fKeepOrder = other.fKeepOrder;
  fNextIndex = other.fNextIndex;
  fOrderCache.reset();
  other.fOrderCache.reset();
  // other may be one of the old descendants: it is not touched once the old values go.
  for (auto& member : old) {
    if (member.second.second) member.second.second->Release();
  }
  return *this;
}

JsonObject::~JsonObject() { ReleaseAll(); }

void JsonObject::ReleaseAll() noexcept {
  if (!fValuesReleased && !fMembers.empty()) json_internal::TreeRelease::ReleaseChildren(this);
}

bool JsonObject::HasKey(const std::string& key) const {
  return fMembers.find(key) != fMembers.end();
}

JsonAutoRefPtr<JsonValue> JsonObject::At(const std::string& key) const {
  auto it = fMembers.find(key);
  if (it == fMembers.end() || !it->second.second) return nullptr;
  it->second.second->AddRef();
  return JsonAutoRefPtr<JsonValue>(it->second.second);
}

const JsonValue* JsonObject::Find(std::string_view key) const {
  auto it = fMembers.find(key);
  return it == fMembers.end() ? nullptr : it->second.second;
}

bool JsonObject::Erase(const std::string& key) { return EraseKey(key); }

bool JsonObject::EraseKey(std::string_view key) {
  auto it = fMembers.find(key);
  if (it == fMembers.end()) return false;
  JsonValue* v = it->second.second;
  fMembers.erase(it);
  if (v) v->Release();
  return true;
}

JsonValue* JsonObject::GetSubNode(const std::string& key) {
  auto it = fMembers.find(key);
  return it == fMembers.end() ? nullptr : it->second.second;
}

template <class K>
bool JsonObject::Put(K&& key, JsonValue* v) {
  if (!v) {
    EraseKey(key);
    return true;
  }
  std::pair<MemberMap::iterator, bool> added;
  try {
    added = fMembers.emplace(std::forward<K>(key), fNextIndex, v);
  } catch (...) {
    v->Release();
    throw;
  }
  if (added.second) {
    ++fNextIndex;
  } else {
    // The member keeps its insertion index; the old value goes after the new one is stored,
    // so replacing a value with itself is safe.
    JsonValue* old = added.first->second.second;
    added.first->second.second = v;
    if (old) old->Release();
  }
  return true;
}

// The MessagePack reader puts keys straight from its input bytes.
template bool JsonObject::Put<std::string_view>(std::string_view&& key, JsonValue* v);

template <class K>
bool JsonObject::PutChecked(K&& key, JsonValue* v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) {
    if (v) v->Release();
    return false;
  }
  return Put(std::forward<K>(key), v);
}

namespace {
JsonValue* Share(const JsonAutoRefPtr<JsonValue>& v) {
  if (v) v->AddRef();
  return v.get();
}
}  // namespace

bool JsonObject::InsertValueWithNonUTF8Key(const std::string& key,
                                           const JsonAutoRefPtr<JsonValue>& v) {
  return Put(key, Share(v));
}
bool JsonObject::InsertValueWithNonUTF8Key(std::string&& key, JsonAutoRefPtr<JsonValue>&& v) {
  return Put(std::move(key), v.release());
}
bool JsonObject::InsertValueWithNonUTF8Key(const std::string& key, const JsonValue& v) {
  return Put(key, CopyNoARefPtr(v));
}
bool JsonObject::InsertValueWithNonUTF8KeyInternal(const std::string& key, JsonValue* v) {
  return Put(key, v);
}
bool JsonObject::InsertValueWithNonUTF8KeyInternal(std::string&& key, JsonValue* v) {
  return Put(std::move(key), v);
}

bool JsonObject::InsertValue(const std::string& key, const JsonAutoRefPtr<JsonValue>& v,
                             bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(key, Share(v));
}
bool JsonObject::InsertValue(std::string&& key, JsonAutoRefPtr<JsonValue>&& v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(std::move(key), v.release());
}
bool JsonObject::InsertValue(const std::string& key, const JsonValue& v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(key, CopyNoARefPtr(v));
}
bool JsonObject::InsertValue(std::string&& key, const JsonValue& v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(std::move(key), CopyNoARefPtr(v));
}
bool JsonObject::InsertValueInternal(const std::string& key, JsonValue* v, bool keyIsUTF8) {
  return PutChecked(key, v, keyIsUTF8);
}
bool JsonObject::InsertValueInternal(std::string&& key, JsonValue* v, bool keyIsUTF8) {
  return PutChecked(std::move(key), v, keyIsUTF8);
}

template <class K, class V>
bool JsonObject::PutString(K&& key, V&& value, bool keyIsUTF8, bool valueIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  if (!valueIsUTF8 && !IsUTF8(value, nullptr)) return false;
  bool skip = true;
  return Put(std::forward<K>(key), new JsonString(std::forward<V>(value), &skip, nullptr));
}

bool JsonObject::InsertString(const std::string& key, const std::string& value, bool keyIsUTF8,
                              bool valueIsUTF8) {
  return PutString(key, value, keyIsUTF8, valueIsUTF8);
}
bool JsonObject::InsertString(const std::string& key, std::string&& value, bool keyIsUTF8,
                              bool valueIsUTF8) {
  return PutString(key, std::move(value), keyIsUTF8, valueIsUTF8);
}
bool JsonObject::InsertString(std::string&& key, const std::string& value, bool keyIsUTF8,
                              bool valueIsUTF8) {
  return PutString(std::move(key), value, keyIsUTF8, valueIsUTF8);
}
bool JsonObject::InsertString(std::string&& key, std::string&& value, bool keyIsUTF8,
                              bool valueIsUTF8) {
  return PutString(std::move(key), std::move(value), keyIsUTF8, valueIsUTF8);
}

bool JsonObject::InsertInteger(const std::string& key, long long v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(key, new JsonInteger(v));
}
bool JsonObject::InsertInteger(std::string&& key, long long v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(std::move(key), new JsonInteger(v));
}
bool JsonObject::InsertInteger(const std::string& key, unsigned long long v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(key, new JsonInteger(v, true));
}
bool JsonObject::InsertInteger(std::string&& key, unsigned long long v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(std::move(key), new JsonInteger(v, true));
}
bool JsonObject::InsertReal(const std::string& key, double v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(key, new JsonReal(v, 0));
}
bool JsonObject::InsertReal(std::string&& key, double v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(std::move(key), new JsonReal(v, 0));
}
bool JsonObject::InsertBool(const std::string& key, bool v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(key, v ? static_cast<JsonValue*>(new JsonTrue) : new JsonFalse);
}
bool JsonObject::InsertBool(std::string&& key, bool v, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(std::move(key), v ? static_cast<JsonValue*>(new JsonTrue) : new JsonFalse);
}
bool JsonObject::InsertNull(const std::string& key, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(key, new JsonNull);
}
bool JsonObject::InsertNull(std::string&& key, bool keyIsUTF8) {
  if (!keyIsUTF8 && !IsUTF8(key, nullptr)) return false;
  return Put(std::move(key), new JsonNull);
}

std::string JsonObject::KeyValAsString(const std::string& key) const {
  auto it = fMembers.find(key);
  return it == fMembers.end() || !it->second.second ? std::string()
                                                    : it->second.second->GetAsString();
}
long long JsonObject::KeyValAsInteger(const std::string& key) const {
  auto it = fMembers.find(key);
  return it == fMembers.end() || !it->second.second ? 0 : it->second.second->GetAsInteger();
}
double JsonObject::KeyValAsReal(const std::string& key) const {
  auto it = fMembers.find(key);
  return it == fMembers.end() || !it->second.second ? 0.0 : it->second.second->GetAsReal();
}
bool JsonObject::KeyValAsBool(const std::string& key) const {
  auto it = fMembers.find(key);
  return it == fMembers.end() || !it->second.second ? false : it->second.second->GetAsBool();
}
JsonAutoRefPtr<JsonObject> JsonObject::KeyValAsObject(const std::string& key) const {
  auto it = fMembers.find(key);
  if (it == fMembers.end() || !it->second.second || it->second.second->Type() != kTypeObject) {
    return nullptr;
  }
  it->second.second->AddRef();
  return JsonAutoRefPtr<JsonObject>(static_cast<JsonObject*>(it->second.second));
}
JsonAutoRefPtr<JsonArray> JsonObject::KeyValAsArray(const std::string& key) const {
  auto it = fMembers.find(key);
  if (it == fMembers.end() || !it->second.second || it->second.second->Type() != kTypeArray) {
    return nullptr;
  }
  it->second.second->AddRef();
  return JsonAutoRefPtr<JsonArray>(static_cast<JsonArray*>(it->second.second));
}

std::vector<JsonObject::MemberMap::const_iterator> JsonObject::OrderedMembers() const {
  std::vector<MemberMap::const_iterator> order;
  if (!WalksInInsertionOrder()) {
    order.reserve(fMembers.size());
    for (auto it = fMembers.begin(); it != fMembers.end(); ++it) order.push_back(it);
    return order;
  }
  // A table indexed by insertion index; holes keep the end position and are dropped.
  order.assign(static_cast<size_t>(fNextIndex), fMembers.end());
  for (auto it = fMembers.begin(); it != fMembers.end(); ++it) {
    order[static_cast<size_t>(it->second.first)] = it;
  }
  size_t kept = 0;
  for (auto it : order) {
    if (it != fMembers.end()) order[kept++] = it;
  }
  order.resize(kept);
  return order;
}

void JsonObject::ForEach(
    const std::function<void(const std::string& key, const JsonAutoRefPtr<JsonValue>& value)>& fn)
    const {
  if (!fn) return;
  for (auto it : OrderedMembers()) {
    JsonValue* v = it->second.second;
    if (v) v->AddRef();
    fn(it->first, JsonAutoRefPtr<JsonValue>(v));
  }
}

ObjectStepper JsonObject::StartTraversal() {
  ObjectStepper s;
  s.fHole = fMembers.end();
  s.fMapPos = fMembers.begin();
  s.fMapEnd = fMembers.end();
  s.fInsertionOrder = WalksInInsertionOrder();
  if (!s.fInsertionOrder) {
    if (fOrderCache) fOrderCache->clear();
    return s;  // walks the map; the cache positions stay unused
  }
  if (!fOrderCache) fOrderCache = std::make_unique<std::vector<MemberMap::iterator>>();
  std::vector<MemberMap::iterator>& cache = *fOrderCache;
  cache.assign(static_cast<size_t>(fNextIndex), fMembers.end());
  for (auto it = fMembers.begin(); it != fMembers.end(); ++it) {
    cache[static_cast<size_t>(it->second.first)] = it;
  }
  s.fCachePos = cache.cbegin();
  s.fCacheEnd = cache.cend();
  s.SkipHoles();
  return s;
}

bool JsonObject::IsEqual(const JsonObject& other) const {
  return IsEqualAt(other, json_internal::kRootDepth);
}

bool JsonObject::IsEqualAt(const JsonObject& other, size_t depth) const {
  if (fMembers.size() != other.fMembers.size()) return false;
  json_internal::CheckWalkDepth(depth);
  for (const auto& member : fMembers) {
    auto it = other.fMembers.find(member.first);
    if (it == other.fMembers.end()) return false;
    const JsonValue* a = member.second.second;
    const JsonValue* b = it->second.second;
    if (!a || !b) {
      if (a != b) return false;
    } else if (!json_internal::EqualAt(*a, *b, depth)) {
      return false;
    }
  }
  return true;
}

bool ObjectStepper::AtEnd() const {
  return fInsertionOrder ? fCachePos == fCacheEnd : fMapPos == fMapEnd;
}

std::string ObjectStepper::Key() const {
  return fInsertionOrder ? (*fCachePos)->first : fMapPos->first;
}

JsonAutoRefPtr<JsonValue> ObjectStepper::Value() const {
  JsonValue* v = fInsertionOrder ? (*fCachePos)->second.second : fMapPos->second.second;
  if (!v) return JsonAutoRefPtr<JsonValue>(new JsonNull);
  v->AddRef();
  return JsonAutoRefPtr<JsonValue>(v);
}

ObjectStepper& ObjectStepper::operator++() {
  if (fInsertionOrder) {
    ++fCachePos;
    SkipHoles();
  } else {
    ++fMapPos;
  }
  return *this;
}

void ObjectStepper::SkipHoles() {
  if (!fInsertionOrder) return;
  while (fCachePos != fCacheEnd && *fCachePos == fHole) ++fCachePos;
}

ObjectRef::ObjectRef(JsonObject* object, const std::string& key)
    : fObject(object), fKey(key), fValue(object ? object->At(key) : nullptr) {
  if (fObject) fObject->AddRef();
}

ObjectRef::ObjectRef(const ObjectRef& other)
    : fObject(other.fObject), fKey(other.fKey), fValue(other.fValue) {
  if (fObject) fObject->AddRef();
}

ObjectRef::~ObjectRef() {
  if (fObject) fObject->Release();
}

ObjectRef& ObjectRef::operator=(const JsonAutoRefPtr<JsonValue>& v) {
  if (fObject) fObject->InsertValue(fKey, v, false);
  return *this;
}
ObjectRef& ObjectRef::operator=(const std::string& s) {
  if (fObject) fObject->InsertString(fKey, s, false, false);
  return *this;
}
ObjectRef& ObjectRef::operator=(long long v) {
  if (fObject) fObject->InsertInteger(fKey, v, false);
  return *this;
}
ObjectRef& ObjectRef::operator=(int v) { return *this = static_cast<long long>(v); }
ObjectRef& ObjectRef::operator=(unsigned long long v) {
  if (fObject) fObject->InsertInteger(fKey, v, false);
  return *this;
}
ObjectRef& ObjectRef::operator=(double v) {
  if (fObject) fObject->InsertReal(fKey, v, false);
  return *this;
}
ObjectRef& ObjectRef::operator=(const ObjectRef& other) {
  if (this != &other && fObject) fObject->InsertValue(fKey, other.fValue, false);
  return *this;
}
ObjectRef& ObjectRef::operator=(ObjectRef&& other) noexcept {
  try {
    if (fObject) fObject->InsertValue(fKey, other.fValue, false);
  } catch (...) {
    // Out of memory while adding the key: the member stays as it was.
  }
  return *this;
}
