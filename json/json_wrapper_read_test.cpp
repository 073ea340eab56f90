// Reading documents: members by key, elements by index, searches, root conversions and kinds.
#include <cstring>
#include <sstream>
#include <string>

#include "JSONWrapper.h"
#include "gtest/gtest.h"
#include "json_compiled_object.h"
#include "json_wrapper_test_util.h"

namespace wrapper_test {
namespace {

// What a typed read gave: its result and the out value as text (starting from 77).
struct ReadResult {
  int result;
  std::string out;
  bool operator==(const ReadResult& o) const { return result == o.result && out == o.out; }
};
void PrintTo(const ReadResult& r, std::ostream* os) { *os << r.result << " / " << r.out; }

template <class T>
std::string AsText(T value) {
  std::ostringstream text;
  if constexpr (sizeof(T) == 1) {
    text << static_cast<int>(value);
  } else {
    text << value;
  }
  return text.str();
}

template <class T, unsigned char (IJSON::*Read)(const char*, T*) const>
ReadResult MemberRead(const IJSON& doc, const char* key) {
  T out = static_cast<T>(77);
  const int result = (doc.*Read)(key, &out);
  return ReadResult{result, AsText(out)};
}

template <class T, unsigned char (IJSON::*As)(T*) const>
ReadResult RootRead(const IJSON& doc) {
  T out = static_cast<T>(77);
  const int result = (doc.*As)(&out);
  return ReadResult{result, AsText(out)};
}

using Reader = ReadResult (*)(const IJSON&, const char*);
using RootReader = ReadResult (*)(const IJSON&);
constexpr Reader kGetDouble = MemberRead<double, &IJSON::Interface_GetDouble>;
constexpr Reader kGetInt = MemberRead<int32_t, &IJSON::Interface_GetInt>;
constexpr Reader kGetUInt = MemberRead<uint32_t, &IJSON::Interface_GetUInt>;
constexpr Reader kGetInt64 = MemberRead<int64_t, &IJSON::Interface_GetInt64>;
constexpr Reader kGetUInt64 = MemberRead<uint64_t, &IJSON::Interface_GetUInt64>;
constexpr Reader kGetBoolean = MemberRead<unsigned char, &IJSON::Interface_GetBoolean>;

constexpr const char* kMembers =
    "{\"i\":5,\"big\":2147483648,\"neg\":-1,\"r\":3.7,\"abc\":\"abc\",\"s42\":\"42xy\","
    "\"u\":18446744073709551615,\"e\":1e30,\"t\":true,\"f\":\"false\",\"es\":\"\","
    "\"n\":null,\"o\":{}}";

TEST(JSONWrapperRead, TypedMemberReadsConvertRefuseAndReport) {
  const struct {
    const char* name;
    Reader read;
    const char* key;
    struct {
      int result;
      const char* out;
    } expected;
    Outcome outcome;
  } rows[] = {
      {"GetInt", kGetInt, "i", {1, "5"}, Ok()},
      {"GetInt", kGetInt, "big", {0, "0"}, Warning("Member 'big' is no integer")},
      {"GetInt", kGetInt, "abc", {0, "77"}, Warning("Member 'abc' is no 32 bit integer")},
      {"GetInt", kGetInt, "s42", {1, "42"}, Ok()},
      {"GetInt", kGetInt, "r", {1, "3"}, Ok()},
      {"GetInt", kGetInt, "missing", {0, "77"}, Warning("Could not find member 'missing'")},
      {"GetUInt", kGetUInt, "neg", {0, "0"}, Warning("Member 'neg' is no 32 bit unsigned integer")},
      {"GetUInt",
       kGetUInt,
       "abc",
       {0, "77"},
       Warning("Member 'abc' is no 32 bit unsigned integer")},
      {"GetUInt", kGetUInt, "big", {1, "2147483648"}, Ok()},
      {"GetUInt", kGetUInt, "u", {0, "77"}, Warning("Member 'u' is no 32 bit unsigned integer")},
      {"GetInt64", kGetInt64, "neg", {1, "-1"}, Ok()},
      {"GetInt64", kGetInt64, "u", {0, "0"}, Warning("Member 'u' is no integer")},
      {"GetInt64", kGetInt64, "o", {0, "0"}, Warning("Member 'o' is no integer")},
      // Above 2^63 - 1 only GetUInt64 reads a value whole.
      {"GetUInt64", kGetUInt64, "u", {1, "18446744073709551615"}, Ok()},
      {"GetUInt64", kGetUInt64, "neg", {0, "0"}, Warning("Member 'neg' is no unsigned integer")},
      {"GetUInt64", kGetUInt64, "e", {0, "0"}, Warning("Member 'e' is no unsigned integer")},
      {"GetUInt64", kGetUInt64, "abc", {0, "77"}, Warning("Member 'abc' is no unsigned integer")},
      {"GetUInt64", kGetUInt64, "t", {1, "1"}, Ok()},
      {"GetDouble", kGetDouble, "r", {1, "3.7"}, Ok()},
      {"GetDouble", kGetDouble, "o", {0, "0"}, Error("Member 'o' is no double")},
      {"GetDouble", kGetDouble, "missing", {0, "77"}, Error("Could not find member 'missing'")},
      {"GetBoolean", kGetBoolean, "f", {1, "1"}, Ok()},
      {"GetBoolean", kGetBoolean, "es", {1, "0"}, Ok()},
      {"GetBoolean", kGetBoolean, "i", {1, "1"}, Ok()},
      {"GetBoolean", kGetBoolean, "n", {0, "77"}, Warning("Member 'n' is no boolean")},
  };
  DocPtr doc = Doc(kMembers);
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + row.key);
    Dirty(*doc);
    EXPECT_EQ(row.read(*doc, row.key), (ReadResult{row.expected.result, row.expected.out}));
    EXPECT_EQ(StatusOf(*doc), row.outcome);
  }
}

