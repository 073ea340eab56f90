// Calls into functions of other modules, through the stand-in host: lookup and re-lookup,
// the reports of a missing function, of the context's state and of non-zero status words,
// the argument and result variants, and the module description kept with a function.
#include "zarnel/import.h"

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "host.h"

namespace {

using Zarnel::AutoRefPtr;
using Zarnel::IContext;
using Zarnel::IModuleInfo;
using Zarnel::IVariant;
using ContextPtr = AutoRefPtr<zhost::Context>;

// The host type behind the test's import type.
class TestObj : public Zarnel::CustomType<TestObj> {
 public:
  static constexpr char kTypeName[] = "Test.Obj";
  TestObj(uint32_t typeId, IContext* context) : CustomType(typeId, kTypeName, context) {}
};

// The handle of a "Test.Obj" as another module sees it.
class TestObjPtr : public AutoRefPtr<Zarnel::IUserDefinedType> {
 public:
  static constexpr char kTypeName[] = "Test.Obj";
  TestObjPtr() = default;
  TestObjPtr(const AutoRefPtr<Zarnel::IUserDefinedType>& object) : AutoRefPtr(object) {}
  using AutoRefPtr::operator=;
};

}  // namespace

namespace Zarnel {
template <>
struct is_importtype<TestObjPtr> : std::true_type {};
}  // namespace Zarnel

namespace {

// What the host functions saw, and what they are to do; reset by every test.
struct Probe {
  enum class Store { kValue, kNothing, kStaleNumber };
  Store store = Store::kValue;
  uint32_t status = 0;
  int calls = 0;
  int argc = -1;
  bool argvNull = false;
  bool firstArgumentNull = false;
  uint32_t firstArgumentType = 0;
  bool resultNull = false;
  IModuleInfo* info = nullptr;
};
Probe gProbe;
std::atomic<int> gObjectsMade{0};

// Records the call; returns the first argument (borrowed for the call), or null.
IVariant* Record(int argc, IVariant** argv, IVariant* result, IModuleInfo* info) {
  IVariant* first = argv != nullptr && argc > 0 ? argv[0] : nullptr;
  ++gProbe.calls;
  gProbe.argc = argc;
  gProbe.argvNull = argv == nullptr;
  gProbe.firstArgumentNull = first == nullptr;
  gProbe.firstArgumentType = first != nullptr ? first->GetType() : 0;
  gProbe.resultNull = result == nullptr;
  gProbe.info = info;
  return first;
}

// STRING Test.Echo (STRING): stores its argument.
uint32_t EchoEntry(int argc, IVariant** argv, IVariant* result, IModuleInfo* info, IContext*) {
  IVariant* text = Record(argc, argv, result, info);
  if (result == nullptr) return gProbe.status;
  if (gProbe.store == Probe::Store::kValue && text != nullptr) {
    result->AssignString(text->GetString(), text->GetStringSize());
  } else if (gProbe.store == Probe::Store::kStaleNumber) {
    // The stand-in's variant keeps the earlier bytes behind a NUMBER.
    result->AssignString("stale", 5);
    result->AssignNumber(5);
  }
  return gProbe.status;
}

// Test.Obj Test.Make (): stores a new object.
uint32_t MakeEntry(int argc, IVariant** argv, IVariant* result, IModuleInfo* info,
                   IContext* context) {
  Record(argc, argv, result, info);
  if (gProbe.store == Probe::Store::kValue && result != nullptr) {
    AutoRefPtr<IVariant> made = context->CreateInstance(context->FindType(TestObj::kTypeName));
    if (made) result->SetUserDefined(made->GetUserDefined());
  }
  return gProbe.status;
}

// STRING Test.Describe (Test.Obj): "Test.Obj" for an object of that type, otherwise the
// status word of a wrong argument.
uint32_t DescribeEntry(int argc, IVariant** argv, IVariant* result, IModuleInfo* info, IContext*) {
  IVariant* argument = Record(argc, argv, result, info);
  AutoRefPtr<Zarnel::IUserDefinedType> object;
  if (argument != nullptr) object = argument->GetUserDefined();
  if (!object || dynamic_cast<TestObj*>(object.get()) == nullptr) {
    return Zarnel::ParamStatus(1, Zarnel::kParamWrongType);
  }
  result->AssignString(object->Interface_GetName());
  return 0;
}

// STRING Test.Pure (STRING): stores its argument and touches no shared state.
uint32_t PureEntry(int argc, IVariant** argv, IVariant* result, IModuleInfo*, IContext*) {
  if (argc > 0 && argv[0] != nullptr && result != nullptr) {
    result->AssignString(argv[0]->GetString(), argv[0]->GetStringSize());
  }
  return 0;
}

zhost::Declaration Function(std::string result, std::string name,
                            std::vector<std::string> parameters) {
  zhost::Declaration decl;
  decl.kind = zhost::DeclarationKind::kFunction;
  decl.resultType = std::move(result);
  decl.name = std::move(name);
  decl.form = parameters.empty() ? zhost::ParameterForm::kContextOnly : zhost::ParameterForm::kList;
  decl.parameterTypes = std::move(parameters);
  return decl;
}

void RegisterTestModule(zhost::Host& host) {
  std::string error;
  ASSERT_NE(host.RegisterType(
                TestObj::kTypeName,
                [](uint32_t id, IContext* context) -> Zarnel::IUserDefinedType* {
                  ++gObjectsMade;
                  return new TestObj(id, context);
                },
                &error),
            Zarnel::kTypeInvalid)
      << error;
  ASSERT_TRUE(
      host.RegisterFunction(Function("STRING", "Test.Echo", {"STRING"}), &EchoEntry, &error))
      << error;
  ASSERT_TRUE(host.RegisterFunction(Function("Test.Obj", "Test.Make", {}), &MakeEntry, &error))
      << error;
  ASSERT_TRUE(host.RegisterFunction(Function("STRING", "Test.Describe", {"Test.Obj"}),
                                    &DescribeEntry, &error))
      << error;
  ASSERT_TRUE(
      host.RegisterFunction(Function("STRING", "Test.Pure", {"STRING"}), &PureEntry, &error))
      << error;
}

zhost::Host& TestHost() {
  static zhost::Host* host = [] {
    auto* h = new zhost::Host();  // never destroyed: imports keep what it hands out
    RegisterTestModule(*h);
    return h;
  }();
  return *host;
}

}  // namespace

