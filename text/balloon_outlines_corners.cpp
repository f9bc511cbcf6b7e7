#include <algorithm>
#include <vector>

#include "text/balloon_outline_generators.h"

// Rectangles with cut, bevelled or slipped corners.
namespace kvq {

namespace {

constexpr int kPolygonTailSteps = 100;
// Slips and corners beyond this would only push points off any canvas.
constexpr int32_t kMaxAmount = 1 << 20;

int32_t ReadAmount(const CBalloonOutline& outline, const char* name, int32_t fallback, int32_t least) {
  return std::clamp(outline.ReadInt(name, fallback), least, kMaxAmount);
}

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
  return {base.x + sx * dx, base.y + sy * dy};
}

}  // namespace

void MakeOutlineAngleRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t e = 2 * ReadAmount(outline, "corner", 32, -kMaxAmount);
  const std::vector<CIntPoint> points = {{x + e, y},         {x + w - e, y},     {x + w, y + e}, {x + w, y + h - e},
                                         {x + w - e, y + h}, {x + e, y + h},     {x, y + h - e}, {x, y + e}};
  SetPolygonWithTail(outline, points, {x, y, w, h}, 24);
}

void MakeOutlineStrainRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t s = 2 * ReadAmount(outline, "slip", 12, 1);
  std::vector<CIntPoint> points;
  points.push_back(SlipPoint(outline, s, {x, y}, 1, 1));
  points.push_back(SlipPoint(outline, s, {x + w, y}, -1, 1));
  points.push_back(SlipPoint(outline, s, {x + w, y + h}, -1, -1));
  points.push_back(SlipPoint(outline, s, {x, y + h}, 1, -1));
  SetPolygonWithTail(outline, points, {x, y, w, h}, kPolygonTailSteps);
}

void MakeOutlineEmerald(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t slip = ReadAmount(outline, "slip", 16, 1);
  const int32_t c = ReadAmount(outline, "corner", 16, -kMaxAmount);
  const int32_t s = 2 * slip;
  const CIntPoint tl = SlipPoint(outline, s, {x + slip, y + slip}, 1, 1);
  const CIntPoint tr = SlipPoint(outline, s, {x + w - slip, y + slip}, -1, 1);
  const CIntPoint br = SlipPoint(outline, s, {x + w - slip, y + h - slip}, -1, -1);
  const CIntPoint bl = SlipPoint(outline, s, {x + slip, y + h - slip}, 1, -1);
  // Each corner becomes a 45-degree cut through it.
  const std::vector<CIntPoint> points = {{tl.x - c, tl.y + c}, {tl.x + c, tl.y - c}, {tr.x - c, tr.y - c},
                                         {tr.x + c, tr.y + c}, {br.x + c, br.y - c}, {br.x - c, br.y + c},
                                         {bl.x + c, bl.y + c}, {bl.x - c, bl.y - c}};
  SetPolygonWithTail(outline, points, {x, y, w, h}, kPolygonTailSteps);
}

void MakeOutlinePolyRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t s = 2 * ReadAmount(outline, "slip", 8, 1);
  const int32_t corner = ReadAmount(outline, "corner", 48, -kMaxAmount);
  const int32_t k = 2 * corner;
  const int32_t q = (2 * corner) / 4;
  // Designed on a canvas of at least 300 by 300; smaller boxes shrink the
  // bevels in proportion, larger ones keep them.
  const int32_t cw = std::max(w, 300);
  const int32_t ch = std::max(h, 300);
  const CIntPoint bases[12][2] = {
      {{k, 0}, {1, 1}},           {{cw - k, 0}, {-1, 1}},       {{cw - q, q}, {-1, 1}},
      {{cw, k}, {-1, 1}},         {{cw, ch - k}, {-1, -1}},     {{cw - q, ch - q}, {-1, -1}},
      {{cw - k, ch}, {-1, -1}},   {{k, ch}, {1, -1}},           {{q, ch - q}, {1, -1}},
      {{0, ch - k}, {1, -1}},     {{0, k}, {1, 1}},             {{q, q}, {1, 1}},
  };
  std::vector<CIntPoint> points;
  for (const auto& base : bases) {
    CIntPoint p = SlipPoint(outline, s, base[0], base[1].x, base[1].y);
    if (w < 300) p.x = static_cast<int32_t>(int64_t{w} * p.x / 300);
    if (h < 300) p.y = static_cast<int32_t>(int64_t{h} * p.y / 300);
    points.push_back({p.x + x, p.y + y});
  }
  SetPolygonWithTail(outline, points, {x, y, w, h}, kPolygonTailSteps);
}

}  // namespace kvq
