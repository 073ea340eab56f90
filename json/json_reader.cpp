// The JSON text reader: recursive descent over a byte string with one ParserContext.
#include "json_reader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "json_array.h"
#include "json_compiled_object.h"
#include "json_object.h"
#include "json_read_support.h"
#include "json_scan.h"

namespace {

using json_internal::Fail;
using json_internal::NestingGuard;

constexpr char kWhileKey[] = " while parsing a key";
constexpr char kWhileValue[] = " while parsing a value";
constexpr char kWhileCompiledValue[] = " while parsing value";

// An integer part of this many digits or more may, with a one-digit exponent, exceed the
// double's range; such a number is range-checked when it is read.
constexpr size_t kRangeCheckDigits = 300;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of digits from p on (p itself when there is none). Long runs (the
// fraction digits of reals) are checked eight bytes at a time: a word of digits has no high
// bit set in itself, in itself plus 0x46 per byte or in itself minus 0x30 per byte, and the
// lowest byte that is not a digit always sets one.
inline size_t SkipDigits(const char* s, size_t p, size_t n) {
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  while (p + 8 <= n) {
    uint64_t w;
    std::memcpy(&w, s + p, 8);
    const uint64_t notDigit = ((w + kOnes * 0x46) | (w - kOnes * 0x30) | w) & kHigh;
    // The bytes below the lowest flag are digits, which carry and borrow nothing into it.
    if (notDigit) return p + (static_cast<size_t>(__builtin_ctzll(notDigit)) >> 3);
    p += 8;
  }
#endif
  while (p < n && IsDigit(s[p])) ++p;
  return p;
}

// Whitespace skipping with the common case, no whitespace at all, decided inline.
inline void SkipSpace(const std::string& text, ParserContext& ctx) {
  if (ctx.fPos < text.size() && static_cast<unsigned char>(text[ctx.fPos]) > ' ') return;
  JsonValue::SkipWhitespace(text, ctx);
}

// Members of the objects being read, gathered so that each object is built with room for
// exactly its members. One stack per thread serves all nested objects of a read: an object
// uses the entries above the height it found, and leaves the stack at that height.
std::vector<JsonMemberMap::value_type>& MemberStack() {
  thread_local std::vector<JsonMemberMap::value_type> stack;
  return stack;
}

// Releases the values an object read left on the stack (when it fails) and restores the
// stack's height.
class MemberStackGuard {
 public:
  static constexpr size_t kKeptStackEntries = 4096;

  explicit MemberStackGuard(std::vector<JsonMemberMap::value_type>& stack)
      : fStack(stack), fBase(stack.size()) {}
  ~MemberStackGuard() {
    for (size_t i = fBase; i < fStack.size(); ++i) {
      if (fStack[i].second.second) fStack[i].second.second->Release();
    }
    fStack.resize(fBase);
    // The outermost object gives back the room a very large object took.
    if (fBase == 0 && fStack.capacity() > kKeptStackEntries) {
      std::vector<JsonMemberMap::value_type>().swap(fStack);
    }
  }
  size_t Base() const { return fBase; }
  size_t Count() const { return fStack.size() - fBase; }

 private:
  std::vector<JsonMemberMap::value_type>& fStack;
  const size_t fBase;
};

// Elements of the arrays being read, gathered the same way so that each array is built with
// room for exactly its elements.
std::vector<JsonValue*>& ElementStack() {
  thread_local std::vector<JsonValue*> stack;
  return stack;
}

class ElementStackGuard {
 public:
  static constexpr size_t kKeptStackEntries = 65536;

  explicit ElementStackGuard(std::vector<JsonValue*>& stack) : fStack(stack), fBase(stack.size()) {}
  ~ElementStackGuard() {
    for (size_t i = fBase; i < fStack.size(); ++i) {
      if (fStack[i]) fStack[i]->Release();
    }
    fStack.resize(fBase);
    if (fBase == 0 && fStack.capacity() > kKeptStackEntries) std::vector<JsonValue*>().swap(fStack);
  }
  size_t Base() const { return fBase; }
  size_t Count() const { return fStack.size() - fBase; }

 private:
  std::vector<JsonValue*>& fStack;
  const size_t fBase;
};

}  // namespace

JsonAutoRefPtr<JsonObject> ConvertToObject(const JsonAutoRefPtr<JsonValue>& v) {
  if (!v || v->Type() != JsonValue::kTypeObject) return nullptr;
  v->AddRef();
  return JsonAutoRefPtr<JsonObject>(static_cast<JsonObject*>(v.get()));
}

JsonAutoRefPtr<JsonArray> ConvertToArray(const JsonAutoRefPtr<JsonValue>& v) {
  if (!v || v->Type() != JsonValue::kTypeArray) return nullptr;
  v->AddRef();
  return JsonAutoRefPtr<JsonArray>(static_cast<JsonArray*>(v.get()));
}

JsonAutoRefPtr<JsonCompiledObject> ConvertToCompiledObject(const JsonAutoRefPtr<JsonValue>& v) {
  if (!v || v->Type() != JsonValue::kTypeCompiledObject) return nullptr;
  v->AddRef();
  return JsonAutoRefPtr<JsonCompiledObject>(static_cast<JsonCompiledObject*>(v.get()));
}

JsonAutoRefPtr<JsonObject> JsonObject::ReadFromString(const std::string& text, ParserContext* ctx) {
  return ConvertToObject(JsonValue::ReadFromString(text, ctx, nullptr));
}

JsonAutoRefPtr<JsonArray> JsonArray::ReadFromString(const std::string& text, ParserContext* ctx,
                                                    const JsonCompiledObjectContext* schema) {
  return ConvertToArray(JsonValue::ReadFromString(text, ctx, schema));
}

JsonAutoRefPtr<JsonCompiledObject> JsonCompiledObject::ReadFromString(
    const std::string& text, const JsonCompiledObjectContext* schema, ParserContext* ctx) {
  return ConvertToCompiledObject(JsonValue::ReadFromString(text, ctx, schema));
}

void AppendUnicodeAsUTF8(std::string& out, unsigned int cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x110000) {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHexDigit(char c, unsigned char& value) {
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned char>(c - '0');
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned char>(c - 'A' + 10);
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned char>(c - 'a' + 10);
  } else {
    return false;
  }
  return true;
}

bool Parse4HexDigits(const std::string& text, size_t& pos, unsigned short& value) {
  bool ok = true;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    unsigned char digit = 0;
    if (!IsHexDigit(text[pos + i], digit)) ok = false;
    value = static_cast<unsigned short>((value << 4) | digit);
  }
  pos += 4;
  return ok;
}