// The imports under test. Each test that depends on an import's lookup state has its own.
ZARNEL_IMPORT_FUNCTION1(std::string, Test_Echo, "Test.Echo", std::string)
ZARNEL_IMPORT_FUNCTION0(TestObjPtr, Test_Make, "Test.Make")
ZARNEL_IMPORT_FUNCTION1(std::string, Test_Describe, "Test.Describe", TestObjPtr)
ZARNEL_IMPORT_FUNCTION1(std::string, Test_Late, "Test.Late", std::string)
ZARNEL_IMPORT_FUNCTION0(TestObjPtr, Test_Nowhere, "Test.Nowhere")
ZARNEL_IMPORT_FUNCTION1(std::string, Test_EchoKeepsInfo, "Test.Echo", std::string)
ZARNEL_IMPORT_FUNCTION1(std::string, Test_EchoOnOwnHost, "Test.Echo", std::string)
ZARNEL_IMPORT_FUNCTION1(std::string, Test_EchoAfterThrow, "Test.Echo", std::string)
ZARNEL_IMPORT_FUNCTION1(std::string, Test_Pure, "Test.Pure", std::string)

namespace {

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gProbe = Probe();
    context_ = TestHost().NewContext();
  }

  // The one error the context recorded, as "reporter|id|message" with its severity checked.
  std::string OnlyError() const {
    const auto& errors = context_->Errors();
    if (errors.size() != 1) return "errors: " + std::to_string(errors.size());
    EXPECT_EQ(errors[0].severity, 2);
    return errors[0].reporter + "|" + errors[0].id + "|" + errors[0].message;
  }

  ContextPtr context_;
};

