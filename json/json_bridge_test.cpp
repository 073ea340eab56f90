// The bridge to the host's JSON module, with the stand-in host's module cooperating with the
// hand-over by pointer and refusing it in each of its ways.
#include "json_bridge.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JSONWrapper.h"
#include "gtest/gtest.h"
#include "host.h"
#include "json_module.h"

namespace {

using Zarnel::AutoRefPtr;
using Zarnel::IJSON;
using Zarnel::IUserDefinedType;
using Zarnel::JSON::JSONWrapper;
using HostObject = AutoRefPtr<IUserDefinedType>;

// One host with the JSON module for the whole process: the imports keep what they found.
struct JsonHost {
  zhost::Host host;
  std::shared_ptr<zhost::JsonModuleOptions> options = std::make_shared<zhost::JsonModuleOptions>();
  JsonHost() {
    std::string error;
    EXPECT_TRUE(zhost::RegisterJsonModule(host, options, &error)) << error;
  }
};

JsonHost& Shared() {
  static JsonHost* shared = new JsonHost();  // never destroyed: objects may outlive a test
  return *shared;
}

zhost::HostJson* HostSide(const HostObject& object) {
  return dynamic_cast<zhost::HostJson*>(object.get());
}

std::string HostText(const HostObject& object) {
  zhost::HostJson* json = HostSide(object);
  std::string text = "<no object>";
  if (json != nullptr && json->Root()) json->Root()->WriteToString(text);
  return text;
}

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_ = Shared().options;
    options_->handOver = zhost::JsonHandOver::kCooperate;
    options_->fromBinaryDataCalls = 0;
    options_->toBinaryDataCalls = 0;
    context_ = Shared().host.NewContext();
  }
  void TearDown() override { options_->handOver = zhost::JsonHandOver::kCooperate; }

  // ErrorLog entries other than the once-per-process warning, and every error raised.
  void ExpectNoReports() {
    EXPECT_TRUE(context_->Errors().empty());
    for (const zhost::LogEntry& entry : context_->Logs()) {
      EXPECT_EQ(entry.category, "JSONWrapper") << entry.message;
    }
  }

  std::shared_ptr<zhost::JsonModuleOptions> options_;
  AutoRefPtr<zhost::Context> context_;
};

