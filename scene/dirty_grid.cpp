/*
 * Collects a frame's changed areas per cell and joins them into fewer rectangles. AddRect grows a
 * cell's dirty part, limited to what is still visible, and AddOpaqueRect shrinks that visible
 * part, so an opaque rectangle affects only the rectangles added after it. Both go through
 * VisitOpenCells, which passes over cells that are full or covered. MergeRects comes once the
 * frame's rectangles are in, and Reset readies the grid for new ones.
 */
#include "scene/dirty_grid.h"

#include <algorithm>

#include "scene/scene_rects.h"

namespace kvq {
namespace {

bool InRange(int value, int first, int end) { return first <= value && value < end; }

}  // namespace

void CDirtyGrid::Setup(int columns, int rows, int width, int height) {
  m_cells.clear();
  m_columns = std::max(columns, 0);
  m_rows = std::max(rows, 0);
  m_width = width;
  m_height = height;
  // Zero columns or rows give a cell size of 0, which TouchedCells checks before it divides.
  m_cellWidth = m_columns > 0 ? width / m_columns : 0;
  m_cellHeight = m_rows > 0 ? height / m_rows : 0;
  m_cells.resize(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows));
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_columns; ++c) {
      CDirtyGridCell& cell = At(c, r);
      cell.cell = {c * m_cellWidth, r * m_cellHeight, (c + 1) * m_cellWidth, (r + 1) * m_cellHeight};
      cell.visible = cell.cell;
    }
  }
  m_fullCount = 0;
  m_coveredCount = 0;
  m_clean = true;
}

void CDirtyGrid::MarkAll() {
  m_clean = false;
  m_fullCount = m_coveredCount = CellCount();
  for (CDirtyGridCell& cell : m_cells) {
    cell.dirty = cell.cell;
    // Setting both flags makes VisitOpenCells skip each cell, so later rectangles cost little and
    // cannot alter the marks.
    cell.full = cell.covered = true;
  }
}

void CDirtyGrid::Reset() {
  // The shortcut holds because VisitOpenCells and MarkAll clear m_clean before they change a cell.
  if (m_clean) return;
  m_clean = true;
  m_fullCount = m_coveredCount = 0;
  for (CDirtyGridCell& cell : m_cells) {
    cell.dirty = {};
    cell.visible = cell.cell;
    cell.full = cell.covered = false;
  }
}

CDirtyGrid::CCellRange CDirtyGrid::TouchedCells(const CIntRect& rect) const {
  if (m_cellWidth <= 0 || m_cellHeight <= 0) return {0, 0, 0, 0};
  // Starts round down and ends round up: with cells 100 wide, a rectangle from 50 to 250 touches
  // columns 0 to 2.
  return {std::max(0, rect.left / m_cellWidth), std::min(m_columns, (rect.right + m_cellWidth - 1) / m_cellWidth),
          std::max(0, rect.top / m_cellHeight), std::min(m_rows, (rect.bottom + m_cellHeight - 1) / m_cellHeight)};
}

CDirtyGrid::CCellRange CDirtyGrid::WhollyCoveredCells(const CIntRect& rect) const {
  // Rounds the other way: 50 to 250 wholly covers column 1 only. The result is not clamped, as it
  // is tested only against touched cells, and the divisions rely on VisitOpenCells having returned
  // already when the cell size is 0.
  return {(rect.left + m_cellWidth - 1) / m_cellWidth, rect.right / m_cellWidth,
          (rect.top + m_cellHeight - 1) / m_cellHeight, rect.bottom / m_cellHeight};
}

