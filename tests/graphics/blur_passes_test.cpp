/*
 * Runs three blur kinds, each as a horizontal and a vertical pass, through one table of cases.
 * BlurLine turns a list of pixels into a row or a column, so one expected list serves both
 * directions of a kind. The first tests pin hand-computed values for rounding, edges and
 * transparency. The seeded tests then compare whole pictures with ReferenceBlur, and the last one
 * checks that bad arguments leave the destination as it was.
 */
#include "graphics/blur_passes.h"

#include <gtest/gtest.h>

#include <random>

#include "graphics/image32.h"
#include "tests/graphics/blur_reference.h"
#include "tests/support/picture_checks.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using test::BlurKind;
using test::MakePicture;
using test::PixelRows;
using test::ReadPixelRows;

// The kind picks both the expected numbers in the tests and the weights in ReferenceBlur, so it
// must agree with the pass it stands beside. The direction flag decides how lines are laid out and
// which coordinate moves.
struct PassCase {
  const char* name;
  BlurPass pass;
  BlurKind kind;
  bool horizontal;
};

const PassCase kPasses[] = {
    {"BoxHorizontal", BlurBoxHorizontal, BlurKind::Box, true},
    {"BoxVertical", BlurBoxVertical, BlurKind::Box, false},
    {"TentHorizontal", BlurTentHorizontal, BlurKind::Tent, true},
    {"TentVertical", BlurTentVertical, BlurKind::Tent, false},
    {"QuadraticHorizontal", BlurQuadraticHorizontal, BlurKind::Quadratic, true},
    {"QuadraticVertical", BlurQuadraticVertical, BlurKind::Quadratic, false},
};

// Destinations start with this value, so a pixel that still holds it was not written by the pass.
constexpr u32 kUntouched = 0x5A5A5A5A;

// One row (horizontal) or one column (vertical) of pixels as a picture.
void MakeLine(CImage32& image, const std::vector<u32>& pixels, bool horizontal, bool hasAlpha) {
  PixelRows rows;
  if (horizontal) {
    rows.push_back(pixels);
  } else {
    // A column is a picture one pixel wide: each value becomes a row of its own.
    for (u32 p : pixels) rows.push_back({p});
  }
  MakePicture(image, rows, hasAlpha);
}

std::vector<u32> ReadLine(const CImage32& image) {
  // Takes width * height pixels in one stretch, so the rows must follow each other in memory
  // without gaps. A column then reads from top to bottom.
  return {image.GetPixels(), image.GetPixels() + image.GetWidth() * image.GetHeight()};
}

// Blurs a line into a fresh picture of `outLength` pixels at position `at`.
std::vector<u32> BlurLine(const PassCase& c, const std::vector<u32>& pixels, bool hasAlpha, int r, bool expand,
                          int outLength, int at) {
  CImage32 src, dst;
  MakeLine(src, pixels, c.horizontal, hasAlpha);
  MakeLine(dst, std::vector<u32>(size_t(outLength), kUntouched), c.horizontal, false);
  // Only the coordinate along the blur is shifted; the other stays 0 because the line is one pixel
  // thick.
  c.pass(dst, c.horizontal ? at : 0, c.horizontal ? 0 : at, src, nullptr, r, expand);
  return ReadLine(dst);
}

TEST(BlurPassesTest, OpaqueWhiteLosesOneStepOnlyInTheBox) {
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.name);
    const u32 expected = c.kind == BlurKind::Box ? 0xFEFEFEFE : 0xFFFFFFFF;  // ((0xFFFF / 3) * 765) >> 16 = 254
    // Without expand, taps past the end repeat the edge pixel, so the five outputs are equal. The
    // alpha byte is averaged like a colour here, which is why it also drops to 0xFE in the box.
    EXPECT_EQ(BlurLine(c, std::vector<u32>(5, 0xFFFFFFFF), false, 1, false, 5, 0), std::vector<u32>(5, expected));
  }
}

