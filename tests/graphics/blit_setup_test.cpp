/*
 * Checks the geometry handed to the kernels without drawing: cut rects, pixel pointers, row skips
 * and 16.16 sample positions. The fixture's pictures get a size but no contents, since no test
 * reads a pixel. The translation tests compare rects and pointers with numbers worked by hand,
 * while most nearest-pixel stretch tests turn StretchParams back into source columns and rows
 * through two helpers. A false return means nothing to draw, and the outputs are then left unread.
 */
#include "graphics/blit_setup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/image32.h"

namespace kvq {
namespace {

class BlitSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    // Create returns 0 on success; a fatal failure here keeps the test body from running.
    ASSERT_EQ(m_dst.Create(200, 150), 0);
    ASSERT_EQ(m_src.Create(100, 100), 0);
  }
  CImage32 m_dst;
  CImage32 m_src;
};

TEST_F(BlitSetupTest, SourceRectCornerLandsOnPlacementAndClipCuts) {
  const CIntRect srcRect{5, 5, 15, 15};
  CIntRect d, s;
  ASSERT_TRUE(BlitClip(m_dst, 100, 100, m_src, &srcRect, nullptr, d, s));
  EXPECT_EQ(d, (CIntRect{100, 100, 110, 110}));
  EXPECT_EQ(s, srcRect);
  const CIntRect clip{0, 0, 105, 200};
  ASSERT_TRUE(BlitClip(m_dst, 100, 100, m_src, &srcRect, &clip, d, s));
  // The clip removes five columns on the right, so the source rect loses the same five.
  EXPECT_EQ(d, (CIntRect{100, 100, 105, 110}));
  EXPECT_EQ(s, (CIntRect{5, 5, 10, 15}));
}

TEST_F(BlitSetupTest, NegativePlacementCutsLeadingColumns) {
  CIntRect d, s;
  ASSERT_TRUE(BlitClip(m_dst, -3, 60, m_src, nullptr, nullptr, d, s));
  // Three columns are lost on the left. Rows 60 to 159 stop at 150, which leaves 90 source rows.
  EXPECT_EQ(d, (CIntRect{0, 60, 97, 150}));
  EXPECT_EQ(s, (CIntRect{3, 0, 100, 90}));
}

TEST_F(BlitSetupTest, OffsetComesFromTheRectPassedNotTheClippedOne) {
  // The source rect reaches left of the picture; its own left edge still maps to x.
  const CIntRect srcRect{-10, 0, 20, 10};
  CIntRect d, s;
  ASSERT_TRUE(BlitClip(m_dst, 50, 0, m_src, &srcRect, nullptr, d, s));
  // Source column -10 maps to 50, so column 0, the first that exists, lands on 60.
  EXPECT_EQ(d, (CIntRect{60, 0, 80, 10}));
  EXPECT_EQ(s, (CIntRect{0, 0, 20, 10}));
}

TEST_F(BlitSetupTest, NothingToDrawCases) {
  CIntRect d, s;
  const CIntRect outside{200, 0, 300, 10};
  const CIntRect emptyRect{5, 5, 5, 10};
  EXPECT_FALSE(BlitClip(m_dst, 200, 0, m_src, nullptr, nullptr, d, s));
  EXPECT_FALSE(BlitClip(m_dst, 0, 0, m_src, nullptr, &outside, d, s));
  EXPECT_FALSE(BlitClip(m_dst, 0, 0, m_src, &emptyRect, nullptr, d, s));
  // The far edge, INT32_MAX + 100, does not fit in 32 bits; such a placement has to be refused,
  // not wrapped back into the picture.
  EXPECT_FALSE(BlitClip(m_dst, INT32_MAX, INT32_MIN, m_src, nullptr, nullptr, d, s));
  CImage32 none;
  EXPECT_FALSE(BlitClip(m_dst, 0, 0, none, nullptr, nullptr, d, s));
  EXPECT_FALSE(BlitClip(none, 0, 0, m_src, nullptr, nullptr, d, s));
}

TEST_F(BlitSetupTest, PointersAndSkipsFollowTheRects) {
  const CIntRect srcRect{5, 7, 15, 15};
  BlitParams p;
  ASSERT_TRUE(BlitSetup(m_dst, 20, 30, m_src, &srcRect, nullptr, p));
  EXPECT_EQ(p.src, m_src.GetPixels() + 7 * 100 + 5);
  EXPECT_EQ(p.dst, m_dst.GetPixels() + 30 * 200 + 20);
  // A skip leads from the end of one drawn row to the start of the next, in pixels: 100 - 10 and
  // 200 - 10.
  EXPECT_EQ(p.srcSkip, 90);
  EXPECT_EQ(p.dstSkip, 190);
  EXPECT_FALSE(BlitSetup(m_dst, 500, 0, m_src, nullptr, nullptr, p));
}

// Column and row that the nearest-pixel kernels sample for destination pixel (i, j).
int SampleColumn(const StretchParams& p, int i) { return p.srcRect.left + ((p.startX + i * p.stepX) >> 16); }
// Unlike the column, the row adds no srcRect edge, because startY already includes it.
int SampleRow(const StretchParams& p, int j) { return (p.startY + j * p.stepY) >> 16; }

