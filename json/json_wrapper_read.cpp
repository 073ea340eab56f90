// Reading a document: counts, members by key as typed values or text, elements by index, the
// search of an array for an object by one member, root conversions and kind tests.
#include <cstdlib>
#include <limits>

#include "JSONWrapper.h"
#include "json_array.h"
#include "json_compiled_object.h"
#include "json_object.h"
#include "json_wrapper_internal.h"

namespace Zarnel {
namespace JSON {

using internal::CopyIfFits;
using internal::Flag;
using internal::Guarded;
using internal::IsObjectRoot;
using internal::kFalse;
using internal::KindError;
using internal::LookupMember;
using internal::ShareNode;
using internal::TextForm;

namespace {

constexpr const char* kNotAnArray = "JSON object is not an array";

bool InInt32(long long v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}
bool InUInt32(long long v) { return v >= 0 && v <= std::numeric_limits<uint32_t>::max(); }

// The outcome of a typed member read: accepted, or refused with the word of the message
// "Member '<key>' is no <word>".
struct Conversion {
  bool accepted;
  const char* word;
};
constexpr Conversion kAccepted{true, nullptr};
Conversion Refused(const char* word) { return Conversion{false, word}; }

// The family of typed member reads. convert stores into out as its rule says and tells
// whether the value was accepted; refusedStatus is the status of a refusal and of an absent
// member.
template <class Out, class Convert>
unsigned char ReadMember(JSONData& data, const char* key, Out* out, IJSON::Status refusedStatus,
                         Convert convert) {
  data.ClearError();
  if (!data.fRoot || key == nullptr || out == nullptr) return kFalse;
  const JsonValue& root = *data.fRoot;
  if (!IsObjectRoot(root)) {
    data.SetError(KindError(key, root));
    return kFalse;
  }
  JsonAutoRefPtr<JsonValue> member = LookupMember(root, key);
  // The key is copied into a text only for the message of a refusal.
  std::string message;
  if (member) {
    const Conversion result = convert(*member, *out);
    if (result.accepted) return 1;
    message = std::string("Member '") + key + "' is no " + result.word;
  } else {
    message = std::string("Could not find member '") + key + "'";
  }
  if (refusedStatus == IJSON::kStatusError) {
    data.SetError(std::move(message));
  } else {
    data.SetWarning(std::move(message));
  }
  return kFalse;
}

// The root conversions: false, out untouched, for an empty root or a null out.
template <class Out, class Value>
unsigned char ConvertRoot(JSONData& data, Out* out,
                          bool (*convert)(const JsonAutoRefPtr<JsonValue>&, Value&)) {
  data.ClearError();
  if (!data.fRoot || out == nullptr) return kFalse;
  Value value{};
  const bool ok = convert(data.fRoot, value);
  *out = static_cast<Out>(value);
  return Flag(ok);
}

// The root's kind test; false for an empty root.
template <class Test>
unsigned char TestRoot(JSONData& data, Test test) {
  data.ClearError();
  return Flag(data.fRoot && test(*data.fRoot));
}

bool IntegerReadable(const JsonValue& node, long long& value) {
  return node.Type() == JsonValue::kTypeInteger && node.GetAsInteger(value);
}

// The first object element of the array root whose member matches, shared; null otherwise.
template <class Matches>
IJSON* FindElement(JSONData& data, const char* key, bool valueGiven, Matches matches) {
  data.ClearError();
  if (!data.fRoot || key == nullptr || !valueGiven || data.fRoot->Type() != JsonValue::kTypeArray) {
    data.SetWarning(kNotAnArray);
    return nullptr;
  }
  const auto& array = static_cast<const JsonArray&>(*data.fRoot);
  const std::string name(key);
  for (size_t i = 0; i < array.Size(); ++i) {
    JsonAutoRefPtr<JsonValue> element = array.AtIndex(i);
    if (!element || !IsObjectRoot(*element)) continue;
    JsonAutoRefPtr<JsonValue> member = LookupMember(*element, name);
    if (member && matches(*member)) return ShareNode(std::move(element));
  }
  return nullptr;
}

// The text form of a member of an object root into out; otherwise the kind error or the
// warning of an absent member, and false.
bool MemberText(JSONData& data, std::string_view key, std::string& out) {
  const JsonValue& root = *data.fRoot;
  if (!IsObjectRoot(root)) {
    data.SetError(KindError(std::string(key), root));
    return false;
  }
  JsonAutoRefPtr<JsonValue> member = LookupMember(root, key);
  if (!member) {
    data.SetWarning("Could not find member '" + std::string(key) + "'.");
    return false;
  }
  out = member->GetAsString();
  return true;
}

// A member's text read as a base-10 integer the way strtol reads it (64-bit everywhere),
// then taken by its low 32 bits as a signed integer.
int32_t LeadingInteger32(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

}  // namespace

// ---- Root conversions of JSONData

bool JSONData::AsBool(const JsonAutoRefPtr<JsonValue>& node, bool& out) {
  return node->GetAsBool(out);
}

bool JSONData::AsString(const JsonAutoRefPtr<JsonValue>& node, std::string& out) {
  out.clear();
  return node->GetAsString(out);
}

bool JSONData::AsDouble(const JsonAutoRefPtr<JsonValue>& node, double& out) {
  out = 0.0;
  return node->GetAsReal(out);
}

bool JSONData::AsInt(const JsonAutoRefPtr<JsonValue>& node, int32_t& out) {
  out = 0;
  long long value = 0;
  if (!node->GetAsInteger(value) || !InInt32(value)) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool JSONData::AsUInt(const JsonAutoRefPtr<JsonValue>& node, uint32_t& out) {
  out = 0;
  long long value = 0;
  if (!node->GetAsInteger(value) || !InUInt32(value)) return false;
  out = static_cast<uint32_t>(value);
  return true;
}

bool JSONData::AsInt64(const JsonAutoRefPtr<JsonValue>& node, int64_t& out) {
  out = 0;
  long long value = 0;
  const bool ok = node->GetAsInteger(value);
  out = value;
  return ok;
}

bool JSONData::AsUInt64(const JsonAutoRefPtr<JsonValue>& node, uint64_t& out) {
  out = 0;
  long long value = 0;
  if (!node->GetAsInteger(value) || value < 0) return false;
  out = static_cast<uint64_t>(value);
  return true;
}

// ---- Counts and presence

uint64_t JSONWrapper::Interface_Size() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "Size", uint64_t{0}, [&]() -> uint64_t {
    data.ClearError();
    if (!data.fRoot) return 0;
    const JsonValue& root = *data.fRoot;
    switch (root.Type()) {
      case JsonValue::kTypeArray:
        return static_cast<const JsonArray&>(root).Size();
      case JsonValue::kTypeObject:
        return static_cast<const JsonObject&>(root).Size();
      case JsonValue::kTypeCompiledObject:
        return static_cast<const JsonCompiledObject&>(root).Size();
      default:
        return 0;
    }
  });
}

unsigned char JSONWrapper::Interface_Empty() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "Empty", kFalse, [&]() -> unsigned char {
    data.ClearError();
    if (!data.fRoot) return 1;
    const JsonValue& root = *data.fRoot;
    switch (root.Type()) {
      case JsonValue::kTypeNull:
        return 1;
      case JsonValue::kTypeString:
        return Flag(static_cast<const JsonString&>(root).Get().empty());
      case JsonValue::kTypeArray:
        return Flag(static_cast<const JsonArray&>(root).Empty());
      case JsonValue::kTypeObject:
        return Flag(static_cast<const JsonObject&>(root).Empty());
      case JsonValue::kTypeCompiledObject:
        return Flag(static_cast<const JsonCompiledObject&>(root).Empty());
      default:
        return 0;
    }
  });
}

