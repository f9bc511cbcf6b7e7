/*
 * Checks which drawing kernel FillBlended ends up using by comparing pixels. Each fill is drawn
 * twice on the same patterned background, once through FillBlended and once by calling the
 * expected kernel directly, and the whole pictures must match. Unrotated transforms are compared
 * with rectangle kernels and turned ones with span kernels. The remaining tests cover fills that
 * must leave the background alone, an invalid mode, and the strength computed from colour and
 * opacity.
 */
#include "graphics/fill_blended.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphics/affine_span_kernels.h"
#include "graphics/blend_loops.h"
#include "graphics/blend_op.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/rect_fills.h"
#include "tests/support/internal_error_check.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

CDrawTransform FillPlace(double x, double y, double opacity = 1.0, double sx = 1, double sy = 1, double angle = 0) {
  return CTransformParams(x, y, opacity, sx, sy, angle).GetDrawTransform();
}

// A background whose channels differ from pixel to pixel and cover dark and light values.
std::vector<u32> FillDrawn(const std::function<void(CImage32&)>& draw) {
  CImage32 destination;
  destination.Create(16, 12);
  for (int y = 0; y < 12; ++y) {
    // The factor 0x010305 makes the three colour channels grow at different rates: x = 1, y = 0
    // gives 16 * 0x010305 = 0x103050, stored as 0x80103050. A kernel that mixes up channels or
    // pixels therefore shows in the comparison.
    for (int x = 0; x < 16; ++x) destination.GetRow(y)[x] = u32(x * 16 + y * 7) * 0x00010305u | 0x80000000u;
  }
  draw(destination);
  // Copies all pixels out before the picture is destroyed, including those around the fill, so
  // painting outside the rectangle is noticed too.
  return {destination.GetPixels(), destination.GetPixels() + 16 * 12};
}

struct FillCase {
  const char* name;
  u32 color;
  double opacity;
  BlendMode mode;
  std::function<void(CImage32&, const CIntRect&)> expected;  // the kernel that should fill the rect
};

