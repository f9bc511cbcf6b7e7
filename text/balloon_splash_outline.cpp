/*
 * Builds a splash balloon from a wobbly ellipse joined with a fan of uneven rays. The body is set
 * as the outline first, the fan is then merged into it, and the tail is added last. Body and rays
 * take their random draws from the same outline in a fixed order, so moving a draw changes the
 * shape.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/angles.h"
#include "script/values/script_type.h"
#include "text/balloon_outline_generators.h"

namespace kvq {

namespace {

constexpr int kBodyPoints = 32;
constexpr int kRays = 15;

bool IsAuto(const CVariant& value) {
  return value.GetKind() == kKindString && value.GetString() == "Auto";
}

// "Auto" follows the box; an int is taken as it stands (or, for the angle,
// halved); anything else is 0.
int32_t SplashSize(const CVariant& size, int32_t w, int32_t h) {
  // A 300 by 400 box has a diagonal of 500, and 500 * 0.03125 = 15.625 truncates to 15.
  if (IsAuto(size)) return TruncToInt(std::hypot(w, h) * 0.03125);
  return size.GetKind() == kKindInt ? size.GetInt() : 0;
}

// The splash leans away from the side the tail points to.
int32_t SplashDirection(const CVariant& angle, const CBalloonOutline& outline) {
  if (IsAuto(angle)) {
    const int32_t d = outline.GetTailDegrees();
    return (d < 90 || d >= 270) ? 135 : 45;
  }
  return angle.GetKind() == kKindInt ? angle.GetInt() / 2 : 0;
}

}  // namespace

void MakeOutlineSplashEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t size = SplashSize(outline.ReadAny("size", "Auto"), w, h);
  const int32_t direction = SplashDirection(outline.ReadAny("angle", "Auto"), outline);
  const int32_t cx = x + w / 2;
  const int32_t cy = y + h / 2;
  const int32_t rx = w / 2;
  const int32_t ry = h / 2;
  std::vector<CIntPoint> body;
  int32_t walk = 0;
  for (int i = 0; i < kBodyPoints; ++i) {
    // j runs from -2 to 2 and shifts the point by at most 0.2 of a step, so neighbouring points
    // keep their order around the ellipse.
    const int32_t j = outline.DrawBelow(5) - 2;
    const double theta = (i + 0.1 * j) * kPi / 16;
    body.push_back({TruncToInt(cx + rx * std::cos(theta) + walk), TruncToInt(cy + ry * std::sin(theta) + walk)});
    // The drift moves x and y together, by one per point and never beyond 4. It is updated after
    // use, so the first point has none.
    walk = std::clamp(walk + (outline.Draw() % 2 == 0 ? -1 : 1), -4, 4);
  }
  outline.SetOutlinePolygonFromVector(body);

  const double a = Radians(direction);
  const CIntPoint origin{TruncToInt(cx + (w / 4) * std::cos(a)), TruncToInt(cy - (h / 4) * std::sin(a))};
  std::vector<CIntPoint> fan{origin};
  for (int n = 1; n <= kRays; ++n) {
    // The integer division spreads the rays from direction - 40 (n = 1) through direction (n = 8)
    // to direction + 39 (n = 15).
    const double d = Radians(direction - 45 + 90 * n / 16);
    const int32_t k = outline.DrawBelow(8);
    // Odd rays reach about three times as far as even ones, which makes the fan jagged: with size
    // 15, ray 7 adds 44 + k and ray 8 adds 15 + k.
    const int32_t add = TruncToInt(k + std::sin((n + 1) * kPi / 18) * (n % 2 == 1 ? 3 : 1) * size);
    const int32_t px = TruncToInt(origin.x + std::cos(d) * (w / 4 + add));
    const int32_t py = TruncToInt(origin.y - std::sin(d) * (h / 4 + add));
    // The inner max keeps the upper bound at 1 or more, since std::clamp requires its bounds in
    // order.
    fan.push_back({std::clamp(px, 1, std::max(1, 2 * outline.GetWidth() - 1)),
                   std::clamp(py, 1, std::max(1, 2 * outline.GetHeight() - 1))});
  }
  outline.CombineOutline(outline.Polygon(fan), RegionCombine::kOr);
  outline.AddShapeTail(1);
}

}  // namespace kvq
