/*
 * Each generator sets up a ring from the balloon's box and hands Ring a function that gives the
 * radius at a point's index. The wavy ones take a whole number of waves from the ring's size d, so
 * the last point runs on into the first without a jump. Dumpling, clay and potato read their wave
 * height from the outline's tension setting, while the thought rings and the drops use fixed
 * heights. The polygon is set before AddShapeTail or AddThoughtTail is called; the drops call
 * neither, because MakeDrop builds their tip into the radius.
 */
#include <cmath>
#include <vector>

#include "foundation/angles.h"
#include "text/balloon_outline_generators.h"
#include "text/balloon_outline_points.h"
#include "text/balloon_ring_frame.h"

// Rings whose radius rises and falls in waves (dumplings, clay, potatoes and
// their thought twins) and the drops, whose ring grows a tip towards the tail.
namespace kvq {

namespace {

double Frac(double v) {
  return std::fmod(v, 1.0);
}

double Tension(const CBalloonOutline& outline, int32_t fallback) {
  return 2.0 * outline.ReadInt("tension", fallback);
}

// A sine of the phase A whose sign flips from one wave to the next.
double FlippedWave(double amplitude, double a) {
  // With amplitude 16, phase 0.25 gives -16, 0.75 gives 16 and 1.25 gives 16 again. The pattern
  // therefore repeats only after two waves, and a ring must hold an even number of them to close.
  const double s = amplitude * std::sin(2 * kPi * a);
  return TruncToInt(a) % 2 == 0 ? -s : s;
}

// Where a potato's lobes start: the orientation as a share of the ring, plus 8.
int32_t PotatoStart(CBalloonOutline& outline, int32_t n) {
  const int32_t o = outline.DrawOrientation();
  // The double remainder brings negative orientations into 0 to 359: -90 becomes 270, which on a
  // ring of 64 points is 48, plus 8 makes 56. The 8 is half of a 16-point lobe, so orientation 0
  // starts at a lobe's lowest place.
  return ((o % 360) + 360) % 360 * n / 360 + 8;
}

// The drop's tip: 96 pixels out at the tail direction, tapering over width points on each side.
struct DropTip {
  bool tail;
  int32_t n, width;
  double s;

  double operator()(int32_t i) const {
    if (!tail) return 0;
    // Distance in points from index 0, counted either way round the ring.
    const int32_t k = i < width ? i : n - i;
    if (k >= width) return 0;
    // Callers pass s as twice width, so the sine reaches 1 at k = width and the tip ends level
    // with the ring. For s = 32, k = 0 gives 96 and k = 4 only about 14.
    return 96 * std::pow(1 - std::sin(k * kPi / s), 4);
  }
};

template <class Profile>
void MakeDrop(CBalloonOutline& outline, const BalloonBox& box, int32_t n, int32_t width, double s, Profile radius) {
  const RingFrame frame = RingFrame::Whole(box);
  const DropTip tip{outline.HasTail(), n, width, s};
  const double offset = -outline.GetTailAngle() * kPi / 180;
  outline.SetOutlinePolygonFromVector(frame.Ring(n, offset, [&](int32_t i) { return radius(i) + tip(i); }));
}

}  // namespace

void MakeOutlineDumpling(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const RingFrame frame = RingFrame::Exact(box);
  const double t = Tension(outline, 4);
  const int32_t d = frame.d;
  // Whole division: d = 300 gives 2 waves, and below 128 the ring stays plain.
  const int32_t q = d / 128;
  const double r = outline.Draw();
  SetOutlineWithNearestTail(outline, box,
                     frame.Ring(d, 0, [&](int32_t i) { return d + t * std::sin(2 * kPi * q * (r + i) / d); }));
}

void MakeOutlineClay(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const RingFrame frame = RingFrame::Exact(box);
  const double t = Tension(outline, 8);
  const int32_t waves = EvenBelow(frame.d / 64);
  // Sixteen points to a wave, so the phase below is simply (i + u) / 16 and u only turns the
  // pattern.
  const int32_t n = 16 * waves;
  const int32_t u = outline.DrawBelow(360);
  SetOutlineWithNearestTail(outline, box, frame.Ring(n, 0, [&](int32_t i) {
    return frame.d + FlippedWave(t, double(i + u) * waves / n);
  }));
}

void MakeOutlinePotato(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const double t = Tension(outline, 16);
  const int32_t q = frame.d / 128 + 2;
  const int32_t n = 16 * q;
  const int32_t start = PotatoStart(outline, n);
  outline.SetOutlinePolygonFromVector(frame.Ring(n, 0, [&](int32_t i) {
    // The half sine only cuts inward, from d + 48 where lobes meet to d + 48 - t in the middle of
    // each; the fallback tension makes that d + 16.
    return frame.d + 48 - t * std::sin(kPi * Frac(double(start + i) * q / n));
  }));
  outline.AddShapeTail(1);
}

void MakeOutlineThinkDumpling(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t d = frame.d;
  const double g = outline.Draw();
  outline.SetOutlinePolygonFromVector(
      frame.Ring(d, 0, [&](int32_t i) { return d + 8 * std::sin((i + g) * 2 * (d / 128) * kPi / d) - 24; }));
  outline.AddThoughtTail(1);
}

void MakeOutlineThinkPotato(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t q = frame.d / 128 + 2;
  const int32_t n = 16 * q;
  const int32_t start = PotatoStart(outline, n);
  outline.SetOutlinePolygonFromVector(frame.Ring(n, 0, [&](int32_t i) {
    return frame.d - 32 * std::sin(kPi * Frac(double(start + i) * q / n)) - 8;
  }));
  outline.AddThoughtTail(1);
}

void MakeOutlineThinkClay(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t waves = EvenBelow(frame.d / 64);
  const int32_t n = 16 * waves;
  const int32_t u = outline.DrawBelow(360);
  outline.SetOutlinePolygonFromVector(frame.Ring(n, 0, [&](int32_t i) {
    return FlippedWave(16, double(i + u) * waves / n) + frame.d - 32;
  }));
  outline.AddThoughtTail(1);
}

void MakeOutlineDropEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const int32_t d = RingFrame::Diagonal(box);
  MakeDrop(outline, box, d, 16, 32, [&](int32_t) { return double(d); });
}

void MakeOutlineDropDumpling(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const int32_t d = RingFrame::Diagonal(box);
  MakeDrop(outline, box, d, 16, 32,
           [&](int32_t i) { return d + 8 * std::sin(i * 2 * (d / 128) * kPi / d); });
}

void MakeOutlineDropPotato(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const int32_t d = RingFrame::Diagonal(box);
  const int32_t q = d / 128 + 2;
  const int32_t n = 32 * q;
  // With 32 points to a lobe, the shift of 16 puts index 0, and so the tip, at the middle of a
  // lobe: d - 32 + 96 there.
  MakeDrop(outline, box, n, 6, 12,
           [&](int32_t i) { return d - 32 * std::sin(kPi * Frac(double(i + 16) * q / n)); });
}

void MakeOutlineDropClay(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const int32_t d = RingFrame::Diagonal(box);
  const int32_t waves = EvenBelow(d / 64);
  const int32_t n = 32 * waves;
  MakeDrop(outline, box, n, 8, 16, [&](int32_t i) { return d + FlippedWave(16, double(waves) * i / n); });
}

}  // namespace kvq