void JsonValue::SkipBOM(const std::string& text, ParserContext& ctx) {
  if (text.size() >= 3 && ctx.fPos <= text.size() - 3 &&
      std::memcmp(text.data() + ctx.fPos, "\xEF\xBB\xBF", 3) == 0) {
    ctx.fPos += 3;
  }
}

void JsonValue::SkipWhitespace(const std::string& text, ParserContext& ctx) {
  const size_t n = text.size();
  const char* s = text.data();
  size_t p = ctx.fPos;
  while (p < n) {
    const char c = s[p];
    if (c == ' ' || c == '\t') {
      // Indentation comes in long runs of blanks: skip them a block at a time.
      p = json_internal::SkipBlanks(s, p + 1, n);
    } else if (c == '\r' || c == '\n') {
      ++p;
      if (p < n && (s[p] == '\r' || s[p] == '\n') && s[p] != c) ++p;  // CR LF or LF CR
      ++ctx.fLine;
      ctx.fLineStart = p;
    } else {
      break;
    }
  }
  ctx.fPos = p;
}

JsonAutoRefPtr<JsonValue> JsonValue::ReadFromString(const std::string& text, ParserContext* ctx,
                                                    const JsonCompiledObjectContext* schema) {
  ParserContext local;
  if (ctx) {
    if (ctx->fDetectMsgPack && !text.empty()) {
      const unsigned char first = static_cast<unsigned char>(text[0]);
      if ((first >= 0x80 && first <= 0x9F) || (first >= 0xDC && first <= 0xDF)) {
        return ReadFromMsgPack(text, ctx, schema);
      }
    }
    ctx->Reset();
  } else {
    ctx = &local;
  }
  if (!ctx->fAllowNonUTF8 && ctx->fPrecheckUTF8) ctx->fInputIsUTF8 = IsUTF8(text, nullptr);
  SkipBOM(text, *ctx);
  SkipWhitespace(text, *ctx);
  JsonAutoRefPtr<JsonValue> value(Parse(text, *ctx, schema));
  if (value) {
    SkipWhitespace(text, *ctx);
    if (ctx->fPos < text.size()) {
      value.reset();
      ctx->fError = "illegal trailing characters after value";
    } else {
      ctx->fComplete = true;
    }
  }
  return value;
}

