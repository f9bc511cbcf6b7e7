#include "graphics/blended_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "graphics/image32.h"
#include "graphics/lines.h"
#include "tests/support/kernel_pictures.h"
#include "tests/support/opaque_colours.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

using test::kBlack;

// A w x h picture of one value.
void Plain(CImage32& image, int w, int h, u32 value) { image.CreateFilled(w, h, value); }

TEST(BlendedLinesTest, PixelAppliesTheModeAtTheColoursAlpha) {
  struct Case {
    BlendMode mode;
    u32 dst, color, expected;
  } cases[] = {
      {kBlendNormal, 0x80102030, 0xFFFFFFFF, 0x00FFFFFF},  // full form: the colour with alpha byte 0
      {kBlendNormal, 0x80000000, 0x80FFFFFF, 0x807F7F7F},  // (255 * 128) >> 8
      {kBlendAdd, 0x11C8C8C8, 0x80FFFFFF, 0x11FFFFFF},     // 200 + 127, held at 255
      {kBlendMultiply, 0x00FFFFFF, 0xFFFFFFFF, 0x00FEFEFE},
      {kBlendScreen, 0x00FEFEFE, 0xFF000000, 0x00FFFFFF},
      {kBlendDarken, 0x00C8C8C8, 0x80646464, 0x00969696},  // 200 - ((100 * 128) >> 8)
      {kBlendDifference5, 0x00646464, 0xFF1E1E1E, 0x00464646},
  };
  for (const Case& c : cases) {
    CImage32 dst;
    Plain(dst, 3, 3, c.dst);
    DrawPixelBlended(dst, 1, 2, c.color, nullptr, c.mode);
    EXPECT_EQ(dst.GetPixel(1, 2), c.expected) << "mode " << c.mode;
    EXPECT_EQ(dst.GetPixel(1, 1), c.dst);
  }
  // Outside the picture or the clip, or at alpha 0: nothing (and no mode is looked up).
  CImage32 dst;
  Plain(dst, 3, 3, kBlack);
  const CIntRect clip{0, 0, 1, 3};
  DrawPixelBlended(dst, -1, 0, 0xFFFFFFFF, nullptr, kBlendNormal);
  DrawPixelBlended(dst, 3, 0, 0xFFFFFFFF, nullptr, kBlendNormal);
  DrawPixelBlended(dst, 1, 0, 0xFFFFFFFF, &clip, kBlendNormal);
  DrawPixelBlended(dst, 0, 0, 0x00FFFFFF, nullptr, BlendMode(99));
  EXPECT_EQ(test::PixelsOf(dst), std::vector<u32>(9, kBlack));
}

// The pixels a line touches, as a picture of 0 and 1.
std::vector<u32> Touched(const CImage32& image, u32 background) {
  std::vector<u32> out;
  for (u32 p : test::PixelsOf(image)) out.push_back(p != background);
  return out;
}

TEST(BlendedLinesTest, PlainLineWalksThePixelsOfDrawLine) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> coordinate(-6.0, 26.0);
  const CIntRect clip{2, 1, 17, 15};
  for (int i = 0; i < 300; ++i) {
    const double x0 = std::round(coordinate(rng) * 8) / 8, y0 = std::round(coordinate(rng) * 8) / 8;
    const double x1 = std::round(coordinate(rng) * 8) / 8, y1 = std::round(coordinate(rng) * 8) / 8;
    CImage32 plain, blended;
    Plain(plain, 20, 16, kBlack);
    Plain(blended, 20, 16, kBlack);
    DrawLine(plain, x0, y0, x1, y1, 0xFFFFFFFF, &clip);
    DrawLineBlended(blended, x0, y0, x1, y1, 0xFF0000FF, &clip, kBlendAdd, false);
    ASSERT_EQ(Touched(blended, kBlack), Touched(plain, kBlack)) << x0 << "," << y0 << " " << x1 << "," << y1;
  }
  // Every pixel at the colour's alpha, the run cut to the picture.
  CImage32 dst;
  Plain(dst, 10, 4, 0xFF646464);
  DrawLineBlended(dst, -5, 2, 1000, 2, 0x80FFFFFF, nullptr, kBlendAdd, false);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(dst.GetPixel(x, 2), 0xFFE3E3E3u);  // 100 + 127
  EXPECT_EQ(dst.GetPixel(0, 1), 0xFF646464u);
  // End points are single-precision: 2.4999999999 becomes 2.5 and rounds to row 3.
  Plain(dst, 10, 4, kBlack);
  DrawLineBlended(dst, 1, 2.4999999999, 8, 2.4999999999, 0xFFFFFFFF, nullptr, kBlendNormal, false);
  EXPECT_EQ(dst.GetPixel(4, 3), 0x00FFFFFFu);
  EXPECT_EQ(dst.GetPixel(4, 2), kBlack);
}

