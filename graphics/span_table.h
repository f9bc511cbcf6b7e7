#pragma once

#include <array>
#include <cstdint>

#include "foundation/point.h"
#include "graphics/int_rect.h"

// The scan converter of every rotated, sheared or free four-cornered drawing.
// A build turns a polygon into one horizontal span per destination row; the
// kernels then read the spans row by row. Rows are sampled on the horizontal
// line through their centre and pixels are covered when their centre lies
// strictly after the leading crossing and at or before the trailing one.
//
// Positions and texture coordinates are signed 16.16 fixed point; colours are
// packed 0xAARRGGBB at the corners and 8.16 per channel while interpolated.
//
// There is one table for the whole program (all drawing runs on the main
// thread, one polygon at a time); it grows with the tallest destination drawn
// so far, and a build is valid until the next one.
namespace kvq {

using CornerColors = std::array<uint32_t, 4>;

// One end of an edge with the attributes that are carried along it.
struct SpanVertex {
  CIntPoint position;
  CIntPoint texture;
  uint32_t color = 0;
};

// The pixels x0 .. x0 + count - 1 of a row.
struct SpanRun {
  int32_t x0 = 0;
  int32_t x1 = 0;
  int32_t count = 0;
};

// Texture position at the centre of the span's first pixel and its steps per pixel.
struct SpanTexture {
  int32_t u = 0;
  int32_t v = 0;
  int32_t du = 0;
  int32_t dv = 0;
};

// Colour channels (8.16) at the centre of the span's first pixel and their steps.
struct SpanShade {
  int32_t r = 0;
  int32_t g = 0;
  int32_t b = 0;
  int32_t a = 0;
  int32_t dr = 0;
  int32_t dg = 0;
  int32_t db = 0;
  int32_t da = 0;
};

// The clip has already been intersected with the destination's rect. After a
// build the caller visits rows firstRow .. lastRow; firstRow > lastRow means
// the polygon misses the clip and nothing was touched.
void BuildSpanTable(const CIntRect& clip, const FixedQuad& corners, int32_t& firstRow, int32_t& lastRow);
void BuildSpanTableTextured(const CIntRect& clip, const FixedQuad& corners, const FixedQuad& texture,
                            int32_t& firstRow, int32_t& lastRow);
void BuildSpanTableShaded(const CIntRect& clip, const FixedQuad& corners, const CornerColors& colors,
                          int32_t& firstRow, int32_t& lastRow);
void BuildSpanTableTexturedShaded(const CIntRect& clip, const FixedQuad& corners, const FixedQuad& texture,
                                  const CornerColors& colors, int32_t& firstRow, int32_t& lastRow);

// The edge walkers of the builders: each row of the edge widens that row's
// span (and takes the attributes at its ends). Rows outside the clip or
// beyond the table are left alone.
void WalkSpanEdge(const SpanVertex& start, const SpanVertex& end, const CIntRect& clip);
void WalkSpanEdgeTextured(const SpanVertex& start, const SpanVertex& end, const CIntRect& clip);
void WalkSpanEdgeShaded(const SpanVertex& start, const SpanVertex& end, const CIntRect& clip);
void WalkSpanEdgeTexturedShaded(const SpanVertex& start, const SpanVertex& end, const CIntRect& clip);

// The span of one row within the clip: true when it covers a pixel.
bool GetSpan(int32_t row, const CIntRect& clip, SpanRun& run);
bool GetSpanTextured(int32_t row, const CIntRect& clip, SpanRun& run, SpanTexture& texture);
bool GetSpanShaded(int32_t row, const CIntRect& clip, SpanRun& run, SpanShade& shade);
bool GetSpanTexturedShaded(int32_t row, const CIntRect& clip, SpanRun& run, SpanTexture& texture,
                           SpanShade& shade);

}  // namespace kvq
