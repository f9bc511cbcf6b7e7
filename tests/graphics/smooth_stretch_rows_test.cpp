/*
 * Checks the smooth stretching of pixel rows against ReferencePixel, which computes one
 * destination pixel directly from its source position. Positions are 16.16 fixed point: the whole
 * part picks the column or row, the next eight bits are the weight of its neighbour. The random
 * scenes compare both result sets and three builds with the reference, the long rows compare the
 * builds with each other, and the remaining tests use fixed inputs. Sources in the first two
 * groups sit in guarded buffers, so reading past their end faults as well as giving wrong pixels.
 */
#include "graphics/smooth_stretch_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/int_rect.h"
#include "tests/support/guarded_pixels.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

constexpr KernelCase kSmoothCases[] = {KernelCase::Opaque, KernelCase::Opacity, KernelCase::Alpha,
                                       KernelCase::AlphaOpacity};

// Byte 0 is the lowest, blue; byte 3 is alpha.
int Byte(u32 p, int i) { return (p >> (8 * i)) & 0xFF; }

// The sample and the combination written case by case from their
// description, for one destination pixel.
u32 ReferencePixel(const std::vector<u32>& src, int pitch, const SampleBounds& b, std::int64_t x, std::int64_t y,
                   bool plain, KernelCase kc, int o, u32 d) {
  // The shift rounds down, so -0x8000 gives column -1 and falls left of the bounds instead of
  // landing on column 0.
  const std::int64_t c = x >> 16, r = y >> 16;
  const int wx = int((x >> 8) & 0xFF), wy = int((y >> 8) & 0xFF);
  auto at = [&](std::int64_t col, std::int64_t row, int i) { return Byte(src[row * pitch + col], i); };
  // The maxima are the last usable column and row, not one past them. Requiring c < xMax keeps the
  // tap at c + 1 inside; a position on the last column counts as outside and uses that column
  // alone.
  const bool rowInside = b.yMin <= r && r < b.yMax, colInside = b.xMin <= c && c < b.xMax;
  const std::int64_t col = c < b.xMin ? b.xMin : b.xMax, row = r < b.yMin ? b.yMin : b.yMax;
  u32 sample = 0;
  for (int i = 0; i < 4; ++i) {
    int v;
    if (rowInside && colInside) {
      const int top = at(c, r, i) * (256 - wx) + at(c + 1, r, i) * wx;
      const int bottom = at(c, r + 1, i) * (256 - wx) + at(c + 1, r + 1, i) * wx;
      // The MMX set cuts each row's result to a byte before mixing the rows. With pixels 1 and 2
      // above 2 and 3 and both weights 128, top is 384 and bottom 640: plain gives 131072 >> 16 =
      // 2, MMX gives (1 * 128 + 2 * 128) >> 8 = 1.
      v = plain ? (top * (256 - wy) + bottom * wy) >> 16 : ((top >> 8) * (256 - wy) + (bottom >> 8) * wy) >> 8;
    } else if (rowInside) {
      v = (at(col, r, i) * (256 - wy) + at(col, r + 1, i) * wy) >> 8;
    } else if (colInside) {
      v = (at(c, row, i) * (256 - wx) + at(c + 1, row, i) * wx) >> 8;
    } else {
      v = at(col, row, i);
    }
    sample |= u32(v) << (8 * i);
  }
  const int a = int(sample >> 24);
  int w;
  switch (kc) {
    case KernelCase::Opacity:
      w = o;
      break;
    case KernelCase::Alpha:
      w = a;
      break;
    case KernelCase::AlphaOpacity:
      w = (a * o) >> 8;
      break;
    default:
      // The opaque case stores the sample whole, its alpha included, in both sets.
      return sample;
  }
  // The plain set keeps the destination's alpha and mixes three bytes; MMX mixes all four. A
  // weight of 0 returns d exactly, but 255 still leaves 1/256 of it.
  u32 out = plain ? d & 0xFF000000u : 0;
  for (int i = 0; i < (plain ? 3 : 4); ++i) out |= u32((Byte(sample, i) * w + Byte(d, i) * (256 - w)) >> 8) << (8 * i);
  return out;
}

struct Scene {
  int srcW, srcH, width, height;
  SampleBounds bounds;
  std::int64_t startX, stepX, startY, stepY;
};

Scene RandomScene(std::mt19937& rng) {
  Scene s;
  s.srcW = 1 + int(rng() % 23);
  s.srcH = 1 + int(rng() % 9);
  s.width = 1 + int(rng() % 41);
  s.height = 1 + int(rng() % 5);
  const int l = int(rng() % s.srcW), t = int(rng() % s.srcH);
  // l < srcW and t < srcH, so the divisors are at least 1 and the rect is never empty or outside
  // the picture.
  const CIntRect rect{l, t, l + 1 + int(rng() % (s.srcW - l)), t + 1 + int(rng() % (s.srcH - t))};
  s.bounds = MakeSampleBounds(s.srcW, s.srcH, rng() % 3 == 0 ? nullptr : &rect);
  // Positions from a pixel left of the picture to a pixel beyond it, steps
  // from shrinking by 3 to enlarging by 5.
  s.stepX = 13107 + rng() % (3 * 65536);
  s.stepY = 13107 + rng() % (3 * 65536);
  // The first sample falls in column -1 or 0. At the largest step, about 3.2 pixels, 41 columns
  // end far beyond a source at most 23 wide, so both edges get covered.
  s.startX = std::int64_t(rng() % (65536 * 2)) - 65536;
  s.startY = std::int64_t(rng() % (65536 * 2)) - 65536;
  return s;
}