TEST_F(BlitSetupTest, StretchToDoubleWidthSamplesEveryColumnInOrder) {
  const CDoubleRect area{0, 0, 200, 100};
  StretchParams p;
  ASSERT_TRUE(StretchSetup(m_dst, m_src, nullptr, &area, nullptr, p));
  // One below the exact half, 32768. Over 199 steps this comes to 6520633, which shifts down to
  // 99, the last column.
  EXPECT_EQ(p.stepX, 32767);
  EXPECT_EQ(p.dstRect, (CIntRect{0, 0, 200, 100}));
  EXPECT_EQ(SampleColumn(p, 0), 0);
  EXPECT_EQ(SampleColumn(p, 199), 99);
  EXPECT_EQ(SampleRow(p, 0), 0);
  EXPECT_EQ(SampleRow(p, 99), 99);
}

TEST_F(BlitSetupTest, StretchNarrowerThanOnePixelSamplesOneColumn) {
  const CDoubleRect area{10.2, 0, 10.8, 50};
  StretchParams p;
  ASSERT_TRUE(StretchSetup(m_dst, m_src, nullptr, &area, nullptr, p));
  // With step 0 the single column samples at startX, whatever the width of the source.
  EXPECT_EQ(p.stepX, 0);
  EXPECT_EQ(p.dstRect.Width(), 1);
  EXPECT_EQ(SampleColumn(p, 0), 0);
}

TEST_F(BlitSetupTest, StretchOfSourceRectLeftOfPictureNeverSamplesBeforeColumnZero) {
  const CIntRect srcRect{-10, 0, 90, 100};
  const CDoubleRect area{0, 0, 200, 150};
  StretchParams p;
  ASSERT_TRUE(StretchSetup(m_dst, m_src, &srcRect, &area, nullptr, p));
  // Ten source columns lie outside the picture and each covers two destination columns, so drawing
  // starts at 20.
  EXPECT_EQ(p.dstRect.left, 20);
  for (int i = 0; i < p.dstRect.Width(); ++i) {
    ASSERT_GE(SampleColumn(p, i), 0);
    ASSERT_LT(SampleColumn(p, i), 100);
  }
  EXPECT_EQ(SampleColumn(p, 0), 0);
}

TEST_F(BlitSetupTest, StretchClippedByClipRectSamplesLikeTheUnclippedOne) {
  const CDoubleRect area{0, 0, 150, 150};
  const CIntRect clip{37, 41, 120, 90};
  StretchParams whole, part;
  ASSERT_TRUE(StretchSetup(m_dst, m_src, nullptr, &area, nullptr, whole));
  ASSERT_TRUE(StretchSetup(m_dst, m_src, nullptr, &area, &clip, part));
  EXPECT_EQ(part.dstRect, clip);
  // Clipping may only move the start, never change the scale: pixel i of the part is pixel i + 37
  // of the whole.
  for (int i = 0; i < part.dstRect.Width(); ++i)
    ASSERT_EQ(SampleColumn(part, i), SampleColumn(whole, i + 37)) << i;
  for (int j = 0; j < part.dstRect.Height(); ++j) ASSERT_EQ(SampleRow(part, j), SampleRow(whole, j + 41)) << j;
}

TEST_F(BlitSetupTest, StretchNothingToDrawCases) {
  StretchParams p;
  const CDoubleRect inverted{10, 0, 5, 10};
  const CDoubleRect outside{300, 0, 400, 10};
  // NaN fails every ordered comparison, so a test such as right <= left alone would let it
  // through.
  const CDoubleRect nanArea{0, 0, std::nan(""), 10};
  const CIntRect emptySrc{3, 3, 3, 9};
  const CIntRect offPicture{100, 0, 120, 10};
  EXPECT_FALSE(StretchSetup(m_dst, m_src, nullptr, &inverted, nullptr, p));
  EXPECT_FALSE(StretchSetup(m_dst, m_src, nullptr, &outside, nullptr, p));
  EXPECT_FALSE(StretchSetup(m_dst, m_src, nullptr, &nanArea, nullptr, p));
  EXPECT_FALSE(StretchSetup(m_dst, m_src, &emptySrc, nullptr, nullptr, p));
  EXPECT_FALSE(StretchSetup(m_dst, m_src, &offPicture, nullptr, nullptr, p));
  EXPECT_FALSE(SmoothStretchSetup(m_dst, m_src, nullptr, &outside, nullptr, p));
}

TEST_F(BlitSetupTest, SmoothStretchAtScaleOneSamplesOwnPixels) {
  const CDoubleRect area{0, 0, 100, 100};
  StretchParams p;
  ASSERT_TRUE(SmoothStretchSetup(m_dst, m_src, nullptr, &area, nullptr, p));
  // Start 0 and whole steps leave no fraction, so no neighbour is mixed in.
  EXPECT_EQ(p.startX, 0);
  EXPECT_EQ(p.startY, 0);
  EXPECT_EQ(p.stepX, 65536);
  EXPECT_EQ(p.stepY, 65536);
  EXPECT_EQ(p.dstRect, (CIntRect{0, 0, 100, 100}));
}

TEST_F(BlitSetupTest, SmoothStretchAtDoubleSizeStartsHalfAPixelBeforeTheFirstCentre) {
  const CDoubleRect area{0, 0, 200, 150};
  StretchParams p;
  ASSERT_TRUE(SmoothStretchSetup(m_dst, m_src, nullptr, &area, nullptr, p));
  // Exactly half a source pixel, where the nearest-pixel setup gives 32767 for the same doubling.
  EXPECT_EQ(p.stepX, 32768);
  // Pixel centre 0.5 maps to source 0.25, minus the half pixel: -0.25.
  EXPECT_EQ(p.startX, -16384);
  // The left edge stays at 0 although the first position lies before it; the negative part is kept
  // in startX.
  EXPECT_EQ(p.srcRect.left, 0);
}

}  // namespace
}  // namespace kvq
