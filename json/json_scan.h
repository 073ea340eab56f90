// Byte scanning shared by the JSON text reader and writer (internal to the library).
#ifndef HORALUNE_JSON_JSON_SCAN_H_
#define HORALUNE_JSON_JSON_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace json_internal {

// The index of the first quotation mark, backslash or byte below 0x20 from p on, or n: the
// bytes that end a run of plain string text, both when reading and when escaping.
inline size_t FindStringSpecial(const char* s, size_t p, size_t n) {
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Eight bytes at a time: a byte of the word is flagged when it is zero after xor with the
  // quotation mark or the backslash, or below 0x20. The lowest flag is always a true match
  // (a false one can only come from a borrow out of a true match below it).
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  while (p + 8 <= n) {
    uint64_t w;
    std::memcpy(&w, s + p, 8);
    const uint64_t quote = w ^ (kOnes * '"');
    const uint64_t backslash = w ^ (kOnes * '\\');
    const uint64_t flags = (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                            ((w - kOnes * 0x20) & ~w)) &
                           kHigh;
    if (flags) return p + (static_cast<size_t>(__builtin_ctzll(flags)) >> 3);
    p += 8;
  }
#endif
  while (p < n) {
    const unsigned char c = static_cast<unsigned char>(s[p]);
    if (c == '"' || c == '\\' || c < 0x20) break;
    ++p;
  }
  return p;
}

}  // namespace json_internal

#endif  // HORALUNE_JSON_JSON_SCAN_H_
