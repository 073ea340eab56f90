// Writing a document: members set into an object root, elements appended to an array root,
// nodes removed and handed back, and array slots replaced by another document's root.
#include <unordered_set>
#include <vector>

#include "JSONWrapper.h"
#include "json_array.h"
#include "json_compiled_object.h"
#include "json_object.h"
#include "json_wrapper_internal.h"

namespace Zarnel {
namespace JSON {

using internal::Flag;
using internal::Guarded;
using internal::kFalse;
using internal::ShareNode;

namespace {

constexpr const char* kCannotSet = "Can't set key/value pair into JSON";
constexpr const char* kNotAnObject =
    "Can't set key/value pair into JSON, JSON element is not a JSON object";
constexpr const char* kKeyNotUTF8 =
    "Can't set key/value pair into JSON, JSON key is not a valid UTF8-string";
constexpr const char* kNotAnArray = "JSON object is not an array";
constexpr const char* kPushNotAnArray =
    "Couldn't push back to JSON array, JSON object is not an array";
constexpr const char* kPushInvalid = "Couldn't push back invalid value to JSON array";

// The object that a Set operation writes into: a JSON null root becomes a new empty object
// (of this document only); null with the error set for an empty root, a null key or a root
// that is not an object.
JsonObject* TargetObject(JSONData& data, const char* key) {
  if (!data.fRoot || key == nullptr) {
    data.SetError(kCannotSet);
    return nullptr;
  }
  if (data.fRoot->Type() == JsonValue::kTypeNull) data.fRoot.reset(new JsonObject(false));
  if (data.fRoot->Type() != JsonValue::kTypeObject) {
    data.SetError(kNotAnObject);
    return nullptr;
  }
  return static_cast<JsonObject*>(data.fRoot.get());
}

// The Set family: insert(object, key) inserts the member with the library's UTF-8 check of
// the key; a refused key is the UTF-8 error.
template <class Insert>
unsigned char SetMember(JSONData& data, const char* key, Insert insert) {
  data.ClearError();
  JsonObject* object = TargetObject(data, key);
  if (object == nullptr) return kFalse;
  if (insert(*object, std::string(key))) return 1;
  data.SetError(kKeyNotUTF8);
  return kFalse;
}

// The array root, or null when the root is empty or not an array.
JsonArray* ArrayRoot(JSONData& data) {
  if (!data.fRoot || data.fRoot->Type() != JsonValue::kTypeArray) return nullptr;
  return static_cast<JsonArray*>(data.fRoot.get());
}

// The PushBack operations without a value test: append to an array root, warn otherwise.
template <class Append>
unsigned char PushBack(JSONData& data, Append append) {
  data.ClearError();
  if (!data.fRoot) return kFalse;
  JsonArray* array = ArrayRoot(data);
  if (array == nullptr) {
    data.SetWarning(kPushNotAnArray);
    return kFalse;
  }
  append(*array);
  return 1;
}

// Whether node is target or holds it anywhere below. Walks with a stack of its own (trees may
// be deep) and visits each container once (shared nodes may make the tree a large DAG).
bool Contains(const JsonValue* node, const JsonValue* target) {
  std::vector<const JsonValue*> pending{node};
  std::unordered_set<const JsonValue*> seen;
  while (!pending.empty()) {
    const JsonValue* current = pending.back();
    pending.pop_back();
    if (current == target) return true;
    if (!seen.insert(current).second) continue;
    auto push = [&](const JsonAutoRefPtr<JsonValue>& child) {
      if (child) pending.push_back(child.get());
    };
    switch (current->Type()) {
      case JsonValue::kTypeArray: {
        const auto& array = static_cast<const JsonArray&>(*current);
        for (size_t i = 0; i < array.Size(); ++i) push(array.AtIndex(i));
        break;
      }
      case JsonValue::kTypeObject:
        static_cast<const JsonObject&>(*current).ForEach(
            [&](const std::string&, const JsonAutoRefPtr<JsonValue>& value) { push(value); });
        break;
      case JsonValue::kTypeCompiledObject:
        static_cast<const JsonCompiledObject&>(*current).ForEach(
            [&](size_t, const JsonAutoRefPtr<JsonValue>& value) { push(value); });
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

// ---- Set family

unsigned char JSONWrapper::Interface_SetBool(const char* key, unsigned char value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "SetBool", kFalse, [&]() -> unsigned char {
    return SetMember(data, key, [&](JsonObject& o, std::string&& k) {
      return o.InsertBool(std::move(k), value != 0, false);
    });
  });
}

unsigned char JSONWrapper::Interface_SetDouble(const char* key, double value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "SetDouble", kFalse, [&]() -> unsigned char {
    return SetMember(data, key, [&](JsonObject& o, std::string&& k) {
      return o.InsertReal(std::move(k), value, false);
    });
  });
}

unsigned char JSONWrapper::Interface_SetInt(const char* key, int32_t value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "SetInt", kFalse, [&]() -> unsigned char {
    return SetMember(data, key, [&](JsonObject& o, std::string&& k) {
      return o.InsertInteger(std::move(k), static_cast<long long>(value), false);
    });
  });
}

unsigned char JSONWrapper::Interface_SetUInt(const char* key, uint32_t value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "SetUInt", kFalse, [&]() -> unsigned char {
    return SetMember(data, key, [&](JsonObject& o, std::string&& k) {
      return o.InsertInteger(std::move(k), static_cast<long long>(value), false);
    });
  });
}

unsigned char JSONWrapper::Interface_SetInt64(const char* key, int64_t value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "SetInt64", kFalse, [&]() -> unsigned char {
    return SetMember(data, key, [&](JsonObject& o, std::string&& k) {
      return o.InsertInteger(std::move(k), static_cast<long long>(value), false);
    });
  });
}

unsigned char JSONWrapper::Interface_SetUInt64(const char* key, uint64_t value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "SetUInt64", kFalse, [&]() -> unsigned char {
    return SetMember(data, key, [&](JsonObject& o, std::string&& k) {
      return o.InsertInteger(std::move(k), static_cast<unsigned long long>(value), false);
    });
  });
}

