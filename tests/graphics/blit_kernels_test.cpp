/*
 * Checks the blit and stretch kernels, mostly pixel by pixel, against a per-pixel reference or a
 * second way of drawing the same picture. A table puts named kernels of different modes and cases
 * behind two common signatures, so that one loop can drive them. The loops draw on seeded random
 * pictures, rebuild the placement with the setup functions and derive each expected pixel from a
 * copy taken before the draw. The other tests cover placements past the edge, opacities out of
 * range, pictures without pixels, scale one, doubling, smooth stretching and the cut of a stretch
 * block to its source.
 */
#include "graphics/blit_kernels.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "graphics/blit_setup.h"
#include "graphics/image32.h"
#include "graphics/kernel_rows.h"
#include "graphics/smooth_stretch_rows.h"
#include "tests/graphics/kernel_reference.h"
#include "tests/support/kernel_pictures.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

// Each pixel uses two numbers from rng: the first sets the alpha byte to 255 for about one pixel
// in three, so that the alpha cases meet opaque and partly transparent sources. An added call or a
// changed size shifts the generator and so changes every later picture, placement and opacity of
// that test.
void FillRandom(CImage32& image, int w, int h, std::mt19937& rng) {
  image.Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.GetRow(y)[x] = rng() % 3 == 0 ? rng() | 0xFF000000u : u32(rng());
}

using test::PixelsOf;

using BlitFn = std::function<void(CImage32&, int32_t, int32_t, const CImage32&, const CIntRect*, int32_t,
                                  const CIntRect*)>;
using StretchFn = std::function<void(CImage32&, const CDoubleRect*, const CImage32&, const CIntRect*, int32_t,
                                     const CIntRect*)>;

// One row of the table. Both signatures carry an opacity so that kernels with and without one can
// share a loop. stretch is empty for the Half case and has to be tested before a call, since
// calling an empty std::function throws.
struct NamedKernel {
  const char* name;
  KernelMode mode;
  KernelCase kc;
  BlitFn blit;
  StretchFn stretch;
};

// The opacity parameter stays unnamed because these kernels take none: the loop's value is dropped
// here, although the reference still receives it.
#define BLIT(fn) [](CImage32& d, int32_t x, int32_t y, const CImage32& s, const CIntRect* r, int32_t, \
                    const CIntRect* c) { fn(d, x, y, s, r, c); }
#define BLIT_O(fn) [](CImage32& d, int32_t x, int32_t y, const CImage32& s, const CIntRect* r, int32_t o, \
                      const CIntRect* c) { fn(d, x, y, s, r, o, c); }
#define STRETCH(fn) [](CImage32& d, const CDoubleRect* a, const CImage32& s, const CIntRect* r, int32_t, \
                       const CIntRect* c) { fn(d, a, s, r, c); }
#define STRETCH_O(fn) [](CImage32& d, const CDoubleRect* a, const CImage32& s, const CIntRect* r, int32_t o, \
                         const CIntRect* c) { fn(d, a, s, r, o, c); }
