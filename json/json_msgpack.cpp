// The MessagePack codec: the encoder of every value class and the decoder.
#include "json_msgpack.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <new>
#include <string_view>

#include "json_array.h"
#include "json_compiled_object.h"
#include "json_nesting.h"
#include "json_object.h"
#include "json_read_support.h"
#include "json_reader.h"
#include "json_scan.h"

namespace {

constexpr size_t kFirstBufferSize = 1000;

}  // namespace

BigEndianWriter::BigEndianWriter(std::string* str)
    : fTarget(str),
      fPos(nullptr),
      fEnd(nullptr),
      fStart(nullptr),
      fCapacity(kFirstBufferSize),
      fChunkBytes(0),
      fOk(true) {
  assert(str && "str");
  fStart = new (std::nothrow) char[fCapacity];
  if (!fStart) {
    fCapacity = 0;
    fOk = false;
  }
  fPos = fStart;
  fEnd = fStart + fCapacity;
}

BigEndianWriter::~BigEndianWriter() {
  Finish();
  delete[] fStart;
}

bool BigEndianWriter::GrowBuffer(size_t need) {
  if (fPos != fStart) {
    try {
      fChunks.emplace_back(fStart, static_cast<size_t>(fPos - fStart));
    } catch (...) {
      fOk = false;
      fPos = fStart;  // drop what it held: the encoding has failed anyway
      return false;
    }
    fChunkBytes += static_cast<uint64_t>(fPos - fStart);
  } else {
    delete[] fStart;
  }
  const size_t capacity = need > fCapacity ? fCapacity + need : 2 * fCapacity;
  fStart = new (std::nothrow) char[capacity];
  if (!fStart) {
    fOk = false;
    fCapacity = 0;
    fPos = fEnd = nullptr;
    return false;
  }
  fCapacity = capacity;
  fPos = fStart;
  fEnd = fStart + capacity;
  return true;
}

void BigEndianWriter::AppendBytes(const char* p, size_t n) {
  if (n == 0) return;
  char* out = Add<char>(n);
  if (out) std::memcpy(out, p, n);
}

void BigEndianWriter::AddString(const std::string& s) {
  const size_t n = s.size();
  if (n < 32) {
    // Header and bytes in one reservation: the common short string costs one room check.
    char* out = Add<char>(1 + n);
    if (!out) return;
    out[0] = static_cast<char>(0xA0 + n);
    std::memcpy(out + 1, s.data(), n);
    return;
  }
  if (n < 256) {
    Write8_8(0xD9, static_cast<unsigned char>(n));
  } else if (n < 65536) {
    Write8_16(0xDA, static_cast<unsigned short>(n));
  } else if (static_cast<uint64_t>(n) < 4294967296ULL) {
    Write8_32(0xDB, static_cast<unsigned int>(n));
  } else {
    SetError();
    return;
  }
  AppendBytes(s.data(), n);
}

bool BigEndianWriter::Finish() {
  const size_t used = fStart ? static_cast<size_t>(fPos - fStart) : 0;
  if (used == 0 && fChunks.empty()) return fOk;
  if (fOk) {
    try {
      fTarget->reserve(fTarget->size() + static_cast<size_t>(fChunkBytes) + used);
      for (const auto& chunk : fChunks) fTarget->append(chunk.first, chunk.second);
      fTarget->append(fStart, used);
    } catch (...) {
      fOk = false;
    }
  }
  for (const auto& chunk : fChunks) delete[] chunk.first;
  fChunks.clear();
  fChunkBytes = 0;
  fPos = fStart;
  return fOk;
}

