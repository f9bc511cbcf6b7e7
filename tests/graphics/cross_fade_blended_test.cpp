#include "graphics/cross_fade_blended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "graphics/draw_image_blended.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "tests/support/kernel_pictures.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using test::PixelsOf;

constexpr u32 kGrey = 0x40505050;
constexpr u32 kNoTint = 0xFFFFFFFF;

CDrawTransform FadePlace(double x, double y, double scale = 1, double angle = 0, double opacity = 1) {
  return CTransformParams(x, y, opacity, scale, scale, angle).GetDrawTransform();
}

void Random(CImage32& image, int w, int h, u32 seed, bool alpha = false) {
  std::mt19937 rng(seed);
  std::vector<u32> pixels = test::RandomPixels(rng, size_t(w) * h);
  if (!alpha)
    for (u32& p : pixels) p |= 0xFF000000;
  test::LoadPixels(image, w, h, pixels, alpha);
}

int Channel(u32 p, int i) { return int(p >> (8 * i) & 0xFF); }

// Two opaque pixels cross-faded half way in Normal: (129 B + 127 A) / 256, opaque.
u32 HalfWay(u32 a, u32 b) {
  u32 out = 0xFF000000;
  for (int i = 0; i < 3; ++i) out |= u32((129 * Channel(b, i) + 127 * Channel(a, i)) / 256) << (8 * i);
  return out;
}

// Each colour channel mixed as (s * k + d * (256 - k)) >> 8; d's alpha kept.
u32 MixAt(u32 s, u32 d, int k) {
  u32 out = d & 0xFF000000;
  for (int i = 0; i < 3; ++i) out |= u32((Channel(s, i) * k + Channel(d, i) * (256 - k)) >> 8) << (8 * i);
  return out;
}

TEST(CrossFadeBlendedTest, HalfWayMixesPairedPixelsOnEveryPath) {
  CImage32 a, b, dst;
  Random(a, 4, 3, 1);
  Random(b, 4, 3, 2);
  // Translation with a source rect: B's top-left pairs with the rect's top-left.
  const CIntRect rect{1, 0, 3, 2};
  dst.CreateFilled(6, 5, kGrey);
  CrossFadeBlended(dst, a, FadePlace(2, 1), &rect, nullptr, kBlendNormal, false, b, 0.5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
      const u32 want = inside ? HalfWay(a.GetPixel(x - 1, y - 1), b.GetPixel(x - 2, y - 1)) : kGrey;
      EXPECT_EQ(dst.GetPixel(x, y), want) << x << "," << y;
    }
  // Twice the size, nearest and (at pixel centres of a whole-pixel scale) bilinear alike.
  for (bool smooth : {false, true}) {
    dst.CreateFilled(8, 6, kGrey);
    CrossFadeBlended(dst, a, FadePlace(0, 0, 2), nullptr, nullptr, kBlendNormal, smooth, b, 0.5);
    if (!smooth) {
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
          EXPECT_EQ(dst.GetPixel(x, y), HalfWay(a.GetPixel(x / 2, y / 2), b.GetPixel(x / 2, y / 2))) << x << "," << y;
    } else {
      EXPECT_EQ(dst.GetPixel(0, 0), HalfWay(a.GetPixel(0, 0), b.GetPixel(0, 0)));
      EXPECT_EQ(dst.GetPixel(7, 5), HalfWay(a.GetPixel(3, 2), b.GetPixel(3, 2)));
    }
  }
  // A smooth whole-pixel translation samples exactly the pixels.
  dst.CreateFilled(6, 5, kGrey);
  CrossFadeBlended(dst, a, FadePlace(1, 1), nullptr, nullptr, kBlendNormal, true, b, 0.5);
  EXPECT_EQ(dst.GetPixel(1, 1), HalfWay(a.GetPixel(0, 0), b.GetPixel(0, 0)));
  EXPECT_EQ(dst.GetPixel(4, 3), HalfWay(a.GetPixel(3, 2), b.GetPixel(3, 2)));
}

TEST(CrossFadeBlendedTest, RotatedFadesPairTexelsAndSkipWhatBLacks) {
  // Fading a picture into itself gives the picture; a smaller B keeps the rest untouched.
  CImage32 a, smallB, plain, faded;
  Random(a, 4, 3, 3);
  test::LoadPixels(smallB, 2, 2, {a.GetPixel(0, 0), a.GetPixel(1, 0), a.GetPixel(0, 1), a.GetPixel(1, 1)});
  for (bool smooth : {false, true}) {
    const CDrawTransform turned = FadePlace(4, 4, 1, 90);
    plain.CreateFilled(8, 8, kGrey);
    DrawImageBlended(plain, a, turned, nullptr, nullptr, kBlendNormal, smooth, false, false, kNoTint);
    faded.CreateFilled(8, 8, kGrey);
    CrossFadeBlended(faded, a, turned, nullptr, nullptr, kBlendNormal, smooth, a, 0.5);
    EXPECT_EQ(PixelsOf(faded), PixelsOf(plain)) << smooth;

    faded.CreateFilled(8, 8, kGrey);
    CrossFadeBlended(faded, a, turned, nullptr, nullptr, kBlendNormal, false, smallB, 0.5);
    int drawn = 0;
    for (int i = 0; i < 64; ++i) {
      if (PixelsOf(faded)[size_t(i)] == kGrey) continue;
      ++drawn;
      EXPECT_EQ(PixelsOf(faded)[size_t(i)], PixelsOf(plain)[size_t(i)]);
    }
    EXPECT_EQ(drawn, 4);
  }
}

TEST(CrossFadeBlendedTest, EndsDrawOnePictureAndDamagedCallsNothing) {
  CImage32 a, b, dst, want, empty;
  Random(a, 4, 4, 4);
  Random(b, 4, 4, 5);
  const CIntRect rect{1, 1, 3, 3};
  for (double progress : {0.0, -3.0, std::nan(""), 1.0, 7.0}) {
    dst.CreateFilled(5, 5, kGrey);
    want.CreateFilled(5, 5, kGrey);
    CrossFadeBlended(dst, a, FadePlace(1, 1), &rect, nullptr, kBlendNormal, false, b, progress);
    DrawImageBlended(want, progress >= 1 ? b : a, FadePlace(1, 1), &rect, nullptr, kBlendNormal, false, false, false,
                     kNoTint);
    EXPECT_EQ(PixelsOf(dst), PixelsOf(want)) << progress;
  }
  EXPECT_EQ(dst.GetPixel(1, 1), b.GetPixel(1, 1));  // B's part of the rect at the end

  dst.CreateFilled(5, 5, kGrey);
  CrossFadeBlended(dst, a, FadePlace(0, 0), nullptr, nullptr, kBlendNormal, false, empty, 0.5);
  CrossFadeBlended(dst, empty, FadePlace(0, 0), nullptr, nullptr, kBlendNormal, false, b, 0.5);
  CrossFadeBlended(dst, a, FadePlace(0, 0, 1, 0, 0), nullptr, nullptr, kBlendNormal, false, b, 0.5);
  EXPECT_EQ(PixelsOf(dst), std::vector<u32>(25, kGrey));
}

TEST(CrossFadeBlendedTest, ColorFadeMixesThePictureTowardTheColour) {
  CImage32 picture, dst;
  Random(picture, 3, 2, 6);
  const u32 color = 0x80102030;
  // Progress 0: the picture unchanged; at 1 the colour fills (0, 0, 2, 2).
  dst.CreateFilled(4, 4, kGrey);
  CrossFadeColorBlended(dst, color, FadePlace(1, 1), 2, 2, nullptr, kBlendNormal, picture, 0.0);
  EXPECT_EQ(dst.GetPixel(1, 1), picture.GetPixel(0, 0));
  EXPECT_EQ(dst.GetPixel(2, 2), picture.GetPixel(1, 1));
  EXPECT_EQ(dst.GetPixel(3, 1), kGrey);
  dst.CreateFilled(4, 4, kGrey);
  CrossFadeColorBlended(dst, 0xFF102030, FadePlace(1, 1), 2, 2, nullptr, kBlendNormal, picture, 1.0);
  EXPECT_EQ(dst.GetPixel(2, 2), 0xFF102030u);
  // Just above 0: the picture at the colour's alpha.
  dst.CreateFilled(4, 4, kGrey);
  CrossFadeColorBlended(dst, color, FadePlace(1, 1), 2, 2, nullptr, kBlendNormal, picture, 1e-9);
  EXPECT_EQ(dst.GetPixel(2, 1), MixAt(picture.GetPixel(1, 0), kGrey, 128));
  // Half way, colour alpha 255: the mixed pixel ((129 s + 127 c) >> 8, alpha 0)
  // in full; on every path (translation, stretch, rotation) alike.
  for (const CDrawTransform& t : {FadePlace(1, 1), FadePlace(1, 1, 2), FadePlace(3, 3, 1, 90)}) {
    dst.CreateFilled(6, 6, kGrey);
    CrossFadeColorBlended(dst, 0xFF102030, t, 2, 2, nullptr, kBlendNormal, picture, 0.5);
    int drawn = 0;
    for (u32 p : PixelsOf(dst)) {
      if (p == kGrey) continue;
      ++drawn;
      EXPECT_EQ(p >> 24, 0u);
    }
    EXPECT_GE(drawn, 4);
  }
  dst.CreateFilled(4, 4, kGrey);
  CrossFadeColorBlended(dst, 0xFF102030, FadePlace(1, 1), 2, 2, nullptr, kBlendNormal, picture, 0.5);
  const u32 s = picture.GetPixel(0, 0);
  u32 mixed = 0;
  for (int i = 0; i < 3; ++i) mixed |= u32((129 * Channel(s, i) + 127 * Channel(0x102030, i)) >> 8) << (8 * i);
  EXPECT_EQ(dst.GetPixel(1, 1), mixed);
  // A colour of alpha 0 draws nothing between the ends.
  dst.CreateFilled(4, 4, kGrey);
  CrossFadeColorBlended(dst, 0x00102030, FadePlace(1, 1), 2, 2, nullptr, kBlendNormal, picture, 0.5);
  EXPECT_EQ(PixelsOf(dst), std::vector<u32>(16, kGrey));
}

