#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "host.h"
#include "testdata/probe.h"
#include "zhost.h"

namespace zhost {
namespace {

TEST(Context, UserDataIdsAreTheSameInEveryContext) {
  Host host;
  auto a = host.NewContext();
  auto b = host.NewContext();
  const uint64_t id = a->GetUserDataId("timezoneOffset");
  EXPECT_EQ(b->GetUserDataId("timezoneOffset"), id);
  EXPECT_EQ(Context(nullptr).GetUserDataId("timezoneOffset"), id);
  EXPECT_NE(a->GetUserDataId("another key"), id);

  // The values are per context; the context keeps its own reference.
  const int before = LiveVariants();
  a->SetUserData(id, Variant::Number(3600));
  EXPECT_EQ(LiveVariants(), before + 1);
  AutoRefPtr<Zarnel::IVariant> stored = a->GetUserData(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->GetNumber(), 3600);
  EXPECT_EQ(a->UserData("timezoneOffset"), stored.get());
  EXPECT_FALSE(b->GetUserData(id));
  EXPECT_EQ(b->UserData("timezoneOffset"), nullptr);
  EXPECT_EQ(a->UserData("never asked for"), nullptr);

  a->GetFaults().noUserData = true;
  EXPECT_FALSE(a->GetUserData(id));
}

TEST(Context, RecordsEveryErrorInOrderAndHoldsTheLast) {
  Context ctx(nullptr);
  EXPECT_FALSE(ctx.HasError());
  EXPECT_EQ(ctx.Interface_GetErrorMessage(), nullptr);
  EXPECT_EQ(ctx.GetErrorMessage(), "");

  ctx.TriggerErrorHandler(Zarnel::ErrorSeverity::kError, "Horalune", "Error.A", "first %");
  ctx.TriggerErrorHandler(Zarnel::ErrorSeverity::kError, "Zarnel", "Error.B", "second");
  ASSERT_EQ(ctx.Errors().size(), 2u);
  EXPECT_EQ(ctx.Errors()[0].severity, 2);
  EXPECT_EQ(ctx.Errors()[0].reporter, "Horalune");
  EXPECT_EQ(ctx.Errors()[0].id, "Error.A");
  EXPECT_EQ(ctx.Errors()[0].message, "first %");
  EXPECT_EQ(ctx.Errors()[1].message, "second");
  EXPECT_TRUE(ctx.HasError());
  EXPECT_EQ(ctx.GetErrorMessage(), "second");

  ctx.ClearError();
  EXPECT_FALSE(ctx.HasError());
  EXPECT_EQ(ctx.Errors().size(), 2u);  // the record stays
  ctx.ClearReports();
  EXPECT_TRUE(ctx.Errors().empty());

  ctx.SetError("from the script");
  EXPECT_TRUE(ctx.HasError());
  EXPECT_EQ(ctx.GetErrorMessage(), "from the script");
  EXPECT_TRUE(ctx.Errors().empty());
}

TEST(Context, LoggerRecordsEntriesWithTheTransactionOrIsAbsent) {
  Context ctx(nullptr);
  ctx.DebugLog("Zarnel", 3, "debug line");
  ctx.ErrorLog("Horalune", "error line");
  ASSERT_EQ(ctx.Logs().size(), 2u);
  EXPECT_FALSE(ctx.Logs()[0].isError);
  EXPECT_EQ(ctx.Logs()[0].category, "Zarnel");
  EXPECT_EQ(ctx.Logs()[0].level, 3);
  EXPECT_EQ(ctx.Logs()[0].message, "debug line");
  EXPECT_EQ(ctx.Logs()[0].transactionId, ctx.GetTransactionId());
  EXPECT_TRUE(ctx.Logs()[1].isError);
  EXPECT_EQ(ctx.Logs()[1].message, "error line");
  // During each call the wrappers held one reference to the context beside its own, and
  // gave it back.
  EXPECT_EQ(ctx.Logs()[0].contextCount, 2);
  EXPECT_EQ(ctx.Logs()[1].contextCount, 2);
  EXPECT_EQ(ctx.Interface_GetCount(), 1);
  EXPECT_NE(Context(nullptr).GetTransactionId(), ctx.GetTransactionId());

  ctx.GetFaults().noLogger = true;
  EXPECT_EQ(ctx.Interface_GetLogger(), nullptr);
  ctx.ErrorLog("Horalune", "dropped");
  EXPECT_EQ(ctx.Logs().size(), 2u);
}

// A context that counts the call-stack requests it answers.
class CountingContext : public Context {
 public:
  using Context::Context;
  uint64_t Interface_GetCallStack(char* buffer, uint64_t size) override {
    ++fCalls;
    return Context::Interface_GetCallStack(buffer, size);
  }
  int Calls() const { return fCalls; }

