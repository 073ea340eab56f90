// Regular expressions over RE2 for module code.
//
// Two ways to use a pattern:
//
//   1. Static operations on a pattern text compile it for that one call and free it after:
//
//        Zarnel::RegexWrapper::Match("2023", "[-]{0,1}[0-9]+");    // true: whole text
//        Zarnel::RegexWrapper::Match("2023a", "[-]{0,1}[0-9]+");   // false
//        Zarnel::RegexWrapper::Search("2023a", "[-]{0,1}[0-9]+");  // true: any part
//
//   2. A RegexWrapper compiles once; copies share the compiled form without copying it,
//      and any number of threads may match through one wrapper or its copies at once:
//
//        const Zarnel::RegexWrapper kTime("[0-9]{2}:[0-9]{2}:[0-9]{2}");
//        kTime.Match("13:45:00");                                   // true
//        Zarnel::RegexWrapper::Search("at 13:45:00 UTC", kTime);    // true
//
// Captures: the capture forms of Search fill a vector with groups 1..n (group 0, the whole
// match, is not included; a group that took no part gives an empty string):
//
//   std::vector<std::string> groups;
//   Zarnel::RegexWrapper::Search("ab12", "([a-z]+)([0-9]+)", groups);  // true: "ab", "12"
//   Zarnel::RegexWrapper::Search("ab12", "[a-z]+", groups);  // false: no groups, and the
//                                                             // vector is cleared
//
// Replacement: every non-overlapping match, left to right, is rewritten with RE2's rules
// ("\\0" is the whole match, "\\1".."\\9" a group):
//
//   Zarnel::RegexWrapper::Replace("a-b-c", "-", "<\\0>");  // "a<->b<->c"
//
// Failure cases. Nothing throws and nothing stops the process:
//   - A pattern that does not compile gives IsValid() false, NumberOfCapturingGroups() 0,
//     false from Match and Search, and the unchanged copy from Replace:
//
//       Zarnel::RegexWrapper bad("(");
//       bad.IsValid();                      // false
//       bad.GetPattern();                   // "(" (the text is kept)
//       bad.Match("(");                     // false
//
//   - A rewrite that RE2 rejects (a group the pattern lacks, a stray backslash) gives the
//     unchanged copy from Replace.
//   - A null NUL-terminated argument is a caller's error: it gives false from the boolean
//     operations, and from Replace the empty string for a null str or a copy of str for a
//     null pattern or rewrite. A null pattern text given to a constructor or to Set is
//     taken as the empty pattern, which matches only the empty text in full.
//   - A moved-from wrapper holds no compiled pattern and behaves as one that does not
//     compile; GetPattern() then gives the empty string.
//
// Texts: a std::string passes all its bytes (NUL bytes included), a NUL-terminated text the
// bytes up to its NUL. Patterns are compiled with RE2's default options; RE2 reports a
// pattern that does not compile through its own logging.
#ifndef HORALUNE_SDK_REGEX_RE2_H_
#define HORALUNE_SDK_REGEX_RE2_H_

#include <re2/re2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zarnel {

// A compiled pattern shared between copies. Copying is cheap and thread-safe; Set on one
// object must not run concurrently with other use of that same object, and leaves copies
// made before it on the pattern they had.
class RegexWrapper {
 public:
  // Owns one RE2 compiled with default options; never changed after construction, so it
  // may be matched from several threads at once.
  class RegexContainer {
   public:
    explicit RegexContainer(const std::string& pattern);
    // pattern must not be null.
    explicit RegexContainer(const char* pattern);

    RegexContainer(const RegexContainer&) = delete;
    RegexContainer& operator=(const RegexContainer&) = delete;

    const re2::RE2& GetRegex() const { return fRegex; }

   private:
    const re2::RE2 fRegex;
  };

