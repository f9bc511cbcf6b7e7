#include "graphics/kernel_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/graphics/kernel_reference.h"
#include "tests/support/guarded_pixels.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

constexpr KernelMode kModes[] = {KernelMode::Normal,   KernelMode::Add,    KernelMode::Sub,
                                 KernelMode::Multiply, KernelMode::Screen, KernelMode::Overlay};
constexpr KernelCase kCases[] = {KernelCase::Opaque, KernelCase::Half, KernelCase::Opacity, KernelCase::Alpha,
                                 KernelCase::AlphaOpacity};
constexpr KernelPath kSets[] = {KernelPath::Plain, KernelPath::Mmx, KernelPath::Sse};
// Wide is the AVX2 rows where the processor has them (SSE2 elsewhere).
constexpr LaneBuild kBuilds[] = {LaneBuild::Vector, LaneBuild::Wide, LaneBuild::Emulated};
// Direct callers may pass any opacity from 0 to 254; the named kernels hold
// others to 0 to 255.
constexpr int kOpacities[] = {0, 1, 2, 63, 127, 128, 129, 200, 253, 254, 255};

std::string Describe(KernelMode m, KernelCase c, KernelPath p, int o) {
  static const char* const modes[] = {"Normal", "Add", "Sub", "Multiply", "Screen", "Overlay"};
  static const char* const cases[] = {"Opaque", "Half", "Opacity", "Alpha", "AlphaOpacity"};
  static const char* const sets[] = {"plain", "MMX", "SSE"};
  return std::string(modes[int(m)]) + " " + cases[int(c)] + " " + sets[int(p)] + " o=" + std::to_string(o);
}

const char* BuildName(LaneBuild build) {
  return build == LaneBuild::Vector ? " vector" : build == LaneBuild::Wide ? " wide" : " model";
}

bool UsesOpacity(KernelCase c) { return c == KernelCase::Opacity || c == KernelCase::AlphaOpacity; }

// The sets a kernel really has: SSE only where it has its own.
std::vector<KernelPath> SetsOf(KernelMode m, KernelCase c) {
  std::vector<KernelPath> sets = {KernelPath::Plain, KernelPath::Mmx};
  if (HasSseSet(m, c)) sets.push_back(KernelPath::Sse);
  return sets;
}

using test::MakeSweep;
using test::Sweep;

// Runs one kernel over the sweep laid out as 256 rows of 256 pixels, as a
// translation or as a stretch at scale 1, and compares with the tables.
void CheckSweep(const Sweep& sw, bool stretch, KernelMode m, KernelCase c, KernelPath set, LaneBuild build,
                int o) {
  std::vector<u32> out = sw.dst;
  if (stretch) {
    const StretchBlock b{out.data(), 256, 256, 256, sw.src.data(), 256, 0, 0, 65536, 0, 65536};
    StretchRows(m, c, o, set, build, b);
  } else {
    TranslateRows(m, c, o, set, build, {out.data(), 256, sw.src.data(), 256, 256, 256});
  }
  int failures = 0;
  for (std::size_t i = 0; i < out.size() && failures < 3; ++i) {
    const u32 want = test::ExpectedPixel(m, c, set, sw.src[i], sw.dst[i], o);
    if (out[i] != want) {
      ++failures;
      ADD_FAILURE() << Describe(m, c, set, o) << (stretch ? " stretch" : " translation")
                    << BuildName(build) << std::hex << " s=" << sw.src[i]
                    << " d=" << sw.dst[i] << " got " << out[i] << " want " << want;
    }
  }
}

TEST(KernelRowsTest, EveryResultSetFollowsItsTableOverAllValues) {
  const Sweep sw = MakeSweep();
  for (bool stretch : {false, true}) {
    for (KernelMode m : kModes) {
      for (KernelCase c : kCases) {
        if (stretch && c == KernelCase::Half) continue;
        for (KernelPath set : SetsOf(m, c)) {
          for (LaneBuild build : kBuilds) {
            if (set == KernelPath::Plain && build == LaneBuild::Emulated) continue;
            if (!UsesOpacity(c)) {
              CheckSweep(sw, stretch, m, c, set, build, 255);
              continue;
            }
            for (int o : kOpacities) CheckSweep(sw, stretch, m, c, set, build, o);
          }
        }
      }
    }
  }
}

