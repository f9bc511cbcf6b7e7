#include <algorithm>
#include <vector>

#include "text/balloon_outline_generators.h"
#include "text/balloon_outline_points.h"
#include "text/balloon_rough_outline.h"

// Ellipses and rectangles with a zigzag that never stops and bursts of
// larger spikes on top of it.
namespace kvq {

namespace {

constexpr int32_t kShockAmplitude = 12;
constexpr double kShockRate = 50;
constexpr double kExactShockRate = 25;

// How a point is shaken: a zigzag from 0 to base - 1 alternating out and in,
// and bursts of up to factor·"amplitude" on top.
struct Shock {
  double rate;  // default "rate"
  int32_t factor;
  int32_t base;
};

// The zigzag of station i, with a spike added while a burst runs.
struct ShockStep {
  CBalloonOutline& outline;
  CRoughBurst& burst;
  int32_t base;

  int64_t operator()(int32_t i, bool spiked) const {
    int64_t t = outline.DrawBelow(base);
    if (spiked && burst.IsRunning()) t += burst.Spike();
    return i % 2 == 0 ? t : -t;
  }
};

CRoughBurst ReadBurst(CBalloonOutline& outline, const Shock& shock, int64_t count) {
  const int32_t amplitude = ReadRoughAmount(outline, "amplitude", kShockAmplitude);
  return CRoughBurst(outline, BurstChance(count, ReadRoughRate(outline, shock.rate)), shock.factor * int64_t{amplitude});
}

// A ring of D / 2 points, or one per pixel of the diagonal when exact.
void MakeShockRing(CBalloonOutline& outline, const BalloonBox& box, const Shock& shock, bool exact, RoughMove move) {
  const RingFrame ellipse = RingFrame::Whole(box);
  const int32_t n = exact ? ellipse.d : ellipse.d / 2;
  CRoughBurst burst = ReadBurst(outline, shock, n);
  const ShockStep step{outline, burst, shock.base};
  std::vector<CIntPoint> points;
  points.reserve(std::max(n, 0));
  for (int32_t i = 0; i < n; ++i) {
    burst.Test();
    points.push_back(MoveOffRing(ellipse, RingFrame::Angle(i, n, 0), step(i, true), move));
  }
  SetOutlineWithShapeTail(outline, points, 1);
}

// The rectangle twins shake two opposite sides of the box inset by the
// "amplitude", n + 2 stations a side; bursts reach only stations 2 to n - 1.
void MakeShockRect(CBalloonOutline& outline, const BalloonBox& box, const Shock& shock, bool vertical,
                   int32_t divisor) {
  const int32_t amplitude = ReadRoughAmount(outline, "amplitude", kShockAmplitude);
  const int32_t n = std::max(vertical ? box.h : box.w, 0) / divisor;
  CRoughBurst burst = ReadBurst(outline, shock, int64_t{n} + 1);
  const ShockStep step{outline, burst, shock.base};
  const CIntRect inner = box.Inset(amplitude);
  outline.SetOutlinePolygonFromVector(WalkRoughSides(inner, vertical, n, [&](int32_t i) {
    burst.Test();
    return step(i, i > 1 && i < n);
  }));
  outline.AddRectTail(inner);
}

}  // namespace

void MakeOutlineShockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeShockRing(outline, {x, y, w, h}, {kShockRate, 8, 12}, false, RoughMove::kRadial);
}

void MakeOutlineHShockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeShockRing(outline, {x, y, w, h}, {kShockRate, 2, 6}, false, RoughMove::kHorizontal);
}

void MakeOutlineVShockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeShockRing(outline, {x, y, w, h}, {kShockRate, 2, 6}, false, RoughMove::kVertical);
}

void MakeOutlineExactShockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeShockRing(outline, {x, y, w, h}, {kExactShockRate, 8, 8}, true, RoughMove::kRadial);
}

void MakeOutlineHShockRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeShockRect(outline, {x, y, w, h}, {kShockRate, 2, 4}, true, 4);
}

void MakeOutlineVShockRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeShockRect(outline, {x, y, w, h}, {kShockRate, 2, 12}, false, 4);
}

void MakeOutlineExactShockRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeShockRect(outline, {x, y, w, h}, {kExactShockRate, 2, 8}, true, 2);
}

}  // namespace kvq
