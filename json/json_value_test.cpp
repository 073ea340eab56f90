#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_util.h"

namespace {

using json_test::Compact;

// Counts destructions, to see when a release really frees.
class Probe : public JsonNull {
 public:
  explicit Probe(int* destroyed) : fDestroyed(destroyed) {}
  ~Probe() override { ++*fDestroyed; }

 private:
  int* fDestroyed;
};

TEST(JsonAutoRefPtr, AdoptsSharesAndReleases) {
  int destroyed = 0;
  Probe* raw = new Probe(&destroyed);
  {
    JsonAutoRefPtr<JsonValue> a(raw);  // adopts: count stays 1
    EXPECT_EQ(raw->UseCount(), 1);
    JsonAutoRefPtr<JsonValue> b = a;
    EXPECT_EQ(raw->UseCount(), 2);
    JsonAutoRefPtr<JsonValue> c(std::move(b));
    EXPECT_FALSE(b);
    EXPECT_EQ(raw->UseCount(), 2);
    JsonAutoRefPtr<JsonValue>& self = c;
    c = self;  // self-assignment changes nothing
    EXPECT_EQ(raw->UseCount(), 2);
    c.reset();
    EXPECT_EQ(raw->UseCount(), 1);
    JsonValue* released = a.release();
    EXPECT_FALSE(a);
    a.reset(released);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(JsonAutoRefPtr, AssignmentTakesTheNewBeforeReleasingTheOld) {
  // Assigning a child of the only object held: the child survives the release of its parent.
  JsonAutoRefPtr<JsonValue> holder = JsonValue::ReadFromString("[[1]]", nullptr, nullptr);
  JsonAutoRefPtr<JsonValue> inner = holder->NodeFromPath("0");
  JsonAutoRefPtr<JsonValue> alias = holder;
  holder.reset();
  alias = static_cast<JsonArray*>(alias.get())->AtIndex(0);
  EXPECT_EQ(Compact(alias), "[1]");
  EXPECT_EQ(inner->UseCount(), 2);
}

TEST(JsonValue, ReleaseReportsDestruction) {
  JsonValue* v = new JsonInteger(1LL);
  v->AddRef();
  EXPECT_FALSE(v->Release());
  EXPECT_TRUE(v->Release());
}

TEST(JsonValue, TypeCodesAndNames) {
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"\"s\"", "String"}, {"1", "Integer"}, {"1.5", "Real"},    {"{}", "Object"},
      {"[]", "Array"},     {"true", "True"}, {"false", "False"}, {"null", "Null"},
  };
  for (const auto& c : cases) {
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(c.first, nullptr, nullptr);
    ASSERT_TRUE(v);
    EXPECT_STREQ(v->TypeAsString(), c.second);
    EXPECT_STREQ(JsonValue::fTypeStrings[v->Type()], c.second);
  }
  JsonCompiledObject compiled(nullptr);
  EXPECT_EQ(compiled.Type(), 4u);
  EXPECT_STREQ(compiled.TypeAsString(), "CompiledObject");
}

struct Utf8Case {
  std::string bytes;
  bool valid;
  size_t position;
};

TEST(JsonValue, IsUTF8IsStructural) {
  const std::vector<Utf8Case> cases = {
      {"", true, 0},
      {"abc\xC3", false, 3},
      {"\xE2\x82\xAC", true, 3},
      {"\xC0\x80", true, 2},          // overlong form passes
      {"\xED\xA0\x80", true, 3},      // encoded surrogate passes
      {"\xF7\xBF\xBF\xBF", true, 4},  // above U+10FFFF passes
      {"\x80", false, 0},
      {"\xF8\x80\x80\x80\x80", false, 0},
      {"a\xC3(", false, 1},
      {"0123456789abcdef\xF0\x9F\x98\x80", true, 20},
      {"0123456789abcdef\xF0\x9F\x98", false, 16},  // cut after the ASCII run
      {"01234567\xFF", false, 8},
      {"0123456\xFF", false, 7},
      // Sequences with at least four bytes left, each continuation byte wrong in turn.
      {"\xC3\xA9xyz", true, 5},
      {"\xC3(xyz", false, 0},
      {"\xE2\x82\xACz", true, 4},
      {"\xE2(\xACz", false, 0},
      {"\xE2\x82(z", false, 0},
      {"xy\xF0\x9F\x98\x80zz", true, 8},
      {"xy\xF0(\x98\x80zz", false, 2},
      {"xy\xF0\x9F(\x80zz", false, 2},
      {"xy\xF0\x9F\x98(zz", false, 2},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    size_t position = 999;
    EXPECT_EQ(JsonValue::IsUTF8(c.bytes, &position), c.valid);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(JsonValue::IsUTF8(c.bytes, nullptr), c.valid);
  }
}

TEST(JsonString, InvalidTextBecomesEmptyUnlessTheCheckIsSkipped) {
  bool ok = true;
  JsonString bad(std::string("a\xFF"), nullptr, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(bad.Get(), "");
  bool skip = true;
  JsonString kept(std::string("a\xFF"), &skip, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(kept.Get(), "a\xFF");
  JsonString good("x\xC3\xA9", nullptr, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(good.Get(), "x\xC3\xA9");
}

TEST(JsonInteger, LargeUnsignedFlag) {
  JsonInteger below(9223372036854775807ULL, true);
  EXPECT_FALSE(below.IsLargeUnsigned());
  JsonInteger above(9223372036854775808ULL, true);
  EXPECT_TRUE(above.IsLargeUnsigned());
  EXPECT_EQ(above.Get(), 0);
  unsigned long long u = 0;
  above.Get(u);
  EXPECT_EQ(u, 9223372036854775808ULL);
  EXPECT_FALSE(above == JsonInteger(static_cast<long long>(0x8000000000000000ULL)));
  JsonInteger negative(-5LL);
  negative.Get(u);
  EXPECT_EQ(u, 0u);
  JsonInteger all(18446744073709551615ULL, true);
  long long i = 7;
  EXPECT_FALSE(all.GetAsInteger(i));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(all.GetAsReal(), 18446744073709551615.0);
  EXPECT_TRUE(all.GetAsBool());
  all.Get(u);
  EXPECT_EQ(u, 18446744073709551615ULL);
}

struct ConversionCase {
  std::string json;  // the value, as JSON text
  bool intOk;
  long long asInt;
  bool realOk;
  double asReal;
  bool boolOk;
  bool asBool;
};

TEST(JsonValue, GetAsConversions) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::vector<ConversionCase> cases = {
      {R"("12abc")", true, 12, true, 12.0, true, true},
      {R"("")", false, 0, false, 0.0, true, false},
      {R"(" 12")", false, 0, false, 0.0, true, true},
      {R"("abc")", false, 0, false, 0.0, true, true},
      {R"("+5")", false, 0, false, 0.0, true, true},
      {R"("0123")", true, 0, true, 0.0, true, true},
      {R"("1e3")", true, 1000, true, 1000.0, true, true},
      {R"("12.9")", true, 12, true, 12.9, true, true},
      {R"("-12.9")", true, -12, true, -12.9, true, true},
      {R"("1.")", false, 0, false, 0.0, true, true},
      {R"("1e400")", false, 0, false, 0.0, true, true},
      {R"("9223372036854775808")", false, 0, true, 9223372036854775808.0, true, true},
      {R"("-9223372036854775808")", true, std::numeric_limits<long long>::min(), true,
       -9223372036854775808.0, true, true},
      {R"("false")", false, 0, false, 0.0, true, true},
      {R"("0")", true, 0, true, 0.0, true, true},
      {"42", true, 42, true, 42.0, true, true},
      {"0", true, 0, true, 0.0, true, false},
      {"2.75", true, 2, true, 2.75, true, true},
      {"-2.75", true, -2, true, -2.75, true, true},
      {"0.0", true, 0, true, 0.0, true, false},
      {"9223372036854775808.0", false, 0, true, 9223372036854775808.0, true, true},
      {"-9223372036854775808.0", true, std::numeric_limits<long long>::min(), true,
       -9223372036854775808.0, true, true},
      {"true", true, 1, true, 1.0, true, true},
      {"false", true, 0, true, 0.0, true, false},
      {"null", false, 0, false, 0.0, false, false},
      {"{}", false, 0, false, 0.0, false, false},
      {"[1]", false, 0, false, 0.0, false, false},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.json);
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(c.json, nullptr, nullptr);
    ASSERT_TRUE(v);
    long long i = 99;
    EXPECT_EQ(v->GetAsInteger(i), c.intOk);
    EXPECT_EQ(i, c.asInt);
    EXPECT_EQ(v->GetAsInteger(), c.asInt);
    double d = 99.0;
    EXPECT_EQ(v->GetAsReal(d), c.realOk);
    EXPECT_DOUBLE_EQ(d, c.asReal);
    bool b = true;
    EXPECT_EQ(v->GetAsBool(b), c.boolOk);
    EXPECT_EQ(b, c.asBool);
    EXPECT_EQ(v->GetAsBool(), c.asBool);
  }
  for (double special : {kNaN, std::numeric_limits<double>::infinity()}) {
    JsonReal r(special, 0);
    long long i = 5;
    EXPECT_FALSE(r.GetAsInteger(i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(r.GetAsBool());
  }
}

TEST(JsonValue, GetAsStringGivesTextOrCompactJson) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("a\"b")", "a\"b"}, {"5", "5"},       {"1.50", "1.50"},
      {"true", "true"},      {"null", "null"}, {R"({"k":[1,"x"]})", R"({"k":[1,"x"]})"},
  };
  for (const auto& c : cases) {
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(c.first, nullptr, nullptr);
    ASSERT_TRUE(v);
    std::string out = "old";
    EXPECT_TRUE(v->GetAsString(out));
    EXPECT_EQ(out, c.second);
    EXPECT_EQ(v->GetAsString(), c.second);
  }
}

TEST(JsonReal, StrToDouble) {
  const std::vector<std::pair<const char*, double>> cases = {
      {"1.5", 1.5},
      {"-0.25e2", -25.0},
      {"1e-400", 0.0},
      {"4.9e-324", 4.9e-324},
      {"2.5e-310", 2.5e-310},
      {"1e400", std::numeric_limits<double>::infinity()},
      {"-1e400", std::numeric_limits<double>::infinity()},
      {"1e-99999", 0.0},
      {"1e99999", std::numeric_limits<double>::infinity()},
      {"abc", 0.0},
      {"", 0.0},
      {"12abc", 12.0},
      // Leading white space and one sign, as the C library's decimal conversion takes them.
      {"+1.5", 1.5},
      {" 1.5", 1.5},
      {"\t\n\v\f\r -2", -2.0},
      {" +3e2", 300.0},
      {"+1e400", std::numeric_limits<double>::infinity()},
      {"+inf", std::numeric_limits<double>::infinity()},
      {" -Infinity", -std::numeric_limits<double>::infinity()},
      {".5", 0.5},
      {"+", 0.0},
      {"  ", 0.0},
      {"+-1", 0.0},
      {"-+1", 0.0},
      {"++1", 0.0},
      {"+ 1", 0.0},
      {"- 1", 0.0},
      {"\x1c"
       "1",
       0.0},          // not white space in the C locale
      {"0x10", 0.0},  // decimal only: the 0 before the x
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(JsonReal::StrToDouble(c.first), c.second);
  }
  EXPECT_TRUE(std::isnan(JsonReal::StrToDouble(" +nan")));
  EXPECT_EQ(JsonReal(std::string("+1.5"), 2).Get(), 1.5);
}

TEST(JsonReal, KeptTextIsConvertedOnFirstRead) {
  JsonAutoRefPtr<JsonValue> a = JsonValue::ReadFromString("0.10", nullptr, nullptr);
  JsonAutoRefPtr<JsonValue> b = JsonValue::ReadFromString("0.1", nullptr, nullptr);
  EXPECT_EQ(Compact(a), "0.10");
  EXPECT_TRUE(*a == *b);  // compares (and converts) both
  EXPECT_EQ(Compact(a), "0.1");
  JsonAutoRefPtr<JsonValue> copy =
      JsonValue::Copy(*JsonValue::ReadFromString("2.50", nullptr, nullptr));
  EXPECT_EQ(Compact(copy), "2.50");  // a copy keeps its source's state
}

TEST(JsonValue, Equality) {
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"1", "1.0", false},  // integer and real differ
      {"1", "1", true},
      {"true", "false", false},
      {"null", "null", true},
      {"0.0", "-0.0", true},
      {"\"a\"", "\"a\"", true},
      {"\"a\"", "\"b\"", false},
      {"18446744073709551615", "18446744073709551615", true},
      {R"({"a":1,"b":[2]})", R"({"b":[2],"a":1})", true},
      {R"({"a":1})", R"({"a":1,"b":2})", false},
      {"[1,2]", "[2,1]", false},
      {"[1,2]", "[1,2.0]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::get<0>(c) + " vs " + std::get<1>(c));
    JsonAutoRefPtr<JsonValue> a = JsonValue::ReadFromString(std::get<0>(c), nullptr, nullptr);
    JsonAutoRefPtr<JsonValue> b = JsonValue::ReadFromString(std::get<1>(c), nullptr, nullptr);
    EXPECT_EQ(*a == *b, std::get<2>(c));
    EXPECT_EQ(*a != *b, !std::get<2>(c));
  }
  JsonReal nan(std::numeric_limits<double>::quiet_NaN(), 0);
  JsonReal otherNan(std::numeric_limits<double>::quiet_NaN(), 0);
  EXPECT_TRUE(nan == nan);
  EXPECT_FALSE(nan == otherNan);
}

