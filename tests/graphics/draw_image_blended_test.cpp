/*
 * Checks which drawing kernel DrawImageBlended picks for a given transform, blend mode, source
 * alpha, opacity, smoothing flag and flip. A routing case draws twice on identical backgrounds,
 * once through DrawImageBlended and once by calling the expected kernel directly, and the two
 * pixel arrays must be equal. The noisy test pictures make a wrong kernel or a wrong position
 * visible as a difference. Further tests cover tints, mirrored source rects, calls that must leave
 * the destination untouched, the error for an invalid mode, and the setup functions that turn
 * transforms into rectangles, quads and integer opacities.
 */
#include "graphics/draw_image_blended.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "graphics/affine_span_kernels.h"
#include "graphics/blend_loops.h"
#include "graphics/blend_op.h"
#include "graphics/blit_kernels.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "tests/support/internal_error_check.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

// White at full alpha. The tests pass it wherever the tint should play no part in the choice of
// kernel.
constexpr u32 kUntinted = 0xFFFFFFFFu;

// Opacity comes before the scales, so a stretched or rotated placement has to spell it out even
// when it is 1.0.
CDrawTransform Place(double x, double y, double opacity = 1.0, double sx = 1, double sy = 1, double angle = 0) {
  return CTransformParams(x, y, opacity, sx, sy, angle).GetDrawTransform();
}

// Pixels that differ in every channel from pixel to pixel, so that any two
// kernels of different arithmetic or placement give different pictures.
void Pattern(CImage32& image, int w, int h, u32 seed, bool alpha) {
  image.Create(w, h);
  // DrawImageBlended picks between the opaque and alpha kernels, so the flag has to agree with the
  // pixels written below.
  image.SetHasAlpha(alpha);
  u32 state = seed;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      state = state * 214013u + 2531011u;
      // Mixing in the higher bits matters because the low bits of such a generator repeat after
      // short periods. The sequence depends on the seed alone, so each run gives the same picture.
      u32 pixel = state ^ (state >> 13);
      // An image without alpha gets 0xFF in every alpha byte.
      if (!alpha) pixel |= 0xFF000000u;
      image.GetRow(y)[x] = pixel;
    }
  }
}

// Copies the pixels, so the result outlives the image. It relies on the rows being stored without
// gaps.
std::vector<u32> Pixels(const CImage32& image) {
  return {image.GetPixels(), image.GetPixels() + image.GetWidth() * image.GetHeight()};
}

// Both sources are 6x4, and the expected rectangles in the tests below are worked out from that
// size. Different seeds keep the two pictures distinct.
struct Pictures {
  CImage32 opaque;
  CImage32 alpha;
  Pictures() {
    Pattern(opaque, 6, 4, 7, false);
    Pattern(alpha, 6, 4, 9, true);
  }
};

// The destination after draw, started from the same background each time.
std::vector<u32> Drawn(const std::function<void(CImage32&)>& draw) {
  CImage32 destination;
  Pattern(destination, 20, 16, 3, false);
  draw(destination);
  return Pixels(destination);
}

// Runs Drawn with a callback that does nothing, which gives the untouched destination to compare
// with.
std::vector<u32> Background() {
  return Drawn([](CImage32&) {});
}

using Quad = std::vector<std::pair<int32_t, int32_t>>;
// Turns the corners into pairs, which the standard library can already compare for equality, so
// whole quads can go into one EXPECT_EQ.
Quad Points(const FixedQuad& q) {
  Quad out;
  for (const CIntPoint& p : q) out.emplace_back(p.x, p.y);
  return out;
}

struct RouteCase {
  const char* name;
  std::function<void(CImage32&)> call;      // through DrawImageBlended
  std::function<void(CImage32&)> expected;  // straight to the kernel that should draw it
};

// Lambdas in the cases may hold references to the caller's pictures, so the cases must run while
// those are alive.
void ExpectRoutes(const std::vector<RouteCase>& cases) {
  const std::vector<u32> background = Background();
  for (const RouteCase& c : cases) {
    const std::vector<u32> drawn = Drawn(c.call);
    // Without this check, a case in which neither side draws anything would pass as equal.
    EXPECT_NE(drawn, background) << c.name << ": nothing was drawn";
    EXPECT_EQ(drawn, Drawn(c.expected)) << c.name;
  }
}