JsonValue* JsonValue::Parse(const std::string& text, ParserContext& ctx,
                            const JsonCompiledObjectContext* schema) {
  const size_t n = text.size();
  const size_t p = ctx.fPos;
  if (p >= n) return Fail<JsonValue>(ctx, "unexpected end of input");
  switch (text[p]) {
    case '"': {
      std::string s;
      if (!ParseString(text, s, ctx)) return nullptr;
      bool skip = true;
      return new JsonString(std::move(s), &skip, nullptr);
    }
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      return ParseNumber(text, ctx);
    case '{':
      if (schema) return JsonCompiledObject::Parse(text, ctx, schema);
      return JsonObject::Parse(text, ctx);
    case '[':
      return JsonArray::Parse(text, ctx, schema);
    case 't':
      if (n - p >= 4 && std::memcmp(text.data() + p, "true", 4) == 0) {
        ctx.fPos += 4;
        return new JsonTrue;
      }
      break;
    case 'f':
      if (n - p >= 5 && std::memcmp(text.data() + p, "false", 5) == 0) {
        ctx.fPos += 5;
        return new JsonFalse;
      }
      break;
    case 'n':
      if (n - p >= 4 && std::memcmp(text.data() + p, "null", 4) == 0) {
        ctx.fPos += 4;
        return new JsonNull;
      }
      break;
    default:
      break;
  }
  return Fail<JsonValue>(ctx, "not a JSON value");
}

JsonValue* JsonValue::ParseNumber(const std::string& text, ParserContext& ctx) {
  const size_t n = text.size();
  const char* s = text.data();
  const size_t start = ctx.fPos;
  size_t p = start;
  if (p >= n) return Fail<JsonValue>(ctx, "unexpected end of input");
  bool negative = false;
  if (!IsDigit(s[p])) {
    if (s[p] != '-' || p + 1 >= n || !IsDigit(s[p + 1]))
      return Fail<JsonValue>(ctx, "not a number");
    negative = true;
    ++p;
  }
  bool real = false;
  unsigned long long acc = 0;
  int digits = 0;
  size_t integerRun = 0;
  if (s[p] == '0') {
    ++p;
    digits = 1;
    integerRun = 1;
  } else {
    const size_t runStart = p;
    // The first 19 digits cannot overflow 64 bits; further ones are checked.
    while (p < n && IsDigit(s[p]) && p - runStart < 19) {
      acc = acc * 10 + static_cast<unsigned>(s[p] - '0');
      ++p;
    }
    digits = static_cast<int>(p - runStart);
    while (p < n && IsDigit(s[p])) {
      const unsigned d = static_cast<unsigned>(s[p] - '0');
      if (acc > JsonInteger::sMaxUInt64Div10 || (acc == JsonInteger::sMaxUInt64Div10 && d > 5)) {
        real = true;  // beyond 64 bits: neither added nor counted
      } else {
        acc = acc * 10 + d;
        ++digits;
      }
      ++p;
    }
    integerRun = p - runStart;
  }
  int fraction = 0;
  if (p < n && s[p] == '.') {
    real = true;
    ++p;
    const size_t fractionStart = p;
    p = SkipDigits(s, p, n);
    fraction = static_cast<int>(p - fractionStart);
    if (fraction == 0) return Fail<JsonValue>(ctx, "minimum one digit after decimal dot required");
    digits += fraction;
  }
  int exponent = 0;
  if (p < n && (s[p] == 'e' || s[p] == 'E')) {
    real = true;
    ++p;
    if (p < n && (s[p] == '+' || s[p] == '-')) ++p;
    while (p < n && IsDigit(s[p])) {
      ++p;
      ++exponent;
    }
    if (exponent == 0) return Fail<JsonValue>(ctx, "minimum one digit after exponent required");
  }
  if (!real) {
    if (!negative) {
      ctx.fPos = p;
      return new JsonInteger(acc, true);
    }
    if (acc <= static_cast<unsigned long long>(JsonInteger::sMaxInt64)) {
      ctx.fPos = p;
      return new JsonInteger(-static_cast<long long>(acc));
    }
    // -9223372036854775808 and below are kept as reals.
  }
  std::string number(s + start, p - start);
  if (exponent >= 2 || fraction >= 18) {
    const double value = JsonReal::StrToDouble(number);
    if (std::isinf(value)) return Fail<JsonValue>(ctx, "real number out of double range");
    ctx.fPos = p;
    return new JsonReal(value, digits);
  }
  if (integerRun >= kRangeCheckDigits && std::isinf(JsonReal::StrToDouble(number))) {
    return Fail<JsonValue>(ctx, "real number out of double range");
  }
  ctx.fPos = p;
  return new JsonReal(std::move(number), digits);
}