// A stretch at 128 is the opacity formula, not the half kernel.
TEST(KernelRowsTest, StretchAtHalfUsesTheOpacityFormula) {
  const Sweep sw = MakeSweep();
  CheckSweep(sw, true, KernelMode::Normal, KernelCase::Opacity, KernelPath::Mmx, LaneBuild::Vector, 128);
  std::vector<u32> half = sw.dst, opacity = sw.dst;
  const StretchBlock b{half.data(), 256, 256, 256, sw.src.data(), 256, 0, 0, 65536, 0, 65536};
  StretchRows(KernelMode::Normal, KernelCase::Half, 128, KernelPath::Plain, LaneBuild::Vector, b);
  StretchBlock o = b;
  o.dst = opacity.data();
  StretchRows(KernelMode::Normal, KernelCase::Opacity, 128, KernelPath::Plain, LaneBuild::Vector, o);
  EXPECT_EQ(half, opacity);
}

// Pixels worked out by hand from the formulas.
struct HandCase {
  const char* what;
  KernelMode mode;
  KernelCase kc;
  KernelPath set;
  u32 s, d;
  int o;
  u32 want;
};

TEST(KernelRowsTest, HandComputedPixels) {
  using M = KernelMode;
  using C = KernelCase;
  constexpr KernelPath P = KernelPath::Plain, X = KernelPath::Mmx, S = KernelPath::Sse;
  const HandCase cases[] = {
      {"copy keeps the source alpha", M::Normal, C::Opaque, X, 0x12345678, 0xFFFFFFFF, 255, 0x12345678},
      {"alpha 0 leaves the pixel", M::Normal, C::Alpha, P, 0x00FFFFFF, 0x80102030, 255, 0x80102030},
      {"alpha 0 leaves the pixel", M::Normal, C::Alpha, X, 0x00FFFFFF, 0x80102030, 255, 0x80102030},
      {"alpha 255 copies", M::Normal, C::Alpha, P, 0xFF0A0B0C, 0x80102030, 255, 0xFF0A0B0C},
      {"alpha 255 copies", M::Normal, C::Alpha, X, 0xFF0A0B0C, 0x80102030, 255, 0xFF0A0B0C},
      // a = 128: (200 * 128 + 100 * 128) >> 8 = 150; MMX alpha (128*128 + 64*128) >> 8 = 96.
      {"alpha 128 mixes", M::Normal, C::Alpha, P, 0x80C8C8C8, 0x40646464, 255, 0x00969696},
      {"alpha 128 mixes", M::Normal, C::Alpha, X, 0x80C8C8C8, 0x40646464, 255, 0x60969696},
      {"add alpha 255 exact", M::Add, C::Alpha, P, 0xFFFFFFFF, 0x10010101, 255, 0x10FFFFFF},
      // MMX: d + (255 * 255) >> 8 = 1 + 254 = 255 in colour; alpha 16 + 254 saturates.
      {"add alpha 255 scaled", M::Add, C::Alpha, X, 0xFFFFFFFF, 0x10010101, 255, 0xFFFFFFFF},
      {"add alpha 255 scaled", M::Add, C::Alpha, X, 0xFFFFFFFF, 0x10000000, 255, 0xFFFEFEFE},
      {"half of whites", M::Normal, C::Half, P, 0xFFFFFFFF, 0xFFFFFFFF, 128, 0x00FFFFFF},
      {"half of whites", M::Normal, C::Half, X, 0xFFFFFFFF, 0xFFFFFFFF, 128, 0x00FEFEFE},
      {"half of whites", M::Normal, C::Half, S, 0xFFFFFFFF, 0xFFFFFFFF, 128, 0xFFFFFFFF},
      {"half of 1 over 0", M::Normal, C::Half, P, 0x01010101, 0x00000000, 128, 0x00000000},
      {"half of 1 over 0", M::Normal, C::Half, X, 0x01010101, 0x00000000, 128, 0x00000000},
      {"half of 1 over 0", M::Normal, C::Half, S, 0x01010101, 0x00000000, 128, 0x01010101},
      {"k = 0 leaves", M::Normal, C::AlphaOpacity, P, 0x00FFFFFF, 0x11223344, 254, 0x11223344},
      // k = (256 * 254) >> 8 = 254: (255 * 254 + 0 * 2) >> 8 = 253.
      {"k = 254 mixes", M::Normal, C::AlphaOpacity, P, 0xFFFFFFFF, 0xFF000000, 254, 0x00FDFDFD},
      {"screen of black keeps", M::Screen, C::Opacity, P, 0xFF000000, 0x7F10A0F0, 200, 0x0010A0F0},
      // MMX: 255 - (255 * (255 - d)) >> 8 is one above d for d < 255.
      {"screen of black lifts", M::Screen, C::Opacity, X, 0xFF000000, 0x7F10A0F0, 200, 0x0011A1F1},
      // d = 128, s = 64: dark (64 * 128) >> 7 = 64; light 255 - (191 * 127) / 128 = 66.
      {"overlay at 128", M::Overlay, C::Opaque, P, 0x00404040, 0x00808080, 255, 0x00404040},
      {"overlay at 128", M::Overlay, C::Opaque, X, 0x00404040, 0x00808080, 255, 0x00424242},
      {"multiply alpha 0 darkens", M::Multiply, C::Alpha, P, 0x00FFFFFF, 0x33FF8000, 255, 0x33FE7F00},
      // Sub with alpha at 255: plain exact, MMX by (255 * 255) >> 8 = 254.
      {"sub alpha 255 exact", M::Sub, C::Alpha, P, 0xFFFFFFFF, 0x80FFFFFF, 255, 0x80000000},
      {"sub alpha 255 scaled", M::Sub, C::Alpha, X, 0xFFFFFFFF, 0x80FFFFFF, 255, 0x00010101},
  };
  for (const HandCase& hc : cases) {
    u32 src = hc.s, dst = hc.d;
    TranslateRows(hc.mode, hc.kc, hc.o, hc.set, LaneBuild::Vector, {&dst, 1, &src, 1, 1, 1});
    EXPECT_EQ(dst, hc.want) << hc.what << " " << Describe(hc.mode, hc.kc, hc.set, hc.o) << std::hex
                            << " got " << dst;
  }
}

