// The text parsers and the time range check called through the C ABI of the built
// libHoralune.so, beside the floor (strptime plus timegm of the same text) and beside the
// date library parsing the same text. Run: build/parse_bench
//
// Every benchmark first checks its result against the expected one, so that all columns do
// the same work. The range check's floor is the conversions it cannot avoid: one format and
// one parse of the current time of day, and one parse per bound of its three-entry list.
#include <benchmark/benchmark.h>
#include <date/date.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bench_module.h"
#include "host.h"

namespace {

using Zarnel::AutoRefPtr;

constexpr uint64_t kSeconds = 1709646300;  // 2024-03-05 13:45:00 UTC
const std::string kGmtText = "Tue, 5 March 2024 13:45:00 GMT";
constexpr const char* kGmtFormat = "%a, %d %b %Y %H:%M:%S GMT";
const std::string kIsoText = "2024-03-05 13:45:00";
constexpr const char* kIsoFormat = "%Y-%m-%d %H:%M:%S";
// Three entries and five bounds; none crosses midnight, so each bound is parsed once.
const std::string kTimeRanges = "08:00:00-12:00:00,13:00:00,14:00:00-17:00:00";
const std::vector<std::string> kBounds = {"08:00:00", "12:00:00", "13:00:00", "14:00:00",
                                          "17:00:00"};

using horalune_bench::ModuleHost;

// Calls the module's function exportName with one STRING argument, checks its result once,
// then times the call.
template <class Check>
void RunModule(benchmark::State& state, const char* exportName, const std::string& text,
               Check check) {
  const zhost::Function* function = ModuleHost().FindExport(exportName);
  const Zarnel::FunctionEntry entry = function != nullptr ? function->function : nullptr;
  if (entry == nullptr) return state.SkipWithError("libHoralune.so not loaded");
  AutoRefPtr<zhost::Context> context = ModuleHost().NewContext();
  AutoRefPtr<zhost::Variant> argument = zhost::Variant::String(text);
  Zarnel::IVariant* argv[] = {argument.get()};
  AutoRefPtr<zhost::Variant> result(new zhost::Variant());
  const auto call = [&] {
    return entry(1, argv, result.get(), ModuleHost().HostInfo(), context.get());
  };
  if (call() != 0 || !check(*result) || !context->Errors().empty()) {
    return state.SkipWithError("the module's result differs");
  }
  for (auto _ : state) benchmark::DoNotOptimize(call());
}

bool IsSeconds(const zhost::Variant& result) {
  return result.Interface_GetNumber() == static_cast<double>(kSeconds);
}

// Times make() after checking that it gives expected.
template <class Make, class Value>
void RunPeer(benchmark::State& state, Make make, Value expected) {
  if (make() != expected) return state.SkipWithError("the peer's result differs");
  for (auto _ : state) benchmark::DoNotOptimize(make());
}

// strptime plus timegm: the floor of every parse. -1 when the text does not fit.
int64_t FloorParse(const char* text, const char* format) {
  struct tm fields = {};
  if (strptime(text, format, &fields) == nullptr) return -1;
  return static_cast<int64_t>(timegm(&fields));
}

// The date library's parse of text as UTC seconds; -1 when it does not fit.
int64_t DateLibParse(const std::string& text, const char* format) {
  std::istringstream in(text);
  date::sys_seconds instant;
  in >> date::parse(format, instant);
  return in.fail() ? -1 : instant.time_since_epoch().count();
}

void BM_GMTString_Module(benchmark::State& s) {
  RunModule(s, "zarnel_module_GMTStringToTimestamp", kGmtText, IsSeconds);
}
void BM_GMTString_Floor(benchmark::State& s) {
  RunPeer(
      s, [] { return FloorParse(kGmtText.c_str(), kGmtFormat); }, int64_t{kSeconds});
}
void BM_GMTString_DateLib(benchmark::State& s) {
  RunPeer(
      s, [] { return DateLibParse(kGmtText, kGmtFormat); }, int64_t{kSeconds});
}

void BM_ISOText_Module(benchmark::State& s) {
  RunModule(s, "zarnel_module_GMTTimeInISOFormatToTimestamp", kIsoText, IsSeconds);
}
void BM_ISOText_Floor(benchmark::State& s) {
  RunPeer(
      s, [] { return FloorParse(kIsoText.c_str(), kIsoFormat); }, int64_t{kSeconds});
}
void BM_ISOText_DateLib(benchmark::State& s) {
  RunPeer(
      s, [] { return DateLibParse(kIsoText, kIsoFormat); }, int64_t{kSeconds});
}

void BM_TimeIsInRange_Module(benchmark::State& s) {
  // Any answer is right: it depends on the time of day of the run.
  RunModule(s, "zarnel_module_TimeIsInRange", kTimeRanges, [](const zhost::Variant& result) {
    return result.Interface_GetType() == Zarnel::kTypeBoolean;
  });
}

// The floor of the range check: the current time of day formatted and parsed back on the
// base day, and each bound parsed on it.
int64_t FloorRangeConversions() {
  const time_t now = time(nullptr);
  struct tm fields = {};
  gmtime_r(&now, &fields);
  char text[32] = "1970-01-02 ";
  strftime(text + 11, sizeof text - 11, "%H:%M:%S", &fields);
  int64_t sum = FloorParse(text, kIsoFormat);
  for (const std::string& bound : kBounds) {
    std::memcpy(text + 11, bound.c_str(), bound.size() + 1);
    sum += FloorParse(text, kIsoFormat);
  }
  return sum;
}
void BM_TimeIsInRange_Floor(benchmark::State& s) {
  if (FloorRangeConversions() <= 0) return s.SkipWithError("the floor could not parse");
  for (auto _ : s) benchmark::DoNotOptimize(FloorRangeConversions());
}

int64_t DateLibRangeConversions() {
  const auto now = date::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  int64_t sum = DateLibParse("1970-01-02 " + date::format("%H:%M:%S", now), kIsoFormat);
  for (const std::string& bound : kBounds) sum += DateLibParse("1970-01-02 " + bound, kIsoFormat);
  return sum;
}
void BM_TimeIsInRange_DateLib(benchmark::State& s) {
  if (DateLibRangeConversions() <= 0) return s.SkipWithError("the date library could not parse");
  for (auto _ : s) benchmark::DoNotOptimize(DateLibRangeConversions());
}

BENCHMARK(BM_GMTString_Module);
BENCHMARK(BM_GMTString_Floor);
BENCHMARK(BM_GMTString_DateLib);
BENCHMARK(BM_ISOText_Module);
BENCHMARK(BM_ISOText_Floor);
BENCHMARK(BM_ISOText_DateLib);
BENCHMARK(BM_TimeIsInRange_Module);
BENCHMARK(BM_TimeIsInRange_Floor);
BENCHMARK(BM_TimeIsInRange_DateLib);

}  // namespace

BENCHMARK_MAIN();
