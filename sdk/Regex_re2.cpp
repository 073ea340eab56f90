#include "Regex_re2.h"

#include <cstdio>
#include <utility>

namespace Zarnel {

namespace {

// Checks a caller's precondition (a pointer or container that must be present). A failed
// check is a caller's error that a script can reach, so it never stops the process: debug
// builds name the missing thing on stderr, and every caller returns its neutral result.
bool Expect(bool ok, const char* what) {
#ifndef NDEBUG
  if (!ok) std::fprintf(stderr, "Regex_re2: assertion failed: %s\n", what);
#else
  (void)what;
#endif
  return ok;
}

#define REGEX_EXPECT(thing) Expect(static_cast<bool>(thing), #thing)

bool FullMatch(re2::StringPiece text, const re2::RE2& re) {
  return re.ok() && re2::RE2::FullMatch(text, re);
}

bool PartialMatch(re2::StringPiece text, const re2::RE2& re) {
  return re.ok() && re2::RE2::PartialMatch(text, re);
}

// Rewrites every match of re in *str. RE2 appends a rejected rewrite partially while it
// replaces, so the rewrite is checked first and a rejected one leaves *str as it was.
void GlobalReplace(std::string* str, const re2::RE2& re, re2::StringPiece rewrite) {
  std::string error;
  if (!re.ok() || !re.CheckRewriteString(rewrite, &error)) return;
  re2::RE2::GlobalReplace(str, re, rewrite);
}

}  // namespace

RegexWrapper::RegexContainer::RegexContainer(const std::string& pattern) : fRegex(pattern) {}

RegexWrapper::RegexContainer::RegexContainer(const char* pattern) : fRegex(pattern) {}

RegexWrapper::RegexWrapper(const std::string& pattern)
    : fRegexContainer(std::make_shared<const RegexContainer>(pattern)) {}

RegexWrapper::RegexWrapper(const char* pattern)
    : fRegexContainer(std::make_shared<const RegexContainer>(pattern != nullptr ? pattern : "")) {}

void RegexWrapper::Set(const std::string& pattern) {
  fRegexContainer = std::make_shared<const RegexContainer>(pattern);
}

void RegexWrapper::Set(const char* pattern) {
  fRegexContainer = std::make_shared<const RegexContainer>(pattern != nullptr ? pattern : "");
}

const std::string& RegexWrapper::GetPattern() const {
  static const std::string sEmpty;
  if (!fRegexContainer) return sEmpty;
  return fRegexContainer->GetRegex().pattern();
}

std::size_t RegexWrapper::Size() const { return GetPattern().size(); }

bool RegexWrapper::IsValid() const { return fRegexContainer && fRegexContainer->GetRegex().ok(); }

int32_t RegexWrapper::NumberOfCapturingGroups() const {
  if (!IsValid()) return 0;
  return fRegexContainer->GetRegex().NumberOfCapturingGroups();
}

bool RegexWrapper::Match(const std::string& text) const {
  if (!REGEX_EXPECT(fRegexContainer)) return false;
  return FullMatch(text, fRegexContainer->GetRegex());
}

bool RegexWrapper::Match(const char* text) const {
  if (!REGEX_EXPECT(text)) return false;
  if (!REGEX_EXPECT(fRegexContainer)) return false;
  return FullMatch(text, fRegexContainer->GetRegex());
}

bool RegexWrapper::IsValid(const std::string& pattern) { return re2::RE2(pattern).ok(); }

bool RegexWrapper::IsValid(const char* pattern) {
  if (!REGEX_EXPECT(pattern)) return false;
  return re2::RE2(pattern).ok();
}

int32_t RegexWrapper::NumberOfCapturingGroups(const std::string& pattern) {
  const re2::RE2 re(pattern);
  return re.ok() ? re.NumberOfCapturingGroups() : 0;
}

bool RegexWrapper::Match(const std::string& text, const std::string& pattern) {
  return FullMatch(text, re2::RE2(pattern));
}

bool RegexWrapper::Match(const char* text, const char* pattern) {
  if (!REGEX_EXPECT(pattern)) return false;
  if (!REGEX_EXPECT(text)) return false;
  return FullMatch(text, re2::RE2(pattern));
}

bool RegexWrapper::Search(const std::string& text, const std::string& pattern) {
  return PartialMatch(text, re2::RE2(pattern));
}

bool RegexWrapper::Search(const char* text, const char* pattern) {
  if (!REGEX_EXPECT(pattern)) return false;
  if (!REGEX_EXPECT(text)) return false;
  return PartialMatch(text, re2::RE2(pattern));
}

bool RegexWrapper::Search(const std::string& text, const std::string& pattern,
                          std::vector<std::string>& matches) {
  return ComputeMatches(text, re2::RE2(pattern), matches);
}

bool RegexWrapper::Search(const char* text, const char* pattern,
                          std::vector<std::string>& matches) {
  if (!REGEX_EXPECT(pattern)) return false;
  if (!REGEX_EXPECT(text)) return false;
  return Search(std::string(text), std::string(pattern), matches);
}

std::string RegexWrapper::Replace(const std::string& str, const std::string& pattern,
                                  const std::string& rewrite) {
  std::string result(str);
  GlobalReplace(&result, re2::RE2(pattern), rewrite);
  return result;
}

std::string RegexWrapper::Replace(const char* str, const char* pattern, const char* rewrite) {
  if (!REGEX_EXPECT(str)) return std::string();
  if (!REGEX_EXPECT(pattern)) return std::string(str);
  if (!REGEX_EXPECT(rewrite)) return std::string(str);
  return Replace(std::string(str), std::string(pattern), std::string(rewrite));
}

bool RegexWrapper::Match(const std::string& text, const RegexWrapper& pattern) {
  if (!REGEX_EXPECT(pattern.fRegexContainer)) return false;
  return FullMatch(text, pattern.fRegexContainer->GetRegex());
}

bool RegexWrapper::Match(const char* text, const RegexWrapper& pattern) {
  if (!REGEX_EXPECT(text)) return false;
  if (!REGEX_EXPECT(pattern.fRegexContainer)) return false;
  return FullMatch(text, pattern.fRegexContainer->GetRegex());
}

bool RegexWrapper::Search(const std::string& text, const RegexWrapper& pattern) {
  if (!REGEX_EXPECT(pattern.fRegexContainer)) return false;
  return PartialMatch(text, pattern.fRegexContainer->GetRegex());
}

bool RegexWrapper::Search(const char* text, const RegexWrapper& pattern) {
  if (!REGEX_EXPECT(text)) return false;
  if (!REGEX_EXPECT(pattern.fRegexContainer)) return false;
  return PartialMatch(text, pattern.fRegexContainer->GetRegex());
}

bool RegexWrapper::Search(const std::string& text, const RegexWrapper& regex,
                          std::vector<std::string>& matches) {
  if (!REGEX_EXPECT(regex.fRegexContainer)) return false;
  return ComputeMatches(text, regex.fRegexContainer->GetRegex(), matches);
}

bool RegexWrapper::Search(const char* text, const RegexWrapper& regex,
                          std::vector<std::string>& matches) {
  if (!REGEX_EXPECT(text)) return false;
  return Search(std::string(text), regex, matches);
}

std::string RegexWrapper::Replace(const std::string& str, const RegexWrapper& pattern,
                                  const std::string& rewrite) {
  std::string result(str);
  if (REGEX_EXPECT(pattern.fRegexContainer)) {
    GlobalReplace(&result, pattern.fRegexContainer->GetRegex(), rewrite);
  }
  return result;
}

std::string RegexWrapper::Replace(const char* str, const RegexWrapper& pattern,
                                  const char* rewrite) {
  if (!REGEX_EXPECT(str)) return std::string();
  if (!REGEX_EXPECT(rewrite)) return std::string(str);
  return Replace(std::string(str), pattern, std::string(rewrite));
}

bool ComputeMatches(const std::string& text, const re2::RE2& re,
                    std::vector<std::string>& matches) {
  if (!re.ok()) {
    matches.clear();
    return false;
  }
  const int n = re.NumberOfCapturingGroups();
  std::vector<std::string> groups(static_cast<std::size_t>(n));
  std::vector<re2::RE2::Arg> args;
  args.reserve(groups.size());
  for (std::string& group : groups) args.emplace_back(&group);
  std::vector<const re2::RE2::Arg*> argPointers;
  argPointers.reserve(args.size());
  for (const re2::RE2::Arg& arg : args) argPointers.push_back(&arg);

  const bool matched = re2::RE2::PartialMatchN(text, re, argPointers.data(), n);
  matches.clear();
  if (!matched) return false;
  matches = std::move(groups);
  return !matches.empty();
}

}  // namespace Zarnel
