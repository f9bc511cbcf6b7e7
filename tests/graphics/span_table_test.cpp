/*
 * Builds tables of row spans from fixed-point quads and checks which pixels, texture positions and
 * colours each row yields. The build functions hand back only the first and last row; the spans
 * stay in a table that the GetSpan functions read afterwards, so a build has to precede the reads,
 * and a later build can replace what they see. The clip is passed both when building and when
 * reading. Fixed cases pin down the edge rules, then random quads are compared with a
 * floating-point reference and a textured parallelogram with its inverse map.
 */
#include "graphics/span_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace kvq {
namespace {

// One pixel or texel in 16.16 fixed point.
constexpr int32_t kOne = 65536;

// The cast drops what is finer than 1/65536, toward zero, and needs values within about 32767
// either way to fit 32 bits.
CIntPoint Fx(double x, double y) { return CIntPoint{int32_t(x * kOne), int32_t(y * kOne)}; }

// Clockwise from the top left. Texture quads and corner colours are given in the same order, so
// they pair up corner by corner.
FixedQuad Rect(double left, double top, double right, double bottom) {
  return FixedQuad{Fx(left, top), Fx(right, top), Fx(right, bottom), Fx(left, bottom)};
}

// The covered columns of a row as [x0, x1), or an empty pair.
std::pair<int32_t, int32_t> Covered(int32_t row, const CIntRect& clip) {
  SpanRun run;
  // Any empty row becomes {0, 0}, so tests can compare empty rows without caring where the ends
  // lay.
  if (!GetSpan(row, clip, run)) return {0, 0};
  EXPECT_EQ(run.count, run.x1 - run.x0);
  return {run.x0, run.x1};
}

TEST(SpanTableTest, AxisAlignedSquareCoversItsPixelsAndLastRowIsEmpty) {
  const CIntRect clip{0, 0, 100, 100};
  int32_t first = 0, last = 0;
  BuildSpanTable(clip, Rect(10, 10, 20, 20), first, last);
  EXPECT_EQ(first, 10);
  // The last row is part of the range but empty here: the bottom edge at y = 20 lies above that
  // row's centre, 20.5.
  EXPECT_EQ(last, 20);
  for (int32_t row = 10; row < 20; ++row) EXPECT_EQ(Covered(row, clip), std::make_pair(10, 20)) << row;
  EXPECT_EQ(Covered(20, clip), std::make_pair(0, 0));

  // A centre exactly on the left edge is outside, one exactly on the right edge inside.
  BuildSpanTable(clip, Rect(10.5, 10, 20.5, 20), first, last);
  // An edge at x starts or ends the span at floor(x + 0.5): 10.5 gives 11 and 20.5 gives 21.
  EXPECT_EQ(Covered(15, clip), std::make_pair(11, 21));
}

TEST(SpanTableTest, FlatPolygonKeepsItsRowEmpty) {
  const CIntRect clip{0, 0, 100, 100};
  int32_t first = 0, last = 0;
  BuildSpanTable(clip, FixedQuad{Fx(5, 30), Fx(60, 30), Fx(80, 30), Fx(10, 30)}, first, last);
  ASSERT_EQ(first, 30);
  ASSERT_EQ(last, 30);
  SpanRun run;
  EXPECT_FALSE(GetSpan(30, clip, run));
  // The run is filled in even when GetSpan returns false, with a count that may be zero or
  // negative.
  EXPECT_LE(run.count, 0);
}

TEST(SpanTableTest, PolygonOutsideTheClipRowsTouchesNothing) {
  const CIntRect clip{0, 10, 100, 50};
  int32_t first = 0, last = 0;
  BuildSpanTable(clip, Rect(10, 20, 30, 40), first, last);
  ASSERT_EQ(Covered(25, clip), std::make_pair(10, 30));

  for (const FixedQuad& outside : {Rect(10, 0, 90, 9.4), Rect(10, 50.6, 90, 70)}) {
    BuildSpanTable(clip, outside, first, last);
    // A first row greater than the last reports that there is nothing to draw, so a loop from
    // first to last does not run.
    EXPECT_GT(first, last);
    // The earlier rectangle is still in the table, so callers must keep to the returned rows or
    // they would read spans of another polygon.
    EXPECT_EQ(Covered(25, clip), std::make_pair(10, 30));
  }
}

// One build and one probed row: first and last are the expected inclusive row range, covered the
// columns expected in probeRow as [x0, x1).
struct RectCase {
  const char* what;
  CIntRect clip;
  FixedQuad corners;
  int32_t first, last;
  int32_t probeRow;
  std::pair<int32_t, int32_t> covered;
};

TEST(SpanTableTest, RectanglesAgainstClips) {
  // The clip's bottom is exclusive, so bottom 16 makes 15 the last row, while an unclipped quad
  // ending at y = 20 reports row 20 itself.
  const RectCase cases[] = {
      {"clip narrows rows and columns", {12, 14, 18, 16}, Rect(10, 10, 20, 20), 14, 15, 15, {12, 18}},
      // Taller and wider than the 800 x 600 screen: buffer nodes draw into such pictures.
      {"table grows with the destination", {0, 0, 3000, 2500}, Rect(2000, 1000, 2900, 2400), 1000, 2400, 2399,
       {2000, 2900}},
      {"last row of an unclipped polygon is empty", {0, 0, 3000, 2500}, Rect(5, 1000, 90, 2400), 1000, 2400,
       2400, {0, 0}},
  };
  for (const RectCase& c : cases) {
    int32_t first = 0, last = 0;
    BuildSpanTable(c.clip, c.corners, first, last);
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(last, c.last) << c.what;
    EXPECT_EQ(Covered(c.probeRow, c.clip), c.covered) << c.what;
  }
}

TEST(SpanTableTest, RowsAndColumnsOutsideTheTableYieldNothing) {
  const CIntRect clip{0, 0, 50, 50};
  int32_t first = 0, last = 0;
  BuildSpanTable(clip, Rect(0, 0, 10, 10), first, last);
  SpanRun run;
  EXPECT_FALSE(GetSpan(-1, clip, run));
  EXPECT_FALSE(GetSpan(1 << 30, clip, run));
}

TEST(SpanTableTest, ShortEdgeGivesItsStartXToOneRowWithZeroSlope) {
  const CIntRect clip{0, 0, 100, 100};
  int32_t first = 0, last = 0;
  BuildSpanTable(clip, Rect(0, 5, 1, 5), first, last);  // only row 5 reset; it stays empty
  ASSERT_EQ(first, 5);
  // The edge passes the centre line y = 5.5. Interpolating would give x of about 73; an edge this
  // short gives its start, 30.
  WalkSpanEdge(SpanVertex{Fx(30, 5.45), {}, 0}, SpanVertex{Fx(90, 5.52), {}, 0}, clip);
  // A single crossing at x = 30 sets both ends: still no pixel.
  SpanRun run;
  EXPECT_FALSE(GetSpan(5, clip, run));
  // The walk widens what the row already holds. Its start, 40.2, becomes the right end: floor(40.2
  // + 0.5) = 40, with 30 still on the left.
  WalkSpanEdge(SpanVertex{Fx(40.2, 5.45), {}, 0}, SpanVertex{Fx(10, 5.52), {}, 0}, clip);
  EXPECT_EQ(Covered(5, clip), std::make_pair(30, 40));
}

TEST(SpanTableTest, TexturedSquareSamplesTexelCentres) {
  const CIntRect clip{0, 0, 100, 100};
  int32_t first = 0, last = 0;
  BuildSpanTableTextured(clip, Rect(10, 10, 20, 20), Rect(0, 0, 10, 10), first, last);
  for (int32_t row = 10; row < 20; ++row) {
    SpanRun run;
    SpanTexture texture;
    ASSERT_TRUE(GetSpanTextured(row, clip, run, texture));
    EXPECT_EQ(run.x0, 10);
    EXPECT_EQ(run.count, 10);
    // Positions are taken at pixel centres: the first pixel's centre is half a pixel in, so u =
    // 0.5, and row 12 has v = 2.5.
    EXPECT_EQ(texture.u, kOne / 2);
    EXPECT_EQ(texture.v, (row - 10) * kOne + kOne / 2);
    EXPECT_EQ(texture.du, kOne);
    EXPECT_EQ(texture.dv, 0);
  }
  // Clipping the columns starts the texture at the first visible pixel.
  SpanRun run;
  SpanTexture texture;
  // The clip for reading may be narrower than the one for building. Three pixels are skipped, so u
  // starts at 3.5.
  ASSERT_TRUE(GetSpanTextured(12, CIntRect{13, 0, 100, 100}, run, texture));
  EXPECT_EQ(run.x0, 13);
  EXPECT_EQ(texture.u, 3 * kOne + kOne / 2);
}

TEST(SpanTableTest, NarrowSpanHasZeroStepsAndTheLeftValues) {
  const CIntRect clip{0, 0, 100, 100};
  int32_t first = 0, last = 0;
  // Only 0.05 wide, yet it holds the centre of pixel 10, since a centre on the right edge counts
  // as inside. A true step would be 4 / 0.05 = 80 texels per pixel.
  const FixedQuad corners = Rect(10.45, 10, 10.5, 20);
  BuildSpanTableTexturedShaded(clip, corners, Rect(3, 0, 7, 10), CornerColors{0xFF102030, 0x80FFFFFF, 0x80FFFFFF, 0xFF102030},
                               first, last);
  SpanRun run;
  SpanTexture texture;
  SpanShade shade;
  ASSERT_TRUE(GetSpanTexturedShaded(15, clip, run, texture, shade));
  EXPECT_EQ(run.x0, 10);
  EXPECT_EQ(run.count, 1);
  EXPECT_EQ(texture.du, 0);
  EXPECT_EQ(texture.dv, 0);
  // The value of the left edge, not the 7 that interpolation to the pixel centre would give.
  EXPECT_EQ(texture.u, 3 * kOne);
  EXPECT_EQ(shade.dr, 0);
  EXPECT_EQ(shade.da, 0);
  EXPECT_EQ(shade.r, 0x10 << 16);
  EXPECT_EQ(shade.g, 0x20 << 16);
  EXPECT_EQ(shade.b, 0x30 << 16);
  EXPECT_EQ(shade.a, 0xFF << 16);
}

TEST(SpanTableTest, ShadedSpanInterpolatesChannels) {
  const CIntRect clip{0, 0, 100, 100};
  int32_t first = 0, last = 0;
  // Black on the left, white with alpha 0 on the right: every row the same.
  BuildSpanTableShaded(clip, Rect(0, 0, 64, 4), CornerColors{0xFF000000, 0x00FFFFFF, 0x00FFFFFF, 0xFF000000},
                       first, last);
  SpanRun run;
  SpanShade shade;
  ASSERT_TRUE(GetSpanShaded(2, clip, run, shade));
  EXPECT_EQ(run.x0, 0);
  EXPECT_EQ(run.count, 64);
  // 255 * 65536 / 64 = 261120 per pixel. The first centre is half a step in, so the colours start
  // at 130560 and alpha at 16711680 - 130560.
  const int32_t step = int32_t((255 << 16) * (1.0 / 64));
  EXPECT_EQ(shade.dr, step);
  EXPECT_EQ(shade.dg, step);
  EXPECT_EQ(shade.db, step);
  EXPECT_EQ(shade.da, -step);
  EXPECT_EQ(shade.r, int32_t(0.5 * step));
  EXPECT_EQ(shade.a, int32_t(0.5 * -step + (255 << 16)));
}

// The straightforward reference: a row's span runs between the least and the
// greatest crossing of the edges with the row's centre line; a pixel is
// covered when xl < j + 0.5 <= xr. Returns false where a crossing or a corner
// lies too close to a decision to call (fixed-point rounding may go either way).
struct RefSpan {
  bool any = false;
  double xl = 0, xr = 0;
};

bool ReferenceSpan(const std::vector<std::pair<double, double>>& points, double centreY, RefSpan& out) {
  out = RefSpan{};
  for (size_t i = 0; i < points.size(); ++i) {
    // The modulo joins the last corner back to the first, and the swap below puts the upper end in
    // a.
    auto a = points[i], b = points[(i + 1) % points.size()];
    if (b.second < a.second) std::swap(a, b);
    if (std::abs(a.second - centreY) < 1e-3 || std::abs(b.second - centreY) < 1e-3) return false;
    // Half-open, so a corner shared by two edges is not counted twice. A level edge never passes
    // this test, which keeps the division below from dividing by zero.
    if (!(a.second < centreY && centreY <= b.second)) continue;
    const double x = a.first + (b.first - a.first) * (centreY - a.second) / (b.second - a.second);
    // The first crossing sets both ends; starting from the default 0 would pull the least value
    // down to 0.
    if (!out.any) out.xl = out.xr = x;
    out.any = true;
    out.xl = std::min(out.xl, x);
    out.xr = std::max(out.xr, x);
  }
  // Coverage changes where a crossing meets a pixel centre, at a fraction of 0.5.
  const auto nearHalf = [](double x) { return std::abs(x - std::floor(x) - 0.5) < 1e-3; };
  return !(out.any && (nearHalf(out.xl) || nearHalf(out.xr)));
}

// Random corners may make quads that cross themselves; a row is still one span from its least to
// its greatest crossing.
TEST(SpanTableTest, RandomPolygonsMatchTheReference) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> coord(-40.0, 140.0);
  const CIntRect clip{3, 5, 97, 91};
  int checked = 0;
  for (int polygon = 0; polygon < 300; ++polygon) {
    FixedQuad corners;
    std::vector<std::pair<double, double>> points;
    for (CIntPoint& p : corners) {
      p = Fx(coord(rng), coord(rng));
      // Read back from fixed point, so the reference works on the same rounded corners as the
      // table.
      points.emplace_back(p.x / 65536.0, p.y / 65536.0);
    }
    int32_t first = 0, last = 0;
    BuildSpanTable(clip, corners, first, last);
    for (int32_t row = clip.top; row < clip.bottom; ++row) {
      RefSpan ref;
      if (!ReferenceSpan(points, row + 0.5, ref)) continue;
      int32_t x0 = 0, x1 = 0;
      if (ref.any) {
        // The first column whose centre lies right of the edge: 10.2 gives 10 and 10.7 gives 11.
        x0 = std::max(int32_t(std::floor(ref.xl + 0.5)), clip.left);
        x1 = std::min(int32_t(std::floor(ref.xr + 0.5)), clip.right);
      }
      const bool expectPixels = ref.any && row >= first && row <= last && x1 > x0;
      SpanRun run;
      // Rows outside the returned range may still hold an earlier polygon, so they are not read.
      const bool got = row >= first && row <= last && GetSpan(row, clip, run);
      ASSERT_EQ(got, expectPixels) << polygon << " row " << row;
      if (got) {
        EXPECT_EQ(run.x0, x0) << polygon << " row " << row;
        EXPECT_EQ(run.x1, x1) << polygon << " row " << row;
      }
      ++checked;
    }
  }
  // There are 300 * 86 = 25800 rows in all. This keeps the skipped, undecidable ones from
  // hollowing out the test.
  EXPECT_GT(checked, 20000);
}