namespace {

using json_internal::Fail;
using json_internal::NestingGuard;

// Fails the encoding of a container too large for its header. Out of line: inlined, it lets
// the compiler carry the writer's container count across this path, and the common path
// then pays for the count in plain loads and stores instead of one update each way.
__attribute__((noinline, cold)) void RefuseLength(BigEndianWriter* w) { w->SetError(); }

// The smallest header of a container of n entries: fix form (fixBase + n below 16), then the
// 16 and 32-bit forms. False (encoding failed) for 2^32 entries or more.
inline bool WriteContainerHeader(BigEndianWriter* w, uint64_t n, unsigned char fixBase,
                                 unsigned char code16, unsigned char code32) {
  if (n < 16) {
    w->Write8(static_cast<unsigned char>(fixBase + n));
  } else if (n < 65536) {
    w->Write8_16(code16, static_cast<unsigned short>(n));
  } else if (n < 4294967296ULL) {
    w->Write8_32(code32, static_cast<unsigned int>(n));
  } else {
    RefuseLength(w);
    return false;
  }
  return true;
}

inline void WriteValueOrNil(BigEndianWriter* w, const JsonValue* v) {
  if (v) {
    v->AppendToMsgPack(w);
  } else {
    w->Write8(0xC0);
  }
}

}  // namespace

void JsonNull::AppendToMsgPack(BigEndianWriter* w) const { w->Write8(0xC0); }
void JsonFalse::AppendToMsgPack(BigEndianWriter* w) const { w->Write8(0xC2); }
void JsonTrue::AppendToMsgPack(BigEndianWriter* w) const { w->Write8(0xC3); }

void JsonInteger::AppendToMsgPack(BigEndianWriter* w) const {
  const long long v = fValue;
  if (fIsLargeUnsigned) {
    w->Write8_64(0xCF, static_cast<unsigned long long>(v));
  } else if (v >= 0) {
    if (v < 128) {
      w->Write8(static_cast<unsigned char>(v));
    } else if (v < 256) {
      w->Write8_8(0xCC, static_cast<unsigned char>(v));
    } else if (v < 65536) {
      w->Write8_16(0xCD, static_cast<unsigned short>(v));
    } else if (v < 4294967296LL) {
      w->Write8_32(0xCE, static_cast<unsigned int>(v));
    } else {
      w->Write8_64(0xCF, static_cast<unsigned long long>(v));
    }
  } else if (v >= -32) {
    w->Write8(static_cast<unsigned char>(v & 0xFF));
  } else if (v >= -128) {
    w->Write8_8(0xD0, static_cast<unsigned char>(v & 0xFF));
  } else if (v >= -32768) {
    w->Write8_16(0xD1, static_cast<unsigned short>(v & 0xFFFF));
  } else if (v >= -2147483648LL) {
    w->Write8_32(0xD2, static_cast<unsigned int>(v & 0xFFFFFFFF));
  } else {
    w->Write8_64(0xD3, static_cast<unsigned long long>(v));
  }
}

void JsonReal::AppendToMsgPack(BigEndianWriter* w) const {
  const double d = fText.empty() ? fValue : Get();  // Get converts a kept text first
  // Single precision when it gives back the same double (infinities included; NaN never).
  // The range test comes first: converting a finite double beyond float's range is undefined,
  // and NaN fails it.
  const double magnitude = std::fabs(d);
  const bool fitsFloat = magnitude <= std::numeric_limits<float>::max()
                             ? static_cast<double>(static_cast<float>(d)) == d
                             : magnitude == std::numeric_limits<double>::infinity();
  if (fitsFloat) {
    const float f = static_cast<float>(d);
    unsigned int bits;
    std::memcpy(&bits, &f, sizeof bits);
    w->Write8_32(0xCA, bits);
  } else {
    unsigned long long bits;
    std::memcpy(&bits, &d, sizeof bits);
    w->Write8_64(0xCB, bits);
  }
}

void JsonString::AppendToMsgPack(BigEndianWriter* w) const { w->AddString(fValue); }

void JsonArray::AppendToMsgPack(BigEndianWriter* w) const {
  w->EnterContainer();
  if (WriteContainerHeader(w, fValues.size(), 0x90, 0xDC, 0xDD)) {
    for (const JsonValue* v : fValues) WriteValueOrNil(w, v);
  }
  w->LeaveContainer();
}

