// The cost of the Zarnel::IJSON adapter: member reads and writes by key and by node path on a
// parsed citm_catalog.json, each beside the same work done on the JSON library's tree directly
// (the floor). The pairs share their names up to the last part: .../Adapter and .../Library.
//
//   json_adapter_bench [benchmark flags] [FOLDER]
//
// FOLDER (or the environment variable HORALUNE_BENCH_DATA) holds citm_catalog.json. Every
// benchmark touches the 243 performances of the catalogue once per iteration; the counter
// "items" gives the time per member read or written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JSONWrapper.h"
#include "Zjson.h"
#include "bench_data.h"

namespace {

using Zarnel::AutoRefPtr;
using Zarnel::IJSON;
using Zarnel::JSON::JSONWrapper;

// The parsed catalogue, its performances as adapter documents and as library objects, and
// the paths that name each performance and its "start" member.
struct Catalogue {
  AutoRefPtr<JSONWrapper> document;
  std::vector<AutoRefPtr<IJSON>> performances;
  std::vector<JsonObject*> objects;  // borrowed from the document's tree
  std::vector<std::string> performancePaths;
  std::vector<std::string> startPaths;
};

Catalogue* sCatalogue = nullptr;

bool LoadCatalogue(const std::string& folder) {
  std::ifstream file(folder + "/citm_catalog.json", std::ios::binary);
  if (!file) return false;
  std::stringstream text;
  text << file.rdbuf();
  auto* catalogue = new Catalogue();
  catalogue->document = JSONWrapper::Create(text.str(), true);
  if (!catalogue->document) return false;
  AutoRefPtr<IJSON> list(catalogue->document->Interface_Get("performances"));
  if (!list) return false;
  for (uint64_t i = 0; i < list->Size(); ++i) {
    AutoRefPtr<IJSON> performance(list->Interface_At(i));
    catalogue->objects.push_back(
        static_cast<JsonObject*>(JSONWrapper::ToZJson(performance.get()).get()));
    catalogue->performances.push_back(std::move(performance));
    catalogue->performancePaths.push_back("performances/" + std::to_string(i));
    catalogue->startPaths.push_back(catalogue->performancePaths.back() + "/start");
  }
  sCatalogue = catalogue;
  return true;
}

void Items(benchmark::State& state, size_t perIteration) {
  state.counters["items"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perIteration),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- Reads by key: "id" and "start" as signed 64-bit integers.

void BM_ReadInt64ByKey_Adapter(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (const AutoRefPtr<IJSON>& performance : sCatalogue->performances) {
      int64_t id = 0, start = 0;
      performance->Interface_GetInt64("id", &id);
      performance->Interface_GetInt64("start", &start);
      sum += id + start;
    }
    benchmark::DoNotOptimize(sum);
  }
  Items(state, 2 * sCatalogue->performances.size());
}

void BM_ReadInt64ByKey_Library(benchmark::State& state) {
  const std::string idKey = "id", startKey = "start";
  for (auto _ : state) {
    int64_t sum = 0;
    for (const JsonObject* object : sCatalogue->objects) {
      long long id = 0, start = 0;
      object->At(idKey)->GetAsInteger(id);
      object->At(startKey)->GetAsInteger(start);
      sum += id + start;
    }
    benchmark::DoNotOptimize(sum);
  }
  Items(state, 2 * sCatalogue->objects.size());
}

// ---- Reads by key: "venueCode" as text, through the caller-buffer protocol.

void BM_ReadStringByKey_Adapter(benchmark::State& state) {
  char buffer[256];
  for (auto _ : state) {
    uint64_t total = 0;
    for (const AutoRefPtr<IJSON>& performance : sCatalogue->performances) {
      unsigned char found = 0;
      total += performance->Interface_GetString("venueCode", buffer, sizeof buffer, &found);
    }
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(buffer);
  }
  Items(state, sCatalogue->performances.size());
}

void BM_ReadStringByKey_Library(benchmark::State& state) {
  const std::string key = "venueCode";
  for (auto _ : state) {
    uint64_t total = 0;
    for (const JsonObject* object : sCatalogue->objects) {
      total += object->At(key)->GetAsString().size() + 1;
    }
    benchmark::DoNotOptimize(total);
  }
  Items(state, sCatalogue->objects.size());
}

// ---- Reads by path from the root: "performances/<i>/start".

void BM_ReadByPath_Adapter(benchmark::State& state) {
  const JSONWrapper& document = *sCatalogue->document;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::string& path : sCatalogue->startPaths) {
      AutoRefPtr<IJSON> node(document.Interface_FindNodePath(path.c_str()));
      int64_t start = 0;
      node->Interface_AsInt64(&start);
      sum += start;
    }
    benchmark::DoNotOptimize(sum);
  }
  Items(state, sCatalogue->startPaths.size());
}

