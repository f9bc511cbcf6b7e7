#pragma once

#include <cstdint>

#include "graphics/int_rect.h"

// Straight lines of one colour in a picture: DrawLine stores the colour
// unchanged along a one-pixel line, DrawLineAntialiased blends it by its
// alpha and spreads each step over two pixels. Both draw only inside the
// picture and the clip rect, and first ask LineIntersectsRect whether the
// line touches that rect at all.
namespace kvq {

class CImage32;

// True when the line between the two points touches the rect's pixels
// (clipped with integer arithmetic against the inclusive columns left ..
// right - 1 and rows top .. bottom - 1). Exact for every i32 coordinate.
bool LineIntersectsRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const CIntRect& rect);

// The end points are rounded to the nearest pixel (halves upward).
void DrawLine(CImage32& dst, double x0, double y0, double x1, double y1, uint32_t color, const CIntRect* clip);

void DrawLineAntialiased(CImage32& dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color,
                         const CIntRect* clip);

// Each of the four channels becomes (colour channel * w + pixel channel * v) >> 8.
uint32_t MixPixelWeighted(uint32_t color, int w, int v, uint32_t pixel);

}  // namespace kvq
