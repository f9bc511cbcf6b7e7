/*
 * Compares the lines drawn by a line node with the same lines drawn directly by the blended line
 * functions. AddLine builds the node and its child points from one fixed table, and Lines or
 * Curves describe the expected segments as indices into that table. After a frame, Differences
 * paints the expectation on a plain background, cut to the node's draw rectangle, and compares it
 * with the driver's picture pixel by pixel. It reports text instead of a flag, so a failing case
 * says how many pixels differ and where the first one is.
 */
#include "scene/line_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/blended_lines.h"
#include "graphics/image32.h"
#include "scene/color_node.h"
#include "tests/support/opaque_colours.h"
#include "tests/support/picture_checks.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;

constexpr uint32_t kBackground = 0xFF000000u;
using test::kWhite;

// Both the nodes and the expected drawings read this table, so the two move together when a point
// changes. The rectangle and width written out in the hidden point test are derived from the first
// four entries and would have to be worked out again.
const std::vector<CDoublePoint> kPoints = {{20, 20}, {120, 40}, {160, 140}, {60, 180}, {200, 220}, {240, 90}};

// Adds a line of the shape through the first count points, the hidden ones not shown.
CLineNode& AddLine(CSceneFrameDriver& driver, int shape, int connect, size_t count, uint32_t color = kWhite,
                   const std::vector<size_t>& hidden = {}) {
  CLineNode& line = driver.AddObject("line", std::make_unique<CLineNode>(0, 0, 0, shape, connect, true, color, 1));
  for (size_t i = 0; i < count; ++i) {
    auto point = std::make_unique<CNode>(kPoints[i].x, kPoints[i].y, 0);
    // Taken before the move, because the unique_ptr is empty once the line owns the point.
    CNode& added = *point;
    line.AddChild("p" + std::to_string(i), std::move(point));
    added.Start();
    // A hidden point is still a started child of the line; it just never receives Show.
    if (std::find(hidden.begin(), hidden.end(), i) == hidden.end()) added.Show();
  }
  return line;
}

// The redrawn area needs something that paints the background again.
void AddBackground(CSceneFrameDriver& driver) {
  // The z value of -1 puts it under the line, which has 0, and it covers the driver's whole
  // picture.
  driver.AddObject("back", std::make_unique<CColorNode>(0, 0, -1, CSceneFrameDriver::kWidth, CSceneFrameDriver::kHeight,
                                                        kBackground, kBlendNormal));
}

// Draws the expected picture, cut to the clip the line draws within.
using Drawing = std::function<void(CImage32&, const CIntRect*)>;