TEST(BlendedLinesTest, AntialiasedLinesShareTheStrengthBetweenTwoPixels) {
  CImage32 dst;
  // Vertical at x = 10.0: a solid run at the full strength.
  Plain(dst, 16, 8, kBlack);
  DrawLineBlended(dst, 10.0, 1.0, 10.0, 5.0, 0x80FFFFFF, nullptr, kBlendNormal, true);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(dst.GetPixel(10, y), y >= 1 && y <= 5 ? 0xFF7F7F7Fu : kBlack) << y;
  EXPECT_EQ(dst.GetPixel(9, 3), kBlack);

  // From (10.3, 0) to (10.5, 8): s = 675020, step = 1638; at row 0 the
  // position is 708607, column 10 with fraction 207: 207 to column 10 and 48
  // to column 9.
  Plain(dst, 16, 10, kBlack);
  DrawLineBlended(dst, 10.3, 0.0, 10.5, 8.0, 0xFFFFFFFF, nullptr, kBlendNormal, true);
  EXPECT_EQ(dst.GetPixel(10, 0), 0xFFCECECEu);  // (255 * 207) >> 8 = 206
  EXPECT_EQ(dst.GetPixel(9, 0), 0xFF2F2F2Fu);   // (255 * 48) >> 8 = 47
  EXPECT_EQ(dst.GetPixel(11, 0), kBlack);
  EXPECT_EQ(dst.GetPixel(10, 9), kBlack);  // rows end at the rounded lower end
  EXPECT_NE(dst.GetPixel(10, 8), kBlack);

  // The same line transposed shares between a row and the one above.
  Plain(dst, 10, 16, kBlack);
  DrawLineBlended(dst, 0.0, 10.3, 8.0, 10.5, 0xFFFFFFFF, nullptr, kBlendNormal, true);
  EXPECT_EQ(dst.GetPixel(0, 10), 0xFFCECECEu);
  EXPECT_EQ(dst.GetPixel(0, 9), 0xFF2F2F2Fu);

  // From (5.484375, 0.25) to (6.484375, 16.25): at row 0 the line lies on the
  // centre of column 5, which takes the whole strength; column 6 takes 0.
  Plain(dst, 10, 18, kBlack);
  DrawLineBlended(dst, 5.484375, 0.25, 6.484375, 16.25, 0xFF0000FF, nullptr, kBlendAdd, true);
  EXPECT_EQ(dst.GetPixel(5, 0), 0xFF0000FFu);
  EXPECT_EQ(dst.GetPixel(6, 0), kBlack);

  // Both ends rounding to one pixel, from different points: nothing.
  Plain(dst, 4, 4, kBlack);
  DrawLineBlended(dst, 2.2, 2.2, 2.3, 2.3, 0xFFFFFFFF, nullptr, kBlendNormal, true);
  EXPECT_EQ(test::PixelsOf(dst), std::vector<u32>(16, kBlack));
  // The neighbour outside the clip is left alone.
  Plain(dst, 16, 10, kBlack);
  const CIntRect clip{10, 0, 16, 10};
  DrawLineBlended(dst, 10.3, 0.0, 10.5, 8.0, 0xFFFFFFFF, &clip, kBlendNormal, true);
  EXPECT_EQ(dst.GetPixel(9, 0), kBlack);
  EXPECT_EQ(dst.GetPixel(10, 0), 0xFFCECECEu);
}

