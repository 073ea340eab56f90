// The stand-in host failing on purpose at the host calls the module makes: no variant or
// instance, unknown types, no logger, no user data, lying string sizes, an interrupted
// context, and host operations that throw. Each call must give its neutral result with the
// reports the module promises, keep what it held, let no exception out and leave nothing
// behind (live variants and objects; LeakSanitizer in the sanitizer build).
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "module_host.h"
#include "reliability_support.h"

namespace horalune_test {
namespace {

constexpr int64_t kNow = kReliabilityNow;

// Describe of the neutral result of a result type.
std::string Neutral(const std::string& resultType) {
  if (resultType == "STRING") return "\"\"";
  if (resultType == "NUMBER") return std::to_string(0.0);
  if (resultType == "BOOLEAN") return "false";
  return "<unset>";
}

// Nothing a group of calls made is still alive once its contexts and arguments are gone.
class NothingLeftBehind {
 public:
  NothingLeftBehind() : fVariants(zhost::LiveVariants()) {}
  ~NothingLeftBehind() {
    EXPECT_EQ(ModuleHost().LiveObjects(), 0);
    EXPECT_EQ(zhost::LiveVariants(), fVariants);
  }

 private:
  int fVariants;
};

class HostFaults : public ::testing::Test {
 protected:
  void SetUp() override { zhost::PinClock(kNow); }
  void TearDown() override { zhost::UnpinClock(); }
};

void ExpectCallFailed(const zhost::Context& context) {
  ASSERT_FALSE(context.Errors().empty());
  const zhost::ErrorReport& report = context.Errors().back();
  EXPECT_EQ(report.severity, 2);
  EXPECT_EQ(report.reporter, "Horalune");
  EXPECT_EQ(report.id, "Error.Zarnel.FunctionError");
  EXPECT_EQ(report.message.rfind("Call failed: ", 0), 0u) << report.message;
}

// No logger and an interrupted context concern only calls into other modules: every
// declaration gives exactly what it gives in a sound context.
TEST_F(HostFaults, NoLoggerAndInterruptionChangeNoResult) {
  const struct {
    const char* name;
    std::function<void(zhost::Context&)> apply;
  } faults[] = {
      {"no logger", [](zhost::Context& c) { c.GetFaults().noLogger = true; }},
      {"interrupted", [](zhost::Context& c) { c.SetInterrupted(true); }},
  };
  NothingLeftBehind check;
  zhost::Host& host = ModuleHost();
  for (const auto& fault : faults) {
    for (const zhost::Function* f : host.Functions()) {
      SCOPED_TRACE(std::string(fault.name) + ": " + f->declaration.exportName);
      ContextPtr sound = host.NewContext();
      const zhost::CallResult expected = host.Call(*sound, *f, MainPathArguments(*sound, *f));
      ContextPtr failing = host.NewContext();
      fault.apply(*failing);
      const zhost::CallResult r = host.Call(*failing, *f, MainPathArguments(*failing, *f));
      EXPECT_EQ(r.status, expected.status);
      EXPECT_EQ(Describe(r), Describe(expected));
      EXPECT_EQ(failing->Errors().size(), sound->Errors().size());
    }
  }
}

// Without an instance from the host (none made, or the type unknown) the creation functions
// return no object and raise nothing, and the offset procedure keeps the stored offset.
TEST_F(HostFaults, NoInstanceCreatesNothingAndKeepsTheOffset) {
  const struct {
    const char* name;
    bool zhost::Context::Faults::*flag;
  } faults[] = {
      {"no instance", &zhost::Context::Faults::noInstance},
      {"unknown types", &zhost::Context::Faults::unknownTypes},
  };
  NothingLeftBehind check;
  for (const auto& fault : faults) {
    ContextPtr context = ModuleHost().NewContext();
    ASSERT_EQ(Call(*context, "Horalune.MinutesEastFromUTC", {Variant::Number(60)}).status, 0u);
    (context->GetFaults().*fault.flag) = true;
    for (const char* name : {"Horalune.Milliseconds", "Horalune.CreateFromMilliseconds",
                             "Horalune.Seconds", "Horalune.CreateFromSeconds"}) {
      SCOPED_TRACE(std::string(fault.name) + ": " + name);
      const zhost::CallResult r = Call(*context, name, {Variant::Number(1500)});
      EXPECT_EQ(r.status, 0u);
      EXPECT_TRUE(r.value->IsUnset());
    }
    if (fault.flag == &zhost::Context::Faults::noInstance) {
      EXPECT_EQ(Call(*context, "Horalune.MinutesEastFromUTC", {Variant::Number(120)}).status, 0u);
    }
    ASSERT_NE(context->UserData("timezoneOffset"), nullptr);
    EXPECT_EQ(context->UserData("timezoneOffset")->GetNumber(), 3600);
    EXPECT_TRUE(context->Errors().empty());
  }
}

// A context that, asked for a new Horalune.Timestamp, gives a variant of that type holding an
// object of another class, or none.
class WrongInstanceContext : public zhost::Context {
 public:
  WrongInstanceContext(zhost::Host* host, Zarnel::IUserDefinedType* object)
      : zhost::Context(host), fObject(object) {}
  Zarnel::IVariant* Interface_CreateInstance(uint32_t code) const override {
    if (code != TimestampType()) return zhost::Context::Interface_CreateInstance(code);
    return Variant::Custom(code, fObject).release();
  }