// A rule picture of one value, its alpha byte 0 (a rule's alpha never counts).
void Rule(CImage32& rule, int w, int h, u32 value) {
  rule.CreateFilled(w, h, value & 0xFF);
  rule.SetHasAlpha(true);
}

TEST(CrossFadeBlendedTest, RuleThresholdWithAHardEdge) {
  CImage32 src, rule, dst;
  Random(src, 3, 3, 7);
  Rule(rule, 3, 3, 128);
  const u32 d = 0xFF646464;
  struct Case {
    double progress;
    int k;  // 256: drawn fully, 0: not at all
  } cases[] = {{0.4980, 256}, {0.5, 128}, {0.5019, 2}, {0.5020, 0}, {1.0, 0}};
  for (int width : {1, 0, -5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "width " << width << " progress " << c.progress);
      // Add through the rule operator: min(255, d + s) in full, else
      // min(255, d + ((s * k) >> 8)).
      dst.CreateFilled(3, 3, d);
      RuleTransitionBlended(dst, src, FadePlace(0, 0), nullptr, nullptr, kBlendAdd, false, rule, width, c.progress);
      u32 want = d;
      if (c.k > 0) {
        want = 0xFF000000;
        for (int i = 0; i < 3; ++i) {
          const int sc = Channel(src.GetPixel(1, 1), i);
          want |= u32(std::min(255, 0x64 + (c.k == 256 ? sc : (sc * c.k) >> 8))) << (8 * i);
        }
      }
      EXPECT_EQ(dst.GetPixel(1, 1), want);
      // Normal takes the rule kernels: (k s + (255 - k) d) >> 8, a copy when full.
      test::ScopedKernelSet plain(KernelPath::Plain);
      dst.CreateFilled(3, 3, d);
      RuleTransitionBlended(dst, src, FadePlace(0, 0), nullptr, nullptr, kBlendNormal, false, rule, width, c.progress);
      want = c.k == 256 ? src.GetPixel(1, 1) : d;
      if (c.k > 0 && c.k < 256) {
        want = 0xFF000000;
        for (int i = 0; i < 3; ++i)
          want |= u32((c.k * Channel(src.GetPixel(1, 1), i) + (255 - c.k) * 0x64) >> 8) << (8 * i);
      }
      EXPECT_EQ(dst.GetPixel(1, 1), want);
    }
  }
}

