#pragma once

#include <cstdint>

#include "graphics/int_rect.h"
#include "graphics/kernel_path.h"
#include "graphics/kernel_rows.h"

// Kernels that fill a whole picture or a rectangle of it with one colour, or
// blend one colour into the rectangle in one of the six direct modes. The
// rectangle is cut to the clip rect (when given) and to the picture; nothing
// is drawn into a picture that is not valid. Colours are 0xAARRGGBB.
//
// The plain set writes the three colour bytes and keeps the destination's
// alpha byte (the solid fills write whole pixels); the MMX and SSE sets
// compute four lanes at once and leave their own value in the alpha byte.
namespace kvq {

class CImage32;

void FillImage(CImage32 &picture, uint32_t value);
void FillRectSolid(CImage32 &picture, const CIntRect &rect, const uint32_t *color, const CIntRect *clip);
// (factor * d) >> 8, the factor taken as at most 256.
void DarkenRect(CImage32 &picture, const CIntRect &rect, uint32_t factor, const CIntRect *clip);
void HalveRect(CImage32 &picture, const CIntRect &rect, const CIntRect *clip);
// d >> k for k of 2 to 7 (k is held to 0..8).
void ShiftRect(CImage32 &picture, const CIntRect &rect, int32_t k, const CIntRect *clip);
void FillRectAlpha(CImage32 &picture, const CIntRect &rect, const uint32_t *color, const CIntRect *clip);
void FillRectHalf(CImage32 &picture, const CIntRect &rect, const uint32_t *color, const CIntRect *clip);
void FillRectAdd(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);
void FillRectSub(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);
void FillRectMultiplyOpaque(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);
void FillRectScreenOpaque(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);
void FillRectOverlay(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);
// The colour faded toward white by its alpha, then multiplied.
void FillRectMultiply(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);
// The colour faded toward black by its alpha, then screened.
void FillRectScreen(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);
void FillRectAddOpaque(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);
void FillRectSubOpaque(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);
void FillRectOverlayOpaque(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip);

// The rectangle kernels with the result set and its build named by the caller
// (tests and benchmarks). The argument is the colour, the factor of Darken or
// the k of Shift. A path without a set of its own takes the MMX set.
enum class RectFill : uint8_t {
  Solid,
  Darken,
  Halve,
  Shift,
  Alpha,
  Half,
  Add,
  Sub,
  MultiplyOpaque,
  ScreenOpaque,
  Overlay,
  Multiply,
  Screen,
};

void FillRectRows(RectFill fill, CImage32 &picture, const CIntRect &rect, const CIntRect *clip, uint32_t argument,
                  KernelPath path, LaneBuild build);

}  // namespace kvq
