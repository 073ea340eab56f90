#include <gtest/gtest.h>
#include <pthread.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_util.h"

#if defined(__SANITIZE_ADDRESS__)
#define JSON_TEST_WITH_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JSON_TEST_WITH_LSAN 1
#endif
#endif
#ifdef JSON_TEST_WITH_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using json_test::Compact;
using json_test::RoundTrip;

struct ErrorCase {
  const char* name;
  std::string text;
  const char* message;
  size_t line;
};

// Every message of the reader, with the line (0-based) where reading stopped.
TEST(JsonReader, EveryMessageWithItsLine) {
  const std::vector<ErrorCase> cases = {
      {"empty", "", "unexpected end of input", 0},
      {"blanks and breaks", " \n\r\n \n", "unexpected end of input", 3},
      {"bad byte", "@", "not a JSON value", 0},
      {"cut literal", "tru", "not a JSON value", 0},
      {"misspelled literal", "[nul]", "not a JSON value", 0},
      {"minus alone", "-", "not a number", 0},
      {"minus letter", "\n-a", "not a number", 1},
      {"point without digit", "1.", "minimum one digit after decimal dot required", 0},
      {"exponent without digit", "1e", "minimum one digit after exponent required", 0},
      {"exponent sign only", "1e+", "minimum one digit after exponent required", 0},
      {"huge exponent", "1e400", "real number out of double range", 0},
      {"huge negative", "-1e400", "real number out of double range", 0},
      {"long integer part", "-1" + std::string(400, '0'), "real number out of double range", 0},
      {"long integer part with exponent", "9" + std::string(305, '0') + "e9",
       "real number out of double range", 0},
      {"unterminated string", "\"abc", "string quote sign expected", 0},
      {"backslash at end", "\"abc\\", "string quote sign expected", 0},
      {"raw line feed", "\"a\nb\"", "control character must be quoted", 0},
      {"raw tab", "\"a\tb\"", "control character must be quoted", 0},
      {"bad escape", "\"\\x\"", "illegally quoted character", 0},
      {"short u escape", "\"\\u12\"", "incorrect utf16 char quoting", 0},
      {"u escape at end", "\"\\u1234", "incorrect utf16 char quoting", 0},
      {"non-hex u escape", "\"\\u12G4\"", "incorrect utf16 char quoting", 0},
      {"bad low surrogate", "\"\\uD834\\uDD1X\"", "incorrect utf32 char quoting", 0},
      {"object cut after brace", "{", "illegal object", 0},
      {"object cut after comma", "{\"a\":1,", "illegal object", 0},
      {"object cut after colon", "{\"a\":", "unexpected end of input while parsing a value", 0},
      {"object trailing comma", "{\"a\":1,}", "object list must not end with a comma", 0},
      {"object leading comma", "{,\"a\":1}", "expected key value pair in front before comma", 0},
      {"object double comma", "{\"a\":1,,\"b\":2}", "expected key value pair in front before comma",
       0},
      {"object missing comma", "{\"a\":1\n\"b\":2}",
       "comma separator expected between key value pairs", 1},
      {"object missing colon", "{\"a\" 1}", "colon expected", 0},
      {"object unquoted key", "{a:1}", "string quote sign expected while parsing a key", 0},
      {"object bad value", "{\"a\":x}", "not a JSON value while parsing a value", 0},
      {"nested bad value", "{\"a\":{\"b\":x}}",
       "not a JSON value while parsing a value while parsing a value", 0},
      {"array cut after comma", "[1,", "illegal array", 0},
      {"array cut", "[", "illegal array", 0},
      {"array trailing comma", "[1,]", "array must not end with comma", 0},
      {"array leading comma", "[,1]", "expected value in front before comma", 0},
      {"array double comma", "[1,,2]", "expected value in front before comma", 0},
      {"array missing comma", "[true false]", "comma separator expected between values", 0},
      {"array element error has no suffix", "[1,\n\n x]", "not a JSON value", 2},
      {"trailing garbage", "true X", "illegal trailing characters after value", 0},
      {"literal prefix", "trueX", "illegal trailing characters after value", 0},
      {"leading zero", "0123", "illegal trailing characters after value", 0},
      {"two values", "1\r\n2", "illegal trailing characters after value", 1},
      {"CR LF, LF CR, LF LF", "[\r\n\n\r\n\n@]", "not a JSON value", 4},
      {"CR CR counts two", "[\r\r@]", "not a JSON value", 2},
      {"invalid UTF-8", "\"a\xFF\"",
       "illegal UTF8 character found at position 1 in string which starts with \"a\"", 0},
      {"invalid UTF-8 first byte", "\"\xFF\"", "illegal UTF8 character found at position 0", 0},
      {"invalid UTF-8 key", "{\"k\xC3\":1}",
       "illegal UTF8 character found at position 1 in string which starts with \"k\" while "
       "parsing a key",
       0},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParserContext ctx;
    ctx.fKeepOrder = true;
    EXPECT_FALSE(JsonValue::ReadFromString(c.text, &ctx, nullptr));
    EXPECT_EQ(ctx.fError, c.message);
    EXPECT_EQ(ctx.fLine, c.line);
    EXPECT_FALSE(ctx.fComplete);
  }
}

