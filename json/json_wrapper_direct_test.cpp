// The Direct fast paths and the exchange with host vectors.
#include <string>
#include <vector>

#include "JSONWrapper.h"
#include "gtest/gtest.h"
#include "json_compiled_object.h"
#include "json_wrapper_test_util.h"
#include "vector.h"
#include "zhost.h"

namespace wrapper_test {
namespace {

using zhost::Variant;
using zhost::Vector;

template <class T>
using HostVector = AutoRefPtr<const Zarnel::IVector<T>>;

template <class T>
std::vector<T> Elements(const HostVector<T>& v) {
  return static_cast<const Vector<T>&>(*v).Elements();
}

// A host vector of numbers whose Add gives nothing after a number of elements, and whose
// Get gives no variant at one index: the failures a host may have.
class FaultyVector : public InterfaceImpl<Zarnel::IVector<double>> {
 public:
  FaultyVector(std::vector<double> elements, size_t addsAllowed, size_t missingAt)
      : fElements(std::move(elements)), fAddsAllowed(addsAllowed), fMissingAt(missingAt) {}
  uint64_t Interface_GetSize() const override { return fElements.size(); }
  Zarnel::IVariant* Interface_Get(uint64_t index) const override {
    if (index == fMissingAt) return nullptr;
    return Variant::Number(fElements.at(index)).release();
  }
  const Zarnel::IVector<double>* Interface_Add(Zarnel::IVariant* value) const override {
    if (fAddsAllowed == 0) return nullptr;
    auto* next = new FaultyVector(fElements, fAddsAllowed - 1, fMissingAt);
    next->fElements.push_back(value->GetNumber());
    return next;
  }
  std::vector<double> fElements;
  size_t fAddsAllowed;
  size_t fMissingAt;
};

TEST(JSONWrapperDirect, ReadsClearNoStatus) {
  DocPtr doc = Doc("{\"n\":\"12abc\",\"s\":\"abc\",\"t\":true,\"z\":0,\"e\":\"\",\"o\":{\"a\":1}}");
  Dirty(*doc);
  EXPECT_FALSE(doc->GetDirect("absent"));
  EXPECT_EQ(doc->Interface_GetErrorStatus(), IJSON::kStatusError);  // the earlier error stays
  JsonPtr member(doc->GetDirect("o"));
  ASSERT_TRUE(member);
  EXPECT_EQ(member->Interface_GetCount(), 1);
  member->Interface_SetInt("b", 2);  // shared with the document
  EXPECT_EQ(doc->GetAsStringDirect("o"), "{\"a\":1,\"b\":2}");
  JsonPtr again(doc->GetDirectDirect("o"));
  EXPECT_EQ(Text(again), "{\"a\":1,\"b\":2}");

  const struct {
    const char* key;
    double number;
    bool boolean;
    const char* text;
  } rows[] = {
      {"n", 12.0, true, "12abc"}, {"s", 0.0, true, "abc"}, {"t", 1.0, true, "true"},
      {"z", 0.0, false, "0"},     {"e", 0.0, false, ""},   {"absent", 0.0, false, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(doc->GetAsNumberDirect(row.key), row.number);
    EXPECT_EQ(doc->GetAsBoolDirect(row.key), row.boolean);
    EXPECT_EQ(doc->GetAsStringDirect(row.key), row.text);
  }

  DocPtr array = Doc("[\"a\",\"b\"]");
  EXPECT_FALSE(array->GetDirect("k"));
  EXPECT_EQ(StatusOf(*array),
            Error("Error while searching member 'k'. Type is Array but should be Object."));
  array->Interface_Size();
  EXPECT_EQ(array->GetAsNumberDirect("k"), 0.0);
  EXPECT_EQ(array->Interface_GetErrorStatus(), IJSON::kStatusError);
  array->ClearErrorDirect();
  EXPECT_EQ(StatusOf(*array), Ok());

  DocPtr empty = EmptyRootDoc();
  EXPECT_FALSE(empty->GetDirect("k"));
  EXPECT_EQ(empty->GetAsStringDirect("k"), "");
  EXPECT_FALSE(empty->IsValidObjDirect());
  EXPECT_EQ(StatusOf(*empty), Ok());
}

TEST(JSONWrapperDirect, HasDirectMatchesKeysAndElementTexts) {
  const struct {
    const char* root;
    const char* key;
    bool has;
  } rows[] = {
      {"{\"\":1}", "", false}, {"{\"a\":1}", "a", true}, {"[\"a\",\"b\"]", "b", true},
      {"[1,2]", "2", true},    {"[true]", "true", true}, {"[1]", "x", false},
      {"5", "5", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.root) + " " + row.key);
    EXPECT_EQ(Doc(row.root)->HasDirect(row.key), row.has);
  }
  EXPECT_FALSE(EmptyRootDoc()->HasDirect("a"));
}

TEST(JSONWrapperDirect, RootKindsAndConversions) {
  JsonCompiledObjectContext schema;
  schema.AddKey("id", 0, nullptr);
  DocPtr compiled(new JSONWrapper(JsonAutoRefPtr<JsonValue>(new JsonCompiledObject(&schema))));
  EXPECT_FALSE(compiled->IsObjectDirect());
  EXPECT_TRUE(Doc("{}")->IsObjectDirect());
  EXPECT_TRUE(Doc("[]")->IsArrayDirect());
  EXPECT_FALSE(EmptyRootDoc()->IsArrayDirect());

  EXPECT_EQ(Doc("\"2.5x\"")->AsDoubleDirect(), 2.5);
  EXPECT_EQ(Doc("null")->AsDoubleDirect(), 0.0);
  EXPECT_TRUE(Doc("\"x\"")->AsBoolDirect());
  EXPECT_FALSE(Doc("[1]")->AsBoolDirect());

  std::string out = "kept";
  EXPECT_FALSE(EmptyRootDoc()->AsStringDirect(out));
  EmptyRootDoc()->ToStringDirect(out, "");
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(Doc("[1,\"a\"]")->AsStringDirect(out));
  EXPECT_EQ(out, "[1,\"a\"]");
  Doc("{\"a\":[1]}")->ToStringDirect(out, "");
  EXPECT_EQ(out, "{\"a\":[1]}");
  Doc("{\"a\":[1]}")->ToStringDirect(out, "\t");
  EXPECT_EQ(out, "{\n\t\"a\": [\n\t\t1\n\t]\n}");
  // The whole indent is repeated, NUL bytes included.
  for (const std::string& indent : {std::string("a\0b", 3), std::string(1, '\0')}) {
    SCOPED_TRACE(indent.size());
    Doc("{\"a\":[1]}")->ToStringDirect(out, indent);
    EXPECT_EQ(out, "{\n" + indent + "\"a\": [\n" + indent + indent + "1\n" + indent + "]\n}");
  }
}

TEST(JSONWrapperDirect, VectorGettersAppendOneElementPerArrayElement) {
  DocPtr doc =
      Doc("{\"mixed\":[\"x\",1,true,null],\"numbers\":[\"2.5\",3,false],"
          "\"flags\":[0,1,\"\",\"a\"],\"empty\":[],\"object\":{}}");
  AutoRefPtr<Zarnel::IVariant> variant = Variant::String("");

  HostVector<std::string> texts = Vector<std::string>::Make({"before"});
  EXPECT_TRUE(doc->GetAsStringVectorDirect("mixed", texts, variant));
  EXPECT_EQ(Elements(texts), (std::vector<std::string>{"before", "x", "1", "true", "null"}));

  AutoRefPtr<Zarnel::IVariant> number = Variant::Number(0);
  HostVector<double> numbers = Vector<double>::Make({});
  EXPECT_TRUE(doc->GetAsNumberVectorDirect("numbers", numbers, number));
  EXPECT_EQ(Elements(numbers), (std::vector<double>{2.5, 3.0, 0.0}));

  AutoRefPtr<Zarnel::IVariant> flag = Variant::Boolean(false);
  HostVector<bool> flags = Vector<bool>::Make({});
  EXPECT_TRUE(doc->GetAsBooleanVectorDirect("flags", flags, flag));
  EXPECT_EQ(Elements(flags), (std::vector<bool>{false, true, false, true}));

  // Nothing to walk: false, or true for an empty array, and the vector untouched.
  const Zarnel::IVector<double>* before = numbers.get();
  EXPECT_TRUE(doc->GetAsNumberVectorDirect("empty", numbers, number));
  for (const char* key : {"object", "absent"}) {
    EXPECT_FALSE(doc->GetAsNumberVectorDirect(key, numbers, number));
  }
  EXPECT_FALSE(Doc("[1,2]")->GetAsNumberVectorDirect("0", numbers, number));
  EXPECT_EQ(numbers.get(), before);
  EXPECT_EQ(StatusOf(*doc), Ok());

  // Null host objects are refused before use.
  HostVector<double> none;
  EXPECT_FALSE(doc->GetAsNumberVectorDirect("numbers", none, number));
  EXPECT_FALSE(doc->GetAsNumberVectorDirect("numbers", numbers, AutoRefPtr<Zarnel::IVariant>()));
  EXPECT_EQ(numbers.get(), before);

  // A host whose Add gives no vector: false, and the vector holds what was added before.
  HostVector<double> faulty(new FaultyVector({}, 1, 99));
  EXPECT_FALSE(doc->GetAsNumberVectorDirect("numbers", faulty, number));
  EXPECT_EQ(static_cast<const FaultyVector&>(*faulty).fElements, (std::vector<double>{2.5}));
}

TEST(JSONWrapperDirect, SetDirectAppendsTheHostValues) {
  DocPtr array = Doc("[1]");
  Dirty(*array);
  EXPECT_TRUE(array->SetDirect(HostVector<bool>(Vector<bool>::Make({true, false}))));
  EXPECT_EQ(StatusOf(*array), Ok());
  EXPECT_TRUE(array->SetDirect(HostVector<double>(Vector<double>::Make({2.5}))));
  EXPECT_EQ(Text(array), "[1,true,false,2.5]");

  DocPtr texts = Doc("[]");
  // Host strings are read with their size: a NUL inside stays part of the text.
  EXPECT_TRUE(texts->SetDirect(
      HostVector<std::string>(Vector<std::string>::Make({"a", std::string("b\0c", 3), ""}))));
  EXPECT_EQ(Text(texts), "[\"a\",\"b\\u0000c\",\"\"]");

  DocPtr stopped = Doc("[]");
  EXPECT_FALSE(
      stopped->SetDirect(HostVector<std::string>(Vector<std::string>::Make({"a", kNotUTF8, "c"}))));
  EXPECT_EQ(Text(stopped), "[\"a\"]");

  DocPtr object = Doc("{}");
  Dirty(*object);
  EXPECT_FALSE(object->SetDirect(HostVector<bool>(Vector<bool>::Make({true}))));
  EXPECT_EQ(StatusOf(*object), Ok());
  EXPECT_FALSE(EmptyRootDoc()->SetDirect(HostVector<bool>(Vector<bool>::Make({true}))));

  // Null host objects: the vector, or an element the host cannot give.
  EXPECT_FALSE(array->SetDirect(HostVector<bool>()));
  DocPtr partial = Doc("[]");
  EXPECT_FALSE(partial->SetDirect(HostVector<double>(new FaultyVector({1, 2, 3}, 0, 1))));
  EXPECT_EQ(Text(partial), "[1.0]");

  // A host string whose pointer is null: the empty text for size 0, refused otherwise.
  class NullTextVector : public InterfaceImpl<Zarnel::IVector<std::string>> {
   public:
    explicit NullTextVector(uint64_t size) : fSize(size) {}
    uint64_t Interface_GetSize() const override { return 1; }
    Zarnel::IVariant* Interface_Get(uint64_t) const override {
      AutoRefPtr<Variant> v = Variant::String("");
      v->SetNullStringPointer(true);
      if (fSize != 0) v->SetLyingStringSize(fSize);
      return v.release();
    }
    const Zarnel::IVector<std::string>* Interface_Add(Zarnel::IVariant*) const override {
      return nullptr;
    }
    uint64_t fSize;
  };
  DocPtr nulls = Doc("[]");
  EXPECT_TRUE(nulls->SetDirect(HostVector<std::string>(new NullTextVector(0))));
  EXPECT_FALSE(nulls->SetDirect(HostVector<std::string>(new NullTextVector(5))));
  EXPECT_EQ(Text(nulls), "[\"\"]");
}

}  // namespace
}  // namespace wrapper_test
