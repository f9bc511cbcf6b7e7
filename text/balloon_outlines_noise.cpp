#include <algorithm>
#include <vector>

#include "text/balloon_outline_generators.h"
#include "text/balloon_outline_points.h"
#include "text/balloon_rough_outline.h"

// Ellipses and rectangles with bursts of eight spikes, growing to the middle
// of the burst and alternating out and in, scattered along the outline.
namespace kvq {

namespace {

struct NoiseLook {
  int32_t amplitude;  // default "amplitude"
  double rate;        // default "rate"
};

constexpr NoiseLook kNoise{8, 25};
constexpr NoiseLook kExactNoise{12, 10};

int32_t ReadNoiseAmplitude(const CBalloonOutline& outline, const NoiseLook& look) {
  return ReadRoughAmount(outline, "amplitude", look.amplitude);
}

// A ring around the ellipse: D / 2 points, or one per pixel of the diagonal
// when exact, with spikes of up to factor·"amplitude". An exact ring's odd
// spikes point inward by half.
struct NoiseRing {
  NoiseLook look;
  bool exact;
  int32_t factor;
  RoughMove move;
};

void MakeNoiseRing(CBalloonOutline& outline, const BalloonBox& box, const NoiseRing& ring) {
  const RingFrame ellipse = RingFrame::Whole(box);
  const int64_t a = ring.factor * int64_t{ReadNoiseAmplitude(outline, ring.look)};
  const int32_t n = ring.exact ? ellipse.d : ellipse.d / 2;
  const int32_t chance = BurstChance(n, ReadRoughRate(outline, ring.look.rate));
  std::vector<CIntPoint> points;
  points.reserve(std::max(n, 0));
  for (int32_t m = 0; m < n;) {
    if (!DrawBurstStart(outline, chance)) {
      points.push_back(ellipse.Scaled(RingFrame::Angle(m, n, 0), 1));
      ++m;
      continue;
    }
    for (int32_t k = 0; k < 8 && m < n; ++k, ++m) {
      const int32_t v = DrawSpike(outline, k, a);
      const double offset = k % 2 == 0 ? v : (ring.exact ? -v / 2.0 : -v);
      points.push_back(MoveOffRing(ellipse, RingFrame::Angle(m, n, 0), offset, ring.move));
    }
  }
  SetOutlineWithShapeTail(outline, points, 1);
}

// The rectangle twins roughen two opposite sides of the box inset by the
// "amplitude"; only stations 2 to n - 1 of a side move.
void MakeNoiseRect(CBalloonOutline& outline, const BalloonBox& box, bool vertical, int32_t divisor,
                   const NoiseLook& look) {
  const int32_t amplitude = ReadNoiseAmplitude(outline, look);
  const int32_t n = std::max(vertical ? box.h : box.w, 0) / divisor;
  CRoughBurst burst(outline, BurstChance(int64_t{n} + 1, ReadRoughRate(outline, look.rate)), 2 * int64_t{amplitude});
  const CIntRect inner = box.Inset(amplitude);
  outline.SetOutlinePolygonFromVector(WalkRoughSides(inner, vertical, n, [&](int32_t i) {
    burst.Test();
    if (i <= 1 || i >= n || !burst.IsRunning()) return 0;
    const bool odd = burst.GetCount() % 2 == 1;
    const int32_t v = burst.Spike();
    return odd ? -v : v;
  }));
  outline.AddRectTail(inner);
}

}  // namespace

void MakeOutlineNoiseEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeNoiseRing(outline, {x, y, w, h}, {kNoise, false, 8, RoughMove::kSpike});
}

void MakeOutlineHNoiseEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeNoiseRing(outline, {x, y, w, h}, {kNoise, false, 2, RoughMove::kHorizontal});
}

void MakeOutlineVNoiseEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeNoiseRing(outline, {x, y, w, h}, {kNoise, false, 2, RoughMove::kVertical});
}

void MakeOutlineExactNoiseEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeNoiseRing(outline, {x, y, w, h}, {kExactNoise, true, 8, RoughMove::kSpike});
}

void MakeOutlineHNoiseRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeNoiseRect(outline, {x, y, w, h}, true, 4, kNoise);
}

void MakeOutlineVNoiseRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeNoiseRect(outline, {x, y, w, h}, false, 4, kNoise);
}

void MakeOutlineExactNoiseRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeNoiseRect(outline, {x, y, w, h}, true, 2, kExactNoise);
}

}  // namespace kvq
