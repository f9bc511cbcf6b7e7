#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/point.h"
#include "graphics/int_rect.h"

// A set of pixels kept as sorted runs per row, for outlines that are built
// from polygons, ellipses and rectangles and combined like drawing regions.
//
// A pixel (x, y) belongs to a shape when its centre (x + 0.5, y + 0.5) does:
// a polygon by the winding rule (a centre on an edge counts when the edge's
// crossing lies at or left of it), an ellipse inscribed in a rectangle when
// the centre lies inside or on it. Coordinates are 32-bit; the areas the
// region is used for are far smaller, so arithmetic on them is 64-bit.
namespace kvq {

class CImage32;

// One run of a row: the pixels left to right - 1.
struct CRegionSpan {
  int32_t left = 0;
  int32_t right = 0;
  bool operator==(const CRegionSpan&) const = default;
};

enum class RegionCombine { kOr, kAnd, kDiff, kXor };

class CRegion {
 public:
  CRegion() = default;

  static CRegion FromRect(const CIntRect& rect);
  // The ellipse inscribed in the rectangle.
  static CRegion FromEllipse(const CIntRect& rect);
  // The rectangle with its corners rounded by ellipses of the given size
  // (clamped to the rectangle's own size).
  static CRegion FromRoundRect(const CIntRect& rect, int32_t cornerWidth, int32_t cornerHeight);
  // Only the rows of the limit (when given) are converted, so that points
  // far outside the area of interest cost nothing.
  static CRegion FromPolygon(const CIntPoint* points, size_t count, const CIntRect* limit = nullptr);
  static CRegion FromPolygon(const std::vector<CIntPoint>& points, const CIntRect* limit = nullptr);
  // A straight stroke of the given width with round ends, as a wide pen draws it.
  static CRegion FromStroke(CIntPoint from, CIntPoint to, int32_t width);

  // This = this OP other.
  void Combine(const CRegion& other, RegionCombine op);
  void Offset(int32_t dx, int32_t dy);
  // Each pixel of the result takes the pixel under its centre mapped back by
  // the factors (which must be above 0; otherwise the result is empty).
  CRegion Scaled(double sx, double sy) const;
  // The pixels of the region that lie within w columns or h rows of a pixel
  // outside it: a frame w wide and h high along the inside of the border.
  CRegion Frame(int32_t w, int32_t h) const;

  bool IsEmpty() const { return m_rows.empty(); }
  // The smallest rectangle that holds every pixel; empty at (0, 0) for an empty region.
  CIntRect GetBounds() const;
  bool Contains(int32_t x, int32_t y) const;
  int64_t CountPixels() const;
  int32_t GetTop() const { return m_top; }
  int32_t GetBottom() const { return m_top + static_cast<int32_t>(m_rows.size()); }
  // The runs of row y, sorted, disjoint and not touching.
  const std::vector<CRegionSpan>& GetRow(int32_t y) const;

  // Stores the value in every pixel of the picture inside the region.
  void Fill(CImage32& picture, uint32_t value) const;

  bool operator==(const CRegion&) const = default;

 private:
  using Row = std::vector<CRegionSpan>;

  static CRegion FromRows(int32_t top, std::vector<Row> rows);
  void Trim();

  int32_t m_top = 0;
  std::vector<Row> m_rows;
};

}  // namespace kvq
