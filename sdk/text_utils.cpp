#include "text_utils.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace Zarnel {

namespace {

// isprint takes an int that must be representable as unsigned char (or EOF); a plain char
// above 0x7F is negative on most targets, so every byte is widened unsigned.
bool IsPrint(char c) { return std::isprint(static_cast<unsigned char>(c)) != 0; }

bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// 'A'..'Z' become 'a'..'z' and every other byte folds to itself, whatever the process's locale:
// a single-byte locale's tolower also folds bytes from 0x80 up, and in Turkish 'I' to 0xFD.
char FoldCase(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the n bytes at a and b are equal after case folding; compares every byte.
bool EqualFolded(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// One left-to-right pass: each occurrence found is copied as to and the search resumes in
// the original text right after it, which is exactly where a search of the rewritten text
// would resume after the inserted copy of to.
void ReplaceAllImpl(std::string& text, std::string_view from, std::string_view to) {
  if (text.empty() || from.empty()) return;
  std::size_t found = text.find(from.data(), 0, from.size());
  if (found == std::string::npos) return;
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  do {
    result.append(text, pos, found - pos);
    result.append(to);
    pos = found + from.size();
    found = text.find(from.data(), pos, from.size());
  } while (found != std::string::npos);
  result.append(text, pos, std::string::npos);
  text = std::move(result);
}

}  // namespace

const char* StrnStr(const char* haystack, std::size_t n, const char* needle) {
  if (haystack == nullptr || n == 0 || needle == nullptr) return nullptr;
  const std::size_t len = std::strlen(needle);
  if (len > n) return nullptr;
  const char* const last = haystack + (n - len);
  for (const char* p = haystack; p <= last; ++p) {
    if (std::memcmp(p, needle, len) == 0) return p;
  }
  return nullptr;
}

void ReplaceAll(std::string& text, char from, char to) {
  if (from == to) return;
  std::replace(text.begin(), text.end(), from, to);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  ReplaceAllImpl(text, from, to);
}

void ReplaceAll(std::string& text, const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return;
  ReplaceAllImpl(text, from, to);
}

void Escape(std::string& text, char c, char e) {
  const std::string single(1, e);
  ReplaceAll(text, single, std::string(2, e));
  ReplaceAll(text, std::string(1, c), std::string{e, c});
}

void Unescape(std::string& text, char c, char e) {
  ReplaceAll(text, std::string(2, e), std::string(1, e));
  ReplaceAll(text, std::string{e, c}, std::string(1, c));
}

bool ValidUTF8(std::string_view text, std::string& errorMessage, std::size_t* position) {
  const std::size_t size = text.size();
  auto continuation = [&text](std::size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  std::size_t i = 0;
  std::size_t line = 1;
  std::size_t column = 0;
  bool ok = true;
  while (i < size) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++column;
      if (b == 0x0A) {
        ++line;
        column = 0;
      }
      ++i;
    } else if ((b & 0xE0) == 0xC0) {
      i += 1;
      column += 2;
      if (i >= size || !continuation(i)) {
        ok = false;
        break;
      }
      ++i;
    } else if ((b & 0xF0) == 0xE0) {
      i += 2;
      column += 3;
      if (i >= size || !continuation(i - 1) || !continuation(i)) {
        ok = false;
        break;
      }
      ++i;
    } else if ((b & 0xF8) == 0xF0) {
      i += 3;
      column += 4;
      if (i >= size || !continuation(i - 2) || !continuation(i - 1) || !continuation(i)) {
        ok = false;
        break;
      }
      ++i;
    } else {
      ok = false;
      break;
    }
  }
  if (ok) return true;
  errorMessage = "Sign: " + std::to_string(column + 1) + " in column: " + std::to_string(line) +
                 " is not utf-8 conform.";
  if (position != nullptr) *position = i;
  return false;
}

bool ValidASCII(std::string_view text, std::size_t* position) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) > 0x7F) {
      if (position != nullptr) *position = i;
      return false;
    }
  }
  return true;
}

bool ValidPrintableASCII(std::string_view text, std::size_t* position) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b > 0x7E) {
      if (position != nullptr) *position = i;
      return false;
    }
  }
  return true;
}

void LTrim(std::string& text, const char* set) {
  if (text.empty() || set == nullptr) return;
  const std::size_t first = text.find_first_not_of(set);
  if (first == std::string::npos) {
    text.clear();
  } else if (first > 0) {
    text.erase(0, first);
  }
}

void RTrim(std::string& text, const char* set) {
  if (text.empty() || set == nullptr) return;
  const std::size_t last = text.find_last_not_of(set);
  if (last == std::string::npos) {
    text.clear();
  } else {
    text.erase(last + 1);
  }
}

void Trim(std::string& text, const char* set) {
  if (text.empty() || set == nullptr || *set == '\0') return;
  const std::size_t first = text.find_first_not_of(set);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(set) + 1);
  text.erase(0, first);
}

