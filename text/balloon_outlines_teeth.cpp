#include <cmath>
#include <vector>

#include "foundation/angles.h"
#include "text/balloon_outline_generators.h"
#include "text/balloon_ring_frame.h"

// Rings with teeth: spikes, scallops, saw teeth, petals and leaf points
// around the inscribed ellipse. Only the orientation of the spiked shapes
// takes a draw; the others follow the tail angle or stay put.
namespace kvq {

namespace {

// The start phase of teeth that follow the tail angle; a negative phase is
// brought above π so that the remainders of the profile stay positive.
double TailPhase(const CBalloonOutline& outline, int32_t teeth, double extra) {
  const double phase = Radians(double(outline.GetTailAngle()) * teeth) + extra;
  return phase < 0 ? std::fmod(phase, kPi) + kPi : phase;
}

template <class Profile>
void SetRing(CBalloonOutline& outline, const RingFrame& frame, int32_t n, double offset, Profile radius) {
  outline.SetOutlinePolygonFromVector(frame.Ring(n, offset, radius));
}

// A ring of 32h + 1 points, h = even(D / 32), carrying 2h scallops, with the
// ellipse tail: the profile takes the scallop number q and the phase 2h·i·π/N.
template <class Profile>
void SetScallopRing(CBalloonOutline& outline, const RingFrame& frame, Profile radius) {
  const int32_t half = EvenBelow(frame.d / 32);
  const int32_t n = 32 * half + 1;
  SetRing(outline, frame, n, 0, [&](int32_t i) { return radius(2 * half * i / n, 2.0 * half * i * kPi / n); });
  outline.AddShapeTail(1);
}

// Teeth of two depths, one tooth each 16 points: the even teeth dip by
// deep·sin a, the odd ones by shallow·sin a + rest.
double TwoDepthDip(int32_t i, double deep, double shallow, double rest) {
  const double u = i / 16.0;
  const double a = kPi * std::fmod(u, 1.0);
  return TruncToInt(u + 0.5) % 2 == 0 ? deep * std::sin(a) : shallow * std::sin(a) + rest;
}

}  // namespace

void MakeOutlineExplode(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t g = frame.d;
  const int32_t n = 2 * g;
  const int32_t spikes = g / 48;
  if (n == 0 || spikes == 0) return;
  const double phase = kPi / spikes - Radians(outline.DrawOrientation());
  SetRing(outline, frame, n, phase, [&](int32_t i) {
    const double p = std::fmod(double(i) * spikes / n, 1.0);
    const double fall = 1 - std::sin(kPi * p);
    return (2 * fall * fall - 1) * 32 * scale + g;
  });
  outline.AddShapeTail(1);
}

void MakeOutlineStrike(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t n = 16 * EvenBelow(frame.d / 32);
  const double offset = -Radians(outline.DrawOrientation());
  SetRing(outline, frame, n, offset, [&](int32_t i) {
    const double m = i / 16.0;
    const double fall = 1 - std::sin(kPi * std::fmod(m, 1.0));
    const double s = fall * fall;
    const double depth = TruncToInt(m + 0.5) % 2 == 0 ? (1 - s) * 64 * scale : (1 - s) * 24 * scale + 40 * scale;
    return frame.d - depth + 48;
  });
}

void MakeOutlinePlosiveEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t n = 16 * EvenBelow(frame.d / 16);
  SetRing(outline, frame, n, 0, [&](int32_t i) { return frame.d - TwoDepthDip(i, 128, 48, 80) + 48; });
}

void MakeOutlinePrickleEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  SetScallopRing(outline, frame, [&](int32_t q, double phase) {
    const double a = std::fmod(phase, kPi);
    return frame.d - (q % 2 == 0 ? 64 * std::sin(a) : 16 * std::sin(a) + 48);
  });
}

void MakeOutlineHollyEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  SetScallopRing(outline, frame, [&](int32_t q, double phase) {
    const double leaf = q % 2 == 1 ? 64 : 32;
    return frame.d - leaf * std::sin(std::fmod(phase + kPi / 2, kPi));
  });
}

void MakeOutlineSpineEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t d = frame.d;
  const int32_t f = d / 32;
  const double phase = TailPhase(outline, f, kPi / 2);
  SetRing(outline, frame, d, 0,
          [&](int32_t i) { return d - 64 * std::sin(std::fmod(phase + 2.0 * f * i * kPi / d, kPi)); });
  outline.AddShapeTail(1);
}

void MakeOutlineSawEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t d = frame.d;
  const int32_t f = EvenBelow(d / 32);
  const double phase = TailPhase(outline, f, kPi / 2);
  SetRing(outline, frame, d, 0,
          [&](int32_t i) { return d + 32 * std::cos(std::fmod(2.0 * f * i * kPi / d + phase, kPi)); });
}

void MakeOutlineFlowerEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t d = frame.d;
  const int32_t f = d / 64;
  const double phase = TailPhase(outline, f, 0);
  SetRing(outline, frame, d, 0, [&](int32_t i) {
    const double theta = RingFrame::Angle(i, d, 0);
    return d - 32 + 32 * std::sin(std::fmod(f * theta + phase, kPi));
  });
  outline.AddShapeTail(1);
}

}  // namespace kvq
