#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Zjson.h"
#include "json_scan.h"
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

TEST(JsonWriter, FindStringSpecialStopsAtTheFirstByteThatEndsPlainText) {
  // Every length up to past two 16-byte blocks, every start, every position of the byte that
  // ends the text, with plain bytes around it that lie near the special ones.
  const char specials[] = {'"', '\\', '\0', '\x1F', '\n'};
  const char plain[] = {' ', '!', '#', '[', ']', '\x7F', '\x80', '\xFF', 'a'};
  for (size_t n = 0; n <= 40; ++n) {
    std::string text(n, ' ');
    for (size_t i = 0; i < n; ++i) text[i] = plain[(i * 7 + n) % sizeof plain];
    for (size_t start = 0; start <= n; ++start) {
      SCOPED_TRACE("length " + std::to_string(n) + ", start " + std::to_string(start));
      EXPECT_EQ(json_internal::FindStringSpecial(text.data(), start, n), n);
      for (size_t at = start; at < n; ++at) {
        for (const char special : specials) {
          std::string marked = text;
          marked[at] = special;
          if (at + 1 < n) marked[at + 1] = '"';  // a later match never wins
          ASSERT_EQ(json_internal::FindStringSpecial(marked.data(), start, n), at)
              << "special " << static_cast<int>(special) << " at " << at;
        }
      }
      // A match before the start is not seen.
      if (start > 0) {
        std::string before = text;
        before[start - 1] = '"';
        EXPECT_EQ(json_internal::FindStringSpecial(before.data(), start, n), n);
      }
    }
  }
}

TEST(JsonWriter, IntegersInContainersHaveTheSameDigits) {
  // Integers are written by one routine at the top level and by another inside containers;
  // both must give the standard decimal digits.
  std::vector<JsonInteger> values;
  unsigned long long power = 1;
  for (int k = 0; k < 20; ++k) {
    for (unsigned long long v : {power - 1, power, power + 1}) {
      values.emplace_back(v, true);
      if (v <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        values.emplace_back(-static_cast<long long>(v));
      }
    }
    if (k < 19) power *= 10;
  }
  values.emplace_back(std::numeric_limits<long long>::min());
  values.emplace_back(std::numeric_limits<unsigned long long>::max(), true);
  std::mt19937_64 random(99);
  for (int i = 0; i < 2000; ++i) {
    values.emplace_back(static_cast<long long>(random() >> (random() % 64)));
    values.emplace_back(random() >> (random() % 64), true);
  }
  JsonArray array;
  JsonObject object(true);
  std::string expectArray = "[";
  std::string expectObject = "{";
  for (size_t i = 0; i < values.size(); ++i) {
    unsigned long long u;
    values[i].Get(u);
    const std::string digits = values[i].IsLargeUnsigned() || values[i].Get() >= 0
                                   ? std::to_string(u)
                                   : std::to_string(values[i].Get());
    ASSERT_EQ(Compact(&values[i]), digits);
    array.AddValue(values[i]);
    const std::string key = std::to_string(i);
    ASSERT_TRUE(object.InsertValue(key, values[i], true));
    expectArray += (i ? "," : "") + digits;
    expectObject += (i ? ",\"" : "\"") + key + "\":" + digits;
  }
  EXPECT_EQ(Compact(&array), expectArray + "]");
  EXPECT_EQ(Compact(&object), expectObject + "}");
}

TEST(JsonWriter, MembersOfEveryKindSideBySide) {
  // Compact texts are written back exactly as read (with key order kept). The cases mix the
  // values the writer gathers (numbers, literals, empty containers) with those that write
  // themselves (texts, reals, containers with members), keys short and long, plain and
  // escaped, and runs longer than the writer's gathering block.
  const std::string longKey(300, 'k');
  const std::string midKey(44, 'm');
  std::string manyMembers = "{";
  for (int i = 0; i < 200; ++i) {
    manyMembers += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i * 1000003);
  }
  manyMembers += "}";
  std::string manyItems = "[";
  for (int i = 0; i < 300; ++i) manyItems += (i ? "," : "") + std::to_string(-i * 7919);
  manyItems += "]";
  const std::vector<std::string> documents = {
      R"({"a":1,"b":[],"c":{},"d":null,"e":true,"f":false,"g":-2})",
      R"({"a":"x","b":1,"c":2.5,"d":3,"e":[1],"f":4,"g":{"h":5},"i":6})",
      R"([1,"x",2,2.5,[],{},[[],{}],{"a":[]},null,"y"])",
      R"({"q\"uote":1,"back\\slash":"v","line\nbreak":[],"\u0001":2})",
      "{\"" + longKey + "\":1,\"" + longKey + "x\":\"v\",\"" + midKey + "\":2,\"" + midKey +
          "y\":\"w\"}",
      "{\"" + midKey + "\\\"\":3,\"k\":[" + manyItems + "," + manyMembers + "]}",
      manyMembers,
      manyItems,
      R"([[1,2],[3.5,4.5],[],[[]],[{}],[{"a":1,"b":[]}]])",
      R"({"":"",".":1})",
  };
  for (const std::string& doc : documents) {
    SCOPED_TRACE(doc.substr(0, 80));
    EXPECT_EQ(RoundTrip(doc), doc);
  }
}

