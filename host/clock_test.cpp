#include <gtest/gtest.h>
#include <time.h>

#include <chrono>

#include "zhost.h"

namespace zhost {
namespace {

int64_t RealtimeMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

TEST(PinClock, PinsTimeAndTheRealtimeClockOnly) {
  const struct {
    int64_t seconds;
    int milliseconds;
    time_t expectedTime;
    int64_t expectedMs;
  } kCases[] = {
      {1709646300, 0, 1709646300, 1709646300000},
      {1709646300, 999, 1709646300, 1709646300999},
      {0, 1, 0, 1},
      {-1, 500, -1, -500},  // half a second before the epoch
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expectedMs);
    PinClock(c.seconds, c.milliseconds);
    time_t out = 0;
    EXPECT_EQ(time(&out), c.expectedTime);
    EXPECT_EQ(out, c.expectedTime);
    EXPECT_EQ(RealtimeMs(), c.expectedMs);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count(),
              c.expectedMs);
    EXPECT_EQ(PinnedClockReads(), 3);
  }

  // Other clocks run on.
  PinClock(1, 0);
  timespec a{}, b{};
  clock_gettime(CLOCK_MONOTONIC, &a);
  const timespec pause{0, 2000000};
  nanosleep(&pause, nullptr);
  clock_gettime(CLOCK_MONOTONIC, &b);
  EXPECT_GT(b.tv_sec * 1000000000L + b.tv_nsec, a.tv_sec * 1000000000L + a.tv_nsec);
  EXPECT_EQ(PinnedClockReads(), 0);  // only the pinned clock's readings count

  UnpinClock();
  // 2026-01-01: the real clock is back.
  EXPECT_GT(time(nullptr), 1767225600);
  EXPECT_GT(RealtimeMs(), int64_t{1767225600} * 1000);
}

}  // namespace
}  // namespace zhost
