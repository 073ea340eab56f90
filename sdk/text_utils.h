// Byte-oriented text utilities shared by every module of the Zarnel host.
//
// Every function works on bytes: no function decodes characters, and a multi-byte UTF-8
// sequence is handled as its bytes. Texts come in three kinds:
//   - std::string&      a text that the function changes in place,
//   - std::string_view  a read-only text; it may hold NUL bytes, and all of them count,
//   - const char*       a NUL-terminated text; null is handled where a function says so.
//
// Case folding touches only the ASCII letters ('A'..'Z' and 'a'..'z'); every other byte,
// 0x80..0xFF included, folds to itself. "Printable" is what isprint reports for the byte's
// unsigned value in the process's current locale (0x20..0x7E in the POSIX locale).
//
//   std::string s = "May 5, May 6";
//   Zarnel::ReplaceAll(s, "May", "Mai");          // s == "Mai 5, Mai 6"
//   Zarnel::Trim(s, " \t");                       // strips spaces and tabs at both ends
//   Zarnel::FindCaseInsensitive("Hello", "LLO");  // 2
//   Zarnel::FindCaseInsensitive("Hello", "xyz");  // std::string::npos
//
// A search that finds nothing returns std::string::npos. No function keeps state between
// calls or raises an error of its own; all are re-entrant. The printable tests read the
// process's locale, which must not change while they run; case folding never reads it.
#ifndef HORALUNE_SDK_TEXT_UTILS_H_
#define HORALUNE_SDK_TEXT_UTILS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace Zarnel {

// The lowercase hexadecimal digits, indexed by a nibble's value.
inline constexpr char hexchars[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                      '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

// Returns a pointer to the first occurrence of the NUL-terminated needle that lies wholly
// inside the first n bytes of haystack, or null when there is none. The haystack is compared
// as raw bytes (a NUL byte in it never matches a needle byte). A null haystack, n == 0 or a
// null needle gives null; an empty needle matches at the haystack's first byte.
const char* StrnStr(const char* haystack, std::size_t n, const char* needle);

// Replaces every byte from in text by the byte to.
void ReplaceAll(std::string& text, char from, char to);

// Replaces every non-overlapping occurrence of from in text by to, left to right. Inserted
// text is never searched again: the search resumes right after each inserted copy of to, so
// replacing "a" by "aa" ends, and an occurrence that only arises by joining the text before
// and after a replacement is not replaced ("aabb" with "ab" removed gives "ab"). An empty to
// deletes each occurrence. An empty text or an empty from leaves text unchanged.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

// As above for NUL-terminated from and to; a null from or a null to leaves text unchanged.
void ReplaceAll(std::string& text, const char* from, const char* to);

// Escapes text with the escape byte e: every e becomes "ee", then every c becomes "ec".
// For c != e, Unescape(text, c, e) restores exactly the text as it was before Escape.
void Escape(std::string& text, char c, char e);

// Reverses Escape: every "ee" becomes "e", then every "ec" becomes "c" (two replace passes).
void Unescape(std::string& text, char c, char e);

// Checks that text is structurally valid UTF-8: every lead byte is followed by as many
// continuation bytes (10xxxxxx) as it announces. Overlong forms, surrogates and values above
// U+10FFFF are not rejected. On success returns true and leaves errorMessage and *position
// untouched. On failure returns false, sets errorMessage to
// "Sign: <column> in column: <line> is not utf-8 conform." (column counted in bytes since the
// last line feed from 1, including a failing sequence's announced length; line from 1) and,
// when position is not null, *position to the index where the failure was detected: the bad
// lead byte, or the last byte that the announced sequence would occupy (possibly at or past
// the end of a text that cuts the sequence short).
bool ValidUTF8(std::string_view text, std::string& errorMessage, std::size_t* position);

// True when every byte of text is 0x7F or below (an empty text passes). Otherwise false,
// and *position (when not null) receives the index of the first byte above 0x7F.
bool ValidASCII(std::string_view text, std::size_t* position);

// True when every byte of text is in 0x20..0x7E, independent of the locale (an empty text
// passes). Otherwise false, and *position (when not null) receives the first other index.
bool ValidPrintableASCII(std::string_view text, std::size_t* position);

// Trimming in place. The set forms strip the bytes of the NUL-terminated set; a null set
// leaves text unchanged and an empty set strips nothing. The one-byte forms strip that byte.
// A text made only of stripped bytes becomes empty.
void LTrim(std::string& text, const char* set);
void RTrim(std::string& text, const char* set);
void Trim(std::string& text, const char* set);
void LTrim(std::string& text, const char& c);
void RTrim(std::string& text, const char& c);
void Trim(std::string& text, const char& c);

// Returns the offset from the beginning of text of the first occurrence of pattern, compared
// after ASCII case folding, that lies wholly inside the range that begins at start and ends
// after the byte at end (inclusive); an end of size() - 1 or size() runs the range to the
// end of text. Not found (npos) when pattern or text is empty, start > end, start > size()
// or end > size().
std::size_t FindCaseInsensitive(std::string_view text, std::size_t start, std::size_t end,
                                std::string_view pattern);

// As above with end = text.size() - 1 (0 for an empty text).
std::size_t FindCaseInsensitive(std::string_view text, std::size_t start, std::string_view pattern);

// As above with start = 0 and end = text.size() - 1: a search of the whole text.
std::size_t FindCaseInsensitive(std::string_view text, std::string_view pattern);

// True when text begins (ends) with prefix (suffix), comparing every byte, NUL bytes
// included. False when either is empty or the prefix (suffix) is longer than text.
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);