namespace {

// The body of ParseString; on failure the caller empties out and supplies the default message.
bool ReadQuoted(const std::string& text, std::string& out, ParserContext& ctx) {
  const size_t n = text.size();
  const char* s = text.data();
  size_t p = ctx.fPos;
  out.clear();
  if (p >= n || s[p] != '"') return false;
  ++p;
  for (;;) {
    // A run of plain bytes is copied in one piece.
    const size_t q = json_internal::FindStringSpecial(s, p, n);
    out.append(s + p, q - p);
    p = q;
    if (p >= n) return false;
    const unsigned char c = static_cast<unsigned char>(s[p]);
    if (c == '"') break;
    if (c < 0x20) {
      ctx.fError = "control character must be quoted";
      return false;
    }
    // A backslash.
    if (p + 1 >= n) {
      out.push_back('\\');
      return false;
    }
    const char e = s[p + 1];
    p += 2;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out.push_back(e);
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        unsigned short value = 0;
        if (n - p <= 4 || !Parse4HexDigits(text, p, value)) {
          ctx.fError = "incorrect utf16 char quoting";
          return false;
        }
        if (value >= 0xD800 && value <= 0xDBFF && n - p >= 7 && s[p] == '\\' && s[p + 1] == 'u') {
          p += 2;
          unsigned short low = 0;
          if (!Parse4HexDigits(text, p, low)) {
            ctx.fError = "incorrect utf32 char quoting";
            return false;
          }
          if (low >= 0xDC00 && low <= 0xDFFF) {
            AppendUnicodeAsUTF8(out, 0x10000u + (value - 0xD800u) * 1024u + (low - 0xDC00u));
          } else {
            AppendUnicodeAsUTF8(out, value);
            AppendUnicodeAsUTF8(out, low);
          }
        } else {
          AppendUnicodeAsUTF8(out, value);
        }
        break;
      }
      default:
        ctx.fError = "illegally quoted character";
        return false;
    }
  }
  ctx.fPos = p + 1;
  if (ctx.fInputIsUTF8 || ctx.fAllowNonUTF8) return true;
  size_t bad = 0;
  if (JsonValue::IsUTF8(out, &bad)) return true;
  ctx.fError = "illegal UTF8 character found at position " + std::to_string(bad);
  if (bad != 0) {
    ctx.fError += " in string which starts with \"";
    ctx.fError.append(out, 0, bad < 20 ? bad : 20);
    ctx.fError += "\"";
  }
  return false;
}

}  // namespace

