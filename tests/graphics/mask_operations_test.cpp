/*
 * Checks the operations that turn alpha into coverage, coverage into colour, and paint a colour
 * through a coverage mask. Each test builds small pictures from rows of pixel values, runs an
 * operation in place and compares the whole result, so stray writes show up too. Coverage sits in
 * the low byte of a mask pixel, except for DrawAlphaMaskUnder, which reads the mask's alpha.
 * Expected values depend on the exact truncation, which differs between dividing by 255 and
 * shifting by 8.
 */
#include "graphics/mask_operations.h"

#include <gtest/gtest.h>

#include "graphics/image32.h"
#include "tests/support/picture_checks.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using test::MakePicture;
using test::PixelRows;
using test::ReadPixelRows;

TEST(MaskOperationsTest, ColorizeKeepsScalesOrReplacesAlphaByTheColoursAlpha) {
  CImage32 picture;
  // Opaque, partly covered and fully transparent pixels. Their own RGB is expected to vanish, even
  // where alpha is 0.
  const PixelRows before = {{0xFF123456, 0xC8ABCDEF, 0x00010203}};
  struct Case {
    u32 color;
    PixelRows expected;
  } cases[] = {
      {0xFF102030, {{0xFF102030, 0xC8102030, 0x00102030}}},
      // 255 * 128 / 255 = 128, 200 * 128 / 255 = 100 (truncated).
      {0x80102030, {{0x80102030, 0x64102030, 0x00102030}}},
      {0x00102030, {{0x00102030, 0x00102030, 0x00102030}}},
  };
  for (const Case& c : cases) {
    MakePicture(picture, before);
    ColorizeImage(picture, c.color);
    EXPECT_EQ(ReadPixelRows(picture), c.expected) << std::hex << c.color;
  }
}

TEST(MaskOperationsTest, AlphaToCoverageAndCoverageToColorCappedAt192) {
  CImage32 picture;
  MakePicture(picture, {{0xC8123456, 0x00FFFFFF}});
  AlphaToCoverage(picture);
  // Alpha moves to the low byte and the other three bytes are cleared.
  EXPECT_EQ(ReadPixelRows(picture), (PixelRows{{0xC8, 0x00}}));

  struct Case {
    int factor;
    u32 color;
    u32 coverage;
    u32 alpha;
  } cases[] = {
      {1, 0xFF102030, 100, 100},   {1, 0xFF102030, 200, 192},  {3, 0xFF102030, 255, 192},
      {2, 0x80102030, 100, 100},   // d = 2 * 128 * 100 = 25600, >> 8
      {2, 0x80102030, 255, 192},   // d = 65280 reaches 0xC100
      {1, 0x80102030, 0xC0, 96},   // d = 24576
      {-4, 0xFF102030, 200, 0},    {-4, 0x80102030, 200, 0},
      {0x7FFFFFFF, 0x80102030, 255, 192},
  };
  for (const Case& c : cases) {
    MakePicture(picture, {{c.coverage}});
    CoverageToColor(picture, c.factor, c.color);
    // RGB comes from the colour alone; the coverage only decides the alpha.
    EXPECT_EQ(picture.GetPixel(0, 0), c.alpha << 24 | (c.color & 0xFFFFFF)) << c.factor << " " << c.coverage;
  }
}

TEST(MaskOperationsTest, CoverageOverPaintsInFront) {
  CImage32 picture, mask;
  MakePicture(picture, {{0x00123456, 0xFF000000, 0x80C8C8C8, 0xFF445566}});
  MakePicture(mask, {{100, 51, 64, 0}});
  // The colour's top byte plays no part in the expected values, and its low channel of 0x64 shows
  // the mix: 100 * 51 / 255 = 20 = 0x14 on opaque black. Coverage 0 must leave the last pixel as
  // it was.
  DrawCoverageOver(picture, mask, 0xFFFFFF64);
  // Transparent: exactly the colour at alpha c. Opaque black at c = 51:
  // f = 204, A = 255, k * 51 / 255. Alpha 128, d = 200, c = 64:
  // f = 128 * 191 / 255 = 95, A = 159, (200 * 95 + k * 64) / 159.
  EXPECT_EQ(ReadPixelRows(picture), (PixelRows{{0x64FFFF64, 0xFF333314, 0x9FDEDE9F, 0xFF445566}}));
}

