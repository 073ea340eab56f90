#include "Regex_re2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;
using Zarnel::RegexWrapper;
using Strings = std::vector<std::string>;

TEST(RegexWrapper, MatchIsWholeTextAndSearchIsAnywhere) {
  struct Case {
    std::string text, pattern;
    bool match, search;
  };
  const Case cases[] = {
      {"2023", "[-]{0,1}[0-9]+", true, true},
      {"-2023", "[-]{0,1}[0-9]+", true, true},
      {"2023a", "[-]{0,1}[0-9]+", false, true},
      {"13:45:00", "[0-9]{2}:[0-9]{2}:[0-9]{2}", true, true},
      {"13:45", "[0-9]{2}:[0-9]{2}:[0-9]{2}", false, false},
      {"", "", true, true},
      {"abc", "", false, true},
      {"(", "(", false, false},  // does not compile
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "' against '" + c.pattern + "'");
    EXPECT_EQ(RegexWrapper::Match(c.text, c.pattern), c.match);
    EXPECT_EQ(RegexWrapper::Match(c.text.c_str(), c.pattern.c_str()), c.match);
    EXPECT_EQ(RegexWrapper::Search(c.text, c.pattern), c.search);
    EXPECT_EQ(RegexWrapper::Search(c.text.c_str(), c.pattern.c_str()), c.search);
    const RegexWrapper compiled(c.pattern);
    EXPECT_EQ(compiled.Match(c.text), c.match);
    EXPECT_EQ(compiled.Match(c.text.c_str()), c.match);
    EXPECT_EQ(RegexWrapper::Match(c.text, compiled), c.match);
    EXPECT_EQ(RegexWrapper::Match(c.text.c_str(), compiled), c.match);
    EXPECT_EQ(RegexWrapper::Search(c.text, compiled), c.search);
    EXPECT_EQ(RegexWrapper::Search(c.text.c_str(), compiled), c.search);
  }
}

TEST(RegexWrapper, StringFormsPassNulBytesAndPointerFormsStopAtThem) {
  const std::string text = "a\0b"s;
  EXPECT_TRUE(RegexWrapper::Match(text, "a\\x00b"));
  EXPECT_FALSE(RegexWrapper::Match(text, "a"));
  EXPECT_TRUE(RegexWrapper::Match(text.c_str(), "a"));
  const RegexWrapper withNul("a\0b"s);
  EXPECT_EQ(withNul.Size(), 3u);
  EXPECT_TRUE(withNul.Match(text));
}

TEST(RegexWrapper, InvalidPatternKeepsItsTextAndMatchesNothing) {
  const RegexWrapper bad("(");
  EXPECT_FALSE(bad.IsValid());
  EXPECT_EQ(bad.NumberOfCapturingGroups(), 0);
  EXPECT_EQ(bad.GetPattern(), "(");
  EXPECT_EQ(bad.Size(), 1u);
  EXPECT_FALSE(bad.Match("("));
  EXPECT_FALSE(bad.Match(""));
  EXPECT_EQ(RegexWrapper::Replace("a(b", bad, "x"), "a(b");
  Strings matches = {"stale"};
  EXPECT_FALSE(RegexWrapper::Search("(", bad, matches));
  EXPECT_TRUE(matches.empty());

  EXPECT_FALSE(RegexWrapper::IsValid("("));
  EXPECT_FALSE(RegexWrapper::IsValid(std::string("[a-")));
  EXPECT_EQ(RegexWrapper::NumberOfCapturingGroups("("), 0);
  EXPECT_TRUE(RegexWrapper::IsValid("(a)(b)"));
  EXPECT_EQ(RegexWrapper::NumberOfCapturingGroups("(a)(?:b)(c)"), 2);
  EXPECT_EQ(RegexWrapper("(a)(?:b)(c)").NumberOfCapturingGroups(), 2);
}