void JsonObject::AppendToMsgPack(BigEndianWriter* w) const {
  w->EnterContainer();
  // The map's own order, whatever the order rule says.
  if (WriteContainerHeader(w, fMembers.size(), 0x80, 0xDE, 0xDF)) {
    for (const auto& member : fMembers) {
      w->AddString(member.first);
      WriteValueOrNil(w, member.second.second);
    }
  }
  w->LeaveContainer();
}

void JsonCompiledObject::AppendToMsgPack(BigEndianWriter* w) const {
  w->EnterContainer();
  if (!fContext) {
    w->Write8(0x80);
  } else if (WriteContainerHeader(w, fCountFilled, 0x80, 0xDE, 0xDF)) {
    uint64_t count = 0;
    for (size_t i = 0; i < fValues.size(); ++i) {
      if (!fValues[i]) continue;
      w->AddString(fContext->KeyName(i));
      fValues[i]->AppendToMsgPack(w);
      ++count;
    }
    assert(count == fCountFilled && "count == fCountFilled");
  }
  w->LeaveContainer();
}

bool JsonValue::WriteToMsgPack(std::string& out) const {
  out.clear();
  BigEndianWriter writer(&out);
  try {
    AppendToMsgPack(&writer);
  } catch (...) {
    // Nothing of a failed encoding reaches out, now or when the writer goes.
    writer.SetError();
    writer.Finish();
    throw;
  }
  const bool ok = writer.Finish();
  if (!ok) out.clear();
  return ok;
}

namespace {

// Bytes left between p and end.
inline size_t Left(const char* p, const char* end) { return static_cast<size_t>(end - p); }

// Reads an n-byte big-endian unsigned number at p; the caller checked that n bytes are there.
uint64_t ReadBig(const char*& p, size_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The common widths in one load and a byte swap.
  if (n == 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    p += 8;
    return __builtin_bswap64(v);
  }
  if (n == 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    p += 4;
    return __builtin_bswap32(v);
  }
#endif
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  p += n;
  return v;
}

// The kind bit of a value, as the kind masks of a schema use them.
unsigned short KindBit(const JsonValue& v) {
  switch (v.Type()) {
    case JsonValue::kTypeString:
      return JsonCompiledObjectContext::kString;
    case JsonValue::kTypeInteger:
    case JsonValue::kTypeReal:
      return JsonCompiledObjectContext::kNumber;
    case JsonValue::kTypeTrue:
    case JsonValue::kTypeFalse:
      return JsonCompiledObjectContext::kBoolean;
    case JsonValue::kTypeArray:
      return JsonCompiledObjectContext::kArrayMask;
    case JsonValue::kTypeObject:
      return JsonCompiledObjectContext::kObject;
    case JsonValue::kTypeCompiledObject:
      return JsonCompiledObjectContext::kCompiledObject;
    default:
      return JsonCompiledObjectContext::kNull;
  }
}

// A container header's count, for codes whose count field is n bytes long.
bool ReadCount(const char*& p, const char* end, size_t n, ParserContext& ctx, size_t& count) {
  if (Left(p, end) < n) {
    ctx.fError = "unexpected end of input";
    return false;
  }
  count = static_cast<size_t>(ReadBig(p, n));
  return true;
}

// Room reserved for a container from its header's count. Every entry takes at least one byte
// (a member two), so a count above what is left is a lie and cannot be trusted; and since
// each open container keeps its room while its children are read, the room per container is
// capped too, so that deeply nested headers with false counts cannot claim much memory.
constexpr size_t kMaxReservedElements = 4096;
constexpr size_t kMaxReservedMembers = 256;

inline size_t ReservedCount(size_t count, size_t left, size_t cap) {
  return std::min(count, std::min(left, cap));
}

// The room an array full at size slots takes next while more elements of the header's count
// are still to come: twice the slots read, but never beyond the count. Room thus only grows
// with elements actually read, and an honest count ends at exactly its number of slots.
inline size_t NextArrayRoom(size_t size, size_t count) {
  return size + std::min(count - size, std::max<size_t>(size, 1));
}

JsonValue* ReadMap(const char*& p, const char* end, size_t count, ParserContext& ctx,
                   const JsonCompiledObjectContext* schema) {
  if (schema) return JsonCompiledObject::ParseFromMsgPack(p, end, count, ctx, schema);
  return JsonObject::ParseFromMsgPack(p, end, count, ctx);
}

}  // namespace

