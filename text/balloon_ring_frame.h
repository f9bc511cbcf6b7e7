#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/angles.h"
#include "foundation/point.h"
#include "graphics/int_rect.h"
#include "text/balloon_outline.h"

// The inscribed ellipse that ring outlines are laid on: a point at angle θ
// (clockwise on the screen) and radius R lies R / D of the way out to the
// ellipse, D being the box's truncated diagonal.
namespace kvq {

// n / 2 * 2: the even number at or below a non-negative n.
inline int32_t EvenBelow(int32_t n) { return n / 2 * 2; }

struct RingFrame {
  double cx, cy, rx, ry;
  int32_t d;

  // Centre and radii as the box's integer halves.
  static RingFrame Whole(const BalloonBox& box) {
    return {double(box.CenterX()), double(box.CenterY()), double(box.w / 2), double(box.h / 2), Diagonal(box)};
  }
  // Centre and radii as real halves.
  static RingFrame Exact(const BalloonBox& box) {
    return {box.x + 0.5 * box.w, box.y + 0.5 * box.h, 0.5 * box.w, 0.5 * box.h, Diagonal(box)};
  }
  static int32_t Diagonal(const BalloonBox& box) { return TruncToInt(std::hypot(box.w, box.h)); }

  // The point at angle theta and radius r, (cx + rx·cos θ·r / D, ...) in that
  // order of operations; D must be at least 1.
  CIntPoint At(double theta, double r) const {
    return {TruncToInt(cx + rx * std::cos(theta) * r / d), TruncToInt(cy + ry * std::sin(theta) * r / d)};
  }
  // The same point as a spike of the noise rings reckons it: (r·cos θ·rx / D + cx, ...).
  CIntPoint Spike(double theta, double r) const {
    return {TruncToInt(r * std::cos(theta) * rx / d + cx), TruncToInt(r * std::sin(theta) * ry / d + cy)};
  }
  // The point at angle theta on the ellipse scaled by share, then moved by (dx, dy).
  CIntPoint Scaled(double theta, double share, double dx = 0, double dy = 0) const {
    return {TruncToInt(cx + rx * std::cos(theta) * share + dx), TruncToInt(cy + ry * std::sin(theta) * share + dy)};
  }
  // The angle of point i of n, turned by the offset.
  static double Angle(int32_t i, int32_t n, double offset) { return offset + 2 * kPi * i / n; }

  // N points at 2πi/N plus the offset, point i at radius R(i); none without a diagonal.
  template <class Profile>
  std::vector<CIntPoint> Ring(int32_t n, double offset, Profile radius) const {
    std::vector<CIntPoint> points;
    if (d < 1) return points;
    points.reserve(std::max(n, 0));
    for (int32_t i = 0; i < n; ++i) points.push_back(At(Angle(i, n, offset), radius(i)));
    return points;
  }
};

}  // namespace kvq
