/*
 * Draws pixels, lines and curves by sending each touched pixel through a blend mode's operator. A
 * drawing call sets up a BlendedPixels, which settles the drawable rect, the operator and the
 * strength, and then plots through its Apply, where the clip test is made. Lines go to the
 * antialiased or the plain walker; curves are cut into segments, and each segment is a
 * DrawLineBlended call of its own.
 */
#include "graphics/blended_lines.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "foundation/curves.h"
#include "graphics/blend_op.h"
#include "graphics/image32.h"
#include "graphics/line_walk.h"

namespace kvq {

namespace {

using u32 = uint32_t;
using namespace line_walk;

// This and kCurveStep must change together. 1/32 is exact in binary, so the last point is taken at
// exactly t = 1.
constexpr int kCurveSegments = 32;
constexpr double kCurveStep = 0.03125;

// The pixels of one drawing call: each gets the colour through the mode's
// operator at a strength, when it lies in the drawable rect.
class BlendedPixels {
 public:
  BlendedPixels(CImage32& dst, const CIntRect* clip, u32 color, BlendMode mode)
      : m_dst(dst), m_color(color & 0x00FFFFFF), m_alpha(int(color >> 24)) {
    // Leaving here keeps m_op null, which is what Drawable reports. The mode number is then not
    // checked, and m_rect must not be used.
    if (m_alpha == 0 || !DrawableRect(dst, clip, m_rect)) return;
    m_op = &GetBlendOp(mode);
    // The origin is the picture's first pixel and not the clip's corner, so changing the clip does
    // not shift Dissolve's pattern.
    SetDissolveOrigin(dst.GetPixels());
  }

  bool Drawable() const { return m_op != nullptr; }
  const CIntRect& Rect() const { return m_rect; }
  int Alpha() const { return m_alpha; }

  void Apply(int64_t x, int64_t y, int strength) const {
    // The test must come before the row pointer is formed. The coordinates are 64-bit because the
    // antialiased walker can pass columns far outside the picture.
    if (!Within(x, m_rect.left, int64_t(m_rect.right) - 1) || !Within(y, m_rect.top, int64_t(m_rect.bottom) - 1)) {
      return;
    }
    ApplyBlendOp(*m_op, m_dst.GetRow(int32_t(y)) + x, &m_color, strength);
  }