namespace {

// Whether none of the n bytes at s has its high bit set. Short runs, the usual map key, take
// two overlapping loads inside the run instead of a byte loop.
inline bool AllAscii(const unsigned char* s, size_t n) {
  if (n >= 8) {
    if (n > 16) return json_internal::SkipAscii(s, 0, n) == n;
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + n - 8, 8);
    return ((head | tail) & 0x8080808080808080ULL) == 0;
  }
  if (n >= 4) {
    uint32_t head;
    uint32_t tail;
    std::memcpy(&head, s, 4);
    std::memcpy(&tail, s + n - 4, 4);
    return ((head | tail) & 0x80808080u) == 0;
  }
  unsigned char any = 0;
  for (size_t i = 0; i < n; ++i) any |= s[i];
  return any < 0x80;
}

// JsonValue::IsUTF8 of the bytes, without making a string of them when they are all ASCII.
bool IsUTF8Bytes(const char* text, size_t n) {
  if (AllAscii(reinterpret_cast<const unsigned char*>(text), n)) return true;
  return JsonValue::IsUTF8(std::string(text, n), nullptr);
}

// The bytes of a string whose code was read: on success text points at them, n is their
// count and p is past them. Inline, with the short form first: map keys are nearly all short.
inline bool ReadStringBytes(unsigned char code, const char*& p, const char* end, ParserContext& ctx,
                            const char*& text, size_t& n) {
  if (code >= 0xA0 && code <= 0xBF) {
    n = code & 0x1F;
  } else if (code >= 0xD9 && code <= 0xDB) {
    const size_t field = code == 0xD9 ? 1 : code == 0xDA ? 2 : 4;
    if (!ReadCount(p, end, field, ctx, n)) return false;
  } else {
    ctx.fError = "string expected";
    return false;
  }
  if (Left(p, end) < n) {
    ctx.fError = "unexpected end of input";
    return false;
  }
  text = p;
  p += n;
  return true;
}

}  // namespace

bool ParseStringFromMsgPack(unsigned char code, const char*& p, const char* end, ParserContext& ctx,
                            std::string& out) {
  const char* text = nullptr;
  size_t n = 0;
  if (!ReadStringBytes(code, p, end, ctx, text, n)) return false;
  out.assign(text, n);
  return true;
}

