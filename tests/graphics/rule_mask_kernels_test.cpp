/*
 * Compares the rule mask drawing functions with a scalar formula, with pixels worked out by hand,
 * and one build with another. The low byte of a rule pixel, the soft edge width c and the progress
 * give a visibility, which then weights source against destination. CheckAligned draws through
 * RuleMaskRows and holds each pixel against ExpectedRule; the value sweep and the threshold test
 * both run through it. The plain and MMX paths round differently, so each has its own expected
 * values. The last test changes the global kernel switches and has to put them back.
 */
#include "graphics/rule_mask_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "graphics/image32.h"
#include "tests/support/kernel_pictures.h"
#include "tests/graphics/kernel_reference.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using test::Join;
using test::PixelParts;
using test::Split;

constexpr KernelCase kKinds[] = {KernelCase::Opaque, KernelCase::Opacity, KernelCase::Alpha};

struct ResultSet {
  KernelPath path;
  LaneBuild build;
  const char* name;
};
// The random picture test uses entry 1 as its label, so the MMX vector set must stay second. The
// build has no part in the expected value: vector and model must both meet the same MMX formula.
constexpr ResultSet kSets[] = {{KernelPath::Plain, LaneBuild::Vector, "plain"},
                               {KernelPath::Mmx, LaneBuild::Vector, "MMX vector"},
                               {KernelPath::Mmx, LaneBuild::Emulated, "MMX model"}};

// The kernels' tables, pixel by pixel.
u32 ExpectedRule(KernelCase kind, bool mmx, u32 src, u32 dst, int rule, int c, double progress, int o) {
  const int64_t q = 0x10000 / c;
  const int64_t t = int64_t((c + 256) * progress * double(q) - 0x10000);
  const int64_t m = rule * q - t;
  const PixelParts s = Split(src), d = Split(dst);
  PixelParts r = d;
  if (!mmx) {
    if (m < 256) return dst;
    int u = 0;
    // 65279 is the last m whose m >> 8 is 254. From 65280 on, the plain set skips the visibility:
    // an opaque pixel is copied whole, alpha included, and the other kinds use their own weight
    // alone.
    if (m > 65279) {
      if (kind == KernelCase::Opaque) return src;
      u = kind == KernelCase::Opacity ? o : (o * s.a) >> 8;
    } else {
      const int k = int(m >> 8);
      // One shift at the end keeps more than the two shifts of the MMX formula below. For k = 3,
      // alpha 100 and o = 255 this gives 76500 >> 16 = 1, where the MMX steps give 300 >> 8 = 1
      // and then 255 >> 8 = 0.
      u = kind == KernelCase::Opaque ? k : kind == KernelCase::Opacity ? (o * k) >> 8 : (k * s.a * o) >> 16;
    }
    // The weights add up to 255, so mixing 200 with 200 gives 199. Only three channels are mixed;
    // r began as d and keeps the destination's alpha.
    for (int i = 0; i < 3; ++i) r.c[i] = (u * s.c[i] + (255 - u) * d.c[i]) >> 8;
    return Join(r);
  }
  const int64_t v = m >> 8;
  if (v < 0) return dst;
  // Visibility stops at 255 while the weights below add up to 256, so even a fully shown pixel
  // keeps 1/256 of the destination: 255 over 0 comes out as 254. Alpha is mixed like the colours.
  const int k = int(std::min<int64_t>(v, 255));
  const int w = kind == KernelCase::Opaque ? k : kind == KernelCase::Opacity ? (o * k) >> 8 : (o * ((k * s.a) >> 8)) >> 8;
  for (int i = 0; i < 3; ++i) r.c[i] = (s.c[i] * w + d.c[i] * (256 - w)) >> 8;
  r.a = (s.a * w + d.a * (256 - w)) >> 8;
  return Join(r);
}

using test::LoadPixels;
using test::PixelsOf;
using test::RandomPixels;

