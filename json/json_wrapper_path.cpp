// Node paths: member names and decimal array indices separated by "/", one leading "/"
// dropped. There is no escape, so a member name that holds "/" cannot be reached.
#include <cctype>
#include <cstdlib>

#include "JSONWrapper.h"
#include "json_array.h"
#include "json_object.h"
#include "json_wrapper_internal.h"

namespace Zarnel {
namespace JSON {

namespace {

constexpr const char* kSubnodeNotFound = "Couldn't find JSON node, JSON subnode not found";

// An index token read as strtol reads base 10 (64-bit on every platform), held by its low 32
// bits as a signed integer.
int32_t IndexOfToken(const std::string& token) {
  const long long value = std::strtoll(token.c_str(), nullptr, 10);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

}  // namespace

JsonAutoRefPtr<JsonValue> JSONData::FindNodePath(const JsonAutoRefPtr<JsonValue>& start,
                                                 const char* path) {
  std::string rest = path != nullptr ? path : "";
  if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  if (!start) {
    if (!rest.empty()) SetWarning(kSubnodeNotFound);
    return JsonAutoRefPtr<JsonValue>();
  }
  JsonAutoRefPtr<JsonValue> node = start;
  size_t pos = 0;
  while (pos < rest.size()) {
    const size_t slash = rest.find('/', pos);
    const size_t end = slash == std::string::npos ? rest.size() : slash;
    const std::string token = rest.substr(pos, end - pos);
    pos = slash == std::string::npos ? rest.size() : slash + 1;

    switch (node->Type()) {
      case JsonValue::kTypeArray: {
        if (token.empty()) continue;
        if (!std::isdigit(static_cast<unsigned char>(token[0]))) {
          SetWarning("Couldn't find JSON node, array index is not a number");
          return JsonAutoRefPtr<JsonValue>();
        }
        const auto& array = static_cast<const JsonArray&>(*node);
        const int32_t index = IndexOfToken(token);
        const auto count = static_cast<int32_t>(array.Size());
        if (index < 0 || index >= count) {
          SetWarning("Couldn't find JSON node, array index out of bounds");
          return JsonAutoRefPtr<JsonValue>();
        }
        JsonAutoRefPtr<JsonValue> element = array.AtIndex(static_cast<size_t>(index));
        if (!element) {
          SetError("Error while fetching array subnode");
          return JsonAutoRefPtr<JsonValue>();
        }
        node = std::move(element);
        break;
      }
      case JsonValue::kTypeObject: {
        JsonAutoRefPtr<JsonValue> member = static_cast<const JsonObject&>(*node).At(token);
        if (!member) {
          SetError("Error while fetching subnode");
          return JsonAutoRefPtr<JsonValue>();
        }
        node = std::move(member);
        break;
      }
      default:
        SetWarning(kSubnodeNotFound);
        return JsonAutoRefPtr<JsonValue>();
    }
  }
  return node;
}

IJSON* JSONWrapper::Interface_FindNodePath(const char* path) const {
  JSONData& data = *fJSONData;
  return internal::Guarded(data, "FindNodePath", static_cast<IJSON*>(nullptr), [&]() -> IJSON* {
    data.ClearError();
    JsonAutoRefPtr<JsonValue> node = data.FindNodePath(data.fRoot, path);
    if (!node) return nullptr;
    return internal::ShareNode(std::move(node));
  });
}

}  // namespace JSON
}  // namespace Zarnel