TEST(DrawImageBlendedTest, TranslationsReachTheKernelOfTheirModeAlphaAndOpacity) {
  const Pictures p;
  const CIntRect rect{1, 1, 5, 3};
  // The extra half keeps the product with 255 clear of the whole number, so rounding in the
  // floating-point arithmetic cannot turn 128 into 127.
  const double half = 128.5 / 255;  // truncates to 128
  auto draw = [&](const CImage32& s, double opacity, BlendMode mode) {
    // The source is held by reference, but opacity and mode are copied because the returned lambda
    // outlives this call's parameters.
    return [&s, opacity, mode](CImage32& d) {
      DrawImageBlended(d, s, Place(3, 2, opacity), nullptr, nullptr, mode, false, false, false, kUntinted);
    };
  };
  // Opacity is scaled by 255 and truncated, so 0.6 gives 153 and 0.4 gives 102. An opaque source
  // has a special kernel for exactly 128, while a source with alpha takes the general opacity
  // kernel at that value.
  ExpectRoutes({
      {"opaque", draw(p.opaque, 1.0, kBlendNormal),
       [&](CImage32& d) { BlitCopy(d, 3, 2, p.opaque, nullptr, nullptr); }},
      {"opacity above 1 is full", draw(p.opaque, 1.5, kBlendNormal),
       [&](CImage32& d) { BlitCopy(d, 3, 2, p.opaque, nullptr, nullptr); }},
      {"half", draw(p.opaque, half, kBlendNormal),
       [&](CImage32& d) { BlitNormalHalf(d, 3, 2, p.opaque, nullptr, nullptr); }},
      {"opacity", draw(p.opaque, 0.6, kBlendNormal),
       [&](CImage32& d) { BlitNormalOpacity(d, 3, 2, p.opaque, nullptr, 153, nullptr); }},
      {"alpha", draw(p.alpha, 1.0, kBlendNormal),
       [&](CImage32& d) { BlitNormalAlpha(d, 3, 2, p.alpha, nullptr, nullptr); }},
      {"alpha at half takes the alpha opacity kernel", draw(p.alpha, half, kBlendNormal),
       [&](CImage32& d) { BlitNormalAlphaOpacity(d, 3, 2, p.alpha, nullptr, 128, nullptr); }},
      {"add", draw(p.opaque, 1.0, kBlendAdd), [&](CImage32& d) { BlitAdd(d, 3, 2, p.opaque, nullptr, nullptr); }},
      {"sub half", draw(p.opaque, half, kBlendSub),
       [&](CImage32& d) { BlitSubHalf(d, 3, 2, p.opaque, nullptr, nullptr); }},
      {"multiply alpha", draw(p.alpha, 1.0, kBlendMultiply),
       [&](CImage32& d) { BlitMultiplyAlpha(d, 3, 2, p.alpha, nullptr, nullptr); }},
      {"screen opacity", draw(p.opaque, 0.4, kBlendScreen),
       [&](CImage32& d) { BlitScreenOpacity(d, 3, 2, p.opaque, nullptr, 102, nullptr); }},
      {"overlay alpha opacity", draw(p.alpha, 0.4, kBlendOverlay),
       [&](CImage32& d) { BlitOverlayAlphaOpacity(d, 3, 2, p.alpha, nullptr, 102, nullptr); }},
      {"a generic mode", draw(p.alpha, 0.4, kBlendDarken),
       [&](CImage32& d) {
         // Darken is drawn by a generic loop, which gets its alpha handling and its blend
         // operation as two separate objects.
         BlendTranslateGeneric(GetAlphaSource(true, 102), GetBlendOp(kBlendDarken), d, 3, 2, nullptr, p.alpha, nullptr);
       }},
      {"source rect and clip",
       [&](CImage32& d) {
         // The rect selects four columns, which would cover x = 3 to 6. The clip ends at 5, so
         // columns 3 and 4 remain.
         const CIntRect clip{0, 0, 5, 16};
         DrawImageBlended(d, p.opaque, Place(3, 2), &rect, &clip, kBlendAdd, false, false, false, kUntinted);
       },
       [&](CImage32& d) {
         const CIntRect clip{0, 0, 5, 16};
         BlitAdd(d, 3, 2, p.opaque, &rect, &clip);
       }},
      {"a translation is rounded to whole pixels",
       [&](CImage32& d) {
         // 10.5 rounds up to 11 and 2.49 down to 2, as the direct call below expects.
         DrawImageBlended(d, p.opaque, Place(10.5, 2.49), nullptr, nullptr, kBlendNormal, false, false, false, kUntinted);
       },
       [&](CImage32& d) { BlitCopy(d, 11, 2, p.opaque, nullptr, nullptr); }},
  });
}