// ---- Random pictures: vector code against its lane model -------------------

// A source whose pixels lean toward alpha 0 and 255, so that whole blocks
// of clear or opaque pixels occur.
u32 RandomPixel(std::mt19937& rng) {
  const u32 p = rng();
  switch (rng() % 4) {
    case 0:
      return p | 0xFF000000u;
    case 1:
      return p & 0x00FFFFFFu;
    default:
      return p;
  }
}

// Runs of 1 to 40 pixels that are all opaque, all clear or mixed, so that the
// vector rows meet whole blocks of four and sixteen at every offset as well
// as blocks that are only partly opaque or clear.
void FillRuns(u32* pixels, std::size_t count, std::mt19937& rng) {
  for (std::size_t i = 0; i < count;) {
    const std::size_t end = std::min(count, i + 1 + rng() % 40);
    const u32 kind = rng() % 3;
    for (; i < end; ++i) {
      const u32 p = rng();
      pixels[i] = kind == 0 ? p | 0xFF000000u : kind == 1 ? p & 0x00FFFFFFu : RandomPixel(rng);
    }
  }
}

struct RandomBlock {
  int width, height, srcPitch, dstPitch, srcLead, dstLead;
};

RandomBlock MakeRandomBlock(std::mt19937& rng) {
  RandomBlock r;
  r.width = 1 + int(rng() % 70);
  r.height = 1 + int(rng() % 4);
  r.srcPitch = r.width + int(rng() % 9);
  r.dstPitch = r.width + int(rng() % 9);
  r.srcLead = int(rng() % 4);  // pixels before the first one drawn: unaligned starts
  r.dstLead = int(rng() % 4);
  return r;
}

// Pixels of the block end at the guard page: the last pixel drawn is the
// buffer's last.
std::size_t BlockSpan(int lead, int pitch, int width, int height) {
  return std::size_t(lead) + std::size_t(pitch) * std::size_t(height - 1) + std::size_t(width);
}

void CompareVectorWithModel(bool stretch, KernelMode m, KernelCase c, KernelPath set, int o, std::mt19937& rng) {
  const RandomBlock rb = MakeRandomBlock(rng);
  const std::size_t dstSpan = BlockSpan(rb.dstLead, rb.dstPitch, rb.width, rb.height);
  // One destination per build, in kBuilds order; the model's is the last.
  test::GuardedPixels dsts[] = {test::GuardedPixels(dstSpan), test::GuardedPixels(dstSpan),
                                test::GuardedPixels(dstSpan)};
  for (std::size_t i = 0; i < dstSpan; ++i) dsts[0].data()[i] = dsts[1].data()[i] = dsts[2].data()[i] = rng();

  // Stretches: any step from shrinking by 3 to enlarging by 4; the source
  // row holds exactly the columns the last pixel reaches.
  const u32 stepX = stretch ? 16384 + rng() % (3 * 65536) : 65536;
  const u32 startX = stretch ? rng() % 65536 : 0;
  const int srcWidth = stretch ? int(((startX + u32(rb.width - 1) * stepX) >> 16) + 1) : rb.width;
  const int srcPitch = std::max(rb.srcPitch, srcWidth);
  const std::size_t srcSpan = BlockSpan(rb.srcLead, srcPitch, srcWidth, rb.height);
  test::GuardedPixels src(srcSpan);
  FillRuns(src.data(), srcSpan, rng);

  for (int k = 0; k < 3; ++k) {
    const LaneBuild build = kBuilds[k];
    u32* dst = dsts[k].data() + rb.dstLead;
    if (stretch) {
      const StretchBlock b{dst, rb.dstPitch, rb.width, rb.height, src.data(), srcPitch, rb.srcLead, startX, stepX,
                           0, 65536};
      StretchRows(m, c, o, set, build, b);
    } else {
      TranslateRows(m, c, o, set, build, {dst, rb.dstPitch, src.data() + rb.srcLead, srcPitch, rb.width, rb.height});
    }
  }
  for (int k = 0; k < 2; ++k) {
    for (std::size_t i = 0; i < dstSpan; ++i) {
      ASSERT_EQ(dsts[k].data()[i], dsts[2].data()[i])
          << Describe(m, c, set, o) << (stretch ? " stretch" : " translation") << BuildName(kBuilds[k])
          << " width " << rb.width << " pixel " << i;
    }
  }
}

