// The byte blob, and documents handed over as MessagePack in blobs.
#include "Data.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "JSONWrapper.h"
#include "gtest/gtest.h"
#include "json_object.h"

namespace {

using Zarnel::AutoRefPtr;
using Zarnel::Data;
using Zarnel::IDataRef;
using Zarnel::JSON::JSONWrapper;

// A blob of another implementation: no contiguous bytes, reads recorded, and on request
// short reads or an exception.
class ForeignBlob : public InterfaceImpl<IDataRef> {
 public:
  struct ReadCall {
    uint64_t count;
    uint64_t offset;
    bool operator==(const ReadCall& o) const { return count == o.count && offset == o.offset; }
  };

  explicit ForeignBlob(std::string bytes) : fBytes(std::move(bytes)) {}

  uint64_t Interface_GetSize() const override { return fBytes.size(); }
  void Interface_Assign(const char* data, uint64_t size) override { fBytes.assign(data, size); }
  uint64_t Interface_Read(char* buffer, uint64_t count, uint64_t offset) const override {
    reads.push_back({count, offset});
    if (throws) throw std::runtime_error("read failed");
    if (offset >= fBytes.size()) return 0;
    uint64_t n = std::min<uint64_t>(count, fBytes.size() - offset);
    if (shortBy > 0) n = n > shortBy ? n - shortBy : 0;
    fBytes.copy(buffer, n, offset);
    return n;
  }
  bool Interface_IsEqual(IDataRef*) const override { return false; }
  IDataRef* Interface_Clone() const override { return nullptr; }

  mutable std::vector<ReadCall> reads;
  uint64_t shortBy = 0;
  bool throws = false;

 private:
  std::string fBytes;
};

std::string Bytes(const IDataRef& blob) {
  std::string out(blob.GetSize(), '\0');
  if (!out.empty()) out.resize(blob.Read(&out[0], out.size(), 0));
  return out;
}

TEST(Data, ReadCopiesWhatLiesWithinTheBlob) {
  Data blob(std::string("0123456789"));
  const struct {
    uint64_t count;
    uint64_t offset;
    std::string copied;
  } rows[] = {
      {4, 8, "89"},           {4, 10, ""},         {4, 11, ""},          {0, 0, ""}, {4, 0, "0123"},
      {100, 0, "0123456789"}, {1, UINT64_MAX, ""}, {UINT64_MAX, 9, "9"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.count << "@" << row.offset);
    std::string buffer(16, '.');
    EXPECT_EQ(blob.Interface_Read(&buffer[0], row.count, row.offset), row.copied.size());
    EXPECT_EQ(buffer, row.copied + std::string(16 - row.copied.size(), '.'));
  }
  EXPECT_EQ(blob.Interface_Read(nullptr, 4, 0), 0u);
}

TEST(Data, AssignReplacesTheBytes) {
  Data blob(std::string_view("old"));
  const std::string withNul("a\0b", 3);
  blob.Interface_Assign(withNul.data(), withNul.size());
  EXPECT_EQ(Bytes(blob), withNul);
  blob.Interface_Assign(nullptr, 5);
  EXPECT_EQ(blob.Interface_GetSize(), 0u);

  // Contiguous bytes are there even for an empty blob.
  EXPECT_NE(blob.Interface_GetData(), nullptr);
  blob.Interface_Assign("xy", 2);
  EXPECT_EQ(std::string(blob.Interface_GetData(), 2), "xy");
}

TEST(Data, CloneIsIndependent) {
  Data blob(std::string("abc"));
  AutoRefPtr<IDataRef> clone(blob.Interface_Clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->Interface_GetCount(), 1);
  EXPECT_TRUE(blob.Interface_IsEqual(clone.get()));
  clone->Interface_Assign("xyz!", 4);
  EXPECT_EQ(Bytes(blob), "abc");
  EXPECT_EQ(Bytes(*clone), "xyz!");
}

TEST(Data, IsEqualComparesContiguousBytes) {
  Data blob(std::string("abc"));
  Data same(std::string("abc"));
  Data other(std::string("abd"));
  Data longer(std::string("abcd"));
  Data empty(std::string{});
  Data alsoEmpty(std::string{});
  EXPECT_TRUE(blob.Interface_IsEqual(&same));
  EXPECT_FALSE(blob.Interface_IsEqual(&other));
  EXPECT_FALSE(blob.Interface_IsEqual(&longer));
  EXPECT_TRUE(empty.Interface_IsEqual(&alsoEmpty));
  EXPECT_FALSE(blob.Interface_IsEqual(nullptr));
}

TEST(Data, IsEqualReadsABlobWithoutContiguousBytesInChunks) {
  const std::string bytes = std::string(2 * 8192 + 100, 'x');
  using Reads = std::vector<ForeignBlob::ReadCall>;
  const Reads allChunks = {{8192, 0}, {8192, 8192}, {100, 16384}};

  Data blob(bytes);
  ForeignBlob equal(bytes);
  EXPECT_TRUE(blob.Interface_IsEqual(&equal));
  EXPECT_EQ(equal.reads, allChunks);

  std::string firstDiffers = bytes;
  firstDiffers[10] = 'y';
  ForeignBlob differs(firstDiffers);
  EXPECT_FALSE(blob.Interface_IsEqual(&differs));
  EXPECT_EQ(differs.reads, (Reads{{8192, 0}}));

  ForeignBlob shortRead(bytes);
  shortRead.shortBy = 1;
  EXPECT_FALSE(blob.Interface_IsEqual(&shortRead));
  EXPECT_EQ(shortRead.reads.size(), 1u);

  ForeignBlob otherSize(bytes + "x");
  EXPECT_FALSE(blob.Interface_IsEqual(&otherSize));
  EXPECT_TRUE(otherSize.reads.empty());

  // An exception from the other blob stays inside.
  ForeignBlob throwing(bytes);
  throwing.throws = true;
  EXPECT_FALSE(blob.Interface_IsEqual(&throwing));
}

// ---- MessagePack hand-over

std::string Text(const JSONWrapper& document) { return JSONWrapper::ToJSONString(document, ""); }

TEST(MsgPackHandOver, ToMsgPackEncodesTheRoot) {
  const struct {
    const char* json;
    std::string bytes;
  } rows[] = {
      {"{}", "\x80"},
      {"5", "\x05"},
      {R"({"a":[true,null]})", std::string("\x81\xa1"
                                           "a\x92\xc3\xc0")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.json);
    AutoRefPtr<JSONWrapper> document = JSONWrapper::Create(row.json, true);
    ASSERT_TRUE(document);
    AutoRefPtr<IDataRef> blob = JSONWrapper::ToMsgPack(*document);
    ASSERT_TRUE(blob);
    EXPECT_NE(dynamic_cast<Data*>(blob.get()), nullptr);
    EXPECT_EQ(Bytes(*blob), row.bytes);
  }
}

TEST(MsgPackHandOver, EmptyRootGivesAnEmptyBlob) {
  AutoRefPtr<JSONWrapper> document = JSONWrapper::Create();
  document->GetJSONData()->fRoot.reset();
  AutoRefPtr<IDataRef> blob = JSONWrapper::ToMsgPack(*document);
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->GetSize(), 0u);
}

