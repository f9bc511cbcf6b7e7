/*
 * Draws the same small quad with each span-fill function, in flat, textured, smooth, shaded and
 * tinted forms, and compares the destination with results worked out separately. SpanFillsTest
 * holds the shared pictures: Prepare loads random ones and keeps a copy of the destination, a fill
 * then draws, and ExpectPixels or ExpectThroughOperator recomputes the covered pixels from that
 * copy. The first asks a reference for the pixel, the second runs the blend mode's operator at a
 * given strength. Prepare has to come before a fill that either of them checks. The last test
 * passes empty pictures, far-off positions and out-of-range strengths.
 */
#include "graphics/span_fills.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "graphics/blend_op.h"
#include "graphics/image32.h"
#include "tests/graphics/affine_reference.h"
#include "tests/support/kernel_pictures.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using test::ScopedKernelSet;

// A 5 by 4 texture drawn onto the pixels (2, 1) .. (6, 4) of a 9 by 7
// destination, texel for pixel: the polygon's corners lie on whole pixels and
// the texture corners match them one to one.
CIntPoint At(int x, int y) { return {x * 65536, y * 65536}; }
// The corners run clockwise from the top left, and the texture corners below keep the same order.
// Right and bottom are exclusive: 2 + 5 = 7 and 1 + 4 = 5.
const CIntPoint kP0 = At(2, 1), kP1 = At(7, 1), kP2 = At(7, 5), kP3 = At(2, 5);
// Nearest texels: the far edges one unit inside, as the drawing setups pass them.
const CIntPoint kT0{0, 0}, kT1{5 * 65536 - 1, 0}, kT2{5 * 65536 - 1, 4 * 65536 - 1}, kT3{0, 4 * 65536 - 1};
// Bilinear: the edges themselves, so each pixel centre meets a texel centre.
const CIntPoint kS0 = At(0, 0), kS1 = At(5, 0), kS2 = At(5, 4), kS3 = At(0, 4);

// The half-open ranges enclosed by kP0 to kP3: 20 pixels, one for each texel.
bool Covered(int x, int y) { return x >= 2 && x < 7 && y >= 1 && y < 5; }

// The tests treat a path other than Plain as MMX when they ask the reference, so Sse has to give
// the same pixels as Mmx.
const KernelPath kSpanPaths[] = {KernelPath::Plain, KernelPath::Mmx, KernelPath::Sse};

class SpanFillsTest : public testing::Test {
 protected:
  // Destination pixels of every kind; texels with alpha 0, 255 and between.
  void Prepare(bool textureAlpha, u32 seed) {
    // The generator is seeded anew on each call and serves the destination before the texture, so
    // one seed names one fixed pair of pictures.
    std::mt19937 rng(seed);
    test::LoadPixels(dst, 9, 7, test::RandomPixels(rng, 63));
    std::vector<u32> texels = test::RandomPixels(rng, 20);
    const u32 alphas[] = {0, 255, 1, 128, 254};
    for (size_t i = 0; i < texels.size(); ++i) {
      // Even texels get a forced alpha, odd ones keep their random one. Index 0 gives 0, 2 gives
      // 255, 4 gives 1, 6 gives 128, 8 gives 254 and 10 gives 0 again, so each listed alpha is
      // forced twice among the 20 texels.
      if (i % 2 == 0) texels[i] = (texels[i] & 0xFFFFFF) | alphas[i / 2 % 5] << 24;
    }
    test::LoadPixels(texture, 5, 4, texels, textureAlpha);
    // Pixel (x, y) is at y * 9 + x. A test that fills dst after Prepare makes this copy stale and
    // has to check fixed values instead.
    before = test::PixelsOf(dst);
  }

  // Holds for covered pixels only: (6, 4) maps to the last texel, (4, 3), while (1, 0) would ask
  // for a position outside the texture.
  u32 TexelFor(int x, int y) const { return texture.GetPixel(x - 2, y - 1); }