TEST(JSONWrapperRead, MemberReadsNeedAnObjectRoot) {
  const Reader readers[] = {kGetDouble, kGetInt, kGetUInt, kGetInt64, kGetUInt64, kGetBoolean};
  for (Reader read : readers) {
    DocPtr array = Doc("[1]");
    EXPECT_EQ(read(*array, "k"), (ReadResult{0, "77"}));
    EXPECT_EQ(StatusOf(*array),
              Error("Error while searching member 'k'. Type is Array but should be Object."));

    // An empty root, a null key and a null out give false with no status.
    DocPtr empty = EmptyRootDoc();
    EXPECT_EQ(read(*empty, "k"), (ReadResult{0, "77"}));
    EXPECT_EQ(read(*Doc("{\"k\":1}"), nullptr), (ReadResult{0, "77"}));
    EXPECT_EQ(StatusOf(*empty), Ok());
  }
  int32_t* noOut = nullptr;
  EXPECT_EQ(Doc("{\"k\":1}")->Interface_GetInt("k", noOut), 0);

  // A compiled object is an object root for member reads, though IsObject says no.
  JsonCompiledObjectContext schema;
  const size_t id = schema.AddKey("id", JsonCompiledObjectContext::kNumber, nullptr);
  JsonAutoRefPtr<JsonValue> record(new JsonCompiledObject(&schema));
  static_cast<JsonCompiledObject&>(*record).InsertInteger(id, 7LL);
  DocPtr compiled(new JSONWrapper(record));
  EXPECT_EQ(kGetInt(*compiled, "id"), (ReadResult{1, "7"}));
  EXPECT_EQ(compiled->Interface_IsObject(), 0);
  EXPECT_EQ(compiled->Interface_Size(), 1u);
  EXPECT_EQ(compiled->Interface_Has("id"), 1);
}