TEST(JsonWriter, ObjectsAreWrittenInTheOrderRuleOrder) {
  struct Case {
    bool keepOrder;
    const char* inserted;  // a key per character, each with the value 1
    const char* erased;
    const char* insertedAfter;
    const char* keys;  // the order written
  };
  const std::vector<Case> cases = {
      {true, "abc", "a", "", "bc"},    // the last member fills the hole: map order cb
      {false, "abc", "a", "", "cb"},   // map order
      {true, "abc", "a", "a", "bca"},  // map order cba
      {false, "abc", "a", "a", "cba"},
      {true, "abcde", "abc", "", "ed"},    // too many holes: map order
      {true, "abcde", "abc", "f", "def"},  // back within the rule
      {false, "abcde", "abc", "f", "edf"},
      {true, "dcba", "", "", "dcba"},  // no erasure: insertion order either way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inserted) + " -" + c.erased + " +" + c.insertedAfter);
    JsonObject o(c.keepOrder);
    for (const char* k = c.inserted; *k; ++k) o.InsertInteger(std::string(1, *k), 1LL, true);
    for (const char* k = c.erased; *k; ++k) o.Erase(std::string(1, *k));
    for (const char* k = c.insertedAfter; *k; ++k) o.InsertInteger(std::string(1, *k), 1LL, true);
    std::string expect = "{";
    for (const char* k = c.keys; *k; ++k) {
      expect += std::string(k == c.keys ? "" : ",") + "\"" + *k + "\":1";
    }
    expect += "}";
    EXPECT_EQ(Compact(&o), expect);
    std::string pretty;
    o.WriteToStringPretty(pretty, "", "");
    // With no indent and no line break the indented form is the compact one with a blank
    // after each colon.
    std::string spaced;
    for (char ch : expect) {
      spaced += ch;
      if (ch == ':') spaced += ' ';
    }
    EXPECT_EQ(pretty, spaced);
    // The stepper walks the same order.
    std::string stepped;
    for (ObjectStepper s = o.StartTraversal(); !s.AtEnd(); ++s) stepped += s.Key();
    EXPECT_EQ(stepped, c.keys);
  }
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
      {-0.0, "-0.0"},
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

// A negative zero the library made is written "-0.0" wherever it stands, and reads back as a
// negative zero; one read from text and converted keeps its sign too.
TEST(JsonWriter, NegativeZeroKeepsItsSign) {
  JsonAutoRefPtr<JsonArray> array(new JsonArray);
  array->AddReal(-0.0);
  array->AddReal(0.0);
  JsonAutoRefPtr<JsonObject> object(new JsonObject(true));
  object->InsertReal("z", -0.0, true);
  array->AddValue(object);
  EXPECT_EQ(Compact(array), "[-0.0,0.0,{\"z\":-0.0}]");
  EXPECT_EQ(Pretty(array), "[\n  -0.0,\n  0.0,\n  {\n    \"z\": -0.0\n  }\n]");
  EXPECT_EQ(array->AtIndex(0)->GetAsString(), "-0.0");

  JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromString(Compact(array), nullptr, nullptr);
  ASSERT_TRUE(back);
  const JsonArray& elements = static_cast<const JsonArray&>(*back);
  EXPECT_TRUE(std::signbit(elements.AtIndex(0)->GetAsReal()));
  EXPECT_FALSE(std::signbit(elements.AtIndex(1)->GetAsReal()));

  JsonReal converted(-0.0, 2);  // a text "-0.0" whose value was read
  EXPECT_EQ(Compact(&converted), "-0.0");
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

// The text a stream gives with precision digits, ".0" added to a whole number.
std::string StreamText(double value, int digits) {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << std::setprecision(digits) << value;
  std::string text = stream.str();
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

TEST(JsonWriter, EveryDigitCountIsTheStreamsPrecision) {
  // Up to 751 and 767 significant digits in the exact expansions of the smallest and the
  // largest subnormal; no digit count beyond them may change the text.
  const double values[] = {5e-324, 2.2250738585072009e-308, 1.5e300, 0.1, 123.456};
  for (double value : values) {
    for (int digits : {17, 301, 500, 751, 767, 768, 2000}) {
      SCOPED_TRACE(std::to_string(digits) + " digits of " + StreamText(value, 17));
      JsonReal r(value, digits);
      EXPECT_EQ(Compact(&r), StreamText(value, digits));
    }
  }
  // A real read with 317 mantissa digits and converted at once writes 317 digits.
  const std::string text = "4.9406564584124654" + std::string(300, '0') + "e-324";
  JsonAutoRefPtr<JsonValue> read = JsonValue::ReadFromString(text, nullptr, nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(Compact(read), StreamText(5e-324, 317));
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
  // A compiled object whose only slot is empty writes as an empty object in both forms.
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