// Takes five blits in case order, then four stretches, as Half has none. The # operator keeps the
// argument's spelling, which gives the name printed on a failure. Swapping two kernels of equal
// signature, such as opaque and alpha, still compiles and can show up only as wrong pixels.
#define MODE(M, opaque, half, opacity, alpha, alphaOpacity, sOpaque, sOpacity, sAlpha, sAlphaOpacity)          \
  {#opaque, KernelMode::M, KernelCase::Opaque, BLIT(opaque), STRETCH(sOpaque)},                                 \
      {#half, KernelMode::M, KernelCase::Half, BLIT(half), nullptr},                                            \
      {#opacity, KernelMode::M, KernelCase::Opacity, BLIT_O(opacity), STRETCH_O(sOpacity)},                     \
      {#alpha, KernelMode::M, KernelCase::Alpha, BLIT(alpha), STRETCH(sAlpha)},                                 \
      {#alphaOpacity, KernelMode::M, KernelCase::AlphaOpacity, BLIT_O(alphaOpacity), STRETCH_O(sAlphaOpacity)}

const std::vector<NamedKernel>& AllKernels() {
  // Six modes of five cases make 30 rows, 24 of them with a stretch kernel. Moving a row changes
  // the random input of the rows after it, because each test runs one generator through the whole
  // table.
  static const std::vector<NamedKernel> kernels = {
      MODE(Normal, BlitCopy, BlitNormalHalf, BlitNormalOpacity, BlitNormalAlpha, BlitNormalAlphaOpacity, StretchImage,
           StretchNormalOpacity, StretchNormalAlpha, StretchNormalAlphaOpacity),
      MODE(Add, BlitAdd, BlitAddHalf, BlitAddOpacity, BlitAddAlpha, BlitAddAlphaOpacity, StretchAdd,
           StretchAddOpacity, StretchAddAlpha, StretchAddAlphaOpacity),
      MODE(Sub, BlitSub, BlitSubHalf, BlitSubOpacity, BlitSubAlpha, BlitSubAlphaOpacity, StretchSub,
           StretchSubOpacity, StretchSubAlpha, StretchSubAlphaOpacity),
      MODE(Multiply, BlitMultiply, BlitMultiplyHalf, BlitMultiplyOpacity, BlitMultiplyAlpha,
           BlitMultiplyAlphaOpacity, StretchMultiply, StretchMultiplyOpacity, StretchMultiplyAlpha,
           StretchMultiplyAlphaOpacity),
      MODE(Screen, BlitScreen, BlitScreenHalf, BlitScreenOpacity, BlitScreenAlpha, BlitScreenAlphaOpacity,
           StretchScreen, StretchScreenOpacity, StretchScreenAlpha, StretchScreenAlphaOpacity),
      MODE(Overlay, BlitOverlay, BlitOverlayHalf, BlitOverlayOpacity, BlitOverlayAlpha, BlitOverlayAlphaOpacity,
           StretchOverlay, StretchOverlayOpacity, StretchOverlayAlpha, StretchOverlayAlphaOpacity),
  };
  return kernels;
}

#undef MODE
#undef STRETCH_O
#undef STRETCH
#undef BLIT_O
#undef BLIT

// Each named translation kernel draws its mode and case at the placement
// of the blit setup, on every result set, and nothing outside it.
TEST(BlitKernelsTest, NamedTranslationKernelsDrawTheirModeAndCase) {
  std::mt19937 rng(11);
  for (const NamedKernel& k : AllKernels()) {
    for (KernelPath set : {KernelPath::Plain, KernelPath::Mmx, KernelPath::Sse}) {
      // Has to be in place before the kernel runs. The same set goes to ExpectedPixel, so the
      // expected value may depend on it.
      test::ScopedKernelSet pinned(set);
      CImage32 src, dst;
      FillRandom(src, 23, 17, rng);
      FillRandom(dst, 31, 19, rng);
      const std::vector<u32> before = PixelsOf(dst);
      const CIntRect srcRect{2, 1, 21, 16}, clip{3, 2, 29, 18};
      // x runs from -6 to 13 and y from -4 to 9; the cast to int comes before the subtraction so
      // that negative values survive. At x = -6 the 19 columns of srcRect cover -6 to 12 and the
      // clip leaves 3 to 12, so a placement may be cut but never to nothing.
      const int x = int(rng() % 20) - 6, y = int(rng() % 14) - 4;
      // Half has no opacity argument, so 128 only reaches the reference. The remainder gives the
      // other cases 0 to 254.
      const int o = k.kc == KernelCase::Half ? 128 : int(rng() % 255);
      k.blit(dst, x, y, src, &srcRect, o, &clip);

      CIntRect d, s;
      const bool any = BlitClip(dst, x, y, src, &srcRect, &clip, d, s);
      for (int py = 0; py < 19; ++py) {
        for (int px = 0; px < 31; ++px) {
          const u32 old = before[py * 31 + px];
          // Both rects are cut alike, so the offset from d's corner is also the offset from s's
          // corner. With x = -6, d.left is 3 and s.left is 11, so pixel 3 is checked against
          // source column 11. If nothing was to be drawn, any stops d from being read.
          const u32 want = any && d.Contains(px, py)
                               ? test::ExpectedPixel(k.mode, k.kc, set, src.GetPixel(px - d.left + s.left, py - d.top + s.top),
                                                     old, o)
                               : old;
          ASSERT_EQ(dst.GetPixel(px, py), want) << k.name << " set " << int(set) << " at " << px << "," << py;
        }
      }
    }
  }
}

TEST(BlitKernelsTest, NamedStretchKernelsDrawTheirModeAndCase) {
  std::mt19937 rng(12);
  for (const NamedKernel& k : AllKernels()) {
    if (!k.stretch) continue;
    for (KernelPath set : {KernelPath::Plain, KernelPath::Mmx}) {
      test::ScopedKernelSet pinned(set);
      CImage32 src, dst;
      FillRandom(src, 13, 11, rng);
      FillRandom(dst, 40, 30, rng);
      const std::vector<u32> before = PixelsOf(dst);
      const CIntRect srcRect{1, 2, 12, 10}, clip{0, 1, 37, 30};
      // The 11 by 8 source rect grows about threefold. The fractional edges and a left edge
      // outside the picture make rounding and cutting both take part.
      const CDoubleRect area{-3.3, 2.6, 29.9, 27.2};
      const int o = int(rng() % 255);
      k.stretch(dst, &area, src, &srcRect, o, &clip);

      StretchParams p;
      ASSERT_TRUE(StretchSetup(dst, src, &srcRect, &area, &clip, p));
      for (int py = 0; py < 30; ++py) {
        for (int px = 0; px < 40; ++px) {
          const u32 old = before[py * 40 + px];
          u32 want = old;
          if (p.dstRect.Contains(px, py)) {
            // Steps are counted from the cut dstRect, in 16.16 fixed point. startX is relative to
            // srcRect.left, which is added after the shift; startY already counts from row 0 of
            // the picture, so no top is added.
            const int col = p.srcRect.left + ((p.startX + (px - p.dstRect.left) * p.stepX) >> 16);
            const int row = (p.startY + (py - p.dstRect.top) * p.stepY) >> 16;
            want = test::ExpectedPixel(k.mode, k.kc, set, src.GetPixel(col, row), old, o);
          }
          ASSERT_EQ(dst.GetPixel(px, py), want) << k.name << " set " << int(set) << " at " << px << "," << py;
        }
      }
    }
  }
}

TEST(BlitKernelsTest, TranslationLeftOfTheDestinationStartsAtColumnZero) {
  CImage32 src, dst;
  src.Create(8, 2);
  for (int x = 0; x < 8; ++x) src.GetRow(0)[x] = src.GetRow(1)[x] = u32(x);
  dst.CreateFilled(6, 2, 0xAAAAAAAA);
  // Source columns 3 to 7 land on 0 to 4, and column 5 keeps its old value.
  BlitCopy(dst, -3, 0, src, nullptr, nullptr);
  EXPECT_EQ(PixelsOf(dst), (std::vector<u32>{3, 4, 5, 6, 7, 0xAAAAAAAA, 3, 4, 5, 6, 7, 0xAAAAAAAA}));
  const std::vector<u32> drawn = PixelsOf(dst);
  // At x = 6 the source begins on the exclusive right edge, and at x = -8 its eight columns end
  // just before column 0.
  BlitAdd(dst, 6, 0, src, nullptr, nullptr);
  BlitAdd(dst, -8, 0, src, nullptr, nullptr);
  EXPECT_EQ(PixelsOf(dst), drawn);
}

TEST(BlitKernelsTest, OpacitiesOutsideTheRangeAreHeldToIt) {
  std::mt19937 rng(8);
  CImage32 src, low, zero, high, full;
  FillRandom(src, 9, 4, rng);
  FillRandom(low, 9, 4, rng);
  // The copies come before the first draw so that all four pictures start equal; 36 is 9 * 4
  // pixels.
  for (CImage32* copy : {&zero, &high, &full}) {
    copy->Create(9, 4);
    std::copy(low.GetPixels(), low.GetPixels() + 36, copy->GetPixels());
  }
  // -70000 has to act as 0, and 1 << 20 as 255. Only the equality of each pair is checked, not
  // what either end draws.
  BlitOverlayAlphaOpacity(low, 0, 0, src, nullptr, -70000, nullptr);
  BlitOverlayAlphaOpacity(zero, 0, 0, src, nullptr, 0, nullptr);
  StretchSmoothOpacity(high, nullptr, src, nullptr, 1 << 20, nullptr);
  StretchSmoothOpacity(full, nullptr, src, nullptr, 255, nullptr);
  EXPECT_EQ(PixelsOf(low), PixelsOf(zero));
  EXPECT_EQ(PixelsOf(high), PixelsOf(full));
}

TEST(BlitKernelsTest, InvalidPicturesDrawNothing) {
  CImage32 empty, dst;
  dst.CreateFilled(4, 4, 0x12345678);
  BlitCopy(dst, 0, 0, empty, nullptr, nullptr);
  StretchImage(dst, nullptr, empty, nullptr, nullptr);
  StretchImageSmooth(dst, nullptr, empty, nullptr, nullptr);
  BlitAdd(empty, 0, 0, dst, nullptr, nullptr);
  EXPECT_EQ(PixelsOf(dst), std::vector<u32>(16, 0x12345678));
}

TEST(BlitKernelsTest, StretchAtScaleOneMatchesTheTranslation) {
  std::mt19937 rng(3);
  CImage32 src, a, b;
  FillRandom(src, 37, 9, rng);
  FillRandom(a, 50, 20, rng);
  b.Create(50, 20);
  std::copy(a.GetPixels(), a.GetPixels() + 1000, b.GetPixels());
  // 42 - 5 = 37 and 13 - 4 = 9 are the source's own size, so each step is one whole source pixel.
  const CDoubleRect area{5, 4, 42, 13};
  StretchAddAlpha(a, &area, src, nullptr, nullptr);
  BlitAddAlpha(b, 5, 4, src, nullptr, nullptr);
  EXPECT_EQ(PixelsOf(a), PixelsOf(b));
}

// The setup keeps samples inside the source; the kernels stay inside it even
// for a block whose positions run past the source's edges.
TEST(BlitKernelsTest, FitStretchToSourceDropsColumnsAndRowsOutside) {
  std::vector<u32> dst(10 * 6, 0);
  StretchBlock b{dst.data(), 10, 10, 6, nullptr, 8, -2, 0x8000, 0x10000, -(1 << 16), 0x10000};
  ASSERT_TRUE(FitStretchToSource(b, CIntRect{0, 0, 8, 4}));
  // Columns -2 .. 7 of which 0 .. 7 remain; rows -1 .. 4 of which 0 .. 3.
  EXPECT_EQ(b.width, 8);
  EXPECT_EQ(b.height, 4);
  EXPECT_EQ(b.srcLeft, 0);
  // Dropping two columns moves the first position from -2 + 0.5 to 0.5: the whole part goes to
  // srcLeft and the half stays in startX.
  EXPECT_EQ(b.startX, 0x8000u);
  EXPECT_EQ(b.startY, 0);
  // One row of pitch 10 and two columns are skipped, so the remaining samples keep their
  // destination pixels.
  EXPECT_EQ(b.dst, dst.data() + 10 + 2);
  // Sampling starts at column 8, the exclusive right edge, and moves right, so no column remains.
  StretchBlock outside{dst.data(), 10, 10, 6, nullptr, 8, 8, 0, 0x10000, 0, 0x10000};
  EXPECT_FALSE(FitStretchToSource(outside, CIntRect{0, 0, 8, 4}));
}

TEST(BlitKernelsTest, SmoothKernelsDrawTheirCase) {
  // Each named kernel must match a direct call of the row function on an identical picture. This
  // ties its setup, case and opacity to that call but does not check the blend arithmetic.
  std::mt19937 rng(21);
  CImage32 src;
  FillRandom(src, 9, 7, rng);
  const CIntRect srcRect{1, 1, 8, 6};
  const CDoubleRect area{2.5, 1.25, 30.5, 22.0};
  using Fn = std::function<void(CImage32&, int32_t)>;
  const std::pair<KernelCase, Fn> kernels[] = {
      {KernelCase::Opaque, [&](CImage32& d, int32_t) { StretchImageSmooth(d, &area, src, &srcRect, nullptr); }},
      {KernelCase::Opacity, [&](CImage32& d, int32_t o) { StretchSmoothOpacity(d, &area, src, &srcRect, o, nullptr); }},
      {KernelCase::Alpha, [&](CImage32& d, int32_t) { StretchSmoothAlpha(d, &area, src, &srcRect, nullptr); }},
      {KernelCase::AlphaOpacity,
       [&](CImage32& d, int32_t o) { StretchSmoothAlphaOpacity(d, &area, src, &srcRect, o, nullptr); }},
  };
  for (const auto& [kc, draw] : kernels) {
    for (KernelPath set : {KernelPath::Plain, KernelPath::Mmx}) {
      test::ScopedKernelSet pinned(set);
      CImage32 named, rows;
      FillRandom(named, 32, 24, rng);
      rows.Create(32, 24);
      std::copy(named.GetPixels(), named.GetPixels() + 32 * 24, rows.GetPixels());
      draw(named, 77);
      StretchParams p;
      ASSERT_TRUE(SmoothStretchSetup(rows, src, &srcRect, &area, nullptr, p));
      // 32 and 9 are the row lengths of the whole pictures, not of the rects. The opacity 77 is
      // passed for all four cases, though the Opaque and Alpha wrappers ignore it.
      SmoothStretchRows(kc, 77, set, LaneBuild::Emulated,
                        {rows.GetRow(p.dstRect.top) + p.dstRect.left, 32, p.dstRect.Width(), p.dstRect.Height(),
                         src.GetPixels(), 9, MakeSampleBounds(9, 7, &srcRect), p.startX, p.stepX, p.startY,
                         p.stepY});
      EXPECT_EQ(PixelsOf(named), PixelsOf(rows)) << int(kc) << " set " << int(set);
    }
  }
}

// Twice the size: each source column is taken twice and the last
// destination column takes the last source column.
TEST(BlitKernelsTest, StretchToTwiceTheSize) {
  CImage32 src, dst;
  src.Create(100, 1);
  for (int x = 0; x < 100; ++x) src.GetRow(0)[x] = u32(x);
  dst.Create(200, 1);
  StretchImage(dst, nullptr, src, nullptr, nullptr);
  // Each value is its own column number, so the result shows which column was sampled: 198 and 199
  // both give 99.
  for (int x = 0; x < 200; ++x) EXPECT_EQ(dst.GetPixel(x, 0), u32(x / 2)) << x;
}

}  // namespace
}  // namespace kvq
