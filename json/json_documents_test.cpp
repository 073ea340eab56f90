// The standard benchmark documents (a GeoJSON border of reals, a catalogue of objects and
// integers, a search answer of non-ASCII texts and 64-bit ids) read, encoded as MessagePack
// and read back whole. Each holds tens of thousands of containers side by side, so an encoder
// that counted containers met instead of containers open would refuse them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Zjson.h"

namespace {

std::string ReadDocument(const std::string& name) {
  std::ifstream in(std::string(HORALUNE_BENCH_DATA_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(JsonDocuments, TheStandardDocumentsGoThroughMsgPackAndBack) {
  for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    SCOPED_TRACE(name);
    const std::string text = ReadDocument(name);
    ASSERT_FALSE(text.empty()) << "cannot read the document";
    ParserContext ctx;
    JsonAutoRefPtr<JsonValue> doc = JsonValue::ReadFromString(text, &ctx, nullptr);
    ASSERT_TRUE(doc) << ctx.fError;

    std::string packed;
    ASSERT_TRUE(doc->WriteToMsgPack(packed));
    JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromMsgPack(packed, &ctx, nullptr);
    ASSERT_TRUE(back) << ctx.fError;
    EXPECT_TRUE(*back == *doc);
    std::string again;
    ASSERT_TRUE(back->WriteToMsgPack(again));
    EXPECT_EQ(again, packed);
  }
}

}  // namespace