TEST(MaskOperationsTest, CoverageUnderPaintsBehind) {
  CImage32 picture, mask;
  MakePicture(picture, {{0xFF123456, 0x00000000, 0x64323232, 0x00000000}});
  MakePicture(mask, {{255, 200, 128, 0}});
  // Paint behind a pixel can only fill the alpha still free: h = ((255 - alpha) * c) >> 8.
  DrawCoverageUnder(picture, mask, 0xFFFAFA0A);
  // Opaque: h = 0, unchanged. Transparent: h = (255 * 200) >> 8 = 199, the
  // colour. Alpha 100, d = 50, c = 128: h = 77, A = 177,
  // (50 * 100 + k * 77) / 177 gives 137 for k = 250 and 32 for k = 10.
  EXPECT_EQ(ReadPixelRows(picture), (PixelRows{{0xFF123456, 0xC7FAFA0A, 0xB1898920, 0x00000000}}));
}

TEST(MaskOperationsTest, TwoByTwoOperationsAverageEachBlock) {
  CImage32 picture, mask;
  // The mask is twice the picture's width and height, so these two rows serve a picture of two
  // pixels in one row.
  const PixelRows maskRows = {{100, 200, 0, 255}, {50, 50, 255, 1}};  // blocks: 400 >> 2 = 100, 511 >> 2 = 127
  MakePicture(mask, maskRows);

  MakePicture(picture, {{0x00000000, 0xFF000000}});
  DrawCoverage2x2Over(picture, mask, 0xFF204060);
  // The second: f = 255 * 128 / 255 = 128, A = 255, k * 127 / 255.
  EXPECT_EQ(ReadPixelRows(picture), (PixelRows{{0x64204060, 0xFF0F1F2F}}));

  MakePicture(picture, {{0x0F112233, 0x00445566}});
  MergeCoverage2x2ToAlpha(picture, mask);
  // The averaged coverage is ORed into the old alpha: 0x0F | 0x64 = 0x6F, where a sum would give
  // 0x73. RGB stays.
  EXPECT_EQ(ReadPixelRows(picture), (PixelRows{{0x6F112233, 0x7F445566}}));

  MakePicture(picture, {{0x0F112233, 0x00445566}});
  Coverage2x2ToAlpha(picture, mask, 0x00ABCDEF);
  // Here the old pixel is replaced completely, and the 0 in the colour's alpha does not matter.
  EXPECT_EQ(ReadPixelRows(picture), (PixelRows{{0x64ABCDEF, 0x7FABCDEF}}));
}

TEST(MaskOperationsTest, MismatchedSizesOrInvalidPicturesChangeNothing) {
  CImage32 picture, small, narrow, empty;
  const PixelRows rows = {{0x80123456, 0x80123456}, {0x80123456, 0x80123456}};
  MakePicture(picture, rows);
  MakePicture(small, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}});   // one row and column short
  // Four rows are right for the 2x2 operations on this picture, so only the width of 3 is wrong.
  MakePicture(narrow, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}});
  DrawCoverage2x2Over(picture, small, 0xFFFFFFFF);
  DrawCoverage2x2Over(picture, narrow, 0xFFFFFFFF);
  MergeCoverage2x2ToAlpha(picture, narrow);
  Coverage2x2ToAlpha(picture, small, 0xFFFFFFFF);
  DrawCoverageOver(picture, small, 0xFFFFFFFF);
  DrawCoverageUnder(picture, narrow, 0xFFFFFFFF);
  DrawCoverageOver(picture, empty, 0xFFFFFFFF);
  SpreadCoverage8(picture, small, nullptr);
  SmoothCoverage2x2(picture, small, nullptr);
  // No call above may have written anything, so a single comparison at the end covers them all.
  EXPECT_EQ(ReadPixelRows(picture), rows);

  // Masks under 3 by 3 are left alone.
  CImage32 out;
  MakePicture(out, rows);
  // Both pictures are 2 by 2, so the sizes match and only the minimum size can stop the call.
  SpreadCoverage8(out, picture, nullptr);
  SmoothCoverage2x2(out, picture, nullptr);
  EXPECT_EQ(ReadPixelRows(out), rows);

  ColorizeImage(empty, 0xFF000000);
  AlphaToCoverage(empty);
  CoverageToColor(empty, 1, 0);
  // The calls must neither fail on a picture without pixels nor create any.
  EXPECT_EQ(empty.GetPixels(), nullptr);
}

