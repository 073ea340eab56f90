// The block pool behind the value classes' operator new and delete.
//
// Values, and the member arrays of small objects, are small and made and dropped by the
// hundred thousand, so each size class (16-byte steps up to kPoolMaxSize) keeps freed blocks
// on a free list of the freeing thread and hands them out again before cutting new ones from
// runs of their own class (16 KiB pieces of 64 KiB slabs, aligned to cache lines). A thread
// whose list grows long passes a batch to a list shared by all threads (under a mutex), and a
// thread that runs dry takes a batch from there, so a value made on one thread may be
// released on any other. Memory that blocks took stays in the pool for later values; larger
// sizes (classes derived elsewhere) go straight to the global operator new and delete.
//
// Under AddressSanitizer the values do not use the pool: PoolAllocate and PoolFree hand every
// block to the global allocator and free it there, so that the leak checker reports a value
// that is never released together with everything it owns (the pool's slabs stay reachable,
// and with them whatever their blocks point to), and the sanitizer's quarantine catches a
// value used after its release. The pool itself (PoolTake, PoolGive) is still built and
// tested there, its free blocks poisoned.
#ifndef HORALUNE_JSON_JSON_POOL_H_
#define HORALUNE_JSON_JSON_POOL_H_

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define HORALUNE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HORALUNE_POOL_ASAN 1
#endif
#endif

namespace json_internal {

constexpr size_t kPoolGranule = 16;
constexpr size_t kPoolMaxSize = 512;

// Whether the values' blocks come from the pool (false under AddressSanitizer).
#ifdef HORALUNE_POOL_ASAN
constexpr bool kValuesUsePool = false;
#else
constexpr bool kValuesUsePool = true;
#endif

// A block of the pool of at least size bytes, aligned to 16; throws std::bad_alloc when out of
// memory.
void* PoolTake(size_t size);
// Gives back a block from PoolTake with the same size; p may be null. Any thread may call it,
// whichever thread took the block.
void PoolGive(void* p, size_t size) noexcept;

// The blocks of the values and of the storage inside them: the pool's, or under
// AddressSanitizer the global allocator's. PoolFree takes a block from PoolAllocate with the
// same size; p may be null; any thread may call it.
inline void* PoolAllocate(size_t size) {
  if constexpr (kValuesUsePool) return PoolTake(size);
  return ::operator new(size);
}
inline void PoolFree(void* p, size_t size) noexcept {
  if constexpr (kValuesUsePool) {
    PoolGive(p, size);
  } else {
    ::operator delete(p);  // unsized: not every compiler declares the sized form by default
  }
}

// The pool's blocks of one size class on the shared list; for tests only.
size_t PoolSharedBlocks(size_t size);
// Blocks of one size class per batch moved between a thread and the shared list; for tests
// only.
size_t PoolBatchBlocks(size_t size);

// A standard allocator over PoolAllocate, for the containers inside values. Stateless: all
// instances are equal, so containers swap and move their storage freely.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(PoolAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { PoolFree(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const PoolAllocator<U>&) const noexcept {
    return false;
  }
};

}  // namespace json_internal

#endif  // HORALUNE_JSON_JSON_POOL_H_