std::string Describe(KernelCase kind, const ResultSet& set, int c, double progress, int o) {
  // The names are looked up by the enumerator's number, so this table has to follow the numbering
  // of KernelCase.
  static const char* const kinds[] = {"Blit", "?", "Opacity", "Alpha"};
  return std::string(kinds[int(kind)]) + " " + set.name + " c=" + std::to_string(c) +
         " progress=" + std::to_string(progress) + " o=" + std::to_string(o);
}

// Draws the pictures laid on each other at (0, 0) and compares each pixel.
void CheckAligned(const std::vector<u32>& src, const std::vector<u32>& dst, const std::vector<u32>& rule, int32_t w,
                  int32_t h, KernelCase kind, const ResultSet& set, int c, double progress, int o) {
  CImage32 d, s, r;
  LoadPixels(d, w, h, dst);
  LoadPixels(s, w, h, src);
  LoadPixels(r, w, h, rule);
  RuleMaskRows(kind, RuleMaskParams{&d, 0, 0, &s, nullptr, nullptr, &r, c, 0, 0, progress}, o, set.path, set.build);
  const std::vector<u32> got = PixelsOf(d);
  int failures = 0;
  // At most three pixels are reported per call, which keeps one broken kernel from flooding the
  // log across the many combinations.
  for (size_t i = 0; i < got.size() && failures < 3; ++i) {
    const u32 want = ExpectedRule(kind, set.path != KernelPath::Plain, src[i], dst[i], int(rule[i] & 0xFF), c, progress, o);
    if (got[i] != want) {
      ++failures;
      ADD_FAILURE() << Describe(kind, set, c, progress, o) << std::hex << " s=" << src[i] << " d=" << dst[i]
                    << " rule=" << rule[i] << " got " << got[i] << " want " << want;
    }
  }
}

// With c = 256 at progress 0.5 the threshold is 0 and the visibility of a
// pixel is its rule value: every weight meets every pair of values.
TEST(RuleMaskKernelsTest, EveryResultSetFollowsItsTableOverAllValues) {
  const test::Sweep sw = test::MakeSweep();
  std::vector<u32> rule(sw.src.size());
  // 37 and 11 are odd, so each row of 256 pixels holds every rule value once, and so does each
  // column: row 0 starts with 0, row 1 with 11.
  for (size_t i = 0; i < rule.size(); ++i) rule[i] = 0xFF000000u | u32((i * 37 + (i >> 8) * 11) & 0xFF);
  for (KernelCase kind : kKinds) {
    for (const ResultSet& set : kSets) {
      for (int o : {1, 2, 127, 128, 200, 254, 255}) {
        // The opaque formula ignores o, so one run is enough.
        if (kind == KernelCase::Opaque && o != 255) continue;
        CheckAligned(sw.src, sw.dst, rule, 256, 256, kind, set, 256, 0.5, o);
      }
    }
  }
}

TEST(RuleMaskKernelsTest, ThresholdsOverSoftEdgesAndProgress) {
  std::mt19937 rng(3);
  std::vector<u32> rule(256);
  for (u32 r = 0; r < 256; ++r) rule[r] = r * 0x01010101u;
  const std::vector<u32> src = RandomPixels(rng, 256), dst = RandomPixels(rng, 256);
  // A width of 65537 makes q = 0 and the threshold -0x10000, so every rule value is fully shown
  // whatever the progress.
  for (int c : {1, 2, 3, 7, 64, 255, 256, 257, 1000, 65536, 65537}) {
    for (double progress : {0.0001, 0.1, 0.33, 0.498, 0.4981, 0.5, 0.5019, 0.502, 0.9, 0.9999}) {
      for (KernelCase kind : kKinds) {
        for (const ResultSet& set : kSets) CheckAligned(src, dst, rule, 256, 1, kind, set, c, progress, 180);
      }
    }
  }
}

// One pixel with its inputs and result; what names the case in the failure message.
struct HandCase {
  const char* what;
  KernelCase kind;
  KernelPath path;
  int c;
  double progress;
  u32 rule, s, d, want;
};

