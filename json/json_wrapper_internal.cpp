#include "json_wrapper_internal.h"

#include <cstring>

#include "json_array.h"
#include "json_compiled_object.h"
#include "json_object.h"

namespace Zarnel {
namespace JSON {
namespace internal {

void ReportCaughtFailure(JSONData& data, const char* operation, const char* what) noexcept {
  try {
    data.SetError(std::string(operation) + " failed: " + what);
  } catch (...) {
    try {
      data.SetError(std::string());
    } catch (...) {
    }
  }
}

void ReportTooDeep(JSONData& data) noexcept {
  try {
    data.SetError(json_internal::kNestingTooDeep);
  } catch (...) {
    try {
      data.SetError(std::string());
    } catch (...) {
    }
  }
}

void WriteText(const JsonValue& root, const std::string& indent, std::string& out) {
  if (indent.empty()) {
    root.WriteToString(out);
  } else {
    root.WriteToStringPretty(out, indent, "\n");
  }
}

bool CopyIfFits(const std::string& text, char* buffer, uint64_t size) noexcept {
  if (buffer == nullptr || text.size() >= size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

JsonAutoRefPtr<JsonValue> LookupMember(const JsonValue& container, std::string_view key) {
  if (container.Type() == JsonValue::kTypeObject) {
    // The key is looked up as it stands; no copy of it is made.
    JsonValue* member = const_cast<JsonValue*>(static_cast<const JsonObject&>(container).Find(key));
    if (member != nullptr) member->AddRef();
    return JsonAutoRefPtr<JsonValue>(member);
  }
  return static_cast<const JsonCompiledObject&>(container).At(std::string(key));
}

bool TextForm(const JsonValue& v, std::string& out) {
  try {
    return v.GetAsString(out);
  } catch (const json_internal::NestingTooDeep&) {
    return false;
  }
}

bool HasMember(const JsonValue& root, const std::string& key) {
  switch (root.Type()) {
    case JsonValue::kTypeObject:
      return static_cast<const JsonObject&>(root).HasKey(key);
    case JsonValue::kTypeCompiledObject:
      return static_cast<const JsonCompiledObject&>(root).HasKey(key);
    case JsonValue::kTypeArray: {
      const auto& array = static_cast<const JsonArray&>(root);
      std::string text;
      for (size_t i = 0; i < array.Size(); ++i) {
        JsonAutoRefPtr<JsonValue> element = array.AtIndex(i);
        if (element && TextForm(*element, text) && text == key) return true;
      }
      return false;
    }
    default:
      return false;
  }
}

std::string KindError(const std::string& key, const JsonValue& root) {
  return "Error while searching member '" + key + "'. Type is " + root.TypeAsString() +
         " but should be Object.";
}

}  // namespace internal
}  // namespace JSON
}  // namespace Zarnel
