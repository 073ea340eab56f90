#include "json_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "json_array.h"
#include "json_object.h"
#include "json_value.h"

namespace {

using json_internal::PoolBatchBlocks;
using json_internal::PoolGive;
using json_internal::PoolSharedBlocks;
using json_internal::PoolTake;

TEST(JsonPool, BlocksAreAlignedDistinctAndWritable) {
  std::vector<void*> blocks;
  std::set<void*> seen;
  for (size_t size = 1; size <= json_internal::kPoolMaxSize + 40; size += 7) {
    void* p = PoolTake(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
    std::memset(p, 0xAB, size);
    EXPECT_TRUE(seen.insert(p).second);
    blocks.push_back(p);
  }
  size_t size = 1;
  for (void* p : blocks) {
    PoolGive(p, size);
    size += 7;
  }
  PoolGive(nullptr, 16);
}

TEST(JsonPool, FreedBlockIsReusedOnTheSameThread) {
  void* p = PoolTake(48);
  PoolGive(p, 48);
  void* q = PoolTake(40);  // the same size class
  EXPECT_EQ(p, q);
  PoolGive(q, 40);
}

TEST(JsonPool, BlocksFreedOnAnotherThreadReachTheSharedList) {
  // Blocks of a size class no value or member array uses, so other tests leave no batches
  // there.
  constexpr size_t kSize = 112;
  const size_t before = PoolSharedBlocks(kSize);
  const size_t count = 3 * PoolBatchBlocks(kSize) + 5;
  std::vector<void*> blocks;
  std::thread maker([&] {
    for (size_t i = 0; i < count; ++i) blocks.push_back(PoolTake(kSize));
  });
  maker.join();
  std::thread releaser([&] {
    for (void* p : blocks) PoolGive(p, kSize);
  });
  releaser.join();
  // Full batches went over while releasing, the rest when the releasing thread ended.
  EXPECT_EQ(PoolSharedBlocks(kSize), before + count);
  std::set<void*> given(blocks.begin(), blocks.end());
  std::thread taker([&] {
    std::vector<void*> again;
    size_t reused = 0;
    for (size_t i = 0; i < count; ++i) {
      again.push_back(PoolTake(kSize));
      if (given.count(again.back())) ++reused;
    }
    EXPECT_EQ(reused, count);
    for (void* p : again) PoolGive(p, kSize);
  });
  taker.join();
  EXPECT_EQ(PoolSharedBlocks(kSize), before + count);
}

TEST(JsonPool, ValuesMadeOnOneThreadAreReleasedOnOthers) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20;
  std::vector<std::vector<JsonValue*>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      for (int r = 0; r < kRounds; ++r) {
        JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(
            R"({"a":[1,2.5,"text that is longer than fifteen",true,false,null],"b":{"c":-3}})",
            nullptr, nullptr);
        ASSERT_TRUE(v);
        made[t].push_back(v.release());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  threads.clear();
  // Each thread releases the values another one made, while making new ones.
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      for (JsonValue* v : made[(t + 1) % kThreads]) {
        std::string text;
        v->WriteToString(text);
        EXPECT_EQ(text, R"({"a":[1,2.5,"text that is longer than fifteen",true,false,null],)"
                        R"("b":{"c":-3}})");
        EXPECT_TRUE(v->Release());
        JsonAutoRefPtr<JsonArray> fresh(new JsonArray);
        fresh->AddValueInternal(new JsonInteger(7LL));
        EXPECT_EQ(fresh->Size(), 1u);
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace
