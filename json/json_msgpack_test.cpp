#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_util.h"

namespace {

using json_test::Compact;

// Dashed or plain hex ("81-a1-61-01", "81a16101") to bytes.
std::string Bytes(const std::string& hex) {
  std::string out;
  int high = -1;
  for (char c : hex) {
    unsigned char v;
    if (!IsHexDigit(c, v)) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back('-');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string Pack(const JsonValue& v) {
  std::string out = "old";
  EXPECT_TRUE(v.WriteToMsgPack(out));
  return Hex(out);
}

std::string PackJson(const std::string& json) {
  JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(json, nullptr, nullptr);
  EXPECT_TRUE(v) << json;
  return v ? Pack(*v) : "";
}

TEST(JsonMsgPackWriter, IntegerCodesAtEveryBoundary) {
  const std::vector<std::pair<long long, const char*>> cases = {
      {0, "00"},
      {127, "7f"},
      {128, "cc-80"},
      {255, "cc-ff"},
      {256, "cd-01-00"},
      {65535, "cd-ff-ff"},
      {65536, "ce-00-01-00-00"},
      {4294967295LL, "ce-ff-ff-ff-ff"},
      {4294967296LL, "cf-00-00-00-01-00-00-00-00"},
      {-1, "ff"},
      {-32, "e0"},
      {-33, "d0-df"},
      {-128, "d0-80"},
      {-129, "d1-ff-7f"},
      {-32768, "d1-80-00"},
      {-32769, "d2-ff-ff-7f-ff"},
      {-2147483648LL, "d2-80-00-00-00"},
      {-2147483649LL, "d3-ff-ff-ff-ff-7f-ff-ff-ff"},
      {std::numeric_limits<long long>::min(), "d3-80-00-00-00-00-00-00-00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(Pack(JsonInteger(c.first)), c.second);
  }
  EXPECT_EQ(Pack(JsonInteger(18446744073709551615ULL, true)), "cf-ff-ff-ff-ff-ff-ff-ff-ff");
  ParserContext ctx;
  JsonAutoRefPtr<JsonValue> back =
      JsonValue::ReadFromMsgPack(Bytes("cfffffffffffffffff"), &ctx, nullptr);
  ASSERT_TRUE(back);
  EXPECT_TRUE(static_cast<JsonInteger*>(back.get())->IsLargeUnsigned());
  EXPECT_EQ(Compact(back), "18446744073709551615");
}

TEST(JsonMsgPackWriter, RealsStringsAndLiterals) {
  EXPECT_EQ(Pack(JsonReal(0.5, 0)), "ca-3f-00-00-00");
  EXPECT_EQ(Pack(JsonReal(0.1, 0)), "cb-3f-b9-99-99-99-99-99-9a");
  EXPECT_EQ(Pack(JsonReal(std::numeric_limits<double>::infinity(), 0)), "ca-7f-80-00-00");
  EXPECT_EQ(Pack(JsonReal(1e300, 0)), "cb-7e-37-e4-3c-88-00-75-9c");
  EXPECT_EQ(Pack(JsonReal(std::numeric_limits<double>::quiet_NaN(), 0)).substr(0, 2), "cb");
  EXPECT_EQ(PackJson("1.5"), "ca-3f-c0-00-00");  // a kept text is converted first
  EXPECT_EQ(PackJson("null"), "c0");
  EXPECT_EQ(PackJson("false"), "c2");
  EXPECT_EQ(PackJson("true"), "c3");
  EXPECT_EQ(PackJson("\"\""), "a0");
  const std::vector<std::pair<size_t, std::string>> lengths = {
      {31, "bf"},        {32, "d9-20"},       {255, "d9-ff"},
      {256, "da-01-00"}, {65535, "da-ff-ff"}, {65536, "db-00-01-00-00"},
  };
  for (const auto& c : lengths) {
    SCOPED_TRACE(c.first);
    const std::string packed = Pack(JsonString(std::string(c.first, 'x')));
    EXPECT_EQ(packed.substr(0, c.second.size()), c.second);
    EXPECT_EQ(packed.size(), c.second.size() + 3 * c.first);
  }
}

std::string ArrayOfSize(size_t n) {
  std::string json = "[";
  for (size_t i = 0; i < n; ++i) json += i ? ",0" : "0";
  return json + "]";
}

std::string ObjectOfSize(size_t n) {
  std::string json = "{";
  for (size_t i = 0; i < n; ++i) json += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
  return json + "}";
}

TEST(JsonMsgPackWriter, ContainerHeaders) {
  EXPECT_EQ(PackJson("[]"), "90");
  EXPECT_EQ(PackJson("{}"), "80");
  EXPECT_EQ(PackJson(ArrayOfSize(15)).substr(0, 2), "9f");
  EXPECT_EQ(PackJson(ArrayOfSize(16)).substr(0, 8), "dc-00-10");
  EXPECT_EQ(PackJson(ArrayOfSize(65536)).substr(0, 14), "dd-00-01-00-00");
  EXPECT_EQ(PackJson(ObjectOfSize(15)).substr(0, 2), "8f");
  EXPECT_EQ(PackJson(ObjectOfSize(16)).substr(0, 8), "de-00-10");
  EXPECT_EQ(PackJson(ObjectOfSize(65536)).substr(0, 14), "df-00-01-00-00");
  // A compiled object writes its filled slots under their key names.
  JsonCompiledObjectContext schema;
  schema.AddKey("a", 0, nullptr);
  schema.AddKey("b", 0, nullptr);
  JsonCompiledObject c(&schema);
  c.InsertInteger(1, 1LL);
  EXPECT_EQ(Pack(c), "81-a1-62-01");
  EXPECT_EQ(Pack(JsonCompiledObject(nullptr)), "80");
}

TEST(JsonMsgPackWriter, LargeOutputGoesThroughManyChunks) {
  JsonArray a;
  for (int i = 0; i < 5000; ++i)
    a.AddString(std::string(static_cast<size_t>(i % 300), 'a' + i % 26), nullptr, true);
  std::string packed;
  ASSERT_TRUE(a.WriteToMsgPack(packed));
  JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromMsgPack(packed, nullptr, nullptr);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == a);
  // Encoding again into a target with room enough reuses its storage.
  const std::string first = packed;
  const char* storage = packed.data();
  ASSERT_TRUE(a.WriteToMsgPack(packed));
  EXPECT_EQ(packed, first);
  EXPECT_EQ(packed.data(), storage);

  std::string target = "x";
  {
    BigEndianWriter w(&target);
    w.Write8(1);
    EXPECT_TRUE(w.Finish());
    EXPECT_EQ(target, "x\x01");
    w.Write8_16(0xCD, 0x0102);
  }  // the destructor finishes
  EXPECT_EQ(Hex(target), "78-01-cd-01-02");
  std::string failed = "keep";
  {
    BigEndianWriter w(&failed);
    w.Write8(1);
    w.SetError();
    w.Write8(2);
    EXPECT_FALSE(w.Finish());
  }
  EXPECT_EQ(failed, "keep");
  // What an earlier Finish kept stays when the encoding fails afterwards.
  std::string partly;
  {
    BigEndianWriter w(&partly);
    w.Write8(1);
    EXPECT_TRUE(w.Finish());
    w.AppendBytes(std::string(100000, 'z').data(), 100000);
    w.SetError();
  }
  EXPECT_EQ(Hex(partly), "01");
}

struct ReadCase {
  const char* hex;
  const char* result;  // compact JSON, or the message
};

TEST(JsonMsgPackReader, AcceptedCodes) {
  const std::vector<ReadCase> cases = {
      {"00", "0"},
      {"7f", "127"},
      {"e0", "-32"},
      {"ff", "-1"},
      {"c0", "null"},
      {"c2", "false"},
      {"c3", "true"},
      {"ca3f000000", "0.5"},
      {"cb3fb999999999999a", "0.1"},
      {"ccff", "255"},
      {"cdffff", "65535"},
      {"ceffffffff", "4294967295"},
      {"cf7fffffffffffffff", "9223372036854775807"},
      {"d080", "-128"},
      {"d18000", "-32768"},
      {"d280000000", "-2147483648"},
      {"d38000000000000000", "-9223372036854775808"},
      {"d001", "1"},
      {"a161", "\"a\""},
      {"d90161", "\"a\""},
      {"da000161", "\"a\""},
      {"db0000000161", "\"a\""},
      {"920102", "[1,2]"},
      {"dc00020102", "[1,2]"},
      {"dd000000020102", "[1,2]"},
      {"81a16101", "{\"a\":1}"},
      {"de0001a16101", "{\"a\":1}"},
      {"df00000001a16101", "{\"a\":1}"},
      {"82a16101a16102", "{\"a\":2}"},  // a repeated key replaces the value
      {"c00a20", "null"},               // JSON whitespace may follow
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.hex);
    ParserContext ctx;
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromMsgPack(Bytes(c.hex), &ctx, nullptr);
    ASSERT_TRUE(v) << ctx.fError;
    EXPECT_EQ(Compact(v), c.result);
    EXPECT_TRUE(ctx.fComplete);
  }
}

TEST(JsonMsgPackReader, RefusedInputWithItsMessage) {
  const std::vector<ReadCase> cases = {
      {"", "empty input"},
      {"930102", "unexpected end of input"},
      {"81a161", "unexpected end of input"},
      {"81", "unexpected end of input"},
      {"810101", "string expected"},
      {"c1", "unsupported MsgPack type code"},
      {"c400", "unsupported MsgPack type code"},
      {"c5", "unsupported MsgPack type code"},
      {"c6", "unsupported MsgPack type code"},
      {"c7", "unsupported MsgPack type code"},
      {"c8", "unsupported MsgPack type code"},
      {"c9", "unsupported MsgPack type code"},
      {"d4", "unsupported MsgPack type code"},
      {"d5", "unsupported MsgPack type code"},
      {"d6", "unsupported MsgPack type code"},
      {"d7", "unsupported MsgPack type code"},
      {"d8", "unsupported MsgPack type code"},
      {"c0c0", "illegal trailing characters after value"},
      {"ca3f00", "unexpected end of input"},
      {"cb3f", "unexpected end of input"},
      {"cd01", "unexpected end of input"},
      {"d3ffff", "unexpected end of input"},
      {"a5616263", "unexpected end of input"},
      {"d9", "unexpected end of input"},
      {"dbffffffff61", "unexpected end of input"},  // claims 4 GB of text
      {"ddffffffff01", "unexpected end of input"},  // claims 4 billion elements
      {"dfffffffffa16101", "unexpected end of input"},
      {"dc00", "unexpected end of input"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.hex);
    ParserContext ctx;
    EXPECT_FALSE(JsonValue::ReadFromMsgPack(Bytes(c.hex), &ctx, nullptr));
    EXPECT_EQ(ctx.fError, c.result);
  }
  ParserContext ctx;
  EXPECT_FALSE(JsonValue::ReadFromMsgPack(Bytes("c400"), &ctx, nullptr));
  EXPECT_EQ(ctx.fPos, 0u);  // moved back onto the code
}

TEST(JsonMsgPackReader, InvalidUTF8StringsAndKeys) {
  ParserContext ctx;
  EXPECT_EQ(Compact(JsonValue::ReadFromMsgPack(Bytes("a2fffe"), &ctx, nullptr)), "\"\"");
  ParserContext lax;
  lax.fAllowNonUTF8 = true;
  EXPECT_EQ(Compact(JsonValue::ReadFromMsgPack(Bytes("a2fffe"), &lax, nullptr)), "\"\xFF\xFE\"");
  EXPECT_EQ(Compact(JsonValue::ReadFromMsgPack(Bytes("82a2fffe01a16102"), &ctx, nullptr)),
            "{\"a\":2}");
  EXPECT_EQ(Compact(JsonValue::ReadFromMsgPack(Bytes("82a2fffe01a16102"), &lax, nullptr)),
            "{\"a\":2}");  // keys are always checked
  // Valid multi-byte keys stay; an invalid byte after ASCII ones still drops the member.
  EXPECT_EQ(Compact(JsonValue::ReadFromMsgPack(Bytes("82a2c3a901a36162ff02"), &ctx, nullptr)),
            "{\"\xC3\xA9\":1}");
  ParserContext strict;
  strict.fStrict = true;
  EXPECT_FALSE(JsonValue::ReadFromMsgPack(Bytes("81a2fffe01"), &strict, nullptr));
  EXPECT_EQ(strict.fError, "duplicate key");
}

TEST(JsonMsgPackReader, KeysAndStringsAreCheckedAtEveryLengthAndPosition) {
  // Texts of each length up to 40 bytes with one stray byte (never valid UTF-8) or one
  // two-byte character at each position: as a key the first drops its member, as a string
  // it reads as ""; the second is kept either way.
  for (size_t n = 1; n <= 40; ++n) {
    for (size_t at = 0; at < n; ++at) {
      SCOPED_TRACE(std::to_string(n) + " " + std::to_string(at));
      std::string stray(n, 'k');
      stray[at] = '\xFF';
      std::string wide(n - 1, 'k');
      wide.insert(at, "\xC3\xA9");
      for (bool valid : {false, true}) {
        const std::string& text = valid ? wide : stray;
        JsonObject o;
        ASSERT_TRUE(o.InsertValueWithNonUTF8KeyInternal(text, new JsonInteger(1LL)));
        std::string packed;
        ASSERT_TRUE(o.WriteToMsgPack(packed));
        ParserContext ctx;
        JsonAutoRefPtr<JsonObject> back = JsonObject::ReadFromMsgPack(packed, &ctx);
        ASSERT_TRUE(back) << ctx.fError;
        EXPECT_EQ(back->HasKey(text), valid);
        EXPECT_EQ(back->Size(), valid ? 1u : 0u);
        bool skip = true;
        ASSERT_TRUE(JsonString(text, &skip).WriteToMsgPack(packed));
        JsonAutoRefPtr<JsonValue> string = JsonValue::ReadFromMsgPack(packed, &ctx, nullptr);
        ASSERT_TRUE(string) << ctx.fError;
        EXPECT_EQ(string->GetAsString(), valid ? text : "");
      }
    }
  }
}

TEST(JsonMsgPackReader, NestingDepthIsBounded) {
  const size_t limit = ParserContext::kMaxNestingDepth;
  std::string deepest(limit, '\x91');
  deepest.push_back('\x90');
  ParserContext ctx;
  EXPECT_FALSE(JsonValue::ReadFromMsgPack(deepest, &ctx, nullptr));  // 513 arrays
  EXPECT_EQ(ctx.fError, "maximum nesting depth exceeded");
  deepest.erase(0, 1);
  JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromMsgPack(deepest, &ctx, nullptr);
  ASSERT_TRUE(v) << ctx.fError;
  std::string again;
  ASSERT_TRUE(v->WriteToMsgPack(again));
  EXPECT_EQ(again, deepest);
  std::string maps;
  for (int i = 0; i < 100000; ++i) maps += "\x81\xa1k";
  EXPECT_FALSE(JsonValue::ReadFromMsgPack(maps, &ctx, nullptr));
  EXPECT_EQ(ctx.fError, "maximum nesting depth exceeded");
}

TEST(JsonMsgPackReader, ArraysGetRoomForExactlyTheirElements) {
  // The reader takes its room from the header's count: exactly count slots, also for counts
  // beyond what is reserved before any element is read; appends follow the growth rule from
  // there (one slot, then ten, then the vector's policy), and a false count changes nothing.
  for (size_t count :
       {0u, 1u, 2u, 9u, 10u, 11u, 20u, 21u, 100u, 4095u, 4096u, 4097u, 9000u, 70000u}) {
    SCOPED_TRACE(count);
    JsonArray appended;
    for (size_t i = 0; i < count; ++i) appended.AddValueInternal(new JsonInteger(1LL));
    std::string packed;
    ASSERT_TRUE(appended.WriteToMsgPack(packed));
    ParserContext ctx;
    JsonAutoRefPtr<JsonArray> read = JsonArray::ReadFromMsgPack(packed, &ctx, nullptr);
    ASSERT_TRUE(read) << ctx.fError;
    EXPECT_EQ(read->Size(), count);
    EXPECT_EQ(read->Capacity(), count);
    read->AddInteger(2);
    if (count == 0) {
      EXPECT_EQ(read->Capacity(), 1u);
    } else if (count < 10) {
      EXPECT_EQ(read->Capacity(), 10u);
    } else {
      EXPECT_GT(read->Capacity(), count);
    }
  }
  // Headers claiming more entries than the data holds fail as before.
  for (const char* hex :
       {"dc-ff-ff-01", "dd-ff-ff-ff-ff-01-02", "de-ff-ff-a1-61-01", "91-dc-ff-ff-91-dc-ff-ff"}) {
    SCOPED_TRACE(hex);
    ParserContext ctx;
    EXPECT_FALSE(JsonValue::ReadFromMsgPack(Bytes(hex), &ctx, nullptr));
    EXPECT_EQ(ctx.fError, "unexpected end of input");
  }
}

TEST(JsonMsgPackReader, TextReaderHandsOverMapsAndArraysWhenAsked) {
  const std::string packed = Bytes("81a16101");
  ParserContext detect;
  detect.fDetectMsgPack = true;
  EXPECT_EQ(Compact(JsonValue::ReadFromString(packed, &detect, nullptr)), "{\"a\":1}");
  ParserContext plain;
  EXPECT_FALSE(JsonValue::ReadFromString(packed, &plain, nullptr));
  EXPECT_EQ(plain.fError, "not a JSON value");
  // Scalars are not detected: text starting with a digit stays JSON.
  EXPECT_EQ(Compact(JsonValue::ReadFromString("5", &detect, nullptr)), "5");
  EXPECT_EQ(Compact(JsonValue::ReadFromString(Bytes("dc00020102"), &detect, nullptr)), "[1,2]");
}

TEST(JsonMsgPackReader, OnlyMapAndArrayCodesAreDetected) {
  // Each input is whole MessagePack; only the map and array codes 80 to 9F and DC to DF send
  // it to the MessagePack reader, any other first byte leaves it to the JSON reader.
  std::string fixArray = "9f";  // 15 elements
  for (int i = 0; i < 15; ++i) fixArray += "01";
  std::string fixString = "bf";  // 31 bytes
  for (int i = 0; i < 31; ++i) fixString += "61";
  const struct {
    std::string hex;
    bool detected;
  } rows[] = {
      {"7f", false},        {"80", true},  {fixArray, true},        {"a0", false},
      {fixString, false},   {"c0", false}, {"db0000000161", false}, {"dc0000", true},
      {"df00000000", true}, {"e0", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.hex.substr(0, 2));
    const std::string bytes = Bytes(row.hex);
    JsonAutoRefPtr<JsonValue> packed = JsonValue::ReadFromMsgPack(bytes, nullptr, nullptr);
    ASSERT_TRUE(packed);
    ParserContext detect;
    detect.fDetectMsgPack = true;
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(bytes, &detect, nullptr);
    if (row.detected) {
      ASSERT_TRUE(v) << detect.fError;
      EXPECT_TRUE(*v == *packed);
    } else {
      EXPECT_FALSE(v);
    }
  }
}

TEST(JsonMsgPackReader, KeepOrderAppliesToMaps) {
  ParserContext ordered;
  ordered.fKeepOrder = true;
  auto o = JsonObject::ReadFromMsgPack(Bytes("83a17a01a17902a17803"), &ordered);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->KeepOrder());
  EXPECT_EQ(Compact(o.get()), "{\"z\":1,\"y\":2,\"x\":3}");
  // A repeated key takes the new value in its first place, small map or large.
  o = JsonObject::ReadFromMsgPack(Bytes("83a17a01a17902a17a03"), &ordered);
  ASSERT_TRUE(o);
  EXPECT_EQ(Compact(o.get()), "{\"z\":3,\"y\":2}");
  EXPECT_EQ(o->NextIndex(), 2u);
  std::string many = Bytes("8c");
  for (char k = 'a'; k <= 'k'; ++k) many += std::string("\xa1") + k + static_cast<char>(k - 'a');
  many += Bytes("a16263");
  o = JsonObject::ReadFromMsgPack(many, &ordered);
  ASSERT_TRUE(o);
  EXPECT_EQ(Compact(o.get()),
            "{\"a\":0,\"b\":99,\"c\":2,\"d\":3,\"e\":4,\"f\":5,\"g\":6,\"h\":7,\"i\":8,"
            "\"j\":9,\"k\":10}");
  EXPECT_EQ(o->NextIndex(), 11u);
  EXPECT_FALSE(JsonArray::ReadFromMsgPack(Bytes("80"), nullptr, nullptr));  // another kind
}

class JsonMsgPackCompiled : public ::testing::Test {
 protected:
  void SetUp() override {
    kId = schema.AddKey("id", JsonCompiledObjectContext::kNumber, nullptr);
    kName = schema.AddKey(
        "name", JsonCompiledObjectContext::kString | JsonCompiledObjectContext::kNull, nullptr);
    kKids = schema.AddKey("kids", 0x0010, &schema);
    kAny = schema.AddKey("any", 0, nullptr);
    kNone = schema.AddKey("none", JsonCompiledObjectContext::kRequired, nullptr);
  }
  JsonCompiledObjectContext schema;
  size_t kId = 0, kName = 0, kKids = 0, kAny = 0, kNone = 0;
};

TEST_F(JsonMsgPackCompiled, KindsAreChecked) {
  ParserContext ctx;
  // {"id":1,"name":"n","kids":[{"id":2}],"any":[],"other":true}
  auto o = JsonCompiledObject::ReadFromMsgPack(
      Bytes("85a2696401a46e616d65a16ea46b69647391 81a2696402a3616e7990a56f74686572c3"), &schema,
      &ctx);
  ASSERT_TRUE(o) << ctx.fError;
  EXPECT_EQ(o->Size(), 4u);
  ASSERT_TRUE(o->KeyValAsArray(kKids));
  EXPECT_EQ(o->KeyValAsArray(kKids)->AtIndex(0)->Type(), JsonValue::kTypeCompiledObject);
  EXPECT_EQ(Compact(o.get()), R"({"id":1,"name":"n","kids":[{"id":2}],"any":[]})");
  std::string packed;
  ASSERT_TRUE(o->WriteToMsgPack(packed));
  auto back = JsonCompiledObject::ReadFromMsgPack(packed, &schema, &ctx);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == *o);

