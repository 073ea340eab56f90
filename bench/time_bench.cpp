// The date and time functions called through the C ABI of the built libHoralune.so, beside
// the floor (gmtime_r plus one strftime of the same text, with the module's own format where
// it has one: "%F %T" costs glibc about twice "%Y-%m-%d %H:%M:%S") and beside the date
// library's format of the same text. Run: build/time_bench
//
// Every benchmark first checks that its text equals the module's, so that all three columns
// produce the same bytes. The instant is 2024-03-15 13:45:00.042 UTC: a day of two digits,
// so that the GMT text needs no zero removed and the date library's "%e" gives the same day.
#include <benchmark/benchmark.h>
#include <date/date.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_module.h"
#include "host.h"

namespace {

using Zarnel::AutoRefPtr;

constexpr int64_t kSeconds = 1710510300;  // 2024-03-15 13:45:00 UTC
constexpr int64_t kMs = kSeconds * 1000 + 42;
constexpr int64_t kOffset = 3600;  // the context's local offset for the local form
constexpr const char* kIsoFormat = "%Y-%m-%d %H:%M:%S";

using horalune_bench::ModuleHost;

const zhost::Function* ModuleFunction(const char* exportName) {
  return ModuleHost().FindExport(exportName);
}

// A context of the module's host with the local offset set, and the call's variants.
struct Call {
  AutoRefPtr<zhost::Context> context = ModuleHost().NewContext();
  std::vector<AutoRefPtr<zhost::Variant>> arguments;
  std::vector<Zarnel::IVariant*> argv;
  AutoRefPtr<zhost::Variant> result{new zhost::Variant()};

