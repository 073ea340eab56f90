// Helpers shared by the tests of JSONWrapper.
#ifndef HORALUNE_JSON_JSON_WRAPPER_TEST_UTIL_H_
#define HORALUNE_JSON_JSON_WRAPPER_TEST_UTIL_H_

#include <string>
#include <vector>

#include "JSONWrapper.h"
#include "gtest/gtest.h"

namespace wrapper_test {

using Zarnel::AutoRefPtr;
using Zarnel::IJSON;
using Zarnel::JSON::JSONWrapper;
using DocPtr = AutoRefPtr<JSONWrapper>;
using JsonPtr = AutoRefPtr<IJSON>;

// A byte that is never UTF-8.
constexpr const char* kNotUTF8 = "\xff";

// The document read from text (objects keep key order); the test fails when it does not parse.
inline DocPtr Doc(const std::string& text) {
  DocPtr doc = JSONWrapper::Create(text, true);
  EXPECT_TRUE(doc) << "does not parse: " << text;
  return doc ? doc : JSONWrapper::CreateNull();
}

// A document whose root is empty: no node at all.
inline DocPtr EmptyRootDoc() {
  DocPtr doc = JSONWrapper::CreateNull();
  doc->GetJSONData()->fRoot.reset();
  return doc;
}

// Adopts the reference an operation returned.
inline JsonPtr Adopt(IJSON* json) { return JsonPtr(json); }

// The compact text ("<null>" for a null document).
inline std::string Text(const IJSON* json) {
  return json == nullptr ? std::string("<null>") : json->ToString("");
}
inline std::string Text(const JsonPtr& json) { return Text(json.get()); }
inline std::string Text(const DocPtr& doc) { return Text(doc.get()); }

// The status message, read with the two-call buffer protocol.
inline std::string Message(const IJSON& json) {
  const uint64_t needed = json.Interface_GetErrorMessage(nullptr, 0, nullptr);
  std::vector<char> buffer(needed);
  unsigned char complete = 0;
  json.Interface_GetErrorMessage(buffer.data(), buffer.size(), &complete);
  EXPECT_EQ(complete, 1);
  return std::string(buffer.data());
}

// Status and message of the last operation, for one-line expectations.
struct Outcome {
  IJSON::Status status;
  std::string message;
  bool operator==(const Outcome& o) const { return status == o.status && message == o.message; }
};
inline void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "{status " << static_cast<int>(o.status) << ", \"" << o.message << "\"}";
}
inline Outcome StatusOf(const IJSON& json) {
  return Outcome{json.Interface_GetErrorStatus(), Message(json)};
}
inline Outcome Ok() { return Outcome{IJSON::kStatusOk, ""}; }
inline Outcome Warning(const std::string& m) { return Outcome{IJSON::kStatusWarning, m}; }
inline Outcome Error(const std::string& m) { return Outcome{IJSON::kStatusError, m}; }

// Leaves an error on the document, so that a test can see an operation clear it.
inline void Dirty(IJSON& json) {
  json.Interface_Parse("{");
  ASSERT_EQ(json.Interface_GetErrorStatus(), IJSON::kStatusError);
}