unsigned char JSONWrapper::Interface_SetNull(const char* key) {
  JSONData& data = *fJSONData;
  return Guarded(data, "SetNull", kFalse, [&]() -> unsigned char {
    return SetMember(data, key, [&](JsonObject& o, std::string&& k) {
      return o.InsertNull(std::move(k), false);
    });
  });
}

unsigned char JSONWrapper::Interface_SetString(const char* key, const char* value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "SetString", kFalse, [&]() -> unsigned char {
    data.ClearError();
    if (value == nullptr) {
      data.SetError(kCannotSet);
      return kFalse;
    }
    JsonObject* object = TargetObject(data, key);
    if (object == nullptr) return kFalse;
    const std::string name(key);
    if (object->InsertString(name, std::string(value), false, false)) return 1;
    if (JsonValue::IsUTF8(name, nullptr)) {
      data.SetError("Can't set key/value pair into JSON, value for key \"" + name +
                    "\" is not a valid UTF8-string");
    } else {
      data.SetError(
          "Can't set key/value pair into JSON, key and/or value is not a valid "
          "UTF8-string");
    }
    return kFalse;
  });
}

unsigned char JSONWrapper::Interface_SetJSON(const char* key, const IJSON* value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "SetJSON", kFalse, [&]() -> unsigned char {
    data.ClearError();
    if (!data.fRoot || key == nullptr || value == nullptr) {
      data.SetError(kCannotSet);
      return kFalse;
    }
    const JSONWrapper* source = CastFromIJSON(value);
    if (source == nullptr) return kFalse;
    JsonObject* object = TargetObject(data, key);
    if (object == nullptr) return kFalse;
    const JsonAutoRefPtr<JsonValue> sourceRoot = source->fJSONData->fRoot;
    if (!sourceRoot) {
      data.SetError(kCannotSet);
      return kFalse;
    }
    // The copy is taken before the insert, so a document may store a copy of itself.
    if (object->InsertValueInternal(std::string(key), JsonValue::CopyNoARefPtr(*sourceRoot),
                                    false)) {
      return 1;
    }
    data.SetError(kKeyNotUTF8);
    return kFalse;
  });
}

// ---- PushBack family

unsigned char JSONWrapper::Interface_PushBackBool(unsigned char value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "PushBackBool", kFalse, [&]() -> unsigned char {
    return PushBack(data, [&](JsonArray& array) { array.AddBool(value == 1); });
  });
}

unsigned char JSONWrapper::Interface_PushBackDouble(double value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "PushBackDouble", kFalse, [&]() -> unsigned char {
    return PushBack(data, [&](JsonArray& array) { array.AddReal(value); });
  });
}

