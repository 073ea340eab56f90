// The built libHoralune.so, loaded once per benchmark process by the stand-in host.
#ifndef HORALUNE_BENCH_BENCH_MODULE_H_
#define HORALUNE_BENCH_BENCH_MODULE_H_

#include <string>

#include "host.h"

namespace horalune_bench {

// The host with the module beside the benchmark loaded; without it, FindExport gives null
// and the benchmarks that need the module skip themselves.
inline zhost::Host& ModuleHost() {
  static zhost::Host sHost;
  static const bool sLoaded = [] {
    std::string error;
    return sHost.Load(zhost::ModuleBesideExecutable(), &error) != nullptr;
  }();
  (void)sLoaded;
  return sHost;
}

}  // namespace horalune_bench

#endif  // HORALUNE_BENCH_BENCH_MODULE_H_