TEST(CrossFadeBlendedTest, RuleLimitsTheDrawnAreaOnEveryPath) {
  // The plain set, whose Normal rule kernel copies fully shown pixels.
  test::ScopedKernelSet plain(KernelPath::Plain);
  CImage32 src, rule, dst, full;
  Random(src, 4, 4, 8);
  Rule(rule, 2, 2, 255);
  // Progress 0 draws the source as DrawImageBlended does; 1 draws nothing.
  for (bool smooth : {false, true}) {
    dst.CreateFilled(6, 6, kGrey);
    full.CreateFilled(6, 6, kGrey);
    RuleTransitionBlended(dst, src, FadePlace(1, 1), nullptr, nullptr, kBlendAdd, smooth, rule, 16, 0.0);
    DrawImageBlended(full, src, FadePlace(1, 1), nullptr, nullptr, kBlendAdd, smooth, false, false, kNoTint);
    EXPECT_EQ(PixelsOf(dst), PixelsOf(full));
    dst.CreateFilled(6, 6, kGrey);
    RuleTransitionBlended(dst, src, FadePlace(1, 1), nullptr, nullptr, kBlendAdd, smooth, rule, 16, 1.0);
    EXPECT_EQ(PixelsOf(dst), std::vector<u32>(36, kGrey));
  }
  // In between, only the source pixels with a rule pixel are drawn: the 2 by 2
  // corner of the translation; the 4 by 4 destination pixels of that corner
  // at twice the size; four pixels of the turned picture.
  struct Path {
    CDrawTransform transform;
    int drawn;
  } paths[] = {{FadePlace(1, 1), 4}, {FadePlace(0, 0, 2), 16}, {FadePlace(5, 5, 1, 90), 4}};
  for (const Path& p : paths) {
    for (BlendMode mode : {kBlendNormal, kBlendAdd}) {
      full.CreateFilled(10, 10, kGrey);
      DrawImageBlended(full, src, p.transform, nullptr, nullptr, mode, false, false, false, kNoTint);
      dst.CreateFilled(10, 10, kGrey);
      RuleTransitionBlended(dst, src, p.transform, nullptr, nullptr, mode, false, rule, 1, 0.3);
      int drawn = 0;
      for (size_t i = 0; i < 100; ++i) {
        if (PixelsOf(dst)[i] == kGrey) continue;
        ++drawn;
        EXPECT_EQ(PixelsOf(dst)[i], PixelsOf(full)[i]) << i;
      }
      EXPECT_EQ(drawn, p.drawn) << "mode " << mode;
    }
  }
}

TEST(CrossFadeBlendedTest, ColourRuleFillsThroughTheRuleWithASoftEdge) {
  CImage32 rule, dst;
  // Progress 0 is FillBlended, with its opaque white fill for Add.
  Rule(rule, 3, 3, 0);
  dst.CreateFilled(4, 4, 0x00102030);
  RuleTransitionColorBlended(dst, 0xFFFFFFFF, FadePlace(0, 0), 2, 2, nullptr, kBlendAdd, rule, 8, 0.0);
  EXPECT_EQ(dst.GetPixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(dst.GetPixel(2, 2), 0x00102030u);
  RuleTransitionColorBlended(dst, 0xFFFFFFFF, FadePlace(0, 0), 2, 2, nullptr, kBlendAdd, rule, 8, 1.0);
  EXPECT_EQ(dst.GetPixel(2, 2), 0x00102030u);

  // W = 256 at 0.5: offset 0, level = rule value; rule 128 draws at 128 on every path.
  Rule(rule, 3, 3, 128);
  for (const CDrawTransform& t : {FadePlace(1, 1), FadePlace(1, 1, 2), FadePlace(4, 4, 1, 90)}) {
    dst.CreateFilled(8, 8, kGrey);
    RuleTransitionColorBlended(dst, 0xFFC0C0C0, t, 2, 3, nullptr, kBlendNormal, rule, 256, 0.5);
    int drawn = 0;
    for (u32 p : PixelsOf(dst)) {
      if (p == kGrey) continue;
      ++drawn;
      EXPECT_EQ(p, MixAt(0xC0C0C0, kGrey, 128));
    }
    EXPECT_GE(drawn, 6);
  }
  // Half the colour's alpha halves the strength: ((128 + 1) * 128) >> 8 = 64.
  dst.CreateFilled(4, 4, kGrey);
  RuleTransitionColorBlended(dst, 0x80C0C0C0, FadePlace(0, 0), 2, 2, nullptr, kBlendNormal, rule, 256, 0.5);
  EXPECT_EQ(dst.GetPixel(1, 1), MixAt(0xC0C0C0, kGrey, 64));
  // Widths below 1 are a hard edge; damaged sizes draw nothing.
  for (int width : {0, -1}) {
    dst.CreateFilled(4, 4, kGrey);
    RuleTransitionColorBlended(dst, 0xFFC0C0C0, FadePlace(0, 0), 2, 2, nullptr, kBlendNormal, rule, width, 0.49);
    EXPECT_EQ(dst.GetPixel(1, 1), 0x00C0C0C0u);
  }
  dst.CreateFilled(4, 4, kGrey);
  RuleTransitionColorBlended(dst, 0xFFC0C0C0, FadePlace(0, 0), -2, 2, nullptr, kBlendNormal, rule, 1, 0.3);
  RuleTransitionColorBlended(dst, 0xFFC0C0C0, FadePlace(0, 0), 2, INT32_MIN, nullptr, kBlendNormal, rule, 1, 0.3);
  EXPECT_EQ(PixelsOf(dst), std::vector<u32>(16, kGrey));
}

}  // namespace
}  // namespace kvq
