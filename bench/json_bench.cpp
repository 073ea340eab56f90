// Reading and writing the standard JSON benchmark documents with the module's JSON library,
// side by side with other JSON libraries (each only when it was found at configure time).
//
//   json_bench [benchmark flags] [FOLDER]
//
// FOLDER (or the environment variable HORALUNE_BENCH_DATA) holds canada.json,
// citm_catalog.json and twitter.json. Throughput is reported as bytes per second of input
// (parse, equality of two trees read from it, deep copy of one) or output (write). The parse
// benchmarks also report the memory of the parsed tree: tree_bytes, the heap held by the tree once
// the input is read (malloc statistics, every allocator included), and new_peak, the peak of bytes
// held through operator new while parsing (counted by the replaced global operator new below; 0 for
// libraries that call malloc directly).
#include <benchmark/benchmark.h>
#if defined(__GLIBC__)
#include <malloc.h>
#define HORALUNE_BENCH_HEAP_STATS 1  // malloc statistics and usable sizes
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "Zjson.h"
#include "bench_data.h"

#ifdef HORALUNE_BENCH_RAPIDJSON
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#endif
#ifdef HORALUNE_BENCH_NLOHMANN
#include <nlohmann/json.hpp>
#endif
#ifdef HORALUNE_BENCH_JSONCPP
#include <json/json.h>
#endif
#ifdef HORALUNE_BENCH_SIMDJSON
#include <simdjson.h>
#endif
#ifdef HORALUNE_BENCH_MSGPACK
#include <msgpack.hpp>
#endif

// Heap accounting through operator new, switched on only while the memory of a tree is
// measured (so that timed runs pay nothing for it); the benchmark runs on one thread.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long long> gNewBytes{0};  // may dip below 0 when older blocks are freed
std::atomic<long long> gNewPeak{0};

void* CountedNew(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
#ifdef HORALUNE_BENCH_HEAP_STATS
  if (!gCounting.load(std::memory_order_relaxed)) return p;
  const long long size = static_cast<long long>(malloc_usable_size(p));
  const long long now = gNewBytes.fetch_add(size, std::memory_order_relaxed) + size;
  if (now > gNewPeak.load(std::memory_order_relaxed)) {
    gNewPeak.store(now, std::memory_order_relaxed);
  }
#endif
  return p;
}

void CountedDelete(void* p) noexcept {
  if (!p) return;
#ifdef HORALUNE_BENCH_HEAP_STATS
  if (gCounting.load(std::memory_order_relaxed)) {
    gNewBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  }
#endif
  std::free(p);
}
}  // namespace

