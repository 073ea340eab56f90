// Number conversions of the marshalling, the bounded text result, and the declaration text that
// registrations build.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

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
Zarnel::BoundedText<8> Borrowing(std::string_view, Zarnel::IContext*) { return {}; }
}  // namespace natives

TEST(Definition, RegistrationsBuildTheRawTextAndNormaliseIt) {
  std::string& text = Zarnel::DefinitionText();
  text.clear();
  Zarnel::RegisterType("Test.Thing", "zarnel_module_CreateThing");
  Zarnel::RegisterFunction(&natives::WithContext, "Test.WithContext", "zarnel_module_W");
  Zarnel::RegisterFunction(&natives::ContextOnly, "Test.ContextOnly", "zarnel_module_C");
  Zarnel::RegisterFunction(&natives::Nothing, "Test.Nothing", "zarnel_module_N");
  Zarnel::RegisterFunction(&natives::Procedure, "Test.Procedure", "zarnel_module_P");
  Zarnel::RegisterFunction(&natives::Borrowing, "Test.Borrowing", "zarnel_module_B");
  EXPECT_EQ(text,
            " TYPE Test.Thing : zarnel_module_CreateThing : NOTTHREADSAFE"
            " FUNCTION STRING Test.WithContext (NUMBER,) : zarnel_module_W"
            " FUNCTION NUMBER Test.ContextOnly () : zarnel_module_C"
            " FUNCTION NUMBER Test.Nothing() : zarnel_module_N"
            " PROCEDURE Test.Procedure (STRING,BOOLEAN,NUMBER,) : zarnel_module_P"
            " FUNCTION STRING Test.Borrowing (STRING,) : zarnel_module_B");
  const char* normalised = Zarnel::NormalisedDefinition();
  EXPECT_STREQ(normalised,
               " TYPE Test.Thing : zarnel_module_CreateThing : NOTTHREADSAFE"
               " FUNCTION STRING Test.WithContext (NUMBER) : zarnel_module_W"
               " FUNCTION NUMBER Test.ContextOnly () : zarnel_module_C"
               " FUNCTION NUMBER Test.Nothing() : zarnel_module_N"
               " PROCEDURE Test.Procedure (STRING,BOOLEAN,NUMBER) : zarnel_module_P"
               " FUNCTION STRING Test.Borrowing (STRING) : zarnel_module_B");
  EXPECT_EQ(Zarnel::NormalisedDefinition(), normalised);
}

TEST(BoundedText, HoldsAtMostOneByteLessThanItsBuffer) {
  Zarnel::BoundedText<6> text;
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text, "");
  static_assert(Zarnel::BoundedText<6>::kMaxSize == 5 && Zarnel::BoundedText<6>::BufferSize() == 6);
  const struct {
    const char* written;
    std::size_t size;
    const char* expected;
  } rows[] = {
      {"0123456", 3, "012"},
      {"0123456", 5, "01234"},
      {"0123456", 6, "01234"},  // cut to the largest size
      {"0123456", 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    std::memcpy(text.Buffer(), row.written, text.BufferSize());
    text.SetSize(row.size);
    EXPECT_EQ(text, row.expected);
    EXPECT_EQ(std::string(text), row.expected);
    EXPECT_EQ(std::string_view(text), row.expected);
    EXPECT_EQ(text.size(), std::strlen(row.expected));
  }
  std::memcpy(text.Buffer(), "0a\0b", 4);
  text.SetSize(4);
  EXPECT_EQ(text, std::string_view("0a\0b", 4));  // NUL bytes count
  EXPECT_NE(text, "0a");
  text.RemoveFirst();
  EXPECT_EQ(text, std::string_view("a\0b", 3));
  text.SetSize(0);
  text.RemoveFirst();  // nothing to remove
  EXPECT_TRUE(text.empty());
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