TEST_F(ImportTest, CallsTheFunctionWithTheEntryPointConvention) {
  const std::string text("a\0b", 3);
  EXPECT_EQ(Test_Echo(text, context_.get()), text);
  EXPECT_EQ(gProbe.calls, 1);
  EXPECT_EQ(gProbe.argc, 1);
  EXPECT_EQ(gProbe.firstArgumentType, Zarnel::kTypeString);
  EXPECT_EQ(gProbe.info, TestHost().HostInfo());
  EXPECT_TRUE(context_->Errors().empty());
  EXPECT_TRUE(context_->Logs().empty());
}

// Each import asks for its host name with the result type first, then the parameter types,
// then the empty name of the context parameter, and flag 1.
TEST_F(ImportTest, LooksTheFunctionUpByNameTypesAndFlag) {
  const struct {
    const char* name;
    std::function<void(IContext*)> call;
    std::vector<std::string> types;
  } rows[] = {
      {"Test.Echo", [](IContext* c) { Test_Echo("x", c); }, {"STRING", "STRING", ""}},
      {"Test.Make", [](IContext* c) { Test_Make(c); }, {"Test.Obj", ""}},
      {"Test.Describe",
       [](IContext* c) { Test_Describe(TestObjPtr(), c); },
       {"STRING", "Test.Obj", ""}},
  };
  uint64_t instance = 300;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ContextPtr context = TestHost().NewContext();
    context->SetInstanceId(++instance);  // a new host instance: the import looks up again
    row.call(context.get());
    ASSERT_EQ(context->Lookups().size(), 1u);
    const zhost::FunctionLookup& lookup = context->Lookups()[0];
    EXPECT_EQ(lookup.name, row.name);
    EXPECT_EQ(lookup.count, row.types.size());
    EXPECT_EQ(lookup.typeNames, row.types);
    EXPECT_EQ(lookup.flag, 1);
    EXPECT_GE(gProbe.calls, 1);  // found, and called
    gProbe.calls = 0;
  }
}

TEST_F(ImportTest, FunctionWithoutArgumentsGetsCountZeroAndNoArray) {
  TestObjPtr made = Test_Make(context_.get());
  ASSERT_TRUE(made);
  EXPECT_NE(dynamic_cast<TestObj*>(made.get()), nullptr);
  EXPECT_EQ(gProbe.argc, 0);
  EXPECT_TRUE(gProbe.argvNull);
}

TEST_F(ImportTest, PassesImportTypeArguments) {
  TestObjPtr made = Test_Make(context_.get());
  ASSERT_TRUE(made);
  EXPECT_EQ(Test_Describe(made, context_.get()), "Test.Obj");
  EXPECT_EQ(gProbe.firstArgumentType, TestHost().FindType("Test.Obj"));

  // An empty handle travels as a variant without an object, which the function refuses.
  EXPECT_EQ(Test_Describe(TestObjPtr(), context_.get()), "");
  EXPECT_EQ(OnlyError(),
            "Zarnel|Error.Zarnel.InvalidArgument|invalid parameter 1 in function 'Test.Describe'");
}

TEST_F(ImportTest, MissingFunctionIsReportedUntilTheInstanceChanges) {
  const std::string missing =
      "Zarnel|Error.Zarnel.InvalidFunction|Imported Zarnel function Test.Late (imported as "
      "Test_Late) doesn't exist!";
  EXPECT_EQ(Test_Late("x", context_.get()), "");
  EXPECT_EQ(OnlyError(), missing);

  // Registered now, but the same host instance is not asked again.
  std::string error;
  ASSERT_TRUE(
      TestHost().RegisterFunction(Function("STRING", "Test.Late", {"STRING"}), &EchoEntry, &error))
      << error;
  context_ = TestHost().NewContext();
  EXPECT_EQ(Test_Late("x", context_.get()), "");
  EXPECT_EQ(OnlyError(), missing);
  EXPECT_EQ(gProbe.calls, 0);

  context_ = TestHost().NewContext();
  context_->SetInstanceId(2);
  EXPECT_EQ(Test_Late("x", context_.get()), "x");
  EXPECT_TRUE(context_->Errors().empty());
  EXPECT_EQ(gProbe.calls, 1);
}

