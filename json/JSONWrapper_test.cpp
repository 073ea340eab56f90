// Documents: creation, parsing, text and its caller buffers, comparison, copies and shares,
// the serialised form, the status protocol and its lock.
#include "JSONWrapper.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "json_object.h"
#include "json_wrapper_test_util.h"

namespace wrapper_test {
namespace {

constexpr uint64_t kRefused = std::numeric_limits<uint64_t>::max();

std::string Serialized(IJSON& doc) {
  std::string bytes(doc.Interface_SerializedSize(), '\0');
  EXPECT_EQ(doc.Interface_Serialize(&bytes[0], bytes.size()), bytes.size());
  return bytes;
}

// The eight length bytes, little-endian, followed by text.
std::string Form(uint64_t length, const std::string& text) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  return bytes + text;
}

TEST(JSONWrapper, CreationChoosesTheFirstRoot) {
  EXPECT_EQ(Text(JSONWrapper::Create()), "{}");
  EXPECT_EQ(Text(JSONWrapper::CreateEmptyArray()), "[]");
  EXPECT_EQ(Text(JSONWrapper::CreateNull()), "null");
  DocPtr seven(new JSONWrapper(static_cast<JSONWrapper::EJsonStartType>(7)));
  EXPECT_EQ(Text(seven), "null");

  // Create() gives an object that does not keep key order; text keeps it.
  EXPECT_FALSE(
      static_cast<const JsonObject&>(*JSONWrapper::Create()->GetJSONData()->fRoot).KeepOrder());
  EXPECT_EQ(Text(JSONWrapper::Create("{\"b\":1,\"a\":2}")), "{\"b\":1,\"a\":2}");

  EXPECT_FALSE(JSONWrapper::Create(""));
  EXPECT_FALSE(JSONWrapper::Create(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(JSONWrapper::Create("  "));
  EXPECT_FALSE(JSONWrapper::Create(std::string("[1"), false));

  // The text constructor keeps a null root and the parse error.
  DocPtr broken(new JSONWrapper(std::string("[1,")));
  EXPECT_EQ(broken->Interface_GetErrorStatus(), IJSON::kStatusError);
  EXPECT_EQ(Text(broken), "null");
}

TEST(JSONWrapper, RootHolderIsAtTheAddressOfTheState) {
  DocPtr doc = JSONWrapper::Create();
  Zarnel::JSON::JSONData* data = doc->GetJSONData();
  EXPECT_EQ(static_cast<void*>(data), static_cast<void*>(&data->fRoot));
}

TEST(JSONWrapper, ParseReplacesTheRootOrKeepsItWithTheLineOfTheError) {
  DocPtr doc = Doc("[1]");
  Dirty(*doc);
  EXPECT_EQ(doc->Interface_Parse(nullptr), 1);  // nothing to read: true, root kept
  EXPECT_EQ(StatusOf(*doc), Ok());
  EXPECT_EQ(Text(doc), "[1]");

  const struct {
    const char* text;
    const char* messageStart;
  } failures[] = {
      {"[1,", "JSON parse error in line 0: "},
      {"[1,\n}", "JSON parse error in line 1: "},
      {"", "JSON parse error in line 0: "},
  };
  for (const auto& row : failures) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(doc->Interface_Parse(row.text), 0);
    EXPECT_EQ(doc->Interface_GetErrorStatus(), IJSON::kStatusError);
    EXPECT_EQ(Message(*doc).rfind(row.messageStart, 0), 0u) << Message(*doc);
    EXPECT_EQ(Text(doc), "[1]");
  }

  EXPECT_TRUE(doc->Parse("{\"k\": [true, null]}"));
  EXPECT_EQ(StatusOf(*doc), Ok());
  EXPECT_EQ(Text(doc), "{\"k\":[true,null]}");

  // ParseDirect reads the whole string and takes the key-order choice of the caller.
  EXPECT_FALSE(doc->ParseDirect(std::string("[1]\0[2]", 7), true));
  EXPECT_TRUE(doc->ParseDirect("{\"b\":1,\"a\":2}", false));
  EXPECT_FALSE(static_cast<const JsonObject&>(*doc->GetJSONData()->fRoot).KeepOrder());
}

TEST(JSONWrapper, ToStringFillsTheCallersBufferOnlyWhenTheTextFits) {
  DocPtr doc = Doc("[12,34]");  // 7 bytes
  // A null buffer is never written, whatever size comes with it.
  EXPECT_EQ(doc->Interface_ToString("", nullptr, 0), 8u);
  EXPECT_EQ(doc->Interface_ToString("", nullptr, 100), 8u);
  for (uint64_t size : {0u, 1u, 7u, 8u, 9u}) {
    SCOPED_TRACE(size);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(doc->Interface_ToString(nullptr, buffer, size), 8u);
    if (size >= 8) {
      EXPECT_STREQ(buffer, "[12,34]");
    } else {
      EXPECT_EQ(buffer[0], '#');
    }
  }
  EXPECT_EQ(doc->ToString(""), doc->ToString(nullptr));
  EXPECT_EQ(doc->ToString("\t"), "[\n\t12,\n\t34\n]");

  char buffer[4] = "##";
  EXPECT_EQ(EmptyRootDoc()->Interface_ToString("", buffer, sizeof buffer), 1u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(EmptyRootDoc()->ToString(""), "");
}

// Counts the calls that the interface's ToString wrapper makes.
class CountingWrapper : public JSONWrapper {
 public:
  explicit CountingWrapper(const std::string& text) : JSONWrapper(text) {}
  uint64_t Interface_ToString(const char* indent, char* buffer, uint64_t size) const override {
    ++fCalls;
    fLastSize = size;
    return JSONWrapper::Interface_ToString(indent, buffer, size);
  }
  mutable int fCalls = 0;
  mutable uint64_t fLastSize = 0;
};

TEST(JSONWrapper, ToStringWrapperNeedsASecondCallFrom1023Bytes) {
  const struct {
    size_t textLength;
    int calls;
  } rows[] = {{1022, 1}, {1023, 2}, {5000, 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.textLength);
    const std::string text = "\"" + std::string(row.textLength - 2, 'x') + "\"";
    AutoRefPtr<CountingWrapper> doc(new CountingWrapper(text));
    EXPECT_EQ(doc->ToString(""), text);
    EXPECT_EQ(doc->fCalls, row.calls);
    if (row.calls == 2) {
      EXPECT_EQ(doc->fLastSize, row.textLength + 1);
    }
  }
}

TEST(JSONWrapper, LessThanComparesTextFormsAndEqualsTheTrees) {
  DocPtr b = Doc("\"b\"");
  DocPtr ten = Doc("10");
  EXPECT_EQ(b->Interface_LessThan(ten.get()), 0);  // "b" sorts after "1"
  EXPECT_EQ(ten->Interface_LessThan(b.get()), 1);
  EXPECT_EQ(Doc("\"\xc3\xa9\"")->Interface_LessThan(b.get()), 0);  // bytes compare unsigned

  EXPECT_EQ(Doc("{\"a\":1,\"b\":[2]}")->Interface_Equals(Doc("{\"b\":[2],\"a\":1}").get()), 1);
  EXPECT_EQ(Doc("[1,2]")->Interface_Equals(Doc("[2,1]").get()), 0);

  // Empty roots: the empty text orders first; two empty roots are equal.
  DocPtr empty = EmptyRootDoc();
  EXPECT_EQ(empty->Interface_LessThan(ten.get()), 1);
  EXPECT_EQ(ten->Interface_LessThan(empty.get()), 0);
  EXPECT_EQ(empty->Interface_Equals(EmptyRootDoc().get()), 1);
  EXPECT_EQ(empty->Interface_Equals(ten.get()), 0);

  AutoRefPtr<ForeignJson> foreign(new ForeignJson());
  EXPECT_EQ(ten->Interface_LessThan(foreign.get()), 0);
  EXPECT_EQ(ten->Interface_Equals(foreign.get()), 0);
  EXPECT_EQ(ten->Interface_LessThan(nullptr), 0);
}

TEST(JSONWrapper, OtherImplementationsAreNotTheModulesDocuments) {
  AutoRefPtr<ForeignJson> foreign(new ForeignJson());
  EXPECT_EQ(JSONWrapper::CastFromIJSON(static_cast<IJSON*>(foreign.get())), nullptr);
  EXPECT_EQ(JSONWrapper::CastFromIJSON(static_cast<const IJSON*>(nullptr)), nullptr);
  EXPECT_FALSE(JSONWrapper::CloneJSON(foreign.get()));
  EXPECT_FALSE(JSONWrapper::ToZJson(foreign.get()));
  EXPECT_FALSE(JSONWrapper::ToZJson(EmptyRootDoc().get()));

  DocPtr doc = Doc("[1]");
  JsonAutoRefPtr<JsonValue> root = JSONWrapper::ToZJson(doc.get());
  EXPECT_EQ(root.get(), doc->GetJSONData()->fRoot.get());
  JsonPtr again = JSONWrapper::FromZJson(root);
  again->Interface_PushBackDouble(2);
  EXPECT_EQ(Text(doc), "[1,2.0]");
  EXPECT_EQ(Text(JSONWrapper::FromZJson(JsonAutoRefPtr<JsonValue>())), "null");
}

TEST(JSONWrapper, CopyConstructionCopiesDeeplyAndAssignmentShares) {
  DocPtr source = Doc("{\"a\":[1]}");
  source->GetJSONData()->SetWarning("w");

  DocPtr copy(new JSONWrapper(*source));
  EXPECT_EQ(copy->Interface_GetCount(), 1);
  EXPECT_EQ(StatusOf(*copy), Warning("w"));  // the status travels with the copy
  copy->Interface_SetInt("b", 2);
  EXPECT_EQ(StatusOf(*source), Warning("w"));  // the two are independent
  EXPECT_EQ(Text(source), "{\"a\":[1]}");

  DocPtr shared = JSONWrapper::CreateNull();
  *shared = *source;
  EXPECT_EQ(shared->Interface_GetCount(), 1);
  EXPECT_EQ(shared->GetJSONData(), source->GetJSONData());
  shared->Interface_SetInt("c", 3);
  EXPECT_EQ(Text(source), "{\"a\":[1],\"c\":3}");
  source->Interface_RemoveIndex(0);  // a warning, seen through both handles
  EXPECT_EQ(StatusOf(*shared),
            Warning("Couldn't remove element at position 0, JSON object is not an array"));

  *shared = *shared;  // self-assignment keeps the share
  EXPECT_EQ(shared->GetJSONData(), source->GetJSONData());

  // A copy of an empty root stays empty; a copy of nothing is an error with a null root.
  EXPECT_FALSE(DocPtr(new JSONWrapper(*EmptyRootDoc()))->IsValidObjDirect());
  Zarnel::JSON::JSONData fromNothing(static_cast<const Zarnel::JSON::JSONData*>(nullptr));
  EXPECT_EQ(fromNothing.GetError(),
            std::make_pair(IJSON::kStatusError, std::string("Can't copy NULL object")));
  EXPECT_EQ(fromNothing.fRoot->Type(), JsonValue::kTypeNull);
}

TEST(JSONWrapper, CloneClearsTheStatusWhileCloneJSONCarriesIt) {
  DocPtr doc = Doc("[1,{\"x\":2}]");
  Dirty(*doc);
  JsonPtr clone = Adopt(doc->Interface_Clone());
  EXPECT_EQ(StatusOf(*clone), Ok());
  EXPECT_EQ(StatusOf(*doc), Ok());
  clone->Interface_PushBackDouble(3);
  EXPECT_EQ(Text(doc), "[1,{\"x\":2}]");

  doc->GetJSONData()->SetWarning("careful");
  DocPtr carried = JSONWrapper::CloneJSON(JsonPtr(Zarnel::AddRef<IJSON>(doc.get())));
  EXPECT_EQ(StatusOf(*carried), Warning("careful"));
  EXPECT_EQ(Text(carried), Text(doc));
}

TEST(JSONWrapper, SerialisedFormIsALittleEndianLengthAndCompactText) {
  DocPtr object = JSONWrapper::Create();
  EXPECT_EQ(object->Interface_SerializedSize(), 10u);
  EXPECT_EQ(Serialized(*object), Form(2, "{}"));
  EXPECT_EQ(Serialized(*EmptyRootDoc()), Form(0, ""));

  DocPtr doc = Doc("{\"k\": [1, 2]}");
  const std::string form = Serialized(*doc);
  EXPECT_EQ(form, Form(11, "{\"k\":[1,2]}"));
  std::string buffer(form.size(), '#');
  EXPECT_EQ(doc->Interface_Serialize(&buffer[0], form.size() - 1), kRefused);
  EXPECT_EQ(buffer, std::string(form.size(), '#'));
  EXPECT_EQ(doc->Interface_Serialize(nullptr, 100), kRefused);

  // Reading: the consumed size, or a refusal that leaves the document as it was.
  const struct {
    const char* name;
    std::string bytes;
    uint64_t result;
    const char* text;
  } rows[] = {
      {"exact", Form(5, "[3,4]"), 13, "[3,4]"},
      {"extra bytes after", Form(5, "[3,4]") + "garbage", 13, "[3,4]"},
      {"NUL ends the text", Form(7, std::string("[5]\0xyz", 7)), 15, "[5]"},
      {"seven bytes", Form(5, "[3,4]").substr(0, 7), kRefused, "[9]"},
      {"length beyond the data", Form(6, "[3,4]"), kRefused, "[9]"},
      {"largest length", Form(kRefused, "[3,4]"), kRefused, "[9]"},
      {"text that does not parse", Form(2, "[3"), kRefused, "[9]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DocPtr target = Doc("[9]");
    EXPECT_EQ(target->Interface_Deserialize(row.bytes.data(), row.bytes.size()), row.result);
    EXPECT_EQ(Text(target), row.text);
  }
  DocPtr target = Doc("[9]");
  EXPECT_EQ(target->Interface_Deserialize(nullptr, 20), kRefused);
  target->Interface_Deserialize(Form(2, "[3").data(), 10);
  EXPECT_EQ(target->Interface_GetErrorStatus(), IJSON::kStatusError);

  // A round trip through the form.
  DocPtr back = JSONWrapper::CreateNull();
  EXPECT_EQ(back->Interface_Deserialize(form.data(), form.size()), form.size());
  EXPECT_EQ(back->Interface_Equals(doc.get()), 1);
}

TEST(JSONWrapper, ErrorMessageFollowsTheBufferProtocol) {
  DocPtr doc = Doc("[1]");
  doc->GetJSONData()->SetError("abc");
  const struct {
    uint64_t size;
    bool nullBuffer;
    unsigned char complete;
  } rows[] = {{3, false, 0}, {4, false, 1}, {10, true, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    char buffer[16] = "#";
    unsigned char complete = 7;
    EXPECT_EQ(
        doc->Interface_GetErrorMessage(row.nullBuffer ? nullptr : buffer, row.size, &complete), 4u);
    EXPECT_EQ(complete, row.complete);
    EXPECT_STREQ(buffer, row.complete ? "abc" : "#");
  }
  EXPECT_EQ(doc->Interface_GetErrorMessage(nullptr, 0, nullptr), 4u);
  EXPECT_EQ(doc->Interface_GetErrorStatus(), IJSON::kStatusError);  // reading changes nothing
}

TEST(JSONWrapper, EveryDocumentOperationClearsTheStatusFirst) {
  const struct {
    const char* name;
    void (*run)(JSONWrapper& doc);
  } rows[] = {
      {"Parse", [](JSONWrapper& d) { d.Interface_Parse("[1]"); }},
      {"LessThan", [](JSONWrapper& d) { d.Interface_LessThan(&d); }},
      {"Equals", [](JSONWrapper& d) { d.Interface_Equals(&d); }},
      {"ToString", [](JSONWrapper& d) { d.Interface_ToString("", nullptr, 0); }},
      {"ToCachedString", [](JSONWrapper& d) { d.Interface_ToCachedString("", nullptr, 0); }},
      {"Clone", [](JSONWrapper& d) { d.Interface_Clone()->Release(); }},
      {"SerializedSize", [](JSONWrapper& d) { d.Interface_SerializedSize(); }},
      {"Serialize", [](JSONWrapper& d) { d.Interface_Serialize(nullptr, 0); }},
      {"Deserialize", [](JSONWrapper& d) { d.Interface_Deserialize(nullptr, 0); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DocPtr doc = Doc("[1]");
    Dirty(*doc);
    row.run(*doc);
    EXPECT_EQ(StatusOf(*doc), Ok());
  }
}

TEST(JSONWrapper, FailuresInsideAnOperationBecomeAnErrorStatus) {
  DocPtr doc = Doc("[1,2]");
  auto throwing = [](const char*, const IJSON*, void*) -> unsigned char {
    throw std::runtime_error("boom");
  };
  EXPECT_EQ(doc->Interface_ForEach(+throwing, nullptr), 0);
  EXPECT_EQ(StatusOf(*doc), Error("ForEach failed: boom"));
  auto throwingOther = [](const char*, const IJSON*, void*) -> unsigned char { throw 42; };
  EXPECT_EQ(doc->Interface_ForEach(+throwingOther, nullptr), 0);
  EXPECT_EQ(StatusOf(*doc), Error("ForEach failed: unknown exception"));
}

TEST(JSONWrapper, StatusReadsRunBesideParsesOnOtherThreads) {
  DocPtr watched = Doc("[0]");
  DocPtr other = Doc("[0]");
  std::atomic<bool> done{false};
  auto parse = [&](JSONWrapper& doc) {
    for (int i = 0; i < 2000; ++i) doc.Interface_Parse(i % 2 ? "[1,2,3]" : "[1,");
  };
  std::thread parserOfWatched([&] { parse(*watched); });
  std::thread parserOfOther([&] { parse(*other); });
  std::thread reader([&] {
    while (!done.load()) {
      // Each status read is whole: a clear status has no message, an error has its message.
      const auto error = watched->GetJSONData()->GetError();
      if (error.first == IJSON::kStatusOk) {
        EXPECT_EQ(error.second, "");
      } else {
        EXPECT_EQ(error.second.rfind("JSON parse error in line 0: ", 0), 0u) << error.second;
      }
      watched->Interface_GetErrorStatus();
      watched->Interface_GetErrorMessage(nullptr, 0, nullptr);
    }
  });
  parserOfWatched.join();
  parserOfOther.join();
  done = true;
  reader.join();
  EXPECT_EQ(StatusOf(*watched), Ok());
  EXPECT_EQ(Text(watched), "[1,2,3]");
}

}  // namespace
}  // namespace wrapper_test