  const std::vector<std::string> refused = {
      "81a26964a161",    // id: a string
      "81a46e616d65c3",  // name: true
      "81a46b69647301",  // kids: an integer
      "81a46e6f6e6501",  // none: only the required bit, which matches nothing
  };
  for (const std::string& hex : refused) {
    SCOPED_TRACE(hex);
    EXPECT_FALSE(JsonCompiledObject::ReadFromMsgPack(Bytes(hex), &schema, &ctx));
    EXPECT_EQ(ctx.fError, "value is not of expected type");
  }
  // A member the schema lacks is dropped, also when strict.
  ParserContext strict;
  strict.fStrict = true;
  EXPECT_TRUE(JsonCompiledObject::ReadFromMsgPack(Bytes("81a178c3"), &schema, &strict));
}

// A random tree of every kind the model holds, with reals the library makes.
JsonValue* RandomTree(std::mt19937& random, int depth) {
  const int kind = static_cast<int>(random() % (depth > 4 ? 6 : 8));
  switch (kind) {
    case 0:
      return new JsonNull;
    case 1:
      return random() % 2 ? static_cast<JsonValue*>(new JsonTrue) : new JsonFalse;
    case 2: {
      const int shift = static_cast<int>(random() % 64);
      const long long v = static_cast<long long>(
          (static_cast<unsigned long long>(random()) << 32 | random()) >> shift);
      return random() % 2 ? new JsonInteger(-v)
                          : new JsonInteger(static_cast<unsigned long long>(v) * 2, true);
    }
    case 3:
      return new JsonReal(static_cast<double>(random()) / 7.0 * (random() % 2 ? 1 : -1e-30), 0);
    case 4:
    case 5: {
      std::string s(random() % 40, 'a');
      for (char& c : s) c = static_cast<char>('a' + random() % 26);
      return new JsonString(std::move(s));
    }
    case 6: {
      JsonArray* a = new JsonArray;
      for (size_t n = random() % 20; n > 0; --n) a->AddValueInternal(RandomTree(random, depth + 1));
      return a;
    }
    default: {
      JsonObject* o = new JsonObject(false);
      for (size_t n = random() % 20; n > 0; --n) {
        o->InsertValueInternal("k" + std::to_string(random() % 1000), RandomTree(random, depth + 1),
                               true);
      }
      return o;
    }
  }
}