  // Each covered pixel as expected (d, texel), compared under the mask; the
  // others unchanged.
  void ExpectPixels(const std::function<test::AffineExpected(u32 d, u32 texel)>& expected) const {
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 9; ++x) {
        const u32 d = before[size_t(y * 9 + x)], got = dst.GetPixel(x, y);
        // An uncovered pixel is compared in full with its old value, which catches a fill that
        // writes past the quad.
        const test::AffineExpected want =
            Covered(x, y) ? expected(d, TexelFor(x, y)) : test::AffineExpected{d, test::kWhole};
        // The mask goes on both sides, so a reference can leave out bits it does not fix. A failed
        // assertion returns from this helper only; the calling test goes on.
        ASSERT_EQ(got & want.mask, want.pixel & want.mask) << "at " << x << "," << y << std::hex << " d " << d;
      }
    }
  }

  // The mode's operator applied with the strength at each covered pixel of a
  // copy of the destination (Dissolve keys on the offset within the picture).
  void ExpectThroughOperator(BlendMode mode, const std::function<u32(u32 texel)>& source,
                             const std::function<int(u32 texel)>& strength) const {
    CImage32 want;
    test::LoadPixels(want, 9, 7, before);
    // The origin is set beforehand rather than passed to the operators, so it has to point at this
    // copy, once its pixels exist, before the first ApplyBlendOp. Otherwise the offsets would not
    // match those in dst.
    SetDissolveOrigin(want.GetPixels());
    for (int y = 1; y < 5; ++y) {
      for (int x = 2; x < 7; ++x) {
        // The strength below is taken from the original texel, not from s, so source may drop or
        // change the alpha byte without affecting it.
        const u32 s = source(TexelFor(x, y));
        ApplyBlendOp(GetBlendOp(mode), want.GetRow(y) + x, &s, strength(TexelFor(x, y)));
      }
    }
    // Compares the whole picture, alpha bytes included, so pixels outside the quad must also be
    // unchanged.
    ASSERT_EQ(test::PixelsOf(dst), test::PixelsOf(want)) << "mode " << mode;
  }

  CImage32 dst, texture;
  std::vector<u32> before;
};

// The texel's colour bytes times a colour's, >> 8; the texel's alpha kept.
u32 TimesColour(u32 texel, u32 color) {
  u32 out = texel & 0xFF000000;
  // The shift by 8 divides by 256, not 255, so even white darkens a little: 255 * 255 >> 8 = 254,
  // and 255 * 0x80 >> 8 = 127. The alpha byte of color is not read.
  for (int shift = 0; shift < 24; shift += 8) out |= ((texel >> shift & 0xFF) * (color >> shift & 0xFF) >> 8) << shift;
  return out;
}

// The blend strength a texel should get. Without alpha its alpha byte is ignored and the opacity
// stands alone. With alpha the two multiply: alpha 128 at opacity 200 gives (128 * 201) >> 8 =
// 100. From 255 upwards the alpha is used as it is.
int StrengthOf(bool alpha, int opacity, u32 texel) {
  const int a = int(texel >> 24);
  if (!alpha) return opacity;
  return opacity >= 255 ? a : (a * (opacity + 1)) >> 8;
}

// Only exactly 255 counts as full opacity here, so callers must pass values already held to 255 or
// less.
KernelCase CaseOf(bool alpha, int opacity) {
  if (alpha) return opacity == 255 ? KernelCase::Alpha : KernelCase::AlphaOpacity;
  return opacity == 255 ? KernelCase::Opaque : KernelCase::Opacity;
}

TEST_F(SpanFillsTest, FlatColourThroughTheModesOperator) {
  for (int mode = 1; mode <= kBlendModeCount; ++mode) {
    for (u32 color : {0xFF3080F0u, 0x7F3080F0u, 0x013080F0u}) {
      // Prepared again for every colour, since each fill would otherwise blend onto the result of
      // the one before. The seed is the mode alone, so the three colours meet the same
      // destination.
      Prepare(false, u32(mode));
      FillSpansColor(dst, kP0, kP1, kP2, kP3, nullptr, color, BlendMode(mode));
      // The colour's alpha byte serves as the strength (255, 127 and 1 here) and is stripped from
      // the source.
      ExpectThroughOperator(
          BlendMode(mode), [&](u32) { return color & 0xFFFFFF; }, [&](u32) { return int(color >> 24); });
    }
  }
  // Alpha 0 draws nothing; Normal at 255 writes the colour with alpha byte 0.
  Prepare(false, 1);
  FillSpansColor(dst, kP0, kP1, kP2, kP3, nullptr, 0x003080F0, kBlendNormal);
  EXPECT_EQ(test::PixelsOf(dst), before);
  FillSpansColor(dst, kP0, kP1, kP2, kP3, nullptr, 0xFF3080F0, kBlendNormal);
  // The first and the last covered pixel, at opposite corners of the quad.
  EXPECT_EQ(dst.GetPixel(2, 1), 0x003080F0u);
  EXPECT_EQ(dst.GetPixel(6, 4), 0x003080F0u);
}