bool JsonValue::ParseString(const std::string& text, std::string& out, ParserContext& ctx) {
  if (ReadQuoted(text, out, ctx)) return true;
  out.clear();
  if (ctx.fError.empty()) ctx.fError = "string quote sign expected";
  return false;
}

JsonObject* JsonObject::Parse(const std::string& text, ParserContext& ctx) {
  const size_t n = text.size();
  if (ctx.fPos >= n || text[ctx.fPos] != '{') return Fail<JsonObject>(ctx, "illegal object");
  NestingGuard nesting(ctx);
  if (nesting.TooDeep()) return nullptr;
  std::vector<JsonMemberMap::value_type>& stack = MemberStack();
  MemberStackGuard members(stack);
  ++ctx.fPos;
  SkipSpace(text, ctx);
  char previous = '{';
  for (;;) {
    if (ctx.fPos >= n) return Fail<JsonObject>(ctx, "illegal object");
    const char token = text[ctx.fPos];
    if (token == '}') {
      if (previous == ',') return Fail<JsonObject>(ctx, "object list must not end with a comma");
      ++ctx.fPos;
      SkipSpace(text, ctx);
      break;
    }
    if (token == ',') {
      if (previous == ',' || members.Count() == 0) {
        return Fail<JsonObject>(ctx, "expected key value pair in front before comma");
      }
      ++ctx.fPos;
      SkipSpace(text, ctx);
    } else {
      if (previous != ',' && members.Count() != 0) {
        return Fail<JsonObject>(ctx, "comma separator expected between key value pairs");
      }
      // The key is read straight into its entry, which gets its value once that is read
      // (the values of nested objects go on the stack above it meanwhile).
      const size_t entry = stack.size();
      stack.emplace_back();
      if (!ParseString(text, stack[entry].first, ctx)) {
        ctx.fError += kWhileKey;
        return nullptr;
      }
      SkipSpace(text, ctx);
      if (ctx.fPos >= n || text[ctx.fPos] != ':') return Fail<JsonObject>(ctx, "colon expected");
      ++ctx.fPos;
      SkipSpace(text, ctx);
      JsonValue* value = JsonValue::Parse(text, ctx, nullptr);
      if (!value) {
        ctx.fError += kWhileValue;
        return nullptr;
      }
      stack[entry].second.second = value;
      SkipSpace(text, ctx);
    }
    previous = token;
  }
  // Every key was checked by ParseString (or checks are off, or the whole input was checked),
  // so the members go in without a second check; a repeated key replaces the earlier value
  // and keeps its first position, and the guard releases the value it replaced.
  JsonAutoRefPtr<JsonObject> object(new JsonObject(ctx.fKeepOrder));
  object->fMembers.MoveIn(stack.data() + members.Base(), members.Count());
  object->fNextIndex = object->fMembers.size();
  return object.release();
}

JsonArray* JsonArray::Parse(const std::string& text, ParserContext& ctx,
                            const JsonCompiledObjectContext* schema) {
  const size_t n = text.size();
  if (ctx.fPos >= n || text[ctx.fPos] != '[') return Fail<JsonArray>(ctx, "illegal array");
  NestingGuard nesting(ctx);
  if (nesting.TooDeep()) return nullptr;
  std::vector<JsonValue*>& stack = ElementStack();
  ElementStackGuard elements(stack);
  ++ctx.fPos;
  SkipSpace(text, ctx);
  char previous = '[';
  for (;;) {
    if (ctx.fPos >= n) return Fail<JsonArray>(ctx, "illegal array");
    const char token = text[ctx.fPos];
    if (token == ']') {
      if (previous == ',') return Fail<JsonArray>(ctx, "array must not end with comma");
      ++ctx.fPos;
      SkipSpace(text, ctx);
      break;
    }
    if (token == ',') {
      if (previous == ',' || elements.Count() == 0) {
        return Fail<JsonArray>(ctx, "expected value in front before comma");
      }
      ++ctx.fPos;
      SkipSpace(text, ctx);
    } else {
      if (previous != ',' && elements.Count() != 0) {
        return Fail<JsonArray>(ctx, "comma separator expected between values");
      }
      JsonValue* value = schema ? JsonCompiledObject::Parse(text, ctx, schema)
                                : JsonValue::Parse(text, ctx, nullptr);
      if (!value) return nullptr;
      try {
        stack.push_back(value);
      } catch (...) {
        value->Release();
        throw;
      }
      SkipSpace(text, ctx);
    }
    previous = token;
  }
  // Room for exactly the elements read, as a copy has; later appends follow the growth rule.
  JsonAutoRefPtr<JsonArray> array(new JsonArray);
  array->fValues.assign(stack.begin() + static_cast<ptrdiff_t>(elements.Base()), stack.end());
  stack.resize(elements.Base());  // the array owns them now
  return array.release();
}