// Another implementation of the interface, which the module's documents must refuse.
class ForeignJson : public InterfaceImpl<IJSON> {
 public:
  unsigned char Interface_Parse(const char*) override { return 0; }
  unsigned char Interface_LessThan(const IJSON*) const override { return 0; }
  unsigned char Interface_Equals(const IJSON*) const override { return 0; }
  uint64_t Interface_ToString(const char*, char*, uint64_t) const override { return 0; }
  uint64_t Interface_ToCachedString(const char*, char*, uint64_t) override { return 0; }
  IJSON* Interface_FindNodePath(const char*) const override { return nullptr; }
  IJSON* Interface_ElementMatchingString(const char*, const char*) const override {
    return nullptr;
  }
  IJSON* Interface_ElementMatchingDouble(const char*, double) const override { return nullptr; }
  uint64_t Interface_Size() const override { return 0; }
  unsigned char Interface_Empty() const override { return 1; }
  uint64_t Interface_GetString(const char*, char*, uint64_t, unsigned char*) const override {
    return 0;
  }
  unsigned char Interface_GetDouble(const char*, double*) const override { return 0; }
  unsigned char Interface_GetInt(const char*, int32_t*) const override { return 0; }
  unsigned char Interface_GetUInt(const char*, uint32_t*) const override { return 0; }
  unsigned char Interface_GetInt64(const char*, int64_t*) const override { return 0; }
  unsigned char Interface_GetUInt64(const char*, uint64_t*) const override { return 0; }
  unsigned char Interface_GetBoolean(const char*, unsigned char*) const override { return 0; }
  IJSON* Interface_Get(const char*) const override { return nullptr; }
  unsigned char Interface_Has(const char*) const override { return 0; }
  IJSON* Interface_At(uint64_t) const override { return nullptr; }
  unsigned char Interface_PushBackBool(unsigned char) override { return 0; }
  unsigned char Interface_PushBackString(const char*) override { return 0; }
  unsigned char Interface_PushBackDouble(double) override { return 0; }
  unsigned char Interface_PushBackJSON(const IJSON*) override { return 0; }
  IJSON* Interface_RemoveIndex(uint64_t) override { return nullptr; }
  IJSON* Interface_RemoveKey(const char*) override { return nullptr; }
  unsigned char Interface_AsBool(unsigned char*) const override { return 0; }
  unsigned char Interface_AsDouble(double*) const override { return 0; }
  unsigned char Interface_AsInt(int32_t*) const override { return 0; }
  unsigned char Interface_AsUInt(uint32_t*) const override { return 0; }
  unsigned char Interface_AsInt64(int64_t*) const override { return 0; }
  unsigned char Interface_AsUInt64(uint64_t*) const override { return 0; }
  uint64_t Interface_AsString(char*, uint64_t, unsigned char*) const override { return 0; }
  unsigned char Interface_IsNull() const override { return 0; }
  unsigned char Interface_IsBool() const override { return 0; }
  unsigned char Interface_IsNumber() const override { return 0; }
  unsigned char Interface_IsDouble() const override { return 0; }
  unsigned char Interface_IsInt() const override { return 0; }
  unsigned char Interface_IsUInt() const override { return 0; }
  unsigned char Interface_IsInt64() const override { return 0; }
  unsigned char Interface_IsUInt64() const override { return 0; }
  unsigned char Interface_IsString() const override { return 0; }
  unsigned char Interface_IsArray() const override { return 0; }
  unsigned char Interface_IsObject() const override { return 0; }
  unsigned char Interface_SetBool(const char*, unsigned char) override { return 0; }
  unsigned char Interface_SetDouble(const char*, double) override { return 0; }
  unsigned char Interface_SetInt(const char*, int32_t) override { return 0; }
  unsigned char Interface_SetUInt(const char*, uint32_t) override { return 0; }
  unsigned char Interface_SetInt64(const char*, int64_t) override { return 0; }
  unsigned char Interface_SetUInt64(const char*, uint64_t) override { return 0; }
  unsigned char Interface_SetString(const char*, const char*) override { return 0; }
  unsigned char Interface_SetJSON(const char*, const IJSON*) override { return 0; }
  unsigned char Interface_SetNull(const char*) override { return 0; }
  unsigned char Interface_ReplaceIndex(uint64_t, const IJSON*) override { return 0; }
  unsigned char Interface_ForEach(ForEachContextCallback, void*, Zarnel::IContext*) const override {
    return 0;
  }
  unsigned char Interface_ForEach(ForEachCallback, void*) const override { return 0; }
  unsigned char Interface_ForEach(ForEachBufferCallback, void*, char*,
                                  unsigned int) const override {
    return 0;
  }
  IJSON* Interface_Clone() const override { return nullptr; }
  uint64_t Interface_SerializedSize() override { return 0; }
  uint64_t Interface_Deserialize(const char*, uint64_t) override { return 0; }
  uint64_t Interface_Serialize(char*, uint64_t) override { return 0; }
  Status Interface_GetErrorStatus() const override { return kStatusOk; }
  uint64_t Interface_GetErrorMessage(char*, uint64_t, unsigned char*) const override { return 0; }
};

}  // namespace wrapper_test

#endif  // HORALUNE_JSON_JSON_WRAPPER_TEST_UTIL_H_
