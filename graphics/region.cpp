/*
 * Builds pixel regions from rectangles, ellipses, polygons and strokes, and combines, moves,
 * scales, measures and paints them. The shape builders produce raw runs per row and hand them to
 * FromRows, which normalizes each row and trims empty rows at both ends. Combine gets sorted runs
 * straight from CombineRows and needs only the trim. The queries rely on the resulting form: runs
 * sorted, disjoint and not touching, first and last row not empty, and an empty region with no
 * rows and top 0. Equality compares the stored rows directly, so code that changes them must
 * restore that form.
 */
#include "graphics/region.h"

#include <algorithm>
#include <cmath>

#include "graphics/image32.h"

namespace kvq {

namespace {

// Shared empty row, so that GetRow can return a reference for rows outside the region too.
const std::vector<CRegionSpan> kNoSpans;

// The runs as they come (unsorted, overlapping) made sorted and disjoint.
void NormalizeRow(std::vector<CRegionSpan>& row) {
  // Once sorted by left end, a run can only join the last one kept. The kept runs are packed into
  // the front of the same vector; out never passes the run being read, so no unread run is
  // overwritten.
  std::sort(row.begin(), row.end(), [](const CRegionSpan& a, const CRegionSpan& b) { return a.left < b.left; });
  size_t out = 0;
  for (const CRegionSpan& span : row) {
    if (span.right <= span.left) continue;
    // The <= also joins runs that merely touch: {5,9}, {1,3}, {3,6} become the single run {1,9}.
    // With < the same pixels could be stored in two ways and compare unequal.
    if (out > 0 && span.left <= row[out - 1].right) {
      row[out - 1].right = std::max(row[out - 1].right, span.right);
    } else {
      row[out++] = span;
    }
  }
  row.resize(out);
}

// With a and b both false each operation gives false, so a result never reaches outside the union
// of its operands. kDiff is the one operation where the order of a and b matters.
bool Apply(RegionCombine op, bool a, bool b) {
  switch (op) {
    case RegionCombine::kOr:
      return a || b;
    case RegionCombine::kAnd:
      return a && b;
    case RegionCombine::kDiff:
      return a && !b;
    case RegionCombine::kXor:
      return a != b;
  }
  return false;
}

// The cursor only moves forward, so calls that share one must pass x in ascending order. A whole
// row is then walked once instead of being searched for each x.
bool RowHas(const std::vector<CRegionSpan>& row, size_t& cursor, int32_t x) {
  while (cursor < row.size() && row[cursor].right <= x) ++cursor;
  return cursor < row.size() && row[cursor].left <= x;
}

// Cuts the row at each run end of both inputs. Between two neighbouring cuts neither input
// changes, so testing the left cut decides the whole piece. For {0,10} minus {4,6} the cuts are 0,
// 4, 6, 10 and the result is {0,4}, {6,10}.
std::vector<CRegionSpan> CombineRows(const std::vector<CRegionSpan>& a, const std::vector<CRegionSpan>& b,
                                     RegionCombine op) {
  std::vector<int32_t> cuts;
  cuts.reserve(2 * (a.size() + b.size()));
  for (const auto* row : {&a, &b}) {
    for (const CRegionSpan& span : *row) {
      cuts.push_back(span.left);
      cuts.push_back(span.right);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<CRegionSpan> out;
  size_t ca = 0;
  size_t cb = 0;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (!Apply(op, RowHas(a, ca, cuts[i]), RowHas(b, cb, cuts[i]))) continue;
    // Neighbouring pieces that both belong to the result grow one run, which keeps the output free
    // of touching runs without a pass through NormalizeRow.
    if (!out.empty() && out.back().right == cuts[i]) {
      out.back().right = cuts[i + 1];
    } else {
      out.push_back({cuts[i], cuts[i + 1]});
    }
  }
  return out;
}

int32_t ClampToInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// An edge of a polygon with its upper end first; dir is +1 for an edge that
// runs downwards in the polygon's order, -1 upwards.
struct ScanEdge {
  int64_t x0, y0, x1, y1;
  int dir;
};

// The first column whose pixel centre lies at or right of the edge's
// crossing with row y's centre line, exactly: the crossing is N / D with
// D = 2 (y1 - y0) and N = 2 x0 (y1 - y0) + (2 y + 1 - 2 y0)(x1 - x0). The
// products of 32-bit coordinates need more than 64 bits.
int64_t FirstColumnRightOf(const ScanEdge& e, int64_t y) {
  using Wide = __int128;
  const Wide d = 2 * Wide{e.y1 - e.y0};
  const Wide n = 2 * Wide{e.x0} * (e.y1 - e.y0) + Wide{2 * y + 1 - 2 * e.y0} * (e.x1 - e.x0);
  // The wanted column is the smallest c with c + 0.5 >= N / D, which is (2N - D) / (2D) rounded
  // up. For the edge (0,0) to (4,4) and y = 1, D is 8 and N is 12, so a = 16 and b = 16 give
  // column 1, whose centre 1.5 lies exactly on the crossing.
  const Wide a = 2 * n - d;
  const Wide b = 2 * d;
  // Integer division rounds toward zero, so a negative a needs its own form to round down.
  const Wide floor = a >= 0 ? a / b : -((-a + b - 1) / b);
  const Wide column = a % b == 0 ? floor : floor + 1;
  return static_cast<int64_t>(std::clamp<Wide>(column, INT64_MIN / 2, INT64_MAX / 2));
}

// The centres (x + 0.5) of the ellipse's pixels on one row, as a run.
CRegionSpan EllipseRun(double cx, double rx, double halfWidth) {
  // Both ends include a centre exactly on the outline. With cx = 2, rx = 2 and halfWidth = 1 the
  // run is {0,4}. A narrow row can hold no centre and give an empty run, which NormalizeRow drops.
  return {ClampToInt(static_cast<int64_t>(std::ceil(cx - rx * halfWidth - 0.5))),
          ClampToInt(static_cast<int64_t>(std::floor(cx + rx * halfWidth - 0.5)) + 1)};
}

}  // namespace

CRegion CRegion::FromRows(int32_t top, std::vector<Row> rows) {
  CRegion region;
  region.m_top = top;
  region.m_rows = std::move(rows);
  for (Row& row : region.m_rows) NormalizeRow(row);
  region.Trim();
  return region;
}

void CRegion::Trim() {
  size_t first = 0;
  while (first < m_rows.size() && m_rows[first].empty()) ++first;
  size_t last = m_rows.size();
  while (last > first && m_rows[last - 1].empty()) --last;
  // All empty regions get the same top, so they compare equal whatever they were made from.
  if (first == last) {
    m_rows.clear();
    m_top = 0;
    return;
  }
  // The tail goes first, because erasing the front would shift the rows that last counts. Empty
  // rows in the middle stay, since a row's index is its y minus m_top.
  m_rows.erase(m_rows.begin() + static_cast<ptrdiff_t>(last), m_rows.end());
  m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<ptrdiff_t>(first));
  m_top += static_cast<int32_t>(first);
}

CRegion CRegion::FromRect(const CIntRect& rect) {
  if (rect.IsEmpty()) return {};
  return FromRows(rect.top, std::vector<Row>(static_cast<size_t>(rect.Height()), Row{{rect.left, rect.right}}));
}

CRegion CRegion::FromEllipse(const CIntRect& rect) {
  // Corners as large as the rectangle make both corner centres coincide, leaving no straight part.
  return FromRoundRect(rect, rect.Width(), rect.Height());
}

CRegion CRegion::FromRoundRect(const CIntRect& rect, int32_t cornerWidth, int32_t cornerHeight) {
  if (rect.IsEmpty()) return {};
  const double rx = std::clamp<double>(cornerWidth, 0, rect.Width()) / 2.0;
  const double ry = std::clamp<double>(cornerHeight, 0, rect.Height()) / 2.0;
  // A zero radius means square corners, and would be a division by zero below.
  if (rx <= 0 || ry <= 0) return FromRect(rect);
  // The corner ellipses' centres; between them the rows run straight.
  const double leftCx = rect.left + rx;
  const double rightCx = static_cast<double>(rect.right) - rx;
  const double topCy = rect.top + ry;
  const double bottomCy = static_cast<double>(rect.bottom) - ry;
  std::vector<Row> rows(static_cast<size_t>(rect.Height()));
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const double py = y + 0.5;
    // Vertical distance from the nearer corner centre in units of ry; 0 between the centres, which
    // gives the full width. For a 4 by 4 ellipse, row 0 has dy = 0.75 and half about 0.66, giving
    // {1,3}; row 1 gives {0,4}.
    const double dy = py < topCy ? (topCy - py) / ry : py > bottomCy ? (py - bottomCy) / ry : 0.0;
    if (dy > 1.0) continue;
    const double half = std::sqrt(1.0 - dy * dy);
    const CRegionSpan left = EllipseRun(leftCx, rx, half);
    const CRegionSpan right = EllipseRun(rightCx, rx, half);
    rows[static_cast<size_t>(y - rect.top)].push_back({left.left, right.right});
  }
  return FromRows(rect.top, std::move(rows));
}