TEST_F(SpanFillsTest, ShadedColourNeverUsesTheFullForm) {
  for (int mode = 1; mode <= kBlendModeCount; ++mode) {
    // At 100 the expected strength is (100 * 255) >> 8 = 99.
    for (int strength : {255, 100}) {
      Prepare(false, u32(mode));
      // The same colour at all four corners keeps the interpolated value constant, so one expected
      // source holds for every pixel.
      const u32 c = 0xFFF08030;
      FillSpansColorShaded(dst, kP0, kP1, kP2, kP3, nullptr, c, c, c, c, strength, BlendMode(mode));
      // (strength * 255 * 65536) >> 24: 254 at full strength.
      ExpectThroughOperator(
          BlendMode(mode), [&](u32) { return c & 0xFFFFFF; }, [&](u32) { return (strength * 255) >> 8; });
    }
  }
  // Normal onto black at 254: (255 * 254) >> 8 = 253, never a copy.
  Prepare(false, 3);
  dst.Fill(0xFF000000, nullptr);
  FillSpansColorShaded(dst, kP0, kP1, kP2, kP3, nullptr, ~0u, ~0u, ~0u, ~0u, 255, kBlendNormal);
  // The destination's alpha byte 0xFF survives too, whereas the flat fill at 255 leaves 0 there.
  EXPECT_EQ(dst.GetPixel(3, 2), 0xFFFDFDFDu);
}

TEST_F(SpanFillsTest, TexturedUsesTheKernelsOfTheSixModesAndTheOperatorBeyond) {
  for (KernelPath set : kSpanPaths) {
    // Declared inside the loop body, so the object for one path is destroyed before the next is
    // made.
    ScopedKernelSet pinned(set);
    const bool mmx = set != KernelPath::Plain;
    for (int mode = 1; mode <= kBlendModeCount; ++mode) {
      for (bool alpha : {false, true}) {
        for (int opacity : {255, 200, 1}) {
          SCOPED_TRACE(testing::Message() << "mode " << mode << " alpha " << alpha << " opacity " << opacity);
          Prepare(alpha, u32(mode * 7 + opacity));
          FillSpansTextured(dst, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, opacity, BlendMode(mode));
          // KernelMode counts from 0 and BlendMode from 1, hence the mode - 1. Modes above
          // kBlendOverlay are compared with the operator, whose expected result does not depend on
          // the kernel path.
          if (mode <= kBlendOverlay) {
            ExpectPixels([&](u32 d, u32 texel) {
              return test::ExpectedNearest(KernelMode(mode - 1), CaseOf(alpha, opacity), mmx, texel, d, opacity);
            });
          } else {
            ExpectThroughOperator(
                BlendMode(mode), [](u32 texel) { return texel; },
                [&](u32 texel) { return StrengthOf(alpha, opacity, texel); });
          }
        }
      }
    }
  }
}

TEST_F(SpanFillsTest, TexturedShadedMultipliesColourAndStrength) {
  const u32 c = 0xC0FF8040;
  for (int mode = 1; mode <= kBlendModeCount; ++mode) {
    for (bool alpha : {false, true}) {
      Prepare(alpha, u32(mode));
      FillSpansTexturedShaded(dst, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, c, c, c, c, 255,
                              BlendMode(mode));
      // The corner colour's alpha 0xC0 scales the strength without adding one first: an opaque
      // texel gets (255 * 192) >> 8 = 191.
      ExpectThroughOperator(
          BlendMode(mode), [&](u32 texel) { return TimesColour(texel, c); },
          [&](u32 texel) { return (StrengthOf(alpha, 255, texel) * 0xC0) >> 8; });
    }
  }
}

TEST_F(SpanFillsTest, SmoothUsesTheBilinearNormalKernelsAndTheOperatorBeyond) {
  for (KernelPath set : kSpanPaths) {
    ScopedKernelSet pinned(set);
    const bool mmx = set != KernelPath::Plain;
    for (int mode = 1; mode <= kBlendModeCount; ++mode) {
      for (bool alpha : {false, true}) {
        for (int opacity : {255, 77}) {
          SCOPED_TRACE(testing::Message() << "mode " << mode << " alpha " << alpha << " opacity " << opacity);
          Prepare(alpha, u32(mode + opacity));
          FillSpansTexturedSmooth(dst, kP0, kP1, kP2, kP3, nullptr, texture, kS0, kS1, kS2, kS3, opacity,
                                  BlendMode(mode));
          // Pixel centres meet texel centres, so every sample is its texel.
          if (mode == kBlendNormal) {
            // Only Normal is held to a bilinear reference that knows the kernel path; the other
            // modes get the texel itself through the operator.
            ExpectPixels([&](u32 d, u32 texel) {
              return test::AffineExpected{test::ExpectedSmooth(CaseOf(alpha, opacity), mmx, texel, d, opacity),
                                          test::kWhole};
            });
          } else {
            ExpectThroughOperator(
                BlendMode(mode), [](u32 texel) { return texel; },
                [&](u32 texel) { return StrengthOf(alpha, opacity, texel); });
          }
        }
      }
    }
  }
}

