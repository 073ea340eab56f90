// The JSON text writer: compact and indented forms of every value class.
#include "json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "json_array.h"
#include "json_compiled_object.h"
#include "json_object.h"
#include "json_scan.h"

namespace {

const char hexChars[] = "0123456789ABCDEF";

// Appends the decimal digits of v (no leading zero) in one piece.
void AppendUnsigned(std::string& out, unsigned long long v) {
  char digits[20];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, static_cast<size_t>(r.ptr - digits));
}

void AppendChars(std::string& out, const char* first, const char* last) {
  out.append(first, static_cast<size_t>(last - first));
}

bool HasPointOrExponent(const char* first, const char* last) {
  for (const char* p = first; p < last; ++p) {
    if (*p == '.' || *p == 'e' || *p == 'E') return true;
  }
  return false;
}

// A real without kept text. digits > 0: that many significant digits in the %g form. 0: the
// shortest text that reads back to the same double. Whole numbers get a ".0" either way.
void AppendReal(std::string& out, double value, int digits) {
  char buffer[400];  // a fixed-form whole double has at most 309 digits
  char* const last = buffer + sizeof buffer;
  if (digits > 0) {
    if (std::isnan(value)) {
      out.append(std::signbit(value) ? "-nan.0" : "nan.0");
      return;
    }
    if (std::isinf(value)) {
      out.append(value < 0 ? "-inf.0" : "inf.0");
      return;
    }
    std::to_chars_result r =
        std::to_chars(buffer, last, value, std::chars_format::general, digits > 300 ? 300 : digits);
    AppendChars(out, buffer, r.ptr);
    if (!HasPointOrExponent(buffer, r.ptr)) out.append(".0");
    return;
  }
  if (std::isnan(value)) {
    out.append("nan");
    return;
  }
  if (std::isinf(value)) {
    out.append("inf");
    return;
  }
  if (value == std::trunc(value)) {
    if (value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
      const long long whole = static_cast<long long>(value);  // -0.0 gives 0
      if (whole < 0) {
        out.push_back('-');
        AppendUnsigned(out, 0 - static_cast<unsigned long long>(whole));
      } else {
        AppendUnsigned(out, static_cast<unsigned long long>(whole));
      }
    } else {
      std::to_chars_result r = std::to_chars(buffer, last, value, std::chars_format::fixed);
      AppendChars(out, buffer, r.ptr);
    }
    out.append(".0");
    return;
  }
  std::to_chars_result r = std::to_chars(buffer, last, value);
  AppendChars(out, buffer, r.ptr);
}

// A child's compact text. The scalars every document is full of are dispatched on their type
// code with direct calls, which saves a virtual call per value; containers write themselves.
inline void AppendChild(const JsonValue& v, std::string& out) {
  switch (v.Type()) {
    case JsonValue::kTypeString:
      static_cast<const JsonString&>(v).JsonString::AppendToString(out);
      return;
    case JsonValue::kTypeInteger:
      static_cast<const JsonInteger&>(v).JsonInteger::AppendToString(out);
      return;
    case JsonValue::kTypeTrue:
      out.append("true", 4);
      return;
    case JsonValue::kTypeFalse:
      out.append("false", 5);
      return;
    case JsonValue::kTypeNull:
      out.append("null", 4);
      return;
    default:
      v.AppendToString(out);
  }
}

void AppendQuotedKey(const std::string& key, std::string& out) {
  out.push_back('"');
  AppendQuotedString(key, out);
  out.append("\":", 2);
}

}  // namespace

void AppendQuotedString(const std::string& text, std::string& out) {
  const char* s = text.data();
  const size_t n = text.size();
  size_t i = json_internal::FindStringSpecial(s, 0, n);
  if (i == n) {
    out.append(text);
    return;
  }
  out.append(s, i);
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out.append("\\\"", 2);
        break;
      case '\\':
        out.append("\\\\", 2);
        break;
      case '\b':
        out.append("\\b", 2);
        break;
      case '\t':
        out.append("\\t", 2);
        break;
      case '\n':
        out.append("\\n", 2);
        break;
      case '\f':
        out.append("\\f", 2);
        break;
      case '\r':
        out.append("\\r", 2);
        break;
      default: {
        const char escape[6] = {'\\', 'u', '0', '0', hexChars[c >> 4], hexChars[c & 0xF]};
        out.append(escape, 6);
        break;
      }
    }
    const size_t run = json_internal::FindStringSpecial(s, i + 1, n);
    out.append(s + i + 1, run - i - 1);
    i = run;
  }
}

void PrettyPrintStartNewLine(std::string& out, const std::string& indent,
                             const std::string& newline, int level) {
  out.append(newline);
  for (int i = 0; i < level; ++i) out.append(indent);
}