TEST(JsonReader, LongInvalidStringQuotesAtMostTwentyBytes) {
  ParserContext ctx;
  const std::string head(30, 'x');
  EXPECT_FALSE(JsonValue::ReadFromString("\"" + head + "\xFF\"", &ctx, nullptr));
  EXPECT_EQ(ctx.fError,
            "illegal UTF8 character found at position 30 in string which starts "
            "with \"" +
                std::string(20, 'x') + "\"");
}

struct NumberCase {
  const char* text;
  JsonValue::EJsonValueType type;
  const char* written;  // compact text as read
  bool largeUnsigned;
};

TEST(JsonReader, NumberRules) {
  const std::vector<NumberCase> cases = {
      {"0", JsonValue::kTypeInteger, "0", false},
      {"-0", JsonValue::kTypeInteger, "0", false},
      {"42", JsonValue::kTypeInteger, "42", false},
      {"-42", JsonValue::kTypeInteger, "-42", false},
      {"9223372036854775807", JsonValue::kTypeInteger, "9223372036854775807", false},
      {"9223372036854775808", JsonValue::kTypeInteger, "9223372036854775808", true},
      {"18446744073709551615", JsonValue::kTypeInteger, "18446744073709551615", true},
      {"-9223372036854775807", JsonValue::kTypeInteger, "-9223372036854775807", false},
      // Beyond 64 bits the number is a real that keeps its text.
      {"18446744073709551616", JsonValue::kTypeReal, "18446744073709551616", false},
      {"-9223372036854775808", JsonValue::kTypeReal, "-9223372036854775808", false},
      {"123456789012345678901234567890", JsonValue::kTypeReal, "123456789012345678901234567890",
       false},
      // Reals keep their text unless the exponent has two digits or the fraction 18.
      {"1.50", JsonValue::kTypeReal, "1.50", false},
      {"-0.0", JsonValue::kTypeReal, "-0.0", false},
      {"1E5", JsonValue::kTypeReal, "1E5", false},
      {"1e+5", JsonValue::kTypeReal, "1e+5", false},
      {"1e10", JsonValue::kTypeReal, "1e+10", false},                // converted, 1 digit
      {"1.5e10", JsonValue::kTypeReal, "1.5e+10", false},            // converted, 2 digits
      {"0.500000000000000000", JsonValue::kTypeReal, "0.5", false},  // 18 fraction digits
      {"1e-400", JsonValue::kTypeReal, "0.0", false},                // too small: 0
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    ParserContext ctx;
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(c.text, &ctx, nullptr);
    ASSERT_TRUE(v) << ctx.fError;
    EXPECT_EQ(v->Type(), c.type);
    EXPECT_EQ(Compact(v), c.written);
    if (c.type == JsonValue::kTypeInteger) {
      EXPECT_EQ(static_cast<JsonInteger*>(v.get())->IsLargeUnsigned(), c.largeUnsigned);
    }
  }
}