TEST(BlendedLinesTest, CurvesJoinTheirSegmentsAtSharedPoints) {
  // A Hermite curve with both tangents equal to the chord is the straight
  // line x = 31t; points at t = i / 32 round to 0 .. 16, 16 .. 31, so the
  // shared end points count twice and column 16 three times (Add, blue 1).
  CImage32 dst;
  Plain(dst, 32, 3, kBlack);
  DrawHermiteCurveBlended(dst, {0, 1}, {31, 0}, {31, 1}, {31, 0}, 0xFF000001, nullptr, kBlendAdd, false);
  for (int x = 0; x < 32; ++x) {
    const u32 count = x == 0 || x == 31 ? 1 : x == 16 ? 3 : 2;
    EXPECT_EQ(dst.GetPixel(x, 1), kBlack | count) << x;
  }

  // A B-spline of four equal points is one pixel blended 32 times.
  for (bool antialiased : {false, true}) {
    Plain(dst, 8, 8, kBlack);
    DrawBSplineCurveBlended(dst, {3, 4}, {3, 4}, {3, 4}, {3, 4}, 0xFF000001, nullptr, kBlendAdd, antialiased);
    EXPECT_EQ(dst.GetPixel(3, 4), kBlack | 32u);
    EXPECT_EQ(dst.GetPixel(4, 4), kBlack);
  }

  // A B-spline segment runs from (P0 + 4 P1 + P2) / 6 to (P1 + 4 P2 + P3) / 6.
  Plain(dst, 20, 10, kBlack);
  DrawBSplineCurveBlended(dst, {0, 0}, {6, 6}, {12, 0}, {18, 6}, 0xFFFFFFFF, nullptr, kBlendNormal, false);
  EXPECT_EQ(dst.GetPixel(6, 4), 0x00FFFFFFu);
  EXPECT_EQ(dst.GetPixel(12, 2), 0x00FFFFFFu);

  // An arch from (2, 2) to (12, 2) reaches (7, 8) at t = 0.5 and is symmetric.
  Plain(dst, 15, 10, kBlack);
  DrawBezierCurveBlended(dst, {2, 2}, {2, 10}, {12, 10}, {12, 2}, 0xFFFFFFFF, nullptr, kBlendNormal, false);
  EXPECT_EQ(dst.GetPixel(2, 2), 0x00FFFFFFu);
  EXPECT_EQ(dst.GetPixel(12, 2), 0x00FFFFFFu);
  EXPECT_EQ(dst.GetPixel(7, 8), 0x00FFFFFFu);
  EXPECT_EQ(dst.GetPixel(7, 9), kBlack);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 15; ++x) EXPECT_EQ(dst.GetPixel(x, y), dst.GetPixel(14 - x, y)) << x << "," << y;
}

TEST(BlendedLinesTest, DamagedCoordinatesDrawNothingOrStayInside) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  CImage32 dst, empty;
  Plain(dst, 8, 8, kBlack);
  for (bool aa : {false, true}) {
    DrawLineBlended(dst, nan, 0, 5, 5, 0xFFFFFFFF, nullptr, kBlendNormal, aa);
    DrawLineBlended(dst, 0, 0, inf, 5, 0xFFFFFFFF, nullptr, kBlendNormal, aa);
    DrawLineBlended(dst, 0, 0, 1e300, 5, 0xFFFFFFFF, nullptr, kBlendNormal, aa);
    DrawLineBlended(empty, 0, 0, 5, 5, 0xFFFFFFFF, nullptr, kBlendNormal, aa);
    DrawLineBlended(dst, 0, 0, 5, 5, 0x00FFFFFF, nullptr, BlendMode(0), aa);
    DrawBezierCurveBlended(dst, {nan, 0}, {0, 0}, {0, 0}, {0, 0}, 0xFFFFFFFF, nullptr, kBlendNormal, aa);
  }
  EXPECT_EQ(test::PixelsOf(dst), std::vector<u32>(64, kBlack));

  // Ends far outside the picture: only pixels inside are drawn.
  for (bool aa : {false, true}) {
    Plain(dst, 8, 8, kBlack);
    DrawLineBlended(dst, -3e9, 3.0, 3e9, 4.0, 0xFFFFFFFF, nullptr, kBlendNormal, aa);
    DrawLineBlended(dst, 2.0, -1e38, 2.5, 1e38, 0xFFFFFFFF, nullptr, kBlendNormal, aa);
    DrawLineBlended(dst, -1e30, -1e30, 1e30, 1e30, 0xFFFFFFFF, nullptr, kBlendNormal, aa);
    int drawn = 0;
    for (u32 p : test::PixelsOf(dst)) drawn += p != kBlack;
    EXPECT_GT(drawn, 0) << aa;
  }
}

}  // namespace
}  // namespace kvq
