// Library-wide tables and the operations over whole trees: deep copy, equality, path lookup.
#include "Zjson.h"

#include <cstdio>

#include "json_nesting.h"

const char* const JsonValue::fTypeStrings[9] = {
    "String", "Integer", "Real", "Object", "CompiledObject", "Array", "True", "False", "Null"};

void PrintCounter() {
  std::fputs("*** Object counters not activated\n", stdout);
  std::fflush(stdout);
}

namespace {

// The slots of the three kinds of container as the release sees them: a count, slot i,
// dropping the last slot, and marking every slot's value released once they all went.
template <class Vector>
struct VectorSlots {
  Vector& values;
  size_t Size() const { return values.size(); }
  JsonValue*& Slot(size_t i) const { return values[i]; }
  void PopBack() const { values.pop_back(); }
  // An array or compiled object drops its released slots.
  void MarkReleased() const { values.clear(); }
};

struct MemberSlots {
  JsonMemberMap& members;
  bool& valuesReleased;
  size_t Size() const { return members.size(); }
  JsonValue*& Slot(size_t i) const { return members.begin()[i].second.second; }
  void PopBack() const { members.PopBackUnindexed(); }
  // An object keeps its members and is only marked (JsonObject::fValuesReleased): the keys
  // go with the map's destructor, which costs no walk over the members here.
  void MarkReleased() const { valuesReleased = true; }
};

// Releasing reads each value, which in a large tree has mostly left the cache: the loads of
// the next few are started ahead (a prefetch of a null slot is harmless), so that their
// misses overlap instead of coming one after another.
constexpr size_t kPrefetchAhead = 4;

}  // namespace

namespace json_internal {

template <class Visit>
auto TreeRelease::WithSlots(JsonValue* c, Visit&& visit) {
  switch (c->Type()) {
    case JsonValue::kTypeArray:
      return visit(VectorSlots<decltype(JsonArray::fValues)>{static_cast<JsonArray*>(c)->fValues});
    case JsonValue::kTypeObject:
      return visit(MemberSlots{static_cast<JsonObject*>(c)->fMembers,
                               static_cast<JsonObject*>(c)->fValuesReleased});
    default:
      return visit(VectorSlots<decltype(JsonCompiledObject::fValues)>{
          static_cast<JsonCompiledObject*>(c)->fValues});
  }
}

bool TreeRelease::HasSlots(const JsonValue* v) noexcept {
  switch (v->Type()) {
    case JsonValue::kTypeArray:
      return !static_cast<const JsonArray*>(v)->fValues.empty();
    case JsonValue::kTypeObject:
      return !static_cast<const JsonObject*>(v)->fMembers.empty();
    case JsonValue::kTypeCompiledObject:
      return !static_cast<const JsonCompiledObject*>(v)->fValues.empty();
    default:
      return false;
  }
}

// Releases the slots from the last on. A value whose last reference goes is destroyed at
// once, unless it is a container with slots of its own: its slot then takes link (the way
// back up) and the container is returned for the caller to go down into. Null when every
// slot went.
template <class Slots>
JsonValue* TreeRelease::ReleaseFromBack(const Slots& slots, JsonValue* link) noexcept {
  size_t n = slots.Size();
  for (size_t k = 1; k <= kPrefetchAhead && k <= n; ++k) __builtin_prefetch(slots.Slot(n - k));
  for (; n > 0; --n) {
    if (n > kPrefetchAhead) __builtin_prefetch(slots.Slot(n - 1 - kPrefetchAhead));
    JsonValue*& slot = slots.Slot(n - 1);
    JsonValue* v = slot;
    if (v && v->DropReference()) {
      if (HasSlots(v)) {
        slot = link;
        return v;
      }
      delete v;
    }
    slots.PopBack();
  }
  return nullptr;
}

void TreeRelease::ReleaseChildren(JsonValue* container) noexcept {
  WithSlots(container, [](const auto& slots) { ReleaseSlots(slots, 0); });
}

template <class Slots>
__attribute__((always_inline)) inline void TreeRelease::ReleaseSlots(Slots slots,
                                                                     size_t depth) noexcept {
  const size_t n = slots.Size();
  for (size_t i = 0; i < n && i < kPrefetchAhead; ++i) __builtin_prefetch(slots.Slot(i));
  for (size_t i = 0; i < n; ++i) {
    if (i + kPrefetchAhead < n) __builtin_prefetch(slots.Slot(i + kPrefetchAhead));
    JsonValue* v = slots.Slot(i);
    if (v && v->DropReference()) {
      if (__builtin_expect(IsContainer(*v), 0)) {
        DestroyContainer(v, depth + 1);
      } else {
        delete v;
      }
    }
  }
  slots.MarkReleased();
}

void TreeRelease::DestroyContainer(JsonValue* container, size_t depth) noexcept {
  if (depth < kRecursionDepth) {
    WithSlots(container, [depth](const auto& slots) { ReleaseSlots(slots, depth); });
  } else {
    ReleaseByLoop(container);
  }
  delete container;  // its destructor finds nothing to release
}

void TreeRelease::ReleaseByLoop(JsonValue* container) noexcept {
  // The container being emptied, and the one it was reached from (null at the top): each
  // container below the top keeps the one above it in the slot the loop went down through.
  JsonValue* current = container;
  JsonValue* above = nullptr;
  for (;;) {
    JsonValue* below =
        WithSlots(current, [above](const auto& slots) { return ReleaseFromBack(slots, above); });
    if (below) {
      above = current;
      current = below;
      continue;
    }
    if (current == container) return;
    // current has no slots left: back up to the container above, take its link from the slot
    // that led down, and destroy current (its destructor finds nothing to release).
    JsonValue* done = current;
    current = above;
    above = WithSlots(current, [](const auto& slots) {
      JsonValue* link = slots.Slot(slots.Size() - 1);
      slots.PopBack();
      return link;
    });
    delete done;
  }
}

}  // namespace json_internal

