#include "text_utils.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;
using std::string_view_literals::operator""sv;

constexpr std::size_t kNpos = std::string::npos;

// The replace loop as written down: rewrite the text in place and resume the search right
// after the inserted copy. The linear implementation must agree with it on every input.
std::string ReferenceReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (text.empty() || from.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

std::string RandomText(std::mt19937& rng, std::string_view alphabet, std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length(rng), ' ');
  for (char& c : text) c = alphabet[pick(rng)];
  return text;
}

TEST(ReplaceAll, ReplacesNonOverlappingOccurrencesWithoutRescanning) {
  struct Case {
    std::string text, from, to, expected;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"aaaa", "aa", "a", "aa"},
      {"aaa", "aa", "b", "ba"},
      {"aabb", "ab", "", "ab"},  // the "ab" formed by the removal starts before the resume point
      {"abab", "ab", "", ""},
      {"May 5 May", "May", "May", "May 5 May"},
      {"Jan Feb", "Feb", "Februar", "Jan Februar"},
      {"%YYYY-%YY", "%YYYY", "2024", "2024-%YY"},
      {"", "a", "b", ""},
      {"abc", "", "x", "abc"},
      {"abc", "x", "y", "abc"},
      {"a\0b\0c"s, "\0"s, "-", "a-b-c"},
      {"x\0y"s, "x\0"s, "", "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' from '" + c.from + "' to '" + c.to + "'");
    std::string text = c.text;
    Zarnel::ReplaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.expected);
    if (c.from.find('\0') == std::string::npos && c.to.find('\0') == std::string::npos) {
      std::string viaPointers = c.text;
      Zarnel::ReplaceAll(viaPointers, c.from.c_str(), c.to.c_str());
      EXPECT_EQ(viaPointers, c.expected);
    }
  }
}

TEST(ReplaceAll, NullPointersLeaveTextUnchanged) {
  std::string text = "abc";
  Zarnel::ReplaceAll(text, static_cast<const char*>(nullptr), "x");
  Zarnel::ReplaceAll(text, "b", static_cast<const char*>(nullptr));
  EXPECT_EQ(text, "abc");
}

TEST(ReplaceAll, FromAndToMayReferToTheTextItself) {
  std::string text = "ab";
  Zarnel::ReplaceAll(text, text, text + text);
  EXPECT_EQ(text, "abab");
  std::string other = "xyx";
  const std::string& alias = other;
  Zarnel::ReplaceAll(other, "x", alias);
  EXPECT_EQ(other, "xyxyxyx");
}

TEST(ReplaceAll, AgreesWithTheInPlaceLoopOnRandomTexts) {
  std::mt19937 rng(20240305);
  for (int i = 0; i < 5000; ++i) {
    const std::string text = RandomText(rng, "ab", 12);
    std::string from = RandomText(rng, "ab", 3);
    const std::string to = RandomText(rng, "ab", 3);
    std::string actual = text;
    Zarnel::ReplaceAll(actual, from, to);
    ASSERT_EQ(actual, ReferenceReplaceAll(text, from, to))
        << "text '" << text << "' from '" << from << "' to '" << to << "'";
  }
}