TEST(RegexWrapper, NullPatternTextIsTheEmptyPattern) {
  RegexWrapper fromNull(static_cast<const char*>(nullptr));
  RegexWrapper setNull("abc");
  setNull.Set(static_cast<const char*>(nullptr));
  for (const RegexWrapper* wrapper : {&fromNull, &setNull}) {
    EXPECT_TRUE(wrapper->IsValid());
    EXPECT_EQ(wrapper->Size(), 0u);
    EXPECT_EQ(wrapper->GetPattern(), "");
    EXPECT_TRUE(wrapper->Match(""));
    EXPECT_FALSE(wrapper->Match("a"));
  }
}

TEST(RegexWrapper, NullArgumentsGiveTheNeutralResult) {
  const char* const kNull = nullptr;
  const RegexWrapper digits("[0-9]+");
  EXPECT_FALSE(RegexWrapper::IsValid(kNull));
  EXPECT_FALSE(digits.Match(kNull));
  EXPECT_FALSE(RegexWrapper::Match(kNull, "a"));
  EXPECT_FALSE(RegexWrapper::Match("a", kNull));
  EXPECT_FALSE(RegexWrapper::Match(kNull, digits));
  EXPECT_FALSE(RegexWrapper::Search(kNull, "a"));
  EXPECT_FALSE(RegexWrapper::Search("a", kNull));
  EXPECT_FALSE(RegexWrapper::Search(kNull, digits));

  Strings matches = {"kept"};
  EXPECT_FALSE(RegexWrapper::Search(kNull, "(a)", matches));
  EXPECT_FALSE(RegexWrapper::Search("a", kNull, matches));
  EXPECT_FALSE(RegexWrapper::Search(kNull, digits, matches));
  EXPECT_EQ(matches, Strings{"kept"});

  EXPECT_EQ(RegexWrapper::Replace(kNull, "a", "b"), "");
  EXPECT_EQ(RegexWrapper::Replace("aa", kNull, "b"), "aa");
  EXPECT_EQ(RegexWrapper::Replace("aa", "a", kNull), "aa");
  EXPECT_EQ(RegexWrapper::Replace(kNull, digits, "x"), "");
  EXPECT_EQ(RegexWrapper::Replace("1a2", digits, kNull), "1a2");
}

TEST(RegexWrapper, MovedFromWrapperBehavesAsMissing) {
  RegexWrapper source("[0-9]+");
  const RegexWrapper taken(std::move(source));
  EXPECT_TRUE(taken.Match("42"));
  // The moved-from object holds no container: every operation gives its neutral result.
  EXPECT_FALSE(source.IsValid());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(source.GetPattern(), "");
  EXPECT_EQ(source.Size(), 0u);
  EXPECT_EQ(source.NumberOfCapturingGroups(), 0);
  EXPECT_FALSE(source.Match("42"));
  EXPECT_FALSE(source.Match(std::string("42")));
  EXPECT_FALSE(RegexWrapper::Match("42", source));
  EXPECT_FALSE(RegexWrapper::Search("42", source));
  Strings matches = {"kept"};
  EXPECT_FALSE(RegexWrapper::Search(std::string("42"), source, matches));
  EXPECT_EQ(matches, Strings{"kept"});
  EXPECT_EQ(RegexWrapper::Replace(std::string("4a2"), source, "x"), "4a2");
  EXPECT_EQ(RegexWrapper::Replace("4a2", source, "x"), "4a2");
  // Set gives it a pattern again.
  source.Set("a");
  EXPECT_TRUE(source.Match("a"));
}

