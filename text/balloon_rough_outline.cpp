/*
 * Reads and clamps the parameters of rough outlines, moves ring points off their ellipse, walks a
 * rectangle's edges and hands out bursts of spikes. BurstChance turns a rate into a chance;
 * CRoughBurst::Test spends one draw on it while idle, and each Spike then takes one draw until the
 * count is back at 0. The draws all go through the outline passed in, so changing their number or
 * order changes the shapes that follow.
 */
#include "text/balloon_rough_outline.h"

#include <algorithm>
#include <cmath>

#include "foundation/angles.h"

namespace kvq {

namespace {

constexpr int32_t kChanceScale = 10000;
constexpr int32_t kBurstLength = 8;

}  // namespace

int32_t ReadRoughAmount(const CBalloonOutline& outline, const char* name, int32_t fallback) {
  return std::max(outline.ReadInt(name, fallback), 0);
}

double ReadRoughRate(const CBalloonOutline& outline, double fallback) {
  return std::clamp(outline.ReadPercent("rate", fallback), 0.0, 100.0);
}

CIntPoint MoveOffRing(const RingFrame& frame, double theta, double offset, RoughMove move) {
  switch (move) {
    case RoughMove::kHorizontal: return frame.Scaled(theta, 1, offset, 0);
    case RoughMove::kVertical: return frame.Scaled(theta, 1, 0, offset);
    // The offset is added to d, which At and Spike divide by again, so it acts as a share of the
    // ellipse's radius: with d 200, rx 80 and offset 10, the point at angle 0 lies 80 * 210 / 200
    // = 84 right of the centre.
    case RoughMove::kSpike: return frame.Spike(theta, frame.d + offset);
    case RoughMove::kRadial: break;
  }
  // A ring is only laid on a box with a diagonal, so d is at least 1 here.
  return frame.At(theta, frame.d + offset);
}

std::vector<RoughEdgePoint> WalkRoughEdges(const CIntRect& rect, int32_t s, int32_t t) {
  s = std::max(s, 0);
  t = std::max(t, 0);
  const int64_t w = rect.Width();
  const int64_t h = rect.Height();
  // A negative length walks backwards, and the division truncates toward zero: from 100 with
  // length -100, step 1 of 3 gives 100 - 33 = 67.
  const auto along = [](int32_t from, int64_t length, int32_t k, int32_t parts) {
    return static_cast<int32_t>(from + k * length / parts);
  };
  std::vector<RoughEdgePoint> walk;
  walk.reserve(2 * (size_t(s) + 2) + 2 * size_t(t));
  for (int32_t k = 0; k <= s + 1; ++k) walk.push_back({{along(rect.left, w, k, s + 1), rect.top}, {0, 1}});
  for (int32_t k = 1; k <= t; ++k) walk.push_back({{rect.right, along(rect.top, h, k, t + 1)}, {-1, 0}});
  for (int32_t k = 0; k <= s + 1; ++k) walk.push_back({{along(rect.right, -w, k, s + 1), rect.bottom}, {0, -1}});
  for (int32_t k = 1; k <= t; ++k) walk.push_back({{rect.left, along(rect.bottom, -h, k, t + 1)}, {1, 0}});
  return walk;
}

std::vector<CIntPoint> PointsOf(const std::vector<RoughEdgePoint>& walk) {
  std::vector<CIntPoint> points;
  points.reserve(walk.size());
  for (const RoughEdgePoint& p : walk) points.push_back(p.point);
  return points;
}

int32_t BurstChance(int64_t count, double rate) {
  // Counts are point counts and rates at most 100: well inside 64 bits.
  const auto bursty = static_cast<int64_t>(count * rate * 0.125);
  const auto plain = static_cast<int64_t>((100 - rate) * count);
  // With a rate in 0 to 100 and at least one point this is never 0.
  if (bursty + plain <= 0) return 0;
  // For 100 points at a rate of 20, bursty is 250 and plain is 8000, so the chance is 2500000 /
  // 8250 = 303 out of 10000.
  return static_cast<int32_t>(bursty * kChanceScale / (bursty + plain));
}

bool DrawBurstStart(CBalloonOutline& outline, int32_t chance) {
  return outline.DrawBelow(kChanceScale) < chance;
}

int32_t DrawSpike(CBalloonOutline& outline, int32_t k, int64_t a) {
  // The bound is at least 1; a bound beyond the draws leaves the draw itself.
  const auto bound = static_cast<int64_t>(std::trunc(std::sin(k * kPi / kBurstLength) * static_cast<double>(a))) + 1;
  return static_cast<int32_t>(outline.Draw() % bound);
}

CRoughBurst::CRoughBurst(CBalloonOutline& outline, int32_t chance, int64_t amplitude)
    : m_outline(outline), m_chance(chance), m_amplitude(amplitude) {}

void CRoughBurst::Test() {
  if (m_count == 0 && DrawBurstStart(m_outline, m_chance)) m_count = kBurstLength;
}

// Call this only while IsRunning() holds: from 0 the count would drop to -1, and Test starts a
// burst only at exactly 0.
int32_t CRoughBurst::Spike() {
  const int32_t spike = DrawSpike(m_outline, m_count, m_amplitude);
  --m_count;
  return spike;
}

}  // namespace kvq
