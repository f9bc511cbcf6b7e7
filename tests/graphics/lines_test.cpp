/*
 * Checks plain and antialiased line drawing by painting on a picture of one known colour and
 * looking at which pixels changed. Expected pixels come from tables worked out by hand or, for
 * antialiased lines that start far outside, from a slow reference walk. The tests pin shared edge
 * rules: rectangles are half-open, ends may lie far beyond the picture, and a line whose own
 * pixels miss it draws nothing. Several tests draw more than once on the same picture, so their
 * later counts include earlier lines.
 */
#include "graphics/lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "graphics/image32.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using Pixels = std::set<std::pair<int32_t, int32_t>>;

// A pixel drawn with exactly this value would count as untouched, so the test colours must differ
// from it.
constexpr u32 kBackground = 0x01020304;

// A failed ASSERT returns only from this helper, so the calling test goes on after it.
// CreateFilled reports success as 0.
void Blank(CImage32& image, int32_t w, int32_t h) { ASSERT_EQ(image.CreateFilled(w, h, kBackground), 0); }

// The pixels that differ from the background.
Pixels Drawn(const CImage32& image) {
  // A set makes the comparison independent of drawing order, and a pixel written twice counts
  // once.
  Pixels drawn;
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    for (int32_t x = 0; x < image.GetWidth(); ++x) {
      if (image.GetPixel(x, y) != kBackground) drawn.insert({x, y});
    }
  }
  return drawn;
}

struct IntersectCase {
  const char* what;
  int32_t x0, y0, x1, y1;
  bool touches;
};

TEST(LinesTest, LineIntersectsRect) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  // Right and bottom are exclusive, so columns and rows 0 to 9 belong to the rect. That is why the
  // line starting at (0, 10) misses it by one row.
  const CIntRect rect{0, 0, 10, 10};
  const IntersectCase cases[] = {
      {"inside", 2, 3, 7, 8, true},
      {"through", -5, 5, 15, 5, true},
      {"left of it", -5, 0, -1, 9, false},
      {"below it", 0, 10, 9, 20, false},
      {"ends on the last column", 9, -4, 9, 0, true},
      // Crosses y = 0 at x = 11 after being clipped to column 9 at y = -2.
      {"passes the corner outside its pixels", 8, -3, 13, 2, false},
      {"enters through the corner pixel", 12, -3, 6, 3, true},
      {"ends short of the top", 20, -20, 11, -1, false},
      {"from far away", kMin, kMin, kMax, kMax, true},
      {"far away and past", kMin, 9, kMax, -3, true},
      {"far away, missing", kMin, -1, kMax, -1, false},
  };
  for (const IntersectCase& c : cases) {
    EXPECT_EQ(LineIntersectsRect(c.x0, c.y0, c.x1, c.y1, rect), c.touches) << c.what;
    // Swapping the ends must not change the answer, whichever end the clipping starts from.
    EXPECT_EQ(LineIntersectsRect(c.x1, c.y1, c.x0, c.y0, rect), c.touches) << c.what << " reversed";
  }
}

struct LineCase {
  const char* what;
  double x0, y0, x1, y1;
  Pixels want;
};