TEST_F(ImportTest, MissingFunctionWithAnObjectResultGivesAnEmptyHandle) {
  const int made = gObjectsMade.load();
  EXPECT_FALSE(Test_Nowhere(context_.get()));
  EXPECT_EQ(OnlyError(),
            "Zarnel|Error.Zarnel.InvalidFunction|Imported Zarnel function Test.Nowhere (imported "
            "as Test_Nowhere) doesn't exist!");
  EXPECT_EQ(gObjectsMade.load(), made);
}

TEST_F(ImportTest, LogsTheContextStateBeforeTheCall) {
  const std::string prefix =
      "Error calling imported Zarnel function Test.Echo (imported as Test_Echo), ";
  const std::string failed = prefix + "context has error \"it's \"bad\"\", backtrace: main:3";
  const std::string interrupted = prefix + "context is already interrupted, backtrace: main:3";
  const struct {
    bool hasError;
    bool interrupted;
    std::vector<std::string> logs;
  } rows[] = {
      {true, false, {failed}},
      {false, true, {interrupted}},
      {true, true, {failed, interrupted}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.hasError << row.interrupted);
    ContextPtr context = TestHost().NewContext();
    if (row.hasError) context->SetError("it's \"bad\"");
    context->SetInterrupted(row.interrupted);
    context->SetCallStack("main:3");
    gProbe.calls = 0;
    EXPECT_EQ(Test_Echo("x", context.get()), "x");
    EXPECT_EQ(gProbe.calls, 1);
    std::vector<std::string> logs;
    for (const zhost::LogEntry& entry : context->Logs()) {
      EXPECT_FALSE(entry.isError);
      EXPECT_EQ(entry.category, "Zarnel");
      EXPECT_EQ(entry.level, 0);
      logs.push_back(entry.message);
    }
    EXPECT_EQ(logs, row.logs);
  }
}