  // Compiles pattern; a pattern that does not compile still yields a wrapper (IsValid false).
  explicit RegexWrapper(const std::string& pattern);
  // As above; a null pattern is taken as the empty pattern.
  explicit RegexWrapper(const char* pattern);

  // Points this wrapper at a newly compiled pattern; copies made before keep the old one.
  void Set(const std::string& pattern);
  // As above; a null pattern is taken as the empty pattern.
  void Set(const char* pattern);

  // The pattern text, also when it does not compile; the empty string without a container.
  // The reference stays valid until this wrapper is Set, assigned or destroyed.
  const std::string& GetPattern() const;
  // Length of GetPattern().
  std::size_t Size() const;
  // True when the pattern compiled.
  bool IsValid() const;
  // Number of capturing groups; 0 unless IsValid().
  int32_t NumberOfCapturingGroups() const;

  // True when the whole text matches; false for a pattern that does not compile or a null
  // text.
  bool Match(const std::string& text) const;
  bool Match(const char* text) const;

  // Static operations on a pattern text, compiled for the one call.

  // True when pattern compiles; false for a null pattern.
  static bool IsValid(const std::string& pattern);
  static bool IsValid(const char* pattern);
  // Number of capturing groups of pattern; 0 when it does not compile.
  static int32_t NumberOfCapturingGroups(const std::string& pattern);

  // True when the whole text matches pattern; false when it does not compile or an
  // argument is null.
  static bool Match(const std::string& text, const std::string& pattern);
  static bool Match(const char* text, const char* pattern);

  // True when pattern matches any part of text; false when it does not compile or an
  // argument is null.
  static bool Search(const std::string& text, const std::string& pattern);
  static bool Search(const char* text, const char* pattern);

  // Capture search (see ComputeMatches): true when pattern matches a part of text and has at
  // least one capturing group, with matches set to groups 1..n. A null argument gives false
  // and leaves matches untouched; otherwise matches is cleared unless there is a match.
  static bool Search(const std::string& text, const std::string& pattern,
                     std::vector<std::string>& matches);
  static bool Search(const char* text, const char* pattern, std::vector<std::string>& matches);

  // Returns a copy of str with every non-overlapping match of pattern replaced by rewrite.
  // The unchanged copy when pattern does not compile or RE2 rejects rewrite; for the
  // NUL-terminated form the empty string for a null str and a copy of str for a null
  // pattern or rewrite.
  static std::string Replace(const std::string& str, const std::string& pattern,
                             const std::string& rewrite);
  static std::string Replace(const char* str, const char* pattern, const char* rewrite);

  // Static operations on a compiled wrapper; nothing is compiled. A wrapper without a
  // container gives false, or the unchanged copy from Replace.

  static bool Match(const std::string& text, const RegexWrapper& pattern);
  static bool Match(const char* text, const RegexWrapper& pattern);
  static bool Search(const std::string& text, const RegexWrapper& pattern);
  static bool Search(const char* text, const RegexWrapper& pattern);
  static bool Search(const std::string& text, const RegexWrapper& regex,
                     std::vector<std::string>& matches);
  static bool Search(const char* text, const RegexWrapper& regex,
                     std::vector<std::string>& matches);
  static std::string Replace(const std::string& str, const RegexWrapper& pattern,
                             const std::string& rewrite);
  static std::string Replace(const char* str, const RegexWrapper& pattern, const char* rewrite);

 private:
  std::shared_ptr<const RegexContainer> fRegexContainer;
};

// Runs re over text once, anywhere in it, capturing its groups. matches is cleared; on a
// match it receives groups 1..n in order (a group that took no part gives an empty string),
// and the result is true when there is at least one group. An RE2 that did not compile
// matches nothing. Only const operations of re are used, so a shared RE2 may be passed from
// several threads at once.
bool ComputeMatches(const std::string& text, const re2::RE2& re, std::vector<std::string>& matches);

}  // namespace Zarnel

#endif  // HORALUNE_SDK_REGEX_RE2_H_
