/*
 * Checks the rectangle fills pixel by pixel against a plain scalar model of their arithmetic.
 * ExpectedFill splits a destination pixel and the argument into channels, applies one fill as the
 * chosen kernel set would, and joins the result. One test sweeps a 256-pixel row through each
 * fill, set and build. The others call the named functions, with fixed results for colour
 * handling, clipping and pictures without pixels.
 */
#include "graphics/rect_fills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/image32.h"
#include "tests/graphics/kernel_reference.h"

namespace kvq {
namespace {

using test::Join;
using test::PixelParts;
using test::Split;
using u32 = std::uint32_t;

// The destination pixel after one rectangle kernel, transcribed from the
// kernels' table: the plain set, and the colour exceptions and alpha byte
// of the MMX and SSE sets.
u32 ExpectedFill(RectFill fill, KernelPath set, u32 arg, u32 dst) {
  const PixelParts d = Split(dst), q = Split(arg);
  const int a = q.a;
  const bool plain = set == KernelPath::Plain;
  const bool sse = set == KernelPath::Sse;
  // Starting from the destination means that a fill which does not touch alpha, such as Add, keeps
  // the old alpha byte.
  PixelParts r = d;
  auto colours = [&](auto f) {
    for (int i = 0; i < 3; ++i) r.c[i] = f(q.c[i], d.c[i]);
  };
  auto zeroAlphaUnlessPlain = [&] {
    if (!plain) r.a = 0;
  };
  // The shift divides by 256, not 255, so a factor of 255 still darkens: 160 * 255 >> 8 is 159.
  auto multiply = [&](auto factor) {
    colours([&](int qc, int dc) { return (dc * factor(qc)) >> 8; });
    zeroAlphaUnlessPlain();
  };
  // Dividing by 256 and cutting the fraction makes even black brighten a little: over 160 it gives
  // 255 - 95 * 255 / 256 = 161.
  auto screen = [&](auto colour) {
    colours([&](int qc, int dc) { return 255 - (255 - dc) * (255 - colour(qc)) / 256; });
    zeroAlphaUnlessPlain();
  };
  switch (fill) {
    case RectFill::Solid:
      return arg;
    case RectFill::Darken: {
      // Factors above 256 act as 256, which leaves the colours unchanged, so 1000 never brightens.
      const int f = int(std::min<u32>(arg, 256));
      colours([&](int, int dc) { return (f * dc) >> 8; });
      zeroAlphaUnlessPlain();
      break;
    }
    case RectFill::Halve:
      // The SSE set averages with zero and rounds up, so 5 becomes 3 where the others give 2. It
      // averages alpha as well, which is why that assignment must follow the zeroing.
      colours([&](int, int dc) { return sse ? (dc + 1) >> 1 : dc >> 1; });
      zeroAlphaUnlessPlain();
      if (sse) r.a = (d.a + 1) >> 1;
      break;
    case RectFill::Shift:
      colours([&](int, int dc) { return dc >> arg; });
      zeroAlphaUnlessPlain();
      break;
    case RectFill::Alpha:
      // Alpha 0 returns the pixel whole, before the MMX and SSE sets would clear its alpha byte.
      if (a == 0) return dst;
      // Each product is cut on its own before the sum, so white over white at alpha 128 gives 127
      // + 127 = 254.
      colours([&](int qc, int dc) { return ((dc * (256 - a)) >> 8) + ((qc * a) >> 8); });
      zeroAlphaUnlessPlain();
      break;
    case RectFill::Half:
      // The SSE set adds first and rounds up, so 255 with 255 stays 255; the others halve each
      // side first and get 254.
      colours([&](int qc, int dc) { return sse ? (dc + qc + 1) >> 1 : (dc >> 1) + (qc >> 1); });
      zeroAlphaUnlessPlain();
      if (sse) r.a = (d.a + a + 1) >> 1;
      break;
    case RectFill::Add:
      if (a == 0) return dst;
      colours([&](int qc, int dc) { return std::min(dc + ((qc * a) >> 8), 255); });
      break;
    case RectFill::Sub:
      if (a == 0) return dst;
      colours([&](int qc, int dc) { return std::max(dc - ((qc * a) >> 8), 0); });
      break;
    case RectFill::MultiplyOpaque:
      multiply([](int qc) { return qc; });
      break;
    case RectFill::ScreenOpaque:
      screen([](int qc) { return qc; });
      break;
    case RectFill::Overlay:
      if (a == 0) return dst;
      colours([&](int qc, int dc) {
        // Grey 128 makes both factors 128, which changes nothing. White at alpha 255 gives f1 =
        // 254 and f2 = 2, so a destination of 160 becomes 255 - 95 * 2 / 128 = 254. Division cuts
        // towards zero, also for the negative products.
        const int f1 = 128 - (128 - qc) * a / 256, f2 = 128 - (qc - 128) * a / 256;
        const bool dark = plain ? dc <= 128 : dc <= 127;
        return dark ? (f1 * dc) >> 7 : 255 - (255 - dc) * f2 / 128;
      });
      // The MMX and SSE sets stretch the top bit of the old alpha over the whole byte.
      if (!plain) r.a = d.a <= 127 ? 0 : 255;
      break;
    case RectFill::Multiply:
      if (a == 0) return dst;
      // At alpha 255 the factor equals the colour: for 128 it is 255 - 128 * 255 / 256 = 128.
      multiply([a](int qc) { return 255 - (256 - qc) * a / 256; });
      break;
    case RectFill::Screen:
      if (a == 0) return dst;
      screen([a](int qc) { return (qc * a) >> 8; });
      break;
  }
  return Join(r);
}

// 256 pixels in one row: every value in each colour channel, alpha bytes
// spread.
std::vector<u32> SweepRow() {
  std::vector<u32> row;
  // 7 and 13 are odd, so those two bytes also take each value once, in another order. Pixel 2 is
  // 0x1A0EFD02.
  for (u32 i = 0; i < 256; ++i) row.push_back(i | (255 - i) << 8 | ((i * 7) & 255) << 16 | ((i * 13) & 255) << 24);
  return row;
}

void Load(CImage32 &image, const std::vector<u32> &pixels) {
  image.Create(int32_t(pixels.size()), 1);
  std::copy(pixels.begin(), pixels.end(), image.GetPixels());
}

// What an argument means depends on the fill: a factor for Darken, a bit count for Shift, nothing
// for Halve and a colour with alpha for the rest.
struct FillArguments {
  RectFill fill;
  std::vector<u32> arguments;
};

const std::vector<u32> kColours = {0x00FF8040, 0x01FFFFFF, 0x7F808080, 0x80FF8040, 0x80000000,
                                   0xC0123456, 0xFE7F80FF, 0xFF102030, 0xFFFFFFFF, 0xFF000000};

TEST(RectFillsTest, EverySetGivesItsPixelsOverTheWholeRangeOfDestinations) {
  const std::vector<FillArguments> cases = {
      {RectFill::Solid, {0x12345678}},
      {RectFill::Darken, {0, 1, 62, 128, 255, 256, 1000}},
      {RectFill::Halve, {0}},
      {RectFill::Shift, {2, 3, 4, 5, 6, 7}},
      {RectFill::Alpha, kColours},
      {RectFill::Half, kColours},
      {RectFill::Add, kColours},
      {RectFill::Sub, kColours},
      {RectFill::MultiplyOpaque, kColours},
      {RectFill::ScreenOpaque, kColours},
      {RectFill::Overlay, kColours},
      {RectFill::Multiply, kColours},
      {RectFill::Screen, kColours},
  };
  const std::vector<u32> row = SweepRow();
  // An odd width from an odd column, so that the vector rows meet an
  // unaligned start and a tail; the edge pixels must stay.
  const CIntRect rect{1, 0, 254, 1};
  for (const FillArguments &c : cases) {
    for (const u32 arg : c.arguments) {
      for (const KernelPath set : {KernelPath::Plain, KernelPath::Mmx, KernelPath::Sse}) {
        // ExpectedFill does not know the build, so the vector and the emulated code must agree
        // exactly.
        for (const LaneBuild build : {LaneBuild::Vector, LaneBuild::Emulated}) {
          CImage32 image;
          Load(image, row);
          FillRectRows(c.fill, image, rect, nullptr, arg, set, build);
          SCOPED_TRACE(testing::Message() << "fill " << int(c.fill) << " argument " << std::hex << arg << " set "
                                          << int(set) << " build " << int(build));
          EXPECT_EQ(image.GetPixel(0, 0), row[0]);
          EXPECT_EQ(image.GetPixel(254, 0), row[254]);
          for (int x = rect.left; x < rect.right; ++x) {
            ASSERT_EQ(image.GetPixel(x, 0), ExpectedFill(c.fill, set, arg, row[size_t(x)])) << "at " << x;
          }
        }
      }
    }
  }
}

TEST(RectFillsTest, NamedKernelsTakeTheColourAsTheTableSays) {
  const u32 dst = 0x80A0B0C0;
  struct Case {
    const char *name;
    void (*draw)(CImage32 &, const CIntRect &, const CIntRect *);
    u32 expected;  // the plain set's pixel
  };
  const Case cases[] = {
      {"FillRectAddOpaque white adds 254",
       [](CImage32 &i, const CIntRect &r, const CIntRect *c) { FillRectAddOpaque(i, r, 0x00FFFFFF, c); }, 0x80FFFFFF},
      {"FillRectSubOpaque takes alpha 255",
       [](CImage32 &i, const CIntRect &r, const CIntRect *c) { FillRectSubOpaque(i, r, 0x00102030, c); }, 0x80919191},
      {"FillRectMultiplyOpaque white loses one step",
       [](CImage32 &i, const CIntRect &r, const CIntRect *c) { FillRectMultiplyOpaque(i, r, 0x00FFFFFF, c); },
       0x809FAFBF},
      {"FillRectMultiply at alpha 255 is the colour itself",
       [](CImage32 &i, const CIntRect &r, const CIntRect *c) { FillRectMultiply(i, r, 0xFF804020, c); }, 0x80502C18},
      {"FillRectOverlay grey changes nothing",
       [](CImage32 &i, const CIntRect &r, const CIntRect *c) { FillRectOverlay(i, r, 0x90808080, c); }, dst},
      {"FillRectOverlayOpaque takes alpha 255",
       [](CImage32 &i, const CIntRect &r, const CIntRect *c) { FillRectOverlayOpaque(i, r, 0x00FFFFFF, c); },
       0x80FEFEFF},
      {"FillRectScreen at alpha 0 changes nothing",
       [](CImage32 &i, const CIntRect &r, const CIntRect *c) { FillRectScreen(i, r, 0x00FFFFFF, c); }, dst},
      {"FillRectMultiply at alpha 0 changes nothing",
       [](CImage32 &i, const CIntRect &r, const CIntRect *c) { FillRectMultiply(i, r, 0x00000000, c); }, dst},
      {"ShiftRect by 2", [](CImage32 &i, const CIntRect &r, const CIntRect *c) { ShiftRect(i, r, 2, c); }, 0x80282C30},
      {"DarkenRect with factor 62", [](CImage32 &i, const CIntRect &r, const CIntRect *c) { DarkenRect(i, r, 62, c); },
       0x80262A2E},
  };
  // The switches are shared by the whole program, so they are put back after the loop. Checks
  // inside it must stay EXPECT, because a failed ASSERT would return early and leave the later
  // tests on the plain set.
  const KernelSwitches saved = GetKernelSwitches();
  GetKernelSwitches() = KernelSwitches{false, false};
  for (const Case &c : cases) {
    CImage32 image;
    image.CreateFilled(3, 2, dst);
    // Right and bottom are exclusive, so only pixel (1, 0) may change; the checks look at its left
    // neighbour and the pixel below.
    c.draw(image, CIntRect{1, 0, 2, 1}, nullptr);
    EXPECT_EQ(image.GetPixel(1, 0), c.expected) << c.name;
    EXPECT_EQ(image.GetPixel(0, 0), dst) << c.name;
    EXPECT_EQ(image.GetPixel(1, 1), dst) << c.name;
  }
  GetKernelSwitches() = saved;
}

TEST(RectFillsTest, RectanglesAreCutToThePictureAndTheClip) {
  const u32 red = 0xFFFF0000;
  CImage32 image;
  image.CreateFilled(4, 3, 0);
  // Cut to the picture, this becomes columns 0 and 1 of rows 1 and 2.
  FillRectSolid(image, CIntRect{-5, 1, 2, 99}, &red, nullptr);
  const u32 expected[3][4] = {{0, 0, 0, 0}, {red, red, 0, 0}, {red, red, 0, 0}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.GetPixel(x, y), expected[y][x]) << x << "," << y;
  }