TEST(JsonReader, DigitRunsEndAtEveryPositionAndByte) {
  // Runs of digits are scanned a word at a time: every length, followed by the bytes next to
  // the digits and by bytes with the high bit set, must end the number at the same place.
  for (size_t length = 1; length <= 24; ++length) {
    const std::string digits = std::string("12345678901234567890123456789").substr(0, length);
    for (const char* after : {"", " ", ",", "]", "/", ":", "\x80", "\xC3\xA9", "x"}) {
      SCOPED_TRACE(length);
      SCOPED_TRACE(after);
      const std::string text = "[1." + digits + after;
      ParserContext ctx;
      ctx.fAllowNonUTF8 = true;
      JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(text + "]", &ctx, nullptr);
      const std::string tail = after;
      if (tail.empty() || tail == " ") {
        ASSERT_TRUE(v) << ctx.fError;
        // Eighteen fraction digits or more are converted at once (and written back rounded).
        if (length < 18) {
          EXPECT_EQ(Compact(v), "[1." + digits + "]");
        }
      } else if (tail == ",") {
        EXPECT_FALSE(v);
        EXPECT_EQ(ctx.fError, "array must not end with comma");
      } else if (tail == "]") {
        EXPECT_FALSE(v);
        EXPECT_EQ(ctx.fError, "illegal trailing characters after value");
      } else {
        EXPECT_FALSE(v);
        EXPECT_EQ(ctx.fError, "comma separator expected between values");
        EXPECT_EQ(ctx.fPos, 3 + length);  // stopped on the byte after the digits
      }
    }
  }
  // Integers of 19 digits and more: the first 19 need no overflow check, the rest do.
  const struct {
    const char* text;
    const char* written;
  } integers[] = {
      {"9999999999999999999", "9999999999999999999"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775807", "-9223372036854775807"},
  };
  for (const auto& c : integers) {
    SCOPED_TRACE(c.text);
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(c.text, nullptr, nullptr);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Type(), JsonValue::kTypeInteger);
    EXPECT_EQ(Compact(v), c.written);
  }
}

TEST(JsonReader, DigitCountIsTheOutputPrecisionOnceRead) {
  // 1.5 counts 2 digits, 0.001 counts 4, 123.456e7 counts 6, 1e5 counts 1.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"1.50", "1.5"},    {"0.001", "0.001"}, {"123.456e7", "1.23456e+09"}, {"1e5", "1e+05"},
      {"100.0", "100.0"}, {"-2.50", "-2.5"},  {"3.14159265", "3.14159265"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(c.first, nullptr, nullptr);
    ASSERT_TRUE(v);
    EXPECT_EQ(Compact(v), c.first);  // kept text until the value is read
    v->GetAsReal();
    EXPECT_EQ(Compact(v), c.second);
  }
}

// Switches the process to a locale with a decimal comma (building one with localedef in a
// temporary folder when none is installed); restores the C locale when done.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    if (Try()) return;
    char folder[] = "/tmp/json_locale_XXXXXX";
    if (!mkdtemp(folder)) return;
    const std::string command =
        std::string("localedef -i de_DE -f UTF-8 ") + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    fFolder = folder;
    setenv("LOCPATH", folder, 1);
    Try();
  }
  ~DecimalCommaLocale() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    std::error_code ec;
    if (!fFolder.empty()) std::filesystem::remove_all(fFolder, ec);
  }
  bool Active() const { return fActive; }

 private:
  bool Try() {
#ifdef JSON_TEST_WITH_LSAN
    __lsan::ScopedDisabler libcKeepsLocaleState;  // its LOCPATH copy is never freed
#endif
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) return false;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    fActive = std::string(probe) == "1,5";
    if (fActive) std::locale::global(std::locale("de_DE.UTF-8"));
    return fActive;
  }
  bool fActive = false;
  std::string fFolder;  // the locale built for the test, if any
};

TEST(JsonReader, NumbersDoNotDependOnTheProcessLocale) {
  DecimalCommaLocale locale;
  ASSERT_TRUE(locale.Active()) << "no locale with a decimal comma: localedef (Debian package "
                                  "libc-bin) builds one from the locale sources of Debian "
                                  "package locales";
  JsonAutoRefPtr<JsonValue> v =
      JsonValue::ReadFromString("[1.25e10,0.5,2.50,\"3.75\"]", nullptr, nullptr);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->NodeFromPath("0")->GetAsReal(), 1.25e10);
  EXPECT_EQ(v->NodeFromPath("1")->GetAsReal(), 0.5);
  EXPECT_EQ(v->NodeFromPath("2")->GetAsReal(), 2.5);
  EXPECT_EQ(v->NodeFromPath("3")->GetAsReal(), 3.75);
  EXPECT_EQ(Compact(v), "[1.25e+10,0.5,2.5,\"3.75\"]");
  JsonArray a;
  a.AddReal(2.25);
  a.AddReal(1e-7);
  a.AddReal(1e20);
  EXPECT_EQ(Compact(&a), "[2.25,1e-07,100000000000000000000.0]");
}