TEST(KernelRowsTest, VectorCodeMatchesItsModelOnRandomPictures) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 20; ++round) {
    for (bool stretch : {false, true}) {
      for (KernelMode m : kModes) {
        for (KernelCase c : kCases) {
          for (KernelPath set : kSets) {
            const int o = UsesOpacity(c) ? int(rng() % 255) : 255;
            CompareVectorWithModel(stretch, m, c, set, o, rng);
          }
        }
      }
    }
  }
}

// Every path of BlitCopy, at every alignment of the destination.
TEST(KernelRowsTest, CopiesAreExactAtEveryAlignment) {
  std::mt19937 rng(7);
  for (KernelPath set : kSets) {
    for (int lead = 0; lead < 4; ++lead) {
      for (int width : {1, 2, 3, 5, 8, 13, 64, 67}) {
        const std::size_t span = BlockSpan(lead, width + 3, width, 3);
        test::GuardedPixels src(span), dst(span);
        for (std::size_t i = 0; i < span; ++i) src.data()[i] = rng(), dst.data()[i] = 0xDEADBEEF;
        TranslateRows(KernelMode::Normal, KernelCase::Opaque, 255, set, LaneBuild::Vector,
                      {dst.data() + lead, width + 3, src.data() + lead, width + 3, width, 3});
        for (std::size_t i = 0; i < span; ++i) {
          const bool inside = i >= std::size_t(lead) && (i - lead) % std::size_t(width + 3) < std::size_t(width);
          ASSERT_EQ(dst.data()[i], inside ? src.data()[i] : 0xDEADBEEF) << "width " << width << " lead " << lead;
        }
      }
    }
  }
}

// ---- Stretch sampling -------------------------------------------------------

TEST(KernelRowsTest, StretchSamplesTheStepsPositions) {
  // Source pixels name their own column and row.
  constexpr int kSrcW = 40, kSrcH = 30;
  std::vector<u32> src(kSrcW * kSrcH);
  for (int y = 0; y < kSrcH; ++y)
    for (int x = 0; x < kSrcW; ++x) src[y * kSrcW + x] = u32(y << 8 | x);
  struct Case {
    int width, height, srcLeft;
    u32 startX, stepX;
    std::int64_t startY, stepY;
  };
  const Case cases[] = {
      {40, 30, 0, 32767, 65535, 32767, 65535},      // scale 1
      {80, 60, 0, 16383, 32767, 16383, 32767},      // twice the size
      {13, 7, 5, 40000, 150000, 3 << 16, 200000},  // shrinking from an offset
  };
  for (const Case& c : cases) {
    for (KernelPath set : kSets) {
      std::vector<u32> dst(c.width * c.height);
      const StretchBlock b{dst.data(), c.width, c.width, c.height, src.data(), kSrcW, c.srcLeft, c.startX, c.stepX,
                           c.startY, c.stepY};
      StretchRows(KernelMode::Normal, KernelCase::Opaque, 255, set, LaneBuild::Vector, b);
      for (int j = 0; j < c.height; ++j) {
        for (int i = 0; i < c.width; ++i) {
          const int col = c.srcLeft + int((c.startX + u32(i) * c.stepX) >> 16);
          const int row = int((c.startY + j * c.stepY) >> 16);
          ASSERT_EQ(dst[j * c.width + i], u32(row << 8 | col)) << i << "," << j;
        }
      }
    }
  }
}

TEST(KernelRowsTest, ScaleOneAndTwiceSampleTheExpectedColumns) {
  std::vector<u32> src(100);
  for (int x = 0; x < 100; ++x) src[x] = u32(x);
  std::vector<u32> dst(200);
  // 100 columns onto 200: step (100 * 65536 - 1) / 200 = 32767, start 16383.
  StretchRows(KernelMode::Normal, KernelCase::Opaque, 255, KernelPath::Mmx, LaneBuild::Vector,
              {dst.data(), 200, 200, 1, src.data(), 100, 0, 16383, 32767, 0, 65536});
  for (int i = 0; i < 200; ++i) EXPECT_EQ(dst[i], u32(i / 2)) << i;
}

}  // namespace
}  // namespace kvq