TEST_F(ImportTest, ReportsANonZeroStatusWordAndStillReadsTheResult) {
  const struct {
    uint32_t status;
    std::string message;
  } rows[] = {
      {Zarnel::ParamStatus(1, Zarnel::kParamWrongType),
       "invalid parameter 1 in function 'Test.Echo'"},
      {Zarnel::ParamStatus(2, Zarnel::kParamNullObject),
       "invalid object used for parameter 2 in function 'Test.Echo'"},
      {Zarnel::ParamStatus(65535, Zarnel::kParamWrongType),
       "invalid parameter 65535 in function 'Test.Echo'"},
      {Zarnel::ParamStatus(1, Zarnel::kParamMissing), "runtime error from function 'Test.Echo'"},
      {Zarnel::kStatusCallFailed, "runtime error from function 'Test.Echo'"},
      {Zarnel::ParamStatus(3, 6), "runtime error from function 'Test.Echo'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    context_ = TestHost().NewContext();
    gProbe.status = row.status;
    EXPECT_EQ(Test_Echo("x", context_.get()), "x");
    EXPECT_EQ(OnlyError(), "Zarnel|Error.Zarnel.InvalidArgument|" + row.message);
  }
}

TEST_F(ImportTest, ReadsAStringResultOnlyFromAString) {
  gProbe.store = Probe::Store::kStaleNumber;
  EXPECT_EQ(Test_Echo("x", context_.get()), "");
  gProbe.store = Probe::Store::kNothing;
  EXPECT_EQ(Test_Echo("x", context_.get()), "");
}

TEST_F(ImportTest, ObjectResultWithoutObjectIsAFreshHostObject) {
  gProbe.store = Probe::Store::kNothing;
  gProbe.status = Zarnel::kStatusCallFailed;
  const int made = gObjectsMade.load();
  TestObjPtr fresh = Test_Make(context_.get());
  ASSERT_TRUE(fresh);
  EXPECT_NE(dynamic_cast<TestObj*>(fresh.get()), nullptr);
  EXPECT_EQ(gObjectsMade.load(), made + 1);

  // Without the type the host can make nothing: the handle stays empty.
  context_->GetFaults().unknownTypes = true;
  EXPECT_FALSE(Test_Make(context_.get()));
}

TEST_F(ImportTest, VariantsTheHostCannotMakeArePassedAsNull) {
  context_->GetFaults().noInstance = true;
  EXPECT_EQ(Test_Echo("x", context_.get()), "");
  EXPECT_EQ(gProbe.calls, 1);
  EXPECT_EQ(gProbe.argc, 1);
  EXPECT_FALSE(gProbe.argvNull);
  EXPECT_TRUE(gProbe.firstArgumentNull);
  EXPECT_TRUE(gProbe.resultNull);
  EXPECT_FALSE(Test_Make(context_.get()));
}

TEST_F(ImportTest, NullContextGivesTheEmptyValueWithoutACall) {
  EXPECT_EQ(Test_Echo("x", nullptr), "");
  EXPECT_FALSE(Test_Make(nullptr));
  EXPECT_EQ(gProbe.calls, 0);
}

TEST_F(ImportTest, KeepsAReferenceToTheModuleDescription) {
  IModuleInfo* info = TestHost().HostInfo();
  const int before = info->Interface_GetCount();
  EXPECT_EQ(Test_EchoKeepsInfo("x", context_.get()), "x");
  EXPECT_EQ(info->Interface_GetCount(), before + 1);
  // Neither a second call nor a new lookup that finds the same description adds another.
  EXPECT_EQ(Test_EchoKeepsInfo("x", context_.get()), "x");
  context_->SetInstanceId(7);
  EXPECT_EQ(Test_EchoKeepsInfo("x", context_.get()), "x");
  EXPECT_EQ(info->Interface_GetCount(), before + 1);
}

TEST_F(ImportTest, ModuleDescriptionOutlivesTheHostThatGaveIt) {
  auto own = std::make_unique<zhost::Host>();
  std::string error;
  ASSERT_TRUE(
      own->RegisterFunction(Function("STRING", "Test.Echo", {"STRING"}), &EchoEntry, &error))
      << error;
  IModuleInfo* info = own->HostInfo();
  {
    ContextPtr context = own->NewContext();
    EXPECT_EQ(Test_EchoOnOwnHost("x", context.get()), "x");
  }
  own.reset();
  // Only the import holds the description now; the next call (same instance) passes it on.
  EXPECT_EQ(info->Interface_GetCount(), 1);
  EXPECT_EQ(Test_EchoOnOwnHost("x", context_.get()), "x");
  EXPECT_EQ(gProbe.info, info);
}

// A context whose function lookup throws.
class ThrowingContext : public zhost::Context {
 public:
  using zhost::Context::Context;
  Zarnel::FunctionEntry Interface_GetFunction(const char*, uint32_t, const char* const*,
                                              IModuleInfo**, uint8_t) override {
    throw std::runtime_error("lookup failed");
  }
};

TEST_F(ImportTest, ExceptionDuringTheLookupLeavesTheFunctionUnresolved) {
  AutoRefPtr<ThrowingContext> throwing(new ThrowingContext(&TestHost()));
  EXPECT_EQ(Test_EchoAfterThrow("x", throwing.get()), "");
  EXPECT_EQ(gProbe.calls, 0);
  EXPECT_EQ(Test_EchoAfterThrow("x", context_.get()), "x");
  EXPECT_EQ(gProbe.calls, 1);
}

TEST_F(ImportTest, ThreadsMayReResolveAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 200; ++i) {
        ContextPtr context = TestHost().NewContext();
        // Contexts of two host instances, so that every call may look the function up again.
        context->SetInstanceId(100 + static_cast<uint64_t>((t + i) % 2));
        const std::string text = std::to_string(t * 1000 + i);
        if (Test_Pure(text, context.get()) != text || !context->Errors().empty()) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