TEST(RuleMaskKernelsTest, HandComputedPixels) {
  constexpr KernelPath P = KernelPath::Plain, X = KernelPath::Mmx;
  constexpr KernelCase B = KernelCase::Opaque;
  // Worked through for 0.5019: t is 8387841, so rule 128 (8388608) leaves m = 767 and k = 2, and
  // (2 * 255) >> 8 = 1 in each colour. At 0.5020 m is negative; at 0.4980 it is 66454, past the
  // full mark.
  const HandCase cases[] = {
      // c = 256 at 0.5: T = 0, rule 128 gives k = 128.
      {"k 128 plain", B, P, 256, 0.5, 128, 0xFFC8C8C8, 0x40646464, 0x40959595},  // (128*200 + 127*100) >> 8
      {"k 128 MMX", B, X, 256, 0.5, 128, 0xFFC8C8C8, 0x40646464, 0x9F969696},    // (200*128 + 100*128) >> 8; alpha (255*128 + 64*128) >> 8
      // A hard edge: with c = 1 at 0.5 only rule value 128 is partly drawn.
      {"hard edge above", B, P, 1, 0.5, 129, 0x11223344, 0x55667788, 0x11223344},
      {"hard edge below", B, P, 1, 0.5, 127, 0x11223344, 0x55667788, 0x55667788},
      {"hard edge below MMX", B, X, 1, 0.5, 127, 0x11223344, 0x55667788, 0x55667788},
      // The rule value 128 with c = 1 is shown up to 0.4980 and gone from 0.5020.
      {"shown at 0.4980", B, P, 1, 0.4980, 128, 0xFFFFFFFF, 0, 0xFFFFFFFF},
      {"partly at 0.5019", B, P, 1, 0.5019, 128, 0xFFFFFFFF, 0, 0x00010101},
      {"gone at 0.5020", B, P, 1, 0.5020, 128, 0xFFFFFFFF, 0, 0},
      // A width of 0 is taken as 1.
      {"width 0 is 1", B, P, 0, 0.5, 129, 0x11223344, 0x55667788, 0x11223344},
      // Near progress 0 everything shows; the MMX set still mixes at 255.
      {"shown near 0 MMX", B, X, 16, 0.0001, 0, 0xFFFFFFFF, 0, 0xFEFEFEFE},
  };
  for (const HandCase& c : cases) {
    CImage32 d, s, r;
    LoadPixels(d, 1, 1, {c.d});
    LoadPixels(s, 1, 1, {c.s});
    LoadPixels(r, 1, 1, {c.rule});
    RuleMaskRows(c.kind, RuleMaskParams{&d, 0, 0, &s, nullptr, nullptr, &r, c.c, 0, 0, c.progress}, 255, c.path,
                 LaneBuild::Vector);
    EXPECT_EQ(d.GetPixel(0, 0), c.want) << c.what << std::hex << " got " << d.GetPixel(0, 0);
  }
}

// The source rect placed at (x, y), a rule image smaller than the source at
// (ruleX, ruleY) and a clip: only their common area is drawn.
TEST(RuleMaskKernelsTest, DrawsOnlyWhereSourceRuleAndClipOverlap) {
  CImage32 d, s, r;
  LoadPixels(d, 30, 30, std::vector<u32>(900, 0));
  LoadPixels(s, 20, 20, std::vector<u32>(400, 0xFFFFFFFF));
  // Rule 255 with width 16 at 0.5 is fully shown, so a pixel that stays 0 can only have been left
  // out by the overlap.
  LoadPixels(r, 6, 8, std::vector<u32>(48, 0xFF));
  const CIntRect srcRect{2, 2, 18, 18}, clip{0, 0, 30, 14};
  // Source rect lands on (5 .. 20, 5 .. 20); the rule covers (10 .. 15, 9 .. 16).
  RuleMaskBlit(d, 5, 5, s, &srcRect, &clip, r, 16, 10, 9, 0.5);
  const CIntRect drawn{10, 9, 16, 14};
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 30; ++x) EXPECT_EQ(d.GetPixel(x, y) != 0, drawn.Contains(x, y)) << x << "," << y;
  }
}