 private:
  Zarnel::IUserDefinedType* fObject;  // borrowed
};

// The creation functions take only a Timestamp from the host: anything else gives no object
// and no report, and leaves no reference behind.
TEST_F(HostFaults, InstanceOfAnotherClassOrWithoutObjectCreatesNothing) {
  NothingLeftBehind check;
  Zarnel::AutoRefPtr<NotATimestamp> other(new NotATimestamp());
  Zarnel::IUserDefinedType* const objects[] = {other.get(), nullptr};
  for (Zarnel::IUserDefinedType* object : objects) {
    Zarnel::AutoRefPtr<WrongInstanceContext> context(
        new WrongInstanceContext(&ModuleHost(), object));
    for (const char* name : {"Horalune.Milliseconds", "Horalune.CreateFromMilliseconds",
                             "Horalune.Seconds", "Horalune.CreateFromSeconds"}) {
      SCOPED_TRACE(std::string(object != nullptr ? "another class: " : "no object: ") + name);
      const zhost::CallResult r = Call(*context, name, {Variant::Number(1500)});
      EXPECT_EQ(r.status, 0u);
      EXPECT_TRUE(r.value->IsUnset());
      EXPECT_EQ(other->Interface_GetCount(), 1);
      EXPECT_EQ(other->first, UINT64_MAX);
      EXPECT_EQ(other->second, UINT64_MAX);
    }
    EXPECT_TRUE(context->Errors().empty());
  }
}

// A context whose user data cannot be read is at offset 0: local time is UTC.
TEST_F(HostFaults, NoUserDataMeansUtc) {
  NothingLeftBehind check;
  ContextPtr context = ModuleHost().NewContext();
  ASSERT_EQ(Call(*context, "Horalune.MinutesEastFromUTC", {Variant::Number(-300)}).status, 0u);
  EXPECT_EQ(Call(*context, "Horalune.Hour").value->GetNumber(), 8);
  context->GetFaults().noUserData = true;
  EXPECT_EQ(Call(*context, "Horalune.Hour").value->GetNumber(), 13);
  EXPECT_EQ(Text(Call(*context, "Horalune.TimestampToLocalString",
                      {Variant::String("%H:%M %z"), Variant::Number(kNow)})),
            "13:45 +0000");
  EXPECT_TRUE(context->Errors().empty());
}

// Sizes that a host claims for a string of 3 bytes: two that no std::string can have, and
// one that it could have but the allocator refuses. The sanitizers' allocators end the process
// on a refused allocation instead of throwing, so their builds try only the first two.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HORALUNE_ALLOCATOR_ENDS_PROCESS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HORALUNE_ALLOCATOR_ENDS_PROCESS 1
#endif
#endif
const uint64_t kLyingSizes[] = {
    std::numeric_limits<uint64_t>::max(),
    uint64_t{1} << 62,
#ifndef HORALUNE_ALLOCATOR_ENDS_PROCESS
    uint64_t{1} << 61,
#endif
};

// Every STRING parameter of every declaration, given by a host whose string is not what it
// says: a size that cannot be copied stops the call with the failure report and the neutral
// result, before anything reads beyond the bytes; a null pointer with a size is the wrong
// type.
TEST_F(HostFaults, StringsThatLie) {
  NothingLeftBehind check;
  zhost::Host& host = ModuleHost();
  for (const zhost::Function* f : host.Functions()) {
    const std::vector<std::string>& types = f->declaration.parameterTypes;
    for (size_t i = 0; i < types.size(); ++i) {
      if (types[i] != "STRING") continue;
      SCOPED_TRACE(f->declaration.exportName + " parameter " + std::to_string(i + 1));
      for (const uint64_t size : kLyingSizes) {
        SCOPED_TRACE(size);
        ContextPtr context = host.NewContext();
        std::vector<VariantPtr> args = MainPathArguments(*context, *f);
        args[i]->SetLyingStringSize(size);
        const zhost::CallResult r = host.Call(*context, *f, args);
        EXPECT_EQ(r.status, Zarnel::kStatusCallFailed);
        ExpectCallFailed(*context);
        if (r.value) {
          EXPECT_EQ(Describe(r), Neutral(f->declaration.resultType));
        }
      }
      ContextPtr context = host.NewContext();
      std::vector<VariantPtr> args = MainPathArguments(*context, *f);
      args[i]->SetNullStringPointer(true);
      const zhost::CallResult r = host.Call(*context, *f, args);
      EXPECT_EQ(r.status,
                Zarnel::ParamStatus(static_cast<uint32_t>(i) + 1, Zarnel::kParamWrongType));
      EXPECT_TRUE(context->Errors().empty());
    }
  }
}

// A result variant whose every store throws, as when the host cannot allocate the value.
class ThrowingVariant : public Variant {
 public:
  void Interface_AssignBoolean(unsigned char) override { throw std::bad_alloc(); }
  void Interface_AssignNumber(double) override { throw std::bad_alloc(); }
  void Interface_AssignString(const char*, uint64_t) override { throw std::bad_alloc(); }
  void Interface_SetUserDefined(Zarnel::IUserDefinedType*) override { throw std::bad_alloc(); }
};

// Every function whose result cannot be stored fails the call with its report; the object
// it made is released.
TEST_F(HostFaults, ResultThatCannotBeStored) {
  NothingLeftBehind check;
  zhost::Host& host = ModuleHost();
  for (const zhost::Function* f : host.Functions()) {
    if (f->IsProcedure()) continue;
    SCOPED_TRACE(f->declaration.exportName);
    ContextPtr context = host.NewContext();
    std::vector<VariantPtr> args = MainPathArguments(*context, *f);
    std::vector<Zarnel::IVariant*> argv;
    for (const VariantPtr& a : args) argv.push_back(a.get());
    Zarnel::AutoRefPtr<ThrowingVariant> result(new ThrowingVariant);
    const uint32_t status = f->function(static_cast<int>(argv.size()), argv.data(), result.get(),
                                        f->info.get(), context.get());
    EXPECT_EQ(status, Zarnel::kStatusCallFailed);
    ExpectCallFailed(*context);
    EXPECT_TRUE(result->IsUnset());
  }
}

// A context one of whose operations throws std::bad_alloc.
class ThrowingContext : public zhost::Context {
 public:
  enum Operation { kCreateInstance, kGetUserData, kTriggerErrorHandler };
  ThrowingContext(zhost::Host* host, Operation op) : zhost::Context(host), fOp(op) {}