 private:
  CImage32& m_dst;
  u32 m_color;
  int m_alpha;
  CIntRect m_rect;
  const CBlendOp* m_op = nullptr;
};

// The end points as single-precision values; false when one is not finite
// or lies beyond that range.
bool ToFloats(const double (&in)[4], float (&out)[4]) {
  for (int i = 0; i < 4; ++i) {
    // The negated test also catches NaN. Converting a double beyond float's range would be
    // undefined.
    if (!(std::fabs(in[i]) <= FLT_MAX)) return false;
    out[i] = float(in[i]);
  }
  return true;
}

// Antialiased steep line (or, with the axes exchanged, shallow): one row per
// step from the upper end's rounded row to the lower end's, the position
// stepping in 16.16. The row's strength is split between the pixel that
// holds position + 0.5 and its left neighbour, by the fraction.
template <class Plot>
void SharedSteps(float xa, float ya, float xb, float yb, int32_t low, int32_t high, int a, Plot plot) {
  // The loop below runs downward only, so the end with the smaller y comes first.
  if (yb < ya) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  const float h = yb - ya;
  if (h == 0.0f) return;
  const int64_t s = TruncToInt64(double(xa) * 65536.0);
  // Nearly flat input would give a huge slope, so below a height of 0.01 the position simply stays
  // constant.
  const int64_t step = h < 0.01f ? 0 : TruncToInt64(double((xb - xa) / h * 65536.0f));
  // Cutting the range to the rect bounds the loop by the picture's size and not by the line's
  // length.
  const int32_t first = std::max(RoundToPixel(ya), low), last = std::min(RoundToPixel(yb), high);
  if (first > last) return;
  // Computed directly for the first visible row, so rows above the clip cost nothing. With xa =
  // 10, ya = 0 and a slope of 0.5, row 0 gets 16384 + 655360 + 32768 = 704512, which is column 10
  // and fraction 192.
  int64_t position = TruncToInt64((double(first) - double(ya) + 0.5) * double(step) + double(s) + 32768.0);
  for (int32_t row = first; row <= last; ++row, position += step) {
    const int64_t column = position >> 16;
    // The fraction 192 at strength 255 gives 192 here and leaves 63 for the left neighbour. The
    // two shares always add up to a.
    const int w = int(((position >> 8) & 0xFF) * (a + 1)) >> 8;
    plot(column, row, w);
    plot(column - 1, row, a - w);
  }
}

void AntialiasedLine(const BlendedPixels& pixels, float x0, float y0, float x1, float y1) {
  const CIntRect& r = pixels.Rect();
  const int a = pixels.Alpha();
  const int32_t X0 = RoundToPixel(x0), Y0 = RoundToPixel(y0), X1 = RoundToPixel(x1), Y1 = RoundToPixel(y1);
  if (!LineIntersectsRect(X0, Y0, X1, Y1, r)) return;
  const auto solid = [&](int32_t x, int32_t y) { pixels.Apply(x, y, a); };
  // The axis-aligned tests come first and compare the unrounded values, so a short horizontal or
  // vertical line is still drawn, while a sloped line whose ends round to one pixel draws nothing.
  if (y0 == y1) {
    AxisAlignedRun(r, X0, Y0, X1, Y0, solid);
  } else if (x0 == x1) {
    AxisAlignedRun(r, X0, Y0, X0, Y1, solid);
  } else if (X0 == X1 && Y0 == Y1) {
    return;
  } else if (std::abs(int64_t(X1) - X0) < std::abs(int64_t(Y1) - Y0)) {
    // The differences are taken in 64 bits because two int32 values can lie further apart than an
    // int32 holds. Equal spans go to the shallow case.
    SharedSteps(x0, y0, x1, y1, r.top, r.bottom - 1, a, [&](int64_t x, int64_t y, int w) { pixels.Apply(x, y, w); });
  } else {
    // The axes are exchanged on the way in, and the lambda's parameter order exchanges them back.
    SharedSteps(y0, x0, y1, x1, r.left, r.right - 1, a, [&](int64_t y, int64_t x, int w) { pixels.Apply(x, y, w); });
  }
}

// The 32 segments between the curve's points at t = 0, 1/32, .. 1.
template <class PointAt>
void DrawCurve(CImage32& dst, PointAt pointAt, u32 color, const CIntRect* clip, BlendMode mode, bool antialiased) {
  CDoublePoint from = pointAt(0.0);
  for (int i = 1; i <= kCurveSegments; ++i) {
    const CDoublePoint to = pointAt(i * kCurveStep);
    // Each segment is checked for range separately, so a point that is not finite drops only the
    // segments that touch it.
    DrawLineBlended(dst, from.x, from.y, to.x, to.y, color, clip, mode, antialiased);
    from = to;
  }
}

// The uniform B-spline's weights, the sixths taken as one multiplication.
CurveWeights BSplineSegmentWeights(double t) {
  constexpr double kSixth = 0.16666666666666666;
  const double u = 1 - t, t2 = t * t, t3 = t2 * t;
  // At t = 0 the weights are 1/6, 4/6, 1/6 and 0, so the curve starts near p1 and in general does
  // not pass through the control points.
  return {u * u * u * kSixth, (3 * t3 - 6 * t2 + 4) * kSixth, (-3 * t3 + 3 * t2 + 3 * t + 1) * kSixth, t3 * kSixth};
}

}  // namespace

void DrawPixelBlended(CImage32& destination, int32_t x, int32_t y, uint32_t color, const CIntRect* clip,
                      BlendMode mode) {
  const BlendedPixels pixels(destination, clip, color, mode);
  if (pixels.Drawable()) pixels.Apply(x, y, pixels.Alpha());
}

void DrawLineBlended(CImage32& destination, double x0, double y0, double x1, double y1, uint32_t color,
                     const CIntRect* clip, BlendMode mode, bool antialiased) {
  float f[4];
  if (!ToFloats({x0, y0, x1, y1}, f)) return;
  const BlendedPixels pixels(destination, clip, color, mode);
  if (!pixels.Drawable()) return;
  if (antialiased) {
    AntialiasedLine(pixels, f[0], f[1], f[2], f[3]);
  } else {
    WalkLine(pixels.Rect(), f[0], f[1], f[2], f[3], [&](int32_t x, int32_t y) { pixels.Apply(x, y, pixels.Alpha()); });
  }
}

void DrawHermiteCurveBlended(CImage32& destination, const CDoublePoint& p0, const CDoublePoint& t0,
                             const CDoublePoint& p1, const CDoublePoint& t1, uint32_t color, const CIntRect* clip,
                             BlendMode mode, bool antialiased) {
  // The tangents take the second and fourth places, so HermiteWeights must give its weights in the
  // order p0, t0, p1, t1.
  DrawCurve(
      destination, [&](double t) { return WeighPoints(p0, t0, p1, t1, HermiteWeights(t)); }, color, clip, mode,
      antialiased);
}

void DrawBezierCurveBlended(CImage32& destination, const CDoublePoint& p0, const CDoublePoint& p1,
                            const CDoublePoint& p2, const CDoublePoint& p3, uint32_t color, const CIntRect* clip,
                            BlendMode mode, bool antialiased) {
  DrawCurve(
      destination, [&](double t) { return WeighPoints(p0, p1, p2, p3, BezierWeights(t)); }, color, clip, mode,
      antialiased);
}

void DrawBSplineCurveBlended(CImage32& destination, const CDoublePoint& p0, const CDoublePoint& p1,
                             const CDoublePoint& p2, const CDoublePoint& p3, uint32_t color, const CIntRect* clip,
                             BlendMode mode, bool antialiased) {
  DrawCurve(
      destination, [&](double t) { return WeighPoints(p0, p1, p2, p3, BSplineSegmentWeights(t)); }, color, clip, mode,
      antialiased);
}

}  // namespace kvq