struct StringCase {
  const char* name;
  std::string text;  // the JSON string literal
  std::string decoded;
};

TEST(JsonReader, StringEscapesAndSurrogates) {
  const std::vector<StringCase> cases = {
      {"plain", "\"abc\"", "abc"},
      {"empty", "\"\"", ""},
      {"short escapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {"u escapes", R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {"zero byte", R"("a\u0000b")", std::string("a\0b", 3)},
      {"pair D834 DD1E", R"("\uD834\uDD1E")", "\xF0\x9D\x84\x9E"},
      {"pair D840 DC00", R"("\uD840\uDC00")", "\xF0\xA0\x80\x80"},
      {"lone high", R"("\uD800")", "\xED\xA0\x80"},
      {"lone low", R"("\uDFFF")", "\xED\xBF\xBF"},
      {"high then other escape", R"("\uD800\u0041")",
       "\xED\xA0\x80"
       "A"},
      {"high then text", R"("\uD800x")", "\xED\xA0\x80x"},
      {"raw UTF-8", "\"x\xC3\xA9\"", "x\xC3\xA9"},
      {"DEL and high bytes raw", "\"\x7F\xF0\x9F\x98\x80\"", "\x7F\xF0\x9F\x98\x80"},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.name);
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(c.text, nullptr, nullptr);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->Type(), JsonValue::kTypeString);
    EXPECT_EQ(v->GetAsString(), c.decoded);
  }
}

TEST(JsonReader, InvalidUTF8WithAndWithoutTheWholeInputCheck) {
  const std::string texts[] = {"\"a\xFF\"", "\"\xFF\"", "{\"\xC3\":1}"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    for (bool precheck : {true, false}) {
      ParserContext ctx;
      ctx.fPrecheckUTF8 = precheck;
      EXPECT_FALSE(JsonValue::ReadFromString(text, &ctx, nullptr));
      EXPECT_EQ(ctx.fError.rfind("illegal UTF8 character found at position ", 0), 0u);
      EXPECT_FALSE(ctx.fInputIsUTF8);
    }
    ParserContext lax;
    lax.fAllowNonUTF8 = true;
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(text, &lax, nullptr);
    ASSERT_TRUE(v) << lax.fError;
    EXPECT_EQ(Compact(v), text);  // kept and written unchanged
  }
  // A valid document passes the whole-input check once; strings are not checked again.
  ParserContext ctx;
  ASSERT_TRUE(JsonValue::ReadFromString("[\"\xC3\xA9\"]", &ctx, nullptr));
  EXPECT_TRUE(ctx.fInputIsUTF8);
  ParserContext unchecked;
  unchecked.fPrecheckUTF8 = false;
  ASSERT_TRUE(JsonValue::ReadFromString("[\"\xC3\xA9\"]", &unchecked, nullptr));
  EXPECT_FALSE(unchecked.fInputIsUTF8);
}

TEST(JsonReader, ByteOrderMarkAndWhitespace) {
  EXPECT_EQ(RoundTrip("\xEF\xBB\xBF"
                      "1"),
            "1");
  EXPECT_EQ(RoundTrip("\xEF\xBB\xBF \t\r\n[ 1 , { \"a\" : null } ]\n"), "[1,{\"a\":null}]");
  EXPECT_EQ(RoundTrip("\xEF\xBB"), "error: not a JSON value");
}

