/*
 * Turns a four-cornered polygon into one horizontal span per destination row and hands the spans
 * back clipped to pixels. A build works out the row range, resets those rows in the shared table
 * and walks the four edges; each edge widens the spans of the rows it crosses and leaves its
 * texture position and colour at the ends it moves. The readers then take a row and derive the
 * pixel run, the start values and the steps per pixel. Since the table is shared, a polygon must
 * be read before the next is built, by a reader that carries no more attributes than its build
 * did.
 */
#include "graphics/span_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/shift_jis.h"

namespace kvq {

namespace {

// Markers of a row that no edge has reached. Walked positions are kept
// strictly inside the i32 range, so they can never equal a marker and the
// first crossing of a row always replaces both.
constexpr int32_t kNoLeft = std::numeric_limits<int32_t>::max();
constexpr int32_t kNoRight = std::numeric_limits<int32_t>::min();

// The two outermost crossings of a row, in 16.16, with the attributes found there. Just one
// stretch is kept, so a concave outline is filled across its notch. Resetting a row touches only
// the two x values; the attributes stay stale until a build that carries them reaches the row.
struct SpanRow {
  int32_t leftX = kNoLeft;
  int32_t rightX = kNoRight;
  CIntPoint leftTexture;
  CIntPoint rightTexture;
  uint32_t leftColor = 0;
  uint32_t rightColor = 0;
};

class SpanTable {
 public:
  // Marks rows first .. last (both at least 0) as reached by no edge,
  // growing the table when the destination is taller than any before.
  void ResetRows(int32_t first, int32_t last) {
    if (size_t(last) >= m_rows.size()) m_rows.resize(size_t(last) + 1);
    for (int32_t row = first; row <= last; ++row) {
      m_rows[size_t(row)].leftX = kNoLeft;
      m_rows[size_t(row)].rightX = kNoRight;
    }
  }

  int32_t RowCount() const { return int32_t(m_rows.size()); }

  // The pointer lasts until ResetRows next grows the vector, which may move the rows.
  SpanRow* Find(int32_t row) {
    if (row < 0 || row >= RowCount()) return nullptr;
    return &m_rows[size_t(row)];
  }

 private:
  std::vector<SpanRow> m_rows;
};

SpanTable& Table() {
  static SpanTable table;
  return table;
}

// The values carried along edges and spans: x, the texture position and the
// four colour channels as 8.16 accumulators.
enum Attribute { kX, kU, kV, kA, kR, kG, kB, kAttributeCount };
using Attributes = std::array<int64_t, kAttributeCount>;

struct Carried {
  bool texture;
  bool shade;