u32 RandomPixel(std::mt19937& rng) {
  const u32 p = rng();
  // About a quarter of the pixels get alpha 0, so the alpha cases often meet a weight of 0.
  return rng() % 4 == 0 ? p & 0x00FFFFFF : p;
}

TEST(SmoothStretchRowsTest, EverySetFollowsTheSampleAndMixOnRandomScenes) {
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    const Scene s = RandomScene(rng);
    // The source fills its guarded buffer to the last pixel: a tap right of
    // or below the bounds faults.
    test::GuardedPixels src(std::size_t(s.srcW) * s.srcH);
    for (std::size_t i = 0; i < src.size(); ++i) src.data()[i] = RandomPixel(rng);
    const std::vector<u32> copy(src.data(), src.data() + src.size());
    std::vector<u32> start(std::size_t(s.width) * s.height);
    for (u32& p : start) p = rng();
    const int o = int(rng() % 255);
    for (KernelCase kc : kSmoothCases) {
      for (KernelPath set : {KernelPath::Plain, KernelPath::Mmx}) {
        for (LaneBuild build : {LaneBuild::Vector, LaneBuild::Wide, LaneBuild::Emulated}) {
          // The kernels mix into what is already there, so each run needs its own copy of start,
          // and the reference reads the old value from start, not from dst.
          std::vector<u32> dst = start;
          const SmoothBlock b{dst.data(), s.width,  s.width,  s.height, src.data(), s.srcW,
                              s.bounds,   s.startX, s.stepX, s.startY, s.stepY};
          SmoothStretchRows(kc, o, set, build, b);
          for (int j = 0; j < s.height; ++j) {
            for (int i = 0; i < s.width; ++i) {
              const std::size_t k = std::size_t(j) * s.width + i;
              // The position is computed afresh for each pixel, so a kernel that adds up steps
              // must not drift from it.
              const u32 want = ReferencePixel(copy, s.srcW, s.bounds, s.startX + i * s.stepX, s.startY + j * s.stepY,
                                              set == KernelPath::Plain, kc, o, start[k]);
              ASSERT_EQ(dst[k], want) << "round " << round << " case " << int(kc) << " set " << int(set)
                                      << " build " << int(build) << " at " << i << "," << j;
            }
          }
        }
      }
    }
  }
}

// Rows long enough for the vector passes' blocks of eight columns at every
// scale they treat differently: taps within eight pixels, within sixteen, and
// farther apart; the right edge of the row lies on a guard page.
TEST(SmoothStretchRowsTest, VectorRowsMatchTheModelOnLongRows) {
  const std::uint32_t seed = 314159;
  std::mt19937 rng(seed);
  const std::int64_t steps[] = {21845, 40000, 65536, 70000, 98304, 131072, 131073, 150000, 196608};
  for (std::int64_t step : steps) {
    for (int round = 0; round < 4; ++round) {
      const int srcW = 40 + int(rng() % 90), srcH = 3 + int(rng() % 12);
      // At least 40 source columns at a step of at most 3 pixels give 13 or more columns, so a
      // full block of eight always occurs; the extra 0 to 8 columns can run past the right edge.
      // The height is at least 1, as srcH is 3 or more.
      const int width = int((std::int64_t(srcW) << 16) / step) + int(rng() % 9);
      const int height = int((std::int64_t(srcH) << 16) / step);
      test::GuardedPixels src(std::size_t(srcW) * srcH);
      for (std::size_t i = 0; i < src.size(); ++i) src.data()[i] = RandomPixel(rng);
      std::vector<u32> start(std::size_t(width) * height);
      for (u32& p : start) p = rng();
      // Lines up pixel centres, then shifts by up to 1/32 pixel. At step 131072 the unshifted
      // start is 32768, halfway between columns 0 and 1.
      const std::int64_t startX = step / 2 - 32768 + std::int64_t(rng() % 4096) - 2048;
      const int o = int(rng() % 255);
      for (KernelCase kc : kSmoothCases) {
        std::vector<u32> results[3];
        const LaneBuild builds[] = {LaneBuild::Vector, LaneBuild::Wide, LaneBuild::Emulated};
        for (int k = 0; k < 3; ++k) {
          results[k] = start;
          SmoothStretchRows(kc, o, KernelPath::Mmx, builds[k],
                            {results[k].data(), width, width, height, src.data(), srcW,
                             MakeSampleBounds(srcW, srcH, nullptr), startX, step, 0, step});
        }
        // Index 2 is the emulated build, which serves as the model for the other two.
        ASSERT_EQ(results[0], results[2]) << "seed " << seed << " step " << step << " case " << int(kc);
        ASSERT_EQ(results[1], results[2]) << "seed " << seed << " step " << step << " case " << int(kc);
      }
    }
  }
}