TEST(SpanTableTest, TexturedParallelogramFollowsTheAffineMap) {
  // Texture space (0..40, 0..30) mapped by a rotation with shear, corner far outside the clip.
  const double m00 = 1.7, m01 = 0.9, m10 = -0.6, m11 = 1.3, ox = 30.25, oy = -12.7;
  const auto map = [&](double u, double v) { return Fx(u * m00 + v * m10 + ox, u * m01 + v * m11 + oy); };
  const FixedQuad corners{map(0, 0), map(40, 0), map(40, 30), map(0, 30)};
  const FixedQuad texture = Rect(0, 0, 40, 30);
  const CIntRect clip{0, 0, 64, 48};
  int32_t first = 0, last = 0;
  BuildSpanTableTextured(clip, corners, texture, first, last);
  // 1.7 * 1.3 + 0.9 * 0.6 = 2.75; not zero, so the map can be inverted below.
  const double det = m00 * m11 - m01 * m10;
  int pixels = 0;
  for (int32_t row = first; row <= last; ++row) {
    SpanRun run;
    SpanTexture t;
    if (!GetSpanTextured(row, clip, run, t)) continue;
    for (int32_t i = 0; i < run.count; ++i) {
      const double x = run.x0 + i + 0.5 - ox, y = row + 0.5 - oy;
      const double u = (x * m11 - y * m10) / det, v = (y * m00 - x * m01) / det;
      // The sum is formed in 64 bits, so stepping along the row cannot overflow. The tolerance
      // leaves room for the rounding of du, which adds up over as many as 64 pixels.
      const double gotU = (int64_t(t.u) + int64_t(i) * t.du) / 65536.0;
      const double gotV = (int64_t(t.v) + int64_t(i) * t.dv) / 65536.0;
      EXPECT_NEAR(gotU, u, 0.01) << row << " " << i;
      EXPECT_NEAR(gotV, v, 0.01) << row << " " << i;
      ++pixels;
    }
  }
  EXPECT_GT(pixels, 1000);
}

}  // namespace
}  // namespace kvq