  void Arm() { fArmed = true; }

  Zarnel::IVariant* Interface_CreateInstance(uint32_t code) const override {
    if (fArmed && fOp == kCreateInstance) throw std::bad_alloc();
    return zhost::Context::Interface_CreateInstance(code);
  }
  Zarnel::IVariant* Interface_GetUserData(uint64_t id) override {
    if (fArmed && fOp == kGetUserData) throw std::bad_alloc();
    return zhost::Context::Interface_GetUserData(id);
  }
  void Interface_TriggerErrorHandler(uint8_t severity, const char* reporter, const char* id,
                                     const char* message) override {
    if (fArmed && fOp == kTriggerErrorHandler) throw std::bad_alloc();
    zhost::Context::Interface_TriggerErrorHandler(severity, reporter, id, message);
  }

 private:
  Operation fOp;
  bool fArmed = false;
};

// Calls whose path reaches the throwing operation: the call fails with its report (none
// when reporting itself throws), the result is neutral, and a timestamp argument keeps the
// value it had.
TEST_F(HostFaults, HostOperationThatThrows) {
  struct Row {
    ThrowingContext::Operation op;
    const char* name;
    std::vector<std::string> args;  // "T" is a timestamp at kNow, digits a NUMBER
    const char* result;             // Describe of the neutral result
  };
  const Row rows[] = {
      {ThrowingContext::kCreateInstance, "Horalune.CreateFromSeconds", {"5"}, "<unset>"},
      {ThrowingContext::kCreateInstance, "Horalune.Milliseconds", {"5"}, "<unset>"},
      {ThrowingContext::kCreateInstance, "Horalune.MinutesEastFromUTC", {"60"}, "<procedure>"},
      {ThrowingContext::kGetUserData, "Horalune.Hour", {}, "0.000000"},
      {ThrowingContext::kGetUserData, "Horalune.ToISOString", {}, "\"\""},
      {ThrowingContext::kGetUserData, "Horalune.TimeToString", {"%hh:%mm"}, "\"\""},
      {ThrowingContext::kGetUserData, "Horalune.AddYears", {"T", "1"}, "<procedure>"},
      {ThrowingContext::kGetUserData,
       "Horalune.Add",
       {"T", "1", "1", "1", "1", "1", "1"},
       "<procedure>"},
      {ThrowingContext::kTriggerErrorHandler,
       "Horalune.TimestampToString",
       {"%Q", "0", "true", "false"},
       "\"\""},
      {ThrowingContext::kTriggerErrorHandler,
       "Horalune.GMTStringToTimestamp",
       {"junk"},
       "0.000000"},
      {ThrowingContext::kTriggerErrorHandler, "Horalune.DateToString", {"plain"}, "\"\""},
      {ThrowingContext::kTriggerErrorHandler, "Horalune.AddDays", {"T", "-100000"}, "<procedure>"},
  };
  NothingLeftBehind check;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Zarnel::AutoRefPtr<ThrowingContext> context(new ThrowingContext(&ModuleHost(), row.op));
    ASSERT_EQ(Call(*context, "Horalune.MinutesEastFromUTC", {Variant::Number(60)}).status, 0u);
    std::vector<VariantPtr> args;
    VariantPtr timestamp;
    for (const std::string& arg : row.args) {
      if (arg == "T") {
        timestamp = MakeTimestampMs(*context, kNow * 1000.0 + 250);
        args.push_back(timestamp);
      } else if (arg == "true" || arg == "false") {
        args.push_back(Variant::Boolean(arg == "true"));
      } else if (!arg.empty() &&
                 (std::isdigit(static_cast<unsigned char>(arg[0])) || arg[0] == '-')) {
        args.push_back(Variant::Number(std::stod(arg)));
      } else {
        args.push_back(Variant::String(arg));
      }
    }
    context->Arm();
    const zhost::CallResult r = Call(*context, row.name, args);
    EXPECT_EQ(r.status, Zarnel::kStatusCallFailed);
    EXPECT_EQ(Describe(r), row.result);
    if (row.op == ThrowingContext::kTriggerErrorHandler) {
      EXPECT_TRUE(context->Errors().empty());
    } else {
      ExpectCallFailed(*context);
    }
    if (timestamp) {
      EXPECT_EQ(Text(Call(*context, "ToStringInMs", {timestamp})),
                std::to_string(kNow * 1000 + 250));
    }
    EXPECT_EQ(context->UserData("timezoneOffset")->GetNumber(), 3600);
  }
}

}  // namespace
}  // namespace horalune_test
