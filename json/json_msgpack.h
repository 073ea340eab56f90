// The MessagePack codec's output buffer and byte-order helpers.
//
// Encoding: JsonValue::WriteToMsgPack(out) writes a tree through a BigEndianWriter, choosing
// the smallest header for every length and value (reals in single precision when that loses
// nothing). Decoding: JsonValue::ReadFromMsgPack(data, ctx, schema) reads one value; failures
// come back as a null result and a message in the ParserContext, as with the text reader.
//
//   std::string packed;
//   if (doc->WriteToMsgPack(packed)) {
//     ParserContext ctx;
//     JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromMsgPack(packed, &ctx, nullptr);
//   }
#ifndef HORALUNE_JSON_JSON_MSGPACK_H_
#define HORALUNE_JSON_JSON_MSGPACK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "json_nesting.h"

class ParserContext;

// Reverse the bytes of a 16, 32 or 64-bit value.
inline unsigned short Reverse16(unsigned short v) {
  return static_cast<unsigned short>((v >> 8) | (v << 8));
}
inline unsigned int Reverse32(unsigned int v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
inline unsigned long long Reverse64(unsigned long long v) {
  return (static_cast<unsigned long long>(Reverse32(static_cast<unsigned int>(v))) << 32) |
         Reverse32(static_cast<unsigned int>(v >> 32));
}

// Host order to wire (big-endian) order and back: the same swap serves both directions.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
inline unsigned short BigEndian16(unsigned short v) { return v; }
inline unsigned int BigEndian32(unsigned int v) { return v; }
inline unsigned long long BigEndian64(unsigned long long v) { return v; }
#else
inline unsigned short BigEndian16(unsigned short v) { return Reverse16(v); }
inline unsigned int BigEndian32(unsigned int v) { return Reverse32(v); }
inline unsigned long long BigEndian64(unsigned long long v) { return Reverse64(v); }
#endif

// Chunked output buffer of the encoder. Filled buffers are kept as chunks and copied to the
// target once, by Finish, after a single reservation. Every write reserves its whole item at
// once, so an item never spans two buffers. When a length cannot be encoded (SetError) or a
// buffer cannot be allocated, writing goes on but Finish appends nothing and returns false.
// One writer serves one encoding on one thread.
class BigEndianWriter {
 public:
  // str is the string Finish appends to; it must not be null.
  explicit BigEndianWriter(std::string* str);
  // Appends what was written after the last Finish, then frees the buffers.
  ~BigEndianWriter();
  BigEndianWriter(const BigEndianWriter&) = delete;
  BigEndianWriter& operator=(const BigEndianWriter&) = delete;

  void Write8(unsigned char b) {
    unsigned char* p = Add<unsigned char>(1);
    if (p) *p = b;
  }
  void Write8_8(unsigned char code, unsigned char v) {
    unsigned char* p = Add<unsigned char>(2);
    if (!p) return;
    p[0] = code;
    p[1] = v;
  }
  // code followed by v in big-endian order.
  void Write8_16(unsigned char code, unsigned short v) { AddTypeWithCode(code, BigEndian16(v)); }
  void Write8_32(unsigned char code, unsigned int v) { AddTypeWithCode(code, BigEndian32(v)); }
  void Write8_64(unsigned char code, unsigned long long v) {
    AddTypeWithCode(code, BigEndian64(v));
  }
  // code followed by the bytes of v as passed.
  template <class T>
  void AddTypeWithCode(unsigned char code, T v) {
    unsigned char* p = Add<unsigned char>(1 + sizeof(T));
    if (!p) return;
    p[0] = code;
    std::memcpy(p + 1, &v, sizeof(T));
  }
  // n bytes reserved at the write position, or null when no buffer could be had.
  template <class T>
  T* Add(size_t n) {
    if (static_cast<size_t>(fEnd - fPos) < n && !GrowBuffer(n)) return nullptr;
    T* p = reinterpret_cast<T*>(fPos);
    fPos += n;
    return p;
  }
  void AppendBytes(const char* p, size_t n);
  // The string header for s's byte length, then its bytes; a length of 2^32 or more writes
  // nothing and fails the encoding.
  void AddString(const std::string& s);
  // Retires the current buffer into the chunks and starts one with room for need bytes.
  bool GrowBuffer(size_t need);
  void SetError() { fOk = false; }
  // Enters a container one deeper than the innermost one open, throwing
  // json_internal::NestingTooDeep when it lies beyond the walks' bound (json_nesting.h);
  // LeaveContainer leaves it. A throwing encoding is abandoned with its writer, so nothing
  // leaves what was open then.
  void EnterContainer() {
    if (__builtin_expect(--fDepthLeft < 0, 0)) json_internal::ThrowNestingTooDeep();
  }
  void LeaveContainer() { ++fDepthLeft; }
  // Moves everything written so far to the target (when no error) and returns whether the
  // encoding is sound. May be called more than once.
  bool Finish();

 private:
  std::string* fTarget;
  std::vector<std::pair<char*, size_t>> fChunks;
  char* fPos;
  char* fEnd;
  char* fStart;
  size_t fCapacity;
  uint64_t fChunkBytes;
  // kMaxWalkDepth less the depth of the innermost container open (a depth of 0 with none
  // open), so that entering and leaving are one read-modify-write each: entering a container
  // makes it negative exactly when json_internal::TooDeep holds for the container's depth.
  ptrdiff_t fDepthLeft = static_cast<ptrdiff_t>(json_internal::kMaxWalkDepth);
  bool fOk;
};

// Reads a string whose type code (already consumed) is code; false with a message in ctx.
bool ParseStringFromMsgPack(unsigned char code, const char*& p, const char* end, ParserContext& ctx,
                            std::string& out);

#endif  // HORALUNE_JSON_JSON_MSGPACK_H_
