// Reference counting, scalars, the UTF-8 check, text to number and the GetAs conversions.
#include "json_value.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

#include "json_nesting.h"
#include "json_scan.h"

void JsonUseCounted::AddRef() const noexcept { fUseCount.fetch_add(1, std::memory_order_relaxed); }

bool JsonUseCounted::Release() const noexcept {
  if (!DropReference()) return false;
  delete this;
  return true;
}

JsonUseCounted::~JsonUseCounted() = default;

void json_internal::ThrowNestingTooDeep() { throw NestingTooDeep(); }

JsonValue::~JsonValue() = default;

void JsonValue::AppendToStringPretty(std::string& out, const std::string&, const std::string&,
                                     int) const {
  AppendToString(out);
}

JsonValue* JsonValue::GetSubNode(const std::string&) { return nullptr; }

const char* JsonValue::TypeAsString() const {
  return fType < 9 ? fTypeStrings[fType] : fTypeStrings[kTypeNull];
}

void JsonValue::WriteToString(std::string& out) const {
  out.clear();
  AppendToString(out);
}

void JsonValue::WriteToStringPretty(std::string& out, const std::string& indent,
                                    const std::string& newline) const {
  out.clear();
  AppendToStringPretty(out, indent, newline, 0);
}

bool JsonValue::IsUTF8(const std::string& text, size_t* position) {
  return IsUTF8(text.data(), text.size(), position);
}

bool JsonValue::IsUTF8(const char* text, size_t n, size_t* position) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      // A run of ASCII: skipped a block at a time up to its first byte with the high bit set
      // (accepting the bytes one by one gives the same answer).
      i = json_internal::SkipAscii(s, i + 1, n);
      continue;
    }
    size_t follow;
    if ((c & 0xE0) == 0xC0) {
      follow = 1;
    } else if ((c & 0xF0) == 0xE0) {
      follow = 2;
    } else if ((c & 0xF8) == 0xF0) {
      follow = 3;
    } else {
      if (position) *position = i;
      return false;
    }
    if (n - i <= follow) {
      if (position) *position = i;
      return false;
    }
    bool continued = true;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (n - i >= 4) {
      // The continuation bytes' top two bits, all at once from one load of the sequence.
      static constexpr uint32_t kTopBits[4] = {0, 0xC000u, 0xC0C000u, 0xC0C0C000u};
      static constexpr uint32_t kContinued[4] = {0, 0x8000u, 0x808000u, 0x80808000u};
      uint32_t w;
      std::memcpy(&w, s + i, 4);
      continued = (w & kTopBits[follow]) == kContinued[follow];
    } else
#endif
    {
      for (size_t k = 1; k <= follow; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) continued = false;
      }
    }
    if (!continued) {
      if (position) *position = i;
      return false;
    }
    i += follow + 1;
  }
  if (position) *position = n;
  return true;
}

JsonString::JsonString(const std::string& text, bool* skipCheck, bool* ok)
    : JsonValue(kTypeString) {
  const bool valid = (skipCheck && *skipCheck) || IsUTF8(text, nullptr);
  if (valid) fValue = text;
  if (ok) *ok = valid;
}

JsonString::JsonString(std::string&& text, bool* skipCheck, bool* ok) : JsonValue(kTypeString) {
  const bool valid = (skipCheck && *skipCheck) || IsUTF8(text, nullptr);
  if (valid) fValue = std::move(text);
  if (ok) *ok = valid;
}

double JsonReal::Get() const {
  if (!fText.empty()) {
    fValue = StrToDouble(fText);
    fText.clear();
    fText.shrink_to_fit();
  }
  return fValue;
}

namespace {

// The decimal exponent of the first significant digit of a number text ("0.001" gives -3,
// "12e5" gives 6), saturating; only its sign matters to the caller.
long long DecimalMagnitude(const char* p, const char* end) {
  if (p < end && (*p == '-' || *p == '+')) ++p;
  long long magnitude = 0;
  bool seenDigit = false;
  bool afterPoint = false;
  for (; p < end; ++p) {
    if (*p == '.') {
      afterPoint = true;
    } else if (*p >= '0' && *p <= '9') {
      if (seenDigit) {
        if (!afterPoint) ++magnitude;
      } else {
        if (afterPoint) --magnitude;
        seenDigit = *p != '0';
      }
    } else {
      break;
    }
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    long long e = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      if (e < 1000000000LL) e = e * 10 + (*p - '0');
    }
    magnitude += negative ? -e : e;
  }
  return magnitude;
}

}  // namespace