TEST(FillBlendedTest, UnrotatedFillsTakeTheRectangleKernelOfModeAndStrength) {
  const CDrawTransform place = FillPlace(2.4, 3.5, 1.0, 2.5, 1.25);
  // The edges are 2.4, 3.5, 4 * 2.5 + 2.4 = 12.4 and 4 * 1.25 + 3.5 = 8.5, with halves rounded up.
  const CIntRect rect{2, 4, 12, 9};  // (0, 0, 4, 4) mapped, each edge rounded
  // 255 * half is 128.5, which truncates to strength 128 (0x80). A plain 0.5 would give 127 and
  // miss the half kernel.
  const double half = 128.5 / 255;
  auto solid = [](u32 c) { return [c](CImage32& d, const CIntRect& r) { FillRectSolid(d, r, &c, nullptr); }; };
  // Some kernels take the colour by pointer and others by value; these two adapters give both
  // kinds the signature of FillCase::expected. The colour is captured by value, so its address
  // stays valid while the kernel runs.
  auto byPointer = [](void (*kernel)(CImage32&, const CIntRect&, const uint32_t*, const CIntRect*), u32 c) {
    return [kernel, c](CImage32& d, const CIntRect& r) { kernel(d, r, &c, nullptr); };
  };
  auto byValue = [](void (*kernel)(CImage32&, const CIntRect&, uint32_t, const CIntRect*), u32 c) {
    return [kernel, c](CImage32& d, const CIntRect& r) { kernel(d, r, c, nullptr); };
  };
  // The expected colours carry the strength in their top byte: 255 * 0.5 gives 0x7F and 255 * 0.3
  // gives 0x4C. Black has shortcuts of its own: 256 - 192 = 64 is 256 >> 2, hence a shift by 2,
  // and 256 - 254 = 2 is 256 >> 7. For 193 the rest, 63, is no power of two, so DarkenRect runs
  // with 255 - 193 = 62.
  const std::vector<FillCase> cases = {
      {"normal at full strength is solid", 0xFF336699, 1.0, kBlendNormal, solid(0xFF336699)},
      {"normal takes alpha 255 when the opacity makes up for it", 0x80336699, 2.0, kBlendNormal, solid(0xFF336699)},
      {"normal half", 0xFF336699, half, kBlendNormal, byPointer(FillRectHalf, 0x80336699)},
      {"normal alpha", 0x64336699, 1.0, kBlendNormal, byPointer(FillRectAlpha, 0x64336699)},
      {"black at 128 halves", 0x80000000, 1.0, kBlendNormal,
       [](CImage32& d, const CIntRect& r) { HalveRect(d, r, nullptr); }},
      {"black at 192 shifts by 2", 0xC0000000, 1.0, kBlendNormal,
       [](CImage32& d, const CIntRect& r) { ShiftRect(d, r, 2, nullptr); }},
      {"black at 254 shifts by 7", 0xFE000000, 1.0, kBlendNormal,
       [](CImage32& d, const CIntRect& r) { ShiftRect(d, r, 7, nullptr); }},
      {"black at 193 darkens by 62", 0xC1000000, 1.0, kBlendNormal,
       [](CImage32& d, const CIntRect& r) { DarkenRect(d, r, 62, nullptr); }},
      {"add white at full strength is solid white", 0xFFFFFFFF, 1.0, kBlendAdd, solid(0xFFFFFFFF)},
      {"sub white at full strength is solid black", 0xFFFFFFFF, 1.0, kBlendSub, solid(0xFF000000)},
      {"add", 0xFF336699, 1.0, kBlendAdd, byValue(FillRectAddOpaque, 0xFF336699)},
      {"add partial", 0xFF336699, 0.5, kBlendAdd, byValue(FillRectAdd, 0x7F336699)},
      {"sub partial white", 0xFFFFFFFF, 0.5, kBlendSub, byValue(FillRectSub, 0x7FFFFFFF)},
      {"multiply", 0xFF336699, 1.0, kBlendMultiply, byValue(FillRectMultiplyOpaque, 0xFF336699)},
      {"multiply partial", 0xFF336699, 0.5, kBlendMultiply, byValue(FillRectMultiply, 0x7F336699)},
      {"screen", 0xFF336699, 1.0, kBlendScreen, byValue(FillRectScreenOpaque, 0xFF336699)},
      {"screen partial", 0xC0336699, 1.0, kBlendScreen, byValue(FillRectScreen, 0xC0336699)},
      {"overlay", 0xFF336699, 1.0, kBlendOverlay, byValue(FillRectOverlayOpaque, 0xFF336699)},
      {"overlay partial", 0xFF336699, 0.3, kBlendOverlay, byValue(FillRectOverlay, 0x4C336699)},
      {"generic", 0xFF336699, 0.3, kBlendHardLight,
       [](CImage32& d, const CIntRect& r) { FillRectGeneric(GetBlendOp(kBlendHardLight), d, r, nullptr, 0x4C336699); }},
  };
  for (const FillCase& c : cases) {
    CDrawTransform t = place;
    // Only the opacity differs between cases; the matrix, and with it the target rectangle, stays
    // the same.
    t.opacity = c.opacity;
    EXPECT_EQ(FillDrawn([&](CImage32& d) { FillBlended(d, c.color, t, 4, 4, nullptr, c.mode); }),
              FillDrawn([&](CImage32& d) { c.expected(d, rect); }))
        << c.name;
  }
}

TEST(FillBlendedTest, RotatedFillsTakeTheSpanKernels) {
  const CDrawTransform turned = FillPlace(8, 1, 1.0, 1, 1, 40);
  CDrawTransform faded = turned;
  faded.opacity = 0.5;
  // The size 6 by 5 must match the one passed to FillBlended below. Only the geometry of t matters
  // here, so faded cases can pass the unfaded transform: their opacity is already in the colour,
  // as 0x7F.
  auto spans = [](const CDrawTransform& t, const std::function<void(const AffineFillParams&)>& kernel) {
    return [t, kernel](CImage32& d) {
      kernel(AffineFillParams{&d, MapRectCornersFixed(t, 6 * 65536, 5 * 65536), nullptr});
    };
  };
  struct Case {
    const char* name;
    u32 color;
    // Refers to the local transforms above, which outlive the table.
    const CDrawTransform& t;
    BlendMode mode;
    std::function<void(CImage32&)> expected;
  };
  const Case cases[] = {
      {"normal", 0xFF204060, turned, kBlendNormal,
       spans(turned, [](const AffineFillParams& p) { AffineFillNormal(p, 0xFF204060); })},
      {"normal partial", 0xFF204060, faded, kBlendNormal,
       spans(turned, [](const AffineFillParams& p) { AffineFillNormalAlpha(p, 0x7F204060); })},
      {"screen", 0xFF204060, turned, kBlendScreen,
       spans(turned, [](const AffineFillParams& p) { AffineFillScreenOpaque(p, 0xFF204060); })},
      {"overlay partial", 0xFF204060, faded, kBlendOverlay,
       spans(turned, [](const AffineFillParams& p) { AffineFillOverlay(p, 0x7F204060); })},
      {"add white", 0xFFFFFFFF, turned, kBlendAdd,
       spans(turned, [](const AffineFillParams& p) { AffineFillNormal(p, 0xFFFFFFFF); })},
      {"generic", 0xFF204060, faded, kBlendExclusion,
       spans(turned, [](const AffineFillParams& p) { FillSpansGeneric(GetBlendOp(kBlendExclusion), p, 0x7F204060); })},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillDrawn([&](CImage32& d) { FillBlended(d, c.color, c.t, 6, 5, nullptr, c.mode); }), FillDrawn(c.expected))
        << c.name;
  }
}

