// Writing documents: Set, PushBack, Remove and ReplaceIndex with their statuses.
#include <string>

#include "JSONWrapper.h"
#include "gtest/gtest.h"
#include "json_object.h"
#include "json_wrapper_test_util.h"

namespace wrapper_test {
namespace {

constexpr const char* kNotAnObjectError =
    "Can't set key/value pair into JSON, JSON element is not a JSON object";
constexpr const char* kKeyError =
    "Can't set key/value pair into JSON, JSON key is not a valid UTF8-string";

using Write = unsigned char (*)(IJSON& doc, const char* key);

TEST(JSONWrapperWrite, SetOperationsStoreTheirNodes) {
  const struct {
    const char* name;
    Write set;
    const char* stored;
  } rows[] = {
      {"SetBool 2", [](IJSON& d, const char* k) { return d.Interface_SetBool(k, 2); }, "true"},
      {"SetBool 0", [](IJSON& d, const char* k) { return d.Interface_SetBool(k, 0); }, "false"},
      {"SetDouble", [](IJSON& d, const char* k) { return d.Interface_SetDouble(k, 2); }, "2.0"},
      {"SetInt", [](IJSON& d, const char* k) { return d.Interface_SetInt(k, -1); }, "-1"},
      {"SetInt 2", [](IJSON& d, const char* k) { return d.Interface_SetInt(k, 2); }, "2"},
      {"SetUInt", [](IJSON& d, const char* k) { return d.Interface_SetUInt(k, 4294967295u); },
       "4294967295"},
      {"SetInt64",
       [](IJSON& d, const char* k) { return d.Interface_SetInt64(k, -9223372036854775807 - 1); },
       "-9223372036854775808"},
      {"SetUInt64",
       [](IJSON& d, const char* k) { return d.Interface_SetUInt64(k, 18446744073709551615u); },
       "18446744073709551615"},
      {"SetString", [](IJSON& d, const char* k) { return d.Interface_SetString(k, "t\"x"); },
       "\"t\\\"x\""},
      {"SetNull", [](IJSON& d, const char* k) { return d.Interface_SetNull(k); }, "null"},
      {"SetJSON",
       [](IJSON& d, const char* k) { return d.Interface_SetJSON(k, Doc("[1,{\"a\":2}]").get()); },
       "[1,{\"a\":2}]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DocPtr doc = Doc("{\"k\":0,\"z\":1}");
    Dirty(*doc);
    EXPECT_EQ(row.set(*doc, "k"), 1);
    EXPECT_EQ(StatusOf(*doc), Ok());
    // The existing member is replaced in its place.
    EXPECT_EQ(Text(doc), std::string("{\"k\":") + row.stored + ",\"z\":1}");

    // A null root becomes an object of its own that does not keep key order.
    DocPtr null = JSONWrapper::CreateNull();
    EXPECT_EQ(row.set(*null, "a"), 1);
    EXPECT_EQ(Text(null), std::string("{\"a\":") + row.stored + "}");
    EXPECT_FALSE(static_cast<const JsonObject&>(*null->GetJSONData()->fRoot).KeepOrder());

    // Refusals leave the tree as it was.
    for (const char* root : {"[1]", "5", "\"s\""}) {
      DocPtr other = Doc(root);
      EXPECT_EQ(row.set(*other, "k"), 0);
      EXPECT_EQ(StatusOf(*other), Error(kNotAnObjectError));
      EXPECT_EQ(Text(other), root);
    }
    DocPtr empty = EmptyRootDoc();
    EXPECT_EQ(row.set(*empty, "k"), 0);
    EXPECT_EQ(StatusOf(*empty), Error("Can't set key/value pair into JSON"));
    EXPECT_FALSE(empty->IsValidObjDirect());
    EXPECT_EQ(row.set(*doc, nullptr), 0);
    EXPECT_EQ(StatusOf(*doc), Error("Can't set key/value pair into JSON"));

    // A key that is not UTF-8 on a null root: refused, but the root is an object now.
    if (std::string(row.name) != "SetString") {
      DocPtr fresh = JSONWrapper::CreateNull();
      EXPECT_EQ(row.set(*fresh, kNotUTF8), 0);
      EXPECT_EQ(StatusOf(*fresh), Error(kKeyError));
      EXPECT_EQ(Text(fresh), "{}");
    }
  }
}

TEST(JSONWrapperWrite, SetStringNamesTheKeyOfAValueThatIsNotUTF8) {
  DocPtr doc = Doc("{\"k\":\"old\"}");
  EXPECT_EQ(doc->Interface_SetString("k", kNotUTF8), 0);
  EXPECT_EQ(StatusOf(*doc), Error("Can't set key/value pair into JSON, value for key \"k\" is "
                                  "not a valid UTF8-string"));
  EXPECT_EQ(Text(doc), "{\"k\":\"old\"}");
  EXPECT_EQ(doc->Interface_SetString(kNotUTF8, "v"), 0);
  EXPECT_EQ(StatusOf(*doc), Error("Can't set key/value pair into JSON, key and/or value is not "
                                  "a valid UTF8-string"));
  EXPECT_EQ(doc->Interface_SetString("k", nullptr), 0);
  EXPECT_EQ(StatusOf(*doc), Error("Can't set key/value pair into JSON"));
}

TEST(JSONWrapperWrite, SetJSONStoresADeepCopy) {
  DocPtr doc = Doc("{\"a\":1}");
  DocPtr value = Doc("{\"x\":[1]}");
  ASSERT_EQ(doc->Interface_SetJSON("k", value.get()), 1);
  value->Interface_SetInt("y", 2);
  EXPECT_EQ(Text(doc), "{\"a\":1,\"k\":{\"x\":[1]}}");

  ASSERT_EQ(doc->Interface_SetJSON("self", doc.get()), 1);  // a copy as it was before the call
  EXPECT_EQ(Text(doc), "{\"a\":1,\"k\":{\"x\":[1]},\"self\":{\"a\":1,\"k\":{\"x\":[1]}}}");

  AutoRefPtr<ForeignJson> foreign(new ForeignJson());
  DocPtr null = JSONWrapper::CreateNull();
  EXPECT_EQ(null->Interface_SetJSON("k", foreign.get()), 0);
  EXPECT_EQ(StatusOf(*null), Ok());
  EXPECT_EQ(Text(null), "null");  // refused before the null root would become an object
  EXPECT_EQ(doc->Interface_SetJSON("k", EmptyRootDoc().get()), 0);
  EXPECT_EQ(StatusOf(*doc), Error("Can't set key/value pair into JSON"));
  EXPECT_EQ(doc->Interface_SetJSON("k", nullptr), 0);
  EXPECT_EQ(StatusOf(*doc), Error("Can't set key/value pair into JSON"));
}

TEST(JSONWrapperWrite, SettingThroughAMemberHandleThatHoldsNull) {
  DocPtr parent = Doc("{\"m\":null}");
  JsonPtr member = Adopt(parent->Interface_Get("m"));
  ASSERT_EQ(member->Interface_SetInt("x", 1), 1);
  EXPECT_EQ(Text(member), "{\"x\":1}");
  EXPECT_EQ(Text(parent), "{\"m\":null}");  // only the handle's root was replaced
}

TEST(JSONWrapperWrite, PushBackAppendsToArraysOnly) {
  const struct {
    const char* name;
    unsigned char (*push)(IJSON& doc);
    const char* appended;  // null: refused with a warning
    Outcome onNull;        // the same call on a JSON null root
  } rows[] = {
      {"Bool 1", [](IJSON& d) { return d.Interface_PushBackBool(1); }, "true",
       Warning("Couldn't push back to JSON array, JSON object is not an array")},
      {"Bool 2", [](IJSON& d) { return d.Interface_PushBackBool(2); }, "false",
       Warning("Couldn't push back to JSON array, JSON object is not an array")},
      {"Double", [](IJSON& d) { return d.Interface_PushBackDouble(0.5); }, "0.5",
       Warning("Couldn't push back to JSON array, JSON object is not an array")},
      {"String", [](IJSON& d) { return d.Interface_PushBackString("s"); }, "\"s\"",
       Warning("Couldn't push back to JSON array, JSON object is not an array")},
      {"String null", [](IJSON& d) { return d.Interface_PushBackString(nullptr); }, nullptr,
       Warning("Couldn't push back invalid value to JSON array")},
      {"String not UTF-8", [](IJSON& d) { return d.Interface_PushBackString(kNotUTF8); }, nullptr,
       Warning("Couldn't push back to JSON array, JSON object is not an array")},
      {"JSON", [](IJSON& d) { return d.Interface_PushBackJSON(Doc("{\"a\":[]}").get()); },
       "{\"a\":[]}", Warning("JSON object is not an array")},
      {"JSON foreign",
       [](IJSON& d) {
         AutoRefPtr<ForeignJson> foreign(new ForeignJson());
         return d.Interface_PushBackJSON(foreign.get());
       },
       nullptr, Ok()},
      {"JSON empty root", [](IJSON& d) { return d.Interface_PushBackJSON(EmptyRootDoc().get()); },
       nullptr, Warning("JSON object is not an array")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DocPtr array = Doc("[1]");
    Dirty(*array);
    EXPECT_EQ(row.push(*array), row.appended != nullptr);
    if (row.appended != nullptr) {
      EXPECT_EQ(StatusOf(*array), Ok());
      EXPECT_EQ(Text(array), std::string("[1,") + row.appended + "]");
    } else {
      EXPECT_EQ(Text(array), "[1]");
    }
    DocPtr null = JSONWrapper::CreateNull();
    EXPECT_EQ(row.push(*null), 0);
    EXPECT_EQ(StatusOf(*null), row.onNull);
    EXPECT_EQ(Text(null), "null");  // a null root is not turned into an array
    DocPtr empty = EmptyRootDoc();
    EXPECT_EQ(row.push(*empty), 0);
    EXPECT_EQ(StatusOf(*empty), Ok());
  }

  DocPtr array = Doc("[1]");
  EXPECT_EQ(array->Interface_PushBackString(kNotUTF8), 0);
  EXPECT_EQ(StatusOf(*array), Warning("Couldn't push back invalid value to JSON array"));
  EXPECT_EQ(array->Interface_PushBackJSON(array.get()), 1);  // a copy as it was
  EXPECT_EQ(Text(array), "[1,[1]]");
}

TEST(JSONWrapperWrite, RemoveHandsBackTheNodeItself) {
  DocPtr array = Doc("[10,20,30]");
  JsonPtr removed = Adopt(array->Interface_RemoveIndex(1));
  EXPECT_EQ(Text(removed), "20");
  EXPECT_EQ(Text(array), "[10,30]");
  EXPECT_FALSE(Adopt(array->Interface_RemoveIndex(5)));
  EXPECT_EQ(StatusOf(*array), Warning("Couldn't remove element at position 5"));
  EXPECT_FALSE(Adopt(array->Interface_RemoveKey("a")));
  EXPECT_EQ(StatusOf(*array),
            Warning("Couldn't remove element with key a, JSON object is not an object"));

  DocPtr object = Doc("{\"a\":{\"b\":1}}");
  JsonPtr earlier = Adopt(object->Interface_Get("a"));
  JsonPtr member = Adopt(object->Interface_RemoveKey("a"));
  EXPECT_EQ(Text(member), "{\"b\":1}");
  EXPECT_EQ(Text(object), "{}");
  EXPECT_EQ(Text(earlier), "{\"b\":1}");
  member->Interface_SetInt("c", 2);
  EXPECT_EQ(Text(earlier), "{\"b\":1,\"c\":2}");  // the very node, not a copy
  EXPECT_FALSE(Adopt(object->Interface_RemoveKey("a")));
  EXPECT_EQ(StatusOf(*object), Warning("Couldn't remove element with key a"));
  EXPECT_FALSE(Adopt(object->Interface_RemoveIndex(18446744073709551615u)));
  EXPECT_EQ(StatusOf(*object),
            Warning("Couldn't remove element at position 18446744073709551615, JSON object is "
                    "not an array"));

  EXPECT_FALSE(Adopt(object->Interface_RemoveKey(nullptr)));
  EXPECT_EQ(StatusOf(*object), Ok());
  EXPECT_FALSE(Adopt(EmptyRootDoc()->Interface_RemoveKey("a")));
  EXPECT_FALSE(Adopt(EmptyRootDoc()->Interface_RemoveIndex(0)));
}

TEST(JSONWrapperWrite, ReplaceIndexSharesTheOtherRoot) {
  DocPtr array = Doc("[1,2,3]");
  DocPtr value = Doc("{}");
  ASSERT_EQ(array->Interface_ReplaceIndex(0, value.get()), 1);
  value->Interface_SetInt("x", 1);
  EXPECT_EQ(Text(array), "[{\"x\":1},2,3]");

  // Past the end: true, and nothing changes.
  EXPECT_EQ(array->Interface_ReplaceIndex(10, Doc("7").get()), 1);
  EXPECT_EQ(Text(array), "[{\"x\":1},2,3]");

  // An empty root hands over no node: a JSON null in the slot, or the last slot removed.
  EXPECT_EQ(array->Interface_ReplaceIndex(1, EmptyRootDoc().get()), 1);
  EXPECT_EQ(array->Interface_ReplaceIndex(2, EmptyRootDoc().get()), 1);
  EXPECT_EQ(Text(array), "[{\"x\":1},null]");

  DocPtr object = Doc("{}");
  EXPECT_EQ(object->Interface_ReplaceIndex(0, value.get()), 0);
  EXPECT_EQ(StatusOf(*object), Warning("JSON object is not an array"));
  AutoRefPtr<ForeignJson> foreign(new ForeignJson());
  EXPECT_EQ(array->Interface_ReplaceIndex(0, foreign.get()), 0);
  EXPECT_EQ(array->Interface_ReplaceIndex(0, nullptr), 0);
  EXPECT_EQ(EmptyRootDoc()->Interface_ReplaceIndex(0, value.get()), 0);
  EXPECT_EQ(StatusOf(*array), Ok());
}

TEST(JSONWrapperWrite, ReplaceIndexRefusesAValueThatHoldsTheArray) {
  DocPtr array = Doc("[1,[2]]");
  EXPECT_EQ(array->Interface_ReplaceIndex(0, array.get()), 0);
  EXPECT_EQ(StatusOf(*array), Ok());

  // The array two levels down in the value, reached through shared nodes.
  DocPtr holder = Doc("{\"in\":[0]}");
  JsonPtr inner = Adopt(holder->Interface_Get("in"));
  ASSERT_EQ(inner->Interface_ReplaceIndex(0, array.get()), 1);  // holder.in[0] is array
  EXPECT_EQ(array->Interface_ReplaceIndex(1, holder.get()), 0);
  EXPECT_EQ(array->Interface_ReplaceIndex(0, inner.get()), 0);
  EXPECT_EQ(Text(array), "[1,[2]]");

  // A node of the array's own tree that does not hold it may be shared into it.
  JsonPtr nested = Adopt(array->Interface_At(1));
  EXPECT_EQ(array->Interface_ReplaceIndex(0, nested.get()), 1);
  EXPECT_EQ(Text(array), "[[2],[2]]");
}

}  // namespace
}  // namespace wrapper_test