// "" when the driver's picture equals the drawing on the background, else
// the number of differing pixels and the first of them.
std::string Differences(CSceneFrameDriver& driver, const CLineNode& line, const Drawing& draw) {
  CImage32 expected;
  expected.CreateFilled(CSceneFrameDriver::kWidth, CSceneFrameDriver::kHeight, kBackground);
  // Read after the frame, so it is the rectangle of the line as drawn. Without the same clip, the
  // expectation could have pixels at the border that the node cuts off.
  const CIntRect clip = line.GetDrawRect();
  draw(expected, &clip);
  const CImage32& actual = driver.GetPicture();
  int64_t count = 0;
  std::string first;
  for (int32_t y = 0; y < expected.GetHeight(); ++y) {
    for (int32_t x = 0; x < expected.GetWidth(); ++x) {
      if (expected.GetPixel(x, y) == actual.GetPixel(x, y)) continue;
      // The counter is raised for each differing pixel, but only the first one, in reading order,
      // sets the position.
      if (count++ == 0) first = " first at " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

// The list is captured by value, since the function is called long after the argument has gone. An
// empty list draws nothing and so expects the bare background.
Drawing Lines(const std::vector<std::pair<int, int>>& segments) {
  return [segments](CImage32& picture, const CIntRect* clip) {
    for (const auto& s : segments) {
      DrawLineBlended(picture, kPoints[s.first].x, kPoints[s.first].y, kPoints[s.second].x, kPoints[s.second].y, kWhite,
                      clip, kBlendNormal, true);
    }
  };
}

// Each entry holds the four point indices for one curve, in the order the drawing function takes
// them. An index may repeat, which is how closed lines and doubled ends are written.
Drawing Curves(int shape, const std::vector<std::array<int, 4>>& curves) {
  return [shape, curves](CImage32& picture, const CIntRect* clip) {
    for (const auto& c : curves) {
      const auto& p = kPoints;
      if (shape == kLineHermite) {
        DrawHermiteCurveBlended(picture, p[c[0]], p[c[1]], p[c[2]], p[c[3]], kWhite, clip, kBlendNormal, true);
      } else if (shape == kLineBezier) {
        DrawBezierCurveBlended(picture, p[c[0]], p[c[1]], p[c[2]], p[c[3]], kWhite, clip, kBlendNormal, true);
      } else {
        DrawBSplineCurveBlended(picture, p[c[0]], p[c[1]], p[c[2]], p[c[3]], kWhite, clip, kBlendNormal, true);
      }
    }
  };
}

// Open lines differ in how far each step moves. Linear steps by one point, Hermite by two ({0, 1,
// 2, 3}, then {2, 3, 4, 5}) and Bezier by three. Six points thus give only one open Bezier curve,
// as the second would need index 6. B-spline slides by one and repeats the end points: three
// points start with {0, 0, 0, 1} and end with {1, 2, 2, 2}, four curves in all.
TEST(LineNodeTest, EveryShapeAndConnectionDrawsItsSegments) {
  struct Case {
    const char* what;
    int shape, connect;
    size_t count;
    Drawing expected;
  };
  // A loop continues past the last index at 0: six Bezier points add {3, 4, 5, 0}. A break starts
  // afresh after each group, so five linear points give {0, 1} and {2, 3} with the fifth left
  // over. Hermite and Bezier likewise drop an incomplete group. B-spline takes groups of four and
  // also draws a shorter one: the fifth point becomes {4, 4, 4, 4}, twice. An unknown shape draws
  // nothing.
  const std::vector<Case> cases = {
      {"linear normal", kLineLinear, kConnectNormal, 4, Lines({{0, 1}, {1, 2}, {2, 3}})},
      {"linear loop", kLineLinear, kConnectLoop, 3, Lines({{0, 1}, {1, 2}, {2, 0}})},
      {"linear break of five", kLineLinear, kConnectBreak, 5, Lines({{0, 1}, {2, 3}})},
      {"linear one point", kLineLinear, kConnectLoop, 1, Lines({})},
      {"hermite normal", kLineHermite, kConnectNormal, 6, Curves(kLineHermite, {{0, 1, 2, 3}, {2, 3, 4, 5}})},
      {"hermite loop", kLineHermite, kConnectLoop, 4, Curves(kLineHermite, {{0, 1, 2, 3}, {2, 3, 0, 1}})},
      {"hermite loop of two", kLineHermite, kConnectLoop, 2, Curves(kLineHermite, {{0, 1, 0, 1}})},
      {"hermite break", kLineHermite, kConnectBreak, 6, Curves(kLineHermite, {{0, 1, 2, 3}})},
      {"bezier normal of six", kLineBezier, kConnectNormal, 6, Curves(kLineBezier, {{0, 1, 2, 3}})},
      {"bezier loop of six", kLineBezier, kConnectLoop, 6, Curves(kLineBezier, {{0, 1, 2, 3}, {3, 4, 5, 0}})},
      {"bezier loop of three", kLineBezier, kConnectLoop, 3, Curves(kLineBezier, {{0, 1, 2, 0}})},
      {"bezier break", kLineBezier, kConnectBreak, 5, Curves(kLineBezier, {{0, 1, 2, 3}})},
      {"bspline normal of three", kLineBSpline, kConnectNormal, 3,
       Curves(kLineBSpline, {{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 2, 2}, {1, 2, 2, 2}})},
      {"bspline loop of three", kLineBSpline, kConnectLoop, 3,
       Curves(kLineBSpline, {{0, 1, 2, 0}, {1, 2, 0, 1}, {2, 0, 1, 2}})},
      {"bspline break of five", kLineBSpline, kConnectBreak, 5,
       Curves(kLineBSpline,
              {{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3, 3}, {2, 3, 3, 3}, {4, 4, 4, 4}, {4, 4, 4, 4}})},
      {"unknown shape", 9, kConnectNormal, 4, Lines({})},
  };
  for (const Case& c : cases) {
    CSceneFrameDriver driver(kBackground);
    const CLineNode& line = AddLine(driver, c.shape, c.connect, c.count);
    driver.RunFrame();
    EXPECT_EQ(Differences(driver, line, c.expected), "") << c.what;
  }
}

TEST(LineNodeTest, PointsAreSinglePixelsOfTheFadedColour) {
  CSceneFrameDriver driver(kBackground);
  CLineNode& line = AddLine(driver, kLinePoint, kConnectNormal, 3, 0x80FFFFFFu);
  // The node's opacity multiplies the alpha of the colour: 0x80 x 0.5 = 0x40, the value used in
  // the expected pixels.
  line.SetAlpha(0.5);
  driver.RunFrame();
  EXPECT_EQ(Differences(driver, line,
                        [](CImage32& picture, const CIntRect* clip) {
                          for (int i = 0; i < 3; ++i) {
                            DrawPixelBlended(picture, static_cast<int32_t>(kPoints[i].x),
                                             static_cast<int32_t>(kPoints[i].y), 0x40FFFFFFu, clip, kBlendNormal);
                          }
                        }),
            "");
}

TEST(LineNodeTest, HiddenPointsAreSkippedButBoundTheLine) {
  CSceneFrameDriver driver(kBackground);
  CLineNode& line = AddLine(driver, kLineLinear, kConnectNormal, 4, kWhite, {1});
  driver.RunFrame();
  // The neighbours of the hidden point are joined directly, so there is one segment from 0 to 2
  // and no gap.
  EXPECT_EQ(Differences(driver, line, Lines({{0, 2}, {2, 3}})), "");
  // The four points span 20 to 160 across and 20 to 180 down, and the rectangle is one pixel wider
  // on each side. The width is 161 - 19 = 142.
  EXPECT_EQ(line.GetDrawRect(), (CIntRect{19, 19, 161, 181}));
  EXPECT_EQ(line.GetSize().width, 142);
}

TEST(LineNodeTest, NothingWithoutShownPoints) {
  // The loops run over the constants as consecutive numbers, so each pairing of shape and
  // connection is tried. None may reach for a point when no point is shown.
  for (int shape = kLinePoint; shape <= kLineBSpline; ++shape) {
    for (int connect = kConnectNormal; connect <= kConnectBreak; ++connect) {
      CSceneFrameDriver driver(kBackground);
      const CLineNode& line = AddLine(driver, shape, connect, 3, kWhite, {0, 1, 2});
      driver.RunFrame();
      EXPECT_EQ(Differences(driver, line, Lines({})), "") << shape << " " << connect;
    }
  }
  CLineNode empty(0, 0, 0, kLineLinear, kConnectNormal, true, kWhite, 1);
  // With no points a linear line has an empty rectangle. A Hermite curve can swing outside the box
  // around its points, and its rectangle is the very large one below even when there are none.
  EXPECT_EQ(empty.GetDrawRect(), CIntRect{});
  EXPECT_EQ(CLineNode(0, 0, 0, kLineHermite, kConnectNormal, true, kWhite, 1).GetDrawRect(),
            (CIntRect{-32768, -32768, 32768, 32768}));
}

TEST(LineNodeTest, RemovingAPointRedrawsTheLineWithoutIt) {
  CSceneFrameDriver driver(kBackground);
  AddBackground(driver);
  CLineNode& line = AddLine(driver, kLineLinear, kConnectNormal, 3);
  driver.RunFrame();
  // By the second frame the line has already been painted, so the redraw that is tested next comes
  // from the removal.
  driver.RunFrame();
  line.RemoveChildNode(*line.FindChildByPath("p2"));
  driver.RunFrame();
  // Pixels left over from the old segment between points 1 and 2 would be counted here, so the
  // area the line used to cover must be repainted too.
  EXPECT_EQ(Differences(driver, line, Lines({{0, 1}})), "");
}

TEST(LineNodeTest, MovingAPointRedrawsTheLine) {
  CSceneFrameDriver driver(kBackground);
  AddBackground(driver);
  CLineNode& line = AddLine(driver, kLineLinear, kConnectNormal, 2);
  driver.RunFrame();
  // Puts p1 exactly where the table has point 2, so the moved line can be described as the segment
  // {0, 2}.
  line.FindChildByPath("p1")->SetPosition(kPoints[2].x, kPoints[2].y);
  driver.RunFrame();
  EXPECT_EQ(Differences(driver, line, Lines({{0, 2}})), "");
  // A line offers no sampling setting, unlike an image node, but it does have a colour. Code that
  // asks for an interface must be ready for null.
  EXPECT_EQ(line.GetSamplingInterface(), nullptr);
  EXPECT_NE(line.GetColorInterface(), nullptr);
  EXPECT_EQ(line.Clone()->GetKind(), kNodeKindLine);
}

}  // namespace
}  // namespace kvq