TEST(BlurPassesTest, ExpandFadesTheAlphaOutsideAndKeepsTheEdgeColour) {
  const std::vector<u32> source(10, 0x00C86432);  // no meaningful alpha: taken as opaque inside
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.name);
    // Ten pixels and radius 2 on both sides give 14 outputs. They start at 3 - 2 = 1 and end at
    // 14, which leaves pixels 0 and 15 alone. Output 5 is position 2, the first whose window 0..4
    // lies wholly inside.
    const std::vector<u32> out = BlurLine(c, source, false, 2, true, 16, 3);
    EXPECT_EQ(out[0], kUntouched);
    EXPECT_EQ(out[15], kUntouched);
    // Outputs 1 and 2 (positions -2 and -1) see one and two inside taps.
    switch (c.kind) {
      case BlurKind::Box:  // k = 13107; (k * 1000) >> 16 = 199 (200), 99 (100), 49 (50); alpha (k * 255) >> 16 = 50
        EXPECT_EQ(out[1], 0x32C76331u);
        EXPECT_EQ(out[2], 0x65C76331u);  // (k * 510) >> 16 = 101
        EXPECT_EQ(out[5], 0xFEC76331u);
        break;
      case BlurKind::Tent:  // W = 9: 255 * 1 / 9 = 28, 255 * 3 / 9 = 85; colours S / 9 exact
        EXPECT_EQ(out[1], 0x1CC86432u);
        EXPECT_EQ(out[2], 0x55C86432u);
        EXPECT_EQ(out[5], 0xFFC86432u);
        break;
      case BlurKind::Quadratic:  // W = 9 + 4 + 4 + 1 + 1 = 19: 255 / 19 = 13, 255 * 5 / 19 = 67
        EXPECT_EQ(out[1], 0x0DC86432u);
        EXPECT_EQ(out[2], 0x43C86432u);
        EXPECT_EQ(out[5], 0xFFC86432u);
        break;
    }
    // The weights are symmetric and the source is uniform, so both ends must fade alike.
    EXPECT_EQ(out[1], out[14]);
    EXPECT_EQ(out[2], out[13]);
  }
}

TEST(BlurPassesTest, TransparentTapsAreSkipped) {
  // Red, a transparent pixel whose colour must not count, blue.
  const std::vector<u32> source = {0xFFFF0000, 0x00FFFFFF, 0xFF0000FF};
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.name);
    // With radius 1 the middle output sees all three pixels. Colours are divided by the weights
    // that counted, alpha by the weight of the whole window, so a skipped tap lowers only the
    // alpha.
    const u32 middle = BlurLine(c, source, true, 1, false, 3, 0)[1];
    switch (c.kind) {
      case BlurKind::Box:  // two of three count: colours 255 / 2, alpha (21845 * 510) >> 16 = 169
        EXPECT_EQ(middle, 0xA97F007Fu);
        break;
      case BlurKind::Tent:  // weights 1 and 1 count: 255 / 2; alpha 510 / 4
        EXPECT_EQ(middle, 0x7F7F007Fu);
        break;
      case BlurKind::Quadratic:  // the same weights, W = 6: 510 / 6 = 85
        EXPECT_EQ(middle, 0x557F007Fu);
        break;
    }
    // All transparent: transparent black, with or without expand.
    EXPECT_EQ(BlurLine(c, std::vector<u32>(4, 0x00FFFFFF), true, 2, false, 4, 0), std::vector<u32>(4, 0));
    // Four pixels with radius 2 expand to eight outputs starting at 2 - 2 = 0, so the whole
    // destination must be overwritten with 0.
    EXPECT_EQ(BlurLine(c, std::vector<u32>(4, 0x00FFFFFF), true, 2, true, 8, 2), std::vector<u32>(8, 0));
  }
}

TEST(BlurPassesTest, OnePixelSourceRepeatsItsEdge) {
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.name);
    // All seven taps fall on the one pixel. In the box 9362 * 7 = 65534, and (65534 * 128) >> 16 =
    // 127 turns 0x80 into 0x7F.
    const u32 out = BlurLine(c, {0x80C86432}, false, 3, false, 1, 0)[0];
    // Box: k = 0xFFFF / 7 = 9362; (9362 * 7 * v) >> 16 loses at most 1.
    EXPECT_EQ(out, c.kind == BlurKind::Box ? 0x7FC76331u : 0x80C86432u);
  }
}

void FillSeeded(CImage32& image, int w, int h, bool hasAlpha, std::mt19937& rng) {
  image.Create(w, h);
  image.SetHasAlpha(hasAlpha);
  for (int i = 0; i < w * h; ++i) {
    u32 p = rng();
    // The colour bits stay random, so a pass that counted such a pixel would give a different sum.
    if (rng() % 4 == 0) p &= 0x00FFFFFF;  // transparent pixels to skip
    image.GetPixels()[i] = p;
  }
}

