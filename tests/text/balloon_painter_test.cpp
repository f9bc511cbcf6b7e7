/*
 * Paints balloons of many shapes and rim effects into 32-bit pictures and checks single pixels,
 * counts of alpha values and equality of whole pictures. Painted carries the settings of one
 * balloon; its Into seeds a random generator, builds the shape and passes shape and generator on
 * to CBalloonPainter, so a test states the fields it varies and takes the rest as defaults. The
 * last test blends a set of balloons onto one sheet and compares it with a stored picture.
 */
#include "tests/support/source_paths.h"
#include "text/balloon_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/mersenne_twister.h"
#include "graphics/image32.h"
#include "script/values/command_value.h"
#include "tests/support/golden_picture.h"
#include "tests/support/internal_error_check.h"
#include "text/balloon_shape_builder.h"
#include "text/balloon_shape_table.h"

namespace kvq {
namespace {

constexpr uint32_t kBody = 0xF5FFFFFF;
constexpr uint32_t kRim = 0xFF000000;

// Tests fill this with designated initializers, which must follow the order of declaration, so
// moving a field can stop callers from compiling.
struct Painted {
  const char* shape = "Ellipse";
  int32_t rimEffect = kBalloonRimNone;
  BalloonColors colors{kBody, kRim};
  int32_t width = 120;
  int32_t height = 80;
  bool tail = false;
  int32_t tailAngle = 0;
  uint32_t seed = 3;

