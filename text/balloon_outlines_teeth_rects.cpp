#include <cmath>
#include <vector>

#include "foundation/angles.h"
#include "text/balloon_edge_walk.h"
#include "text/balloon_outline_generators.h"
#include "text/balloon_outline_points.h"
#include "text/balloon_ring_frame.h"

// The rectangle twins of the toothed rings: the edges of the box, inset,
// carry scallops, spines, saw teeth, petals or leaf points. No draws.
namespace kvq {

namespace {

// Steps of an edge for a length: `per` steps for each even count of 32 pixels, plus one more group.
int32_t GroupSteps(int32_t per, int32_t length) { return per * (EvenBelow(length / 32) + 1); }

// Steps of an edge for spines and saw teeth: 8 for each even count of 32 pixels.
int32_t ToothSteps(int32_t length) { return 8 * EvenBelow(length / 32); }

// Seven points round the corner on a circle of radius 24, clockwise from the start angle (y pointing up).
void AppendRoundCorner(std::vector<CIntPoint>& points, CIntPoint corner, double start) {
  for (int32_t k = 1; k <= 7; ++k) {
    const double a = start - k * kPi / 16;
    points.push_back({TruncToInt(corner.x + 24 * std::cos(a)), TruncToInt(corner.y - 24 * std::sin(a))});
  }
}

}  // namespace

void MakeOutlinePlosiveRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  // Teeth every 16 stations, every other one twice as high.
  const auto tooth = [](int32_t i) {
    return (1 - std::sin(std::fmod(i * kPi / 16 + kPi / 2, kPi))) * ((i & 16) != 0 ? 24 : 12);
  };
  SetOutlineWithShapeTail(outline, WalkStations(box.Inset(24), GroupSteps(16, w), GroupSteps(16, h), tooth), 2);
}

void MakeOutlineSpineRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const auto spine = [](int32_t i) { return (1 - std::sin(std::fmod(i * kPi / 8, kPi))) * 16; };
  SetOutlineWithShapeTail(outline, WalkStations(box.Inset(16), ToothSteps(w), ToothSteps(h), spine), 2);
}

void MakeOutlineSawRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const auto tooth = [](int32_t i) { return (1 - std::sin(std::fmod(i * kPi / 16, kPi / 2))) * 16; };
  SetOutlineWithShapeTail(outline, WalkStations(box.Inset(16), ToothSteps(w), ToothSteps(h), tooth), 2);
}

void MakeOutlineFlowerRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const auto edges = BalloonEdgesOf(box.Inset(24));
  const auto petal = [](int32_t i) { return 24 * std::sin(std::fmod(i * kPi / 16 + kPi / 2, kPi)); };
  std::vector<CIntPoint> points;
  for (size_t e = 0; e < edges.size(); ++e) {
    AppendStations(points, edges[e], 16 * ((edges[e].IsHorizontal() ? w : h) / 64), petal);
    AppendRoundCorner(points, edges[(e + 1) % edges.size()].start, kPi / 2 - double(e) * kPi / 2);
  }
  SetOutlineWithShapeTail(outline, points, 2);
}

void MakeOutlineHollyRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  // Leaf points every 17 stations, inward, deeper in every other group of 17.
  const auto leaf = [](int32_t i) {
    return -std::sin(std::fmod(i * kPi / 17 + kPi / 2, kPi)) * ((i / 17) % 2 == 1 ? 24 : 12);
  };
  SetOutlineWithShapeTail(outline, WalkStations(box.Rect(), GroupSteps(17, w), GroupSteps(17, h), leaf), 2);
}

}  // namespace kvq
