#include "msgpack_check.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Zjson.h"
#include "json_msgpack.h"
#include "json_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What each type code starts. An item is its code and what follows it; a container's header
// is an item too, and its members follow it as items of their own, so every item of a value
// is met by going from one item to the next.
enum Item : uint8_t {
  // 1 to 9: an item of that many bytes (a number, a literal or a container header), looked
  // at no further.
  kString = 16,  // a string whose length follows the code in a field of 1, 2 or 4 bytes
  kReal32,       // a real, looked at for NaN and the infinities
  kReal64,
  kStop,  // a code the reader refuses, and the padding after the input
  // kFixString + n: a string of n bytes (n below 32), its length in the code.
  kFixString = 32,
};

// The code the input is padded with. The reader refuses it, so it stops the scan, and the
// padding is long enough for every read the scan makes past an item that ends the input.
constexpr unsigned char kPaddingCode = 0xC1;
constexpr size_t kPadding = 32;

constexpr std::array<uint8_t, 256> ItemTable(bool textOutput) {
  std::array<uint8_t, 256> table{};
  for (auto& item : table) item = 1;  // fixed integers, maps and arrays; nil, false, true
  for (int code = 0xA0; code <= 0xBF; ++code) table[code] = kFixString + (code & 0x1F);
  table[0xC1] = kStop;
  for (int code = 0xC4; code <= 0xC9; ++code) table[code] = kStop;
  table[0xCA] = textOutput ? kReal32 : 5;
  table[0xCB] = textOutput ? kReal64 : 9;
  for (int code = 0xCC; code <= 0xCF; ++code) {
    table[code] = static_cast<uint8_t>(1 + (1 << (code - 0xCC)));  // unsigned integers
    table[code + 4] = table[code];                                 // signed integers
  }
  for (int code = 0xD4; code <= 0xD8; ++code) table[code] = kStop;
  for (int code = 0xD9; code <= 0xDB; ++code) table[code] = kString;
  table[0xDC] = table[0xDE] = 3;  // an array or a map with a count of 2 bytes
  table[0xDD] = table[0xDF] = 5;  // or of 4 bytes
  return table;
}

constexpr std::array<uint8_t, 256> kItemsToText = ItemTable(true);
constexpr std::array<uint8_t, 256> kItemsToMsgPack = ItemTable(false);

// The kBytes bytes at p as a big-endian number.
template <size_t kBytes>
uint64_t ReadBig(const unsigned char* p) {
  uint64_t v = 0;
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + sizeof v - kBytes, p, kBytes);
  return BigEndian64(v);
}

// The field of 1, 2 or 4 bytes at p.
uint64_t ReadField(const unsigned char* p, size_t n) {
  return n == 1 ? p[0] : n == 2 ? ReadBig<2>(p) : ReadBig<4>(p);
}

// The bytes of the length field that follows the code of a string that has one (D9 to DB).
inline size_t LengthFieldBytes(unsigned char code) { return size_t{1} << (code - 0xD9); }

// Whether the n bytes at s are UTF-8 by JsonValue::IsUTF8, from the index of the first byte
// that is not ASCII (a sequence starts there, so the check from there gives the same answer).
bool IsUTF8From(const unsigned char* s, size_t n, size_t ascii) {
  return ascii == n ||
         JsonValue::IsUTF8(reinterpret_cast<const char*>(s) + ascii, n - ascii, nullptr);
}

#if defined(__SSE2__)
// The bits of the first n of 32 bytes, by n.
constexpr std::array<uint32_t, 32> LowBits() {
  std::array<uint32_t, 32> bits{};
  for (size_t n = 0; n < 32; ++n) bits[n] = (uint32_t{1} << n) - 1;
  return bits;
}
constexpr std::array<uint32_t, 32> kLowBits = LowBits();
#endif

// IsUTF8From for a string of n < 32 bytes, with 32 bytes readable from s on: ASCII, nearly
// every key and most short texts, costs one look at those bytes and no call.
inline bool IsShortUTF8(const unsigned char* s, size_t n) {
#if defined(__SSE2__)
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
  const uint32_t flags = static_cast<uint32_t>(_mm_movemask_epi8(low)) |
                         static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16;
  const uint32_t inside = flags & kLowBits[n];
  return inside == 0 || IsUTF8From(s, n, static_cast<size_t>(__builtin_ctz(inside)));
#else
  return IsUTF8From(s, n, json_internal::SkipAscii(s, 0, n));
#endif
}