TEST(DrawImageBlendedTest, StretchesAndOtherMappingsReachTheirKernels) {
  const Pictures p;
  const CDrawTransform stretch = Place(1.25, 2, 1.0, 2.5, 1.5);
  // Has the same geometry as stretch, so the area computed below serves both.
  const CDrawTransform faded = Place(1.25, 2, 0.6, 2.5, 1.5);
  const CDrawTransform rotated = Place(9, 2, 1.0, 1.5, 1.5, 30);
  const CDrawTransform rotatedFaded = Place(9, 2, 0.6, 1.5, 1.5, 30);
  CDoubleRect area{0, 0, 6, 4};
  // Maps the source bounds to the destination: x runs from 1.25 to 1.25 + 6 * 2.5 = 16.25 and y
  // from 2 to 2 + 4 * 1.5 = 8.
  stretch.TransformDoubleRect(area);
  auto affine = [&](CImage32& d, const CImage32& s, const CDrawTransform& t, bool smooth, bool flipX,
                    const std::function<void(const AffineSpanParams&)>& kernel) {
    // The corners and texture quads start empty and are filled by the setup function below, which
    // must run before the kernel reads them.
    AffineSpanParams params{&d, {}, nullptr, &s, {}};
    int opacity = 0;
    // If the setup fails, the assertion leaves this lambda before the kernel runs. The opacity it
    // returns is not passed on, so cases with a faded transform give 153 to the kernel themselves.
    ASSERT_TRUE(smooth ? SmoothAffineSetup(s, t, nullptr, flipX, false, params.corners, params.texture, opacity)
                       : AffineSetup(s, t, nullptr, flipX, false, params.corners, params.texture, opacity));
    kernel(params);
  };
  auto call = [&](const CImage32& s, const CDrawTransform& t, BlendMode mode, bool smooth, bool flipX) {
    // The transform is captured by value because some cases pass a temporary from Place.
    return [&s, t, mode, smooth, flipX](CImage32& d) {
      DrawImageBlended(d, s, t, nullptr, nullptr, mode, smooth, flipX, false, kUntinted);
    };
  };
  ExpectRoutes({
      {"stretch", call(p.opaque, stretch, kBlendNormal, false, false),
       [&](CImage32& d) { StretchImage(d, &area, p.opaque, nullptr, nullptr); }},
      {"stretch at half opacity takes the opacity kernel",
       call(p.opaque, Place(1.25, 2, 128.5 / 255, 2.5, 1.5), kBlendAdd, false, false),
       [&](CImage32& d) { StretchAddOpacity(d, &area, p.opaque, nullptr, 128, nullptr); }},
      {"stretch alpha opacity", call(p.alpha, faded, kBlendScreen, false, false),
       [&](CImage32& d) { StretchScreenAlphaOpacity(d, &area, p.alpha, nullptr, 153, nullptr); }},
      {"smooth stretch", call(p.opaque, stretch, kBlendNormal, true, false),
       [&](CImage32& d) { StretchImageSmooth(d, &area, p.opaque, nullptr, nullptr); }},
      {"smooth stretch alpha opacity", call(p.alpha, faded, kBlendNormal, true, false),
       [&](CImage32& d) { StretchSmoothAlphaOpacity(d, &area, p.alpha, nullptr, 153, nullptr); }},
      {"generic stretch", call(p.alpha, faded, kBlendLighten, false, false),
       [&](CImage32& d) {
         BlendStretchGeneric(GetAlphaSource(true, 153), GetBlendOp(kBlendLighten), d, &area, nullptr, p.alpha, nullptr);
       }},
      {"generic smooth stretch", call(p.opaque, stretch, kBlendLighten, true, false),
       [&](CImage32& d) {
         BlendStretchSmoothGeneric(GetAlphaSource(false, 255), GetBlendOp(kBlendLighten), d, &area, nullptr, p.opaque,
                                   nullptr);
       }},
      {"rotation", call(p.opaque, rotated, kBlendSub, false, false),
       [&](CImage32& d) { affine(d, p.opaque, rotated, false, false, AffineBlitSub); }},
      {"rotation alpha opacity", call(p.alpha, rotatedFaded, kBlendMultiply, false, false),
       [&](CImage32& d) {
         affine(d, p.alpha, rotatedFaded, false, false,
                [](const AffineSpanParams& a) { AffineBlitMultiplyAlphaOpacity(a, 153); });
       }},
      {"smooth rotation", call(p.alpha, rotated, kBlendNormal, true, false),
       [&](CImage32& d) { affine(d, p.alpha, rotated, true, false, AffineBlitNormalSmoothAlpha); }},
      {"flipped translation", call(p.opaque, Place(3, 2), kBlendOverlay, false, true),
       [&](CImage32& d) { affine(d, p.opaque, Place(3, 2), false, true, AffineBlitOverlay); }},
      {"generic rotation", call(p.alpha, rotatedFaded, kBlendDifference, false, false),
       [&](CImage32& d) {
         affine(d, p.alpha, rotatedFaded, false, false, [&](const AffineSpanParams& a) {
           BlendAffineGeneric(GetAlphaSource(true, 153), GetBlendOp(kBlendDifference), a);
         });
       }},
      {"generic smooth rotation", call(p.opaque, rotated, kBlendDifference, true, false),
       [&](CImage32& d) {
         affine(d, p.opaque, rotated, true, false, [&](const AffineSpanParams& a) {
           BlendAffineSmoothGeneric(GetAlphaSource(false, 255), GetBlendOp(kBlendDifference), a, nullptr);
         });
       }},
  });
}