void BM_ReadByPath_Library(benchmark::State& state) {
  const JsonValue& root = *JSONWrapper::ToZJson(sCatalogue->document.get());
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::string& path : sCatalogue->startPaths) {
      long long start = 0;
      root.NodeFromPath(path)->GetAsInteger(start);
      sum += start;
    }
    benchmark::DoNotOptimize(sum);
  }
  Items(state, sCatalogue->startPaths.size());
}

// ---- Writes by key: "start" replaced in every performance.

void BM_WriteByKey_Adapter(benchmark::State& state) {
  int64_t value = 0;
  for (auto _ : state) {
    for (const AutoRefPtr<IJSON>& performance : sCatalogue->performances) {
      performance->Interface_SetInt64("start", ++value);
    }
  }
  Items(state, sCatalogue->performances.size());
}

void BM_WriteByKey_Library(benchmark::State& state) {
  const std::string key = "start";
  long long value = 0;
  for (auto _ : state) {
    for (JsonObject* object : sCatalogue->objects) object->InsertInteger(key, ++value, false);
  }
  Items(state, sCatalogue->objects.size());
}

// ---- Writes by path: the performance found from the root, then its "start" replaced.

void BM_WriteByPath_Adapter(benchmark::State& state) {
  const JSONWrapper& document = *sCatalogue->document;
  int64_t value = 0;
  for (auto _ : state) {
    for (const std::string& path : sCatalogue->performancePaths) {
      AutoRefPtr<IJSON> node(document.Interface_FindNodePath(path.c_str()));
      node->Interface_SetInt64("start", ++value);
    }
  }
  Items(state, sCatalogue->performancePaths.size());
}

void BM_WriteByPath_Library(benchmark::State& state) {
  const JsonValue& root = *JSONWrapper::ToZJson(sCatalogue->document.get());
  const std::string key = "start";
  long long value = 0;
  for (auto _ : state) {
    for (const std::string& path : sCatalogue->performancePaths) {
      JsonAutoRefPtr<JsonValue> node = root.NodeFromPath(path);
      static_cast<JsonObject&>(*node).InsertInteger(key, ++value, false);
    }
  }
  Items(state, sCatalogue->performancePaths.size());
}

BENCHMARK(BM_ReadInt64ByKey_Adapter);
BENCHMARK(BM_ReadInt64ByKey_Library);
BENCHMARK(BM_ReadStringByKey_Adapter);
BENCHMARK(BM_ReadStringByKey_Library);
BENCHMARK(BM_ReadByPath_Adapter);
BENCHMARK(BM_ReadByPath_Library);
BENCHMARK(BM_WriteByKey_Adapter);
BENCHMARK(BM_WriteByKey_Library);
BENCHMARK(BM_WriteByPath_Adapter);
BENCHMARK(BM_WriteByPath_Library);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = horalune_bench::BenchDataFolder(argc, argv, "json_adapter_bench");
  if (folder.empty()) return 2;
  if (!LoadCatalogue(folder)) {
    std::fprintf(stderr, "json_adapter_bench: cannot read %s/citm_catalog.json\n", folder.c_str());
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