TEST(JsonReader, DuplicateKeysKeepTheLastValueAtTheFirstPosition) {
  struct Case {
    const char* text;
    const char* expected;
    uint64_t nextIndex;
  };
  // Objects of up to eight members and larger ones; replaced containers are released.
  const Case cases[] = {
      {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})", 2},
      {R"({"a":1,"a":2,"a":3})", R"({"a":3})", 1},
      {R"({"a":{"x":[1]},"b":2,"a":[3],"b":{"y":4}})", R"({"a":[3],"b":{"y":4}})", 2},
      {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"a":9})",
       R"({"a":9,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8})", 8},
      {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"b":{"z":0},"j":10,"i":11})",
       R"({"a":1,"b":{"z":0},"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":11,"j":10})", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RoundTrip(c.text), c.expected);
    ParserContext ctx;
    ctx.fKeepOrder = true;
    JsonAutoRefPtr<JsonObject> o = JsonObject::ReadFromString(c.text, &ctx);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->NextIndex(), c.nextIndex);
    EXPECT_EQ(o->Size(), c.nextIndex);
    EXPECT_TRUE(*o == *JsonObject::ReadFromString(c.expected, nullptr));
  }
  ParserContext strict;
  strict.fStrict = true;
  strict.fKeepOrder = true;
  EXPECT_EQ(Compact(JsonValue::ReadFromString(R"({"a":1,"a":2})", &strict, nullptr)), R"({"a":2})");
}

TEST(JsonReader, KeepOrderOptionDecidesTheObjectsOrder) {
  ParserContext ctx;
  ctx.fKeepOrder = true;
  JsonAutoRefPtr<JsonObject> o =
      JsonObject::ReadFromString(R"({"z":1,"y":{"x":2,"w":3},"v":4})", &ctx);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->KeepOrder());
  EXPECT_EQ(Compact(o.get()), R"({"z":1,"y":{"x":2,"w":3},"v":4})");
  ParserContext hash;
  o = JsonObject::ReadFromString(R"({"z":1})", &hash);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->KeepOrder());
}

TEST(JsonReader, TypedEntriesGiveNullWithoutMessageForOtherKinds) {
  ParserContext ctx;
  EXPECT_FALSE(JsonObject::ReadFromString("[1]", &ctx));
  EXPECT_EQ(ctx.fError, "");
  EXPECT_TRUE(ctx.fComplete);
  EXPECT_FALSE(JsonArray::ReadFromString("{}", &ctx, nullptr));
  EXPECT_TRUE(JsonArray::ReadFromString("[]", &ctx, nullptr));
  EXPECT_FALSE(JsonObject::ReadFromString("[1,]", &ctx));
  EXPECT_EQ(ctx.fError, "array must not end with comma");
}

TEST(JsonReader, ArraysReadGetRoomForExactlyTheirElements) {
  JsonAutoRefPtr<JsonArray> a = JsonArray::ReadFromString("[[1,2],[],[3]]", nullptr, nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Capacity(), 3u);
  EXPECT_EQ(a->AtIndexAsArray(0)->Capacity(), 2u);
  EXPECT_EQ(a->AtIndexAsArray(1)->Capacity(), 0u);
  JsonAutoRefPtr<JsonArray> two = a->AtIndexAsArray(0);
  two->AddInteger(3);  // appends follow the growth rule from there
  EXPECT_EQ(two->Capacity(), 10u);
}

TEST(JsonReader, ContextIsResetAndReusable) {
  ParserContext ctx;
  ctx.fKeepOrder = true;
  EXPECT_FALSE(JsonValue::ReadFromString("\n\n@", &ctx, nullptr));
  EXPECT_EQ(ctx.fLine, 2u);
  EXPECT_TRUE(JsonValue::ReadFromString("[1]", &ctx, nullptr));
  EXPECT_EQ(ctx.fError, "");
  EXPECT_EQ(ctx.fLine, 0u);
  EXPECT_EQ(ctx.fPos, 3u);
  EXPECT_TRUE(ctx.fComplete);
  EXPECT_TRUE(ctx.fKeepOrder);
}

TEST(JsonReader, BuildingBlocksReadAtThePosition) {
  ParserContext ctx;
  const std::string text = "12abc";
  JsonAutoRefPtr<JsonValue> n(JsonValue::ParseNumber(text, ctx));
  ASSERT_TRUE(n);
  EXPECT_EQ(n->GetAsInteger(), 12);
  EXPECT_EQ(ctx.fPos, 2u);

  ParserContext failed;
  failed.fPos = 1;
  EXPECT_FALSE(JsonValue::ParseNumber("x1.e", failed));
  EXPECT_EQ(failed.fError, "minimum one digit after decimal dot required");
  EXPECT_EQ(failed.fPos, 1u);  // stays at the number's start

  std::string out = "old";
  ParserContext sctx;
  EXPECT_FALSE(JsonValue::ParseString("abc", out, sctx));
  EXPECT_EQ(out, "");
  EXPECT_EQ(sctx.fError, "string quote sign expected");

  size_t pos = 0;
  unsigned short value = 0;
  EXPECT_TRUE(Parse4HexDigits("00e9", pos, value));
  EXPECT_EQ(value, 0xE9);
  EXPECT_EQ(pos, 4u);
  pos = 0;
  EXPECT_FALSE(Parse4HexDigits("0g00", pos, value));
  EXPECT_EQ(pos, 4u);

  std::string utf8;
  for (unsigned cp : {0x41u, 0x7FFu, 0xFFFFu, 0x10FFFFu, 0x110000u}) AppendUnicodeAsUTF8(utf8, cp);
  EXPECT_EQ(utf8, "A\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF");
}

