// The JSON form of Horalune.Timestamp, made and read by the stand-in host as a host does.
#include <string>

#include "JSONWrapper.h"
#include "date_test_support.h"
#include "serialize.h"
#include "timestamp.h"

namespace horalune_test {
namespace {

using Horalune::Timestamp;
using Horalune::TimestampPtr;
using Zarnel::AutoRefPtr;
using Zarnel::JSON::JSONWrapper;

class TimestampJson : public DateTest {
 protected:
  void SetUp() override {
    DateTest::SetUp();
    std::string error;
    fType = fHost.RegisterType(
        Timestamp::kTypeName,
        [](uint32_t id, Zarnel::IContext* context) -> Zarnel::IUserDefinedType* {
          return new Timestamp(id, context);
        },
        &error);
    ASSERT_NE(fType, Zarnel::kTypeInvalid) << error;
  }

  TimestampPtr Make(uint64_t seconds, uint64_t milliseconds) {
    TimestampPtr t(new Timestamp(fType, ctx()));
    t->tsInS = seconds;
    t->tsInMS = milliseconds;
    return t;
  }

  uint32_t fType = Zarnel::kTypeInvalid;
};

uint64_t Member(const JSONWrapper& doc, const char* key) {
  uint64_t value = 0;
  EXPECT_TRUE(doc.GetUInt64(key, value)) << key;
  return value;
}

TEST_F(TimestampJson, HostSerialisesBothMembers) {
  const struct {
    uint64_t seconds, milliseconds;
  } rows[] = {{5, 5000}, {0, 0}, {18446744073709551615u, 18446744073709550616u}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.seconds);
    const std::string text =
        zhost::SerializeObject(ctx(), Make(row.seconds, row.milliseconds).get());
    AutoRefPtr<JSONWrapper> doc = JSONWrapper::Create(text, true);
    ASSERT_TRUE(doc) << text;
    EXPECT_EQ(doc->Interface_Size(), 2u);
    EXPECT_EQ(Member(*doc, "tsInS"), row.seconds);
    EXPECT_EQ(Member(*doc, "tsInMS"), row.milliseconds);
  }
  // The plain form routes to the context form.
  AutoRefPtr<Zarnel::IJSON> plain(Make(5, 5000)->Interface_Serialize());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Interface_GetCount(), 1);
  EXPECT_EQ(plain->ToString("").size(), std::string("{\"tsInS\":5,\"tsInMS\":5000}").size());
  EXPECT_EQ(zhost::SerializeObject(ctx(), nullptr), "");
}

TEST_F(TimestampJson, HostDeserialisesIntoANewObject) {
  AutoRefPtr<zhost::Variant> v = zhost::DeserializeObject(
      fHost, *ctx(), Timestamp::kTypeName, "{\"other\":[1],\"tsInMS\":7000,\"tsInS\":7}");
  ASSERT_TRUE(v);
  auto* t = dynamic_cast<Timestamp*>(v->Object());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->ToString(), "7");
  EXPECT_EQ(t->ToStringWithMs(), "7000");

  EXPECT_FALSE(zhost::DeserializeObject(fHost, *ctx(), Timestamp::kTypeName, "{\"tsInS\":"));
  EXPECT_FALSE(zhost::DeserializeObject(fHost, *ctx(), Timestamp::kTypeName, "{}"));
  EXPECT_FALSE(zhost::DeserializeObject(fHost, *ctx(), "Horalune.Nothing", "{}"));
}

TEST_F(TimestampJson, FailedReadLeavesTheTimestampUnchanged) {
  const char* refused[] = {
      "{\"tsInS\":7}",                      // the second member missing
      "{\"tsInMS\":7000}",                  // the first member missing
      "{\"tsInS\":7,\"tsInMS\":-1}",        // not unsigned
      "{\"tsInS\":7,\"tsInMS\":\"soon\"}",  // not a number
      "{\"tsInS\":7,\"tsInMS\":1e30}",      // a real outside the integers
      "{}",
      "[7,7000]",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    TimestampPtr t = Make(1, 1000);
    AutoRefPtr<JSONWrapper> doc = JSONWrapper::Create(text, true);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(t->Interface_Deserialize(doc.get(), ctx()));
    EXPECT_EQ(t->tsInS, 1u);
    EXPECT_EQ(t->tsInMS, 1000u);
  }
  TimestampPtr t = Make(1, 1000);
  EXPECT_FALSE(t->Interface_Deserialize(nullptr, ctx()));
  EXPECT_EQ(t->tsInS, 1u);
}

TEST_F(TimestampJson, MembersAreTakenAsTheyAreAndRoundTrip) {
  TimestampPtr t = Make(1, 1000);
  AutoRefPtr<JSONWrapper> disagreeing = JSONWrapper::Create("{\"tsInS\":5,\"tsInMS\":9000}", true);
  EXPECT_TRUE(t->Interface_Deserialize(disagreeing.get()));  // plain form, no context
  EXPECT_EQ(t->tsInS, 5u);
  EXPECT_EQ(t->tsInMS, 9000u);
  EXPECT_TRUE(*Make(9, 8999) < *t);  // comparisons follow the milliseconds

  TimestampPtr source = Make(18446744073709551615u, 42);
  TimestampPtr target = Make(1, 1000);
  AutoRefPtr<Zarnel::IJSON> form(source->Interface_Serialize(ctx()));
  ASSERT_TRUE(form);
  EXPECT_TRUE(target->Interface_Deserialize(form.get(), ctx()));
  EXPECT_TRUE(*target == *source);
  EXPECT_EQ(target->tsInS, 18446744073709551615u);
}

}  // namespace
}  // namespace horalune_test