JsonCompiledObject* JsonCompiledObject::Parse(const std::string& text, ParserContext& ctx,
                                              const JsonCompiledObjectContext* schema) {
  const size_t n = text.size();
  if (!schema || ctx.fPos >= n || text[ctx.fPos] != '{') {
    return Fail<JsonCompiledObject>(ctx, "illegal compiled object");
  }
  NestingGuard nesting(ctx);
  if (nesting.TooDeep()) return nullptr;
  JsonAutoRefPtr<JsonCompiledObject> object(new JsonCompiledObject(schema));
  ++ctx.fPos;
  SkipBOM(text, ctx);
  SkipSpace(text, ctx);
  char previous = '{';
  std::string key;
  for (;;) {
    if (ctx.fPos >= n) return Fail<JsonCompiledObject>(ctx, "illegal compiled object");
    const char token = text[ctx.fPos];
    if (token == '}') {
      if (previous == ',') {
        return Fail<JsonCompiledObject>(ctx, "object list must not end with comma");
      }
      ++ctx.fPos;
      SkipSpace(text, ctx);
      return object.release();
    }
    if (token == ',') {
      if (previous == ',' || previous == '{') {
        return Fail<JsonCompiledObject>(ctx, "expected key value pair in front before comma");
      }
      ++ctx.fPos;
      SkipSpace(text, ctx);
    } else {
      if (previous != ',' && previous != '{') {
        return Fail<JsonCompiledObject>(ctx, "comma separator expected between key value pairs");
      }
      if (!ParseString(text, key, ctx)) {
        ctx.fError += kWhileKey;
        ctx.fError += kWhileCompiledValue;
        return nullptr;
      }
      SkipSpace(text, ctx);
      if (key.empty() || ctx.fPos >= n || text[ctx.fPos] != ':') {
        ctx.fError = "colon expected";
        ctx.fError += kWhileCompiledValue;
        return nullptr;
      }
      ++ctx.fPos;
      SkipSpace(text, ctx);
      const size_t index = schema->GetIndexForKey(key);
      JsonValue* value = nullptr;
      if (index == JsonCompiledObjectContext::sMaxIndex) {
        value = JsonValue::Parse(text, ctx, nullptr);
      } else {
        const unsigned short mask = schema->TypeMask(index);
        const JsonCompiledObjectContext* sub = schema->SubContext(index);
        if ((mask & JsonCompiledObjectContext::kCompiledObject) && sub) {
          value = JsonCompiledObject::Parse(text, ctx, sub);
        } else if (mask & JsonCompiledObjectContext::kObject) {
          value = JsonObject::Parse(text, ctx);
        } else if (mask & JsonCompiledObjectContext::kArrayMask) {
          value = JsonArray::Parse(text, ctx, sub);
        } else {
          value = JsonValue::Parse(text, ctx, nullptr);
        }
      }
      if (!value) {
        ctx.fError += kWhileCompiledValue;
        return nullptr;
      }
      if (index == JsonCompiledObjectContext::sMaxIndex) {
        value->Release();  // a member the schema lacks is read and dropped
        if (ctx.fStrict) return Fail<JsonCompiledObject>(ctx, "duplicate key");
      } else {
        object->InsertValueInternal(index, value);
      }
      SkipSpace(text, ctx);
    }
    previous = token;
  }
}