TEST(DrawImageBlendedTest, SmoothTranslationsOnWholePixelsTakeTheNearestKernels) {
  const Pictures p;
  const CDrawTransform fractional = Place(10.5, 2.49);
  CDoubleRect area{0, 0, 6, 4};
  // The unscaled area becomes 10.5 to 16.5 by 2.49 to 6.49. Its edges fall between pixels, which
  // is why smoothing needs the bilinear stretch here while the whole-pixel cases do not.
  fractional.TransformDoubleRect(area);
  ExpectRoutes({
      {"whole pixels at opacity 128 take the opacity kernel, not the half one",
       [&](CImage32& d) {
         DrawImageBlended(d, p.opaque, Place(3, 2, 128.5 / 255), nullptr, nullptr, kBlendNormal, true, false, false,
                          kUntinted);
       },
       [&](CImage32& d) { BlitNormalOpacity(d, 3, 2, p.opaque, nullptr, 128, nullptr); }},
      {"whole pixels with alpha",
       [&](CImage32& d) {
         DrawImageBlended(d, p.alpha, Place(3, 2), nullptr, nullptr, kBlendNormal, true, false, false, kUntinted);
       },
       [&](CImage32& d) { BlitNormalAlpha(d, 3, 2, p.alpha, nullptr, nullptr); }},
      {"a fractional position goes through the bilinear stretch",
       [&](CImage32& d) {
         DrawImageBlended(d, p.opaque, fractional, nullptr, nullptr, kBlendNormal, true, false, false, kUntinted);
       },
       [&](CImage32& d) { StretchImageSmooth(d, &area, p.opaque, nullptr, nullptr); }},
      {"a generic mode on whole pixels",
       [&](CImage32& d) {
         DrawImageBlended(d, p.opaque, Place(3, 2), nullptr, nullptr, kBlendHardLight, true, false, false, kUntinted);
       },
       [&](CImage32& d) {
         BlendTranslateGeneric(GetAlphaSource(false, 255), GetBlendOp(kBlendHardLight), d, 3, 2, nullptr, p.opaque,
                               nullptr);
       }},
  });
}