TEST(MsgPackHandOver, RoundTripThroughABlob) {
  const char* texts[] = {"{}",
                         "[]",
                         "null",
                         "-7",
                         "2.5",
                         R"("text")",
                         R"({"a":{"b":[1,"x",false,{"c":null}]},"d":18446744073709551615})"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    AutoRefPtr<JSONWrapper> source = JSONWrapper::Create(text, true);
    ASSERT_TRUE(source);
    AutoRefPtr<IDataRef> blob = JSONWrapper::ToMsgPack(*source);
    // Through a blob of another implementation too, which only offers Read.
    for (AutoRefPtr<IDataRef> carrier :
         {blob, AutoRefPtr<IDataRef>(new ForeignBlob(Bytes(*blob)))}) {
      AutoRefPtr<JSONWrapper> target = JSONWrapper::CreateNull();
      EXPECT_TRUE(target->FromMsgPack(carrier));
      EXPECT_EQ(target->Interface_GetErrorStatus(), Zarnel::IJSON::kStatusOk);
      EXPECT_TRUE(target->Interface_Equals(source.get()));
    }
  }
}

TEST(MsgPackHandOver, FromMsgPackFailures) {
  ForeignBlob* shortBlob = new ForeignBlob("\x80");
  shortBlob->shortBy = 1;
  const struct {
    const char* name;
    AutoRefPtr<IDataRef> blob;
    bool rootKept;  // or empty after
  } rows[] = {
      {"null blob", AutoRefPtr<IDataRef>(), true},
      {"short read", AutoRefPtr<IDataRef>(shortBlob), true},
      {"empty blob", AutoRefPtr<IDataRef>(new Data(std::string{})), false},
      {"unsupported code", AutoRefPtr<IDataRef>(new Data(std::string("\xc1"))), false},
      {"truncated", AutoRefPtr<IDataRef>(new Data(std::string("\x92\x01"))), false},
      {"trailing byte", AutoRefPtr<IDataRef>(new Data(std::string("\x80\x80"))), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    AutoRefPtr<JSONWrapper> document = JSONWrapper::Create(R"({"kept":1})", true);
    EXPECT_FALSE(document->FromMsgPack(row.blob));
    EXPECT_EQ(document->Interface_GetErrorStatus(), Zarnel::IJSON::kStatusError);
    char message[64] = {};
    document->Interface_GetErrorMessage(message, sizeof message, nullptr);
    EXPECT_STREQ(message, "reading from MsgPack failed");
    if (row.rootKept) {
      EXPECT_EQ(Text(*document), R"({"kept":1})");
    } else {
      EXPECT_FALSE(document->GetJSONData()->fRoot);
    }
  }
}

TEST(MsgPackHandOver, FromMsgPackOfAnEmptyMapGivesAnEmptyObject) {
  AutoRefPtr<JSONWrapper> document = JSONWrapper::CreateNull();
  document->GetJSONData()->SetError("earlier");
  EXPECT_TRUE(document->FromMsgPack(AutoRefPtr<IDataRef>(new Data(std::string("\x80")))));
  EXPECT_EQ(document->Interface_GetErrorStatus(), Zarnel::IJSON::kStatusOk);
  EXPECT_TRUE(document->Interface_IsObject());
  EXPECT_EQ(document->Interface_Size(), 0u);
}

}  // namespace