TEST(JsonMsgPackRoundTrip, GeneratedTrees) {
  std::mt19937 random(42);
  for (int i = 0; i < 300; ++i) {
    JsonAutoRefPtr<JsonValue> tree(RandomTree(random, 0));
    std::string packed;
    ASSERT_TRUE(tree->WriteToMsgPack(packed));
    ParserContext ctx;
    JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromMsgPack(packed, &ctx, nullptr);
    ASSERT_TRUE(back) << ctx.fError;
    ASSERT_TRUE(*back == *tree) << Compact(tree) << "\n" << Compact(back);
    // Every prefix of a valid encoding is refused cleanly.
    if (i % 30 == 0) {
      for (size_t cut = 0; cut < packed.size(); ++cut) {
        ParserContext cctx;
        EXPECT_FALSE(JsonValue::ReadFromMsgPack(packed.substr(0, cut), &cctx, nullptr));
        EXPECT_FALSE(cctx.fError.empty());
      }
    }
  }
}

TEST(JsonMsgPackRoundTrip, TextThroughMsgPackAndBack) {
  const std::string doc = R"({"a":[1,2.5,"x\u00e9",{"b":null}],"c":-7,"d":1e-7,"e":true})";
  JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(doc, nullptr, nullptr);
  std::string packed;
  ASSERT_TRUE(v->WriteToMsgPack(packed));
  JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromMsgPack(packed, nullptr, nullptr);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == *v);
  EXPECT_EQ(back->NodeFromPath("d")->GetAsString(), "1e-07");  // no data lost in the text
}

