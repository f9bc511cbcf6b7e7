/*
 * Checks a picture cache that counts users per path and holds idle pictures within a byte budget.
 * Acquire loads a file or shares the entry already there, and each Acquire is paired with a
 * Release by path or by pointer. On the last release a picture stays only if it was acquired with
 * the keep flag and the total is below the budget. Acquire may take the total over the budget;
 * TrimToBudget then frees idle pictures, lower priority first and the least recently acquired
 * first among equals.
 */
#include "graphics/image_cache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/file_path.h"
#include "graphics/image32.h"
#include "platform/system_info.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

constexpr int32_t kPriority = 1000;
constexpr int64_t kTenByTen = 10 * 10 * 4;

TEST(ImageCacheTest, BudgetFollowsPhysicalMemory) {
  constexpr uint64_t MiB = 1 << 20;
  // These results fit the memory beyond 64 MiB, held between 0 and 32 MiB: 80 - 64 = 16, while 128
  // - 64 = 64 is cut to 32. At 32 MiB an unsigned subtraction would wrap, so the lower bound has
  // to be applied with care.
  EXPECT_EQ(CImageCache::BudgetForPhysicalMemory(128 * MiB), 32 << 20);
  EXPECT_EQ(CImageCache::BudgetForPhysicalMemory(80 * MiB), 16 << 20);
  EXPECT_EQ(CImageCache::BudgetForPhysicalMemory(64 * MiB), 0);
  EXPECT_EQ(CImageCache::BudgetForPhysicalMemory(32 * MiB), 0);
  // 64 GiB is 2 to the power 36, whose low 32 bits are all zero; a size cut to 32 bits would give
  // a budget of 0 here.
  EXPECT_EQ(CImageCache::BudgetForPhysicalMemory(uint64_t{64} << 30), 32 << 20);
}

TEST(ImageCacheTest, ProcessCacheTakesTheBudgetOfThisMachine) {
  CMemoryStatus status;
  ASSERT_TRUE(GetMemoryStatus(status));
  EXPECT_EQ(GetImageCache().GetBudget(), CImageCache::BudgetForPhysicalMemory(status.totalPhysical));
  EXPECT_EQ(&GetImageCache(), &GetImageCache());
}

// Pictures p1.bmp to p6.bmp of 10 x 10 pixels (400 bytes each) in bg.dat.
class ImageCacheFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<CPackInputFile> files;
    for (uint32_t i = 1; i <= 6; ++i) {
      // Each picture is filled with its own number, so one pixel tells which file was loaded.
      std::vector<std::vector<uint32_t>> rows(10, std::vector<uint32_t>(10, i));
      files.push_back({"p" + std::to_string(i) + ".bmp", test::WriteBmp(test::BmpFromRows(40, 24, 0, rows))});
    }
    m_folder.WriteFile("bg.dat", BuildPackArchive(kPackFormatV5, "bg.dat", files));
  }

  static CFilePath P(int i) { return CFilePath("bg\\p" + std::to_string(i) + ".bmp"); }

  CTempGameFolder m_folder;
};

TEST_F(ImageCacheFilesTest, SamePathInAnyCaseSharesOnePicture) {
  CImageCache cache(0);
  CImage32* first = cache.Acquire(CFilePath("bg\\P1.BMP"), false, kPriority);
  CImage32* second = cache.Acquire(CFilePath("BG/p1.bmp"), false, kPriority);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetPixel(9, 9), 1u);
  EXPECT_EQ(cache.GetTotal(), kTenByTen);
  // Two acquisitions are open, so this release leaves one user. Releasing by path and by pointer
  // lowers the same count.
  cache.Release(P(1));
  EXPECT_TRUE(cache.Contains(P(1)));
  cache.ReleaseImage(first);
  EXPECT_FALSE(cache.Contains(P(1)));
  EXPECT_EQ(cache.GetTotal(), 0);
}

TEST_F(ImageCacheFilesTest, KeptPictureStaysIdleAndReturnsWithoutReading) {
  CImageCache cache(1000);
  CImage32* picture = cache.Acquire(P(2), true, kPriority);
  ASSERT_NE(picture, nullptr);
  cache.Release(P(2));
  EXPECT_TRUE(cache.Contains(P(2)));
  // With the archive gone, only the cache can still answer.
  std::filesystem::remove(m_folder.GetPath() + "bg.dat");
  EXPECT_EQ(cache.Acquire(P(2), false, kPriority), picture);
  // A null result for p3 proves that the archive can no longer be read, so the p2 above came from
  // memory.
  EXPECT_EQ(cache.Acquire(P(3), true, kPriority), nullptr);
}

TEST_F(ImageCacheFilesTest, PictureWithoutKeepOrOverBudgetIsFreedOnLastRelease) {
  CImageCache cache(kTenByTen);  // a kept picture alone already reaches it
  ASSERT_NE(cache.Acquire(P(1), false, kPriority), nullptr);
  cache.Release(P(1));
  EXPECT_FALSE(cache.Contains(P(1)));
  ASSERT_NE(cache.Acquire(P(2), true, kPriority), nullptr);
  // The total is 400 against a budget of 400, and reaching the budget is already enough to free
  // the picture.
  cache.Release(P(2));
  EXPECT_FALSE(cache.Contains(P(2)));

  CImageCache none(0);
  ASSERT_NE(none.Acquire(P(3), true, kPriority), nullptr);
  none.Release(P(3));
  EXPECT_FALSE(none.Contains(P(3)));
}

