// The cost of one call through the C ABI: the templated entry points beside hand-written
// entry points that make the same host calls, and the exported entry points of the built
// libHoralune.so. Run: build/abi_bench
//
// The templated and hand-written entries are compiled into this binary with the same flags
// and called through the same function-pointer type, so the difference is the marshalling
// alone.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_module.h"
#include "host.h"
#include "natives.h"
#include "timestamp.h"
#include "zarnelMacros.h"

namespace {

using Horalune::Timestamp;
using Zarnel::AutoRefPtr;

// Hand-written entry points: the same host calls and the same natives as the templated
// entries, with the argument checks written out.
uint32_t HandGetTimestamp(int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
                          Zarnel::IModuleInfo*, Zarnel::IContext*) noexcept {
  try {
    if (argv == nullptr || argc < 1) {
      if (result) result->AssignNumber(0.0);
      return Zarnel::ParamStatus(1, Zarnel::kParamMissing);
    }
    Zarnel::IVariant* argument = argv[0];
    if (argument == nullptr || !Zarnel::IsCustomType(argument->GetType())) {
      if (result) result->AssignNumber(0.0);
      return Zarnel::ParamStatus(1, Zarnel::kParamWrongType);
    }
    Zarnel::IUserDefinedType* object = argument->GetUserDefinedPtr();
    auto* t = dynamic_cast<Timestamp*>(object);
    if (t == nullptr) {
      if (object) object->Release();
      if (result) result->AssignNumber(0.0);
      return Zarnel::ParamStatus(1, object ? Zarnel::kParamWrongType : Zarnel::kParamNullObject);
    }
    AutoRefPtr<Timestamp> held(t);
    const uint64_t seconds = Horalune::GetTimestamp(held);
    if (result) result->AssignNumber(static_cast<double>(seconds));
    return 0;
  } catch (...) {
    return Zarnel::kStatusCallFailed;
  }
}

uint32_t HandCreateFromSeconds(int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
                               Zarnel::IModuleInfo*, Zarnel::IContext* ctx) noexcept {
  try {
    if (argv == nullptr || argc < 1) return Zarnel::ParamStatus(1, Zarnel::kParamMissing);
    Zarnel::IVariant* argument = argv[0];
    if (argument == nullptr || argument->GetType() != Zarnel::kTypeNumber) {
      return Zarnel::ParamStatus(1, Zarnel::kParamWrongType);
    }
    const uint64_t seconds = Zarnel::NumberToUInt64(argument->GetNumber());
    AutoRefPtr<Timestamp> t = Horalune::CreateFromSeconds(seconds, ctx);
    if (result && t) result->Interface_SetUserDefined(t.get());
    return 0;
  } catch (...) {
    return Zarnel::kStatusCallFailed;
  }
}

uint32_t HandToString(int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
                      Zarnel::IModuleInfo*, Zarnel::IContext*) noexcept {
  try {
    if (argv == nullptr || argc < 1) {
      if (result) result->AssignString(nullptr, 0);
      return Zarnel::ParamStatus(1, Zarnel::kParamMissing);
    }
    Zarnel::IVariant* argument = argv[0];
    if (argument == nullptr || !Zarnel::IsCustomType(argument->GetType())) {
      if (result) result->AssignString(nullptr, 0);
      return Zarnel::ParamStatus(1, Zarnel::kParamWrongType);
    }
    Zarnel::IUserDefinedType* object = argument->GetUserDefinedPtr();
    auto* t = dynamic_cast<Timestamp*>(object);
    if (t == nullptr) {
      if (object) object->Release();
      if (result) result->AssignString(nullptr, 0);
      return Zarnel::ParamStatus(1, object ? Zarnel::kParamWrongType : Zarnel::kParamNullObject);
    }
    AutoRefPtr<Timestamp> held(t);
    const std::string text = Horalune::TimestampPtrToString(held);
    if (result) result->AssignString(text.data(), text.size());
    return 0;
  } catch (...) {
    return Zarnel::kStatusCallFailed;
  }
}

// The templated entries, instantiated here exactly as the module instantiates them.
uint32_t TemplatedGetTimestamp(int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
                               Zarnel::IModuleInfo* info, Zarnel::IContext* ctx) noexcept {
  return Zarnel::CallEntry<&Horalune::GetTimestamp>(argc, argv, result, info, ctx);
}
uint32_t TemplatedCreateFromSeconds(int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
                                    Zarnel::IModuleInfo* info, Zarnel::IContext* ctx) noexcept {
  return Zarnel::CallEntry<&Horalune::CreateFromSeconds>(argc, argv, result, info, ctx);
}
uint32_t TemplatedToString(int argc, Zarnel::IVariant** argv, Zarnel::IVariant* result,
                           Zarnel::IModuleInfo* info, Zarnel::IContext* ctx) noexcept {
  return Zarnel::CallEntry<&Horalune::TimestampPtrToString>(argc, argv, result, info, ctx);
}

// A host whose Horalune.Timestamp factory is this binary's own class.
struct LocalHost {
  zhost::Host host;
  LocalHost() {
    std::string error;
    host.RegisterType(
        Timestamp::kTypeName,
        [](uint32_t id, Zarnel::IContext* ctx) -> Zarnel::IUserDefinedType* {
          return new Timestamp(id, ctx);
        },
        &error);
  }
};

LocalHost& Local() {
  static LocalHost sHost;
  return sHost;
}

using horalune_bench::ModuleHost;

void RunEntry(benchmark::State& state, zhost::Host& host, Zarnel::FunctionEntry entry,
              bool timestampArgument) {
  AutoRefPtr<zhost::Context> ctx = host.NewContext();
  AutoRefPtr<zhost::Variant> argument;
  if (timestampArgument) {
    const uint32_t id = host.FindType(Timestamp::kTypeName);
    argument = host.CreateInstance(id, ctx.get());
  } else {
    argument = zhost::Variant::Number(1709646300);
  }
  Zarnel::IVariant* argv[] = {argument.get()};
  AutoRefPtr<zhost::Variant> result(new zhost::Variant());
  for (auto _ : state) {
    uint32_t status = entry(1, argv, result.get(), host.HostInfo(), ctx.get());
    benchmark::DoNotOptimize(status);
  }
}

Zarnel::FunctionEntry ModuleEntry(const char* name) {
  const zhost::Function* function = ModuleHost().FindExport(name);
  return function != nullptr ? function->function : nullptr;
}

void BM_GetTimestamp_Templated(benchmark::State& s) {
  RunEntry(s, Local().host, &TemplatedGetTimestamp, true);
}
void BM_GetTimestamp_HandWritten(benchmark::State& s) {
  RunEntry(s, Local().host, &HandGetTimestamp, true);
}
void BM_GetTimestamp_Module(benchmark::State& s) {
  Zarnel::FunctionEntry entry = ModuleEntry("zarnel_module_GetTimestamp");
  if (entry == nullptr) return s.SkipWithError("libHoralune.so not loaded");
  RunEntry(s, ModuleHost(), entry, true);
}
void BM_CreateFromSeconds_Templated(benchmark::State& s) {
  RunEntry(s, Local().host, &TemplatedCreateFromSeconds, false);
}
void BM_CreateFromSeconds_HandWritten(benchmark::State& s) {
  RunEntry(s, Local().host, &HandCreateFromSeconds, false);
}
void BM_CreateFromSeconds_Module(benchmark::State& s) {
  Zarnel::FunctionEntry entry = ModuleEntry("zarnel_module_CreateFromSeconds");
  if (entry == nullptr) return s.SkipWithError("libHoralune.so not loaded");
  RunEntry(s, ModuleHost(), entry, false);
}
void BM_ToString_Templated(benchmark::State& s) {
  RunEntry(s, Local().host, &TemplatedToString, true);
}
void BM_ToString_HandWritten(benchmark::State& s) {
  RunEntry(s, Local().host, &HandToString, true);
}
void BM_ToString_Module(benchmark::State& s) {
  Zarnel::FunctionEntry entry = ModuleEntry("zarnel_module_TimestampPtrToString");
  if (entry == nullptr) return s.SkipWithError("libHoralune.so not loaded");
  RunEntry(s, ModuleHost(), entry, true);
}

BENCHMARK(BM_GetTimestamp_HandWritten);
BENCHMARK(BM_GetTimestamp_Templated);
BENCHMARK(BM_GetTimestamp_Module);
BENCHMARK(BM_CreateFromSeconds_HandWritten);
BENCHMARK(BM_CreateFromSeconds_Templated);
BENCHMARK(BM_CreateFromSeconds_Module);
BENCHMARK(BM_ToString_HandWritten);
BENCHMARK(BM_ToString_Templated);
BENCHMARK(BM_ToString_Module);

}  // namespace

namespace Zarnel {
const char* GetZarnelModuleName() { return "Horalune"; }
}  // namespace Zarnel

BENCHMARK_MAIN();