namespace {

// White space as the C locale classifies it.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

double JsonReal::StrToDouble(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // The C library's decimal conversion in the C locale also takes leading white space and a
  // "+"; from_chars takes neither. Numbers from the reader start with a digit or "-".
  if (first < last && *first != '-' && (*first < '0' || *first > '9')) {
    while (first < last && IsCSpace(*first)) ++first;
    if (first < last && *first == '+') {
      ++first;
      if (first < last && *first == '-') return 0.0;  // one sign only
    }
  }
  double value = 0.0;
  std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
  if (r.ec == std::errc()) return value;
  if (r.ec != std::errc::result_out_of_range) return 0.0;
  // Out of the double's range: a value too small becomes the nearest double, a value too large
  // positive infinity (whatever its sign).
  long double wide = 0.0L;
  r = std::from_chars(first, last, wide, std::chars_format::general);
  if (r.ec == std::errc()) {
    if (wide >= static_cast<long double>(sLowest) && wide <= static_cast<long double>(sMax)) {
      return static_cast<double>(wide);
    }
    return sInfinity;
  }
  if (DecimalMagnitude(first, last) < 0) return *first == '-' ? -0.0 : 0.0;
  return sInfinity;
}

namespace {

// The conversion of a number read from the start of a string; false when none is there.
JsonValue* NumberAtStart(const std::string& text) {
  ParserContext ctx;
  return JsonValue::ParseNumber(text, ctx);
}

bool RealToInteger(double d, long long& out) {
  // [-2^63, 2^63); NaN fails every comparison.
  if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
    out = static_cast<long long>(d);
    return true;
  }
  out = 0;
  return false;
}

}  // namespace

bool JsonValue::GetAsString(std::string& out) const {
  if (fType == kTypeString) {
    static_cast<const JsonString*>(this)->Get(out);
  } else {
    out.clear();
    AppendToString(out);
  }
  return true;
}

bool JsonValue::GetAsInteger(long long& out) const {
  switch (fType) {
    case kTypeString: {
      JsonAutoRefPtr<JsonValue> n(NumberAtStart(static_cast<const JsonString*>(this)->Get()));
      if (n) return n->GetAsInteger(out);
      break;
    }
    case kTypeInteger: {
      const JsonInteger* i = static_cast<const JsonInteger*>(this);
      if (!i->IsLargeUnsigned()) {
        out = i->Get();
        return true;
      }
      break;
    }
    case kTypeReal:
      return RealToInteger(static_cast<const JsonReal*>(this)->Get(), out);
    case kTypeTrue:
      out = 1;
      return true;
    case kTypeFalse:
      out = 0;
      return true;
    default:
      break;
  }
  out = 0;
  return false;
}

bool JsonValue::GetAsReal(double& out) const {
  switch (fType) {
    case kTypeString: {
      JsonAutoRefPtr<JsonValue> n(NumberAtStart(static_cast<const JsonString*>(this)->Get()));
      if (n) return n->GetAsReal(out);
      break;
    }
    case kTypeInteger: {
      const JsonInteger* i = static_cast<const JsonInteger*>(this);
      if (i->IsLargeUnsigned()) {
        unsigned long long u;
        i->Get(u);
        out = static_cast<double>(u);
      } else {
        out = static_cast<double>(i->Get());
      }
      return true;
    }
    case kTypeReal:
      out = static_cast<const JsonReal*>(this)->Get();
      return true;
    case kTypeTrue:
      out = 1.0;
      return true;
    case kTypeFalse:
      out = 0.0;
      return true;
    default:
      break;
  }
  out = 0.0;
  return false;
}

bool JsonValue::GetAsBool(bool& out) const {
  switch (fType) {
    case kTypeString:
      out = !static_cast<const JsonString*>(this)->Get().empty();
      return true;
    case kTypeInteger: {
      const JsonInteger* i = static_cast<const JsonInteger*>(this);
      out = i->IsLargeUnsigned() || i->Get() != 0;
      return true;
    }
    case kTypeReal:
      out = static_cast<const JsonReal*>(this)->Get() != 0.0;
      return true;
    case kTypeTrue:
      out = true;
      return true;
    case kTypeFalse:
      out = false;
      return true;
    default:
      out = false;
      return false;
  }
}

std::string JsonValue::GetAsString() const {
  if (fType == kTypeString) return static_cast<const JsonString*>(this)->Get();
  std::string out;
  GetAsString(out);
  return out;
}

long long JsonValue::GetAsInteger() const {
  if (fType == kTypeInteger) return static_cast<const JsonInteger*>(this)->Get();
  long long out;
  GetAsInteger(out);
  return out;
}

double JsonValue::GetAsReal() const {
  if (fType == kTypeReal) return static_cast<const JsonReal*>(this)->Get();
  double out;
  GetAsReal(out);
  return out;
}

bool JsonValue::GetAsBool() const {
  if (fType == kTypeTrue) return true;
  if (fType == kTypeFalse) return false;
  bool out;
  GetAsBool(out);
  return out;
}
