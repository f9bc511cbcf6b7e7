/*
 * Exercises the small block pool both directly and through the allocation paths that fall back to
 * the heap. The pool appears with the first request if the machine has enough memory, hands out
 * blocks in address order, reuses returned ones first and disappears when the last one comes back.
 * It is shared global state, so the fixture resets it around each test, and a test must return its
 * blocks before it ends.
 */
#include "foundation/memory_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace kvq {
namespace {

// Stand in for the query of the machine's memory, one byte below the limit and exactly on it.
uint64_t SmallMachine() { return kSmallBlockPoolMinimumMemory - 1; }
uint64_t LargeMachine() { return kSmallBlockPoolMinimumMemory; }

// The end of the range is exclusive, and without a pool no address counts as inside.
bool InPool(const void* p) {
  const CSmallBlockPoolState state = GetSmallBlockPoolState();
  const auto* base = static_cast<const uint8_t*>(state.base);
  return state.exists && p >= base && p < base + kSmallBlockPoolBytes;
}

// Each test starts and must end without a pool.
class MemoryPoolTest : public testing::Test {
 protected:
  void SetUp() override { ResetSmallBlockPoolForTest(LargeMachine); }
  void TearDown() override {
    // Checked before the reset, while the state is still the one the test left behind.
    EXPECT_FALSE(GetSmallBlockPoolState().exists) << "a block was not returned";
    ResetSmallBlockPoolForTest(nullptr);
  }
};

TEST_F(MemoryPoolTest, SmallRequestsComeFromThePoolLargerOnesDoNot) {
  // 61 bytes is one more than a block serves. The null result sends the caller to the heap, yet
  // the pool has been made and stays although no block is out.
  void* large = AllocateSmallBlock(61);
  EXPECT_EQ(large, nullptr);
  EXPECT_TRUE(GetSmallBlockPoolState().exists) << "the first request of any size makes the pool";
  void* sixty = AllocateSmallBlock(60);
  void* zero = AllocateSmallBlock(0);
  EXPECT_TRUE(InPool(sixty));
  EXPECT_TRUE(InPool(zero));
  EXPECT_EQ(static_cast<uint8_t*>(zero) - static_cast<uint8_t*>(sixty), static_cast<ptrdiff_t>(kSmallBlockSize))
      << "blocks go out in address order";
  EXPECT_EQ(AllocateSmallBlock(SIZE_MAX), nullptr) << "a huge request never becomes a small one";
  EXPECT_EQ(GetSmallBlockPoolState().blocksInUse, 2);
  int onStack = 0;
  // False tells the caller that the address is not the pool's and has to be released elsewhere.
  EXPECT_FALSE(FreeSmallBlock(&onStack));
  EXPECT_TRUE(FreeSmallBlock(zero));
  EXPECT_EQ(AllocateSmallBlock(8), zero) << "the last block returned is the first reused";
  EXPECT_TRUE(FreeSmallBlock(zero));
  EXPECT_TRUE(FreeSmallBlock(sixty));
}

TEST_F(MemoryPoolTest, TheLastBlockReturnedReleasesThePool) {
  void* first = AllocateSmallBlock(16);
  const void* base = GetSmallBlockPoolState().base;
  EXPECT_EQ(first, base);
  EXPECT_TRUE(FreeSmallBlock(first));
  EXPECT_FALSE(GetSmallBlockPoolState().exists);
  EXPECT_FALSE(FreeSmallBlock(first)) << "the pool is gone";
  void* again = AllocateSmallBlock(16);
  EXPECT_EQ(again, GetSmallBlockPoolState().base) << "a fresh pool hands out its first block";
  EXPECT_TRUE(FreeSmallBlock(again));
}

TEST_F(MemoryPoolTest, ThePoolsLastBlockIsNeverHandedOut) {
  std::vector<void*> blocks;
  // Takes one block fewer than the pool holds. The last one handed out therefore starts two block
  // sizes before the end of the pool.
  for (size_t i = 0; i + 1 < kSmallBlockCount; ++i) blocks.push_back(AllocateSmallBlock(32));
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), nullptr), 0);
  EXPECT_EQ(blocks.back(),
            static_cast<const uint8_t*>(GetSmallBlockPoolState().base) + kSmallBlockPoolBytes - 2 * kSmallBlockSize);
  EXPECT_EQ(AllocateSmallBlock(32), nullptr) << "262,143 blocks are out: the next request goes to malloc";
  // The block goes back and comes out again at the same address, so the final loop returns each
  // address once.
  EXPECT_TRUE(FreeSmallBlock(blocks[100]));
  EXPECT_EQ(AllocateSmallBlock(32), blocks[100]) << "a returned block still serves";
  for (void* block : blocks) EXPECT_TRUE(FreeSmallBlock(block));
}

TEST_F(MemoryPoolTest, BelowTheMemoryLimitThereIsNoPool) {
  ResetSmallBlockPoolForTest(SmallMachine);
  EXPECT_EQ(AllocateSmallBlock(8), nullptr);
  EXPECT_FALSE(GetSmallBlockPoolState().exists);
  EXPECT_FALSE(GetSmallBlockPoolState().allowed);
  // The caller still gets memory, from the heap, and the release must find its way back there.
  void* p = AllocateFromPool(8);
  EXPECT_FALSE(FreeSmallBlock(p));
  ReleaseToPool(p);
}

TEST_F(MemoryPoolTest, OperatorNewPathsUseThePoolThenTheHeap) {
  void* small = AllocateFromPool(24);
  void* large = AllocateFromPool(4096);
  void* aligned = AllocateFromPool(24, 64);
  EXPECT_TRUE(InPool(small));
  EXPECT_FALSE(InPool(large));
  EXPECT_FALSE(InPool(aligned)) << "over-aligned requests go to the heap";
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
  std::memset(large, 1, 4096);
  ReleaseToPool(small);
  ReleaseToPool(large);
  ReleaseToPool(aligned);
  ReleaseToPool(nullptr);
}

// At most 4 * 5000 = 20,000 blocks are out at once, far below the pool's limit. Each thread fills
// its blocks with its own number and checks them after taking the whole batch, so a block given to
// two threads shows foreign bytes. Between rounds the count may drop to zero, which releases and
// remakes the pool while other threads use it.
TEST_F(MemoryPoolTest, ThreadsAllocateAndReleaseAtTheSameTime) {
  constexpr int kThreads = 4;
  constexpr int kBlocks = 5000;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 4; ++round) {
        std::vector<uint8_t*> mine;
        for (int i = 0; i < kBlocks; ++i) {
          auto* block = static_cast<uint8_t*>(AllocateFromPool(40));
          std::memset(block, t + 1, 40);
          mine.push_back(block);
        }
        for (uint8_t* block : mine) {
          // Each thread writes to its own element, so the counters need no lock; they are read
          // after the joins.
          for (int k = 0; k < 40; ++k) failures[t] += block[k] != t + 1;
          ReleaseToPool(block);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0)) << "no block was handed to two threads";
}

}  // namespace
}  // namespace kvq