void LTrim(std::string& text, const char& c) {
  if (text.empty()) return;
  const std::size_t first = text.find_first_not_of(c);
  if (first == std::string::npos) {
    text.clear();
  } else if (first > 0) {
    text.erase(0, first);
  }
}

void RTrim(std::string& text, const char& c) {
  if (text.empty()) return;
  const std::size_t last = text.find_last_not_of(c);
  if (last == std::string::npos) {
    text.clear();
  } else {
    text.erase(last + 1);
  }
}

void Trim(std::string& text, const char& c) {
  if (text.empty()) return;
  const std::size_t first = text.find_first_not_of(c);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(c) + 1);
  text.erase(0, first);
}

std::size_t FindCaseInsensitive(std::string_view text, std::size_t start, std::size_t end,
                                std::string_view pattern) {
  const std::size_t size = text.size();
  if (pattern.empty() || text.empty() || start > end || start > size || end > size) {
    return std::string::npos;
  }
  // One past the last byte of the range; an end at or beyond the last byte means the end.
  const std::size_t limit = end < size - 1 ? end + 1 : size;
  if (limit - start < pattern.size()) return std::string::npos;
  const std::size_t lastStart = limit - pattern.size();
  for (std::size_t p = start; p <= lastStart; ++p) {
    if (EqualFolded(text.data() + p, pattern.data(), pattern.size())) return p;
  }
  return std::string::npos;
}

std::size_t FindCaseInsensitive(std::string_view text, std::size_t start,
                                std::string_view pattern) {
  return FindCaseInsensitive(text, start, text.empty() ? 0 : text.size() - 1, pattern);
}

std::size_t FindCaseInsensitive(std::string_view text, std::string_view pattern) {
  return FindCaseInsensitive(text, 0, pattern);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.empty() || prefix.empty() || prefix.size() > text.size()) return false;
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  if (text.empty() || suffix.empty() || suffix.size() > text.size()) return false;
  return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool StartsWith(std::string_view text, const char& c) { return !text.empty() && text.front() == c; }

bool EndsWith(std::string_view text, const char& c) { return !text.empty() && text.back() == c; }

bool StartsWithCaseInsensitive(std::string_view text, std::string_view prefix) {
  if (text.empty() || prefix.empty() || prefix.size() > text.size()) return false;
  return EqualFolded(text.data(), prefix.data(), prefix.size());
}

bool EndsWithCaseInsensitive(std::string_view text, std::string_view suffix) {
  if (text.empty() || suffix.empty() || suffix.size() > text.size()) return false;
  return EqualFolded(text.data() + (text.size() - suffix.size()), suffix.data(), suffix.size());
}

bool EqualsCaseInsensitive(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return EqualFolded(a.data(), b.data(), a.size());
}

void ToUpper(std::string& text) {
  for (char& c : text) {
    if (IsAsciiLower(c)) c = static_cast<char>(c - 'a' + 'A');
  }
}

void ToLower(std::string& text) {
  for (char& c : text) {
    if (IsAsciiUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  }
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  ToUpper(result);
  return result;
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  ToLower(result);
  return result;
}

void ToCamelCase(std::string& text) {
  if (text.empty()) return;
  if (IsAsciiLower(text[0])) text[0] = static_cast<char>(text[0] - 'a' + 'A');
  bool dropped = false;
  std::size_t w = 1;
  for (std::size_t r = 1; r < text.size(); ++r) {
    const char c = text[r];
    if (IsAsciiDigit(c) || IsAsciiUpper(c) || IsAsciiLower(c)) {
      text[w] = (dropped && IsAsciiLower(c)) ? static_cast<char>(c - 'a' + 'A') : c;
      ++w;
      dropped = false;
    } else {
      dropped = true;
    }
  }
  text.resize(w);
}

void RemoveNonPrint(std::string_view input, std::string& output, bool replace,
                    std::string_view replacement) {
  output.clear();
  for (const char c : input) {
    if (IsPrint(c)) {
      output.push_back(c);
    } else if (replace) {
      output.append(replacement);
    }
  }
}

void RemoveNonPrint(std::string& text, bool replace, std::string_view replacement) {
  std::string result;
  RemoveNonPrint(text, result, replace, replacement);
  text = std::move(result);
}

void RemoveNonPrint(std::string_view input, std::string& output, const char& replacement) {
  output.clear();
  for (const char c : input) output.push_back(IsPrint(c) ? c : replacement);
}

void RemoveNonPrint(std::string& text, const char& replacement) {
  std::string result;
  RemoveNonPrint(text, result, replacement);
  text = std::move(result);
}

void EscapeNonPrint(std::string_view input, std::string& output) {
  output.clear();
  for (const char c : input) {
    if (IsPrint(c)) {
      output.push_back(c);
    } else {
      const unsigned char b = static_cast<unsigned char>(c);
      output.push_back('\\');
      output.push_back('x');
      output.push_back(hexchars[b / 16]);
      output.push_back(hexchars[b % 16]);
    }
  }
}

void EscapeNonPrint(std::string& text) {
  std::string result;
  EscapeNonPrint(text, result);
  text = std::move(result);
}

}  // namespace Zarnel