TEST_F(SpanFillsTest, TintedNormalUsesTheKernelOnlyAtFullTintAlpha) {
  for (KernelPath set : {KernelPath::Plain, KernelPath::Mmx}) {
    ScopedKernelSet pinned(set);
    for (bool alpha : {false, true}) {
      Prepare(alpha, 5);
      FillSpansTexturedTinted(dst, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, 0xFF808040, kBlendNormal);
      ExpectPixels([&](u32 d, u32 texel) {
        return test::AffineExpected{test::ExpectedTinted(alpha, set == KernelPath::Mmx, texel, d, 0xFF808040),
                                    test::kWhole};
      });
    }
  }
  // Below 255 the tint's alpha mixes: k = ta, or ((a + 1) * ta) >> 8 with
  // alpha; each colour channel (k * tinted + (256 - k) * d) >> 8, alpha kept.
  for (bool alpha : {false, true}) {
    Prepare(alpha, 6);
    FillSpansTexturedTinted(dst, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, 0x80808040, kBlendNormal);
    ExpectPixels([&](u32 d, u32 texel) {
      // An opaque texel gives (256 * 128) >> 8 = 128 and a clear one (1 * 128) >> 8 = 0, which
      // leaves the destination as it was.
      const int k = alpha ? ((int(texel >> 24) + 1) * 128) >> 8 : 128;
      const u32 tinted = TimesColour(texel, 0x808040);
      u32 out = d & 0xFF000000;
      // The weights k and 256 - k add up to 256, so a channel cannot pass 255 and spill into its
      // neighbour.
      for (int shift = 0; shift < 24; shift += 8)
        out |= u32((k * int(tinted >> shift & 0xFF) + (256 - k) * int(d >> shift & 0xFF)) >> 8) << shift;
      return test::AffineExpected{out, test::kWhole};
    });
  }
  // White texel onto black at 0x80808080: tinted 127, (128 * 127) >> 8 = 63.
  Prepare(false, 7);
  dst.Fill(0xFF000000, nullptr);
  texture.Fill(0xFFFFFFFF, nullptr);
  FillSpansTexturedTinted(dst, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, 0x80808080, kBlendNormal);
  EXPECT_EQ(dst.GetPixel(4, 3), 0xFF3F3F3Fu);
}

TEST_F(SpanFillsTest, TintedOtherModesThroughTheOperator) {
  const u32 tint = 0xA0FF4080;
  for (int mode = 2; mode <= kBlendModeCount; ++mode) {
    for (bool alpha : {false, true}) {
      Prepare(alpha, u32(mode));
      FillSpansTexturedTinted(dst, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, tint, BlendMode(mode));
      // Here one is added before the tint's alpha multiplies, unlike the shaded fill: an opaque
      // texel gets (256 * 160) >> 8 = 160 exactly.
      ExpectThroughOperator(
          BlendMode(mode), [&](u32 texel) { return TimesColour(texel, tint); },
          [&](u32 texel) { return ((StrengthOf(alpha, 255, texel) + 1) * 0xA0) >> 8; });
    }
  }
}

