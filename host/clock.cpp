// Pins the wall clock of the whole process. time() and clock_gettime() defined here take the
// place of the C library's in the executable; linked with -rdynamic, they are also what a
// module loaded with dlopen calls. Unpinned, and for every clock but CLOCK_REALTIME, they
// forward to the next definition (the C library's, or a sanitizer's in front of it).
#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdint>

#include "zhost.h"

namespace {

// The pinned instant in milliseconds since the epoch, valid while sPinned is true.
std::atomic<bool> sPinned{false};
std::atomic<int64_t> sPinnedMs{0};
// Readings of the pinned clock since it was pinned.
std::atomic<int> sReads{0};

using TimeFunction = time_t (*)(time_t*);
using ClockGettimeFunction = int (*)(clockid_t, struct timespec*);

// Looked up on first use; racing threads find the same pointer.
template <class F>
F Next(std::atomic<F>& cache, const char* name) {
  F f = cache.load(std::memory_order_acquire);
  if (f == nullptr) {
    f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    cache.store(f, std::memory_order_release);
  }
  return f;
}

std::atomic<TimeFunction> sNextTime{nullptr};
std::atomic<ClockGettimeFunction> sNextClockGettime{nullptr};

// Floor division, so that instants before the epoch keep milliseconds in [0, 1000).
int64_t PinnedSeconds(int64_t ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }

}  // namespace

extern "C" __attribute__((visibility("default"))) time_t time(time_t* out) noexcept {
  time_t now;
  if (sPinned.load(std::memory_order_acquire)) {
    sReads.fetch_add(1, std::memory_order_relaxed);
    now = static_cast<time_t>(PinnedSeconds(sPinnedMs.load(std::memory_order_relaxed)));
  } else {
    now = Next(sNextTime, "time")(nullptr);
  }
  if (out != nullptr) *out = now;
  return now;
}

extern "C" __attribute__((visibility("default"))) int clock_gettime(clockid_t clock,
                                                                    struct timespec* ts) noexcept {
  if (clock == CLOCK_REALTIME && sPinned.load(std::memory_order_acquire)) {
    sReads.fetch_add(1, std::memory_order_relaxed);
    const int64_t ms = sPinnedMs.load(std::memory_order_relaxed);
    const int64_t seconds = PinnedSeconds(ms);
    ts->tv_sec = static_cast<time_t>(seconds);
    ts->tv_nsec = static_cast<long>((ms - seconds * 1000) * 1000000);
    return 0;
  }
  return Next(sNextClockGettime, "clock_gettime")(clock, ts);
}

// Referenced by the link option of zhost_clock, so that this object is always linked in.
extern "C" __attribute__((visibility("default"))) void zhost_clock_linked() {}

namespace zhost {

void PinClock(int64_t seconds, int milliseconds) {
  // Instants beyond what a count of milliseconds can hold are pinned at its ends.
  constexpr int64_t kLimit = INT64_MAX / 1000 - 1;
  const int64_t clamped = seconds > kLimit ? kLimit : seconds < -kLimit ? -kLimit : seconds;
  sPinnedMs.store(clamped * 1000 + milliseconds % 1000, std::memory_order_relaxed);
  sReads.store(0, std::memory_order_relaxed);
  sPinned.store(true, std::memory_order_release);
}

int PinnedClockReads() { return sReads.load(std::memory_order_relaxed); }

void UnpinClock() { sPinned.store(false, std::memory_order_release); }

}  // namespace zhost
