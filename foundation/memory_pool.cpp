#include "foundation/memory_pool.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/system_info.h"

namespace kvq {
namespace {

uint64_t SystemPhysicalMemory() {
  CMemoryStatus status;
  return GetMemoryStatus(status) ? status.totalPhysical : 0;
}

// The pool's state. Blocks never handed out lie above nextUnused, in address
// order; returned blocks form a stack through their first bytes. Taking the
// stack first and then the next unused block hands blocks out in the order of
// one free list chained in address order, without touching 16 MB at once.
struct SmallBlockPool {
  std::mutex mutex;
  bool allowed = true;
  bool checked = false;
  uint8_t* base = nullptr;
  uint8_t* nextUnused = nullptr;
  void* freeHead = nullptr;
  int32_t blocksInUse = 0;
  uint64_t (*physicalMemory)() = SystemPhysicalMemory;
};

// Constant-initialised, so it serves allocations made before main.
constinit SmallBlockPool g_pool;

// The pool's last block is never handed out.
uint8_t* LastBlock() { return g_pool.base + kSmallBlockPoolBytes - kSmallBlockSize; }

bool InsidePool(const void* p) {
  const auto address = reinterpret_cast<uintptr_t>(p);
  const auto base = reinterpret_cast<uintptr_t>(g_pool.base);
  return g_pool.base != nullptr && address >= base && address < base + kSmallBlockPoolBytes;
}

bool EnsurePool() {
  if (g_pool.base != nullptr) return true;
  if (!g_pool.allowed) return false;
  if (!g_pool.checked) {
    g_pool.checked = true;
    if (g_pool.physicalMemory() < kSmallBlockPoolMinimumMemory) g_pool.allowed = false;
    if (!g_pool.allowed) return false;
  }
  g_pool.base = static_cast<uint8_t*>(std::malloc(kSmallBlockPoolBytes));
  // Without the 16 MB, every request goes to malloc instead of retrying the pool each time.
  if (g_pool.base == nullptr) g_pool.allowed = false;
  g_pool.nextUnused = g_pool.base;
  g_pool.freeHead = nullptr;
  return g_pool.base != nullptr;
}

void* TakeBlock() {
  if (g_pool.freeHead != nullptr) {
    void* block = g_pool.freeHead;
    std::memcpy(&g_pool.freeHead, block, sizeof(void*));
    return block;
  }
  if (g_pool.nextUnused == LastBlock()) return nullptr;
  void* block = g_pool.nextUnused;
  g_pool.nextUnused += kSmallBlockSize;
  return block;
}

void* AllocateFromHeap(size_t size, size_t alignment) {
  while (true) {
    void* p = alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__
                  ? std::malloc(size == 0 ? 1 : size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p != nullptr) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* AllocateSmallBlock(size_t size) {
  std::lock_guard lock(g_pool.mutex);
  if (!EnsurePool() || size > kSmallBlockLargestRequest) return nullptr;
  void* block = TakeBlock();
  if (block != nullptr) ++g_pool.blocksInUse;
  return block;
}

bool FreeSmallBlock(void* p) {
  std::lock_guard lock(g_pool.mutex);
  if (!InsidePool(p)) return false;
  std::memcpy(p, &g_pool.freeHead, sizeof(void*));
  g_pool.freeHead = p;
  if (--g_pool.blocksInUse == 0) {
    std::free(g_pool.base);
    g_pool.base = g_pool.nextUnused = nullptr;
    g_pool.freeHead = nullptr;
  }
  return true;
}

void* AllocateFromPool(size_t size) { return AllocateFromPool(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__); }

void* AllocateFromPool(size_t size, size_t alignment) {
  // Blocks lie 64 bytes apart from malloc's start, so they keep malloc's alignment.
  if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    if (void* block = AllocateSmallBlock(size)) return block;
  }
  return AllocateFromHeap(size, alignment);
}

void ReleaseToPool(void* p) {
  if (p != nullptr && !FreeSmallBlock(p)) std::free(p);
}

CSmallBlockPoolState GetSmallBlockPoolState() {
  std::lock_guard lock(g_pool.mutex);
  return {g_pool.allowed, g_pool.base != nullptr, g_pool.base, g_pool.blocksInUse};
}

void ResetSmallBlockPoolForTest(uint64_t (*physicalMemory)()) {
  std::lock_guard lock(g_pool.mutex);
  g_pool.allowed = true;
  g_pool.checked = false;
  g_pool.physicalMemory = physicalMemory != nullptr ? physicalMemory : SystemPhysicalMemory;
}

}  // namespace kvq