// The encoder bounds the containers open at once, not those it meets: 600 objects and 600
// compiled objects side by side encode, and read back as the same text.
TEST(JsonMsgPackRoundTrip, ContainersSideBySideHaveNoBound) {
  JsonCompiledObjectContext schema;
  schema.AddKey("id", 0, nullptr);
  JsonArray array;
  for (long long i = 0; i < 600; ++i) {
    JsonAutoRefPtr<JsonValue> object(new JsonObject);
    static_cast<JsonObject&>(*object).InsertInteger("id", i, true);
    array.AddValue(std::move(object));
    auto* record = new JsonCompiledObject(&schema);
    record->InsertInteger(0, i);
    array.AddValueInternal(record);
  }
  std::string packed;
  ASSERT_TRUE(array.WriteToMsgPack(packed));
  JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromMsgPack(packed, nullptr, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(Compact(back), Compact(&array));
}

std::filesystem::path SuiteFile() {
  std::filesystem::path folder;
  if (const char* env = std::getenv("HORALUNE_CONFORMANCE_DIR")) {
    folder = env;
  } else {
#ifdef HORALUNE_CONFORMANCE_DIR
    folder = HORALUNE_CONFORMANCE_DIR;
#endif
  }
  return folder / "msgpack-test-suite" / "dist" / "msgpack-test-suite.json";
}

// Numbers compare by value (an integer may be encoded as a float; two integers compare
// exactly, beyond a double's precision), the rest as trees.
bool SameValue(const JsonValue& a, const JsonValue& b) {
  const bool aNumber = a.Type() == JsonValue::kTypeInteger || a.Type() == JsonValue::kTypeReal;
  const bool bNumber = b.Type() == JsonValue::kTypeInteger || b.Type() == JsonValue::kTypeReal;
  if (aNumber && bNumber && a.Type() != b.Type()) return a.GetAsReal() == b.GetAsReal();
  if (a.Type() != b.Type()) return false;
  if (a.Type() == JsonValue::kTypeArray) {
    const auto& x = static_cast<const JsonArray&>(a);
    const auto& y = static_cast<const JsonArray&>(b);
    if (x.Size() != y.Size()) return false;
    for (size_t i = 0; i < x.Size(); ++i) {
      if (!SameValue(*x.AtIndex(i), *y.AtIndex(i))) return false;
    }
    return true;
  }
  if (a.Type() == JsonValue::kTypeObject) {
    const auto& x = static_cast<const JsonObject&>(a);
    auto& y = const_cast<JsonObject&>(static_cast<const JsonObject&>(b));
    if (x.Size() != y.Size()) return false;
    bool same = true;
    x.ForEach([&](const std::string& key, const JsonAutoRefPtr<JsonValue>& v) {
      JsonAutoRefPtr<JsonValue> w = y.At(key);
      same = same && w && SameValue(*v, *w);
    });
    return same;
  }
  return a == b;
}

// The integer a decimal text names, exactly: signed when it has a "-", else unsigned.
JsonAutoRefPtr<JsonValue> BigInteger(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (text[0] == '-') {
    long long v = 0;
    if (std::from_chars(first, last, v).ptr != last) return JsonAutoRefPtr<JsonValue>();
    return JsonAutoRefPtr<JsonValue>(new JsonInteger(v));
  }
  unsigned long long v = 0;
  if (std::from_chars(first, last, v).ptr != last) return JsonAutoRefPtr<JsonValue>();
  return JsonAutoRefPtr<JsonValue>(new JsonInteger(v, true));
}

TEST(JsonMsgPackConformance, PublicTestSuite) {
  const std::filesystem::path file = SuiteFile();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) GTEST_SKIP() << "not found: " << file;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  JsonAutoRefPtr<JsonObject> suite = JsonObject::ReadFromString(text.str(), nullptr);
  ASSERT_TRUE(suite);
  int decoded = 0;
  int refused = 0;
  suite->ForEach([&](const std::string& group, const JsonAutoRefPtr<JsonValue>& cases) {
    SCOPED_TRACE(group);
    const auto* list = static_cast<const JsonArray*>(cases.get());
    for (size_t i = 0; i < list->Size(); ++i) {
      JsonAutoRefPtr<JsonObject> c = list->AtIndexAsObject(i);
      JsonAutoRefPtr<JsonArray> encodings = c->KeyValAsArray("msgpack");
      ASSERT_TRUE(encodings);
      // Binary, extension and timestamp data are not read.
      if (c->HasKey("binary") || c->HasKey("ext") || c->HasKey("timestamp")) {
        for (size_t k = 0; k < encodings->Size(); ++k) {
          const std::string hex = encodings->AtIndexAsString(k);
          ParserContext ctx;
          EXPECT_FALSE(JsonValue::ReadFromMsgPack(Bytes(hex), &ctx, nullptr)) << hex;
          EXPECT_EQ(ctx.fError, "unsupported MsgPack type code") << hex;
          ++refused;
        }
        continue;
      }
      JsonAutoRefPtr<JsonValue> expected;
      for (const char* kind : {"nil", "bool", "number", "string", "array", "map"}) {
        if (c->HasKey(kind)) expected = c->At(kind);
      }
      // Integers the suite gives as text: all 64-bit values, signed and unsigned.
      if (c->HasKey("bignum")) expected = BigInteger(c->KeyValAsString("bignum"));
      ASSERT_TRUE(expected) << "a row of no known kind: " << Compact(c);
      std::vector<std::string> accepted;
      for (size_t k = 0; k < encodings->Size(); ++k) {
        const std::string hex = encodings->AtIndexAsString(k);
        accepted.push_back(hex);
        ParserContext ctx;
        JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromMsgPack(Bytes(hex), &ctx, nullptr);
        ASSERT_TRUE(v) << hex << ": " << ctx.fError;
        EXPECT_TRUE(SameValue(*v, *expected)) << hex << " read as " << Compact(v);
        ++decoded;
      }
      const std::string mine = Pack(*expected);
      EXPECT_NE(std::find(accepted.begin(), accepted.end(), mine), accepted.end())
          << Compact(expected) << " encoded as " << mine;
    }
  });
  EXPECT_EQ(decoded, 194);
  EXPECT_EQ(refused, 39);
}

}  // namespace
