#include "graphics/grid_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "graphics/image32.h"
#include "tests/support/picture_checks.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using test::ReadPixelRows;

constexpr u32 kUntouched = 0x5A5A5A5A;

// Texel (row, column) names its own position.
void MakeTexture(CImage32& texture, int w = 256, int h = 256) {
  texture.Create(w, h);
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column) texture.GetRow(row)[column] = u32(row & 0xFF) << 8 | u32(column & 0xFF);
}

// The texel position a pixel was painted from.
struct Texel {
  int row, column;
  bool operator==(const Texel&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Texel& t) { return os << "(" << t.row << ", " << t.column << ")"; }

Texel TexelAt(const CImage32& picture, int x, int y) {
  const u32 p = picture.GetPixel(x, y);
  return {int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// Every grid point maps its own destination offset plus a shift, so each
// pixel shows texel (y + dy, x + dx) wrapped.
std::unique_ptr<WarpGrid> ShiftGrid(float dx, float dy, float shade = 0) {
  auto grid = std::make_unique<WarpGrid>();
  for (int j = 0; j < WarpGrid::kRows; ++j)
    for (int i = 0; i < WarpGrid::kColumns; ++i) SetWarpGridPoint(*grid, i, j, i * 8 + dx, j * 8 + dy, shade);
  return grid;
}

TEST(GridWarpTest, GridPointsAreStoredInFixedPointAndClamped) {
  auto grid = std::make_unique<WarpGrid>();
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float u, v, shade;
    int32_t U, V, S;
  } cases[] = {
      {1.5f, -1.0f, 0.0f, 0x01800000, -0x01000000, 80},
      {300.0f, -0.5f, 0.5f, 0x2C000000, -0x00800000, 128},  // 300 wraps to 44
      {1e12f, 2.75f, 226.5f, 0, 0x02C00000, 57984},         // 1e12 * 2^24 is a multiple of 2^32
      {inf, nan, 1000.0f, 0, 0, 58000},
      {-inf, 0.0f, inf, 0, 0, 58000},
      {0.0f, 0.0f, nan, 0, 0, 58000},
  };
  for (const Case& c : cases) {
    SetWarpGridPoint(*grid, 100, 75, c.u, c.v, c.shade);
    const int last = WarpGrid::kPoints - 1;
    EXPECT_EQ(grid->u[last], c.U) << c.u;
    EXPECT_EQ(grid->v[last], c.V) << c.v;
    EXPECT_EQ(grid->shade[last], c.S) << c.shade;
  }
  // Points outside the grid are ignored.
  const WarpGrid before = *grid;
  const std::pair<int, int> outside[] = {{-1, 0}, {101, 0}, {0, -1}, {0, 76}};
  for (auto [i, j] : outside) SetWarpGridPoint(*grid, i, j, 9, 9, 9);
  EXPECT_EQ(std::memcmp(&before, grid.get(), sizeof(WarpGrid)), 0);
}

TEST(GridWarpTest, CellsStepFromTheirTopLeftPointAndWrap) {
  CImage32 texture, dst;
  MakeTexture(texture);
  auto grid = ShiftGrid(250.0f, 3.0f);
  dst.CreateFilled(20, 20, kUntouched);
  FillWarpCell(*grid, dst, 2, 1, 17, 19, texture, nullptr);  // 2 by 2 cells
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (x >= 2 && x < 18 && y >= 1 && y < 17) {
        ASSERT_EQ(TexelAt(dst, x, y), (Texel{(y - 1 + 3) % 256, (x - 2 + 250) % 256})) << x << "," << y;
      } else {
        ASSERT_EQ(dst.GetPixel(x, y), kUntouched) << x << "," << y;
      }
    }
  }
  // The lower right point of a cell is never used.
  SetWarpGridPoint(*grid, 1, 1, 77.0f, 77.0f, 0);
  CImage32 again;
  again.CreateFilled(20, 20, kUntouched);
  FillWarpCell(*grid, again, 2, 1, 8, 8, texture, nullptr);
  for (int y = 1; y < 9; ++y)
    for (int x = 2; x < 10; ++x) ASSERT_EQ(again.GetPixel(x, y), dst.GetPixel(x, y)) << x << "," << y;
}

