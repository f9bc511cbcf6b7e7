#include <algorithm>
#include <vector>

#include "text/balloon_outline_generators.h"

// Rectangles with cut, bevelled or slipped corners.
namespace kvq {

namespace {

constexpr int kPolygonTailSteps = 100;

// A slip below 1 lies outside the formulas' domain (a remainder by 0) and counts as 1.
int32_t ReadSlip(const CBalloonOutline& outline, int32_t fallback) { return std::max(outline.ReadInt("slip", fallback), 1); }

// A coordinate in the 32-bit arithmetic of the canvas.
int32_t At(int64_t v) { return static_cast<int32_t>(v); }

void SetPolygonWithTail(CBalloonOutline& outline, const std::vector<CIntPoint>& points, const BalloonBox& box,
                        int steps) {
  outline.SetOutlinePolygonFromVector(points);
  outline.AddPolygonTail(points.data(), static_cast<int>(points.size()), steps, box.CenterX(), box.CenterY(), box.w,
                         box.h);
}

// A point with two draws below s, the y draw first, each moving it in by
// the draw in the direction given by the signs.
CIntPoint SlipPoint(CBalloonOutline& outline, int32_t s, CIntPoint base, int sx, int sy) {
  const int32_t dy = outline.DrawBelow(s);
  const int32_t dx = outline.DrawBelow(s);
  return {At(base.x + int64_t{sx} * dx), At(base.y + int64_t{sy} * dy)};
}

}  // namespace

void MakeOutlineAngleRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int64_t e = At(2 * int64_t{outline.ReadInt("corner", 32)});
  const int64_t x0 = x, y0 = y, x1 = int64_t{x} + w, y1 = int64_t{y} + h;
  const std::vector<CIntPoint> points = {{At(x0 + e), y},         {At(x1 - e), y},     {At(x1), At(y0 + e)},
                                         {At(x1), At(y1 - e)},    {At(x1 - e), At(y1)}, {At(x0 + e), At(y1)},
                                         {x, At(y1 - e)},         {x, At(y0 + e)}};
  SetPolygonWithTail(outline, points, {x, y, w, h}, 24);
}

void MakeOutlineStrainRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  // 2·slip is even and below 2^32, so never 0 in 32 bits.
  const int32_t s = At(2 * int64_t{ReadSlip(outline, 12)});
  const int32_t right = At(int64_t{x} + w);
  const int32_t bottom = At(int64_t{y} + h);
  std::vector<CIntPoint> points;
  points.push_back(SlipPoint(outline, s, {x, y}, 1, 1));
  points.push_back(SlipPoint(outline, s, {right, y}, -1, 1));
  points.push_back(SlipPoint(outline, s, {right, bottom}, -1, -1));
  points.push_back(SlipPoint(outline, s, {x, bottom}, 1, -1));
  SetPolygonWithTail(outline, points, {x, y, w, h}, kPolygonTailSteps);
}

void MakeOutlineEmerald(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int64_t slip = ReadSlip(outline, 16);
  const int64_t c = outline.ReadInt("corner", 16);
  const int32_t s = At(2 * slip);
  const int32_t left = At(x + slip), top = At(y + slip);
  const int32_t right = At(int64_t{x} + w - slip), bottom = At(int64_t{y} + h - slip);
  const CIntPoint tl = SlipPoint(outline, s, {left, top}, 1, 1);
  const CIntPoint tr = SlipPoint(outline, s, {right, top}, -1, 1);
  const CIntPoint br = SlipPoint(outline, s, {right, bottom}, -1, -1);
  const CIntPoint bl = SlipPoint(outline, s, {left, bottom}, 1, -1);
  // Each corner becomes a 45-degree cut through it.
  const auto cut = [c](const CIntPoint& p, int sx, int sy) { return CIntPoint{At(p.x + sx * c), At(p.y + sy * c)}; };
  const std::vector<CIntPoint> points = {cut(tl, -1, 1), cut(tl, 1, -1), cut(tr, -1, -1), cut(tr, 1, 1),
                                         cut(br, 1, -1), cut(br, -1, 1), cut(bl, 1, 1),   cut(bl, -1, -1)};
  SetPolygonWithTail(outline, points, {x, y, w, h}, kPolygonTailSteps);
}

void MakeOutlinePolyRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t s = At(2 * int64_t{ReadSlip(outline, 8)});
  const int32_t k = At(2 * int64_t{outline.ReadInt("corner", 48)});
  const int32_t q = k / 4;
  // Designed on a canvas of at least 300 by 300; smaller boxes shrink the
  // bevels in proportion, larger ones keep them.
  const int32_t cw = std::max(w, 300);
  const int32_t ch = std::max(h, 300);
  const auto less = [](int32_t a, int32_t b) { return At(int64_t{a} - b); };
  const CIntPoint bases[12][2] = {
      {{k, 0}, {1, 1}},                     {{less(cw, k), 0}, {-1, 1}},          {{less(cw, q), q}, {-1, 1}},
      {{cw, k}, {-1, 1}},                   {{cw, less(ch, k)}, {-1, -1}},        {{less(cw, q), less(ch, q)}, {-1, -1}},
      {{less(cw, k), ch}, {-1, -1}},        {{k, ch}, {1, -1}},                   {{q, less(ch, q)}, {1, -1}},
      {{0, less(ch, k)}, {1, -1}},          {{0, k}, {1, 1}},                     {{q, q}, {1, 1}},
  };
  std::vector<CIntPoint> points;
  for (const auto& base : bases) {
    CIntPoint p = SlipPoint(outline, s, base[0], base[1].x, base[1].y);
    if (w < 300) p.x = static_cast<int32_t>(int64_t{w} * p.x / 300);
    if (h < 300) p.y = static_cast<int32_t>(int64_t{h} * p.y / 300);
    points.push_back({At(int64_t{p.x} + x), At(int64_t{p.y} + y)});
  }
  SetPolygonWithTail(outline, points, {x, y, w, h}, kPolygonTailSteps);
}

}  // namespace kvq