 private:
  int fCalls = 0;
};

// The wrapper's first buffer has 1000 bytes: a text up to that long takes one call, a longer
// one a second call with room for all of it.
TEST(Context, CallStackFillsTheWrapperInOneOrTwoCalls) {
  const struct {
    std::size_t length;
    int calls;
  } rows[] = {{0, 1}, {9, 1}, {999, 1}, {1000, 1}, {1001, 2}, {2500, 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.length);
    std::string stack;
    for (std::size_t i = 0; i < row.length; ++i) stack += static_cast<char>('a' + i % 26);
    CountingContext ctx(nullptr);
    ctx.SetCallStack(stack);
    EXPECT_EQ(ctx.PrintCallStack(), stack);
    EXPECT_EQ(ctx.Calls(), row.calls);
  }
  Context ctx(nullptr);
  ctx.SetCallStack(std::string(2500, 'x'));
  char small[4];
  EXPECT_EQ(ctx.Interface_GetCallStack(small, sizeof small), 2500u);
}

TEST(Context, FlagsAndIdentifiers) {
  Context ctx(nullptr);
  EXPECT_FALSE(ctx.IsInterrupted());
  ctx.SetInterrupted(true);
  EXPECT_TRUE(ctx.IsInterrupted());
  const uint64_t first = ctx.GetZarnelInstanceId();
  ctx.SetInstanceId(first + 1);
  EXPECT_EQ(ctx.GetZarnelInstanceId(), first + 1);
}

TEST(Context, CreatesInstancesThroughTheTypeFactory) {
  Host host;
  std::string error;
  const uint32_t id = host.RegisterType(
      "Test.Probe", [](uint32_t typeId, Zarnel::IContext*) { return new Probe(typeId, 5); },
      &error);
  ASSERT_GE(id, Zarnel::kTypeFirstCustom) << error;
  auto ctx = host.NewContext();
  EXPECT_EQ(ctx->FindType("Test.Probe"), id);
  EXPECT_EQ(ctx->FindType("Test.Other"), Zarnel::kTypeInvalid);

  for (uint32_t code : {Zarnel::kTypeBoolean, Zarnel::kTypeNumber, Zarnel::kTypeString}) {
    AutoRefPtr<Zarnel::IVariant> v = ctx->CreateInstance(code);
    ASSERT_TRUE(v) << code;
    EXPECT_EQ(v->GetType(), code);
  }
  EXPECT_FALSE(ctx->CreateInstance(0));
  EXPECT_FALSE(ctx->CreateInstance(id + 1));

  {
    AutoRefPtr<Zarnel::IVariant> v = ctx->CreateInstance(id);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->GetType(), id);
    AutoRefPtr<Zarnel::IUserDefinedType> object = v->GetUserDefined();
    ASSERT_TRUE(object);
    EXPECT_EQ(static_cast<Probe*>(object.get())->Value(), 5);
    EXPECT_EQ(host.LiveObjects(), 1);
  }
  EXPECT_EQ(host.LiveObjects(), 0);

  ctx->GetFaults().unknownTypes = true;
  EXPECT_EQ(ctx->FindType("Test.Probe"), Zarnel::kTypeInvalid);
  ctx->GetFaults().noInstance = true;
  EXPECT_FALSE(ctx->CreateInstance(Zarnel::kTypeNumber));
  EXPECT_FALSE(ctx->CreateInstance(id));
}

uint32_t NativeLength(int, Zarnel::IVariant** argv, Zarnel::IVariant* result, Zarnel::IModuleInfo*,
                      Zarnel::IContext*) {
  result->AssignNumber(static_cast<double>(argv[0]->GetStringSize()));
  return 0;
}

TEST(Context, GetFunctionFindsAFunctionByNameAndTypes) {
  Host host;
  Declaration decl;
  decl.kind = DeclarationKind::kFunction;
  decl.resultType = "NUMBER";
  decl.name = "Text.Length";
  decl.parameterTypes = {"STRING"};
  decl.form = ParameterForm::kList;
  std::string error;
  ASSERT_TRUE(host.RegisterFunction(decl, &NativeLength, &error)) << error;
  auto ctx = host.NewContext();

  // Result type first; the context parameter is an empty name.
  const char* const kTypes[] = {"NUMBER", "STRING", ""};
  const int infoCount = host.HostInfo()->Interface_GetCount();
  AutoRefPtr<Zarnel::IModuleInfo> info;
  Zarnel::FunctionEntry entry = ctx->GetFunction("Text.Length", 3, kTypes, &info, 1);
  EXPECT_EQ(entry, &NativeLength);
  EXPECT_EQ(info.get(), host.HostInfo());
  EXPECT_EQ(host.HostInfo()->Interface_GetCount(), infoCount + 1);
  info.reset();

  const char* const kWrongResult[] = {"STRING", "STRING"};
  const char* const kWrongParameter[] = {"NUMBER", "NUMBER"};
  EXPECT_EQ(ctx->GetFunction("Text.Length", 2, kWrongResult, nullptr, 1), nullptr);
  EXPECT_EQ(ctx->GetFunction("Text.Length", 2, kWrongParameter, nullptr, 1), nullptr);
  EXPECT_EQ(ctx->GetFunction("Text.Size", 3, kTypes, nullptr, 1), nullptr);
  EXPECT_EQ(host.HostInfo()->Interface_GetCount(), infoCount);
}

}  // namespace
}  // namespace zhost
