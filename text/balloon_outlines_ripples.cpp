#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/angles.h"
#include "text/balloon_edge_walk.h"
#include "text/balloon_outline_generators.h"
#include "text/balloon_outline_points.h"
#include "text/balloon_ring_frame.h"

// Ripples: a ring whose radius swings in fine waves from a drawn phase, and
// its rectangle twin, whose edges wave in and out without any draw.
namespace kvq {

namespace {

// A negative "Amplitude" lies outside the formulas' domain and counts as 0.
int32_t ReadAmplitude(const CBalloonOutline& outline) { return std::max(outline.ReadInt("Amplitude", 1), 0); }

}  // namespace

void MakeOutlineRippleEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const RingFrame frame = RingFrame::Whole(box);
  const double a = 8.0 * ReadAmplitude(outline);
  const int32_t d = frame.d;
  const double r = outline.Draw();
  SetOutlineWithNearestTail(
      outline, box, frame.Ring(d, 0, [&](int32_t i) { return d + a * std::sin((r + i) * 2 * (d / 32) * kPi / d); }));
}

void MakeOutlineRippleRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  // In the 32-bit arithmetic of the coordinates.
  const auto a = static_cast<int32_t>(2 * int64_t{ReadAmplitude(outline)});
  SetOutlineWithNearestTail(outline, box, WalkStations(box.Inset(a), 8 * (w / 64), 8 * (h / 64), [&](int32_t i) {
                              return -a * std::sin(i * kPi / 4);
                            }));
}

}  // namespace kvq