TEST(RuleMaskKernelsTest, NothingIsDrawnWithoutPictures) {
  CImage32 d, s, empty;
  LoadPixels(d, 4, 4, std::vector<u32>(16, 0));
  LoadPixels(s, 4, 4, std::vector<u32>(16, 0xFFFFFFFF));
  RuleMaskBlit(d, 0, 0, s, nullptr, nullptr, empty, 1, 0, 0, 0.5);
  RuleMaskBlitAlpha(d, 0, 0, empty, nullptr, nullptr, s, 1, 0, 0, 0.5, 255);
  // Pictures are present here and rule byte 255 would be shown; only the rule's place at (50, 50),
  // off the 4 by 4 destination, stops the drawing.
  RuleMaskBlitOpacity(d, 0, 0, s, nullptr, nullptr, s, 1, 50, 50, 0.5, 100);
  EXPECT_EQ(PixelsOf(d), std::vector<u32>(16, 0));
}

TEST(RuleMaskKernelsTest, VectorCodeMatchesItsModelOnRandomPictures) {
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    const int32_t dw = 5 + int32_t(rng() % 40), dh = 3 + int32_t(rng() % 20);
    const int32_t sw = 1 + int32_t(rng() % 40), sh = 1 + int32_t(rng() % 20);
    const int32_t rw = 1 + int32_t(rng() % 40), rh = 1 + int32_t(rng() % 20);
    CImage32 s, r;
    LoadPixels(s, sw, sh, RandomPixels(rng, size_t(sw) * sh));
    LoadPixels(r, rw, rh, RandomPixels(rng, size_t(rw) * rh));
    // Both builds start from these same pixels, so a difference can only come from the build.
    // Offsets may be negative or beyond the picture, which brings in cut rows and empty overlaps.
    const std::vector<u32> before = RandomPixels(rng, size_t(dw) * dh);
    const int32_t x = int32_t(rng() % 20) - 8, y = int32_t(rng() % 10) - 4;
    const int32_t rx = int32_t(rng() % 20) - 8, ry = int32_t(rng() % 10) - 4;
    const int c = 1 + int(rng() % 300), o = int(rng() % 256);
    const double progress = (rng() % 1000) / 1000.0;
    for (KernelCase kind : kKinds) {
      CImage32 vec, emu;
      LoadPixels(vec, dw, dh, before);
      LoadPixels(emu, dw, dh, before);
      RuleMaskRows(kind, RuleMaskParams{&vec, x, y, &s, nullptr, nullptr, &r, c, rx, ry, progress}, o, KernelPath::Mmx,
                   LaneBuild::Vector);
      RuleMaskRows(kind, RuleMaskParams{&emu, x, y, &s, nullptr, nullptr, &r, c, rx, ry, progress}, o, KernelPath::Mmx,
                   LaneBuild::Emulated);
      ASSERT_EQ(PixelsOf(vec), PixelsOf(emu)) << Describe(kind, kSets[1], c, progress, o) << " round " << round;
    }
  }
}

TEST(RuleMaskKernelsTest, NamedKernelsTakeTheResultSetOfTheSwitches) {
  const KernelSwitches saved = GetKernelSwitches();
  CImage32 s, r;
  LoadPixels(s, 1, 1, {0xFFC8C8C8});
  LoadPixels(r, 1, 1, {128});
  for (bool mmx : {false, true}) {
    // The assignment goes through the returned reference and changes the state the named kernels
    // read. Keep the checks in this loop non-fatal: an ASSERT would return before the saved
    // switches are restored and affect later tests.
    GetKernelSwitches() = KernelSwitches{mmx, true};
    CImage32 d;
    LoadPixels(d, 1, 1, {0x40646464});
    RuleMaskBlit(d, 0, 0, s, nullptr, nullptr, r, 256, 0, 0, 0.5);
    EXPECT_EQ(d.GetPixel(0, 0), mmx ? 0x9F969696u : 0x40959595u);
  }
  GetKernelSwitches() = saved;
}

}  // namespace
}  // namespace kvq
