#pragma once

#include <cstdint>

#include "foundation/point.h"
#include "graphics/blend_mode.h"
#include "graphics/int_rect.h"

// Single pixels, straight lines and cubic curves drawn in any blend mode, for
// the line node and wire frames. The colour's alpha is the strength of every
// pixel touched (an antialiased line splits it between two pixels; 0 draws
// nothing) and the mode's operator gets the colour with alpha byte 0. Pixel
// (x, y) covers [x, x + 1) x [y, y + 1). Everything is drawn inside the
// destination and the clip rect only.
namespace kvq {

class CImage32;

void DrawPixelBlended(CImage32& destination, int32_t x, int32_t y, uint32_t color, const CIntRect* clip,
                      BlendMode mode);

// The end points are taken as single-precision values. Without antialiasing
// the line is the one-pixel line of DrawLine; with it, each row of a steep
// line (each column of a shallow one) shares the strength between the pixel
// that holds the true line's position plus a half and its left (upper)
// neighbour; horizontal and vertical lines are solid runs.
void DrawLineBlended(CImage32& destination, double x0, double y0, double x1, double y1, uint32_t color,
                     const CIntRect* clip, BlendMode mode, bool antialiased);

// Curves as 32 straight segments between 33 points: Hermite from p0 to p1
// with the tangents t0 and t1, cubic Bezier from p0 to p3, and one segment of
// the uniform cubic B-spline of the four control points.
void DrawHermiteCurveBlended(CImage32& destination, const CDoublePoint& p0, const CDoublePoint& t0,
                             const CDoublePoint& p1, const CDoublePoint& t1, uint32_t color, const CIntRect* clip,
                             BlendMode mode, bool antialiased);
void DrawBezierCurveBlended(CImage32& destination, const CDoublePoint& p0, const CDoublePoint& p1,
                            const CDoublePoint& p2, const CDoublePoint& p3, uint32_t color, const CIntRect* clip,
                            BlendMode mode, bool antialiased);
void DrawBSplineCurveBlended(CImage32& destination, const CDoublePoint& p0, const CDoublePoint& p1,
                             const CDoublePoint& p2, const CDoublePoint& p3, uint32_t color, const CIntRect* clip,
                             BlendMode mode, bool antialiased);

}  // namespace kvq