TEST_F(ImageCacheFilesTest, KeepOnceGivenStays) {
  CImageCache cache(1000);
  ASSERT_NE(cache.Acquire(P(1), true, kPriority), nullptr);
  // The second Acquire passes false for the keep flag, which does not take back the true given
  // before.
  ASSERT_NE(cache.Acquire(P(1), false, kPriority), nullptr);
  cache.Release(P(1));
  cache.Release(P(1));
  EXPECT_TRUE(cache.Contains(P(1)));
}

TEST_F(ImageCacheFilesTest, TrimmingFreesTheLeastRecentlyAcquiredFirst) {
  CImageCache cache(1300);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(cache.Acquire(P(i), true, kPriority), nullptr);
    cache.Release(P(i));
  }
  // Acquiring p1 again makes it the most recent of the three, so it moves from first to last in
  // the order of freeing.
  ASSERT_NE(cache.Acquire(P(1), true, kPriority), nullptr);
  cache.Release(P(1));
  // Each picture in use pushes the total over the budget by one idle picture.
  const int expectedFreed[] = {2, 3, 1};
  for (int step = 0; step < 3; ++step) {
    ASSERT_NE(cache.Acquire(P(4 + step), false, kPriority), nullptr);
    // Three pictures of 400 bytes plus the new one make 1600 against 1300. Acquire does not trim
    // by itself; the total stays there until TrimToBudget frees one picture and stops at 1200.
    EXPECT_EQ(cache.GetTotal(), 1600);
    cache.TrimToBudget();
    EXPECT_EQ(cache.GetTotal(), 1200);
    EXPECT_FALSE(cache.Contains(P(expectedFreed[step]))) << step;
    for (int later = step + 1; later < 3; ++later) EXPECT_TRUE(cache.Contains(P(expectedFreed[later])));
  }
  // Only pictures in use are left; trimming never frees them.
  cache.TrimToBudget();
  for (int i = 4; i <= 6; ++i) EXPECT_TRUE(cache.Contains(P(i)));
}

TEST_F(ImageCacheFilesTest, LowerPriorityGoesFirst) {
  CImageCache cache(2000);
  // p1 is the least recently acquired, so it would go first if its higher priority did not outrank
  // age.
  const int32_t priorities[] = {2000, 1000, 1000};
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(cache.Acquire(P(i), true, priorities[i - 1]), nullptr);
    cache.Release(P(i));
  }
  for (int i = 4; i <= 6; ++i) ASSERT_NE(cache.Acquire(P(i), false, kPriority), nullptr);
  // 2400 bytes against 2000: the order is p2, p3, then p1 of the higher priority.
  cache.TrimToBudget();
  // Freeing p2 brings the total to exactly 2000, which still counts as reaching the budget, so p3
  // goes too and trimming stops at 1600.
  EXPECT_FALSE(cache.Contains(P(2)));
  EXPECT_FALSE(cache.Contains(P(3)));
  EXPECT_TRUE(cache.Contains(P(1)));
}

TEST_F(ImageCacheFilesTest, SurplusReleaseNeverFreesAPictureInUse) {
  CImageCache cache(1000);
  CImage32* picture = cache.Acquire(P(1), true, kPriority);
  cache.Release(P(1));
  cache.Release(P(1));  // one too many: the idle entry stays as it was
  // If the surplus release had driven the count to -1, this Acquire would bring it back to 0 and a
  // picture in use would look idle.
  ASSERT_EQ(cache.Acquire(P(1), false, kPriority), picture);
  ASSERT_NE(cache.Acquire(P(2), false, kPriority), nullptr);
  ASSERT_NE(cache.Acquire(P(3), false, kPriority), nullptr);
  // Three pictures make 1200 bytes against 1000, so trimming has a reason to look for something to
  // free.
  cache.TrimToBudget();
  cache.PurgeUnused();
  EXPECT_TRUE(cache.Contains(P(1)));
  EXPECT_EQ(picture->GetPixel(0, 0), 1u);
}

TEST_F(ImageCacheFilesTest, ReleasesOfUnknownPathsOrPicturesDoNothing) {
  CImageCache cache(0);
  CImage32* picture = cache.Acquire(P(1), false, kPriority);
  CImage32 stranger;
  cache.Release(P(2));
  cache.ReleaseImage(&stranger);
  cache.ReleaseImage(nullptr);
  EXPECT_TRUE(cache.Contains(P(1)));
  EXPECT_EQ(picture->GetWidth(), 10);
}

TEST_F(ImageCacheFilesTest, MissingFileLeavesNoEntry) {
  CImageCache cache(1000);
  EXPECT_EQ(cache.Acquire(CFilePath("bg\\none.bmp"), true, kPriority), nullptr);
  EXPECT_FALSE(cache.Contains(CFilePath("bg\\none.bmp")));
  EXPECT_EQ(cache.Acquire(CFilePath("bg\\p1.gif"), true, kPriority), nullptr);
  EXPECT_EQ(cache.GetTotal(), 0);
}

TEST_F(ImageCacheFilesTest, PurgeFreesIdlePicturesAndClearFreesAll) {
  CImageCache cache(1000);
  ASSERT_NE(cache.Acquire(P(1), true, kPriority), nullptr);
  ASSERT_NE(cache.Acquire(P(2), true, kPriority), nullptr);
  cache.Release(P(1));
  // Purging ignores the budget: 800 of 1000 bytes are in use, yet the idle p1 goes.
  cache.PurgeUnused();
  EXPECT_FALSE(cache.Contains(P(1)));
  EXPECT_TRUE(cache.Contains(P(2)));
  // Clear also frees p2, which was never released, so pointers obtained from Acquire must not be
  // used after it.
  cache.Clear();
  EXPECT_FALSE(cache.Contains(P(2)));
  EXPECT_EQ(cache.GetTotal(), 0);
}

}  // namespace
}  // namespace kvq