TEST(DrawImageBlendedTest, TintsGoThroughTheGenericLoops) {
  const Pictures p;
  auto tinted = [&](u32 tint, bool smooth) {
    return Drawn([&](CImage32& d) {
      DrawImageBlended(d, p.opaque, Place(3, 2), nullptr, nullptr, kBlendNormal, smooth, false, false, tint);
    });
  };
  const std::vector<u32> plain = tinted(kUntinted, false);
  // Neither the tint's alpha of 0x80 nor the red in the second tint may change the result: white
  // leaves colours as they are, and alpha 0 switches the tint off.
  EXPECT_EQ(tinted(0x80FFFFFF, false), plain) << "a white tint has no effect";
  EXPECT_EQ(tinted(0x00FF0000, false), plain) << "a tint of alpha 0 has no effect";

  // Grey 0x80 halves every colour channel: (c * 128) >> 8.
  for (const bool smooth : {false, true}) {
    const std::vector<u32> grey = tinted(0xFF808080, smooth);
    const std::vector<u32> background = Background();
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 20; ++x) {
        const size_t i = size_t(y * 20 + x);
        // The 6x4 source placed at (3, 2) covers x from 3 to 8 and y from 2 to 5. Everything
        // around it must still be background.
        if (x < 3 || x >= 9 || y < 2 || y >= 6) {
          ASSERT_EQ(grey[i], background[i]);
          continue;
        }
        const u32 s = p.opaque.GetPixel(x - 3, y - 2);
        // Shifting the whole pixel halves three channels at once, and the mask drops the bit that
        // each channel receives from its upper neighbour. A channel of 0xFF becomes 0x7F, and the
        // source's alpha byte is kept.
        const u32 expected = (s & 0xFF000000u) | (s >> 1 & 0x007F7F7Fu);
        ASSERT_EQ(grey[i], expected) << x << "," << y << " smooth " << smooth;
      }
    }
  }
}

