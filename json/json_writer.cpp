// The JSON text writer: compact and indented forms of every value class.
#include "json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "json_array.h"
#include "json_compiled_object.h"
#include "json_nesting.h"
#include "json_object.h"
#include "json_scan.h"

namespace {

const char hexChars[] = "0123456789ABCDEF";

// The two digits of 0 to 99, so that numbers are written two digits per division by 100.
const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void PutPair(char* p, uint32_t v) { std::memcpy(p, kDigitPairs + 2 * v, 2); }

// The digits of v < 10^8 (no leading zero) at p; returns their end.
char* WriteBelow1e8(char* p, uint32_t v) {
  const int n = v < 10000 ? (v < 100 ? (v < 10 ? 1 : 2) : (v < 1000 ? 3 : 4))
                          : (v < 1000000 ? (v < 100000 ? 5 : 6) : (v < 10000000 ? 7 : 8));
  char* const end = p + n;
  char* q = end;
  while (v >= 100) {
    q -= 2;
    PutPair(q, v % 100);
    v /= 100;
  }
  if (v >= 10) {
    PutPair(q - 2, v);
  } else {
    q[-1] = static_cast<char>('0' + v);
  }
  return end;
}

// Exactly eight digits of v < 10^8, leading zeros included.
void WriteEight(char* p, uint32_t v) {
  const uint32_t high = v / 10000;
  const uint32_t low = v % 10000;
  PutPair(p, high / 100);
  PutPair(p + 2, high % 100);
  PutPair(p + 4, low / 100);
  PutPair(p + 6, low % 100);
}

// Writes the decimal digits of v (no leading zero) at p, which has room for 20, and returns
// their end: up to eight leading digits, then the rest in groups of eight.
char* WriteDecimal(char* p, unsigned long long v) {
  constexpr unsigned long long k1e8 = 100000000;
  if (v < k1e8) return WriteBelow1e8(p, static_cast<uint32_t>(v));
  if (v < k1e8 * k1e8) {
    p = WriteBelow1e8(p, static_cast<uint32_t>(v / k1e8));
  } else {
    const unsigned long long high = v / k1e8;  // 9 to 12 digits
    p = WriteBelow1e8(p, static_cast<uint32_t>(high / k1e8));
    WriteEight(p, static_cast<uint32_t>(high % k1e8));
    p += 8;
  }
  WriteEight(p, static_cast<uint32_t>(v % k1e8));
  return p + 8;
}

// Appends the decimal digits of v (no leading zero) with one append.
void AppendUnsigned(std::string& out, unsigned long long v) {
  char digits[20];
  out.append(digits, static_cast<size_t>(WriteDecimal(digits, v) - digits));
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
// shortest text that reads back to the same double, so a negative zero keeps its sign
// ("-0.0"). Whole numbers get a ".0" either way.
void AppendReal(std::string& out, double value, int digits) {
  // A double's exact decimal expansion has at most 767 significant digits, so no precision
  // beyond that changes the text; the longest text is then 767 digits, a sign, a point and
  // an exponent.
  constexpr int kMaxDigits = 767;
  char buffer[kMaxDigits + 32];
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
    std::to_chars_result r = std::to_chars(buffer, last, value, std::chars_format::general,
                                           std::min(digits, kMaxDigits));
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
      const long long whole = static_cast<long long>(value);
      if (std::signbit(value)) {  // negative zero too: its whole part is 0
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

void AppendQuotedKey(const std::string& key, std::string& out) {
  out.push_back('"');
  AppendQuotedString(key, out);
  out.append("\":", 2);
}

// The compact text of a value the gathering block below does not write (a text, a real or a
// container with members) inside depth nested containers, with direct calls rather than the
// virtual one; inlined into the container loops, where most of the values are.
__attribute__((always_inline)) inline void AppendDirect(const JsonValue& v, std::string& out,
                                                        size_t depth) {
  switch (v.Type()) {
    case JsonValue::kTypeString:
      static_cast<const JsonString&>(v).JsonString::AppendToString(out);
      return;
    case JsonValue::kTypeReal:
      static_cast<const JsonReal&>(v).AppendText(out);
      return;
    case JsonValue::kTypeObject:
      static_cast<const JsonObject&>(v).AppendCompact(out, depth + 1);
      return;
    case JsonValue::kTypeArray:
      static_cast<const JsonArray&>(v).AppendCompact(out, depth + 1);
      return;
    case JsonValue::kTypeCompiledObject:
      static_cast<const JsonCompiledObject&>(v).AppendCompact(out, depth + 1);
      return;
    default:
      v.AppendToString(out);
  }
}

// The values of a tree lie all over memory, and writing one starts with a load of it that
// mostly misses the cache. The container loops ask for the values kPrefetchAhead slots
// ahead, so that those misses overlap instead of coming one after another.
constexpr size_t kPrefetchAhead = 8;

// Asks for the lines holding a value's fields: its block may straddle two lines, and the
// fields the writer reads reach 48 bytes into it. (A prefetch never faults, so the second
// address may lie past a small value's block.)
inline void PrefetchValue(const JsonValue* v) {
  if (!v) return;
  __builtin_prefetch(v);
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(v) + 48));
}

// Whether the insertion indices of the members in [first, last) rise along the map: its own
// order is then their insertion order too, so both orders of the rule write the same text,
// and the object's order state need not be read.
template <class It>
bool IndicesRise(It first, It last) {
  if (first == last) return true;
  for (It prev = first++; first != last; prev = first++) {
    if (first->second.first < prev->second.first) return false;
  }
  return true;
}

// Copies n bytes; up to 16 of them with two overlapping fixed-size copies each way, which
// the compiler turns into plain loads and stores instead of a call.
inline void CopyShort(char* to, const char* from, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t head;
    uint32_t tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n < 4) {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

// Writes ",\"key\":" (no comma for the first member) at p when the key needs no escaping;
// returns the end, or null (having written nothing) for a key with bytes to escape. p has
// room for the key's size plus 4.
char* WriteSeparatorAndKey(char* p, bool first, const std::string& key) {
  const size_t n = key.size();
  if (json_internal::FindStringSpecial(key.data(), 0, n) != n) return nullptr;
  if (!first) *p++ = ',';
  *p++ = '"';
  CopyShort(p, key.data(), n);
  p += n;
  *p++ = '"';
  *p++ = ':';
  return p;
}

// The separator and key of a member whose value writes itself: one append for a short plain
// key.
void AppendSeparatorAndKey(bool first, const std::string& key, std::string& out) {
  char text[48];
  if (key.size() + 4 <= sizeof text) {
    if (char* end = WriteSeparatorAndKey(text, first, key)) {
      out.append(text, static_cast<size_t>(end - text));
      return;
    }
  }
  if (!first) out.push_back(',');
  AppendQuotedKey(key, out);
}

// Whether the gathering block writes v: a number, a literal or an empty container.
inline bool Gathered(const JsonValue& v) {
  switch (v.Type()) {
    case JsonValue::kTypeInteger:
    case JsonValue::kTypeTrue:
    case JsonValue::kTypeFalse:
    case JsonValue::kTypeNull:
      return true;
    case JsonValue::kTypeObject:
      return static_cast<const JsonObject&>(v).Empty();
    case JsonValue::kTypeArray:
      return static_cast<const JsonArray&>(v).Empty();
    default:
      return false;
  }
}

// Compact text gathered on the stack and handed to the string in one append: a run of members
// whose values are numbers, literals or empty containers costs one append with all their
// separators and keys (most objects of a document are one such run) instead of a few per
// member.
class TextBlock {
 public:
  explicit TextBlock(std::string& out) : fOut(out), fEnd(fText) {}
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  void Flush() {
    if (fEnd == fText) return;
    fOut.append(fText, static_cast<size_t>(fEnd - fText));
    fEnd = fText;
  }

  void PutSeparator(bool first) {
    if (first) return;
    *Room(1) = ',';
    ++fEnd;
  }

  void PutSeparatorAndKey(bool first, const std::string& key) {
    const size_t n = key.size();
    if (n + 4 <= kSize) {
      if (char* end = WriteSeparatorAndKey(Room(n + 4), first, key)) {
        fEnd = end;
        return;
      }
    }
    Flush();
    AppendSeparatorAndKey(first, key, fOut);
  }

  // Writes a value for which Gathered holds.
  void PutValue(const JsonValue& v) {
    switch (v.Type()) {
      case JsonValue::kTypeInteger:
        PutInteger(static_cast<const JsonInteger&>(v));
        return;
      case JsonValue::kTypeTrue:
        PutText("true", 4);
        return;
      case JsonValue::kTypeFalse:
        PutText("false", 5);
        return;
      case JsonValue::kTypeNull:
        PutText("null", 4);
        return;
      case JsonValue::kTypeObject:
        PutText("{}", 2);
        return;
      default:  // an empty array
        PutText("[]", 2);
        return;
    }
  }

 private:
  static constexpr size_t kSize = 256;

  // Room for n bytes (at most kSize) at fEnd, flushing first when the block lacks it.
  char* Room(size_t n) {
    if (static_cast<size_t>(fText + kSize - fEnd) < n) Flush();
    return fEnd;
  }

  void PutText(const char* text, size_t n) {
    std::memcpy(Room(n), text, n);
    fEnd += n;
  }

  // The same digits as JsonInteger::AppendToString.
  void PutInteger(const JsonInteger& v) {
    char* p = Room(21);
    unsigned long long magnitude;
    if (v.IsLargeUnsigned()) {
      v.Get(magnitude);
    } else {
      const long long value = v.Get();
      if (value < 0) *p++ = '-';
      magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value)
                            : static_cast<unsigned long long>(value);
    }
    fEnd = WriteDecimal(p, magnitude);
  }

  std::string& fOut;
  char* fEnd;
  char fText[kSize];
};

// The slots of the kinds of container, for the loops below: each gives slot i's value (null
// for an empty slot) and, for objects, its key.
struct ArraySlots {
  static constexpr bool kKeyed = false;
  const JsonValue* const* values;
  const JsonValue* Value(size_t i) const { return values[i]; }
};

template <class It>
struct MemberSlots {
  static constexpr bool kKeyed = true;
  It first;
  const JsonValue* Value(size_t i) const { return first[i].second.second; }
  const std::string& Key(size_t i) const { return first[i].first; }
};

template <class It>
struct OrderedMemberSlots {
  static constexpr bool kKeyed = true;
  const It* order;
  const JsonValue* Value(size_t i) const { return order[i]->second.second; }
  const std::string& Key(size_t i) const { return order[i]->first; }
};

struct CompiledSlots {
  static constexpr bool kKeyed = true;
  const JsonValue* const* values;
  const JsonCompiledObjectContext* context;
  const JsonValue* Value(size_t i) const { return values[i]; }
  const std::string& Key(size_t i) const { return context->KeyName(i); }
};

// The bound's test of a container at depth whose children, were they containers, would lie
// beyond the bound. Not every child container tests itself when it is written: the gathering
// block writes an empty array or object without a call of its own, and a compiled object
// without a schema writes "{}" at once. So the slots are looked at here for a container of any
// kind. Throws NestingTooDeep.
template <class Slots>
__attribute__((noinline, cold)) void CheckNestingAtBound(const Slots& slots, size_t n,
                                                         size_t depth) {
  json_internal::CheckWalkDepth(depth);
  for (size_t i = 0; i < n; ++i) {
    const JsonValue* v = slots.Value(i);
    if (v && json_internal::IsContainer(*v)) json_internal::CheckWalkDepth(depth + 1);
  }
}

// The bound's test of a container at depth, once per container: a compare inline, the slots
// looked at only where a child container would be too deep.
template <class Slots>
inline void CheckNesting(const Slots& slots, size_t n, size_t depth) {
  if (__builtin_expect(json_internal::TooDeepInside(depth), 0)) {
    CheckNestingAtBound(slots, n, depth);
  }
}

// The bound's test of the indented writer, whose level counts the containers around a
// container (0 at the top). A negative level, read as unsigned, lies beyond the bound too.
inline void CheckPrettyLevel(int level) {
  if (__builtin_expect(json_internal::TooDeepInside(static_cast<unsigned>(level)), 0)) {
    json_internal::ThrowNestingTooDeep();
  }
}

// Writes the slots from i on, each after its separator and key, while they are empty or hold
// a value for which Gathered holds; returns the index of the first other slot (n when there
// is none). Kept out of line so that the block lives only while a run is written, not in
// every level of a deep tree's recursion.
template <class Slots>
__attribute__((noinline)) size_t AppendRun(const Slots& slots, size_t i, size_t n, bool first,
                                           std::string& out) {
  TextBlock block(out);
  for (; i < n; ++i) {
    const JsonValue* v = slots.Value(i);
    if (v && !Gathered(*v)) break;
    if (i + kPrefetchAhead < n) PrefetchValue(slots.Value(i + kPrefetchAhead));
    if (!v) continue;  // an empty slot writes nothing
    if constexpr (Slots::kKeyed) {
      block.PutSeparatorAndKey(first, slots.Key(i));
    } else {
      block.PutSeparator(first);
    }
    first = false;
    block.PutValue(*v);
  }
  block.Flush();
  return i;
}

// The compact text of the slots [0, n) of a container at depth in this order,
// without the brackets. Inlined into each container's AppendCompact, so that the write of a
// container is one call.
template <class Slots>
__attribute__((always_inline)) inline void AppendSlots(const Slots& slots, size_t n,
                                                       std::string& out, size_t depth) {
  CheckNesting(slots, n, depth);
  for (size_t i = 0; i < n && i < kPrefetchAhead; ++i) PrefetchValue(slots.Value(i));
  bool first = true;
  size_t i = 0;
  while (i < n) {
    const JsonValue* v = slots.Value(i);
    if (v && Gathered(*v)) {
      i = AppendRun(slots, i, n, first, out);
      first = false;
      continue;
    }
    if (i + kPrefetchAhead < n) PrefetchValue(slots.Value(i + kPrefetchAhead));
    if (v) {
      if constexpr (Slots::kKeyed) {
        AppendSeparatorAndKey(first, slots.Key(i), out);
      } else if (!first) {
        out.push_back(',');
      }
      first = false;
      AppendDirect(*v, out, depth);
    }
    ++i;
  }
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

void JsonReal::AppendToString(std::string& out) const { AppendText(out); }

void JsonReal::AppendValueText(std::string& out) const { AppendReal(out, fValue, fDigits); }

void JsonTrue::AppendToString(std::string& out) const { out.append("true", 4); }
void JsonFalse::AppendToString(std::string& out) const { out.append("false", 5); }
void JsonNull::AppendToString(std::string& out) const { out.append("null", 4); }

void JsonObject::AppendToString(std::string& out) const {
  AppendCompact(out, json_internal::kRootDepth);
}

void JsonObject::AppendCompact(std::string& out, size_t depth) const {
  out.push_back('{');
  if (IndicesRise(fMembers.begin(), fMembers.end()) || !WalksInInsertionOrder()) {
    AppendSlots(MemberSlots<MemberMap::const_iterator>{fMembers.begin()}, fMembers.size(), out,
                depth);
  } else {
    const std::vector<MemberMap::const_iterator> order = OrderedMembers();
    AppendSlots(OrderedMemberSlots<MemberMap::const_iterator>{order.data()}, order.size(), out,
                depth);
  }
  out.push_back('}');
}

void JsonObject::AppendToStringPretty(std::string& out, const std::string& indent,
                                      const std::string& newline, int level) const {
  CheckPrettyLevel(level);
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
  AppendCompact(out, json_internal::kRootDepth);
}

void JsonArray::AppendCompact(std::string& out, size_t depth) const {
  out.push_back('[');
  AppendSlots(ArraySlots{fValues.data()}, fValues.size(), out, depth);
  out.push_back(']');
}

void JsonArray::AppendToStringPretty(std::string& out, const std::string& indent,
                                     const std::string& newline, int level) const {
  CheckPrettyLevel(level);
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
  AppendCompact(out, json_internal::kRootDepth);
}

void JsonCompiledObject::AppendCompact(std::string& out, size_t depth) const {
  out.push_back('{');
  if (fContext) AppendSlots(CompiledSlots{fValues.data(), fContext}, fValues.size(), out, depth);
  out.push_back('}');
}

void JsonCompiledObject::AppendToStringPretty(std::string& out, const std::string& indent,
                                              const std::string& newline, int level) const {
  CheckPrettyLevel(level);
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