TEST(JSONWrapperRead, GetStringReturnsTheNeededSizeAndCopiesWhatFits) {
  DocPtr doc = Doc("{\"s\":\"abcd\",\"n\":5,\"o\":{\"x\":[1]}}");
  const struct {
    const char* key;
    uint64_t size;
    uint64_t result;
    const char* written;  // null: the buffer keeps its "#"
  } rows[] = {
      {"n", 16, 2, "5"},
      {"o", 16, 10, "{\"x\":[1]}"},
      {"s", 4, 5, nullptr},  // size equal to the length: nothing written, found still 1
      {"s", 5, 5, "abcd"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    char buffer[16] = "#";
    unsigned char found = 9;
    EXPECT_EQ(doc->Interface_GetString(row.key, buffer, row.size, &found), row.result);
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(buffer, row.written != nullptr ? row.written : "#");
  }
  unsigned char found = 9;
  EXPECT_EQ(doc->Interface_GetString("s", nullptr, 100, &found), 5u);  // null buffer untouched

  found = 9;
  EXPECT_EQ(doc->Interface_GetString("zz", nullptr, 0, &found), 0u);
  EXPECT_EQ(found, 9);  // a miss leaves found as the caller set it
  EXPECT_EQ(StatusOf(*doc), Warning("Could not find member 'zz'."));

  DocPtr array = Doc("[]");
  EXPECT_EQ(array->Interface_GetString("k", nullptr, 0, &found), 0u);
  EXPECT_EQ(found, 9);
  EXPECT_EQ(StatusOf(*array),
            Error("Error while searching member 'k'. Type is Array but should be Object."));
  EXPECT_EQ(doc->Interface_GetString(nullptr, nullptr, 0, &found), 0u);
  EXPECT_EQ(found, 0);

  // The direct form clears nothing and refuses the empty key without a status.
  std::string out = "old";
  Dirty(*doc);
  EXPECT_TRUE(doc->GetStringDirect("n", out));
  EXPECT_EQ(out, "5");
  EXPECT_EQ(doc->Interface_GetErrorStatus(), IJSON::kStatusError);
  EXPECT_FALSE(Doc("{\"\":1}")->GetStringDirect("", out));
  EXPECT_FALSE(doc->GetStringDirect("zz", out));
  EXPECT_EQ(StatusOf(*doc), Warning("Could not find member 'zz'."));
  EXPECT_EQ(out, "5");
}

TEST(JSONWrapperRead, SizeEmptyAndHasFollowTheRootsKind) {
  const struct {
    const char* root;
    uint64_t size;
    unsigned char empty;
  } rows[] = {
      {"[1,[2,3]]", 2, 0}, {"{\"a\":1}", 1, 0}, {"[]", 0, 1},  {"{}", 0, 1},    {"\"str\"", 0, 0},
      {"\"\"", 0, 1},      {"0", 0, 0},         {"0.0", 0, 0}, {"false", 0, 0}, {"null", 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.root);
    DocPtr doc = Doc(row.root);
    EXPECT_EQ(doc->Interface_Size(), row.size);
    EXPECT_EQ(doc->Interface_Empty(), row.empty);
  }
  EXPECT_EQ(EmptyRootDoc()->Interface_Size(), 0u);
  EXPECT_EQ(EmptyRootDoc()->Interface_Empty(), 1);

  DocPtr array = Doc("[\"a\", 1]");
  EXPECT_EQ(array->Interface_Has("a"), 1);
  EXPECT_EQ(array->Interface_Has("1"), 1);
  EXPECT_EQ(array->Interface_Has("b"), 0);
  EXPECT_EQ(Doc("{\"\":1}")->Interface_Has(""), 1);
  EXPECT_EQ(Doc("5")->Interface_Has("5"), 0);
  EXPECT_EQ(array->Interface_Has(nullptr), 0);
  EXPECT_EQ(EmptyRootDoc()->Interface_Has("a"), 0);
}

TEST(JSONWrapperRead, MembersAndElementsShareTheirNodeWithTheParent) {
  DocPtr doc = Doc("{\"m\":{\"x\":1},\"list\":[10,20]}");
  JsonPtr member = Adopt(doc->Interface_Get("m"));
  ASSERT_TRUE(member);
  EXPECT_EQ(member->Interface_GetCount(), 1);
  member->Interface_SetInt("y", 2);
  EXPECT_EQ(Text(doc), "{\"m\":{\"x\":1,\"y\":2},\"list\":[10,20]}");

  JsonPtr list = Adopt(doc->Interface_Get("list"));
  JsonPtr second = Adopt(list->Interface_At(1));
  EXPECT_EQ(Text(second), "20");
  list->Interface_PushBackBool(1);
  EXPECT_EQ(Text(doc), "{\"m\":{\"x\":1,\"y\":2},\"list\":[10,20,true]}");

  // Misses.
  Dirty(*doc);
  EXPECT_FALSE(Adopt(doc->Interface_Get("absent")));
  EXPECT_EQ(StatusOf(*doc), Ok());
  EXPECT_FALSE(Adopt(doc->Interface_Get(nullptr)));
  EXPECT_FALSE(Adopt(list->Interface_At(3)));
  EXPECT_EQ(StatusOf(*list), Error("Index is out of bounds"));
  EXPECT_FALSE(Adopt(doc->Interface_At(0)));
  EXPECT_EQ(StatusOf(*doc), Ok());
  EXPECT_FALSE(Adopt(Doc("[1]")->Interface_Get("k")));
  EXPECT_FALSE(Adopt(EmptyRootDoc()->Interface_Get("k")));
  EXPECT_FALSE(Adopt(EmptyRootDoc()->Interface_At(0)));
}

TEST(JSONWrapperRead, ElementMatchingFindsTheFirstObjectWithTheMember) {
  DocPtr doc = Doc("[7, {\"id\":5,\"n\":\"first\"}, {\"id\":\"5\",\"n\":\"second\"}]");
  JsonPtr found = Adopt(doc->Interface_ElementMatchingString("id", "5"));
  ASSERT_TRUE(found);
  EXPECT_EQ(Text(found), "{\"id\":5,\"n\":\"first\"}");
  found->Interface_SetBool("seen", 1);  // shared with the array
  EXPECT_TRUE(Adopt(doc->Interface_ElementMatchingString("seen", "true")));
  EXPECT_FALSE(Adopt(doc->Interface_ElementMatchingString("id", "6")));
  EXPECT_EQ(StatusOf(*doc), Ok());

  const struct {
    const char* array;
    double value;
    bool matches;
  } rows[] = {
      {"[{\"id\":\"x\"}]", 0, true},   // text without a number reads as 0
      {"[{\"id\":\" 7\"}]", 7, true},  // leading blanks are skipped
      {"[{\"id\":7.5}]", 7, false},   {"[{\"id\":-0.0}]", 0, true}, {"[{\"id\":null}]", 0, true},
      {"[{\"other\":0}]", 0, false},  // an absent member never matches
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.array);
    EXPECT_EQ(
        static_cast<bool>(Adopt(Doc(row.array)->Interface_ElementMatchingDouble("id", row.value))),
        row.matches);
  }

  for (DocPtr refused : {Doc("{\"id\":5}"), EmptyRootDoc()}) {
    EXPECT_FALSE(Adopt(refused->Interface_ElementMatchingString("id", "5")));
    EXPECT_EQ(StatusOf(*refused), Warning("JSON object is not an array"));
    EXPECT_FALSE(Adopt(refused->Interface_ElementMatchingDouble("id", 5)));
    EXPECT_EQ(StatusOf(*refused), Warning("JSON object is not an array"));
  }
  EXPECT_FALSE(Adopt(doc->Interface_ElementMatchingString("id", nullptr)));
  EXPECT_EQ(StatusOf(*doc), Warning("JSON object is not an array"));
  EXPECT_FALSE(Adopt(doc->Interface_ElementMatchingDouble(nullptr, 5)));
  EXPECT_EQ(StatusOf(*doc), Warning("JSON object is not an array"));
}