TEST(ReplaceAll, ByteFormReplacesEveryByte) {
  struct Case {
    std::string text;
    char from, to;
    std::string expected;
  };
  const Case cases[] = {
      {"a-b-c", '-', '+', "a+b+c"}, {"aaa", 'a', 'a', "aaa"},           {"", 'a', 'b', ""},
      {"a\0b"s, '\0', '.', "a.b"},  {"\xff\x01", '\xff', 'x', "x\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    Zarnel::ReplaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(StrnStr, FindsOnlyMatchesWhollyInsideTheFirstNBytes) {
  // A NUL byte inside the buffer is an ordinary byte that never matches a needle byte.
  static const char kHay[] = "hello\0world";
  struct Case {
    std::size_t n;
    const char* needle;
    std::ptrdiff_t expected;  // offset into kHay, or -1 for null
  };
  const Case cases[] = {
      {11, "", 0},       {11, "hello", 0}, {11, "llo", 2},    {11, "world", 6},
      {10, "world", -1},                                       // would end past n
      {5, "hello", 0},   {4, "hello", -1}, {5, "helloX", -1},  // needle of n + 1 bytes
      {11, "o", 4},      {11, "ow", -1},   {0, "", -1},       {1, "h", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("n ") + std::to_string(c.n) + " needle '" + c.needle + "'");
    const char* found = Zarnel::StrnStr(kHay, c.n, c.needle);
    if (c.expected < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(found, kHay + c.expected);
    }
  }
  EXPECT_EQ(Zarnel::StrnStr(nullptr, 5, "a"), nullptr);
  EXPECT_EQ(Zarnel::StrnStr(kHay, 5, nullptr), nullptr);
}

TEST(Escape, EscapesAndUnescapesWithTheEscapeByte) {
  struct Case {
    std::string text;
    char c, e;
    std::string escaped;
  };
  const Case cases[] = {
      {"a,b", ',', '\\', "a\\,b"},     {"a\\,b", ',', '\\', "a\\\\\\,b"},
      {"\\\\", ',', '\\', "\\\\\\\\"}, {"", ',', '\\', ""},
      {"a,b", ',', ',', "a,,,,b"},  // c == e: each e becomes four
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    Zarnel::Escape(text, c.c, c.e);
    EXPECT_EQ(text, c.escaped);
    if (c.c != c.e) {
      Zarnel::Unescape(text, c.c, c.e);
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST(Escape, UnescapeRestoresEveryRandomText) {
  std::mt19937 rng(1709646300);
  const std::string alphabet = "ce,\\x\0"s;
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 5000; ++i) {
    const char c = alphabet[pick(rng)];
    char e = alphabet[pick(rng)];
    if (e == c) continue;
    const std::string original = RandomText(rng, alphabet, 16);
    std::string text = original;
    Zarnel::Escape(text, c, e);
    Zarnel::Unescape(text, c, e);
    ASSERT_EQ(text, original) << "c " << int{c} << " e " << int{e};
  }
}

TEST(ValidUTF8, ReportsColumnLineAndPositionOfTheFirstFault) {
  struct Case {
    std::string text;
    std::string message;  // empty when valid
    std::size_t position;
  };
  const Case cases[] = {
      {"", "", 0},
      {"abc\n", "", 0},
      {"\xC3\xA9", "", 0},          // é
      {"\xE2\x82\xAC", "", 0},      // €
      {"\xF0\x9F\x98\x80", "", 0},  // four-byte form
      {"\xC0\x80", "", 0},          // overlong forms pass
      {"\xF5\x80\x80\x80", "", 0},
      {"ab\xC3", "Sign: 5 in column: 1 is not utf-8 conform.", 3},
      {"x\nab\x80", "Sign: 3 in column: 2 is not utf-8 conform.", 4},
      {"\xFF", "Sign: 1 in column: 1 is not utf-8 conform.", 0},
      {"\xC3\x41", "Sign: 3 in column: 1 is not utf-8 conform.", 1},
      {"\xE2\x82", "Sign: 4 in column: 1 is not utf-8 conform.", 2},
      {"\xE2\x41\x82", "Sign: 4 in column: 1 is not utf-8 conform.", 2},
      {"\xF0\x9F\x98", "Sign: 5 in column: 1 is not utf-8 conform.", 3},
      {"a\n\n\xC3\xA9\xF8", "Sign: 3 in column: 3 is not utf-8 conform.", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string message = "untouched";
    std::size_t position = 99;
    const bool valid = Zarnel::ValidUTF8(c.text, message, &position);
    if (c.message.empty()) {
      EXPECT_TRUE(valid);
      EXPECT_EQ(message, "untouched");
      EXPECT_EQ(position, 99u);
    } else {
      EXPECT_FALSE(valid);
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(position, c.position);
    }
    std::string ignored;
    EXPECT_EQ(Zarnel::ValidUTF8(c.text, ignored, nullptr), valid);
  }
}

TEST(ValidASCII, AcceptsItsRangeAndReportsTheFirstOtherByte) {
  struct Case {
    std::string text;
    std::size_t ascii, printable;  // first failing index, or npos
  };
  const Case cases[] = {
      {"", kNpos, kNpos},   {"Hello, world ~", kNpos, kNpos},
      {"a\tb", kNpos, 1},   {"ab\x7F", kNpos, 2},
      {"ab\x80\x01", 2, 2}, {"\0x"s, kNpos, 0},
      {"xy\xC3\xA9", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t position = kNpos;
    EXPECT_EQ(Zarnel::ValidASCII(c.text, &position), c.ascii == kNpos);
    EXPECT_EQ(position, c.ascii);
    position = kNpos;
    EXPECT_EQ(Zarnel::ValidPrintableASCII(c.text, &position), c.printable == kNpos);
    EXPECT_EQ(position, c.printable);
    EXPECT_EQ(Zarnel::ValidASCII(c.text, nullptr), c.ascii == kNpos);
    EXPECT_EQ(Zarnel::ValidPrintableASCII(c.text, nullptr), c.printable == kNpos);
  }
}

TEST(Trim, StripsTheSetAtEitherEnd) {
  struct Case {
    std::string text;
    const char* set;
    std::string left, right, both;
  };
  const Case cases[] = {
      {"  a b \t", " \t", "a b \t", "  a b", "a b"},
      {"   ", " \t", "", "", ""},
      {"", " ", "", "", ""},
      {"abc", " ", "abc", "abc", "abc"},
      {" abc ", "", " abc ", " abc ", " abc "},
      {" abc ", nullptr, " abc ", " abc ", " abc "},
      {"xxaxx", "x", "axx", "xxa", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "' set " + (c.set ? "'" + std::string(c.set) + "'" : "null"));
    std::string left = c.text, right = c.text, both = c.text;
    Zarnel::LTrim(left, c.set);
    Zarnel::RTrim(right, c.set);
    Zarnel::Trim(both, c.set);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(both, c.both);
  }
}

TEST(Trim, OneByteFormsStripThatByte) {
  struct Case {
    std::string text, left, right, both;
  };
  const Case cases[] = {
      {"--a-b--", "a-b--", "--a-b", "a-b"},
      {"---", "", "", ""},
      {"", "", "", ""},
      {"a", "a", "a", "a"},
  };
  const char dash = '-';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string left = c.text, right = c.text, both = c.text;
    Zarnel::LTrim(left, dash);
    Zarnel::RTrim(right, dash);
    Zarnel::Trim(both, dash);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(both, c.both);
  }
}

TEST(FindCaseInsensitive, SearchesTheInclusiveRange) {
  struct Case {
    std::string_view text;
    std::size_t start, end;
    std::string_view pattern;
    std::size_t expected;
  };
  const Case cases[] = {
      {"Hello", 0, 5, "LLO", 2},  // end == size is accepted
      {"Hello", 0, 4, "LLO", 2},
      {"Hello", 0, 3, "LLO", kNpos},  // the range is "Hell"
      {"Hello", 0, 3, "hell", 0},
      {"Hello", 2, 4, "lo", 3},
      {"Hello", 3, 4, "LLO", kNpos},
      {"Hello", 6, 6, "o", kNpos},  // start past the size
      {"Hello", 0, 6, "o", kNpos},  // end past the size
      {"Hello", 3, 2, "l", kNpos},  // start after end
      {"Hello", 5, 5, "o", kNpos},  // empty range at the end
      {"Hello", 0, 4, "", kNpos},
      {"", 0, 0, "a", kNpos},
      {"Hello", 0, 4, "HELLOS", kNpos},
      {"\xC4\xE4", 0, 1, "\xE4", 1},  // bytes from 0x80 fold to themselves
      {"a\0B\0c"sv, 0, 4, "b\0C"sv, 2},
      {"a\0B\0c"sv, 0, 4, "b\0D"sv, kNpos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " [" + std::to_string(c.start) + ", " +
                 std::to_string(c.end) + "] " + std::string(c.pattern));
    EXPECT_EQ(Zarnel::FindCaseInsensitive(c.text, c.start, c.end, c.pattern), c.expected);
  }
}

TEST(FindCaseInsensitive, ShorterFormsRunToTheEnd) {
  EXPECT_EQ(Zarnel::FindCaseInsensitive("abcABC", "bc"), 1u);
  EXPECT_EQ(Zarnel::FindCaseInsensitive("abcABC", 2, "bc"), 4u);
  EXPECT_EQ(Zarnel::FindCaseInsensitive("abcABC", 5, "c"), 5u);
  EXPECT_EQ(Zarnel::FindCaseInsensitive("abcABC", 6, "c"), kNpos);
  EXPECT_EQ(Zarnel::FindCaseInsensitive("", 0, "c"), kNpos);
  EXPECT_EQ(Zarnel::FindCaseInsensitive("abc", "abcd"), kNpos);
}

TEST(StartsWith, ComparesEveryByteIncludingNul) {
  struct Case {
    std::string_view text, affix;
    bool starts, ends, startsFolded, endsFolded;
  };
  const Case cases[] = {
      {"Hello", "He", true, false, true, false},
      {"Hello", "he", false, false, true, false},
      {"Hello", "LO", false, false, false, true},
      {"Hello", "lo", false, true, false, true},
      {"Hello", "Hello", true, true, true, true},
      {"Hello", "Hello!", false, false, false, false},
      {"Hello", "", false, false, false, false},
      {"", "", false, false, false, false},
      {"a\0b"sv, "a\0c"sv, false, false, false, false},  // equal up to the NUL only
      {"a\0b"sv, "a\0B"sv, false, false, true, true},
      {"x\0b"sv, "\0b"sv, false, true, false, true},
      {"x\0b"sv, "\0c"sv, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.affix));
    EXPECT_EQ(Zarnel::StartsWith(c.text, c.affix), c.starts);
    EXPECT_EQ(Zarnel::EndsWith(c.text, c.affix), c.ends);
    EXPECT_EQ(Zarnel::StartsWithCaseInsensitive(c.text, c.affix), c.startsFolded);
    EXPECT_EQ(Zarnel::EndsWithCaseInsensitive(c.text, c.affix), c.endsFolded);
  }
}

TEST(StartsWith, OneByteFormsTestTheFirstAndLastByte) {
  const char a = 'a', z = 'z', nul = '\0';
  EXPECT_TRUE(Zarnel::StartsWith("abz", a));
  EXPECT_FALSE(Zarnel::StartsWith("abz", z));
  EXPECT_TRUE(Zarnel::EndsWith("abz", z));
  EXPECT_FALSE(Zarnel::EndsWith("abz", a));
  EXPECT_FALSE(Zarnel::StartsWith("", nul));
  EXPECT_FALSE(Zarnel::EndsWith("", nul));
  EXPECT_TRUE(Zarnel::EndsWith("a\0"sv, nul));
}

TEST(EqualsCaseInsensitive, FoldsOnlyAsciiLetters) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"ABC", "abc", true},
      {"abc", "abd", false},
      {"abc", "abcd", false},
      {"a", "", false},
      {"\xC4", "\xE4", false},
      {"@[`{", "@[`{", true},
      {"@", "`", false},
      {"[", "{", false},
      {"a\0b"sv, "A\0B"sv, true},
      {"a\0b"sv, "a\0c"sv, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(Zarnel::EqualsCaseInsensitive(c.a, c.b), c.equal);
  }
}

// Runs a test under single-byte locales that fold more than the ASCII letters. Each locale is
// compiled with localedef (the C library's locale sources) into a folder of this test's own and
// found through LOCPATH; the process's locale and LOCPATH are restored afterwards.
class SingleByteLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fSavedLocale = std::setlocale(LC_ALL, nullptr);
    const char* locpath = std::getenv("LOCPATH");
    fHadLocpath = locpath != nullptr;
    if (fHadLocpath) fSavedLocpath = locpath;
    std::string folder = (std::filesystem::temp_directory_path() / "text_utils_locales.XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr) << std::strerror(errno);
    fFolder = folder;
    setenv("LOCPATH", fFolder.c_str(), 1);
  }

  void TearDown() override {
    std::setlocale(LC_ALL, fSavedLocale.c_str());
    if (fHadLocpath) {
      setenv("LOCPATH", fSavedLocpath.c_str(), 1);
    } else {
      unsetenv("LOCPATH");
    }
    std::error_code ignored;
    if (!fFolder.empty()) std::filesystem::remove_all(fFolder, ignored);
  }

  // Compiles the locale source (such as "tr_TR") with the charmap (such as "ISO-8859-9") into
  // the folder and makes it the process's locale. Fails the test when either step fails.
  void UseLocale(const std::string& source, const std::string& charmap) {
    const std::string name = source + "." + charmap;
    const std::string output = fFolder + "/" + name;
    const char* argv[] = {"localedef", "--quiet",       "-i",           source.c_str(),
                          "-f",        charmap.c_str(), output.c_str(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "localedef", nullptr, nullptr,
                                     const_cast<char* const*>(argv), environ);
    ASSERT_EQ(spawned, 0) << "localedef (Debian package libc-bin) is needed: "
                          << std::strerror(spawned);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // 1: warnings were issued, the locale was still written.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1)
        << "localedef failed for " << name
        << ": it needs the locale sources and charmaps of Debian package locales";
    ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr) << name;
  }

 private:
  std::string fSavedLocale;
  bool fHadLocpath = false;
  std::string fSavedLocpath;
  std::string fFolder;
};

// Every pair of bytes compares as ASCII folding says under locales whose tolower folds 'I' to a
// dotless i (0xFD) or 0xC4 to 0xE4; the printable test still follows the locale.
TEST_F(SingleByteLocaleTest, CaseFoldingIgnoresTheLocale) {
  const auto fold = [](int byte) { return byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte; };
  const struct {
    const char* source;
    const char* charmap;
    int upper, lower;  // a pair that the locale's tolower folds and ASCII folding does not
  } locales[] = {{"tr_TR", "ISO-8859-9", 'I', 0xFD}, {"de_DE", "ISO-8859-1", 0xC4, 0xE4}};
  for (const auto& l : locales) {
    SCOPED_TRACE(std::string(l.source) + "." + l.charmap);
    UseLocale(l.source, l.charmap);
    if (HasFatalFailure()) return;
    ASSERT_EQ(std::tolower(l.upper), l.lower);
    EXPECT_TRUE(Zarnel::EqualsCaseInsensitive("TITLE", "title"));
    int failures = 0;
    for (int a = 0; a < 256 && failures < 10; ++a) {
      for (int b = 0; b < 256 && failures < 10; ++b) {
        const std::string x(1, static_cast<char>(a));
        const std::string y(1, static_cast<char>(b));
        const bool equal = fold(a) == fold(b);
        if (Zarnel::EqualsCaseInsensitive(x, y) != equal ||
            Zarnel::FindCaseInsensitive(x, y) != (equal ? 0 : kNpos) ||
            Zarnel::StartsWithCaseInsensitive(x + "-", y) != equal ||
            Zarnel::EndsWithCaseInsensitive("-" + x, y) != equal) {
          ADD_FAILURE() << "bytes " << a << " and " << b << " should " << (equal ? "" : "not ")
                        << "be equal";
          ++failures;
        }
      }
    }
    // 0xE4 is a letter of both locales, so it is printable there (not in the POSIX locale).
    std::string escaped;
    Zarnel::EscapeNonPrint("\xE4", escaped);
    EXPECT_EQ(escaped, "\xE4");
  }
}

TEST(ToUpper, ConvertsOnlyAsciiLetters) {
  const std::string mixed = "aZ09 _\xE4\xC4~";
  std::string upper = mixed, lower = mixed;
  Zarnel::ToUpper(upper);
  Zarnel::ToLower(lower);
  EXPECT_EQ(upper, "AZ09 _\xE4\xC4~");
  EXPECT_EQ(lower, "az09 _\xE4\xC4~");
  EXPECT_EQ(Zarnel::ToUpper(std::string_view(mixed)), upper);
  EXPECT_EQ(Zarnel::ToLower(std::string_view(mixed)), lower);
  EXPECT_EQ(Zarnel::ToUpper("a\0b"sv), "A\0B"s);
}

TEST(ToCamelCase, DropsSeparatorsAndRaisesTheNextLetter) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"", ""},
      {"x", "X"},
      {"_", "_"},
      {"_x", "_x"},  // the first byte stays and the next follows no dropped run
      {"foo_bar baz", "FooBarBaz"},
      {"hello world 2day", "HelloWorld2day"},
      {"a__b", "AB"},
      {"a-B", "AB"},
      {"ab-", "Ab"},
      {"a\xC3\xA9z", "AZ"},  // bytes from 0x80 are dropped
      {"9lives", "9lives"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    Zarnel::ToCamelCase(text);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(RemoveNonPrint, DropsOrReplacesNonPrintableBytes) {
  const std::string input =
      "a\tb\x7F\xFF"
      "c";
  struct Case {
    bool replace;
    std::string_view replacement;
    std::string expected;
  };
  const Case cases[] = {
      {false, "?", "abc"},
      {true, "?", "a?b??c"},
      {true, "", "abc"},
      {true, "<>", "a<>b<><>c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.replacement) + (c.replace ? " replace" : " drop"));
    std::string output = "old";
    Zarnel::RemoveNonPrint(input, output, c.replace, c.replacement);
    EXPECT_EQ(output, c.expected);
    std::string text = input;
    Zarnel::RemoveNonPrint(text, c.replace, c.replacement);
    EXPECT_EQ(text, c.expected);
  }
  const char dot = '.';
  std::string output = "old";
  Zarnel::RemoveNonPrint(input, output, dot);
  EXPECT_EQ(output, "a.b..c");
  std::string text = input;
  Zarnel::RemoveNonPrint(text, dot);
  EXPECT_EQ(text, "a.b..c");
}

TEST(EscapeNonPrint, WritesNonPrintableBytesAsLowercaseHex) {
  struct Case {
    std::string input, expected;
  };
  const Case cases[] = {
      {"", ""},
      {"plain \\ text~", "plain \\ text~"},
      {"\n", "\\x0a"},
      {"\xFF", "\\xff"},
      {"a\0b"s, "a\\x00b"},
      {"\x1F\x7F\x80", "\\x1f\\x7f\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::string output = "old";
    Zarnel::EscapeNonPrint(c.input, output);
    EXPECT_EQ(output, c.expected);
    std::string text = c.input;
    Zarnel::EscapeNonPrint(text);
    EXPECT_EQ(text, c.expected);
  }
  EXPECT_EQ(std::string(Zarnel::hexchars, 16), "0123456789abcdef");
}

}  // namespace
