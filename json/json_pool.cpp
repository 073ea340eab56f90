#include "json_pool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#ifdef HORALUNE_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define HORALUNE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define HORALUNE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define HORALUNE_POISON(p, n) ((void)(p), (void)(n))
#define HORALUNE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace json_internal {
namespace {

constexpr size_t kClasses = kPoolMaxSize / kPoolGranule;
constexpr size_t kSlabBytes = 64 * 1024;
// Each size class cuts its blocks from runs of its own, so that a cache line or a page holds
// blocks of one class only: the blocks a class hands out lie close together, whatever order
// earlier documents released them in, and 64-byte blocks never straddle two lines.
constexpr size_t kRunBytes = 16 * 1024;
constexpr size_t kSlabAlignment = 64;
static_assert(kSlabBytes % kRunBytes == 0 && kRunBytes >= kPoolMaxSize, "runs tile a slab");
// A thread keeps at most about this many bytes of free blocks per class before it hands
// them over as one batch.
constexpr size_t kBatchBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* fNext;
};

struct Batch {
  FreeBlock* fHead;
  size_t fCount;
};

inline size_t ClassOf(size_t size) { return (size + kPoolGranule - 1) / kPoolGranule - 1; }
inline size_t ClassBytes(size_t cls) { return (cls + 1) * kPoolGranule; }
// Blocks per batch, by class (a table: the division would sit on the fast paths).
struct BatchTable {
  size_t fBlocks[kClasses];
  constexpr BatchTable() : fBlocks() {
    for (size_t cls = 0; cls < kClasses; ++cls)
      fBlocks[cls] = kBatchBytes / ((cls + 1) * kPoolGranule);
  }
};
constexpr BatchTable kBatchTable;
inline size_t BatchBlocks(size_t cls) { return kBatchTable.fBlocks[cls]; }

// The lists all threads share. Never destroyed, so that values released during the exit of
// the process (after static destructors ran) still find it; its slabs stay reachable.
struct Shared {
  std::mutex fMutex;
  std::vector<Batch> fBatches[kClasses];
  // The number of batches per class, read without the mutex so that a thread cutting new
  // blocks does not take it while the shared list is empty.
  std::atomic<size_t> fBatchCount[kClasses] = {};
  std::vector<void*> fSlabs;
};

Shared& TheShared() {
  static Shared* shared = new Shared;
  return *shared;
}

void PutBatch(size_t cls, FreeBlock* head, size_t count) noexcept {
  if (!head) return;
  Shared& shared = TheShared();
  std::lock_guard<std::mutex> lock(shared.fMutex);
  try {
    shared.fBatches[cls].push_back(Batch{head, count});
    shared.fBatchCount[cls].store(shared.fBatches[cls].size(), std::memory_order_relaxed);
  } catch (...) {
    // No room to record the batch: its blocks are lost to the pool but stay valid memory.
  }
}

