// Library-wide tables and the operations over whole trees: deep copy, equality, path lookup.
#include "Zjson.h"

#include <cstdio>

const char* const JsonValue::fTypeStrings[9] = {
    "String", "Integer", "Real", "Object", "CompiledObject", "Array", "True", "False", "Null"};

void PrintCounter() {
  std::fputs("*** Object counters not activated\n", stdout);
  std::fflush(stdout);
}

JsonAutoRefPtr<JsonValue> JsonValue::Copy(const JsonValue& v) {
  return JsonAutoRefPtr<JsonValue>(CopyNoARefPtr(v));
}

JsonValue* JsonValue::CopyNoARefPtr(const JsonValue& v) {
  switch (v.fType) {
    case kTypeString:
      return new JsonString(static_cast<const JsonString&>(v));
    case kTypeInteger:
      return new JsonInteger(static_cast<const JsonInteger&>(v));
    case kTypeReal:
      return new JsonReal(static_cast<const JsonReal&>(v));
    case kTypeObject:
      return new JsonObject(static_cast<const JsonObject&>(v));
    case kTypeCompiledObject:
      return new JsonCompiledObject(static_cast<const JsonCompiledObject&>(v));
    case kTypeArray:
      return new JsonArray(static_cast<const JsonArray&>(v));
    case kTypeTrue:
      return new JsonTrue;
    case kTypeFalse:
      return new JsonFalse;
    default:
      return new JsonNull;
  }
}

bool operator==(const JsonValue& a, const JsonValue& b) {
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
      return static_cast<const JsonObject&>(a).IsEqual(static_cast<const JsonObject&>(b));
    case JsonValue::kTypeCompiledObject:
      return static_cast<const JsonCompiledObject&>(a).IsEqual(
          static_cast<const JsonCompiledObject&>(b));
    case JsonValue::kTypeArray:
      return static_cast<const JsonArray&>(a).IsEqual(static_cast<const JsonArray&>(b));
    default:
      return true;  // True, False and Null equal any value of their type
  }
}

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