TEST_F(BridgeTest, ToJSONObjHandsTheRootOverInEveryForm) {
  AutoRefPtr<JSONWrapper> document = JSONWrapper::Create(R"({"a":[1,2]})", true);
  ASSERT_TRUE(document);
  JsonAutoRefPtr<JsonValue> root = JSONWrapper::ToZJson(document.get());
  zhost::Context* context = context_.get();
  const struct {
    const char* form;
    std::function<HostObject()> convert;
  } rows[] = {
      {"const IJSON",
       [&] { return JSONWrapper::ToJSONObj(AutoRefPtr<const IJSON>(document), context); }},
      {"IJSON", [&] { return JSONWrapper::ToJSONObj(AutoRefPtr<IJSON>(document), context); }},
      {"JSONWrapper", [&] { return JSONWrapper::ToJSONObj(document, context); }},
      {"node", [&] { return JSONWrapper::ToJSONObj(root, context); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.form);
    const int count = root->UseCount();
    HostObject object = row.convert();
    ASSERT_NE(HostSide(object), nullptr);
    EXPECT_EQ(HostSide(object)->Root().get(), root.get());
    EXPECT_EQ(root->UseCount(), count + 1);
  }
  EXPECT_EQ(options_->fromBinaryDataCalls.load(), 4);
  EXPECT_TRUE(context_->Logs().empty());
  EXPECT_TRUE(context_->Errors().empty());

  // One tree from now on: a change through the document is the host's too.
  HostObject object = JSONWrapper::ToJSONObj(document, context);
  EXPECT_TRUE(document->Interface_SetString("b", "c"));
  EXPECT_EQ(JSON_ToString(JSONObjPtr(object), context), R"({"a":[1,2],"b":"c"})");
}

TEST_F(BridgeTest, FromJSONObjSharesTheHostRoot) {
  JSONObjPtr object = JSON_FromString(R"({"x":"y"})", context_.get());
  ASSERT_NE(HostSide(object), nullptr);
  JsonValue* hostRoot = HostSide(object)->Root().get();
  const int count = hostRoot->UseCount();

  AutoRefPtr<IJSON> document = JSONWrapper::FromJSONObj(object, context_.get());
  ASSERT_TRUE(document);
  EXPECT_EQ(JSONWrapper::ToZJson(document.get()).get(), hostRoot);
  EXPECT_EQ(hostRoot->UseCount(), count + 1);

  JsonAutoRefPtr<JsonValue> node = JSONWrapper::JSONObjToZJson(object, context_.get());
  EXPECT_EQ(node.get(), hostRoot);
  EXPECT_EQ(hostRoot->UseCount(), count + 2);

  EXPECT_TRUE(document->Interface_SetBool("z", 1));
  EXPECT_EQ(JSON_ToString(object, context_.get()), R"({"x":"y","z":true})");
  EXPECT_EQ(options_->toBinaryDataCalls.load(), 2);
  EXPECT_TRUE(context_->Logs().empty());
  EXPECT_TRUE(context_->Errors().empty());
}

TEST_F(BridgeTest, RefusedHandOverGoesThroughText) {
  const std::string text = R"({"k":[true,null,"v"],"n":-1.5})";
  const zhost::JsonHandOver refusals[] = {zhost::JsonHandOver::kRefuseZero,
                                          zhost::JsonHandOver::kRefuseNullPointer,
                                          zhost::JsonHandOver::kRefuseWrongSize};
  for (zhost::JsonHandOver refusal : refusals) {
    SCOPED_TRACE(static_cast<int>(refusal));
    options_->handOver = refusal;

    AutoRefPtr<JSONWrapper> document = JSONWrapper::Create(text, true);
    HostObject object = JSONWrapper::ToJSONObj(document, context_.get());
    ASSERT_NE(HostSide(object), nullptr);
    EXPECT_NE(HostSide(object)->Root().get(), document->GetJSONData()->fRoot.get());
    EXPECT_EQ(HostText(object), text);

    AutoRefPtr<IJSON> back = JSONWrapper::FromJSONObj(object, context_.get());
    ASSERT_TRUE(back);
    EXPECT_NE(JSONWrapper::ToZJson(back.get()).get(), HostSide(object)->Root().get());
    EXPECT_EQ(back->ToString(""), text);

    JsonAutoRefPtr<JsonValue> node = JSONWrapper::JSONObjToZJson(object, context_.get());
    ASSERT_TRUE(node);
    EXPECT_NE(node.get(), HostSide(object)->Root().get());
    EXPECT_TRUE(*node == *HostSide(object)->Root());
  }
  EXPECT_EQ(options_->fromBinaryDataCalls.load(), 3);
  EXPECT_EQ(options_->toBinaryDataCalls.load(), 6);
  ExpectNoReports();
}

TEST_F(BridgeTest, DocumentsWithoutATreeGiveAnEmptyHostObject) {
  AutoRefPtr<JSONWrapper> rootless = JSONWrapper::Create();
  rootless->GetJSONData()->fRoot.reset();
  const struct {
    const char* name;
    AutoRefPtr<const IJSON> document;
  } rows[] = {
      {"null document", AutoRefPtr<const IJSON>()},
      {"empty root", AutoRefPtr<const IJSON>(rootless)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HostObject object = JSONWrapper::ToJSONObj(row.document, context_.get());
    EXPECT_EQ(HostText(object), "{}");
  }
  EXPECT_EQ(options_->fromBinaryDataCalls.load(), 0);
  ExpectNoReports();
}

TEST_F(BridgeTest, NullResults) {
  // No host object: nothing is asked of the host.
  EXPECT_FALSE(JSONWrapper::FromJSONObj(HostObject(), context_.get()));
  EXPECT_FALSE(JSONWrapper::JSONObjToZJson(HostObject(), context_.get()));
  EXPECT_EQ(options_->toBinaryDataCalls.load(), 0);

  // A refusing host object without a root prints as "", which reads as nothing.
  options_->handOver = zhost::JsonHandOver::kRefuseZero;
  HostObject rootless = context_->CreateInstance(Shared().host.FindType("JSON"))->GetUserDefined();
  ASSERT_NE(HostSide(rootless), nullptr);
  EXPECT_FALSE(JSONWrapper::FromJSONObj(rootless, context_.get()));
  EXPECT_FALSE(JSONWrapper::JSONObjToZJson(rootless, context_.get()));
  ExpectNoReports();

  // A host that can make no "JSON" object gives no host object.
  context_->GetFaults().unknownTypes = true;
  AutoRefPtr<JSONWrapper> document = JSONWrapper::Create();
  EXPECT_FALSE(JSONWrapper::ToJSONObj(document, context_.get()));

  // Without a context nothing is called.
  EXPECT_FALSE(JSONWrapper::ToJSONObj(document, nullptr));
  EXPECT_FALSE(JSON_CreateEmptyObject(nullptr));
  EXPECT_EQ(JSON_ToString(JSONObjPtr(), nullptr), "");
}

// The three imports ask the host for their functions by name, with the result type first,
// the parameter types and the context's empty name, and flag 1.
TEST_F(BridgeTest, ImportsLookTheirFunctionsUpByNameTypesAndFlag) {
  const struct {
    const char* name;
    std::function<bool(Zarnel::IContext*)> call;  // true when the call gave its value
    std::vector<std::string> types;
  } rows[] = {
      {"JSON.CreateEmptyObject",
       [](Zarnel::IContext* c) { return HostText(JSON_CreateEmptyObject(c)) == "{}"; },
       {"JSON", ""}},
      {"JSON.FromString",
       [](Zarnel::IContext* c) { return HostText(JSON_FromString("[1]", c)) == "[1]"; },
       {"JSON", "STRING", ""}},
      {"ToString",
       [](Zarnel::IContext* c) { return JSON_ToString(JSON_FromString("[2]", c), c) == "[2]"; },
       {"STRING", "JSON", ""}},
  };
  uint64_t instance = 700;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    AutoRefPtr<zhost::Context> context = Shared().host.NewContext();
    context->SetInstanceId(++instance);  // a new host instance: the imports look up again
    EXPECT_TRUE(row.call(context.get()));
    bool asked = false;
    for (const zhost::FunctionLookup& lookup : context->Lookups()) {
      if (lookup.name != row.name) continue;
      EXPECT_FALSE(asked) << "asked twice";
      asked = true;
      EXPECT_EQ(lookup.count, row.types.size());
      EXPECT_EQ(lookup.typeNames, row.types);
      EXPECT_EQ(lookup.flag, 1);
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(context->Errors().empty());
  }
}

TEST_F(BridgeTest, MissingHostModuleIsReported) {
  zhost::Host bare;
  AutoRefPtr<zhost::Context> context = bare.NewContext();
  // Another host instance, so that the imports look their functions up again.
  context->SetInstanceId(500);
  AutoRefPtr<JSONWrapper> document = JSONWrapper::Create();
  EXPECT_FALSE(JSONWrapper::ToJSONObj(document, context.get()));

  options_->handOver = zhost::JsonHandOver::kRefuseZero;
  JSONObjPtr object = JSON_CreateEmptyObject(context_.get());
  ASSERT_TRUE(object);
  EXPECT_FALSE(JSONWrapper::FromJSONObj(object, context.get()));

  ASSERT_EQ(context->Errors().size(), 2u);
  EXPECT_EQ(context->Errors()[0].id, "Error.Zarnel.InvalidFunction");
  EXPECT_EQ(context->Errors()[0].message,
            "Imported Zarnel function JSON.CreateEmptyObject (imported as "
            "JSON_CreateEmptyObject) doesn't exist!");
  EXPECT_EQ(context->Errors()[1].message,
            "Imported Zarnel function ToString (imported as JSON_ToString) doesn't exist!");
}

}  // namespace