TEST(GridWarpTest, ClippedCellsMatchTheFullDrawing) {
  CImage32 texture, full, part;
  MakeTexture(texture, 300, 260);  // rows are read with the texture's own width
  WarpGrid grid;
  for (int j = 0; j < WarpGrid::kRows; ++j)
    for (int i = 0; i < WarpGrid::kColumns; ++i)
      SetWarpGridPoint(grid, i, j, i * 5.3f + j * 1.7f, j * 7.1f - i * 2.2f, float(i * 10 + j * 3));
  for (bool shaded : {false, true}) {
    full.CreateFilled(60, 50, kUntouched);
    part.CreateFilled(60, 50, kUntouched);
    const CIntRect clip{13, 9, 41, 30};
    if (shaded) {
      FillWarpCellShaded(grid, full, 3, 2, 56, 48, 20 * 256, texture, nullptr);
      FillWarpCellShaded(grid, part, 3, 2, 56, 48, 20 * 256, texture, &clip);
    } else {
      FillWarpCell(grid, full, 3, 2, 56, 48, texture, nullptr);
      FillWarpCell(grid, part, 3, 2, 56, 48, texture, &clip);
    }
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x)
        ASSERT_EQ(part.GetPixel(x, y), clip.Contains(x, y) ? full.GetPixel(x, y) : kUntouched) << x << "," << y;
  }
}

TEST(GridWarpTest, ShadedCellsDrawOnlyBelowTheThreshold) {
  CImage32 texture, dst;
  MakeTexture(texture);
  WarpGrid grid;
  // Shade 100 * 256 at the left, 200 * 256 one cell to the right: 3200 per pixel.
  for (int j = 0; j < WarpGrid::kRows; ++j)
    for (int i = 0; i < WarpGrid::kColumns; ++i) SetWarpGridPoint(grid, i, j, float(i * 8), 0, 100.0f + 100 * i);
  dst.CreateFilled(8, 1, kUntouched);
  FillWarpCellShaded(grid, dst, 0, -7, 8, 8, 100 * 256 + 3 * 3200 + 1, texture, nullptr);
  EXPECT_EQ(ReadPixelRows(dst), (test::PixelRows{{0, 1, 2, 3, kUntouched, kUntouched, kUntouched, kUntouched}}));
}

TEST(GridWarpTest, UnsupportedTexturesAndAreasNeverReachOutside) {
  CImage32 texture, narrow, flat, dst;
  MakeTexture(texture);
  MakeTexture(narrow, 255, 256);
  MakeTexture(flat, 256, 255);
  auto grid = ShiftGrid(0, 0);

  dst.CreateFilled(30, 30, kUntouched);
  FillWarpCell(*grid, dst, 0, 0, 30, 30, narrow, nullptr);
  FillWarpCellShaded(*grid, dst, 0, 0, 30, 30, 58000, flat, nullptr);
  const std::pair<int32_t, int32_t> tooSmall[] = {{7, 30}, {30, 7}, {-8, 30}, {30, INT32_MIN}};
  for (auto [w, h] : tooSmall) FillWarpCell(*grid, dst, 0, 0, w, h, texture, nullptr);
  FillWarpCell(*grid, dst, INT32_MAX, INT32_MAX, 800, 600, texture, nullptr);
  FillWarpCell(*grid, dst, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, texture, nullptr);
  const CIntRect outside{100, 100, 200, 200};
  FillWarpCell(*grid, dst, 0, 0, 30, 30, texture, &outside);
  EXPECT_EQ(ReadPixelRows(dst), test::PixelRows(30, std::vector<u32>(30, kUntouched)));

  // An area larger than the grid draws its first 100 by 75 cells, and only
  // inside the destination, with or without a clip rect.
  const CIntRect wide{-50, -50, 2000, 2000};
  for (const CIntRect* clip : {static_cast<const CIntRect*>(nullptr), &wide}) {
    dst.CreateFilled(900, 700, kUntouched);
    FillWarpCell(*grid, dst, -4, -4, 4000, 4000, texture, clip);
    EXPECT_EQ(TexelAt(dst, 0, 0), (Texel{4, 4}));
    EXPECT_EQ(TexelAt(dst, 795, 595), (Texel{599 % 256, 799 % 256}));
    EXPECT_EQ(dst.GetPixel(796, 0), kUntouched);
    EXPECT_EQ(dst.GetPixel(0, 596), kUntouched);
  }
}