TEST(JsonReader, ContainersCheckTheirOpeningByte) {
  ParserContext ctx;
  EXPECT_FALSE(JsonObject::Parse("[1]", ctx));
  EXPECT_EQ(ctx.fError, "illegal object");
  ParserContext actx;
  EXPECT_FALSE(JsonArray::Parse("{}", actx, nullptr));
  EXPECT_EQ(actx.fError, "illegal array");
  ParserContext cctx;
  EXPECT_FALSE(JsonCompiledObject::Parse("[]", cctx, nullptr));
  EXPECT_EQ(cctx.fError, "illegal compiled object");
}

TEST(JsonReader, NestingDepthIsBounded) {
  const size_t limit = ParserContext::kMaxNestingDepth;
  const std::string deepest = std::string(limit, '[') + std::string(limit, ']');
  ParserContext ctx;
  JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(deepest, &ctx, nullptr);
  ASSERT_TRUE(v) << ctx.fError;
  // Writing, copying, comparing and destroying the deepest tree the reader builds.
  EXPECT_EQ(Compact(v), deepest);
  JsonAutoRefPtr<JsonValue> copy = JsonValue::Copy(*v);
  EXPECT_TRUE(*copy == *v);
  std::string pretty;
  v->WriteToStringPretty(pretty, " ", "\n");
  EXPECT_GT(pretty.size(), deepest.size());

  const std::string tooDeep = "[" + deepest + "]";
  EXPECT_FALSE(JsonValue::ReadFromString(tooDeep, &ctx, nullptr));
  EXPECT_EQ(ctx.fError, "maximum nesting depth exceeded");

  // Far beyond the bound, objects and arrays mixed, unclosed: no crash, a clear message.
  std::string huge;
  for (int i = 0; i < 200000; ++i) huge += i % 2 ? "[" : "{\"k\":";
  EXPECT_FALSE(JsonValue::ReadFromString(huge, &ctx, nullptr));
  EXPECT_EQ(ctx.fError.rfind("maximum nesting depth exceeded", 0), 0u);
  EXPECT_EQ(ctx.fDepth, 0u);
}