TEST(RegexWrapper, CaptureSearchReturnsGroupsInOrder) {
  struct Case {
    std::string text, pattern;
    bool found;
    Strings groups;
  };
  const Case cases[] = {
      {"ab12", "([a-z]+)([0-9]+)", true, {"ab", "12"}},
      {"x ab12 cd34", "([a-z]+)([0-9]+)", true, {"ab", "12"}},  // first match only
      {"ab12", "[a-z]+", false, {}},                            // matches, but no group
      {"b", "(a)|(b)", true, {"", "b"}},  // a group that took no part is empty
      {"ab12", "([0-9]+)x", false, {}},
      {"ab12", "(", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "' against '" + c.pattern + "'");
    Strings matches = {"earlier", "results"};
    EXPECT_EQ(RegexWrapper::Search(c.text, c.pattern, matches), c.found);
    EXPECT_EQ(matches, c.groups);
    matches = {"earlier"};
    EXPECT_EQ(RegexWrapper::Search(c.text.c_str(), c.pattern.c_str(), matches), c.found);
    EXPECT_EQ(matches, c.groups);
    const RegexWrapper compiled(c.pattern);
    matches = {"earlier"};
    EXPECT_EQ(RegexWrapper::Search(c.text, compiled, matches), c.found);
    EXPECT_EQ(matches, c.groups);
    matches = {"earlier"};
    EXPECT_EQ(RegexWrapper::Search(c.text.c_str(), compiled, matches), c.found);
    EXPECT_EQ(matches, c.groups);
    matches = {"earlier"};
    EXPECT_EQ(Zarnel::ComputeMatches(c.text, re2::RE2(c.pattern), matches), c.found);
    EXPECT_EQ(matches, c.groups);
  }
}

TEST(RegexWrapper, ReplaceRewritesEveryMatch) {
  struct Case {
    std::string str, pattern, rewrite, expected;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"a-b-c", "-", "<\\0>", "a<->b<->c"},
      {"2024-03-05", "([0-9]+)-([0-9]+)-([0-9]+)", "\\3.\\2.\\1", "05.03.2024"},
      {"aaa", "a", "", ""},
      {"abc", "x", "y", "abc"},
      {"a-b", "(", "x", "a-b"},          // pattern does not compile
      {"a-b", "(-)", "\\2", "a-b"},      // group the pattern lacks
      {"a-b-c", "-", "[\\x]", "a-b-c"},  // stray escape: RE2 would write a partial result
      {"a-b", "-", "x\\", "a-b"},        // trailing backslash
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.str + "' '" + c.pattern + "' '" + c.rewrite + "'");
    EXPECT_EQ(RegexWrapper::Replace(c.str, c.pattern, c.rewrite), c.expected);
    EXPECT_EQ(RegexWrapper::Replace(c.str.c_str(), c.pattern.c_str(), c.rewrite.c_str()),
              c.expected);
    const RegexWrapper compiled(c.pattern);
    EXPECT_EQ(RegexWrapper::Replace(c.str, compiled, c.rewrite), c.expected);
    EXPECT_EQ(RegexWrapper::Replace(c.str.c_str(), compiled, c.rewrite.c_str()), c.expected);
  }
}

TEST(RegexWrapper, SetLeavesOlderCopiesOnTheirPattern) {
  RegexWrapper wrapper("[0-9]+");
  const RegexWrapper before = wrapper;
  wrapper.Set(std::string("[a-z]+"));
  EXPECT_TRUE(wrapper.Match("abc"));
  EXPECT_FALSE(wrapper.Match("123"));
  EXPECT_EQ(wrapper.GetPattern(), "[a-z]+");
  EXPECT_TRUE(before.Match("123"));
  EXPECT_FALSE(before.Match("abc"));
  EXPECT_EQ(before.GetPattern(), "[0-9]+");

  // The old compiled form lives as long as a copy holds it.
  RegexWrapper last("x+");
  {
    RegexWrapper holder = last;
    last.Set("y+");
    last = holder;
  }
  EXPECT_TRUE(last.Match("xx"));
}

TEST(RegexWrapper, OneSharedWrapperMatchesFromManyThreads) {
  const RegexWrapper shared("([0-9]{2}):([0-9]{2}):([0-9]{2})");
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared, &failures, t] {
      for (int i = 0; i < kRounds; ++i) {
        const RegexWrapper copy = shared;  // copies share the compiled form
        const std::string hh = std::to_string(10 + (t + i) % 14);
        const std::string mm = std::to_string(10 + i % 50);
        const std::string time = hh + ":" + mm + ":" + std::to_string(10 + t);
        Strings groups;
        const bool ok = copy.Match(time) && !shared.Match(time + "x") &&
                        RegexWrapper::Search("at " + time, shared, groups) &&
                        groups == Strings{hh, mm, std::to_string(10 + t)} &&
                        RegexWrapper::Replace(time, shared, "\\3") == std::to_string(10 + t);
        if (!ok) failures.fetch_add(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