TEST(DrawImageBlendedTest, FlipXMirrorsTheSourceRect) {
  CImage32 source;
  source.Create(3, 1);
  const u32 row[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
  std::copy(row, row + 3, source.GetPixels());
  // Selects columns 1 and 2. Column 0 is left out, so its colour would appear if the mirroring
  // used the whole image width instead of the rect.
  const CIntRect rect{1, 0, 3, 1};
  CImage32 destination;
  destination.CreateFilled(4, 1, 0);
  DrawImageBlended(destination, source, Place(1, 0), &rect, nullptr, kBlendNormal, false, true, false, kUntinted);
  EXPECT_EQ(destination.GetPixel(0, 0), 0u);
  EXPECT_EQ(destination.GetPixel(1, 0), row[2]) << "the rect's right column lands at the left";
  EXPECT_EQ(destination.GetPixel(2, 0), row[1]);
  EXPECT_EQ(destination.GetPixel(3, 0), 0u);
}

TEST(DrawImageBlendedTest, InvisibleInvalidAndEmptyCallsDrawNothing) {
  const Pictures p;
  const CImage32 invalid;
  const CIntRect zeroWidth{5, 5, 5, 20};
  const CIntRect inverted{4, 0, 2, 3};
  const CIntRect outside{100, 100, 120, 120};
  // The placements are a whole-pixel translation, a fractional one, a stretch and a rotation, so
  // the early exits are tried for each kind of mapping.
  const std::vector<CDrawTransform> transforms = {Place(3, 2), Place(3.5, 2.25), Place(1, 2, 1.0, 2, 3),
                                                  Place(9, 2, 1.0, 1, 1, 30)};
  const std::vector<u32> background = Background();
  for (const bool smooth : {false, true}) {
    for (const BlendMode mode : {kBlendNormal, kBlendAdd, kBlendColor}) {
      for (const CDrawTransform& t : transforms) {
        CDrawTransform faint = t;
        // 0.002 * 255 is 0.51, which truncates to 0 and makes the image invisible.
        faint.opacity = 0.002;
        CDrawTransform zeroScale = Place(3, 2, 1.0, 0, 0);
        auto draw = [&](const CImage32& s, const CDrawTransform& transform, const CIntRect* rect, const CIntRect* clip,
                        bool flip) {
          return Drawn(
              [&](CImage32& d) { DrawImageBlended(d, s, transform, rect, clip, mode, smooth, flip, false, kUntinted); });
        };
        SCOPED_TRACE(testing::Message() << "mode " << mode << " smooth " << smooth);
        EXPECT_EQ(draw(p.opaque, faint, nullptr, nullptr, false), background) << "opacity 0.002";
        EXPECT_EQ(draw(p.opaque, zeroScale, nullptr, nullptr, false), background) << "zero scale";
        EXPECT_EQ(draw(invalid, t, nullptr, nullptr, false), background) << "invalid source";
        // The flip is varied because it sends even plain translations through the affine setup,
        // which has to reject empty and inverted rects as well.
        for (const bool flip : {false, true}) {
          EXPECT_EQ(draw(p.opaque, t, &zeroWidth, nullptr, flip), background) << "zero-width source rect";
          EXPECT_EQ(draw(p.opaque, t, &inverted, nullptr, flip), background) << "inverted source rect";
          EXPECT_EQ(draw(p.alpha, t, nullptr, &outside, flip), background) << "clip outside";
        }
        // A destination without pixels must be left as it is, neither written to nor created by
        // the call.
        CImage32 noPixels;
        DrawImageBlended(noPixels, p.opaque, t, nullptr, nullptr, mode, smooth, false, false, kUntinted);
        EXPECT_FALSE(noPixels.IsValid());
      }
    }
  }
}

TEST(DrawImageBlendedTest, AnInvalidModeIsTheInternalError) {
  const Pictures p;
  CImage32 destination;
  destination.CreateFilled(4, 4, 0);
  for (const bool smooth : {false, true}) {
    // The same pair of error numbers is expected with and without smoothing, and for the tinted
    // call further down.
    ExpectInternalError(
        [&] {
          DrawImageBlended(destination, p.opaque, Place(0, 0), nullptr, nullptr, BlendMode(29), smooth, false, false,
                           kUntinted);
        },
        10066, 182);
  }
  ExpectInternalError(
      [&] {
        DrawImageBlended(destination, p.opaque, Place(0, 0), nullptr, nullptr, BlendMode(29), false, false, false,
                         0xFF808080);
      },
      10066, 182);
}

TEST(DrawImageBlendedTest, SetupsPlaceTheSourceRect) {
  const Pictures p;
  int opacity = 0;
  CIntRect rect;
  // The corner (10.5, 20.49) rounds to (11, 20), and the 6x4 size is added after that, which gives
  // 17 and 24. Opacity 0.5 * 255 = 127.5 truncates to 127.
  ASSERT_TRUE(TranslationSetup(p.opaque, Place(10.5, 20.49, 0.5), nullptr, rect, opacity));
  EXPECT_EQ(rect, (CIntRect{11, 20, 17, 24}));
  EXPECT_EQ(opacity, 127);

  CDoubleRect area;
  ASSERT_TRUE(StretchAreaSetup(p.opaque, Place(0.5, 1, 2.0, 2, 0.5), nullptr, area, opacity));
  // Unlike the translation, the stretch keeps fractions: 0.5 + 6 * 2 = 12.5 and 1 + 4 * 0.5 = 3.
  EXPECT_EQ(area, (CDoubleRect{0.5, 1, 12.5, 3}));
  EXPECT_EQ(opacity, 255);

  const CIntRect source{1, 2, 4, 3};
  FixedQuad corners;
  FixedQuad texture;
  ASSERT_TRUE(AffineSetup(p.opaque, Place(0, 0), &source, true, false, corners, texture, opacity));
  // One pixel in 16.16 fixed point.
  const int32_t one = 65536;
  EXPECT_EQ(Points(corners), (Quad{{0, 0}, {3 * one, 0}, {3 * one, one}, {0, one}}));
  // The flip swaps the left and right texture edges, while the corners stay in place. The far
  // edges are one unit short, so 4 * 65536 - 1 still falls in column 3, the last one of the rect,
  // and not in column 4.
  EXPECT_EQ(Points(texture),
            (Quad{{4 * one - 1, 2 * one}, {one, 2 * one}, {one, 3 * one - 1}, {4 * one - 1, 3 * one - 1}}));
  ASSERT_TRUE(SmoothAffineSetup(p.opaque, Place(0, 0), nullptr, false, true, corners, texture, opacity));
  // The smooth setup keeps the full edges, without the one-unit reduction. The vertical flip puts
  // the bottom edge, 4, at the top corners.
  EXPECT_EQ(Points(texture), (Quad{{0, 4 * one}, {6 * one, 4 * one}, {6 * one, 0}, {0, 0}}));

  // 40000 * 65536 is 2621440000, more than a signed 32-bit value can hold.
  const CIntRect beyondFixedPoint{0, 0, 40000, 4};
  EXPECT_FALSE(AffineSetup(p.opaque, Place(0, 0), &beyondFixedPoint, false, false, corners, texture, opacity))
      << "a rect whose 16.16 edges overflow draws nothing";

  EXPECT_EQ(DrawingOpacity(0.002), 0);
  EXPECT_EQ(DrawingOpacity(1.5), 255);
  // Values above 1 are capped at 255, but negative ones are not raised to 0: -127.5 truncates
  // toward zero to -127.
  EXPECT_EQ(DrawingOpacity(-0.5), -127);
}

}  // namespace
}  // namespace kvq
