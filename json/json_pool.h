// The block pool behind the value classes' operator new and delete.
//
// Values are small and made and dropped by the hundred thousand, so each size class (16-byte
// steps up to kPoolMaxSize) keeps freed blocks on a free list of the freeing thread and hands
// them out again before cutting new ones from 64 KiB slabs. A thread whose list grows long
// passes a batch to a list shared by all threads (under a mutex), and a thread that runs dry
// takes a batch from there, so a value made on one thread may be released on any other.
// Memory that blocks took stays in the pool for later values; larger sizes (classes derived
// elsewhere) go straight to the global operator new and delete.
//
// Under AddressSanitizer a free block is poisoned, so a use after release is still reported.
#ifndef HORALUNE_JSON_JSON_POOL_H_
#define HORALUNE_JSON_JSON_POOL_H_

#include <cstddef>

namespace json_internal {

constexpr size_t kPoolGranule = 16;
constexpr size_t kPoolMaxSize = 128;

// A block of at least size bytes, aligned to 16; throws std::bad_alloc when out of memory.
void* PoolAllocate(size_t size);
// Gives back a block from PoolAllocate with the same size; p may be null. Any thread may call
// it, whichever thread allocated the block.
void PoolFree(void* p, size_t size) noexcept;

// The blocks of one size class on the shared list; for tests only.
size_t PoolSharedBlocks(size_t size);
// Blocks per batch moved between a thread and the shared list; for tests only.
size_t PoolBatchBlocks();

}  // namespace json_internal

#endif  // HORALUNE_JSON_JSON_POOL_H_