TEST(SmoothStretchRowsTest, BoundsComeFromARectLeftOfTheRightEdgeOnly) {
  const CIntRect inner{2, 3, 6, 8};
  const CIntRect reachingRight{2, 3, 10, 8};
  const CIntRect outside{-4, -2, 5, 20};
  struct Case {
    const CIntRect* rect;
    SampleBounds want;
  };
  const Case cases[] = {
      {nullptr, {0, 0, 9, 11}},
      {&inner, {2, 3, 5, 7}},
      {&reachingRight, {0, 0, 9, 11}},  // the whole picture, left and top too
      {&outside, {0, 0, 4, 11}},        // kept inside the picture
  };
  for (const Case& c : cases) {
    // The picture is 10 by 12, so its last column and row are 9 and 11. For the inner rect, right
    // 6 and bottom 8 become the inclusive 5 and 7.
    const SampleBounds b = MakeSampleBounds(10, 12, c.rect);
    EXPECT_EQ(b.xMin, c.want.xMin);
    EXPECT_EQ(b.yMin, c.want.yMin);
    EXPECT_EQ(b.xMax, c.want.xMax);
    EXPECT_EQ(b.yMax, c.want.yMax);
  }
}

// At scale 1 on whole pixels every weight is 0: each pixel is its source pixel.
TEST(SmoothStretchRowsTest, ScaleOneReproducesTheSource) {
  std::mt19937 rng(5);
  std::vector<u32> src(13 * 4);
  for (u32& p : src) p = rng();
  for (KernelPath set : {KernelPath::Plain, KernelPath::Mmx}) {
    std::vector<u32> dst(src.size());
    // In the last column and row there is no neighbour to mix with, yet a weight of 0 still gives
    // (v * 256) >> 8 = v.
    SmoothStretchRows(KernelCase::Opaque, 255, set, LaneBuild::Vector,
                      {dst.data(), 13, 13, 4, src.data(), 13, MakeSampleBounds(13, 4, nullptr), 0, 65536, 0, 65536});
    EXPECT_EQ(dst, src);
  }
}

TEST(SmoothStretchRowsTest, HandComputedSamples) {
  // Two columns 0 and 200 in blue, one row; a second row of 100 and 50.
  const std::vector<u32> src = {0xFF000000, 0xFF0000C8, 0xFF000064, 0xFF000032};
  // Both maxima are 1, so mixing across or down takes place only where the whole part of the
  // position is 0.
  const SampleBounds b = MakeSampleBounds(2, 2, nullptr);
  struct Case {
    std::int64_t x, y;
    KernelPath set;
    u32 want;
  };
  const Case cases[] = {
      // A quarter across, a quarter down: top 50, bottom 87.5.
      // Plain: (50 * 256 * 192 + 87.5 * 256 * 64) >> 16 = 59; MMX: (50 * 192 + 87 * 64) >> 8 = 59.
      {0x4000, 0x4000, KernelPath::Plain, 0xFF00003B},
      {0x4000, 0x4000, KernelPath::Mmx, 0xFF00003B},
      // Half a pixel left of column 0 takes column 0 alone, interpolated down.
      {-0x8000, 0x8000, KernelPath::Mmx, 0xFF000032},
      // The last column is not mixed with a column beyond it: (200 + 50) / 2.
      {0x18000, 0x8000, KernelPath::Plain, 0xFF00007D},
      // Below the last row: that row alone, across: (100 * 128 + 50 * 128) >> 8.
      {0x8000, 0x18000, KernelPath::Plain, 0xFF00004B},
  };
  for (const Case& c : cases) {
    u32 dst = 0;
    // One pixel with steps of 0: the start position is the position sampled.
    SmoothStretchRows(KernelCase::Opaque, 255, c.set, LaneBuild::Vector,
                      {&dst, 1, 1, 1, src.data(), 2, b, c.x, 0, c.y, 0});
    EXPECT_EQ(dst, c.want) << std::hex << c.x << " " << c.y;
  }
}

TEST(SmoothStretchRowsTest, ClearSourceLeavesTheDestinationOnBothSets) {
  // The colour bytes are not 0, so a weight other than 0 would show in the result. The start
  // -16384 is the centred one for doubling: 32768 / 2 - 32768.
  const std::vector<u32> src(8 * 8, 0x00FF8040);
  for (KernelPath set : {KernelPath::Plain, KernelPath::Mmx}) {
    std::vector<u32> dst(16 * 16, 0x7F102030);
    SmoothStretchRows(KernelCase::Alpha, 255, set, LaneBuild::Vector,
                      {dst.data(), 16, 16, 16, src.data(), 8, MakeSampleBounds(8, 8, nullptr), -16384, 32768,
                       -16384, 32768});
    EXPECT_EQ(dst, std::vector<u32>(16 * 16, 0x7F102030));
  }
}

}  // namespace
}  // namespace kvq
