// The stand-in host's JSON module: its three functions through the host, and the hand-over
// by pointer in each setting.
#include "json_module.h"

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "json_object.h"

namespace {

using zhost::Variant;
using VariantPtr = Zarnel::AutoRefPtr<Variant>;

class JsonModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_ = std::make_shared<zhost::JsonModuleOptions>();
    std::string error;
    ASSERT_TRUE(zhost::RegisterJsonModule(host_, options_, &error)) << error;
    context_ = host_.NewContext();
  }

  // The "JSON" object a call left in its result, or null.
  zhost::HostJson* Json(const zhost::CallResult& r) {
    return r.value ? dynamic_cast<zhost::HostJson*>(r.value->Object()) : nullptr;
  }

  zhost::Host host_;
  std::shared_ptr<zhost::JsonModuleOptions> options_;
  Zarnel::AutoRefPtr<zhost::Context> context_;
};

TEST_F(JsonModuleTest, FunctionsMakeParseAndPrintDocuments) {
  zhost::CallResult empty = host_.Call(*context_, "JSON.CreateEmptyObject", {});
  ASSERT_EQ(empty.status, 0u);
  ASSERT_NE(Json(empty), nullptr);
  zhost::CallResult text = host_.Call(*context_, "ToString", {empty.value});
  EXPECT_EQ(text.status, 0u);
  EXPECT_EQ(text.value->StringValue(), "{}");

  const std::string source = R"({"b":1,"a":[true,null]})";
  zhost::CallResult parsed = host_.Call(*context_, "JSON.FromString", {Variant::String(source)});
  ASSERT_EQ(parsed.status, 0u);
  ASSERT_NE(Json(parsed), nullptr);
  EXPECT_EQ(host_.Call(*context_, "ToString", {parsed.value}).value->StringValue(), source);

  // A text that does not parse leaves the result unset.
  zhost::CallResult bad = host_.Call(*context_, "JSON.FromString", {Variant::String("{")});
  EXPECT_EQ(bad.status, 0u);
  EXPECT_TRUE(bad.value->IsUnset());

  // A factory-made object has no root and prints as "".
  VariantPtr fresh(
      static_cast<Variant*>(context_->CreateInstance(host_.FindType("JSON")).release()));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(host_.Call(*context_, "ToString", {fresh}).value->StringValue(), "");
}

TEST_F(JsonModuleTest, EntryPointsGiveTheStatusWordsOfTheirArguments) {
  const zhost::Function* toString = host_.FindFunction("ToString", "STRING", {"JSON"});
  ASSERT_NE(toString, nullptr);
  const struct {
    const char* name;
    VariantPtr argument;
    uint32_t status;
  } rows[] = {
      {"number", Variant::Number(1), (1u << 16) | 2},
      {"no object", Variant::Custom(host_.FindType("JSON"), nullptr), (1u << 16) | 4},
      {"missing", VariantPtr(), (1u << 16) | 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    zhost::CallResult r = row.argument ? host_.Call(*context_, *toString, {row.argument})
                                       : host_.CallRaw(*context_, *toString, 0, nullptr);
    EXPECT_EQ(r.status, row.status);
  }
}

TEST_F(JsonModuleTest, HandOverByPointerInEachSetting) {
  zhost::CallResult made = host_.Call(*context_, "JSON.CreateEmptyObject", {});
  zhost::HostJson* json = Json(made);
  ASSERT_NE(json, nullptr);
  const void* holder = &json->Root();
  JsonAutoRefPtr<JsonValue> root(new JsonObject(true));
  const uint64_t tag = zhost::JsonModuleOptions::kHandOverTag;

  const struct {
    zhost::JsonHandOver handOver;
    bool takes;
    uint64_t size;
    const void* out;
  } rows[] = {
      {zhost::JsonHandOver::kCooperate, true, 8, holder},
      {zhost::JsonHandOver::kRefuseZero, false, 0, &root},
      {zhost::JsonHandOver::kRefuseNullPointer, false, 8, nullptr},
      {zhost::JsonHandOver::kRefuseWrongSize, false, 16, holder},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.handOver));
    options_->handOver = row.handOver;
    json->SetRoot(JsonAutoRefPtr<JsonValue>());
    const int count = root->UseCount();
    EXPECT_EQ(json->FromBinaryData(&root, sizeof root, tag), row.takes);
    EXPECT_EQ(json->Root().get(), row.takes ? root.get() : nullptr);
    EXPECT_EQ(root->UseCount(), count + (row.takes ? 1 : 0));

    void* out = &root;  // a refusal with 0 leaves it untouched
    EXPECT_EQ(json->ToBinaryData(&out, tag), row.size);
    EXPECT_EQ(out, row.out);
  }

  // Another tag or size is never taken.
  options_->handOver = zhost::JsonHandOver::kCooperate;
  EXPECT_FALSE(json->FromBinaryData(&root, sizeof root, tag + 1));
  EXPECT_FALSE(json->FromBinaryData(&root, 2 * sizeof root, tag));
  EXPECT_FALSE(json->FromBinaryData(nullptr, sizeof root, tag));
  void* out = nullptr;
  EXPECT_EQ(json->ToBinaryData(&out, tag + 1), 0u);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
