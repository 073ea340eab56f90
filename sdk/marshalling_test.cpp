// Number conversions of the marshalling, and the declaration text that registrations build.
#include <cmath>
#include <limits>
#include <string>

#include "gtest/gtest.h"
#include "zarnelMacros.h"

namespace Zarnel {
const char* GetZarnelModuleName() { return "Test"; }
}  // namespace Zarnel

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Marshalling, NumberToUnsigned64) {
  const struct {
    double in;
    uint64_t out;
  } rows[] = {
      {0, 0},
      {3.9, 3},
      {-1, UINT64_MAX},
      {-3.9, UINT64_MAX - 2},
      {-0.5, 0},
      {9007199254740993.0, 9007199254740992u},
      {18446744073709551616.0, UINT64_MAX},
      {kInf, UINT64_MAX},
      {-kInf, uint64_t{1} << 63},
      {-9223372036854775808.0, uint64_t{1} << 63},
      {std::nan(""), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    EXPECT_EQ(Zarnel::NumberToUInt64(row.in), row.out);
  }
}

TEST(Marshalling, NumberToInt) {
  const struct {
    double in;
    int out;
  } rows[] = {
      {0, 0},
      {3.9, 3},
      {-3.9, -3},
      {-1, -1},
      {2147483647, INT32_MAX},
      {2147483648.0, INT32_MAX},
      {1e300, INT32_MAX},
      {kInf, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      // Below -2^31 the low 32 bits of the 64-bit value are kept.
      {-2147483649.0, INT32_MAX},
      {-3e9, 1294967296},
      {-kInf, 0},
      {std::nan(""), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    EXPECT_EQ(Zarnel::NumberToInt(row.in), row.out);
  }
}

namespace natives {
std::string WithContext(uint64_t, Zarnel::IContext*) { return ""; }
int ContextOnly(Zarnel::IContext*) { return 0; }
uint64_t Nothing() { return 0; }
void Procedure(const std::string&, bool, int, Zarnel::IContext*) {}
}  // namespace natives

TEST(Definition, RegistrationsBuildTheRawTextAndNormaliseIt) {
  std::string& text = Zarnel::DefinitionText();
  text.clear();
  Zarnel::RegisterType("Test.Thing", "zarnel_module_CreateThing");
  Zarnel::RegisterFunction(&natives::WithContext, "Test.WithContext", "zarnel_module_W");
  Zarnel::RegisterFunction(&natives::ContextOnly, "Test.ContextOnly", "zarnel_module_C");
  Zarnel::RegisterFunction(&natives::Nothing, "Test.Nothing", "zarnel_module_N");
  Zarnel::RegisterFunction(&natives::Procedure, "Test.Procedure", "zarnel_module_P");
  EXPECT_EQ(text,
            " TYPE Test.Thing : zarnel_module_CreateThing : NOTTHREADSAFE"
            " FUNCTION STRING Test.WithContext (NUMBER,) : zarnel_module_W"
            " FUNCTION NUMBER Test.ContextOnly () : zarnel_module_C"
            " FUNCTION NUMBER Test.Nothing() : zarnel_module_N"
            " PROCEDURE Test.Procedure (STRING,BOOLEAN,NUMBER,) : zarnel_module_P");
  const char* normalised = Zarnel::NormalisedDefinition();
  EXPECT_STREQ(normalised,
               " TYPE Test.Thing : zarnel_module_CreateThing : NOTTHREADSAFE"
               " FUNCTION STRING Test.WithContext (NUMBER) : zarnel_module_W"
               " FUNCTION NUMBER Test.ContextOnly () : zarnel_module_C"
               " FUNCTION NUMBER Test.Nothing() : zarnel_module_N"
               " PROCEDURE Test.Procedure (STRING,BOOLEAN,NUMBER) : zarnel_module_P");
  EXPECT_EQ(Zarnel::NormalisedDefinition(), normalised);
}

TEST(Definition, ReplaceAllStringsInPlaceNeverRescansInsertedText) {
  const struct {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } rows[] = {
      {"(,,)", ",,", ",", "(,)"},   {"a,,,b", ",,", ",", "a,,b"}, {"aaa", "a", "aa", "aaaaaa"},
      {"( ,x", "( ,", "( ", "( x"}, {"abc", "x", "y", "abc"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    std::string text = row.text;
    Zarnel::ReplaceAllStringsInPlace(text, row.pattern, row.replacement);
    EXPECT_EQ(text, row.expected);
  }
}

}  // namespace