  // The generator goes first to the builder and then to the painter, so exchanging those steps or
  // drawing a number in between can change the picture of a given seed. ASSERT_EQ needs a void
  // method and leaves only Into on failure; the calling test goes on.
  void Into(CImage32& picture) const {
    CMersenneTwister random;
    random.Seed(seed);
    const CCommandValue value(shape);
    const int32_t code = BalloonShapeCodeFromName(shape);
    const BalloonShape built = BuildBalloonShape(
        {.code = code, .width = width, .height = height, .tail = tail, .tailAngle = tailAngle, .rimEffect = rimEffect},
        value, random);
    // The fill has alpha 0x12, so a pixel that Paint leaves untouched counts as visible and fails
    // the tests for empty areas.
    ASSERT_EQ(picture.CreateFilled(width, height, 0x12345678), 0);
    CBalloonPainter(picture, built, random).Paint(code, rimEffect, colors);
  }
};

bool SamePixels(const CImage32& a, const CImage32& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int32_t y = 0; y < a.GetHeight(); ++y) {
    for (int32_t x = 0; x < a.GetWidth(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

// keep gets the alpha as 0 to 255, and being a plain function pointer it accepts only lambdas
// without captures.
int CountAlpha(const CImage32& picture, bool (*keep)(uint32_t)) {
  int count = 0;
  for (int32_t y = 0; y < picture.GetHeight(); ++y) {
    for (int32_t x = 0; x < picture.GetWidth(); ++x) count += keep(picture.GetPixel(x, y) >> 24) ? 1 : 0;
  }
  return count;
}

// The rim colour is opaque here, so the empty picture also shows that the colour alone draws no
// rim without a rim effect.
TEST(BalloonPainterTest, ATransparentBodyWithoutRimLeavesNothing) {
  CImage32 picture;
  Painted{.colors = {0x00FFFFFF, kRim}}.Into(picture);
  EXPECT_EQ(CountAlpha(picture, [](uint32_t a) { return a != 0; }), 0);
}

TEST(BalloonPainterTest, TheBodyIsOpaqueInsideWithSmoothEdges) {
  CImage32 picture;
  Painted{.colors = {0xFF3060A0, kRim}}.Into(picture);
  EXPECT_EQ(picture.GetPixel(60, 40), 0xFF3060A0u);
  EXPECT_EQ(picture.GetPixel(1, 1) >> 24, 0u);
  EXPECT_GT(CountAlpha(picture, [](uint32_t a) { return a > 0 && a < 255; }), 20);
}

TEST(BalloonPainterTest, VivideWithATransparentBodyDrawsOnlyTheRimLine) {
  CImage32 picture;
  Painted{.rimEffect = kBalloonRimVivide, .colors = {0x00FFFFFF, 0xFFFF0000}}.Into(picture);
  EXPECT_EQ(picture.GetPixel(60, 40) >> 24, 0u);
  EXPECT_GT(picture.GetPixel(60, 18) >> 24, 100u);  // the top of the ellipse inside the margin of 18
  EXPECT_EQ(picture.GetPixel(60, 18) & 0xFFFFFF, 0xFF0000u);
  const int rim = CountAlpha(picture, [](uint32_t a) { return a != 0; });
  // With half-axes of 42 and 22 pixels the ellipse is about 206 pixels around and 2900 in area, so
  // a count between 200 and 800 fits a thin line and not a filled body.
  EXPECT_GT(rim, 200);
  EXPECT_LT(rim, 800);
}

TEST(BalloonPainterTest, VivideMixesTheRimColourIntoTheBodyEdge) {
  CImage32 picture;
  Painted{.rimEffect = kBalloonRimVivide, .colors = {0xFFFFFFFF, 0xFF000000}}.Into(picture);
  EXPECT_EQ(picture.GetPixel(60, 40), 0xFFFFFFFFu);
  EXPECT_EQ(picture.GetPixel(60, 18), 0xFF000000u);
}

TEST(BalloonPainterTest, GlowAndShadowNeedAVisibleRim) {
  CImage32 plain, fade, shadow, fadeWithoutRim;
  Painted{}.Into(plain);
  Painted{.rimEffect = kBalloonRimFade}.Into(fade);
  Painted{.rimEffect = kBalloonRimShadow}.Into(shadow);
  // A rim colour with alpha 0 switches the glow off, and the picture must equal the one without an
  // effect, pixel for pixel.
  Painted{.rimEffect = kBalloonRimFade, .colors = {kBody, 0x00FF0000}}.Into(fadeWithoutRim);
  EXPECT_TRUE(SamePixels(plain, fadeWithoutRim));
  EXPECT_FALSE(SamePixels(plain, fade));
  EXPECT_FALSE(SamePixels(fade, shadow));
  // The glow lies outside the body on every side, the shadow right and below.
  EXPECT_GT(fade.GetPixel(60, 16) >> 24, 0u);
  // The body spans rows 18 to 62: row 16 is just above it, where a shadow cast right and down does
  // not show, and row 63 just below.
  EXPECT_EQ(shadow.GetPixel(60, 16) >> 24, 0u);
  EXPECT_GT(shadow.GetPixel(60, 63) >> 24, 0u);
}

TEST(BalloonPainterTest, PaintedShapesIgnoreTheRimEffectButNone) {
  for (const char* shape : {"PopUrchin", "HuskyUrchin", "PeakedUrchin", "Gas", "Urchin", "Burst"}) {
    CImage32 none, vivide, fade, shadow;
    Painted{.shape = shape}.Into(none);
    Painted{.shape = shape, .rimEffect = kBalloonRimVivide}.Into(vivide);
    Painted{.shape = shape, .rimEffect = kBalloonRimFade}.Into(fade);
    Painted{.shape = shape, .rimEffect = kBalloonRimShadow}.Into(shadow);
    EXPECT_TRUE(SamePixels(vivide, fade)) << shape;
    EXPECT_TRUE(SamePixels(fade, shadow)) << shape;
    EXPECT_FALSE(SamePixels(none, fade)) << shape;
    // Painting once more from the same seed must repeat the picture, or the comparisons between
    // effects above would prove nothing.
    CImage32 again;
    Painted{.shape = shape, .rimEffect = kBalloonRimFade}.Into(again);
    EXPECT_TRUE(SamePixels(again, fade)) << shape;
  }
  CImage32 mist, mistWithRim;
  Painted{.shape = "Mist"}.Into(mist);
  Painted{.shape = "Mist", .rimEffect = kBalloonRimFade}.Into(mistWithRim);
  EXPECT_TRUE(SamePixels(mist, mistWithRim));
}

TEST(BalloonPainterTest, TheRadialBodyFadesToNothingAtTheEllipse) {
  CImage32 picture;
  Painted{.shape = "Mist", .colors = {0xC0102030, kRim}}.Into(picture);
  EXPECT_EQ(picture.GetPixel(60, 40), 0xC0102030u);
  EXPECT_EQ(picture.GetPixel(0, 40) >> 24, 0u);
  EXPECT_EQ(picture.GetPixel(2, 2), 0u);
  EXPECT_LT(picture.GetPixel(100, 40) >> 24, 0xC0u);
}

TEST(BalloonPainterTest, HugeRadialBodiesKeepTheirArithmetic) {
  // 5000 rows: dy squared times 510 leaves 32 bits.
  CImage32 picture;
  // Row 1 lies 2499 rows from the centre: 2499² · 510 is about 3.18 billion, past the 2147483647 a
  // signed 32-bit int can hold.
  Painted{.shape = "Mist", .colors = {0xFF000000, 0}, .width = 16, .height = 5000}.Into(picture);
  EXPECT_EQ(picture.GetPixel(8, 2500), 0xFF000000u);
  EXPECT_EQ(picture.GetPixel(8, 1), 0u);
}

TEST(BalloonPainterTest, AnUnknownRimEffectIsAnInternalError) {
  CImage32 picture;
  ExpectInternalError([&] { Painted{.rimEffect = 5}.Into(picture); }, 20018, 152);
}

// Blends the picture over the sheet at (x, y).
void Place(CImage32& sheet, const CImage32& picture, int32_t x, int32_t y) {
  for (int32_t j = 0; j < picture.GetHeight(); ++j) {
    for (int32_t i = 0; i < picture.GetWidth(); ++i) {
      const uint32_t p = picture.GetPixel(i, j);
      const uint32_t a = p >> 24;
      // The row is written without a bounds check here, so the caller must keep the whole picture
      // inside the sheet.
      uint32_t& d = sheet.GetRow(y + j)[x + i];
      uint32_t out = 0xFF000000;
      for (int shift = 0; shift < 24; shift += 8) {
        // Each channel is weighted by the alpha and truncated: 0xFF over 0x70 at alpha 0xF5 gives
        // (255·245 + 112·10) / 255 = 249. Alpha 0 keeps the sheet, alpha 255 replaces it.
        const uint32_t c = (((p >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a)) / 255;
        out |= c << shift;
      }
      d = out;
    }
  }
}

TEST(BalloonPainterSheetTest, RimEffectsAndPaintedShapes) {
  constexpr int kCellWidth = 170;
  constexpr int kCellHeight = 120;
  std::vector<Painted> cells;
  for (const char* shape : {"PolyRect", "Ellipse", "Cloud"}) {
    for (int32_t effect = kBalloonRimNone; effect <= kBalloonRimShadow; ++effect) {
      cells.push_back({.shape = shape, .rimEffect = effect, .colors = {kBody, 0xFF802020}, .width = 160,
                       .height = 110, .tail = true, .tailAngle = 225});
    }
  }
  for (const char* shape : {"PopUrchin", "HuskyUrchin", "PeakedUrchin", "Gas", "Urchin", "Burst", "Mist"}) {
    cells.push_back({.shape = shape, .rimEffect = kBalloonRimFade, .colors = {kBody, 0xFF203080}, .width = 160,
                     .height = 110});
  }
  constexpr int kColumns = 4;
  const int rows = static_cast<int>((cells.size() + kColumns - 1) / kColumns);
  CImage32 sheet;
  ASSERT_EQ(sheet.CreateFilled(kColumns * kCellWidth, rows * kCellHeight, 0xFF70A0B0), 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    CImage32 picture;
    cells[i].Into(picture);
    // A picture of 160 by 110 in a cell of 170 by 120 leaves a border of 5 on every side.
    Place(sheet, picture, static_cast<int32_t>(i % kColumns) * kCellWidth + 5,
          static_cast<int32_t>(i / kColumns) * kCellHeight + 5);
  }
  test::CheckGoldenPicture(sheet, std::string(test::GoldenDir()) + "/balloon_painting.png",
                           {.channelDifference = 2, .strayPixels = 60});
}

}  // namespace
}  // namespace kvq