void JsonString::AppendToString(std::string& out) const {
  out.push_back('"');
  AppendQuotedString(fValue, out);
  out.push_back('"');
}

void JsonInteger::AppendToString(std::string& out) const {
  if (fIsLargeUnsigned || fValue >= 0) {
    AppendUnsigned(out, static_cast<unsigned long long>(fValue));
  } else {
    out.push_back('-');
    AppendUnsigned(out, 0 - static_cast<unsigned long long>(fValue));
  }
}

void JsonReal::AppendToString(std::string& out) const {
  if (!fText.empty()) {
    out.append(fText);
  } else {
    AppendReal(out, fValue, fDigits);
  }
}

void JsonTrue::AppendToString(std::string& out) const { out.append("true", 4); }
void JsonFalse::AppendToString(std::string& out) const { out.append("false", 5); }
void JsonNull::AppendToString(std::string& out) const { out.append("null", 4); }

void JsonObject::AppendToString(std::string& out) const {
  out.push_back('{');
  bool first = true;
  auto write = [&](const MemberMap::value_type& member) {
    if (!member.second.second) return;
    if (!first) out.push_back(',');
    first = false;
    AppendQuotedKey(member.first, out);
    AppendChild(*member.second.second, out);
  };
  // Without holes the map's own order is the insertion order (nothing was ever erased).
  if (!WalksInInsertionOrder() || fNextIndex == fMembers.size()) {
    for (const auto& member : fMembers) write(member);
  } else {
    for (auto it : OrderedMembers()) write(*it);
  }
  out.push_back('}');
}

void JsonObject::AppendToStringPretty(std::string& out, const std::string& indent,
                                      const std::string& newline, int level) const {
  if (fMembers.empty()) {
    out.append("{}", 2);
    return;
  }
  out.push_back('{');
  bool first = true;
  auto write = [&](const MemberMap::value_type& member) {
    if (!member.second.second) return;
    if (!first) out.push_back(',');
    first = false;
    PrettyPrintStartNewLine(out, indent, newline, level + 1);
    AppendQuotedKey(member.first, out);
    out.push_back(' ');
    member.second.second->AppendToStringPretty(out, indent, newline, level + 1);
  };
  if (!WalksInInsertionOrder() || fNextIndex == fMembers.size()) {
    for (const auto& member : fMembers) write(member);
  } else {
    for (auto it : OrderedMembers()) write(*it);
  }
  PrettyPrintStartNewLine(out, indent, newline, level);
  out.push_back('}');
}

void JsonArray::AppendToString(std::string& out) const {
  out.push_back('[');
  bool first = true;
  for (const JsonValue* v : fValues) {
    if (!v) continue;
    if (!first) out.push_back(',');
    first = false;
    AppendChild(*v, out);
  }
  out.push_back(']');
}

void JsonArray::AppendToStringPretty(std::string& out, const std::string& indent,
                                     const std::string& newline, int level) const {
  if (fValues.empty()) {
    out.append("[]", 2);
    return;
  }
  out.push_back('[');
  bool first = true;
  for (const JsonValue* v : fValues) {
    if (!v) continue;
    if (!first) out.push_back(',');
    first = false;
    PrettyPrintStartNewLine(out, indent, newline, level + 1);
    v->AppendToStringPretty(out, indent, newline, level + 1);
  }
  PrettyPrintStartNewLine(out, indent, newline, level);
  out.push_back(']');
}

void JsonCompiledObject::AppendToString(std::string& out) const {
  out.push_back('{');
  if (fContext) {
    bool first = true;
    for (size_t i = 0; i < fValues.size(); ++i) {
      if (!fValues[i]) continue;
      if (!first) out.push_back(',');
      first = false;
      AppendQuotedKey(fContext->KeyName(i), out);
      AppendChild(*fValues[i], out);
    }
  }
  out.push_back('}');
}

void JsonCompiledObject::AppendToStringPretty(std::string& out, const std::string& indent,
                                              const std::string& newline, int level) const {
  if (fCountFilled == 0 || !fContext) {
    out.append("{}", 2);
    return;
  }
  out.push_back('{');
  bool first = true;
  for (size_t i = 0; i < fValues.size(); ++i) {
    if (!fValues[i]) continue;
    if (!first) out.push_back(',');
    first = false;
    PrettyPrintStartNewLine(out, indent, newline, level + 1);
    AppendQuotedKey(fContext->KeyName(i), out);
    fValues[i]->AppendToStringPretty(out, indent, newline, level + 1);
  }
  PrettyPrintStartNewLine(out, indent, newline, level);
  out.push_back('}');
}
