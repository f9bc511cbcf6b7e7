/*
 * Turns two loaded grids of offsets into a moving mesh and draws a picture or a flat colour
 * through it, cell by cell. OnStart loads both maps; ComputeGrid blends them for a progress and a
 * content size and caches the points with their bounds, which GetPoints and GetDrawRect hand out.
 * The drawing methods call ComputeGrid first and MapPoints second, because MapPoints reads the
 * cached points and CellCorners reads the mapped ones. Const queries share that cache, so asking
 * for another size overwrites the points an earlier GetPoints call returned by reference.
 */
#include "scene/map_transform_effect.h"

#include <algorithm>
#include <limits>

#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/span_fills.h"
#include "scene/scene_rects.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kMapTransformEffectFile = 20174;
constexpr int kLineNoPicture = 160;

// A coordinate as a 32-bit integer, truncated toward zero; values beyond the
// range (from maps with absurd offsets) stop at its ends instead of wrapping.
int32_t ToInt32(double value) {
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  // The tests are negated so that NaN, which fails the first comparison, returns here and does not
  // reach the cast, where it would be undefined.
  if (!(value > kLow)) return std::numeric_limits<int32_t>::min();
  if (!(value < kHigh)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Whole pixels to 16.16 fixed point: 3 becomes 196608. From 32768 on the product no longer fits
// and stops at the 32-bit maximum.
int32_t Fixed(int64_t value) { return ToInt32(static_cast<double>(value) * 65536.0); }

}  // namespace

CMapTransformEffect::CMapTransformEffect(const CFilePath& beginMap, const CFilePath& endMap, uint32_t time,
                                         EasingFunction curve)
    : CTimedDrawEffect(time, 0.0, 1.0, curve, kMapTransformEffectFile, 0),  // a progress 0..1 is always in range
      m_beginPath(beginMap),
      m_endPath(endMap) {}

CMapTransformEffect::CMapTransformEffect(const CMapTransformEffect& other)
    : CTimedDrawEffect(other), m_beginPath(other.m_beginPath), m_endPath(other.m_endPath) {}

void CMapTransformEffect::OnStart() {
  // -1 lies outside the progress range 0..1, so the next ComputeGrid misses the cache and uses the
  // new maps even when the size is unchanged.
  m_gridProgress = -1.0;
  m_columns = m_rows = 0;
  m_begin.clear();
  m_end.clear();
  m_current.clear();
  CGridMap begin;
  CGridMap end;
  LoadGridMap(m_beginPath, begin);
  // The begin grid goes along with the end map because ComputeGrid uses one index for both point
  // lists; they must match in size.
  LoadGridMap(m_endPath, end, &begin);
  m_columns = begin.columns;
  m_rows = begin.rows;
  m_begin = std::move(begin.points);
  m_end = std::move(end.points);
}

void CMapTransformEffect::ComputeGrid(int32_t width, int32_t height) const {
  const double p = GetValue();
  if (p == m_gridProgress && width == m_gridWidth && height == m_gridHeight) return;
  m_gridProgress = p;
  m_gridWidth = width;
  m_gridHeight = height;
  m_current.resize(m_begin.size());
  m_bounds = CIntRect{};
  for (int32_t j = 0; j < m_rows; ++j) {
    for (int32_t k = 0; k < m_columns; ++k) {
      const size_t i = static_cast<size_t>(j) * m_columns + k;
      // Map points are offsets from an even grid over the content. With width 100 and 5 columns,
      // column 1 has its base at 25; offsets 10 and 30 at progress 0.5 give 0.5 * 20 + 25 + 10 =
      // 45. The 64-bit product keeps k * width from overflowing.
      const int64_t baseX = int64_t{k} * width / (m_columns - 1);
      const int64_t baseY = int64_t{j} * height / (m_rows - 1);
      const CIntPoint& from = m_begin[i];
      const CIntPoint& to = m_end[i];
      CIntPoint& point = m_current[i];
      point.x = ToInt32(p * (static_cast<double>(to.x) - from.x) + static_cast<double>(baseX) + from.x);
      point.y = ToInt32(p * (static_cast<double>(to.y) - from.y) + static_cast<double>(baseY) + from.y);
      constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
      // A point has no extent, so it enters the bounds as a one-pixel rectangle; at the largest
      // integer the far edge stays put, since adding 1 would overflow.
      const CIntRect pixel{point.x, point.y, point.x == kLast ? point.x : point.x + 1,
                           point.y == kLast ? point.y : point.y + 1};
      RectUnion(m_bounds, m_bounds, pixel);
    }
  }
}

const std::vector<CIntPoint>& CMapTransformEffect::GetPoints(int32_t width, int32_t height) const {
  ComputeGrid(width, height);
  return m_current;
}

CIntRect CMapTransformEffect::GetDrawRect(int32_t width, int32_t height) const {
  ComputeGrid(width, height);
  return m_bounds;
}

void CMapTransformEffect::MapPoints(const CDrawTransform& transform) {
  m_mapped.resize(m_current.size());
  for (size_t i = 0; i < m_current.size(); ++i) {
    CDoublePoint mapped{static_cast<double>(m_current[i].x), static_cast<double>(m_current[i].y)};
    transform.TransformPoint(mapped);
    m_mapped[i] = {ToInt32(mapped.x * 65536.0), ToInt32(mapped.y * 65536.0)};
  }
}

void CMapTransformEffect::CellCorners(int32_t row, int32_t column, CIntPoint corners[4]) const {
  // Points lie row by row: with 4 columns, cell (1, 2) takes points 6, 7, 11 and 10. This order,
  // clockwise from the top left, must match the source corners passed in DrawImage.
  const size_t top = static_cast<size_t>(row) * m_columns + column;
  const size_t bottom = top + m_columns;
  corners[0] = m_mapped[top];
  corners[1] = m_mapped[top + 1];
  corners[2] = m_mapped[bottom + 1];
  corners[3] = m_mapped[bottom];
}

void CMapTransformEffect::DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform,
                                    const CIntRect* sourceRect, const CIntRect* clip, BlendMode blend, bool smooth,
                                    uint32_t /*tint*/) {
  if (!source && !sourceRect) RaiseScriptInternalError(kMapTransformEffectFile, kLineNoPicture);
  if (!source || m_columns < 2 || m_rows < 2) return;
  const int32_t w = sourceRect ? sourceRect->Width() : source->GetWidth();
  const int32_t h = sourceRect ? sourceRect->Height() : source->GetHeight();
  const int64_t sx = sourceRect ? sourceRect->left : 0;
  const int64_t sy = sourceRect ? sourceRect->top : 0;
  ComputeGrid(w, h);
  MapPoints(transform);
  const auto opacity = static_cast<int32_t>(transform.opacity * 255.0);
  const auto fill = smooth ? FillSpansTexturedSmooth : FillSpansTextured;
  for (int32_t r = 0; r + 1 < m_rows; ++r) {
    const int32_t y0 = Fixed(sy + int64_t{r} * h / (m_rows - 1));
    // The far source edge stops one 1/65536 step before the next cell's start. With height 100, 5
    // rows and no offset, the first cell ends at 25 * 65536 - 1 = 1638399, still inside pixel row
    // 24.
    const int32_t y1 = Fixed(sy + int64_t{r + 1} * h / (m_rows - 1)) - 1;
    for (int32_t c = 0; c + 1 < m_columns; ++c) {
      const int32_t x0 = Fixed(sx + int64_t{c} * w / (m_columns - 1));
      const int32_t x1 = Fixed(sx + int64_t{c + 1} * w / (m_columns - 1)) - 1;
      CIntPoint corners[4];
      CellCorners(r, c, corners);
      fill(target, corners[0], corners[1], corners[2], corners[3], clip, *source, {x0, y0}, {x1, y0}, {x1, y1},
           {x0, y1}, opacity, blend);
    }
  }
}

void CMapTransformEffect::Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width,
                               int32_t height, const CIntRect* clip, BlendMode blend) {
  if (m_columns < 2 || m_rows < 2) return;
  ComputeGrid(width, height);
  // The colour's own alpha is scaled by the opacity: 0x80 at 0.5 gives 64. A result of 0 ends the
  // call before any point is mapped.
  const auto alpha = static_cast<uint32_t>(std::clamp((color >> 24) * transform.opacity, 0.0, 255.0));
  if (alpha == 0) return;
  MapPoints(transform);
  const uint32_t shown = (color & 0x00FFFFFFu) | (alpha << 24);
  for (int32_t r = 0; r + 1 < m_rows; ++r) {
    for (int32_t c = 0; c + 1 < m_columns; ++c) {
      CIntPoint corners[4];
      CellCorners(r, c, corners);
      FillSpansColor(target, corners[0], corners[1], corners[2], corners[3], clip, shown, blend);
    }
  }
}

}  // namespace kvq