JsonValue* JsonValue::ParseFromMsgPack(const char*& p, const char* end, ParserContext& ctx,
                                       const JsonCompiledObjectContext* schema) {
  if (p >= end) return Fail<JsonValue>(ctx, "unexpected end of input");
  const unsigned char code = static_cast<unsigned char>(*p++);
  if (code <= 0x7F) return new JsonInteger(static_cast<long long>(code));
  if (code >= 0xE0) return new JsonInteger(static_cast<long long>(code) - 256);
  if (code <= 0x8F) return ReadMap(p, end, code & 0x0F, ctx, schema);
  if (code <= 0x9F) return JsonArray::ParseFromMsgPack(p, end, code & 0x0F, ctx, schema);
  if (code <= 0xBF || (code >= 0xD9 && code <= 0xDB)) {
    const char* text = nullptr;
    size_t n = 0;
    if (!ReadStringBytes(code, p, end, ctx, text, n)) return nullptr;
    // Invalid UTF-8 becomes ""; ASCII, the usual case, is valid without the full check.
    bool skip = ctx.fAllowNonUTF8 || AllAscii(reinterpret_cast<const unsigned char*>(text), n);
    return new JsonString(std::string(text, n), &skip, nullptr);
  }
  size_t count = 0;
  switch (code) {
    case 0xC0:
      return new JsonNull;
    case 0xC2:
      return new JsonFalse;
    case 0xC3:
      return new JsonTrue;
    case 0xCA: {
      if (Left(p, end) < 4) return Fail<JsonValue>(ctx, "unexpected end of input");
      const unsigned int bits = static_cast<unsigned int>(ReadBig(p, 4));
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return new JsonReal(static_cast<double>(f), 0);
    }
    case 0xCB: {
      if (Left(p, end) < 8) return Fail<JsonValue>(ctx, "unexpected end of input");
      const uint64_t bits = ReadBig(p, 8);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return new JsonReal(d, 0);
    }
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF: {
      const size_t n = size_t{1} << (code - 0xCC);
      if (Left(p, end) < n) return Fail<JsonValue>(ctx, "unexpected end of input");
      return new JsonInteger(static_cast<unsigned long long>(ReadBig(p, n)), true);
    }
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3: {
      const size_t n = size_t{1} << (code - 0xD0);
      if (Left(p, end) < n) return Fail<JsonValue>(ctx, "unexpected end of input");
      const uint64_t raw = ReadBig(p, n);
      // Sign-extend from n bytes.
      const long long extended = n == 1   ? static_cast<int8_t>(raw)
                                 : n == 2 ? static_cast<int16_t>(raw)
                                 : n == 4 ? static_cast<int32_t>(raw)
                                          : static_cast<long long>(raw);
      return new JsonInteger(extended);
    }
    case 0xDC:
    case 0xDD:
      if (!ReadCount(p, end, code == 0xDC ? 2 : 4, ctx, count)) return nullptr;
      return JsonArray::ParseFromMsgPack(p, end, count, ctx, schema);
    case 0xDE:
    case 0xDF:
      if (!ReadCount(p, end, code == 0xDE ? 2 : 4, ctx, count)) return nullptr;
      return ReadMap(p, end, count, ctx, schema);
    default:
      --p;  // back onto the code: C1, C4 to C9, D4 to D8
      return Fail<JsonValue>(ctx, "unsupported MsgPack type code");
  }
}

JsonObject* JsonObject::ParseFromMsgPack(const char*& p, const char* end, size_t count,
                                         ParserContext& ctx) {
  NestingGuard nesting(ctx);
  if (nesting.TooDeep()) return nullptr;
  JsonAutoRefPtr<JsonObject> object(new JsonObject(ctx.fKeepOrder));
  object->fMembers.Reserve(ReservedCount(count, Left(p, end) / 2, kMaxReservedMembers));
  for (size_t i = 0; i < count; ++i) {
    if (p >= end) return Fail<JsonObject>(ctx, "unexpected end of input");
    const unsigned char code = static_cast<unsigned char>(*p++);
    const char* keyText = nullptr;
    size_t keySize = 0;
    if (!ReadStringBytes(code, p, end, ctx, keyText, keySize)) return nullptr;
    JsonValue* value = JsonValue::ParseFromMsgPack(p, end, ctx, nullptr);
    if (!value) return nullptr;
    // The key check of an insert: a key that is not valid UTF-8 leaves its member out.
    if (!IsUTF8Bytes(keyText, keySize)) {
      value->Release();
      if (ctx.fStrict) return Fail<JsonObject>(ctx, "duplicate key");
      continue;
    }
    // The key is made once, from the input bytes, in the entry the map keeps.
    object->Put(std::string_view(keyText, keySize), value);
  }
  return object.release();
}

JsonArray* JsonArray::ParseFromMsgPack(const char*& p, const char* end, size_t count,
                                       ParserContext& ctx,
                                       const JsonCompiledObjectContext* schema) {
  NestingGuard nesting(ctx);
  if (nesting.TooDeep()) return nullptr;
  JsonAutoRefPtr<JsonArray> array(new JsonArray);
  // The header gives the count: room for exactly that many slots, taken once when the count
  // is plausible (see ReservedCount) and otherwise grown as the elements arrive.
  auto& values = array->fValues;
  values.reserve(ReservedCount(count, Left(p, end), kMaxReservedElements));
  for (size_t i = 0; i < count; ++i) {
    JsonValue* value = JsonValue::ParseFromMsgPack(p, end, ctx, schema);
    if (!value) return nullptr;
    if (values.size() == values.capacity()) {
      try {
        values.reserve(NextArrayRoom(values.size(), count));
      } catch (...) {
        value->Release();
        throw;
      }
    }
    values.push_back(value);  // within the room: cannot throw
  }
  return array.release();
}

