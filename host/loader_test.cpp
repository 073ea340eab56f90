#include <gtest/gtest.h>

#include <thread>

#include "host.h"
#include "zhost.h"

namespace zhost {
namespace {

TEST(HostLoad, ReadsTheDescriptionAndBindsEveryDeclaration) {
  Host host;
  std::string error;
  Module* module = host.Load(FAKE_MODULE_PATH, &error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_EQ(module->Name(), "zhost_fake_module");
  ASSERT_EQ(module->Description().size(), 15u);
  EXPECT_EQ(module->Description()[0].name, "GetModuleVersion");
  EXPECT_EQ(module->Description()[0].value, "0.1.0.0");
  EXPECT_EQ(module->Description()[14].name, "GetModuleDefinition");
  EXPECT_EQ(module->Definition().rfind(" TYPE Fake.Thing : fake_CreateThing", 0), 0u);
  ASSERT_EQ(module->Declarations().size(), 5u);

  EXPECT_GE(host.FindType("Fake.Thing"), Zarnel::kTypeFirstCustom);
  const std::vector<const Function*> functions = host.Functions();
  ASSERT_EQ(functions.size(), 4u);
  EXPECT_EQ(functions[0]->declaration.name, "Fake.Make");
  EXPECT_EQ(functions[0]->function, module->Symbol("fake_Make"));
  EXPECT_TRUE(functions[2]->IsProcedure());
  EXPECT_EQ(functions[2]->info.get(), module->Info());
}

TEST(HostLoad, RefusesAndRegistersNothing) {
  const struct {
    const char* path;
    const char* error;
  } kCases[] = {
      {FAKE_MODULE_MISSING_PATH, "the definition text names the missing symbol fake_Missing"},
      {"/nonexistent/libNothing.so", "libNothing.so"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    Host host;
    std::string error;
    EXPECT_EQ(host.Load(c.path, &error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(host.Functions().empty());
    EXPECT_EQ(host.FindType("Fake.Thing"), Zarnel::kTypeInvalid);
  }
  // The same module twice would declare its type twice.
  Host host;
  std::string error;
  ASSERT_NE(host.Load(FAKE_MODULE_PATH, &error), nullptr) << error;
  EXPECT_EQ(host.Load(FAKE_MODULE_PATH, &error), nullptr);
  EXPECT_NE(error.find("type Fake.Thing is declared twice"), std::string::npos) << error;
  EXPECT_EQ(host.Functions().size(), 4u);
}

class FakeModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_NE(host.Load(FAKE_MODULE_PATH, &error), nullptr) << error;
    ctx = host.NewContext();
  }

  Host host;
  AutoRefPtr<Context> ctx;
};

TEST_F(FakeModuleTest, CallsThroughTheEntryPointsAndLeavesNothingBehind) {
  const int variantsBefore = LiveVariants();
  {
    CallResult made = host.Call(*ctx, "Fake.Make", {Variant::Number(4)});
    ASSERT_NE(made.function, nullptr);
    EXPECT_EQ(made.status, 0u);
    ASSERT_NE(made.value->Object(), nullptr);
    EXPECT_EQ(made.value->GetType(), host.FindType("Fake.Thing"));
    EXPECT_EQ(host.LiveObjects(), 1);

    CallResult value = host.Call(*ctx, "Fake.Value", {made.value});
    EXPECT_EQ(value.status, 0u);
    EXPECT_EQ(value.value->GetNumber(), 4);

    CallResult wrong = host.Call(*ctx, "Fake.Value", {Variant::String("x")});
    EXPECT_EQ(wrong.status, 0x00010002u);
    EXPECT_TRUE(wrong.value->IsUnset());

    CallResult raw = host.CallRaw(*ctx, *made.function, 0, nullptr);
    EXPECT_EQ(raw.status, 0x00010001u);
  }
  EXPECT_EQ(host.LiveObjects(), 0);
  EXPECT_EQ(LiveVariants(), variantsBefore);

  CallResult unknown = host.Call(*ctx, "Fake.Nothing", {});
  EXPECT_EQ(unknown.function, nullptr);
  EXPECT_FALSE(unknown.value);
}

TEST_F(FakeModuleTest, ThreadsCallWithTheirOwnContexts) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this] {
      AutoRefPtr<Context> own = host.NewContext();
      for (int i = 0; i < 200; ++i) {
        CallResult made = host.Call(*own, "Fake.Make", {Variant::Number(i)});
        EXPECT_EQ(host.Call(*own, "Fake.Value", {made.value}).value->GetNumber(), i);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(host.LiveObjects(), 0);
}

TEST_F(FakeModuleTest, ProcedureReportsThroughTheContext) {
  CallResult raised = host.Call(*ctx, "Fake.Raise", {Variant::String("it failed")});
  EXPECT_EQ(raised.status, 0u);
  EXPECT_FALSE(raised.value);
  ASSERT_EQ(ctx->Errors().size(), 1u);
  EXPECT_EQ(ctx->Errors()[0].reporter, "Fake");
  EXPECT_EQ(ctx->Errors()[0].id, "Error.Fake.Raised");
  EXPECT_EQ(ctx->Errors()[0].message, "it failed");
  ASSERT_EQ(ctx->Logs().size(), 1u);
  EXPECT_EQ(ctx->Logs()[0].message, "it failed");
}

TEST_F(FakeModuleTest, TheLoadedModuleReadsThePinnedClock) {
  PinClock(1709646300, 250);
  CallResult now = host.Call(*ctx, "Fake.Now", {});
  UnpinClock();
  EXPECT_EQ(now.value->GetNumber(), 1709646300250.0);
}

// Native functions of the host, to show which overload a call reaches.
uint32_t Answer(double value, Zarnel::IVariant* result) {
  result->AssignNumber(value);
  return 0;
}
uint32_t TakesNumber(int, Zarnel::IVariant**, Zarnel::IVariant* r, Zarnel::IModuleInfo*,
                     Zarnel::IContext*) {
  return Answer(1, r);
}
uint32_t TakesString(int, Zarnel::IVariant**, Zarnel::IVariant* r, Zarnel::IModuleInfo*,
                     Zarnel::IContext*) {
  return Answer(2, r);
}
uint32_t TakesTwo(int, Zarnel::IVariant**, Zarnel::IVariant* r, Zarnel::IModuleInfo*,
                  Zarnel::IContext*) {
  return Answer(3, r);
}
uint32_t TakesThing(int, Zarnel::IVariant**, Zarnel::IVariant* r, Zarnel::IModuleInfo*,
                    Zarnel::IContext*) {
  return Answer(4, r);
}

Declaration Overload(std::vector<std::string> parameters) {
  Declaration decl;
  decl.kind = DeclarationKind::kFunction;
  decl.resultType = "NUMBER";
  decl.name = "Pick";
  decl.parameterTypes = std::move(parameters);
  decl.form = ParameterForm::kList;
  return decl;
}

TEST_F(FakeModuleTest, CallPicksTheOverloadByCountAndTypes) {
  std::string error;
  ASSERT_TRUE(host.RegisterFunction(Overload({"NUMBER"}), &TakesNumber, &error)) << error;
  ASSERT_TRUE(host.RegisterFunction(Overload({"STRING"}), &TakesString, &error)) << error;
  ASSERT_TRUE(host.RegisterFunction(Overload({"STRING", "STRING"}), &TakesTwo, &error)) << error;
  ASSERT_TRUE(host.RegisterFunction(Overload({"Fake.Thing"}), &TakesThing, &error)) << error;
  EXPECT_FALSE(host.RegisterFunction(Overload({"NUMBER"}), &TakesNumber, &error));
  EXPECT_NE(error.find("take the same parameters"), std::string::npos) << error;
  EXPECT_FALSE(host.RegisterFunction(Overload({"Fake.Other"}), &TakesNumber, &error));
  EXPECT_NE(error.find("unknown type 'Fake.Other'"), std::string::npos) << error;

  AutoRefPtr<Variant> thing = host.Call(*ctx, "Fake.Make", {Variant::Number(1)}).value;
  const struct {
    const char* what;
    std::vector<AutoRefPtr<Variant>> arguments;
    double expected;
  } kCases[] = {
      {"number", {Variant::Number(1)}, 1},
      {"string", {Variant::String("a")}, 2},
      {"thing", {thing}, 4},
      {"two strings", {Variant::String("a"), Variant::String("b")}, 3},
      {"boolean: the first with one parameter", {Variant::Boolean(true)}, 1},
      {"none: the nearest count", {}, 1},
      {"three: the nearest count", {thing, thing, thing}, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CallResult result = host.Call(*ctx, "Pick", c.arguments);
    ASSERT_NE(result.function, nullptr);
    EXPECT_EQ(result.value->GetNumber(), c.expected);
  }
}

}  // namespace
}  // namespace zhost