JsonAutoRefPtr<JsonValue> JsonValue::Copy(const JsonValue& v) {
  return JsonAutoRefPtr<JsonValue>(CopyNoARefPtr(v));
}

JsonValue* JsonValue::CopyNoARefPtr(const JsonValue& v) { return json_internal::CopyAt(v, 0); }

JsonValue* json_internal::CopyAt(const JsonValue& v, size_t depth) {
  switch (v.Type()) {
    case JsonValue::kTypeString:
      return new JsonString(static_cast<const JsonString&>(v));
    case JsonValue::kTypeInteger:
      return new JsonInteger(static_cast<const JsonInteger&>(v));
    case JsonValue::kTypeReal:
      return new JsonReal(static_cast<const JsonReal&>(v));
    case JsonValue::kTypeObject:
      return new JsonObject(static_cast<const JsonObject&>(v), depth + 1);
    case JsonValue::kTypeCompiledObject:
      return new JsonCompiledObject(static_cast<const JsonCompiledObject&>(v), depth + 1);
    case JsonValue::kTypeArray:
      return new JsonArray(static_cast<const JsonArray&>(v), depth + 1);
    case JsonValue::kTypeTrue:
      return new JsonTrue;
    case JsonValue::kTypeFalse:
      return new JsonFalse;
    default:
      return new JsonNull;
  }
}

bool json_internal::EqualAt(const JsonValue& a, const JsonValue& b, size_t depth) {
  if (a.Type() != b.Type()) return false;
  if (&a == &b) return true;
  switch (a.Type()) {
    case JsonValue::kTypeString:
      return static_cast<const JsonString&>(a).IsEqual(static_cast<const JsonString&>(b));
    case JsonValue::kTypeInteger:
      return static_cast<const JsonInteger&>(a).IsEqual(static_cast<const JsonInteger&>(b));
    case JsonValue::kTypeReal:
      return static_cast<const JsonReal&>(a).IsEqual(static_cast<const JsonReal&>(b));
    case JsonValue::kTypeObject:
      return static_cast<const JsonObject&>(a).IsEqualAt(static_cast<const JsonObject&>(b),
                                                         depth + 1);
    case JsonValue::kTypeCompiledObject:
      return static_cast<const JsonCompiledObject&>(a).IsEqualAt(
          static_cast<const JsonCompiledObject&>(b), depth + 1);
    case JsonValue::kTypeArray:
      return static_cast<const JsonArray&>(a).IsEqualAt(static_cast<const JsonArray&>(b),
                                                        depth + 1);
    default:
      return true;  // True, False and Null equal any value of their type
  }
}

bool operator==(const JsonValue& a, const JsonValue& b) { return json_internal::EqualAt(a, b, 0); }

bool operator!=(const JsonValue& a, const JsonValue& b) { return !(a == b); }

JsonAutoRefPtr<JsonValue> JsonValue::NodeFromPath(const std::string& path) const {
  size_t pos = !path.empty() && path[0] == '/' ? 1 : 0;
  // GetSubNode only lends a child; the walk changes nothing.
  JsonValue* current = const_cast<JsonValue*>(this);
  std::string step;
  while (current && pos < path.size()) {
    const size_t slash = path.find('/', pos);
    const size_t stop = slash == std::string::npos ? path.size() : slash;
    step.assign(path, pos, stop - pos);
    pos = slash == std::string::npos ? path.size() : slash + 1;
    current = current->GetSubNode(step);
  }
  if (current) current->AddRef();
  return JsonAutoRefPtr<JsonValue>(current);
}
