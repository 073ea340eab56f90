// Fast paths for code that holds the wrapper itself, and the exchange of array values with
// host vectors.
#include "JSONWrapper.h"
#include "json_array.h"
#include "json_object.h"
#include "json_wrapper_internal.h"

namespace Zarnel {
namespace JSON {

using internal::IsObjectRoot;
using internal::KindError;
using internal::LookupMember;
using internal::NeutralWhenTooDeep;

namespace {

// The member of an object root (empty when absent), or the kind error for another root.
// data's root must not be empty.
JsonAutoRefPtr<JsonValue> MemberOrKindError(JSONData& data, const std::string& key) {
  const JsonValue& root = *data.fRoot;
  if (!IsObjectRoot(root)) {
    data.SetError(KindError(key, root));
    return JsonAutoRefPtr<JsonValue>();
  }
  return LookupMember(root, key);
}

// The array member under key, or null (no status) when the root is no object root, the
// member is absent or not an array.
JsonAutoRefPtr<JsonValue> ArrayMember(const JSONData& data, const std::string& key) {
  if (!data.fRoot || !IsObjectRoot(*data.fRoot)) return JsonAutoRefPtr<JsonValue>();
  JsonAutoRefPtr<JsonValue> member = LookupMember(*data.fRoot, key);
  if (!member || member->Type() != JsonValue::kTypeArray) return JsonAutoRefPtr<JsonValue>();
  return member;
}

using EntryCallback = void (*)(size_t index, const JsonValue* value, void* user, bool& ok,
                               std::string* message);

// Walks the array member with the entry callback and the record of variant and vector.
template <class Record, class Vector>
bool FillVector(const JSONData& data, const std::string& key, Vector& vector,
                const AutoRefPtr<IVariant>& variant, EntryCallback entry) {
  if (!vector || !variant) return false;
  JsonAutoRefPtr<JsonValue> member = ArrayMember(data, key);
  if (!member) return false;
  Record record{variant, vector};
  return static_cast<const JsonArray&>(*member).ForEachWithUserData(entry, &record, nullptr);
}

// The step of an entry callback: assign stores the element's value in the variant, then the
// vector is replaced by the result of its Add. A vector that Add does not give marks the walk
// failed, and the elements after it are skipped, so the vector keeps what was added before.
template <class Record, class Assign>
void AddEntry(const JsonValue* value, void* user, bool& ok, Assign assign) {
  if (value == nullptr || !ok) return;
  Record& record = *static_cast<Record*>(user);
  assign(*record.fVariant, *value);
  auto next = record.fVector->Add(record.fVariant);
  if (!next) {
    ok = false;
    return;
  }
  record.fVector = std::move(next);
}

// Appends the host vector's elements to the array root; append(array, variant) gives false
// to stop the loop with a failure.
template <class Vector, class Append>
bool AppendVector(JSONData& data, const Vector& vector, Append append) {
  data.ClearError();
  if (!data.fRoot || !vector || data.fRoot->Type() != JsonValue::kTypeArray) return false;
  auto& array = static_cast<JsonArray&>(*data.fRoot);
  const uint64_t size = vector->GetSize();
  for (uint64_t i = 0; i < size; ++i) {
    AutoRefPtr<IVariant> element = vector->Get(i);
    if (!element || !append(array, *element)) return false;
  }
  return true;
}

}  // namespace

void addSVEntry(size_t, const JsonValue* value, void* user, bool& ok, std::string*) {
  AddEntry<addSVUserData>(value, user, ok, [](IVariant& variant, const JsonValue& element) {
    variant.AssignString(element.GetAsString());
  });
}

void addNVEntry(size_t, const JsonValue* value, void* user, bool& ok, std::string*) {
  AddEntry<addNVUserData>(value, user, ok, [](IVariant& variant, const JsonValue& element) {
    variant.AssignNumber(element.GetAsReal());
  });
}

void addBVEntry(size_t, const JsonValue* value, void* user, bool& ok, std::string*) {
  AddEntry<addBVUserData>(value, user, ok, [](IVariant& variant, const JsonValue& element) {
    variant.AssignBoolean(element.GetAsBool());
  });
}

void JSONWrapper::ClearErrorDirect() const { fJSONData->ClearError(); }

JSONWrapper* JSONWrapper::GetDirect(const std::string& key) const {
  JSONData& data = *fJSONData;
  if (!data.fRoot) return nullptr;
  JsonAutoRefPtr<JsonValue> member = MemberOrKindError(data, key);
  if (!member) return nullptr;
  return internal::ShareNode(std::move(member));
}

JSONWrapper* JSONWrapper::GetDirectDirect(const std::string& key) const { return GetDirect(key); }

bool JSONWrapper::HasDirect(const std::string& key) const {
  const JsonAutoRefPtr<JsonValue>& root = fJSONData->fRoot;
  if (key.empty() || !root) return false;
  return internal::HasMember(*root, key);
}

bool JSONWrapper::IsValidObjDirect() const { return static_cast<bool>(fJSONData->fRoot); }

bool JSONWrapper::IsArrayDirect() const {
  const JsonAutoRefPtr<JsonValue>& root = fJSONData->fRoot;
  return root && root->Type() == JsonValue::kTypeArray;
}

bool JSONWrapper::IsObjectDirect() const {
  const JsonAutoRefPtr<JsonValue>& root = fJSONData->fRoot;
  return root && root->Type() == JsonValue::kTypeObject;
}

std::string JSONWrapper::GetAsStringDirect(const std::string& key) const {
  JSONData& data = *fJSONData;
  if (!data.fRoot) return std::string();
  JsonAutoRefPtr<JsonValue> member = MemberOrKindError(data, key);
  if (!member) return std::string();
  return NeutralWhenTooDeep(std::string(), [&] { return member->GetAsString(); });
}

double JSONWrapper::GetAsNumberDirect(const std::string& key) const {
  JSONData& data = *fJSONData;
  if (!data.fRoot) return 0.0;
  JsonAutoRefPtr<JsonValue> member = MemberOrKindError(data, key);
  return member ? member->GetAsReal() : 0.0;
}

bool JSONWrapper::GetAsBoolDirect(const std::string& key) const {
  JSONData& data = *fJSONData;
  if (!data.fRoot) return false;
  JsonAutoRefPtr<JsonValue> member = MemberOrKindError(data, key);
  return member ? member->GetAsBool() : false;
}

bool JSONWrapper::AsStringDirect(std::string& out) const {
  JSONData& data = *fJSONData;
  if (!data.fRoot) return false;
  return NeutralWhenTooDeep(false, [&] {
    std::string text;  // out stays as it was when the walk refuses
    const bool converted = JSONData::AsString(data.fRoot, text);
    out.swap(text);
    return converted;
  });
}

void JSONWrapper::ToStringDirect(std::string& out, const std::string& indent) const {
  const JsonAutoRefPtr<JsonValue>& root = fJSONData->fRoot;
  if (!root) return;
  NeutralWhenTooDeep(false, [&] {
    std::string text;  // out stays as it was when the walk refuses
    internal::WriteText(*root, indent, text);
    out.swap(text);
    return true;
  });
}

double JSONWrapper::AsDoubleDirect() const {
  const JsonAutoRefPtr<JsonValue>& root = fJSONData->fRoot;
  return root ? root->GetAsReal() : 0.0;
}

bool JSONWrapper::AsBoolDirect() const {
  const JsonAutoRefPtr<JsonValue>& root = fJSONData->fRoot;
  return root ? root->GetAsBool() : false;
}

bool JSONWrapper::GetAsStringVectorDirect(const std::string& key,
                                          AutoRefPtr<const IVector<std::string>>& vector,
                                          const AutoRefPtr<IVariant>& variant) const {
  // The elements' text forms walk them.
  return NeutralWhenTooDeep(false, [&] {
    return FillVector<addSVUserData>(*fJSONData, key, vector, variant, &addSVEntry);
  });
}

bool JSONWrapper::GetAsNumberVectorDirect(const std::string& key,
                                          AutoRefPtr<const IVector<double>>& vector,
                                          const AutoRefPtr<IVariant>& variant) const {
  return FillVector<addNVUserData>(*fJSONData, key, vector, variant, &addNVEntry);
}

bool JSONWrapper::GetAsBooleanVectorDirect(const std::string& key,
                                           AutoRefPtr<const IVector<bool>>& vector,
                                           const AutoRefPtr<IVariant>& variant) const {
  return FillVector<addBVUserData>(*fJSONData, key, vector, variant, &addBVEntry);
}

bool JSONWrapper::SetDirect(const AutoRefPtr<const IVector<bool>>& vector) {
  return AppendVector(*fJSONData, vector, [](JsonArray& array, const IVariant& element) {
    array.AddBool(element.GetBoolean());
    return true;
  });
}

bool JSONWrapper::SetDirect(const AutoRefPtr<const IVector<double>>& vector) {
  return AppendVector(*fJSONData, vector, [](JsonArray& array, const IVariant& element) {
    array.AddReal(element.GetNumber());
    return true;
  });
}

bool JSONWrapper::SetDirect(const AutoRefPtr<const IVector<std::string>>& vector) {
  return AppendVector(*fJSONData, vector, [](JsonArray& array, const IVariant& element) {
    // Host strings are read with their size, like every host string.
    const char* bytes = element.GetString();
    const uint64_t size = element.GetStringSize();
    if (bytes == nullptr && size != 0) return false;
    bool appended = true;
    array.AddString(std::string(bytes != nullptr ? bytes : "", size), &appended, false);
    return appended;
  });
}

}  // namespace JSON
}  // namespace Zarnel