template <typename Visit>
void CDirtyGrid::VisitOpenCells(const CIntRect& rect, Visit visit) {
  if (rect.IsEmpty()) return;
  m_clean = false;
  const CCellRange touched = TouchedCells(rect);
  if (touched.firstColumn >= touched.endColumn) return;
  const CCellRange whole = WhollyCoveredCells(rect);
  for (int r = touched.firstRow; r < touched.endRow; ++r) {
    for (int c = touched.firstColumn; c < touched.endColumn; ++c) {
      CDirtyGridCell& cell = At(c, r);
      if (cell.full || cell.covered) continue;
      visit(cell, InRange(c, whole.firstColumn, whole.endColumn) && InRange(r, whole.firstRow, whole.endRow));
    }
  }
}

void CDirtyGrid::AddRect(const CIntRect& rect) {
  VisitOpenCells(rect, [&](CDirtyGridCell& cell, bool wholly) {
    if (wholly) {
      // Full means that nothing more can be added, even when the hidden part of the cell stays out
      // of the dirty rectangle.
      RectUnion(cell.dirty, cell.dirty, cell.visible);
      cell.full = true;
    } else {
      CIntRect part;
      IntersectIntRects(part, rect, cell.visible);
      RectUnion(cell.dirty, cell.dirty, part);
      cell.full = cell.dirty == cell.cell;
    }
    // Full cells are not visited again, so each is counted once and IsSaturated can compare the
    // count with the number of cells.
    if (cell.full) ++m_fullCount;
  });
}

void CDirtyGrid::AddOpaqueRect(const CIntRect& rect) {
  VisitOpenCells(rect, [&](CDirtyGridCell& cell, bool wholly) {
    if (wholly) {
      cell.covered = true;
      ++m_coveredCount;
      return;
    }
    // Only a cut that spans the visible part's whole height or width keeps it a rectangle.
    CIntRect i;
    IntersectIntRects(i, rect, cell.visible);
    CIntRect& v = cell.visible;
    // With 0 to 100 visible, a full-height cut from 0 to 30 moves the left edge to 30; one from 40
    // to 60 touches neither edge and changes nothing.
    if (i.top <= v.top && v.bottom <= i.bottom) {
      if (i.left <= v.left && v.left <= i.right) {
        v.left = i.right;
      } else if (i.left <= v.right && v.right <= i.right) {
        v.right = i.left;
      }
    } else if (i.left <= v.left && v.right <= i.right) {
      if (i.top <= v.top && v.top <= i.bottom) {
        v.top = i.bottom;
      } else if (i.top <= v.bottom && v.bottom <= i.bottom) {
        v.bottom = i.top;
      }
    }
  });
}

void CDirtyGrid::MergeRects() {
  if (m_clean) return;
  // Rows go first, since the step down needs equal left and right edges. Adding rectangles
  // afterwards would break AddRect's comparison of dirty with the cell, because merged rectangles
  // outgrow theirs.
  for (int r = 0; r < m_rows; ++r) MergeRow(r);
  for (int r = 0; r + 1 < m_rows; ++r) MergeDown(r);
}

void CDirtyGrid::MergeRow(int row) {
  for (int c = 0; c + 1 < m_columns; ++c) {
    CIntRect& a = At(c, row).dirty;
    CIntRect& b = At(c + 1, row).dirty;
    if (b.left == a.right && a.top == b.top && a.bottom == b.bottom) {
      // The right cell takes over the joined rectangle, so a run goes on growing: 0 to 100, then 0
      // to 200, then 0 to 300.
      b.left = a.left;
      a = {};
    }
  }
}

void CDirtyGrid::MergeDown(int row) {
  for (int j = 0; j < m_columns;) {
    CIntRect& a = At(j, row).dirty;
    int next = j + 1;
    if (a.left != a.right) {
      for (int k = j; k < m_columns; ++k) {
        CIntRect& s = At(k, row + 1).dirty;
        if (s.top == a.bottom && s.left == a.left && s.right == a.right) {
          s.top = a.top;
          // Zero height empties the upper rectangle. The lower one now holds both, and the next
          // row's pass can carry it further down.
          a.top = a.bottom;
          next = k + 1;
          break;
        }
      }
    }
    j = next;
  }
}

}  // namespace kvq