CRegion CRegion::FromPolygon(const std::vector<CIntPoint>& points, const CIntRect* limit) {
  return FromPolygon(points.data(), points.size(), limit);
}

CRegion CRegion::FromPolygon(const CIntPoint* points, size_t count, const CIntRect* limit) {
  if (count < 3) return {};
  std::vector<ScanEdge> edges;
  int64_t top = INT64_MAX;
  int64_t bottom = INT64_MIN;
  for (size_t i = 0; i < count; ++i) {
    const CIntPoint& a = points[i];
    const CIntPoint& b = points[(i + 1) % count];
    // A horizontal edge crosses no row's centre line, and its zero height would be the divisor in
    // FirstColumnRightOf.
    if (a.y == b.y) continue;
    edges.push_back(a.y < b.y ? ScanEdge{a.x, a.y, b.x, b.y, 1} : ScanEdge{b.x, b.y, a.x, a.y, -1});
    top = std::min<int64_t>(top, edges.back().y0);
    bottom = std::max<int64_t>(bottom, edges.back().y1);
  }
  if (limit != nullptr) {
    top = std::max<int64_t>(top, limit->top);
    bottom = std::min<int64_t>(bottom, limit->bottom);
  }
  if (edges.empty() || top >= bottom) return {};
  std::sort(edges.begin(), edges.end(), [](const ScanEdge& a, const ScanEdge& b) { return a.y0 < b.y0; });
  std::vector<Row> rows(static_cast<size_t>(bottom - top));
  std::vector<const ScanEdge*> active;
  std::vector<std::pair<int64_t, int>> crossings;
  size_t next = 0;
  for (int64_t y = top; y < bottom; ++y) {
    while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
    // An edge covers rows y0 to y1 - 1, so a corner shared by two edges is not counted twice.
    // Edges that end above the limit's top are added and removed again on the first row.
    std::erase_if(active, [y](const ScanEdge* e) { return e->y1 <= y; });
    crossings.clear();
    for (const ScanEdge* e : active) crossings.emplace_back(FirstColumnRightOf(*e, y), e->dir);
    std::sort(crossings.begin(), crossings.end());
    Row& row = rows[static_cast<size_t>(y - top)];
    int winding = 0;
    int64_t start = 0;
    for (const auto& [x, dir] : crossings) {
      const int before = winding;
      winding += dir;
      // A run lasts while the winding is not 0. Crossings 0 and 2 going down, then 4 and 6 going
      // up, count 1, 2, 1, 0 and give the one run {0,6}.
      if (before == 0 && winding != 0) start = x;
      if (before != 0 && winding == 0) row.push_back({ClampToInt(start), ClampToInt(x)});
    }
  }
  return FromRows(static_cast<int32_t>(top), std::move(rows));
}

