// Helpers shared by the JSON library's tests.
#ifndef HORALUNE_JSON_JSON_TEST_UTIL_H_
#define HORALUNE_JSON_JSON_TEST_UTIL_H_

#include <string>

#include "Zjson.h"

namespace json_test {

// Compact text of a value ("<null>" for none).
inline std::string Compact(const JsonValue* v) {
  if (!v) return "<null>";
  std::string out;
  v->WriteToString(out);
  return out;
}
inline std::string Compact(const JsonAutoRefPtr<JsonValue>& v) { return Compact(v.get()); }

// Indented text with two blanks and "\n".
inline std::string Pretty(const JsonAutoRefPtr<JsonValue>& v) {
  std::string out;
  v->WriteToStringPretty(out, "  ", "\n");
  return out;
}

// Compact text of what text reads as, or "error: <message>".
inline std::string RoundTrip(const std::string& text, bool keepOrder = true) {
  ParserContext ctx;
  ctx.fKeepOrder = keepOrder;
  JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(text, &ctx, nullptr);
  return v ? Compact(v) : "error: " + ctx.fError;
}

}  // namespace json_test

#endif  // HORALUNE_JSON_JSON_TEST_UTIL_H_