TEST(JSONWrapperRead, KindTestsOfTheRoot) {
  // Columns: Null Bool Number Double Int UInt Int64 UInt64 String Array Object.
  const struct {
    const char* root;
    const char* kinds;
  } rows[] = {
      {"null", "N.........."},
      {"false", ".B........."},
      {"1", "..N.IUIU..."},
      {"1.0", "..ND......."},
      {"-1", "..N.I.I...."},
      {"4294967295", "..N..UIU..."},
      {"18446744073709551615", "..N...I...."},
      {"\"1\"", "........S.."},
      {"[]", ".........A."},
      {"{}", "..........O"},
  };
  using Test = unsigned char (*)(const IJSON&);
  const Test tests[] = {
      [](const IJSON& d) { return d.Interface_IsNull(); },
      [](const IJSON& d) { return d.Interface_IsBool(); },
      [](const IJSON& d) { return d.Interface_IsNumber(); },
      [](const IJSON& d) { return d.Interface_IsDouble(); },
      [](const IJSON& d) { return d.Interface_IsInt(); },
      [](const IJSON& d) { return d.Interface_IsUInt(); },
      [](const IJSON& d) { return d.Interface_IsInt64(); },
      [](const IJSON& d) { return d.Interface_IsUInt64(); },
      [](const IJSON& d) { return d.Interface_IsString(); },
      [](const IJSON& d) { return d.Interface_IsArray(); },
      [](const IJSON& d) { return d.Interface_IsObject(); },
  };
  for (const auto& row : rows) {
    DocPtr doc = Doc(row.root);
    for (size_t i = 0; i < 11; ++i) {
      SCOPED_TRACE(std::string(row.root) + " column " + std::to_string(i));
      EXPECT_EQ(tests[i](*doc), row.kinds[i] != '.');
    }
  }
  DocPtr empty = EmptyRootDoc();
  for (Test test : tests) EXPECT_EQ(test(*empty), 0);
}