unsigned char JSONWrapper::Interface_PushBackString(const char* value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "PushBackString", kFalse, [&]() -> unsigned char {
    data.ClearError();
    if (!data.fRoot) return kFalse;
    JsonArray* array = ArrayRoot(data);
    if (value != nullptr && array != nullptr) {
      bool appended = true;
      array->AddString(std::string(value), &appended, false);
      if (appended) return 1;
      data.SetWarning(kPushInvalid);
      return kFalse;
    }
    data.SetWarning(value == nullptr ? kPushInvalid : kPushNotAnArray);
    return kFalse;
  });
}

unsigned char JSONWrapper::Interface_PushBackJSON(const IJSON* value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "PushBackJSON", kFalse, [&]() -> unsigned char {
    data.ClearError();
    if (!data.fRoot) return kFalse;
    const JSONWrapper* source = CastFromIJSON(value);
    if (source == nullptr) return kFalse;
    JsonArray* array = ArrayRoot(data);
    if (array == nullptr) {
      data.SetWarning(kNotAnArray);
      return kFalse;
    }
    const JsonAutoRefPtr<JsonValue> sourceRoot = source->fJSONData->fRoot;
    if (!sourceRoot) return kFalse;
    // Copied before the append, so an array may append a copy of itself.
    array->AddValueInternal(JsonValue::CopyNoARefPtr(*sourceRoot));
    return 1;
  });
}

// ---- Replacing and removing

unsigned char JSONWrapper::Interface_ReplaceIndex(uint64_t index, const IJSON* value) {
  JSONData& data = *fJSONData;
  return Guarded(data, "ReplaceIndex", kFalse, [&]() -> unsigned char {
    data.ClearError();
    const JSONWrapper* source = CastFromIJSON(value);
    if (!data.fRoot || source == nullptr) return kFalse;
    JsonArray* array = ArrayRoot(data);
    if (array == nullptr) {
      data.SetWarning(kNotAnArray);
      return kFalse;
    }
    const JsonAutoRefPtr<JsonValue> sourceRoot = source->fJSONData->fRoot;
    // Sharing a tree that holds this array would make the array its own descendant.
    if (sourceRoot && Contains(sourceRoot.get(), array)) return kFalse;
    if (index < array->Size()) array->SetValueAtIndex(static_cast<size_t>(index), sourceRoot);
    return 1;
  });
}

IJSON* JSONWrapper::Interface_RemoveIndex(uint64_t index) {
  JSONData& data = *fJSONData;
  return Guarded(data, "RemoveIndex", static_cast<IJSON*>(nullptr), [&]() -> IJSON* {
    data.ClearError();
    if (!data.fRoot) return nullptr;
    const std::string message = "Couldn't remove element at position " + std::to_string(index);
    JsonArray* array = ArrayRoot(data);
    if (array == nullptr) {
      data.SetWarning(message + ", JSON object is not an array");
      return nullptr;
    }
    JsonAutoRefPtr<JsonValue> element =
        index < array->Size() ? array->AtIndex(static_cast<size_t>(index)) : nullptr;
    if (!element) {
      data.SetWarning(message);
      return nullptr;
    }
    AutoRefPtr<JSONWrapper> removed(ShareNode(std::move(element)));
    array->Erase(static_cast<size_t>(index), 1);
    return removed.release();
  });
}

IJSON* JSONWrapper::Interface_RemoveKey(const char* key) {
  JSONData& data = *fJSONData;
  return Guarded(data, "RemoveKey", static_cast<IJSON*>(nullptr), [&]() -> IJSON* {
    data.ClearError();
    if (!data.fRoot || key == nullptr) return nullptr;
    const std::string name(key);
    const std::string message = "Couldn't remove element with key " + name;
    JsonValue& root = *data.fRoot;
    JsonAutoRefPtr<JsonValue> member;
    if (root.Type() == JsonValue::kTypeObject) {
      member = static_cast<JsonObject&>(root).At(name);
    } else if (root.Type() == JsonValue::kTypeCompiledObject) {
      member = static_cast<JsonCompiledObject&>(root).At(name);
    } else {
      data.SetWarning(message + ", JSON object is not an object");
      return nullptr;
    }
    if (!member) {
      data.SetWarning(message);
      return nullptr;
    }
    AutoRefPtr<JSONWrapper> removed(ShareNode(std::move(member)));
    if (root.Type() == JsonValue::kTypeObject) {
      static_cast<JsonObject&>(root).Erase(name);
    } else {
      static_cast<JsonCompiledObject&>(root).Erase(name);
    }
    return removed.release();
  });
}

}  // namespace JSON
}  // namespace Zarnel