CRegion CRegion::FromStroke(CIntPoint from, CIntPoint to, int32_t width) {
  if (width <= 1) width = 1;
  const double half = width / 2.0;
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  const double length = std::hypot(dx, dy);
  auto cap = [&](CIntPoint p) {
    const int32_t l = static_cast<int32_t>(std::lround(p.x - half));
    const int32_t t = static_cast<int32_t>(std::lround(p.y - half));
    return FromEllipse({l, t, l + width, t + width});
  };
  CRegion stroke = cap(from);
  stroke.Combine(cap(to), RegionCombine::kOr);
  // Equal end points leave just the round cap, and have no direction to divide by.
  if (length > 0) {
    // The stroke's unit normal scaled to half the width. From (0,0) to (10,0) with width 4 it is
    // (0,2), and the body spans y from -2 to 2.
    const double nx = -dy / length * half;
    const double ny = dx / length * half;
    auto corner = [](double x, double y) {
      return CIntPoint{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
    };
    const CIntPoint body[4] = {corner(from.x + nx, from.y + ny), corner(to.x + nx, to.y + ny),
                               corner(to.x - nx, to.y - ny), corner(from.x - nx, from.y - ny)};
    stroke.Combine(FromPolygon(body, 4), RegionCombine::kOr);
  }
  return stroke;
}

const std::vector<CRegionSpan>& CRegion::GetRow(int32_t y) const {
  if (y < m_top || y >= GetBottom()) return kNoSpans;
  return m_rows[static_cast<size_t>(y - m_top)];
}

void CRegion::Combine(const CRegion& other, RegionCombine op) {
  if (IsEmpty() && other.IsEmpty()) return;
  // An empty region's top of 0 is left out, or it would stretch the range to row 0.
  const int32_t top = IsEmpty() ? other.m_top : other.IsEmpty() ? m_top : std::min(m_top, other.m_top);
  const int32_t bottom = IsEmpty()         ? other.GetBottom()
                         : other.IsEmpty() ? GetBottom()
                                           : std::max(GetBottom(), other.GetBottom());
  std::vector<Row> rows(static_cast<size_t>(bottom - top));
  for (int32_t y = top; y < bottom; ++y) rows[static_cast<size_t>(y - top)] = CombineRows(GetRow(y), other.GetRow(y), op);
  // The members change only after all rows are computed, so other may be this same region.
  m_top = top;
  m_rows = std::move(rows);
  Trim();
}

void CRegion::Offset(int32_t dx, int32_t dy) {
  if (IsEmpty()) return;
  m_top += dy;
  for (Row& row : m_rows) {
    for (CRegionSpan& span : row) {
      span.left += dx;
      span.right += dx;
    }
  }
}

CRegion CRegion::Scaled(double sx, double sy) const {
  // Written as !(s > 0) so that NaN is refused as well.
  if (IsEmpty() || !(sx > 0) || !(sy > 0)) return {};
  // One spare row on each side covers the rounding; rows with no source stay empty and FromRows
  // trims them.
  const int64_t top = static_cast<int64_t>(std::floor(m_top * sy)) - 1;
  const int64_t bottom = static_cast<int64_t>(std::ceil(GetBottom() * sy)) + 1;
  std::vector<Row> rows(static_cast<size_t>(bottom - top));
  for (int64_t y = top; y < bottom; ++y) {
    const double source = std::floor((y + 0.5) / sy);
    if (source < m_top || source >= GetBottom()) continue;
    Row& row = rows[static_cast<size_t>(y - top)];
    for (const CRegionSpan& span : GetRow(static_cast<int32_t>(source))) {
      // Both ends use the same rounding, so runs that were apart cannot overlap. With sx = 2 the
      // run {1,3} becomes {2,6}; with sx = 0.5 it becomes {0,1}.
      row.push_back({ClampToInt(static_cast<int64_t>(std::ceil(span.left * sx - 0.5))),
                     ClampToInt(static_cast<int64_t>(std::ceil(span.right * sx - 0.5)))});
    }
  }
  return FromRows(ClampToInt(top), std::move(rows));
}

// A pixel stays in inner when the pixels w to its left and right and h above and below it are in
// the region too; the frame is the rest. A 10 by 10 square at (0,0) with w = 2 and h = 1 has inner
// columns 2 to 7 on rows 1 to 8.
CRegion CRegion::Frame(int32_t w, int32_t h) const {
  CRegion inner = *this;
  for (const CIntPoint shift : {CIntPoint{-w, 0}, CIntPoint{w, 0}, CIntPoint{0, -h}, CIntPoint{0, h}}) {
    CRegion moved = *this;
    moved.Offset(shift.x, shift.y);
    inner.Combine(moved, RegionCombine::kAnd);
  }
  CRegion frame = *this;
  frame.Combine(inner, RegionCombine::kDiff);
  return frame;
}

CIntRect CRegion::GetBounds() const {
  if (IsEmpty()) return {};
  // A region that is not empty has at least one run, so the extreme start values are always
  // replaced. Trimmed rows make top and bottom exact already.
  CIntRect bounds{INT32_MAX, m_top, INT32_MIN, GetBottom()};
  for (const Row& row : m_rows) {
    if (row.empty()) continue;
    bounds.left = std::min(bounds.left, row.front().left);
    bounds.right = std::max(bounds.right, row.back().right);
  }
  return bounds;
}

bool CRegion::Contains(int32_t x, int32_t y) const {
  for (const CRegionSpan& span : GetRow(y)) {
    // Runs are sorted, so no later one can hold x either.
    if (x < span.left) return false;
    if (x < span.right) return true;
  }
  return false;
}

int64_t CRegion::CountPixels() const {
  int64_t count = 0;
  for (const Row& row : m_rows) {
    for (const CRegionSpan& span : row) count += span.right - span.left;
  }
  return count;
}

void CRegion::Fill(CImage32& picture, uint32_t value) const {
  if (!picture.IsValid()) return;
  const int32_t from = std::max(m_top, 0);
  const int32_t to = std::min(GetBottom(), picture.GetHeight());
  for (int32_t y = from; y < to; ++y) {
    uint32_t* line = picture.GetRow(y);
    for (const CRegionSpan& span : GetRow(y)) {
      const int32_t left = std::max(span.left, 0);
      const int32_t right = std::min(span.right, picture.GetWidth());
      // A run wholly outside the picture ends up reversed, such as {-5,-2} giving left 0 and right
      // -2, and must not reach std::fill.
      if (left < right) std::fill(line + left, line + right, value);
    }
  }
}

}  // namespace kvq