TEST(JSONWrapperRead, RootConversionsGiveZeroAfterAFailure) {
  const struct {
    const char* name;
    RootReader read;
    const char* root;
    ReadResult expected;
  } rows[] = {
      {"AsInt", RootRead<int32_t, &IJSON::Interface_AsInt>, "2147483648", {0, "0"}},
      {"AsInt", RootRead<int32_t, &IJSON::Interface_AsInt>, "\"-12x\"", {1, "-12"}},
      {"AsUInt", RootRead<uint32_t, &IJSON::Interface_AsUInt>, "-1", {0, "0"}},
      {"AsInt64", RootRead<int64_t, &IJSON::Interface_AsInt64>, "true", {1, "1"}},
      // Only GetUInt64 reads a value above 2^63 - 1; the root conversion refuses it.
      {"AsUInt64",
       RootRead<uint64_t, &IJSON::Interface_AsUInt64>,
       "18446744073709551615",
       {0, "0"}},
      {"AsUInt64", RootRead<uint64_t, &IJSON::Interface_AsUInt64>, "12", {1, "12"}},
      {"AsDouble", RootRead<double, &IJSON::Interface_AsDouble>, "[1]", {0, "0"}},
      {"AsBool", RootRead<unsigned char, &IJSON::Interface_AsBool>, "\"no\"", {1, "1"}},
      {"AsBool", RootRead<unsigned char, &IJSON::Interface_AsBool>, "null", {0, "0"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + row.root);
    DocPtr doc = Doc(row.root);
    EXPECT_EQ(row.read(*doc), row.expected);
    EXPECT_EQ(StatusOf(*doc), Ok());
    EXPECT_EQ(row.read(*EmptyRootDoc()), (ReadResult{0, "77"}));
  }
  double* noOut = nullptr;
  EXPECT_EQ(Doc("1")->Interface_AsDouble(noOut), 0);

  DocPtr object = Doc("{\"a\":1}");
  char buffer[16] = "#";
  unsigned char complete = 9;
  EXPECT_EQ(object->Interface_AsString(buffer, 7, &complete), 8u);
  EXPECT_EQ(complete, 0);
  EXPECT_STREQ(buffer, "#");
  EXPECT_EQ(object->Interface_AsString(buffer, 8, &complete), 8u);
  EXPECT_EQ(complete, 1);
  EXPECT_STREQ(buffer, "{\"a\":1}");
  EXPECT_EQ(Doc("\"x\"")->Interface_AsString(buffer, 16, nullptr), 2u);
  EXPECT_STREQ(buffer, "x");
  // No buffer, whatever size is claimed: only the size needed comes back.
  EXPECT_EQ(object->Interface_AsString(nullptr, 64, &complete), 8u);
  EXPECT_EQ(complete, 0);
  EXPECT_EQ(StatusOf(*object), Ok());
  EXPECT_EQ(EmptyRootDoc()->Interface_AsString(buffer, 16, &complete), 0u);
  EXPECT_EQ(complete, 0);
}

TEST(JSONWrapperRead, EveryReadClearsTheStatusFirst) {
  const struct {
    const char* name;
    void (*run)(const IJSON& doc);
  } rows[] = {
      {"Size", [](const IJSON& d) { d.Interface_Size(); }},
      {"Empty", [](const IJSON& d) { d.Interface_Empty(); }},
      {"Has", [](const IJSON& d) { d.Interface_Has("a"); }},
      {"IsNull", [](const IJSON& d) { d.Interface_IsNull(); }},
      {"AsString", [](const IJSON& d) { d.Interface_AsString(nullptr, 0, nullptr); }},
      {"GetUInt64",
       [](const IJSON& d) {
         uint64_t v;
         d.Interface_GetUInt64("a", &v);
       }},
      {"Get", [](const IJSON& d) { Adopt(d.Interface_Get("a")); }},
      {"FindNodePath", [](const IJSON& d) { Adopt(d.Interface_FindNodePath("a")); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DocPtr doc = Doc("{\"a\":1}");
    Dirty(*doc);
    row.run(*doc);
    EXPECT_EQ(StatusOf(*doc), Ok());
  }
}

}  // namespace
}  // namespace wrapper_test
