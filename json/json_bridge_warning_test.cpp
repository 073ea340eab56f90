// The bridge's compatibility warning: logged once per process, at the first refused
// hand-over that comes with a context. A process of its own, so that no other test has
// used the warning up.
#include <memory>
#include <string>

#include "JSONWrapper.h"
#include "gtest/gtest.h"
#include "host.h"
#include "json_bridge.h"
#include "json_module.h"

namespace {

using Zarnel::AutoRefPtr;
using Zarnel::JSON::JSONWrapper;

TEST(BridgeWarning, LoggedOnceAtTheFirstRefusalWithAContext) {
  zhost::Host host;
  auto options = std::make_shared<zhost::JsonModuleOptions>();
  std::string error;
  ASSERT_TRUE(zhost::RegisterJsonModule(host, options, &error)) << error;
  options->handOver = zhost::JsonHandOver::kRefuseZero;
  AutoRefPtr<zhost::Context> first = host.NewContext();
  JSONObjPtr object = JSON_FromString("[1]", first.get());
  ASSERT_TRUE(object);

  // A refusal without a context logs nothing and leaves the warning for later.
  JSONWrapper::ShowEffectivityWarning(nullptr);
  EXPECT_FALSE(JSONWrapper::FromJSONObj(object, nullptr));
  EXPECT_EQ(options->toBinaryDataCalls.load(), 1);

  AutoRefPtr<Zarnel::IJSON> document = JSONWrapper::FromJSONObj(object, first.get());
  ASSERT_TRUE(document);
  EXPECT_EQ(document->ToString(""), "[1]");
  ASSERT_EQ(first->Logs().size(), 1u);
  const zhost::LogEntry& entry = first->Logs()[0];
  EXPECT_TRUE(entry.isError);
  EXPECT_EQ(entry.category, "JSONWrapper");
  EXPECT_EQ(entry.message,
            "JSON module implementation is not compatible with JSONWrapper implementation, "
            "leading to performance inefficiencies.");

  // Later refusals, in either direction, log nothing.
  AutoRefPtr<zhost::Context> second = host.NewContext();
  EXPECT_TRUE(JSONWrapper::ToJSONObj(document, second.get()));
  EXPECT_TRUE(JSONWrapper::JSONObjToZJson(object, second.get()));
  EXPECT_TRUE(second->Logs().empty());
  EXPECT_EQ(first->Logs().size(), 1u);
}

}  // namespace
