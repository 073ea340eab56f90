// Every declaration of the module called from 16 threads at once, each thread with its own
// context, offset and objects, as a host runs scripts side by side; and documents used from
// many threads as the host may use them. The module is loaded
// but no declaration has run before the threads are released together, so its one-time
// statics (user-data identifiers, constant texts, compiled patterns) are first reached
// concurrently. Built as its own executable: each test runs in a fresh process. Run under
// ThreadSanitizer by scripts/test; without it the test still checks that every thread got
// what one thread alone gets.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "JSONWrapper.h"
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

// One document's status and message read from many threads while one thread keeps setting
// them by its operations, and other threads parse into documents of their own: the status
// is the only shared state of a document, and the reader and writer share none.
TEST(Concurrency, StatusReadsWhileOtherDocumentsParse) {
  using Zarnel::IJSON;
  using Zarnel::JSON::JSONWrapper;
  constexpr int kOperations = 2000;
  const std::string kMissText = "Could not find member 'missing'";
  Zarnel::AutoRefPtr<JSONWrapper> shared = JSONWrapper::Create("{\"a\":1.5}", true);
  ASSERT_TRUE(shared);

  StartLine start(kThreads);
  std::atomic<int> wrongReads{0};
  std::atomic<int> wrongParses{0};
  std::vector<std::thread> threads;
  // The one thread that uses the shared document's tree: a miss sets an error, a hit clears it.
  threads.emplace_back([&] {
    start.ArriveAndWait();
    double value = 0;
    for (int i = 0; i < kOperations; ++i) {
      shared->Interface_GetDouble(i % 2 == 0 ? "missing" : "a", &value);
    }
  });
  for (int t = 1; t < kThreads / 2; ++t) {
    threads.emplace_back([&] {
      start.ArriveAndWait();
      char message[128];
      for (int i = 0; i < kOperations; ++i) {
        const IJSON::Status status = shared->Interface_GetErrorStatus();
        shared->Interface_GetErrorMessage(message, sizeof message, nullptr);
        const std::string text = message;
        if ((status != IJSON::kStatusOk && status != IJSON::kStatusError) ||
            (!text.empty() && text != kMissText)) {
          wrongReads.fetch_add(1);
        }
      }
    });
  }
  for (int t = kThreads / 2; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.ArriveAndWait();
      Zarnel::AutoRefPtr<JSONWrapper> own = JSONWrapper::CreateNull();
      for (int i = 0; i < kOperations / 10; ++i) {
        const std::string text = "{\"thread\":" + std::to_string(t) + ",\"items\":[" +
                                 std::to_string(i) + ",2.5,\"x\",true,null,{\"k\":[]}]}";
        std::string back;
        if (!own->Interface_Parse(text.c_str()) || (own->ToString(back, ""), back != text) ||
            own->Interface_Parse("{\"broken\":") ||
            own->Interface_GetErrorStatus() != IJSON::kStatusError) {
          wrongParses.fetch_add(1);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrongReads.load(), 0);
  EXPECT_EQ(wrongParses.load(), 0);
}

}  // namespace
}  // namespace horalune_test