TEST(MaskOperationsTest, SpreadAndSmoothKeepTheirBorders) {
  const u32 k = 0xEE;  // the output's old value, kept outside the written part
  CImage32 input, output;
  PixelRows in(5, std::vector<u32>(5, 0));
  // A single bright pixel shows which outputs read it. Spread sums the eight neighbours without
  // the centre and shifts by 3, so 255 >> 3 = 31 appears around it and 0 on it.
  in[2][2] = 255;
  in[0][4] = 255;  // a border pixel is read, never written
  MakePicture(input, in);

  MakePicture(output, PixelRows(5, std::vector<u32>(5, k)));
  SpreadCoverage8(output, input, nullptr);
  EXPECT_EQ(ReadPixelRows(output), (PixelRows{{k, k, k, k, k},
                                              {k, 31, 31, 63, k},  // (255 + 255) >> 3
                                              {k, 31, 0, 31, k},
                                              {k, 31, 31, 31, k},
                                              {k, k, k, k, k}}));

  MakePicture(output, PixelRows(5, std::vector<u32>(5, k)));
  // The rect reaches past the right side and includes border row 0. Cut to the inner pixels, it
  // leaves columns 2 and 3 of rows 1 and 2.
  const CIntRect rect{2, 0, 9, 3};
  SpreadCoverage8(output, input, &rect);
  EXPECT_EQ(ReadPixelRows(output), (PixelRows{{k, k, k, k, k},
                                              {k, k, 31, 63, k},
                                              {k, k, 0, 31, k},
                                              {k, k, k, k, k},
                                              {k, k, k, k, k}}));

  // Smooth writes up to the last column and row.
  MakePicture(output, PixelRows(5, std::vector<u32>(5, k)));
  // Each output averages the pixel with those to its left, above, and above left: 255 >> 2 = 63.
  // Row 0 and column 0 lack such neighbours and keep their old value.
  SmoothCoverage2x2(output, input, nullptr);
  EXPECT_EQ(ReadPixelRows(output), (PixelRows{{k, k, k, k, k},
                                              {k, 0, 0, 0, 63},
                                              {k, 0, 63, 63, 0},
                                              {k, 0, 63, 63, 0},
                                              {k, 0, 0, 0, 0}}));
}

TEST(MaskOperationsTest, AlphaMaskUnderIsClippedToBothPictures) {
  CImage32 picture, mask;
  MakePicture(picture, PixelRows(3, std::vector<u32>(4, 0)));
  MakePicture(mask, {{0xFF000000, 0x80000000, 0xFF000000}, {0x00000000, 0xFF000000, 0xFF000000}});
  // Mask at (2, -1): only its lower row, first two columns, lands inside.
  DrawAlphaMaskUnder(picture, 2, -1, nullptr, mask, 0xFF102030);
  // Even full mask alpha loses one level: (255 * 255) >> 8 = 254 = 0xFE.
  EXPECT_EQ(ReadPixelRows(picture), (PixelRows{{0, 0, 0, 0xFE102030}, {0, 0, 0, 0}, {0, 0, 0, 0}}));

  // A clip reaching past the picture, and placements far outside, stay inside.
  MakePicture(picture, PixelRows(3, std::vector<u32>(4, 0)));
  // The clip starts at row 1, which removes the mask's upper row in the next call; the one lower
  // pixel that lands inside has alpha 0.
  const CIntRect wide{-100, 1, 100, 100};
  DrawAlphaMaskUnder(picture, 3, 0, &wide, mask, 0xFF102030);
  // Adding the mask's size to this position would overflow 32 bits, so clipping must not rely on a
  // plain sum.
  DrawAlphaMaskUnder(picture, INT32_MAX, INT32_MAX, nullptr, mask, 0xFF102030);
  DrawAlphaMaskUnder(picture, INT32_MIN, 0, &wide, mask, 0xFF102030);
  EXPECT_EQ(ReadPixelRows(picture), (PixelRows{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
  // 0x80 behind a transparent pixel: h = (255 * 128) >> 8 = 127.
  DrawAlphaMaskUnder(picture, 2, 1, &wide, mask, 0xFF102030);
  EXPECT_EQ(ReadPixelRows(picture), (PixelRows{{0, 0, 0, 0}, {0, 0, 0xFE102030, 0x7F102030}, {0, 0, 0, 0xFE102030}}));
}

}  // namespace
}  // namespace kvq