// Whether the item at offset target of the n bytes at data is a map key: a walk from the
// first item that counts the items left in each open container. Only a finding pays for it.
bool IsMapKey(const unsigned char* data, size_t n, size_t target) {
  struct Open {
    uint64_t left;  // a map's keys and values, in turn: a key while an even number is left
    bool map;
  };
  std::vector<Open> open{{1, false}};  // the value, as the one item of a list
  size_t at = 0;
  while (at < n && !open.empty()) {
    Open& top = open.back();
    if (top.left == 0) {
      open.pop_back();
      continue;
    }
    const bool key = top.map && top.left % 2 == 0;
    --top.left;
    if (at == target) return key;
    const unsigned char code = data[at];
    uint64_t size = kItemsToMsgPack[code];
    if (size == kStop) return false;
    if (size >= kFixString) {
      size = 1 + (size - kFixString);
    } else if (size == kString) {
      const size_t field = LengthFieldBytes(code);
      if (n - at - 1 < field) return false;
      size = 1 + field + ReadField(data + at + 1, field);
    } else if ((code & 0xE0) == 0x80 || (code >= 0xDC && code <= 0xDF)) {
      // A container header: the fixed ones carry the count in the code, the others in a field.
      if (n - at < size) return false;
      const bool map = code <= 0x8F || code >= 0xDE;
      const uint64_t count = size == 1 ? code & 0x0Fu : ReadField(data + at + 1, size - 1);
      open.push_back({map ? 2 * count : count, map});
    }
    if (n - at < size) return false;
    at += size;
  }
  return false;
}

// FindUnconvertible over the n bytes at data, which are followed by kPadding bytes of
// kPaddingCode.
MsgPackFinding Scan(const unsigned char* data, size_t n, bool textOutput) {
  const std::array<uint8_t, 256>& items = textOutput ? kItemsToText : kItemsToMsgPack;
  MsgPackFinding finding;
  auto found = [&](MsgPackFinding::Kind kind, size_t at, double value) {
    if (kind == MsgPackFinding::kNotUTF8String && IsMapKey(data, n, at)) {
      kind = MsgPackFinding::kNotUTF8Key;
    }
    finding.kind = kind;
    finding.offset = at;
    finding.value = value;
    return finding;
  };
  // The reader accepted one value followed by nothing but blanks, which read as fixed
  // integers here, so going on to the end of the input meets the value's items and no
  // others. The padding's code ends the walk, and an item cut short by the end of the input
  // (which the reader refuses) ends it too.
  size_t at = 0;
  for (;;) {
    const uint8_t item = items[data[at]];
    if (item < kString) {
      at += item;
      continue;
    }
    if (item >= kFixString) {
      // Its bytes lie inside the input and the padding in any case: one cut short by the end
      // of the input is not read past the padding, and the walk stops there after it.
      const size_t first = at + 1;
      const size_t size = item - kFixString;
      if (!IsShortUTF8(data + first, size)) {
        return found(MsgPackFinding::kNotUTF8String, at, 0);
      }
      at = first + size;
      continue;
    }
    if (item == kStop) break;
    if (item == kString) {
      const size_t field = LengthFieldBytes(data[at]);
      if (n - at - 1 < field) break;
      const size_t first = at + 1 + field;
      const uint64_t size = ReadField(data + at + 1, field);
      if (size > n - first) break;
      if (!IsUTF8From(data + first, size, json_internal::SkipAscii(data + first, 0, size))) {
        return found(MsgPackFinding::kNotUTF8String, at, 0);
      }
      at = first + size;
      continue;
    }
    // A real, looked at for NaN and the infinities (its bytes lie inside the padding at
    // worst).
    double value;
    const size_t size = item == kReal32 ? 5 : 9;
    if (size > n - at) break;
    if (item == kReal32) {
      const auto bits = static_cast<uint32_t>(ReadBig<4>(data + at + 1));
      float single;
      std::memcpy(&single, &bits, sizeof single);
      value = single;
    } else {
      const uint64_t bits = ReadBig<8>(data + at + 1);
      std::memcpy(&value, &bits, sizeof value);
    }
    if (!std::isfinite(value)) return found(MsgPackFinding::kNonFinite, at, value);
    at += size;
  }
  return finding;
}

}  // namespace

MsgPackFinding FindUnconvertible(std::string& input, bool textOutput) {
  const size_t n = input.size();
  input.append(kPadding, static_cast<char>(kPaddingCode));
  const MsgPackFinding finding =
      Scan(reinterpret_cast<const unsigned char*>(input.data()), n, textOutput);
  input.resize(n);
  return finding;
}