// Reads, writes, copies, compares and destroys the deepest documents the reader takes on a
// thread with a small stack, as a host's worker thread may have.
TEST(JsonReader, DeepestDocumentsFitASmallThreadStack) {
  const size_t limit = ParserContext::kMaxNestingDepth;
  std::string objects;
  for (size_t i = 0; i < limit; ++i) objects += "{\"k\":";
  objects += "1" + std::string(limit, '}');
  struct Work {
    std::string text;
    bool ok = false;
  } work{objects};
  auto run = [](void* arg) -> void* {
    Work* w = static_cast<Work*>(arg);
    ParserContext ctx;
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(w->text, &ctx, nullptr);
    if (!v) return nullptr;
    std::string out;
    v->WriteToStringPretty(out, "  ", "\n");
    JsonAutoRefPtr<JsonValue> copy = JsonValue::Copy(*v);
    std::string packed;
    w->ok = *copy == *v && v->WriteToMsgPack(packed) &&
            JsonValue::ReadFromMsgPack(packed, nullptr, nullptr);
    return nullptr;
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
#ifdef JSON_TEST_WITH_LSAN
  pthread_attr_setstacksize(&attr, 2 * 1024 * 1024);  // instrumented frames are larger
#else
  pthread_attr_setstacksize(&attr, 512 * 1024);
#endif
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(work.ok);
}

// The schema of {"id": number (required), "tags": [string], "child": {same schema}, "meta": {}}
class JsonCompiledReading : public ::testing::Test {
 protected:
  void SetUp() override {
    kId = schema.AddKey(
        "id", JsonCompiledObjectContext::kNumber | JsonCompiledObjectContext::kRequired, nullptr);
    kTags = schema.AddKey("tags", 0x0010, nullptr);
    kChild = schema.AddKey("child", JsonCompiledObjectContext::kCompiledObject, &schema);
    kMeta = schema.AddKey("meta", JsonCompiledObjectContext::kObject, nullptr);
  }
  JsonAutoRefPtr<JsonCompiledObject> Read(const std::string& text, bool strict = false) {
    ctx = ParserContext();
    ctx.fStrict = strict;
    return JsonCompiledObject::ReadFromString(text, &schema, &ctx);
  }

  JsonCompiledObjectContext schema;
  size_t kId = 0, kTags = 0, kChild = 0, kMeta = 0;
  ParserContext ctx;
};

TEST_F(JsonCompiledReading, ReadsMembersIntoTheirSlots) {
  auto o = Read(R"({"id":7,"tags":["a"],"child":{"id":8},"meta":{"x":1},"other":[1]})");
  ASSERT_TRUE(o) << ctx.fError;
  EXPECT_EQ(o->Size(), 4u);
  EXPECT_EQ(o->KeyValAsInteger(kId), 7);
  EXPECT_EQ(o->KeyValAsArray(kTags)->AtIndexAsString(0), "a");
  ASSERT_TRUE(o->KeyValAsCompObject(kChild));
  EXPECT_EQ(o->KeyValAsCompObject(kChild)->KeyValAsInteger(kId), 8);
  EXPECT_TRUE(o->KeyValAsObject(kMeta));
  EXPECT_TRUE(o->Completed());
  EXPECT_EQ(Compact(o.get()), R"({"id":7,"tags":["a"],"child":{"id":8},"meta":{"x":1}})");
}

TEST_F(JsonCompiledReading, StrictRefusesKeysTheSchemaLacks) {
  EXPECT_TRUE(Read(R"({"id":1,"other":2})"));
  EXPECT_FALSE(Read(R"({"id":1,"other":2})", true));
  EXPECT_EQ(ctx.fError, "duplicate key");
  // A repeated known key is no error, even strict: the later value wins.
  auto o = Read(R"({"id":1,"id":2})", true);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->KeyValAsInteger(kId), 2);
}

TEST_F(JsonCompiledReading, Messages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{", "illegal compiled object"},
      {"{\"id\":1,}", "object list must not end with comma"},
      {"{,\"id\":1}", "expected key value pair in front before comma"},
      {"{\"id\":1 \"tags\":[]}", "comma separator expected between key value pairs"},
      {"{\"id\" 1}", "colon expected while parsing value"},
      {"{\"\":1}", "colon expected while parsing value"},
      {"{id:1}", "string quote sign expected while parsing a key while parsing value"},
      {"{\"id\":x}", "not a JSON value while parsing value"},
      {"{\"child\":{\"id\":x}}", "not a JSON value while parsing value while parsing value"},
      {"{\"child\":5}", "illegal compiled object while parsing value"},
      // Malformed text where a container is expected is refused, not read as one.
      {"{\"meta\":1\"a\":2}}", "illegal object while parsing value"},
      {"{\"tags\":1}", "illegal array while parsing value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_FALSE(Read(c.first));
    EXPECT_EQ(ctx.fError, c.second);
  }
}

TEST_F(JsonCompiledReading, ArraysOfCompiledObjectsAndBom) {
  ParserContext actx;
  auto a = JsonArray::ReadFromString(R"([{"id":1},{"id":2}])", &actx, &schema);
  ASSERT_TRUE(a) << actx.fError;
  ASSERT_TRUE(a->AtIndex(1));
  EXPECT_EQ(a->AtIndex(1)->Type(), JsonValue::kTypeCompiledObject);
  EXPECT_FALSE(JsonArray::ReadFromString("[{\"id\":1},2]", &actx, &schema));
  EXPECT_EQ(actx.fError, "illegal compiled object");
  // A byte order mark right after the opening brace is skipped.
  EXPECT_TRUE(Read("{\xEF\xBB\xBF\"id\":1}"));
  // Required keys are not checked by the reader.
  auto o = Read(R"({"tags":[]})");
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->Completed());
}

}  // namespace