  const CIntRect clip{3, 0, 4, 1};
  FillRectSolid(image, CIntRect{0, 0, 4, 3}, &red, &clip);
  EXPECT_EQ(image.GetPixel(3, 0), red);
  EXPECT_EQ(image.GetPixel(2, 0), 0u);
  EXPECT_EQ(image.GetPixel(3, 1), 0u);

  // The clip misses the picture entirely, so nothing may be halved and the red from the first fill
  // must remain.
  const CIntRect apart{10, 10, 20, 20};
  HalveRect(image, CIntRect{0, 0, 4, 3}, &apart);
  EXPECT_EQ(image.GetPixel(0, 1), red);
}

TEST(RectFillsTest, FillImageCoversThePictureAndIgnoresOneWithoutPixels) {
  CImage32 image;
  image.CreateFilled(5, 3, 0);
  FillImage(image, 0x11223344);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image.GetPixel(x, y), 0x11223344u);
  }
  // Neither fill may touch or create pixels here, although the rectangle itself is not empty.
  CImage32 empty;
  FillImage(empty, 0x11223344);
  const u32 colour = 0xFF00FF00;
  FillRectAlpha(empty, CIntRect{0, 0, 10, 10}, &colour, nullptr);
  EXPECT_FALSE(empty.IsValid());
}

}  // namespace
}  // namespace kvq