unsigned char JSONWrapper::Interface_Has(const char* key) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "Has", kFalse, [&]() -> unsigned char {
    data.ClearError();
    if (!data.fRoot || key == nullptr) return 0;
    return Flag(internal::HasMember(*data.fRoot, key));
  });
}

// ---- Members and elements as documents

IJSON* JSONWrapper::Interface_Get(const char* key) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "Get", static_cast<IJSON*>(nullptr), [&]() -> IJSON* {
    ClearErrorDirect();
    if (key == nullptr) return nullptr;
    return GetDirect(key);
  });
}

IJSON* JSONWrapper::Interface_At(uint64_t index) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "At", static_cast<IJSON*>(nullptr), [&]() -> IJSON* {
    data.ClearError();
    if (!data.fRoot || data.fRoot->Type() != JsonValue::kTypeArray) return nullptr;
    const auto& array = static_cast<const JsonArray&>(*data.fRoot);
    if (index >= array.Size()) {
      data.SetError("Index is out of bounds");
      return nullptr;
    }
    JsonAutoRefPtr<JsonValue> element = array.AtIndex(static_cast<size_t>(index));
    if (!element) {
      data.SetError("Error while accessing element at given index");
      return nullptr;
    }
    return ShareNode(std::move(element));
  });
}

IJSON* JSONWrapper::Interface_ElementMatchingString(const char* key, const char* value) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "ElementMatchingString", static_cast<IJSON*>(nullptr), [&]() -> IJSON* {
    std::string text;
    return FindElement(data, key, value != nullptr, [&](const JsonValue& member) {
      return TextForm(member, text) && text == value;
    });
  });
}

