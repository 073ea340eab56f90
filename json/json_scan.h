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

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The high bit of each byte of the word at `at` (the first byte lowest) that is, or may be,
// a quotation mark, a backslash or below 0x20: a byte is flagged when it is zero after xor
// with the quotation mark or the backslash, or below 0x20. The lowest flag is always a true
// match (a false one can only come from a borrow out of a true match below it).
template <class Word>
inline Word StringSpecialFlags(const char* at) {
  constexpr Word kOnes = static_cast<Word>(0x0101010101010101ULL);
  constexpr Word kHigh = static_cast<Word>(0x8080808080808080ULL);
  Word w;
  std::memcpy(&w, at, sizeof w);
  const Word quote = w ^ static_cast<Word>(kOnes * '"');
  const Word backslash = w ^ static_cast<Word>(kOnes * '\\');
  return static_cast<Word>((((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                            ((w - kOnes * 0x20) & ~w)) &
                           kHigh);
}
#endif

// The index of the first quotation mark, backslash or byte below 0x20 from p on, or n: the
// bytes that end a run of plain string text, both when reading and when escaping.
//
// Each step looks at a whole block of bytes. A range that does not end on a block boundary
// ends with one block that overlaps the bytes already found plain and reaches exactly to n,
// so short texts (keys above all) take one or two steps and never go byte by byte unless
// they have fewer than four bytes.
inline size_t FindStringSpecial(const char* s, size_t p, size_t n) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: a byte is below 0x20 when, with the sign bit flipped, it
  // compares below 0x20 flipped the same way (an unsigned comparison through signed ones).
  if (p + 16 <= n) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80));
    auto specials = [&](size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
      const __m128i special =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                       _mm_cmplt_epi8(_mm_xor_si128(v, flip), limit));
      return static_cast<unsigned>(_mm_movemask_epi8(special));
    };
    do {
      const unsigned mask = specials(p);
      if (mask) return p + static_cast<size_t>(__builtin_ctz(mask));
      p += 16;
    } while (p + 16 <= n);
    if (p == n) return n;
    // The comparisons are exact, so the overlap (found plain) sets no bit.
    const size_t last = n - 16;
    const unsigned mask = specials(last);
    return mask ? last + static_cast<size_t>(__builtin_ctz(mask)) : n;
  }
#endif
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Eight (or four) bytes at a time. The lowest flag of a word is always a true match, so in
  // an overlapping last word, whose bytes below p hold no match, it is the first match from p.
  if (p + 8 <= n) {
    auto flags = [&](size_t at) { return StringSpecialFlags<uint64_t>(s + at); };
    do {
      const uint64_t f = flags(p);
      if (f) return p + (static_cast<size_t>(__builtin_ctzll(f)) >> 3);
      p += 8;
    } while (p + 8 <= n);
    if (p == n) return n;
    const size_t last = n - 8;
    const uint64_t f = flags(last);
    return f ? last + (static_cast<size_t>(__builtin_ctzll(f)) >> 3) : n;
  }
  if (p + 4 <= n) {
    auto flags = [&](size_t at) { return StringSpecialFlags<uint32_t>(s + at); };
    const uint32_t first = flags(p);
    if (first) return p + (static_cast<size_t>(__builtin_ctz(first)) >> 3);
    const size_t last = n - 4;
    const uint32_t f = flags(last);
    return f ? last + (static_cast<size_t>(__builtin_ctz(f)) >> 3) : n;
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