TEST(LinesTest, DrawLineStoresThePixelsOfEachKind) {
  const LineCase cases[] = {
      {"both ends round to one pixel", 0.4, 0.4, 0.45, 0.3, {{0, 0}}},
      // Halves round upward: 0.6 is pixel 1, so this is a two-pixel diagonal.
      {"halves round upward", 0.4, 0.4, 0.6, 0.6, {{0, 0}, {1, 1}}},
      {"horizontal, both ends", 5.2, 3.0, 2.0, 3.4, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      {"vertical", 1.0, 6.0, 1.0, 4.0, {{1, 4}, {1, 5}, {1, 6}}},
      {"exact diagonal", 6, 7, 3, 4, {{3, 4}, {4, 5}, {5, 6}, {6, 7}}},
      // Step (2 << 16) / 5 = 26214 from x = 13107 + 32768: columns 0, 1, 1, 1, 2, 2.
      {"steep", 0, 0, 2, 5, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {"shallow", 5, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"diagonal cut by the picture", -2, -2, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {"diagonal cut by the top row", 3, -2, 9, 4, {{5, 0}, {6, 1}, {7, 2}, {8, 3}, {9, 4}}},
  };
  for (const LineCase& c : cases) {
    CImage32 image;
    Blank(image, 12, 12);
    DrawLine(image, c.x0, c.y0, c.x1, c.y1, 0x12345678, nullptr);
    EXPECT_EQ(Drawn(image), c.want) << c.what;
    // The colour has alpha 0x12, yet the pixel must hold it bit for bit: DrawLine stores the
    // colour and does not blend.
    for (const auto& [x, y] : c.want) EXPECT_EQ(image.GetPixel(x, y), 0x12345678u) << c.what;
  }
}

TEST(LinesTest, DrawLineClipsToThePictureAndTheClip) {
  CImage32 image;
  Blank(image, 800, 4);
  DrawLine(image, -5, 1, 1000, 1, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(Drawn(image).size(), 800u);

  Blank(image, 20, 20);
  // The bottom of 30 lies past the picture's 20 rows, so the clip has to be cut to the picture as
  // well.
  const CIntRect clip{5, 5, 8, 30};
  DrawLine(image, 0, 0, 19, 19, 0xFFFFFFFF, &clip);
  EXPECT_EQ(Drawn(image), (Pixels{{5, 5}, {6, 6}, {7, 7}}));
  DrawLine(image, 0, 9, 19, 9.2, 0xFFFFFFFF, &clip);
  // Both ends round to row 9, which adds columns 5, 6 and 7 to the three diagonal pixels still
  // there from the previous call.
  EXPECT_EQ(Drawn(image).size(), 6u);
}

TEST(LinesTest, LinesThatMissOrAreNotNumbersDrawNothing) {
  // The second picture is never created, so the drawers must cope with one that has no pixels.
  CImage32 image, empty;
  Blank(image, 10, 10);
  const CIntRect away{20, 20, 30, 30};
  DrawLine(image, 0, 0, 9, 9, 0xFFFFFFFF, &away);
  DrawLine(image, 8, -3, 13, 2, 0xFFFFFFFF, nullptr);
  DrawLine(image, std::nan(""), 0, 5, 5, 0xFFFFFFFF, nullptr);
  DrawLine(image, 0, 0, INFINITY, 5, 0xFFFFFFFF, nullptr);
  DrawLine(empty, 0, 0, 5, 5, 0xFFFFFFFF, nullptr);
  DrawLineAntialiased(empty, 0, 0, 5, 5, 0xFFFFFFFF, nullptr);
  DrawLineAntialiased(image, 8, -3, 13, 2, 0xFFFFFFFF, nullptr);
  // One check covers all the calls above, since none of them may change a pixel.
  EXPECT_TRUE(Drawn(image).empty());
  // Ends far beyond the picture still draw the part inside it.
  DrawLine(image, -1e12, -1e12, 1e12, 1e12, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(Drawn(image).size(), 10u);
}

TEST(LinesTest, MixPixelWeightedTreatsAllFourChannelsAlike) {
  // Each channel is (colour * weight + old * other weight) >> 8, so full weight loses one level:
  // 255 * 255 >> 8 = 254 = 0xFE.
  EXPECT_EQ(MixPixelWeighted(0xFFFFFFFF, 255, 0, 0), 0xFEFEFEFEu);
  // Top channel: (0x80 * 128 + 0x10 * 127) >> 8 = 18416 >> 8 = 71 = 0x47.
  EXPECT_EQ(MixPixelWeighted(0x80402010, 128, 127, 0x10204080), 0x472F2F47u);
}

TEST(LinesTest, AntialiasedAxisLinesStoreOrMixTheColour) {
  CImage32 image;
  Blank(image, 8, 8);
  DrawLineAntialiased(image, 1, 2, 6, 2, 0xFF102030, nullptr);
  // An opaque axis line must store the colour as it is; mixing at weight 255 would have turned
  // alpha 0xFF into 0xFE.
  EXPECT_EQ(image.GetPixel(6, 2), 0xFF102030u);
  DrawLineAntialiased(image, 3, 0, 3, 7, 0x80FFFFFF, nullptr);
  EXPECT_EQ(image.GetPixel(3, 0), MixPixelWeighted(0x80FFFFFF, 128, 127, kBackground));
  EXPECT_EQ(image.GetPixel(3, 2), MixPixelWeighted(0x80FFFFFF, 128, 127, 0xFF102030));
  // The lines have 6 and 8 pixels and share (3, 2), so the second adds only 7.
  EXPECT_EQ(Drawn(image).size(), 6u + 7u);
}

TEST(LinesTest, AntialiasedStepsSplitTheAlphaBetweenTwoPixels) {
  // (0, 0) to (4, 1): E = 4, 6, 0, 2, 4 of 8 for the main pixels, moving down
  // after the second step; each neighbour is the pixel above.
  CImage32 image;
  // On a background of 0 the mix leaves just the colour's share, so the weight can be read from
  // the pixel.
  ASSERT_EQ(image.CreateFilled(6, 3, 0), 0);
  DrawLineAntialiased(image, 0, 1, 4, 2, 0xFFFFFFFF, nullptr);
  const int main[5] = {127, 191, 0, 63, 127};
  const int rows[5] = {1, 1, 2, 2, 2};
  for (int x = 0; x < 5; ++x) {
    // Repeats one channel's result in all four bytes: weight 127 gives 32385 >> 8 = 126, or
    // 0x7E7E7E7E.
    const auto level = [](int w) { return u32((255 * w) >> 8) * 0x01010101u; };
    EXPECT_EQ(image.GetPixel(x, rows[x]), level(main[x])) << x;
    EXPECT_EQ(image.GetPixel(x, rows[x] - 1), level(255 - main[x])) << x;
  }
  // A diagonal blends even at alpha 255: main weight 127 at the first step.
  ASSERT_EQ(image.CreateFilled(4, 4, 0), 0);
  DrawLineAntialiased(image, 0, 0, 3, 3, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(image.GetPixel(1, 1), 0x7E7E7E7Eu);
  EXPECT_EQ(image.GetPixel(1, 0), 0x7F7F7F7Fu);
}

// The antialiased line walked one step at a time from its start, every step
// tested against the rect: the drawer may skip the steps outside but must
// draw the same pixels.
void ReferenceAntialiased(CImage32& dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, u32 color) {
  const CIntRect r = dst.GetRect();
  const int a = int(color >> 24);
  const int64_t dx = std::abs(int64_t(x1) - x0), dy = std::abs(int64_t(y1) - y0);
  const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  const bool shallow = dx >= dy;
  const int64_t major = shallow ? dx : dy, minor = shallow ? dy : dx;
  // Starting at -major puts the first step halfway, so its main weight is a / 2. The error then
  // stays from -2 * major to -1, which keeps the weight at or above 0 and below a.
  int64_t x = x0, y = y0, error = -major;
  const auto mix = [&](int64_t px, int64_t py, int w) {
    if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) {
      // The bounds test must come first, because the row is addressed directly.
      u32& p = dst.GetRow(int32_t(py))[px];
      p = MixPixelWeighted(color, w, 255 - w, p);
    }
  };
  for (int64_t n = 0; n <= major; ++n) {
    // Divides by the longer side, so the two ends must differ. The 64-bit error keeps the product
    // from overflowing.
    const int w = int((error + 2 * major) * a / (2 * major));
    mix(x, y, w);
    // The neighbour lies one pixel back along the minor axis and takes the rest of the alpha, so
    // both weights add up to a.
    mix(shallow ? x : x - sx, shallow ? y - sy : y, a - w);
    (shallow ? x : y) += shallow ? sx : sy;
    error += 2 * minor;
    // One subtraction is enough because minor never exceeds major.
    if (error >= 0) {
      (shallow ? y : x) += shallow ? sy : sx;
      error -= 2 * major;
    }
  }
}

TEST(LinesTest, AntialiasedLinesFromFarAwayMatchTheStepByStepWalk) {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int32_t> far(-4000, 4000);
  int drawn = 0;
  for (int round = 0; round < 300; ++round) {
    const int32_t x0 = far(rng), y0 = far(rng), x1 = far(rng) / 20, y1 = far(rng) / 20;
    // Axis lines take the other path, which stores or mixes single pixels and has no neighbours to
    // compare.
    if (x0 == x1 || y0 == y1) continue;
    // Setting this bit keeps alpha at 64 or more, so that the lines leave visible changes.
    const u32 color = u32(rng()) | 0x40000000;
    CImage32 got, want;
    Blank(got, 97, 61);
    Blank(want, 97, 61);
    DrawLineAntialiased(got, x0, y0, x1, y1, color, nullptr);
    // The reference would also paint neighbours of a line that runs just outside, while the drawer
    // is expected to draw nothing there.
    if (LineIntersectsRect(x0, y0, x1, y1, want.GetRect())) ReferenceAntialiased(want, x0, y0, x1, y1, color);
    ASSERT_EQ(Drawn(got), Drawn(want)) << x0 << "," << y0 << " " << x1 << "," << y1;
    for (int32_t y = 0; y < 61; ++y) {
      for (int32_t x = 0; x < 97; ++x) ASSERT_EQ(got.GetPixel(x, y), want.GetPixel(x, y)) << x << "," << y;
    }
    drawn += int(Drawn(got).size());
  }
  // Guards against a run in which nearly all lines miss and the comparisons prove nothing.
  EXPECT_GT(drawn, 1000);
}

TEST(LinesTest, AntialiasedLinesAcrossTheWholeRangeDrawOnlyTheirVisibleSteps) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  CImage32 image;
  Blank(image, 64, 64);
  // The ends are 2^32 - 1 columns apart, which does not fit in 32 bits, and walking that many
  // steps would take far too long.
  DrawLineAntialiased(image, kMin, kMin + 7, kMax, kMax - 3, 0xFFFFFFFF, nullptr);
  DrawLineAntialiased(image, 5, kMin, 40, kMax, 0xFFFFFFFF, nullptr);
  EXPECT_FALSE(Drawn(image).empty());
}

}  // namespace
}  // namespace kvq
