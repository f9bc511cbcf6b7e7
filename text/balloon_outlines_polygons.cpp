#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/angles.h"
#include "text/balloon_outline_generators.h"

// Outlines whose points lie on or near the inscribed ellipse: regular and
// jittered polygons, the lobed pool, the rough rock and the warts.
namespace kvq {

namespace {

// The point of the inscribed ellipse at the angle, radius scaled by the share.
CIntPoint OnEllipse(const BalloonBox& box, double theta, double share = 1.0) {
  return {TruncToInt(box.CenterX() + share * (box.w / 2) * std::cos(theta)),
          TruncToInt(box.CenterY() + share * (box.h / 2) * std::sin(theta))};
}

// A regular polygon of n points starting at the angle (radians), with the
// polygon tail of the given steps per edge.
void MakeRegular(CBalloonOutline& outline, const BalloonBox& box, int32_t n, double start, int steps) {
  std::vector<CIntPoint> points;
  ReserveOutlinePoints(points, n);
  for (int32_t k = 0; k < n; ++k) points.push_back(OnEllipse(box, start + 2 * kPi * k / n));
  outline.SetOutlinePolygonFromVector(points);
  outline.AddPolygonTail(points.data(), static_cast<int>(points.size()), steps, box.CenterX(), box.CenterY(), box.w,
                         box.h);
}

}  // namespace

void MakeOutlineOctagon(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t o = outline.DrawOrientation();
  MakeRegular(outline, {x, y, w, h}, 8, Radians(22 - o), 45);
}

void MakeOutlinePentagon(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t o = outline.DrawOrientation();
  MakeRegular(outline, {x, y, w, h}, 5, Radians(36 - o), 72);
}

void MakeOutlinePolygon(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t n = outline.ReadInt("vertex", 12);
  if (n < 1) return;
  const int32_t o = outline.DrawOrientation();
  MakeRegular(outline, {x, y, w, h}, n, Radians(360 / (2 * n) - o), 360 / n);
}

void MakeOutlineIce(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t n = outline.ReadInt("vertex", 7);
  const int32_t slip = outline.ReadInt("slip", 16);
  if (n < 1) return;
  const BalloonBox box{x, y, w, h};
  const int32_t o = outline.DrawOrientation();
  // A uniform step from -slip to slip, in the 32-bit arithmetic of the coordinates: 2 * slip + 1 is
  // odd, so never 0, whatever it wraps to.
  const int32_t span = static_cast<int32_t>(2 * int64_t{slip} + 1);
  const auto slipped = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} + outline.DrawBelow(span) - slip); };
  std::vector<CIntPoint> points;
  ReserveOutlinePoints(points, n);
  for (int32_t k = 0; k < n; ++k) {
    CIntPoint p = OnEllipse(box, Radians(180 - o) + 2 * kPi * k / n);
    p.x = slipped(p.x);
    p.y = slipped(p.y);
    points.push_back(p);
  }
  outline.SetOutlinePolygonFromVector(points);
  outline.AddPolygonTail(points.data(), n, 100, box.CenterX(), box.CenterY(), w, h);
}

void MakeOutlinePool(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t lobes = outline.ReadInt("vertex", 7);
  const double d = outline.ReadPercent("depth", 9.5) * 0.01;
  const BalloonBox box{x, y, w, h};
  // The phase follows seven times the tail angle whatever the number of lobes.
  const double phase = Radians(7.0 * outline.GetTailAngle() - 90);
  std::vector<CIntPoint> points;
  for (int m = 0; m < 128; ++m) {
    const double theta = m * kPi / 64;
    const double share = (1 - d) + d * (std::sin(phase + lobes * theta) + 1) / 2;
    points.push_back(OnEllipse(box, theta, share));
  }
  outline.SetOutlinePolygonFromVector(points);
  outline.AddPolygonTail(points.data(), 128, 4, box.CenterX(), box.CenterY(), w, h);
}

void MakeOutlineRock(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const double depth = std::clamp(outline.ReadPercent("depth", 10), 0.0, 1e6);
  const double rx = w * 0.5;
  const double ry = h * 0.5;
  const double cx = x + rx;
  const double cy = y + ry;
  std::vector<CIntPoint> points;
  for (int i = 0; i < 32; ++i) {
    const double theta = i * kPi / 16;
    const double share = (outline.DrawBelow(TruncToInt(depth) + 1) + 100 - depth) * 0.01;
    points.push_back({TruncToInt(share * rx * std::cos(theta) + cx), TruncToInt(share * ry * std::sin(theta) + cy)});
  }
  outline.SetOutlinePolygonFromVector(points);
  const BalloonBox box{x, y, w, h};
  outline.AddPolygonTail(points.data(), 32, 22, box.CenterX(), box.CenterY(), w, h);
}

void MakeOutlineWart(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const int32_t ix = std::min(TruncToInt(0.1 * (w / 2)), 32);
  const int32_t iy = std::min(TruncToInt(0.1 * (h / 2)), 32);
  const double start = -kPi / 64 - Radians(outline.GetTailAngle());
  std::vector<CIntPoint> points;
  for (int i = 0; i < 64; ++i) {
    // Two points inside, two on the ellipse: square warts all round.
    const int32_t e = (i & 2) != 0 ? 0 : 1;
    const double theta = start + i * kPi / 32;
    points.push_back({TruncToInt(box.CenterX() + (w / 2 - e * ix) * std::cos(theta)),
                      TruncToInt(box.CenterY() + (h / 2 - e * iy) * std::sin(theta))});
  }
  outline.SetOutlinePolygonFromVector(points);
  outline.AddShapeTail(1);
}

}  // namespace kvq
