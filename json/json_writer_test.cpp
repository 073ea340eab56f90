#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_util.h"

namespace {

using json_test::Compact;
using json_test::Pretty;
using json_test::RoundTrip;

TEST(JsonWriter, StringEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain", "plain"},
      {"\"\\", "\\\"\\\\"},
      {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
      {std::string("\x00\x01\x1F", 3), "\\u0000\\u0001\\u001F"},
      {"\x1B", "\\u001B"},
      {"\x7F/", "\x7F/"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xFF\xFE", "\xFF\xFE"},  // written as stored
      {"a\"b\nc", "a\\\"b\\nc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    std::string out = "<";
    AppendQuotedString(c.first, out);
    EXPECT_EQ(out, "<" + c.second);
    bool skip = true;
    EXPECT_EQ(Compact(JsonAutoRefPtr<JsonValue>(new JsonString(c.first, &skip, nullptr))),
              "\"" + c.second + "\"");
  }
}

TEST(JsonWriter, Integers) {
  const std::vector<std::pair<JsonInteger, const char*>> cases = {
      {JsonInteger(0LL), "0"},
      {JsonInteger(-1LL), "-1"},
      {JsonInteger(std::numeric_limits<long long>::min()), "-9223372036854775808"},
      {JsonInteger(std::numeric_limits<long long>::max()), "9223372036854775807"},
      {JsonInteger(18446744073709551615ULL, true), "18446744073709551615"},
      {JsonInteger(999999999999999999LL), "999999999999999999"},
      {JsonInteger(1000000000000000000LL), "1000000000000000000"},
      {JsonInteger(9999999999999999999ULL, true), "9999999999999999999"},
      {JsonInteger(10LL), "10"},
  };
  for (const auto& c : cases) EXPECT_EQ(Compact(&c.first), c.second);
}

TEST(JsonWriter, RealsTheLibraryMade) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<double, const char*>> cases = {
      {1.0, "1.0"},
      {-2.0, "-2.0"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {2.25, "2.25"},
      {3.14159265, "3.14159265"},
      {1.23456789, "1.23456789"},
      {1e-7, "1e-07"},
      {-1e-7, "-1e-07"},
      {0.0, "0.0"},
      {-0.0, "0.0"},
      {1e20, "100000000000000000000.0"},
      {9007199254740993.0, "9007199254740992.0"},
      {-9223372036854775808.0, "-9223372036854775808.0"},
      {9223372036854775808.0, "9223372036854775808.0"},
      {kNaN, "nan"},
      {kInf, "inf"},
      {-kInf, "inf"},
      {123456.789, "123456.789"},
      {5e-324, "5e-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    JsonReal r(c.first, 0);
    EXPECT_EQ(Compact(&r), c.second);
  }
  // Whole numbers beyond 64 bits: every integer digit of the double's exact value.
  JsonReal huge(1.5e300, 0);
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.0f.0", 1.5e300);
  EXPECT_EQ(Compact(&huge), exact);
}

TEST(JsonWriter, RealsWrittenTheLibraryMadeReadBackExactly) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-300, 300);
  for (int i = 0; i < 2000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    JsonReal r(value, 0);
    const std::string text = Compact(&r);
    JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromString(text, nullptr, nullptr);
    ASSERT_TRUE(back) << text;
    ASSERT_EQ(back->GetAsReal(), value) << text;
  }
}

TEST(JsonWriter, RealsWithDigitsAndKeptText) {
  const std::vector<std::tuple<double, int, const char*>> cases = {
      {100.0, 4, "100.0"},
      {1.5, 4, "1.5"},
      {15e9, 2, "1.5e+10"},
      {std::numeric_limits<double>::infinity(), 3, "inf.0"},
      {-std::numeric_limits<double>::infinity(), 3, "-inf.0"},
      {std::numeric_limits<double>::quiet_NaN(), 3, "nan.0"},
      {0.000123, 3, "0.000123"},
      {1234567.0, 3, "1.23e+06"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::get<2>(c));
    JsonReal r(std::get<0>(c), std::get<1>(c));
    EXPECT_EQ(Compact(&r), std::get<2>(c));
  }
  JsonReal kept(std::string("1.50"), 3);
  EXPECT_EQ(Compact(&kept), "1.50");
  kept.Get();
  EXPECT_EQ(Compact(&kept), "1.5");
}

TEST(JsonWriter, EmptyContainersAndEmptySlots) {
  JsonObject o(true);
  JsonArray a;
  EXPECT_EQ(Compact(&o), "{}");
  EXPECT_EQ(Compact(&a), "[]");
  std::string out;
  o.WriteToStringPretty(out, "  ", "\n");
  EXPECT_EQ(out, "{}");
  a.WriteToStringPretty(out, "  ", "\n");
  EXPECT_EQ(out, "[]");
  // An object whose only member has an empty slot.
  o.InsertValueWithNonUTF8KeyInternal("k", new JsonNull);
  JsonObject withHole(true);
  withHole.InsertValueWithNonUTF8Key("a", JsonAutoRefPtr<JsonValue>(new JsonTrue));
  JsonCompiledObjectContext schema;
  schema.AddKey("a", 0, nullptr);
  JsonCompiledObject c(&schema);
  EXPECT_EQ(Compact(&c), "{}");
  c.WriteToStringPretty(out, "  ", "\n");
  EXPECT_EQ(out, "{}");
}

TEST(JsonWriter, PrettyForm) {
  const std::string text = R"({"a":1,"b":[true,null]})";
  ParserContext ctx;
  ctx.fKeepOrder = true;
  JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(text, &ctx, nullptr);
  ASSERT_TRUE(v);
  EXPECT_EQ(Compact(v).size(), 23u);
  EXPECT_EQ(Pretty(v), "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null\n  ]\n}");
  std::string tabs;
  v->WriteToStringPretty(tabs, "\t", "\r\n");
  EXPECT_EQ(tabs, "{\r\n\t\"a\": 1,\r\n\t\"b\": [\r\n\t\ttrue,\r\n\t\tnull\r\n\t]\r\n}");
  std::string nested;
  v->AppendToStringPretty(nested, "  ", "\n", 1);  // at level 1 the closing brace is indented
  EXPECT_EQ(nested.substr(nested.size() - 4), "\n  }");

  JsonCompiledObjectContext schema;
  schema.AddKey("k", 0, nullptr);
  schema.AddKey("l", 0, nullptr);
  auto c = JsonCompiledObject::ReadFromString(R"({"k":[1],"l":{}})", &schema, nullptr);
  ASSERT_TRUE(c);
  std::string out;
  c->WriteToStringPretty(out, "  ", "\n");
  EXPECT_EQ(out, "{\n  \"k\":[\n    1\n  ],\n  \"l\":{}\n}");  // no blank after the colon

  std::string line;
  PrettyPrintStartNewLine(line, "ab", "|", 3);
  PrettyPrintStartNewLine(line, "ab", "|", -1);
  EXPECT_EQ(line, "|ababab|");
}

TEST(JsonWriter, RoundTripsCompactAndPretty) {
  const std::vector<std::string> documents = {
      R"({"a":[1,2.5,"x\u00e9"],"b":null})",
      R"([0,-0,1.50,1E5,-9223372036854775808,18446744073709551615,123456789012345678901234567890])",
      R"({"z":{"y":{"x":[[],{},[{}]]}},"e":"\"\\\/\b\f\n\r\t\u0001","u":"\uD834\uDD1E"})",
      R"("just a string")",
      "true",
      R"([1e-7,3.14159265,0.1])",
  };
  for (const std::string& doc : documents) {
    SCOPED_TRACE(doc);
    ParserContext ctx;
    ctx.fKeepOrder = true;
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(doc, &ctx, nullptr);
    ASSERT_TRUE(v) << ctx.fError;
    const std::string compact = Compact(v);
    const std::string pretty = Pretty(v);
    EXPECT_EQ(RoundTrip(compact), compact);  // text -> tree -> text is stable
    EXPECT_EQ(RoundTrip(pretty), compact);
    JsonAutoRefPtr<JsonValue> again = JsonValue::ReadFromString(pretty, nullptr, nullptr);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == *v);
  }
  EXPECT_EQ(RoundTrip(R"( { "a" : [ 1 , 2 ] } )"), R"({"a":[1,2]})");
}

}  // namespace
