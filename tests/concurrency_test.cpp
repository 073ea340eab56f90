// Every declaration of the module called from 16 threads at once, each thread with its own
// context, offset and objects, as a host runs scripts side by side. The module is loaded
// but no declaration has run before the threads are released together, so its one-time
// statics (user-data identifiers, constant texts, compiled patterns) are first reached
// concurrently. Built as its own executable: each test runs in a fresh process. Run under
// ThreadSanitizer by scripts/test; without it the test still checks that every thread got
// what one thread alone gets.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "module_host.h"
#include "reliability_support.h"

namespace horalune_test {
namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 3;

// Holds every thread until all have arrived, so that their first calls overlap.
class StartLine {
 public:
  explicit StartLine(int count) : fWaiting(count) {}
  void ArriveAndWait() {
    fWaiting.fetch_sub(1);
    while (fWaiting.load() > 0) std::this_thread::yield();
  }

 private:
  std::atomic<int> fWaiting;
};

// One thread's script: its offset first, then every declaration kRounds times, starting at
// a declaration of its own so that the threads enter the module in different places. The
// results are listed in declaration order of the last round.
std::vector<std::string> RunScript(int thread, int minutesEast) {
  zhost::Host& host = ModuleHost();
  const std::vector<const zhost::Function*> functions = host.Functions();
  ContextPtr context = host.NewContext();
  host.Call(*context, "Horalune.MinutesEastFromUTC", {Variant::Number(minutesEast)});
  std::vector<std::string> results(functions.size());
  for (int round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < functions.size(); ++k) {
      const size_t i = (k + static_cast<size_t>(thread) * 5) % functions.size();
      const zhost::Function& f = *functions[i];
      // The offset procedure would change this context's offset for the calls after it.
      const std::vector<VariantPtr> args =
          f.declaration.name == "Horalune.MinutesEastFromUTC"
              ? std::vector<VariantPtr>{Variant::Number(minutesEast)}
              : MainPathArguments(*context, f);
      const zhost::CallResult r = host.Call(*context, f, args);
      results[i] = std::to_string(r.status) + " " + Describe(r);
    }
  }
  for (const zhost::ErrorReport& report : context->Errors()) results.push_back(report.message);
  return results;
}

// The thread's offset: zones on both sides of UTC, whole and half hours.
int MinutesEast(int thread) { return (thread % 8 - 4) * 90; }

TEST(Concurrency, EveryDeclarationFromSixteenThreads) {
  zhost::Host& host = ModuleHost();
  ASSERT_EQ(host.Functions().size(), 65u);  // with the type: the 66 declarations
  zhost::PinClock(kReliabilityNow, 250);
  const int variantsBefore = zhost::LiveVariants();

  StartLine start(kThreads);
  std::vector<std::vector<std::string>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &start, &results] {
      start.ArriveAndWait();
      results[t] = RunScript(t, MinutesEast(t));
    });
  }
  for (std::thread& thread : threads) thread.join();

  // The same scripts one after the other give what each thread got.
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    EXPECT_EQ(results[t], RunScript(t, MinutesEast(t)));
  }
  EXPECT_EQ(host.LiveObjects(), 0);
  EXPECT_EQ(zhost::LiveVariants(), variantsBefore);
  zhost::UnpinClock();
}

}  // namespace
}  // namespace horalune_test