  Call() {
    context->SetUserData(context->GetUserDataId("timezoneOffset"),
                         zhost::Variant::Number(static_cast<double>(kOffset)));
  }
  void Add(AutoRefPtr<zhost::Variant> argument) {
    arguments.push_back(argument);
    argv.push_back(argument.get());
  }
  uint32_t Function(Zarnel::FunctionEntry entry) {
    return entry(static_cast<int>(argv.size()), argv.data(), result.get(), ModuleHost().HostInfo(),
                 context.get());
  }
  uint32_t Procedure(Zarnel::ProcedureEntry entry) {
    return entry(static_cast<int>(argv.size()), argv.data(), ModuleHost().HostInfo(),
                 context.get());
  }
};

// gmtime_r and strftime of format, as the floor of every text form.
std::string Floor(int64_t seconds, const char* format) {
  const time_t value = static_cast<time_t>(seconds);
  struct tm fields = {};
  gmtime_r(&value, &fields);
  char buffer[100];
  const size_t length = strftime(buffer, sizeof buffer, format, &fields);
  return std::string(buffer, length);
}

std::string FloorWithMs(int64_t ms) {
  std::string text = Floor(ms / 1000, "%F %T");
  const int rest = static_cast<int>(ms % 1000);
  const char fraction[] = {'.', static_cast<char>('0' + rest / 100),
                           static_cast<char>('0' + rest / 10 % 10),
                           static_cast<char>('0' + rest % 10), '\0'};
  return text + fraction;
}

date::sys_seconds SysSeconds(int64_t seconds) {
  return date::sys_seconds{std::chrono::seconds{seconds}};
}

// Calls the module's function with the arguments and checks its text against expected.
void RunText(benchmark::State& state, const char* exportName,
             std::vector<AutoRefPtr<zhost::Variant>> arguments, const std::string& expected) {
  const zhost::Function* function = ModuleFunction(exportName);
  if (function == nullptr) return state.SkipWithError("libHoralune.so not loaded");
  Call call;
  for (auto& argument : arguments) call.Add(argument);
  call.Function(function->function);
  if (call.result->StringValue() != expected) {
    return state.SkipWithError(("module gave '" + call.result->StringValue() + "'").c_str());
  }
  for (auto _ : state) benchmark::DoNotOptimize(call.Function(function->function));
}

template <class Make>
void RunPeer(benchmark::State& state, Make make, const std::string& expected) {
  if (make() != expected) return state.SkipWithError(("peer gave '" + make() + "'").c_str());
  for (auto _ : state) benchmark::DoNotOptimize(make());
}

const std::string kIsoText = "2024-03-15 13:45:00";
const std::string kIsoMsText = "2024-03-15 13:45:00.042";
const std::string kGmtText = "Fri, 15 March 2024 13:45:00 GMT";
const std::string kLocalText = "2024-03-15 14:45:00";

void BM_ISO_Module(benchmark::State& s) {
  RunText(s, "zarnel_module_TimestampToISOString", {zhost::Variant::Number(kSeconds)}, kIsoText);
}
void BM_ISO_Floor(benchmark::State& s) {
  RunPeer(
      s, [] { return Floor(kSeconds, "%F %T"); }, kIsoText);
}
void BM_ISO_DateLib(benchmark::State& s) {
  RunPeer(
      s, [] { return date::format("%F %T", SysSeconds(kSeconds)); }, kIsoText);
}

void BM_GMT_Module(benchmark::State& s) {
  RunText(s, "zarnel_module_TimestampToGMTString", {zhost::Variant::Number(kSeconds)}, kGmtText);
}
void BM_GMT_Floor(benchmark::State& s) {
  RunPeer(
      s, [] { return Floor(kSeconds, "%a, %d %B %Y %H:%M:%S GMT"); }, kGmtText);
}
void BM_GMT_DateLib(benchmark::State& s) {
  RunPeer(
      s, [] { return date::format("%a, %e %B %Y %H:%M:%S GMT", SysSeconds(kSeconds)); }, kGmtText);
}

void BM_ISOWithMs_Module(benchmark::State& s) {
  RunText(s, "zarnel_module_TimestampInMsToISOString",
          {zhost::Variant::Number(static_cast<double>(kMs))}, kIsoMsText);
}
void BM_ISOWithMs_Floor(benchmark::State& s) {
  RunPeer(
      s, [] { return FloorWithMs(kMs); }, kIsoMsText);
}
void BM_ISOWithMs_DateLib(benchmark::State& s) {
  RunPeer(
      s,
      [] {
        return date::format(
            "%F %T", date::sys_time<std::chrono::milliseconds>{std::chrono::milliseconds{kMs}});
      },
      kIsoMsText);
}

void BM_Local_Module(benchmark::State& s) {
  RunText(s, "zarnel_module_TimestampToLocalString",
          {zhost::Variant::String(kIsoFormat), zhost::Variant::Number(kSeconds)}, kLocalText);
}
void BM_Local_Floor(benchmark::State& s) {
  RunPeer(
      s, [] { return Floor(kSeconds + kOffset, kIsoFormat); }, kLocalText);
}
void BM_Local_DateLib(benchmark::State& s) {
  RunPeer(
      s, [] { return date::format("%F %T", SysSeconds(kSeconds) + std::chrono::seconds{kOffset}); },
      kLocalText);
}

// AddMonths of +1 and -1 in turn, so that the timestamp stays in 2024.
void BM_AddMonths_Module(benchmark::State& state) {
  const zhost::Function* function = ModuleFunction("zarnel_module_AddMonths");
  if (function == nullptr) return state.SkipWithError("libHoralune.so not loaded");
  Call forward;
  Call back;
  // The script's timestamp, made by the module from the seconds.
  Call create;
  create.Add(zhost::Variant::Number(kSeconds));
  create.Function(ModuleFunction("zarnel_module_CreateFromSeconds")->function);
  const AutoRefPtr<zhost::Variant> timestamp = create.result;
  forward.Add(timestamp);
  forward.Add(zhost::Variant::Number(1));
  back.Add(timestamp);
  back.Add(zhost::Variant::Number(-1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(forward.Procedure(function->procedure));
    benchmark::DoNotOptimize(back.Procedure(function->procedure));
  }
  if (!forward.context->Errors().empty()) state.SkipWithError("AddMonths reported an error");
  state.SetItemsProcessed(2 * state.iterations());
}

// The calendar floor of a month step: break down, change the month, compose.
int64_t FloorAddMonths(int64_t seconds, int months) {
  const time_t value = static_cast<time_t>(seconds + kOffset);
  struct tm fields = {};
  gmtime_r(&value, &fields);
  fields.tm_mon += months;
  return static_cast<int64_t>(timegm(&fields)) - kOffset;
}
void BM_AddMonths_Floor(benchmark::State& state) {
  int64_t seconds = kSeconds;
  for (auto _ : state) {
    seconds = FloorAddMonths(seconds, 1);
    seconds = FloorAddMonths(seconds, -1);
    benchmark::DoNotOptimize(seconds);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
void BM_AddMonths_DateLib(benchmark::State& state) {
  auto step = [](date::sys_seconds t, int months) {
    const date::sys_seconds local = t + std::chrono::seconds{kOffset};
    const date::sys_days day = date::floor<date::days>(local);
    const date::year_month_day ymd{day};
    const date::sys_seconds moved = date::sys_days{ymd + date::months{months}} + (local - day);
    return moved - std::chrono::seconds{kOffset};
  };
  date::sys_seconds t = SysSeconds(kSeconds);
  for (auto _ : state) {
    t = step(step(t, 1), -1);
    benchmark::DoNotOptimize(t);
  }
  if (t != SysSeconds(kSeconds)) state.SkipWithError("date library drifted");
  state.SetItemsProcessed(2 * state.iterations());
}

BENCHMARK(BM_ISO_Floor);
BENCHMARK(BM_ISO_Module);
BENCHMARK(BM_ISO_DateLib);
BENCHMARK(BM_GMT_Floor);
BENCHMARK(BM_GMT_Module);
BENCHMARK(BM_GMT_DateLib);
BENCHMARK(BM_ISOWithMs_Floor);
BENCHMARK(BM_ISOWithMs_Module);
BENCHMARK(BM_ISOWithMs_DateLib);
BENCHMARK(BM_Local_Floor);
BENCHMARK(BM_Local_Module);
BENCHMARK(BM_Local_DateLib);
BENCHMARK(BM_AddMonths_Floor);
BENCHMARK(BM_AddMonths_Module);
BENCHMARK(BM_AddMonths_DateLib);

}  // namespace

BENCHMARK_MAIN();