TEST_F(SpanFillsTest, DamagedArgumentsDrawNothingOrStayInside) {
  Prepare(true, 9);
  CImage32 empty;
  // Starts beyond both the quad and the 9 by 7 destination, so the clipped area is empty.
  const CIntRect outside{20, 20, 30, 30};
  for (int mode : {1, 2, 9}) {
    const auto m = BlendMode(mode);
    FillSpansColor(empty, kP0, kP1, kP2, kP3, nullptr, 0xFFFFFFFF, m);
    FillSpansColor(dst, kP0, kP1, kP2, kP3, &outside, 0xFFFFFFFF, m);
    FillSpansTextured(dst, kP0, kP1, kP2, kP3, nullptr, empty, kT0, kT1, kT2, kT3, 255, m);
    FillSpansTextured(empty, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, 255, m);
    FillSpansTextured(dst, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, 0, m);
    FillSpansTextured(dst, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, -40, m);
    FillSpansTexturedSmooth(dst, kP0, kP1, kP2, kP3, nullptr, texture, kS0, kS1, kS2, kS3, -1, m);
    FillSpansTexturedShaded(dst, kP0, kP1, kP2, kP3, nullptr, texture, kT0, kT1, kT2, kT3, ~0u, ~0u, ~0u, ~0u, 0, m);
    FillSpansColorShaded(dst, kP0, kP1, kP2, kP3, nullptr, ~0u, ~0u, ~0u, ~0u, -7, m);
  }
  // One comparison covers all the calls above that draw into dst. Those into the empty picture
  // only have to return.
  EXPECT_EQ(test::PixelsOf(dst), before);

  // Texture positions partly outside the texture: two texels per pixel from
  // u = -3 and one per row from v = -1, so pixel centres meet u = -2, 0, 2,
  // 4, 6 and v = -0.5 .. 2.5. Only the pixels whose texel lies inside are
  // drawn; far-off positions draw nothing and read nothing outside.
  const CIntPoint part0{-3 * 65536, -65536}, part1{7 * 65536, -65536}, part2{7 * 65536, 3 * 65536},
      part3{-3 * 65536, 3 * 65536};
  // The corners differ by 2^32 - 1, which 32 bits cannot hold as a signed value. Over 4 rows v
  // moves 16384 texels a row, so its centres lie near -24576, -8192, 8192 and 24576, all outside,
  // although u comes close to 0 in the middle column.
  const CIntPoint far0{INT32_MIN, INT32_MIN}, far1{INT32_MAX, INT32_MIN}, far2{INT32_MAX, INT32_MAX},
      far3{INT32_MIN, INT32_MAX};
  for (int mode : {1, 9}) {
    Prepare(false, 10);
    FillSpansTextured(dst, kP0, kP1, kP2, kP3, nullptr, texture, part0, part1, part2, part3, 255, BlendMode(mode));
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 9; ++x) {
        // Columns 3 to 5 meet u = 0, 2, 4 and rows 2 to 4 meet v = 0.5, 1.5, 2.5. Column 2 has u =
        // -2, column 6 has u = 6 beyond the width of 5, and row 1 has v = -0.5.
        const bool drawn = x >= 3 && x <= 5 && y >= 2 && y <= 4;
        // Other modes blend, so their drawn pixels are not predicted here; only the untouched ones
        // are checked.
        if (drawn && mode != kBlendNormal) continue;
        const u32 want = drawn ? texture.GetPixel(2 * (x - 3), y - 2) : before[size_t(y * 9 + x)];
        EXPECT_EQ(dst.GetPixel(x, y), want) << x << "," << y << " mode " << mode;
      }
    }
    // The far-off fills draw over this result, so they are compared with it and not with before.
    const std::vector<u32> drawnOnce = test::PixelsOf(dst);
    FillSpansTextured(dst, kP0, kP1, kP2, kP3, nullptr, texture, far0, far1, far2, far3, 255, BlendMode(mode));
    FillSpansTexturedSmooth(dst, kP0, kP1, kP2, kP3, nullptr, texture, far0, far1, far2, far3, 255, BlendMode(mode));
    FillSpansTexturedTinted(dst, kP0, kP1, kP2, kP3, nullptr, texture, far0, far1, far2, far3, 0x80FFFFFF,
                            BlendMode(mode));
    FillSpansTexturedShaded(dst, kP0, kP1, kP2, kP3, nullptr, texture, far0, far1, far2, far3, ~0u, ~0u, ~0u, ~0u, 255,
                            BlendMode(mode));
    EXPECT_EQ(test::PixelsOf(dst), drawnOnce);
  }
  // Huge strengths are held to 255.
  Prepare(false, 11);
  const u32 c = 0xFF102030;
  FillSpansColorShaded(dst, kP0, kP1, kP2, kP3, nullptr, c, c, c, c, 100000, kBlendNormal);
  // Held to 255, the strength becomes (255 * 255) >> 8 = 254 and leaves the old pixel a weight of
  // 2. With an old red of 255, red is (16 * 254 + 255 * 2) >> 8 = 17. Index 9 + 2 is pixel (2, 1).
  EXPECT_EQ(dst.GetPixel(2, 1) & 0xFFFFFF, (u32((0x10 * 254 + (before[9 + 2] >> 16 & 0xFF) * 2) >> 8) << 16) |
                                               (u32((0x20 * 254 + (before[9 + 2] >> 8 & 0xFF) * 2) >> 8) << 8) |
                                               u32((0x30 * 254 + (before[9 + 2] & 0xFF) * 2) >> 8));
}

}  // namespace
}  // namespace kvq
