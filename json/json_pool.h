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
// Under AddressSanitizer a free block is poisoned, so a use after release is still reported.
#ifndef HORALUNE_JSON_JSON_POOL_H_
#define HORALUNE_JSON_JSON_POOL_H_

#include <cstddef>
#include <new>

namespace json_internal {

constexpr size_t kPoolGranule = 16;
constexpr size_t kPoolMaxSize = 512;

// A block of at least size bytes, aligned to 16; throws std::bad_alloc when out of memory.
void* PoolAllocate(size_t size);
// Gives back a block from PoolAllocate with the same size; p may be null. Any thread may call
// it, whichever thread allocated the block.
void PoolFree(void* p, size_t size) noexcept;

// The blocks of one size class on the shared list; for tests only.
size_t PoolSharedBlocks(size_t size);
// Blocks of one size class per batch moved between a thread and the shared list; for tests
// only.
size_t PoolBatchBlocks(size_t size);

// A standard allocator over the pool, for the containers inside values. Stateless: all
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