void* operator new(size_t n) { return CountedNew(n); }
void* operator new[](size_t n) { return CountedNew(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, size_t) noexcept { CountedDelete(p); }

namespace {

const char* const kFiles[] = {"canada.json", "citm_catalog.json", "twitter.json"};

struct Document {
  std::string name;
  std::string text;
};

std::vector<Document>& Documents() {
  static std::vector<Document> documents;
  return documents;
}

bool LoadDocuments(const std::string& folder) {
  for (const char* file : kFiles) {
    std::ifstream in(folder + "/" + file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "json_bench: cannot read %s/%s\n", folder.c_str(), file);
      return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    Documents().push_back({file, content.str()});
  }
  return true;
}

// Heap bytes in use (0 where the C library gives no statistics).
size_t HeapInUse() {
#ifdef HORALUNE_BENCH_HEAP_STATS
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  return 0;
#endif
}

// Parses once outside the timing and reports what the tree holds.
template <class Parse>
void ReportMemory(benchmark::State& state, Parse parse) {
#ifdef HORALUNE_BENCH_HEAP_STATS
  malloc_trim(0);
#endif
  const size_t heapBefore = HeapInUse();
  gNewBytes.store(0);
  gNewPeak.store(0);
  gCounting.store(true);
  auto tree = parse();
  gCounting.store(false);
  state.counters["tree_bytes"] = static_cast<double>(HeapInUse() - heapBefore);
  state.counters["new_peak"] = static_cast<double>(gNewPeak.load());
  benchmark::DoNotOptimize(tree);
}

// This library, reading as the module's documents do (key order kept).
JsonAutoRefPtr<JsonValue> ParseOwn(const std::string& text) {
  ParserContext ctx;
  ctx.fKeepOrder = true;
  return JsonValue::ReadFromString(text, &ctx, nullptr);
}

// This library keeps the blocks of released values for later values, so a tree read after
// another has been released would be counted as almost free. Its memory is therefore
// measured once at start-up, before any other parse, with the three trees held together.
struct OwnMemory {
  double treeBytes = 0;
  double newPeak = 0;
};

std::vector<OwnMemory>& OwnMemoryOfDocuments() {
  static std::vector<OwnMemory> memory;
  return memory;
}

void MeasureOwnTrees() {
  std::vector<JsonAutoRefPtr<JsonValue>> trees;
  for (const Document& doc : Documents()) {
#ifdef HORALUNE_BENCH_HEAP_STATS
    malloc_trim(0);
#endif
    const size_t heapBefore = HeapInUse();
    gNewBytes.store(0);
    gNewPeak.store(0);
    gCounting.store(true);
    trees.push_back(ParseOwn(doc.text));
    gCounting.store(false);
    OwnMemoryOfDocuments().push_back(
        {static_cast<double>(HeapInUse() - heapBefore), static_cast<double>(gNewPeak.load())});
  }
}

// Times write, which produces one output and returns its size; reports the output's bytes
// per second.
template <class Write>
void TimeWrites(benchmark::State& state, Write&& write) {
  size_t written = 0;
  for (auto _ : state) written += write();
  state.SetBytesProcessed(static_cast<int64_t>(written));
}

void OwnParse(benchmark::State& state, const Document* doc) {
  for (auto _ : state) {
    JsonAutoRefPtr<JsonValue> v = ParseOwn(doc->text);
    if (!v) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(v.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
  const OwnMemory& memory = OwnMemoryOfDocuments()[static_cast<size_t>(doc - &Documents()[0])];
  state.counters["tree_bytes"] = memory.treeBytes;
  state.counters["new_peak"] = memory.newPeak;
}

void OwnWrite(benchmark::State& state, const Document* doc) {
  JsonAutoRefPtr<JsonValue> v = ParseOwn(doc->text);
  std::string out;
  TimeWrites(state, [&] {
    v->WriteToString(out);
    benchmark::DoNotOptimize(out.data());
    return out.size();
  });
}

// Two trees read from the same text compared in full. One comparison before the loop converts
// the number texts the reader kept, once, as the other libraries' trees hold converted
// numbers from the start.
void OwnEqual(benchmark::State& state, const Document* doc) {
  JsonAutoRefPtr<JsonValue> a = ParseOwn(doc->text);
  JsonAutoRefPtr<JsonValue> b = ParseOwn(doc->text);
  if (!(*a == *b)) state.SkipWithError("trees differ");
  for (auto _ : state) benchmark::DoNotOptimize(*a == *b);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

// A deep copy of a tree, released again outside the timing.
void OwnCopy(benchmark::State& state, const Document* doc) {
  JsonAutoRefPtr<JsonValue> v = ParseOwn(doc->text);
  for (auto _ : state) {
    JsonAutoRefPtr<JsonValue> copy = JsonValue::Copy(*v);
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

void OwnMsgPackEncode(benchmark::State& state, const Document* doc) {
  JsonAutoRefPtr<JsonValue> v = ParseOwn(doc->text);
  std::string out;
  // One untimed encoding first: it converts the number texts the reader kept, once, as the
  // other library's tree has its numbers converted when it is read; the loop then times the
  // encoding alone.
  v->WriteToMsgPack(out);
  TimeWrites(state, [&] {
    v->WriteToMsgPack(out);
    benchmark::DoNotOptimize(out.data());
    return out.size();
  });
}

void OwnMsgPackDecode(benchmark::State& state, const Document* doc) {
  std::string packed;
  ParseOwn(doc->text)->WriteToMsgPack(packed);
  for (auto _ : state) {
    ParserContext ctx;
    ctx.fKeepOrder = true;
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromMsgPack(packed, &ctx, nullptr);
    if (!v) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(v.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed.size()));
}

#ifdef HORALUNE_BENCH_RAPIDJSON
std::unique_ptr<rapidjson::Document> ParseRapid(const std::string& text) {
  auto d = std::make_unique<rapidjson::Document>();
  d->Parse(text.c_str(), text.size());
  return d;
}

void RapidParse(benchmark::State& state, const Document* doc) {
  for (auto _ : state) {
    rapidjson::Document d;
    d.Parse(doc->text.c_str(), doc->text.size());
    if (d.HasParseError()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(&d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
  ReportMemory(state, [&] { return ParseRapid(doc->text); });
}

void RapidEqual(benchmark::State& state, const Document* doc) {
  auto a = ParseRapid(doc->text);
  auto b = ParseRapid(doc->text);
  if (!(*a == *b)) state.SkipWithError("trees differ");
  for (auto _ : state) benchmark::DoNotOptimize(*a == *b);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

void RapidCopy(benchmark::State& state, const Document* doc) {
  auto d = ParseRapid(doc->text);
  for (auto _ : state) {
    auto copy = std::make_unique<rapidjson::Document>();
    copy->CopyFrom(*d, copy->GetAllocator());
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

void RapidWrite(benchmark::State& state, const Document* doc) {
  auto d = ParseRapid(doc->text);
  TimeWrites(state, [&] {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d->Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
    return buffer.GetSize();
  });
}
#endif

#ifdef HORALUNE_BENCH_NLOHMANN
void NlohmannParse(benchmark::State& state, const Document* doc) {
  for (auto _ : state) {
    nlohmann::json j = nlohmann::json::parse(doc->text);
    benchmark::DoNotOptimize(&j);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
  ReportMemory(state, [&] { return nlohmann::json::parse(doc->text); });
}

void NlohmannEqual(benchmark::State& state, const Document* doc) {
  const nlohmann::json a = nlohmann::json::parse(doc->text);
  const nlohmann::json b = nlohmann::json::parse(doc->text);
  if (!(a == b)) state.SkipWithError("trees differ");
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

void NlohmannCopy(benchmark::State& state, const Document* doc) {
  const nlohmann::json j = nlohmann::json::parse(doc->text);
  for (auto _ : state) {
    auto copy = std::make_unique<nlohmann::json>(j);
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

void NlohmannWrite(benchmark::State& state, const Document* doc) {
  nlohmann::json j = nlohmann::json::parse(doc->text);
  TimeWrites(state, [&] {
    std::string out = j.dump();
    benchmark::DoNotOptimize(out.data());
    return out.size();
  });
}
#endif

#ifdef HORALUNE_BENCH_JSONCPP
std::unique_ptr<Json::Value> ParseJsonCpp(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  auto root = std::make_unique<Json::Value>();
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), root.get(), &errors)) return nullptr;
  return root;
}

void JsonCppParse(benchmark::State& state, const Document* doc) {
  for (auto _ : state) {
    auto root = ParseJsonCpp(doc->text);
    if (!root) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
  ReportMemory(state, [&] { return ParseJsonCpp(doc->text); });
}

void JsonCppWrite(benchmark::State& state, const Document* doc) {
  auto root = ParseJsonCpp(doc->text);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  TimeWrites(state, [&] {
    std::string out = Json::writeString(builder, *root);
    benchmark::DoNotOptimize(out.data());
    return out.size();
  });
}
#endif

#ifdef HORALUNE_BENCH_SIMDJSON
void SimdjsonParse(benchmark::State& state, const Document* doc) {
  simdjson::padded_string padded(doc->text);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(padded).get(root)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(&root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
  ReportMemory(state, [&] {
    auto p = std::make_unique<simdjson::dom::parser>();
    simdjson::dom::element root;
    if (p->parse(padded).get(root)) p.reset();
    return p;
  });
}
#endif

#ifdef HORALUNE_BENCH_MSGPACK
// The other MessagePack library's object model, over the same encodings as ours.
void MsgpackcEncode(benchmark::State& state, const Document* doc) {
  std::string packed;
  ParseOwn(doc->text)->WriteToMsgPack(packed);
  msgpack::object_handle handle = msgpack::unpack(packed.data(), packed.size());
  TimeWrites(state, [&] {
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, handle.get());
    benchmark::DoNotOptimize(buffer.data());
    return buffer.size();
  });
}

void MsgpackcDecode(benchmark::State& state, const Document* doc) {
  std::string packed;
  ParseOwn(doc->text)->WriteToMsgPack(packed);
  for (auto _ : state) {
    msgpack::object_handle handle = msgpack::unpack(packed.data(), packed.size());
    benchmark::DoNotOptimize(&handle);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packed.size()));
}
#endif

void Register(const char* name, void (*fn)(benchmark::State&, const Document*)) {
  for (const Document& doc : Documents()) {
    benchmark::RegisterBenchmark((std::string(name) + "/" + doc.name).c_str(), fn, &doc)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = horalune_bench::BenchDataFolder(argc, argv, "json_bench");
  if (folder.empty()) return 2;
  if (!LoadDocuments(folder)) return 1;
  MeasureOwnTrees();

  Register("Parse/Horalune", OwnParse);
#ifdef HORALUNE_BENCH_RAPIDJSON
  Register("Parse/RapidJSON", RapidParse);
#endif
#ifdef HORALUNE_BENCH_NLOHMANN
  Register("Parse/nlohmann", NlohmannParse);
#endif
#ifdef HORALUNE_BENCH_JSONCPP
  Register("Parse/JsonCpp", JsonCppParse);
#endif
#ifdef HORALUNE_BENCH_SIMDJSON
  Register("Parse/simdjson", SimdjsonParse);
#endif
  Register("Write/Horalune", OwnWrite);
#ifdef HORALUNE_BENCH_RAPIDJSON
  Register("Write/RapidJSON", RapidWrite);
#endif
#ifdef HORALUNE_BENCH_NLOHMANN
  Register("Write/nlohmann", NlohmannWrite);
#endif
#ifdef HORALUNE_BENCH_JSONCPP
  Register("Write/JsonCpp", JsonCppWrite);
#endif
  Register("Equal/Horalune", OwnEqual);
#ifdef HORALUNE_BENCH_RAPIDJSON
  Register("Equal/RapidJSON", RapidEqual);
#endif
#ifdef HORALUNE_BENCH_NLOHMANN
  Register("Equal/nlohmann", NlohmannEqual);
#endif
  Register("Copy/Horalune", OwnCopy);
#ifdef HORALUNE_BENCH_RAPIDJSON
  Register("Copy/RapidJSON", RapidCopy);
#endif
#ifdef HORALUNE_BENCH_NLOHMANN
  Register("Copy/nlohmann", NlohmannCopy);
#endif
  Register("MsgPackEncode/Horalune", OwnMsgPackEncode);
  Register("MsgPackDecode/Horalune", OwnMsgPackDecode);
#ifdef HORALUNE_BENCH_MSGPACK
  Register("MsgPackEncode/msgpack-c", MsgpackcEncode);
  Register("MsgPackDecode/msgpack-c", MsgpackcDecode);
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