  // Relies on the order of Attribute: kX first, then the texture pair up to kV, then the four
  // channels.
  bool Has(int attribute) const {
    if (attribute == kX) return true;
    return attribute <= kV ? texture : shade;
  }
};

// Casting a double outside the int64 range is undefined, so the value is first held to a bound
// below 2^63. NaN needs its own test because the comparisons inside clamp let it through.
int64_t TruncToInt64(double v) {
  constexpr double kLimit = 4.0e18;
  if (std::isnan(v)) return 0;
  return int64_t(std::clamp(v, -kLimit, kLimit));
}

int64_t ChannelAccumulator(uint32_t color, int shift) { return int64_t((color >> shift) & 0xFF) << 16; }

// Bits 16 to 23 of an 8.16 accumulator. Along an edge the accumulators stay
// within the two end values: the slope is truncated toward zero, so they never
// overshoot the far end.
uint32_t ChannelByte(int64_t accumulator) { return uint32_t(accumulator >> 16) & 0xFF; }

void SetColorAttributes(Attributes& a, uint32_t color) {
  a[kA] = ChannelAccumulator(color, 24);
  a[kR] = ChannelAccumulator(color, 16);
  a[kG] = ChannelAccumulator(color, 8);
  a[kB] = ChannelAccumulator(color, 0);
}

// Drops the 16 fraction bits of each channel without rounding: an accumulator of 0x80FFFF gives
// 0x80.
uint32_t PackColor(const Attributes& a) {
  return ChannelByte(a[kA]) << 24 | ChannelByte(a[kR]) << 16 | ChannelByte(a[kG]) << 8 | ChannelByte(a[kB]);
}

int32_t ClampToI32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

CIntPoint TexturePoint(const Attributes& a) { return CIntPoint{ClampToI32(a[kU]), ClampToI32(a[kV])}; }

Attributes VertexAttributes(const SpanVertex& vertex) {
  Attributes a{};
  a[kX] = vertex.position.x;
  a[kU] = vertex.texture.x;
  a[kV] = vertex.texture.y;
  SetColorAttributes(a, vertex.color);
  return a;
}

void TakeLeft(SpanRow& row, const Attributes& value, Carried carried) {
  if (carried.texture) row.leftTexture = TexturePoint(value);
  if (carried.shade) row.leftColor = PackColor(value);
}

void TakeRight(SpanRow& row, const Attributes& value, Carried carried) {
  if (carried.texture) row.rightTexture = TexturePoint(value);
  if (carried.shade) row.rightColor = PackColor(value);
}

// Covers rows from the rounded top up to, but not including, the rounded bottom, so where two
// edges meet at y 5.25 the upper one stops at row 4 and the lower one starts at row 5. The
// vertices are taken by value because they may be swapped to run downward.
void WalkEdge(SpanVertex start, SpanVertex end, const CIntRect& clip, Carried carried) {
  if (end.position.y < start.position.y) std::swap(start, end);
  const double y0 = start.position.y / 65536.0;
  const double y1 = end.position.y / 65536.0;
  const Attributes from = VertexAttributes(start);
  const Attributes to = VertexAttributes(end);
  Attributes slope{};
  // An edge less than a tenth of a row high keeps slope 0 and so holds its upper vertex's values,
  // which avoids dividing by almost nothing.
  if (!(y1 - y0 < 0.1)) {
    for (int i = 0; i < kAttributeCount; ++i) {
      // The difference is taken in 64 bits, as two 32-bit coordinates can lie further apart than
      // an int32 holds.
      if (carried.Has(i)) slope[i] = TruncToInt64(double(to[i] - from[i]) / (y1 - y0));
    }
  }
  SpanTable& table = Table();
  const int32_t firstRow = std::max({RoundToInt(y0), clip.top, 0});
  const int32_t endRow = std::min({RoundToInt(y1), clip.bottom, table.RowCount()});
  if (firstRow >= endRow) return;

  // Every attribute starts at the centre of the first row walked.
  const double t = firstRow - y0 + 0.5;
  // For an edge from y 1.25 to 5.25 with x going from 0 to 8.0, the slope is 131072 (2.0 per row),
  // firstRow is 1 and t is 0.25, so x starts at 32768, which is 0.5. When the clip moves firstRow
  // down, t grows with it and the edge keeps its position.
  Attributes value{};
  for (int i = 0; i < kAttributeCount; ++i) {
    if (carried.Has(i)) value[i] = TruncToInt64(t * double(slope[i]) + double(from[i]));
  }
  for (int32_t r = firstRow; r < endRow; ++r) {
    // Find cannot return null here: r is at least 0 and below RowCount.
    SpanRow& row = *table.Find(r);
    const int32_t x = int32_t(std::clamp<int64_t>(value[kX], int64_t(kNoRight) + 1, int64_t(kNoLeft) - 1));
    if (x < row.leftX) {
      row.leftX = x;
      TakeLeft(row, value, carried);
    }
    // Not an else branch: the first crossing of a row is both its left and its right end. The
    // strict comparisons leave the attributes of the earlier edge in place when two edges cross at
    // the same x.
    if (x > row.rightX) {
      row.rightX = x;
      TakeRight(row, value, carried);
    }
    for (int i = 0; i < kAttributeCount; ++i) value[i] += slope[i];
  }
}

using Vertices = std::array<SpanVertex, 4>;

// Corners must be listed in order around the outline, because Build joins each to the next and the
// last to the first. An attribute passed as null must also be off in the Carried flags.
Vertices MakeVertices(const FixedQuad& corners, const FixedQuad* texture, const CornerColors* colors) {
  Vertices vertices{};
  for (size_t i = 0; i < 4; ++i) {
    vertices[i].position = corners[i];
    if (texture) vertices[i].texture = (*texture)[i];
    if (colors) vertices[i].color = (*colors)[i];
  }
  return vertices;
}

void Build(const CIntRect& clip, const Vertices& vertices, Carried carried, int32_t& firstRow, int32_t& lastRow) {
  int32_t minY = vertices[0].position.y;
  int32_t maxY = minY;
  for (const SpanVertex& v : vertices) {
    minY = std::min(minY, v.position.y);
    maxY = std::max(maxY, v.position.y);
  }
  // Row indices are never negative, whatever clip a caller passes.
  firstRow = std::max({RoundToInt(minY / 65536.0), clip.top, 0});
  // Edges stop before their rounded bottom, so an unclipped last row is left without a crossing:
  // with maxY at 5.25 lastRow is 5, but the walking ends at row 4. ReadSpan reports such a row as
  // not covered.
  lastRow = std::min(RoundToInt(maxY / 65536.0), clip.bottom - 1);
  if (firstRow > lastRow) return;
  // Must come before the walking: it clears the previous polygon's crossings and makes the table
  // tall enough, and WalkEdge skips rows beyond its end.
  Table().ResetRows(firstRow, lastRow);
  for (size_t i = 0; i < 4; ++i) WalkEdge(vertices[i], vertices[(i + 1) % 4], clip, carried);
}

Attributes RowEndAttributes(int32_t x, CIntPoint texture, uint32_t color) {
  Attributes a{};
  a[kX] = x;
  a[kU] = texture.x;
  a[kV] = texture.y;
  SetColorAttributes(a, color);
  return a;
}

// The common part of the four span readers: the run, and for the carried
// attributes their values at the centre of pixel x0 and their steps.
bool ReadSpan(int32_t row, const CIntRect& clip, Carried carried, SpanRun& run, Attributes& start,
              Attributes& step) {
  run = SpanRun{};
  const SpanRow* span = Table().Find(row);
  if (!span) return false;
  const double xl = span->leftX / 65536.0;
  const double xr = span->rightX / 65536.0;
  // Crossings at 2.25 and 6.25 give x0 = 2 and x1 = 6, thus four pixels, if the clip does not cut
  // them.
  run.x0 = std::max(RoundToInt(xl), clip.left);
  run.x1 = std::min(RoundToInt(xr), clip.right);
  // In a row without a crossing the markers put the left end far right of the right end, so it
  // fails here too. Start and step are then still as the caller set them.
  if (int64_t(run.x1) - run.x0 <= 0) return false;
  run.count = run.x1 - run.x0;

  const Attributes left = RowEndAttributes(span->leftX, span->leftTexture, span->leftColor);
  const Attributes right = RowEndAttributes(span->rightX, span->rightTexture, span->rightColor);
  const double t = run.x0 - xl + 0.5;
  for (int i = kU; i < kAttributeCount; ++i) {
    if (!carried.Has(i)) continue;
    // With u going from 0 to 4.0 between 2.25 and 6.25 the step is 65536, and t = 0.25 makes the
    // start 16384, a quarter texel. Spans narrower than a tenth of a pixel get step 0 and hold the
    // left value.
    step[i] = xr - xl < 0.1 ? 0 : TruncToInt(double(right[i] - left[i]) * (1.0 / (xr - xl)));
    start[i] = TruncToInt(t * double(step[i]) + double(left[i]));
  }
  return true;
}

SpanTexture TextureOf(const Attributes& start, const Attributes& step) {
  return SpanTexture{int32_t(start[kU]), int32_t(start[kV]), int32_t(step[kU]), int32_t(step[kV])};
}

// SpanShade lists alpha last, while the accumulators hold it first.
SpanShade ShadeOf(const Attributes& start, const Attributes& step) {
  return SpanShade{int32_t(start[kR]), int32_t(start[kG]), int32_t(start[kB]), int32_t(start[kA]),
                   int32_t(step[kR]),  int32_t(step[kG]),  int32_t(step[kB]),  int32_t(step[kA])};
}

constexpr Carried kPlain{false, false};
constexpr Carried kTextured{true, false};
constexpr Carried kShaded{false, true};
constexpr Carried kTexturedShaded{true, true};

}  // namespace

void BuildSpanTable(const CIntRect& clip, const FixedQuad& corners, int32_t& firstRow, int32_t& lastRow) {
  Build(clip, MakeVertices(corners, nullptr, nullptr), kPlain, firstRow, lastRow);
}

void BuildSpanTableTextured(const CIntRect& clip, const FixedQuad& corners, const FixedQuad& texture,
                            int32_t& firstRow, int32_t& lastRow) {
  Build(clip, MakeVertices(corners, &texture, nullptr), kTextured, firstRow, lastRow);
}

void BuildSpanTableShaded(const CIntRect& clip, const FixedQuad& corners, const CornerColors& colors,
                          int32_t& firstRow, int32_t& lastRow) {
  Build(clip, MakeVertices(corners, nullptr, &colors), kShaded, firstRow, lastRow);
}

void BuildSpanTableTexturedShaded(const CIntRect& clip, const FixedQuad& corners, const FixedQuad& texture,
                                  const CornerColors& colors, int32_t& firstRow, int32_t& lastRow) {
  Build(clip, MakeVertices(corners, &texture, &colors), kTexturedShaded, firstRow, lastRow);
}

// Resets nothing: the edge is added to whatever spans the table's rows already hold.
void WalkSpanEdge(const SpanVertex& start, const SpanVertex& end, const CIntRect& clip) {
  WalkEdge(start, end, clip, kPlain);
}

void WalkSpanEdgeTextured(const SpanVertex& start, const SpanVertex& end, const CIntRect& clip) {
  WalkEdge(start, end, clip, kTextured);
}

void WalkSpanEdgeShaded(const SpanVertex& start, const SpanVertex& end, const CIntRect& clip) {
  WalkEdge(start, end, clip, kShaded);
}

void WalkSpanEdgeTexturedShaded(const SpanVertex& start, const SpanVertex& end, const CIntRect& clip) {
  WalkEdge(start, end, clip, kTexturedShaded);
}

bool GetSpan(int32_t row, const CIntRect& clip, SpanRun& run) {
  Attributes start{}, step{};
  return ReadSpan(row, clip, kPlain, run, start, step);
}

// The texture is written even when the row is not covered, and is then all zero.
bool GetSpanTextured(int32_t row, const CIntRect& clip, SpanRun& run, SpanTexture& texture) {
  Attributes start{}, step{};
  const bool covered = ReadSpan(row, clip, kTextured, run, start, step);
  texture = TextureOf(start, step);
  return covered;
}

bool GetSpanShaded(int32_t row, const CIntRect& clip, SpanRun& run, SpanShade& shade) {
  Attributes start{}, step{};
  const bool covered = ReadSpan(row, clip, kShaded, run, start, step);
  shade = ShadeOf(start, step);
  return covered;
}

bool GetSpanTexturedShaded(int32_t row, const CIntRect& clip, SpanRun& run, SpanTexture& texture,
                           SpanShade& shade) {
  Attributes start{}, step{};
  const bool covered = ReadSpan(row, clip, kTexturedShaded, run, start, step);
  texture = TextureOf(start, step);
  shade = ShadeOf(start, step);
  return covered;
}

}  // namespace kvq
