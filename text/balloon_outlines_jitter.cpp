#include <algorithm>
#include <cmath>
#include <vector>

#include "text/balloon_outline_generators.h"
#include "text/balloon_outline_points.h"
#include "text/balloon_rough_outline.h"

// Ellipses and rectangles whose every point is jittered at random.
namespace kvq {

namespace {

constexpr int32_t kFlickerPoints = 32;

// Twice the "Amplitude": a jitter runs from -A to A.
int64_t ReadJitter(const CBalloonOutline& outline, int32_t fallback) {
  return 2 * int64_t{ReadRoughAmount(outline, "Amplitude", fallback)};
}

// A draw modulo 2A + 1; beyond the draws it leaves the draw itself.
int64_t DrawSpread(CBalloonOutline& outline, int64_t a) { return outline.Draw() % (2 * a + 1); }

// Point by point, x before y, in the 32-bit arithmetic of the coordinates.
void Jitter(CBalloonOutline& outline, std::vector<CIntPoint>& points, int64_t a) {
  for (CIntPoint& p : points) {
    p.x = static_cast<int32_t>(p.x + DrawSpread(outline, a) - a);
    p.y = static_cast<int32_t>(p.y + DrawSpread(outline, a) - a);
  }
}

// The rectangle twins: an edge walk of the box inset by A with edges cut
// every step pixels of the box, then every point jittered.
void MakeJitterRect(CBalloonOutline& outline, const BalloonBox& box, int32_t step, int64_t a) {
  std::vector<CIntPoint> points = PointsOf(
      WalkRoughEdges(box.Inset(static_cast<int32_t>(a)), std::max(box.w, 0) / step, std::max(box.h, 0) / step));
  Jitter(outline, points, a);
  SetOutlineWithNearestTail(outline, box, points);
}

}  // namespace

void MakeOutlineFlickerEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int64_t a = ReadJitter(outline, 1);
  const RingFrame ellipse = RingFrame::Whole({x, y, w, h});
  std::vector<CIntPoint> points;
  for (int32_t i = 0; i < kFlickerPoints; ++i) points.push_back(ellipse.Scaled(RingFrame::Angle(i, kFlickerPoints, 0), 1));
  Jitter(outline, points, a);
  SetOutlineWithShapeTail(outline, points, 1);
}

void MakeOutlineTearEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int64_t a = ReadJitter(outline, 2);
  const RingFrame ellipse = RingFrame::Whole({x, y, w, h});
  const int32_t n = TruncToInt(ellipse.d * 0.25);
  std::vector<CIntPoint> points;
  points.reserve(std::max(n, 0));
  for (int32_t i = 0; i < n; ++i) {
    const double theta = RingFrame::Angle(i, n, 0);
    const auto g = static_cast<double>(DrawSpread(outline, a));
    const auto k = static_cast<double>(DrawSpread(outline, a));
    const auto shift = static_cast<double>(a);
    points.push_back({TruncToInt(g + ellipse.rx * std::cos(theta) - shift + ellipse.cx),
                      TruncToInt(k + ellipse.ry * std::sin(theta) - shift + ellipse.cy)});
  }
  SetOutlineWithShapeTail(outline, points, 1);
}

void MakeOutlineFlickerRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeJitterRect(outline, {x, y, w, h}, 32, ReadJitter(outline, 1));
}

void MakeOutlineTearRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeJitterRect(outline, {x, y, w, h}, 8, ReadJitter(outline, 2));
}

}  // namespace kvq
