#pragma once

#include <cstdint>

#include "graphics/int_rect.h"

// The bounds functions: the rectangle, relative to a source area of
// width x height, that a distorting transition may touch at a progress.
namespace kvq {

void TurnHorizontalBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void TurnVerticalBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void ShakeRowBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void ShakeColumnBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void ShakeCellBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void ScratchRowBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void ScratchColumnBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void FatRowBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void FatColumnBounds(CIntRect& out, int32_t width, int32_t height, double progress);
// The area itself: slim and mosaic stay inside it.
void PlainBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void WaveBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void TensileLeftBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void TensileRightBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void TensileDownBounds(CIntRect& out, int32_t width, int32_t height, double progress);
void TensileUpBounds(CIntRect& out, int32_t width, int32_t height, double progress);

}  // namespace kvq