TEST(FillBlendedTest, InvisibleEmptyAndClippedFillsDrawNothing) {
  const std::vector<u32> background = FillDrawn([](CImage32&) {});
  const CIntRect outside{40, 40, 50, 50};
  for (const BlendMode mode : {kBlendNormal, kBlendAdd, kBlendSub, kBlendLuminosity}) {
    // A move, a stretch and a turn, so the early exits are tried for unrotated and rotated fills
    // alike.
    for (const CDrawTransform& t : {FillPlace(1, 1), FillPlace(1, 1, 1.0, 2, 2), FillPlace(8, 1, 1.0, 1, 1, 40)}) {
      auto fill = [&](u32 color, const CDrawTransform& transform, int w, int h, const CIntRect* clip) {
        return FillDrawn([&](CImage32& d) { FillBlended(d, color, transform, w, h, clip, mode); });
      };
      CDrawTransform faint = t;
      // 255 * 0.002 = 0.51 truncates to strength 0, although the opacity itself is not zero.
      faint.opacity = 0.002;
      SCOPED_TRACE(testing::Message() << "mode " << mode);
      EXPECT_EQ(fill(0xFFFFFFFF, faint, 4, 4, nullptr), background) << "strength 0";
      EXPECT_EQ(fill(0x00FFFFFF, t, 4, 4, nullptr), background) << "colour alpha 0";
      EXPECT_EQ(fill(0xFFFFFFFF, FillPlace(1, 1, 1.0, 0, 0), 4, 4, nullptr), background) << "invisible";
      EXPECT_EQ(fill(0xFFFFFFFF, t, 0, 4, nullptr), background) << "zero width";
      EXPECT_EQ(fill(0xFFFFFFFF, t, -4, 4, nullptr), background) << "negative width";
      EXPECT_EQ(fill(0xFFFFFFFF, t, 4, 4, &outside), background) << "clip outside";
      // The control for the checks above: without the blocking condition the same fill does change
      // this background, so their equality is not a matter of the mode having no effect.
      EXPECT_NE(fill(0xFFFFFFFF, t, 4, 4, nullptr), background) << "the same fill unclipped";
    }
  }
}

TEST(FillBlendedTest, AnInvalidModeIsTheInternalError) {
  CImage32 destination;
  destination.CreateFilled(4, 4, 0);
  // Colour, size and position would all give a visible fill, which leaves the mode as the only
  // reason to fail.
  ExpectInternalError([&] { FillBlended(destination, 0xFFFFFFFF, FillPlace(0, 0), 2, 2, nullptr, BlendMode(0)); }, 10066,
                      182);
}

TEST(FillBlendedTest, StrengthIsTheColoursAlphaTimesTheOpacity) {
  // The product is cut off, not rounded, and capped at 255: 127.5 becomes 127, 128 * 3 = 384
  // becomes 255 and 0.99 becomes 0.
  EXPECT_EQ(FillStrength(0xFF000000, 0.5), 127);
  EXPECT_EQ(FillStrength(0x80000000, 3.0), 255);
  EXPECT_EQ(FillStrength(0x01000000, 0.99), 0);
}

}  // namespace
}  // namespace kvq