IJSON* JSONWrapper::Interface_ElementMatchingDouble(const char* key, double value) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "ElementMatchingDouble", static_cast<IJSON*>(nullptr), [&]() -> IJSON* {
    std::string text;
    return FindElement(data, key, true, [&](const JsonValue& member) {
      double number = 0.0;
      if (member.GetAsReal(number)) return number == value;
      return TextForm(member, text) && static_cast<double>(LeadingInteger32(text)) == value;
    });
  });
}

// ---- Members as text and typed values

uint64_t JSONWrapper::Interface_GetString(const char* key, char* buffer, uint64_t size,
                                          unsigned char* found) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "GetString", uint64_t{0}, [&]() -> uint64_t {
    data.ClearError();
    if (!data.fRoot || key == nullptr) {
      if (found != nullptr) *found = 0;
      return 0;
    }
    std::string text;
    if (!MemberText(data, key, text)) return 0;
    if (found != nullptr) *found = 1;
    CopyIfFits(text, buffer, size);
    return text.size() + 1;
  });
}

bool JSONWrapper::GetStringDirect(const std::string& key, std::string& out) const {
  JSONData& data = *fJSONData;
  if (!data.fRoot || key.empty()) return false;
  return internal::RefusingTooDeep(data, false, [&] { return MemberText(data, key, out); });
}

unsigned char JSONWrapper::Interface_GetDouble(const char* key, double* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "GetDouble", kFalse, [&]() -> unsigned char {
    return ReadMember(data, key, out, kStatusError, [](const JsonValue& node, double& value) {
      return node.GetAsReal(value) ? kAccepted : Refused("double");
    });
  });
}

unsigned char JSONWrapper::Interface_GetInt(const char* key, int32_t* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "GetInt", kFalse, [&]() -> unsigned char {
    return ReadMember(data, key, out, kStatusWarning, [](const JsonValue& node, int32_t& value) {
      long long wide = 0;
      if (!node.GetAsInteger(wide)) return Refused("32 bit integer");
      if (!InInt32(wide)) {
        value = 0;
        return Refused("integer");
      }
      value = static_cast<int32_t>(wide);
      return kAccepted;
    });
  });
}

unsigned char JSONWrapper::Interface_GetUInt(const char* key, uint32_t* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "GetUInt", kFalse, [&]() -> unsigned char {
    return ReadMember(data, key, out, kStatusWarning, [](const JsonValue& node, uint32_t& value) {
      long long wide = 0;
      if (!node.GetAsInteger(wide)) return Refused("32 bit unsigned integer");
      if (!InUInt32(wide)) {
        value = 0;
        return Refused("32 bit unsigned integer");
      }
      value = static_cast<uint32_t>(wide);
      return kAccepted;
    });
  });
}

unsigned char JSONWrapper::Interface_GetInt64(const char* key, int64_t* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "GetInt64", kFalse, [&]() -> unsigned char {
    return ReadMember(data, key, out, kStatusWarning, [](const JsonValue& node, int64_t& value) {
      long long wide = 0;
      const bool ok = node.GetAsInteger(wide);
      value = wide;
      return ok ? kAccepted : Refused("integer");
    });
  });
}

unsigned char JSONWrapper::Interface_GetUInt64(const char* key, uint64_t* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "GetUInt64", kFalse, [&]() -> unsigned char {
    return ReadMember(data, key, out, kStatusWarning, [](const JsonValue& node, uint64_t& value) {
      if (node.Type() == JsonValue::kTypeInteger) {
        const auto& integer = static_cast<const JsonInteger&>(node);
        if (integer.IsLargeUnsigned() || integer.Get() >= 0) {
          unsigned long long whole = 0;
          integer.Get(whole);
          value = whole;
          return kAccepted;
        }
        value = 0;
        return Refused("unsigned integer");
      }
      long long wide = 0;
      if (node.GetAsInteger(wide)) {
        if (wide >= 0) {
          value = static_cast<uint64_t>(wide);
          return kAccepted;
        }
        value = 0;
      } else if (node.Type() == JsonValue::kTypeReal) {
        value = 0;
      }
      return Refused("unsigned integer");
    });
  });
}

