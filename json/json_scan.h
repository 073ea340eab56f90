// Byte scanning shared by the JSON text reader and writer (internal to the library).
#ifndef HORALUNE_JSON_JSON_SCAN_H_
#define HORALUNE_JSON_JSON_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json_internal {

// The index of the first byte from p on with the high bit set, or n.
inline size_t SkipAscii(const unsigned char* s, size_t p, size_t n) {
#if defined(__SSE2__)
  while (p + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
    const int high = _mm_movemask_epi8(v);
    if (high) return p + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(high)));
    p += 16;
  }
#endif
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  while (p + 8 <= n) {
    uint64_t w;
    std::memcpy(&w, s + p, 8);
    const uint64_t high = w & 0x8080808080808080ULL;
    if (high) return p + (static_cast<size_t>(__builtin_ctzll(high)) >> 3);
    p += 8;
  }
#endif
  while (p < n && s[p] < 0x80) ++p;
  return p;
}

// The index of the first byte from p on that is not a space, or n.
inline size_t SkipBlanks(const char* s, size_t p, size_t n) {
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' ');
  while (p + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
    const unsigned other =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank))) & 0xFFFFu;
    if (other) return p + static_cast<size_t>(__builtin_ctz(other));
    p += 16;
  }
#endif
  while (p < n && s[p] == ' ') ++p;
  return p;
}

// The index of the first quotation mark, backslash or byte below 0x20 from p on, or n: the
// bytes that end a run of plain string text, both when reading and when escaping.
inline size_t FindStringSpecial(const char* s, size_t p, size_t n) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: a byte is below 0x20 when, with the sign bit flipped, it
  // compares below 0x20 flipped the same way (an unsigned comparison through signed ones).
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80));
  while (p + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                     _mm_cmplt_epi8(_mm_xor_si128(v, flip), limit));
    const int mask = _mm_movemask_epi8(special);
    if (mask) return p + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    p += 16;
  }
#endif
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
