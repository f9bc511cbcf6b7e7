#pragma once

#include <cstddef>
#include <cstdint>

// The program's allocator: requests of at most 60 bytes, the bulk of the
// engine's allocations, come from one pool of 64-byte blocks that exists only
// while blocks of it are in use and only on machines with at least 128 MB;
// everything else goes to malloc. The pool is locked, so the audio, movie and
// worker threads may allocate at the same time as the main thread.
namespace kvq {

inline constexpr size_t kSmallBlockSize = 64;
inline constexpr size_t kSmallBlockLargestRequest = 60;
inline constexpr size_t kSmallBlockPoolBytes = 0x1000000;  // 16 MB
inline constexpr size_t kSmallBlockCount = kSmallBlockPoolBytes / kSmallBlockSize;
inline constexpr uint64_t kSmallBlockPoolMinimumMemory = 0x8000000;  // 128 MB of physical memory

// A block, or null: the pool is not allowed or cannot be made, the request is
// larger than 60 bytes, or only the pool's last block is left (it is never
// handed out). The first request of any size makes the pool.
void* AllocateSmallBlock(size_t size);
// True when the pointer lay inside the pool and was taken back. The last block
// returned frees the whole pool.
bool FreeSmallBlock(void* p);

// What the replaced operator new and operator delete do: the pool, else
// malloc (with the new-handler and std::bad_alloc when that fails too).
void* AllocateFromPool(size_t size);
void* AllocateFromPool(size_t size, size_t alignment);
void ReleaseToPool(void* p);

struct CSmallBlockPoolState {
  bool allowed;
  bool exists;
  const void* base;
  int32_t blocksInUse;
};
CSmallBlockPoolState GetSmallBlockPoolState();

// Forgets the memory check, so that the next request checks again with the
// given query of total physical memory (null: the system's). Tests only, and
// only while no block is in use.
void ResetSmallBlockPoolForTest(uint64_t (*physicalMemory)());

}  // namespace kvq