bool TakeBatch(size_t cls, Batch& out) noexcept {
  Shared& shared = TheShared();
  if (shared.fBatchCount[cls].load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::mutex> lock(shared.fMutex);
  std::vector<Batch>& batches = shared.fBatches[cls];
  if (batches.empty()) return false;
  out = batches.back();
  batches.pop_back();
  shared.fBatchCount[cls].store(batches.size(), std::memory_order_relaxed);
  return true;
}

char* NewSlab() {
  char* slab = static_cast<char*>(::operator new(kSlabBytes, std::align_val_t(kSlabAlignment)));
  Shared& shared = TheShared();
  {
    std::lock_guard<std::mutex> lock(shared.fMutex);
    try {
      shared.fSlabs.push_back(slab);
    } catch (...) {
      ::operator delete(slab, std::align_val_t(kSlabAlignment));
      throw;
    }
  }
  HORALUNE_POISON(slab, kSlabBytes);
  return slab;
}

// One thread's free lists and the rest of its current slab. Trivially destructible and
// zero-initialised, so reaching it costs no initialisation check; the exit hook below hands
// its lists to the shared ones when the thread ends.
enum CacheState : unsigned char { kCacheFresh = 0, kCacheLive = 1, kCacheGone = 2 };

struct ThreadCache {
  FreeBlock* fFree[kClasses];
  size_t fCount[kClasses];
  char* fRun[kClasses];  // the rest of each class's current run
  char* fRunEnd[kClasses];
  char* fSlab;  // the rest of the slab that runs are cut from
  char* fSlabEnd;
  CacheState fState;
};

thread_local ThreadCache tCache;

// Registered on a thread's first slow allocation; its destructor runs at the thread's end.
struct ThreadExitHook {
  ThreadExitHook() = default;
  ThreadExitHook(const ThreadExitHook&) = delete;
  ThreadExitHook& operator=(const ThreadExitHook&) = delete;
  ~ThreadExitHook();
  // Forces the construction (and so the registration) of the hook.
  void Arm() volatile {}
};

thread_local ThreadExitHook tExitHook;

ThreadExitHook::~ThreadExitHook() {
  ThreadCache& cache = tCache;
  cache.fState = kCacheGone;
  for (size_t cls = 0; cls < kClasses; ++cls) {
    PutBatch(cls, cache.fFree[cls], cache.fCount[cls]);
    cache.fFree[cls] = nullptr;
    cache.fCount[cls] = 0;
  }
  // The rest of the slab is abandoned: it stays allocated and reachable through the registry.
}

inline FreeBlock* Pop(FreeBlock*& head, size_t bytes) {
  FreeBlock* block = head;
  HORALUNE_UNPOISON(block, bytes);
  head = block->fNext;
  return block;
}

inline void Push(FreeBlock*& head, void* p, size_t bytes) {
  FreeBlock* block = static_cast<FreeBlock*>(p);
  block->fNext = head;
  head = block;
  HORALUNE_POISON(block, bytes);
}

// The paths besides taking from and giving to a live thread's list, kept out of line so that
// those stay short.
__attribute__((noinline)) void* AllocateSlow(size_t size) {
  if (size > kPoolMaxSize) return ::operator new(size);
  const size_t cls = ClassOf(size == 0 ? 1 : size);
  const size_t bytes = ClassBytes(cls);
  ThreadCache& cache = tCache;
  if (cache.fState == kCacheFresh) {
    tExitHook.Arm();
    cache.fState = kCacheLive;
  }
  const bool live = cache.fState == kCacheLive;
  if (live && cache.fFree[cls]) {
    --cache.fCount[cls];
    return Pop(cache.fFree[cls], bytes);
  }
  Batch batch{};
  if (TakeBatch(cls, batch)) {
    FreeBlock* head = batch.fHead;
    void* block = Pop(head, bytes);
    if (live) {
      cache.fFree[cls] = head;
      cache.fCount[cls] = batch.fCount - 1;
    } else {
      PutBatch(cls, head, batch.fCount - 1);
    }
    return block;
  }
  if (!live) return ::operator new(bytes);  // the thread is ending: joins the pool on free
  if (static_cast<size_t>(cache.fRunEnd[cls] - cache.fRun[cls]) < bytes) {
    if (cache.fSlab == cache.fSlabEnd) {
      cache.fSlab = NewSlab();
      cache.fSlabEnd = cache.fSlab + kSlabBytes;
    }
    cache.fRun[cls] = cache.fSlab;
    cache.fRunEnd[cls] = cache.fSlab + kRunBytes;
    cache.fSlab += kRunBytes;
  }
  void* block = cache.fRun[cls];
  cache.fRun[cls] += bytes;
  HORALUNE_UNPOISON(block, bytes);
  return block;
}

__attribute__((noinline)) void FreeSlow(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kPoolMaxSize) {
    ::operator delete(p);
    return;
  }
  const size_t cls = ClassOf(size == 0 ? 1 : size);
  const size_t bytes = ClassBytes(cls);
  ThreadCache& cache = tCache;
  if (cache.fState == kCacheGone) {
    FreeBlock* head = nullptr;
    Push(head, p, bytes);
    PutBatch(cls, head, 1);
    return;
  }
  if (cache.fState == kCacheFresh) {
    // A thread that releases before it ever allocates: its lists must reach the shared ones
    // when it ends too.
    tExitHook.Arm();
    cache.fState = kCacheLive;
  }
  if (cache.fCount[cls] >= BatchBlocks(cls)) {
    PutBatch(cls, cache.fFree[cls], cache.fCount[cls]);
    cache.fFree[cls] = nullptr;
    cache.fCount[cls] = 0;
  }
  Push(cache.fFree[cls], p, bytes);
  ++cache.fCount[cls];
}

}  // namespace

void* PoolTake(size_t size) {
  // size - 1 wraps for 0, which takes the slow path with the sizes above the pool's.
  if (size - 1 < kPoolMaxSize) {
    const size_t cls = (size - 1) / kPoolGranule;
    ThreadCache& cache = tCache;
    // Only a live cache has blocks on its lists: a fresh one has none yet, and a gone one gave
    // them to the shared lists and takes no more.
    if (__builtin_expect(cache.fFree[cls] != nullptr, 1)) {
      --cache.fCount[cls];
      return Pop(cache.fFree[cls], ClassBytes(cls));
    }
  }
  return AllocateSlow(size);
}

void PoolGive(void* p, size_t size) noexcept {
  if (p && size - 1 < kPoolMaxSize) {
    const size_t cls = (size - 1) / kPoolGranule;
    ThreadCache& cache = tCache;
    if (__builtin_expect(cache.fState == kCacheLive && cache.fCount[cls] < BatchBlocks(cls), 1)) {
      Push(cache.fFree[cls], p, ClassBytes(cls));
      ++cache.fCount[cls];
      return;
    }
  }
  FreeSlow(p, size);
}

size_t PoolSharedBlocks(size_t size) {
  if (size == 0 || size > kPoolMaxSize) return 0;
  Shared& shared = TheShared();
  std::lock_guard<std::mutex> lock(shared.fMutex);
  size_t n = 0;
  for (const Batch& batch : shared.fBatches[ClassOf(size)]) n += batch.fCount;
  return n;
}

size_t PoolBatchBlocks(size_t size) {
  if (size == 0 || size > kPoolMaxSize) return 0;
  return BatchBlocks(ClassOf(size));
}

}  // namespace json_internal