TEST(JsonValue, DeepCopyIsIndependent) {
  JsonAutoRefPtr<JsonValue> source =
      JsonValue::ReadFromString(R"({"a":[1,{"b":"x"}],"c":2.5})", nullptr, nullptr);
  JsonAutoRefPtr<JsonValue> copy = JsonValue::Copy(*source);
  EXPECT_EQ(copy->UseCount(), 1);
  EXPECT_TRUE(*copy == *source);
  static_cast<JsonObject*>(source.get())->Erase("a");
  source.reset();
  EXPECT_EQ(copy->NodeFromPath("a/1/b")->GetAsString(), "x");
}

TEST(JsonValue, CopiesStartWithTheirOwnCount) {
  JsonCompiledObjectContext schema;
  schema.AddKey("k", 0, nullptr);
  const std::vector<JsonAutoRefPtr<JsonValue>> sources = {
      JsonValue::ReadFromString(R"("s")", nullptr, nullptr),
      JsonValue::ReadFromString("7", nullptr, nullptr),
      JsonValue::ReadFromString("2.5", nullptr, nullptr),
      JsonValue::ReadFromString(R"({"a":[1]})", nullptr, nullptr),
      JsonValue::ReadFromString(R"([{"a":1}])", nullptr, nullptr),
      JsonValue::ReadFromString(R"({"k":[1]})", nullptr, &schema),
  };
  for (const JsonAutoRefPtr<JsonValue>& source : sources) {
    ASSERT_TRUE(source);
    SCOPED_TRACE(source->TypeAsString());
    const JsonAutoRefPtr<JsonValue> alias = source;  // the source's count is 2
    ASSERT_EQ(source->UseCount(), 2);
    JsonAutoRefPtr<JsonValue> copy = JsonValue::Copy(*source);
    EXPECT_EQ(copy->UseCount(), 1);
    EXPECT_TRUE(*copy == *source);
    EXPECT_EQ(source->UseCount(), 2);
  }
}

TEST(JsonValue, NodeFromPath) {
  JsonAutoRefPtr<JsonValue> doc = JsonValue::ReadFromString(
      R"({"items":[10,11,12,13],"":{"x":1},"o":{"p":{"q":true}}})", nullptr, nullptr);
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"", R"({"items":[10,11,12,13],"":{"x":1},"o":{"p":{"q":true}}})"},
      {"/", R"({"items":[10,11,12,13],"":{"x":1},"o":{"p":{"q":true}}})"},
      {"items/3x", "13"},
      {"/items/0", "10"},
      {"items/", "[10,11,12,13]"},
      {"items/4", "<null>"},
      {"items/99999999999", "<null>"},
      {"items/-1", "<null>"},
      {"items/", "[10,11,12,13]"},
      {"o/p/q", "true"},
      {"o/p/q/r", "<null>"},
      {"//x", "1"},  // the member "x" of the member with the empty name
      {"/o//", "<null>"},
      {"missing", "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(Compact(doc->NodeFromPath(c.first)), c.second);
  }
  EXPECT_EQ(Compact(doc->NodeFromPath("/")->NodeFromPath("/x")), "<null>");
  JsonAutoRefPtr<JsonValue> inner = doc->NodeFromPath("");
  EXPECT_EQ(inner.get(), doc.get());
}

}  // namespace
