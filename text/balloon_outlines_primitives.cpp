/*
 * Builds each balloon shape as a region held by the outline object: SetOutline lays down the first
 * figure, CombineOutline joins or cuts further ones, and a tail call finishes most shapes. The
 * order of these calls decides the result, because a cut only affects what is already in the
 * outline. Shapes with settings or random parts read and draw them from the same outline object,
 * so changing the order of draws changes the shapes that come out.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/angles.h"
#include "script/values/script_type.h"
#include "text/balloon_outline_generators.h"

// Outlines made of a few ellipses and rectangles: plain, rimmed, doubled,
// lumpy, notched, thought and cloud shapes.
namespace kvq {

namespace {

constexpr int32_t kRimWidth = 4;

enum TailKind { kEllipseTail = 1, kRectTail = 2 };

using MakeRegion = CRegion (*)(const CIntRect&);

CRegion Ellipse(const CIntRect& rect) {
  return CRegion::FromEllipse(rect);
}
CRegion Rect(const CIntRect& rect) {
  return CRegion::FromRect(rect);
}

// The box with its tail, less the same figure inset by the rim width: a ring.
void MakeRim(CBalloonOutline& outline, const BalloonBox& box, MakeRegion make, int tail) {
  outline.SetOutline(make(box.Rect()));
  outline.AddShapeTail(tail);
  // The cut comes after the tail so that whatever part of the tail reaches inside the inset figure
  // goes too and the middle stays open.
  outline.CombineOutline(make(box.Inset(kRimWidth)), RegionCombine::kDiff);
}

// A ring with a solid figure inside it, a gap of the rim width between them.
void MakeDouble(CBalloonOutline& outline, const BalloonBox& box, MakeRegion make, int tail) {
  outline.SetOutline(make(box.Rect()));
  // The inset figure lies inside the first, so the exclusive-or hollows it out and the next step
  // fills the core again. A 100 by 60 box gives a 4 wide ring, a 4 wide gap and an 84 by 44 core.
  // The tail follows last, so neither step cuts into it.
  outline.CombineOutline(make(box.Inset(kRimWidth)), RegionCombine::kXor);
  outline.CombineOutline(make(box.Inset(2 * kRimWidth)), RegionCombine::kOr);
  outline.AddShapeTail(tail);
}

// The notch direction in degrees: "Random" keeps it at least 45 degrees
// away from the tail.
int32_t NotchAngle(CBalloonOutline& outline) {
  const CVariant angle = outline.ReadAny("angle", "Random");
  if (angle.GetKind() == kKindString && angle.GetString() == "Random") {
    // The draw gives 0 to 269, so the notch lies 45 to 314 degrees on from the tail. The sum may
    // pass 360; users must reduce it or feed it to periodic functions.
    return outline.DrawBelow(270) + outline.GetTailAngle() + 45;
  }
  // An integer is taken as it is; any other kind, or a string other than "Random", gives 0, the
  // right-hand side.
  return angle.GetKind() == kKindInt ? angle.GetInt() : 0;
}

// A triangle with its base outside the outline at p and its tip `depth` inside, turned by the angle.
CRegion Notch(const CBalloonOutline& outline, CDoublePoint p, int32_t angle, double depth) {
  const double a = angle * kPi / 180.0;
  std::vector<CIntPoint> points;
  for (const CDoublePoint local : {CDoublePoint{16, -12}, CDoublePoint{-depth, 0}, CDoublePoint{16, 12}}) {
    // Local x points outward along the angle, and the y terms are negated because y grows
    // downward. With p = (50, 0), angle 90 and depth 20 the corners are (62, -16), (50, 20) and
    // (38, -16).
    points.push_back({TruncToInt(p.x + local.x * std::cos(a) - local.y * std::sin(a)),
                      TruncToInt(p.y - local.x * std::sin(a) - local.y * std::cos(a))});
  }
  return outline.Polygon(points);
}

// The point of the box border that moves linearly with the angle, from the
// middle of the right edge (0) through the top-right corner (45) round the box.
CDoublePoint RectBorderPoint(const BalloonBox& box, int32_t angle) {
  // The double remainder brings negative angles into 0 to 359: -90 becomes 270. The 64-bit values
  // below keep the products of side and angle from overflowing.
  const int64_t t = ((angle % 360) + 360) % 360;
  const int64_t x = box.x, y = box.y, w = box.w, h = box.h;
  // Angle 0 falls mid-edge, so the right edge is split between this case and the last. For a 180
  // by 90 box at the origin, 0 gives (180, 45), 90 gives (90, 0) and 270 gives (90, 90).
  if (t < 45) return {static_cast<double>(x + w), static_cast<double>(y + h - h * (t + 45) / 90)};
  if (t < 135) return {static_cast<double>(x + w - w * (t - 45) / 90), static_cast<double>(y)};
  if (t < 225) return {static_cast<double>(x), static_cast<double>(y + h * (t - 135) / 90)};
  if (t < 315) return {static_cast<double>(x + w * (t - 225) / 90), static_cast<double>(y + h)};
  return {static_cast<double>(x + w), static_cast<double>(y + h - h * (t - 315) / 90)};
}

// A ring of bumps round the middle half of the canvas; the two that flank
// the tail direction are the largest.
void MakeCloud(CBalloonOutline& outline, double endBumpBase) {
  const int32_t n = outline.ReadInt("vertex", 8);
  const int32_t w = outline.GetWidth();
  const int32_t h = outline.GetHeight();
  // Coordinates here run at twice the canvas size, with the centre at (w, h): a width of 200 gives
  // an ellipse from 100 to 300. A "vertex" of 0 or less leaves just this ellipse.
  outline.SetOutline(CRegion::FromEllipse({2 * w / 4, 2 * h / 4, 6 * w / 4, 6 * h / 4}));
  const double step = n > 0 ? 2 * kPi / n : 0.0;
  // Starting half a step past the tail puts the first and last bumps on either side of it: 8 bumps
  // sit 45 degrees apart, these two at 22.5 degrees from the tail. The angle is negated because y
  // grows downward.
  double phi = step / 2 - outline.GetTailAngle() * kPi / 180.0;
  for (int32_t i = 0; i < n; ++i, phi += step) {
    const int32_t gx = TruncToInt((std::cos(phi) * (w / 4) + w / 2) * 2);
    const int32_t gy = TruncToInt((std::sin(phi) * (h / 4) + h / 2) * 2);
    // Drawn for the end bumps as well, which then take a second draw for their own size; skipping
    // it there would shift all later draws.
    const int32_t m = outline.DrawBelow(10);
    // End bumps range from endBumpBase to 0.09 above it, the others from 0.55 to 0.955, as shares
    // of half the canvas size.
    const double u = (i == 0 || i == n - 1) ? endBumpBase + 0.01 * outline.DrawBelow(10) : 0.55 + 0.045 * m;
    const int32_t a = TruncToInt(u * (w / 2));
    const int32_t b = TruncToInt(u * (h / 2));
    outline.CombineOutline(CRegion::FromEllipse({gx - a, gy - b, gx + a, gy + b}), RegionCombine::kOr);
  }
}

}  // namespace

void MakeOutlineNone(CBalloonOutline& outline, int32_t, int32_t, int32_t, int32_t, int32_t) {
  outline.SetOutline(CRegion());
}

void MakeOutlineEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  outline.SetOutline(CRegion::FromEllipse(BalloonBox{x, y, w, h}.Rect()));
  outline.AddShapeTail(kEllipseTail);
}

void MakeOutlineRectangle(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  outline.SetOutline(CRegion::FromRect(BalloonBox{x, y, w, h}.Rect()));
  outline.AddShapeTail(kRectTail);
}

void MakeOutlineRoundRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  // Multiplied in 64 bits and then clamped, so a huge "corner" cannot wrap and a negative one
  // counts as 0. The default 16 gives 64.
  const int64_t corner = 4 * int64_t{outline.ReadInt("corner", 16)};
  const int32_t size = static_cast<int32_t>(std::clamp<int64_t>(corner, 0, INT32_MAX));
  outline.SetOutline(CRegion::FromRoundRect(BalloonBox{x, y, w, h}.Rect(), size, size));
  outline.AddShapeTail(kRectTail);
}

void MakeOutlineRimEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeRim(outline, {x, y, w, h}, &Ellipse, kEllipseTail);
}

void MakeOutlineRimRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeRim(outline, {x, y, w, h}, &Rect, kRectTail);
}

void MakeOutlineDoubleEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeDouble(outline, {x, y, w, h}, &Ellipse, kEllipseTail);
}

void MakeOutlineDoubleRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  MakeDouble(outline, {x, y, w, h}, &Rect, kRectTail);
}

void MakeOutlineLump(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  // In a 100 by 100 box at the origin this ellipse spans (0, 0) to (100, 90) and the second (10,
  // 20) to (80, 100), so the lump hangs out below, left of the middle.
  outline.SetOutline(CRegion::FromEllipse({x, y, x + w, TruncToInt(y + h - 0.1 * h)}));
  outline.CombineOutline(CRegion::FromEllipse({TruncToInt(x + 0.1 * w), TruncToInt(y + 0.2 * h),
                                               TruncToInt(x + w - 0.2 * w), y + h}),
                         RegionCombine::kOr);
  outline.AddShapeTail(kEllipseTail);
}

void MakeOutlineLackEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t angle = NotchAngle(outline);
  const int32_t depth = outline.ReadInt("depth", 10);
  const BalloonBox box{x, y, w, h};
  outline.SetOutline(CRegion::FromEllipse(box.Rect()));
  const double a = angle * kPi / 180.0;
  const CDoublePoint anchor{box.CenterX() + (w / 2) * std::cos(a), box.CenterY() - (h / 2) * std::sin(a)};
  // The notch is cut before the tail is added, so it cannot bite into the tail.
  outline.CombineOutline(Notch(outline, anchor, angle, 2.0 * depth), RegionCombine::kDiff);
  outline.AddShapeTail(kEllipseTail);
}

void MakeOutlineLackRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const int32_t angle = NotchAngle(outline);
  const int32_t depth = outline.ReadInt("depth", 5);
  const BalloonBox box{x, y, w, h};
  outline.SetOutline(CRegion::FromRect(box.Rect()));
  // The factor is 4 here against 2 for the ellipse, so the defaults of 5 and 10 both put the tip
  // 20 inside.
  outline.CombineOutline(Notch(outline, RectBorderPoint(box, angle), angle, 4.0 * depth), RegionCombine::kDiff);
  outline.AddShapeTail(kRectTail);
}

void MakeOutlineThinkEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  outline.SetOutline(CRegion::FromEllipse(BalloonBox{x, y, w, h}.Inset(16)));
  outline.AddThoughtTail(kEllipseTail);
}

// The box arguments are ignored; the cloud is sized from the canvas alone.
void MakeOutlineCloud(CBalloonOutline& outline, int32_t, int32_t, int32_t, int32_t, int32_t) {
  MakeCloud(outline, 0.7);
  outline.AddShapeTail(kEllipseTail);
}

void MakeOutlineThinkCloud(CBalloonOutline& outline, int32_t, int32_t, int32_t, int32_t, int32_t) {
  MakeCloud(outline, 0.6);
  outline.AddThoughtTail(kEllipseTail);
}

}  // namespace kvq