// True when text is not empty and its first (last) byte is c.
bool StartsWith(std::string_view text, const char& c);
bool EndsWith(std::string_view text, const char& c);

// As StartsWith and EndsWith, comparing every byte after ASCII case folding.
bool StartsWithCaseInsensitive(std::string_view text, std::string_view prefix);
bool EndsWithCaseInsensitive(std::string_view text, std::string_view suffix);

// True when a and b have the same size and equal bytes after ASCII case folding; two empty
// texts are equal.
bool EqualsCaseInsensitive(std::string_view a, std::string_view b);

// Converts the ASCII letters of text to upper (lower) case in place; other bytes stay.
void ToUpper(std::string& text);
void ToLower(std::string& text);

// Returns a new string: text with its ASCII letters converted to upper (lower) case.
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// Camel-cases text in place: the first byte stays (raised when it is 'a'..'z'); every byte
// other than an ASCII letter or digit after it is dropped, and a lowercase letter that
// follows a dropped run is raised. "foo_bar baz" becomes "FooBarBaz"; "_x" stays "_x".
void ToCamelCase(std::string& text);

// Writes input to output (cleared first) without its non-printable bytes; each of them is
// replaced by replacement (which may be empty or several bytes) when replace is true.
void RemoveNonPrint(std::string_view input, std::string& output, bool replace,
                    std::string_view replacement);

// As above, in place.
void RemoveNonPrint(std::string& text, bool replace, std::string_view replacement);

// Writes input to output (cleared first) with each non-printable byte replaced by the byte
// replacement.
void RemoveNonPrint(std::string_view input, std::string& output, const char& replacement);

// As above, in place.
void RemoveNonPrint(std::string& text, const char& replacement);

// Writes input to output (cleared first) with each non-printable byte b written as the four
// bytes '\', 'x' and two lowercase hexadecimal digits: the byte 0x0A becomes "\x0a".
// Printable bytes, a backslash included, are copied unchanged.
void EscapeNonPrint(std::string_view input, std::string& output);

// As above, in place.
void EscapeNonPrint(std::string& text);

}  // namespace Zarnel

#endif  // HORALUNE_SDK_TEXT_UTILS_H_
