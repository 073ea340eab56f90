// Conformance of the reader with RFC 8259: our own table of cases, and the public
// JSONTestSuite when its folder is present.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Zjson.h"

namespace {

TEST(JsonConformance, AcceptsEveryValidForm) {
  const std::vector<std::string> valid = {
      "{}",
      "[]",
      "0",
      "-0",
      "1",
      "-1",
      "10",
      "0.5",
      "-0.5",
      "1e2",
      "1E2",
      "1e+2",
      "1e-2",
      "1.5E-2",
      "123456789.123456789e12",
      "\"\"",
      "\"a\"",
      "true",
      "false",
      "null",
      R"("\"\\\/\b\f\n\r\t")",
      R"("\u0000\u001f\u00FF\uFFFF")",
      R"("\uD83D\uDE00")",
      "\"\xF0\x9F\x98\x80 \xE2\x82\xAC \xC3\xA9\"",
      " \t\r\n[ \t\r\n1 \t\r\n] \t\r\n",
      R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
      R"([[[[[[[[[[]]]]]]]]]])",
      R"({"":0})",
      R"({"a":{"a":{"a":{}}}})",
      R"([1,"1",1.0,{},[],null])",
      "\"\x7F\"",
      R"(["/", "\/"])",
  };
  for (const std::string& text : valid) {
    SCOPED_TRACE(text);
    ParserContext ctx;
    EXPECT_TRUE(JsonValue::ReadFromString(text, &ctx, nullptr)) << ctx.fError;
    EXPECT_TRUE(ctx.fComplete);
  }
}

TEST(JsonConformance, RefusesMalformedInputWithAMessage) {
  const std::vector<std::pair<const char*, std::string>> invalid = {
      {"unclosed array", "[1,2"},
      {"unclosed object", R"({"a":1)"},
      {"unclosed string", R"(["abc)"},
      {"unclosed nested", R"([{"a":[)"},
      {"bad escape", R"(["\a"])"},
      {"bad unicode escape", R"(["\u00G0"])"},
      {"control character", "[\"\x01\"]"},
      {"raw newline in string", "[\"a\nb\"]"},
      {"leading zero", "[01]"},
      {"leading zeros negative", "[-012]"},
      {"plus sign", "[+1]"},
      {"point first", "[.5]"},
      {"point last", "[5.]"},
      {"hex", "[0x10]"},
      {"trailing comma array", "[1,]"},
      {"trailing comma object", R"({"a":1,})"},
      {"line comment", "[1] // c"},
      {"block comment", "/* c */ [1]"},
      {"comment inside", "[1, /* c */ 2]"},
      {"NaN", "[NaN]"},
      {"Infinity", "[Infinity]"},
      {"negative infinity", "[-Infinity]"},
      {"single quotes", "['a']"},
      {"single-quoted key", "{'a':1}"},
      {"unquoted key", "{a:1}"},
      {"truncated true", "[tru]"},
      {"truncated false", "[fals]"},
      {"truncated null", "nul"},
      {"capitalised literal", "True"},
      {"trailing garbage", "[1]x"},
      {"two documents", "{} {}"},
      {"missing colon", R"({"a" 1})"},
      {"missing value", R"({"a":})"},
      {"non-string key", "{1:1}"},
      {"missing comma", "[1 2]"},
      {"empty", ""},
      {"only whitespace", " \n "},
      {"lone minus", "-"},
      {"invalid UTF-8", "[\"\xC3\x28\"]"},
      {"vertical tab whitespace", "[\v1]"},
      {"form feed whitespace", "[\f1]"},
      {"non-breaking space",
       "[\xC2\xA0"
       "1]"},
  };
  for (const auto& c : invalid) {
    SCOPED_TRACE(c.first);
    ParserContext ctx;
    EXPECT_FALSE(JsonValue::ReadFromString(c.second, &ctx, nullptr));
    EXPECT_FALSE(ctx.fError.empty());
  }
}

TEST(JsonConformance, NoInputCrashesHoweverLongOrDeep) {
  std::vector<std::string> inputs = {
      std::string(100000, '['),
      std::string(100000, '{'),
      std::string(50000, '[') + std::string(50000, ']'),
      "\"" + std::string(1000000, 'x') + "\"",
      "[" + std::string(100000, '1') + "]",
      "[" + std::string(100000, '0') + "]",
      "0." + std::string(100000, '1'),
      "1e" + std::string(100000, '9'),
      "1e-" + std::string(100000, '9'),
  };
  std::string many = "[";
  for (int i = 0; i < 100000; ++i) many += "1,";
  many += "1]";
  inputs.push_back(many);
  for (const std::string& text : inputs) {
    ParserContext ctx;
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(text, &ctx, nullptr);
    if (v) {
      std::string out;
      v->WriteToString(out);
      EXPECT_FALSE(out.empty());
    } else {
      EXPECT_FALSE(ctx.fError.empty());
    }
  }
}

std::filesystem::path SuiteFolder() {
  if (const char* env = std::getenv("HORALUNE_CONFORMANCE_DIR")) return env;
#ifdef HORALUNE_CONFORMANCE_DIR
  return HORALUNE_CONFORMANCE_DIR;
#else
  return {};
#endif
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// JSONTestSuite: y_ files must be read, n_ files refused, i_ files must not crash.
TEST(JsonConformance, JSONTestSuite) {
  const std::filesystem::path folder = SuiteFolder() / "JSONTestSuite" / "test_parsing";
  std::error_code ec;
  if (SuiteFolder().empty() || !std::filesystem::is_directory(folder, ec)) {
    GTEST_SKIP() << "JSONTestSuite not found at " << folder;
  }
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json" || name.size() < 2) continue;
    SCOPED_TRACE(name);
    const std::string text = ReadFile(entry.path());
    for (bool keepOrder : {false, true}) {
      ParserContext ctx;
      ctx.fKeepOrder = keepOrder;
      JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(text, &ctx, nullptr);
      if (name[0] == 'y') {
        EXPECT_TRUE(v) << ctx.fError;
      } else if (name[0] == 'n') {
        EXPECT_FALSE(v);
        EXPECT_FALSE(ctx.fError.empty());
      }
      if (v) {
        // Whatever was read writes out and reads back as the same tree.
        std::string out;
        v->WriteToString(out);
        ParserContext again;
        again.fAllowNonUTF8 = true;
        JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromString(out, &again, nullptr);
        ASSERT_TRUE(back) << out << ": " << again.fError;
        EXPECT_TRUE(*back == *v) << out;
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

}  // namespace
