// Where the JSON benchmarks find their documents: the first argument left after the
// benchmark flags, or HORALUNE_BENCH_DATA.
#ifndef HORALUNE_BENCH_BENCH_DATA_H_
#define HORALUNE_BENCH_BENCH_DATA_H_

#include <cstdio>
#include <cstdlib>
#include <string>

namespace horalune_bench {

// The folder of the benchmark documents; empty, after printing the usage of program, when
// none was given.
inline std::string BenchDataFolder(int argc, char** argv, const char* program) {
  if (argc > 1) return argv[1];
  if (const char* env = std::getenv("HORALUNE_BENCH_DATA")) return env;
  std::fprintf(stderr, "usage: %s [benchmark flags] FOLDER (or set HORALUNE_BENCH_DATA)\n",
               program);
  return std::string();
}

}  // namespace horalune_bench

#endif  // HORALUNE_BENCH_BENCH_DATA_H_