unsigned char JSONWrapper::Interface_GetBoolean(const char* key, unsigned char* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "GetBoolean", kFalse, [&]() -> unsigned char {
    return ReadMember(data, key, out, kStatusWarning,
                      [](const JsonValue& node, unsigned char& value) {
                        bool b = false;
                        if (!node.GetAsBool(b)) return Refused("boolean");
                        value = Flag(b);
                        return kAccepted;
                      });
  });
}

// ---- The root as a value

unsigned char JSONWrapper::Interface_AsBool(unsigned char* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "AsBool", kFalse,
                 [&]() -> unsigned char { return ConvertRoot(data, out, &JSONData::AsBool); });
}

unsigned char JSONWrapper::Interface_AsDouble(double* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "AsDouble", kFalse,
                 [&]() -> unsigned char { return ConvertRoot(data, out, &JSONData::AsDouble); });
}

unsigned char JSONWrapper::Interface_AsInt(int32_t* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "AsInt", kFalse,
                 [&]() -> unsigned char { return ConvertRoot(data, out, &JSONData::AsInt); });
}

unsigned char JSONWrapper::Interface_AsUInt(uint32_t* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "AsUInt", kFalse,
                 [&]() -> unsigned char { return ConvertRoot(data, out, &JSONData::AsUInt); });
}

unsigned char JSONWrapper::Interface_AsInt64(int64_t* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "AsInt64", kFalse,
                 [&]() -> unsigned char { return ConvertRoot(data, out, &JSONData::AsInt64); });
}

unsigned char JSONWrapper::Interface_AsUInt64(uint64_t* out) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "AsUInt64", kFalse,
                 [&]() -> unsigned char { return ConvertRoot(data, out, &JSONData::AsUInt64); });
}

uint64_t JSONWrapper::Interface_AsString(char* buffer, uint64_t size,
                                         unsigned char* complete) const {
  JSONData& data = *fJSONData;
  if (complete != nullptr) *complete = 0;
  return Guarded(data, "AsString", uint64_t{0}, [&]() -> uint64_t {
    data.ClearError();
    if (!data.fRoot) return 0;
    std::string text;
    JSONData::AsString(data.fRoot, text);
    if (CopyIfFits(text, buffer, size) && complete != nullptr) *complete = 1;
    return text.size() + 1;
  });
}

// ---- Kind tests

unsigned char JSONWrapper::Interface_IsNull() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsNull", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) { return v.Type() == JsonValue::kTypeNull; });
  });
}

unsigned char JSONWrapper::Interface_IsBool() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsBool", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) {
      return v.Type() == JsonValue::kTypeTrue || v.Type() == JsonValue::kTypeFalse;
    });
  });
}

unsigned char JSONWrapper::Interface_IsNumber() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsNumber", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) {
      return v.Type() == JsonValue::kTypeInteger || v.Type() == JsonValue::kTypeReal;
    });
  });
}

unsigned char JSONWrapper::Interface_IsDouble() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsDouble", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) { return v.Type() == JsonValue::kTypeReal; });
  });
}

unsigned char JSONWrapper::Interface_IsInt() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsInt", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) {
      long long value = 0;
      return IntegerReadable(v, value) && InInt32(value);
    });
  });
}

unsigned char JSONWrapper::Interface_IsUInt() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsUInt", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) {
      long long value = 0;
      return IntegerReadable(v, value) && InUInt32(value);
    });
  });
}

unsigned char JSONWrapper::Interface_IsInt64() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsInt64", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) { return v.Type() == JsonValue::kTypeInteger; });
  });
}

unsigned char JSONWrapper::Interface_IsUInt64() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsUInt64", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) {
      long long value = 0;
      return IntegerReadable(v, value) && value >= 0;
    });
  });
}

unsigned char JSONWrapper::Interface_IsString() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsString", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) { return v.Type() == JsonValue::kTypeString; });
  });
}

unsigned char JSONWrapper::Interface_IsArray() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsArray", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) { return v.Type() == JsonValue::kTypeArray; });
  });
}

unsigned char JSONWrapper::Interface_IsObject() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "IsObject", kFalse, [&]() -> unsigned char {
    return TestRoot(data, [](const JsonValue& v) { return v.Type() == JsonValue::kTypeObject; });
  });
}

}  // namespace JSON
}  // namespace Zarnel