JsonCompiledObject* JsonCompiledObject::ParseFromMsgPack(const char*& p, const char* end,
                                                         size_t count, ParserContext& ctx,
                                                         const JsonCompiledObjectContext* schema) {
  NestingGuard nesting(ctx);
  if (nesting.TooDeep()) return nullptr;
  JsonAutoRefPtr<JsonCompiledObject> object(new JsonCompiledObject(schema));
  std::string key;
  for (size_t i = 0; i < count; ++i) {
    if (p >= end) return Fail<JsonCompiledObject>(ctx, "unexpected end of input");
    const unsigned char code = static_cast<unsigned char>(*p++);
    if (!ParseStringFromMsgPack(code, p, end, ctx, key)) return nullptr;
    const size_t index =
        schema ? schema->GetIndexForKey(key) : JsonCompiledObjectContext::sMaxIndex;
    if (index == JsonCompiledObjectContext::sMaxIndex) {
      JsonValue* dropped = JsonValue::ParseFromMsgPack(p, end, ctx, nullptr);
      if (!dropped) return nullptr;
      dropped->Release();  // a member the schema lacks: no error, also when strict
      continue;
    }
    const char* valueStart = p;
    JsonValue* value = JsonValue::ParseFromMsgPack(p, end, ctx, schema->SubContext(index));
    if (!value) return nullptr;
    const unsigned short mask = schema->TypeMask(index) &
                                static_cast<unsigned short>(~JsonCompiledObjectContext::kRequired);
    if (schema->TypeMask(index) != 0 && (mask & KindBit(*value)) == 0) {
      value->Release();
      p = valueStart;
      return Fail<JsonCompiledObject>(ctx, "value is not of expected type");
    }
    object->InsertValueInternal(index, value);
  }
  return object.release();
}

JsonAutoRefPtr<JsonValue> JsonValue::ReadFromMsgPack(const std::string& data, ParserContext* ctx,
                                                     const JsonCompiledObjectContext* schema) {
  ParserContext local;
  if (ctx) {
    ctx->Reset();
  } else {
    ctx = &local;
  }
  if (data.empty()) {
    ctx->fError = "empty input";
    return nullptr;
  }
  const char* p = data.data();
  JsonAutoRefPtr<JsonValue> value(ParseFromMsgPack(p, data.data() + data.size(), *ctx, schema));
  ctx->fPos = static_cast<size_t>(p - data.data());
  if (value) {
    SkipWhitespace(data, *ctx);
    if (ctx->fPos < data.size()) {
      value.reset();
      ctx->fError = "illegal trailing characters after value";
    } else {
      ctx->fComplete = true;
    }
  }
  return value;
}

JsonAutoRefPtr<JsonObject> JsonObject::ReadFromMsgPack(const std::string& data,
                                                       ParserContext* ctx) {
  return ConvertToObject(JsonValue::ReadFromMsgPack(data, ctx, nullptr));
}

JsonAutoRefPtr<JsonArray> JsonArray::ReadFromMsgPack(const std::string& data, ParserContext* ctx,
                                                     const JsonCompiledObjectContext* schema) {
  return ConvertToArray(JsonValue::ReadFromMsgPack(data, ctx, schema));
}

JsonAutoRefPtr<JsonCompiledObject> JsonCompiledObject::ReadFromMsgPack(
    const std::string& data, const JsonCompiledObjectContext* schema, ParserContext* ctx) {
  return ConvertToCompiledObject(JsonValue::ReadFromMsgPack(data, ctx, schema));
}