TEST(BlurPassesTest, MatchTheWindowByWindowReference) {
  // The fixed seed makes a failing round repeatable. Adding, removing or reordering a draw changes
  // the later rounds.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    const int sw = 1 + int(rng() % 13), sh = 1 + int(rng() % 13);
    const int dw = 1 + int(rng() % 20), dh = 1 + int(rng() % 20);
    const int r = 1 + int(rng() % 7);
    const bool expand = rng() % 2, alpha = rng() % 2, useRect = rng() % 2;
    // From -6 to 17, against destinations of 1 to 20 pixels, so the output may be cut on either
    // side or fall outside altogether.
    const int x = int(rng() % 24) - 6, y = int(rng() % 24) - 6;
    // Rects may reach outside the source: they are cut to it.
    const int left = int(rng() % 16) - 3, top = int(rng() % 16) - 3;
    const CIntRect rect{left, top, left + 1 + int(rng() % 12), top + 1 + int(rng() % 12)};
    CImage32 src, got, want;
    FillSeeded(src, sw, sh, alpha, rng);
    for (const PassCase& c : kPasses) {
      SCOPED_TRACE(testing::Message() << c.name << " round " << round << " r " << r << " expand " << expand);
      // Both pictures are filled afresh for each pass, so the comparison also catches pixels
      // written outside the area the reference draws.
      got.CreateFilled(dw, dh, kUntouched);
      want.CreateFilled(dw, dh, kUntouched);
      c.pass(got, x, y, src, useRect ? &rect : nullptr, r, expand);
      test::ReferenceBlur(c.kind, c.horizontal, want, x, y, src, useRect ? &rect : nullptr, r, expand);
      ASSERT_EQ(ReadPixelRows(got), ReadPixelRows(want));
    }
  }
}

// Large radii take wide sums and divide without the reciprocal table.
TEST(BlurPassesTest, LargeRadiiMatchTheReference) {
  std::mt19937 rng(99);
  CImage32 src, got, want;
  // These windows are far wider than the 7 by 5 source. At radius 300 the quadratic weights add up
  // to 18,180,701, and 255 times that is 4,636,078,755, more than 32 bits hold.
  for (int r : {60, 150, 300, 1700}) {
    for (bool expand : {false, true}) {
      FillSeeded(src, 7, 5, true, rng);
      for (const PassCase& c : kPasses) {
        SCOPED_TRACE(testing::Message() << c.name << " r " << r << " expand " << expand);
        got.CreateFilled(12, 9, kUntouched);
        want.CreateFilled(12, 9, kUntouched);
        c.pass(got, 2, 1, src, nullptr, r, expand);
        test::ReferenceBlur(c.kind, c.horizontal, want, 2, 1, src, nullptr, r, expand);
        ASSERT_EQ(ReadPixelRows(got), ReadPixelRows(want));
      }
    }
  }
}

TEST(BlurPassesTest, DamagedArgumentsDrawNothing) {
  CImage32 src, dst, empty;
  src.CreateFilled(4, 4, 0xFF808080);
  // One rect lies beyond the 4 by 4 source, the other has its right and bottom before its left and
  // top.
  const CIntRect outside{10, 10, 20, 20}, inverted{3, 3, 1, 1};
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.name);
    dst.CreateFilled(6, 6, kUntouched);
    for (int r : {0, -1, INT32_MIN, kMaxBlurRadius + 1, INT32_MAX}) c.pass(dst, 0, 0, src, nullptr, r, true);
    c.pass(dst, 0, 0, src, &outside, 1, true);
    c.pass(dst, 0, 0, src, &inverted, 1, true);
    // INT32_MAX plus the source size and INT32_MIN minus the radius do not fit in an int, so these
    // positions test the clipping arithmetic itself.
    c.pass(dst, INT32_MAX, INT32_MAX, src, nullptr, 5, true);
    c.pass(dst, INT32_MIN, INT32_MIN, src, nullptr, 5, true);
    c.pass(dst, 0, 0, empty, nullptr, 1, false);
    c.pass(empty, 0, 0, src, nullptr, 1, false);
    // One check serves the calls above, since a write by any of them to this picture would stay
    // visible.
    EXPECT_EQ(ReadPixelRows(dst), PixelRows(6, std::vector<u32>(6, kUntouched)));
    // The largest radius still works on a small picture.
    c.pass(dst, 0, 0, src, nullptr, kMaxBlurRadius, false);
    // Dividing by the exact weight total gives the grey back. The box factor is rounded down,
    // which costs one step in each byte: 0xFF to 0xFE and 0x80 to 0x7F.
    EXPECT_EQ(dst.GetPixel(0, 0), c.kind == BlurKind::Box ? 0xFE7F7F7Fu : 0xFF808080u);
  }
}

}  // namespace
}  // namespace kvq