// The pixel at the top-left of the cell of grid point (i, j) shows that
// point's texel; for an 800 by 600 area the point (50, 37) is the middle.
Texel AtPoint(const CImage32& dst, int i, int j) { return TexelAt(dst, i * 8, j * 8); }

// A whole 800 by 600 screen and the naming texture.
class GridWarpScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    MakeTexture(texture);
    dst.CreateFilled(800, 600, kUntouched);
  }
  CImage32 texture, dst;
};

TEST_F(GridWarpScreenTest, TunnelAtKnownPoints) {
  GridWarpTunnel(dst, 0, 0, texture, nullptr, 800, 600, 0, 0, 0, 0);
  // Middle: a = b = 0, so g = -64 (u = -256) and q is infinite (V = 0).
  EXPECT_EQ(AtPoint(dst, 50, 37), (Texel{0, 0}));
  // X = -16, Y = 0: atan(-0) + 128 gives u = 512; q = 300000 / 16, v = 750.
  EXPECT_EQ(AtPoint(dst, 48, 37), (Texel{750 - 512, 0}));
  // X = 16, Y = 8: u = atan(0.5) * 128 / pi * 4 = 75.56; q = 300000 / sqrt(320), v = 670.8.
  EXPECT_EQ(AtPoint(dst, 52, 38), (Texel{670 - 512, 75}));
  GridWarpTunnel(dst, 0, 0, texture, nullptr, 800, 600, 0, 0, 1000, 1000);
  EXPECT_EQ(AtPoint(dst, 52, 38), (Texel{1670 - 1536, 1075 - 1024}));
}

TEST_F(GridWarpScreenTest, LandscapeAtKnownPointsKeepsTheSkyAndTheDistance) {
  GridWarpLandscape(dst, 0, 0, texture, nullptr, 800, 600, 0, 0, 0, 0);
  // With no tilt and turn, d = Y: rows at and above the middle are sky.
  EXPECT_EQ(dst.GetPixel(400, 296), kUntouched);
  EXPECT_EQ(dst.GetPixel(0, 0), kUntouched);
  // Y = 24: gy = 7500, shade 112.5 * 256 = 28800, beyond the cut.
  EXPECT_EQ(dst.GetPixel(400, 320), kUntouched);
  // X = 16, Y = 32: gx = 300, gy = 5625 (u = 30, v = 562.5), shade 16246.
  EXPECT_EQ(AtPoint(dst, 52, 41), (Texel{562 - 512, 30}));
  EXPECT_EQ(AtPoint(dst, 50, 74), (Texel{18000 / 296 % 256, 0}));
}

TEST_F(GridWarpScreenTest, SphereAtKnownPoints) {
  GridWarpSphere(dst, 0, 0, texture, nullptr, 800, 600, 0, 0, 0, 0);
  // X = 8, Y = 0: n = 1 / sqrt(90064), gx = 266.57, gz = 9996.4: u = 5.33, v = 199.93.
  EXPECT_EQ(AtPoint(dst, 51, 37), (Texel{199, 5}));
  // X = 0, Y = 16: gz = 300 / sqrt(90256) * 10000 = 9985.8: v = 199.7.
  EXPECT_EQ(AtPoint(dst, 50, 39), (Texel{199, 0}));
}

}  // namespace
}  // namespace kvq
