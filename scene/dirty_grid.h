#pragma once

#include <cstddef>
#include <vector>

#include "graphics/int_rect.h"

// A screen's grid of dirty tiles. Each frame the node tree reports what
// changed and what opaque content hides; the grid answers a short list of
// merged rectangles, at most one per cell, to redraw and copy to the window.
namespace kvq {

struct CDirtyGridCell {
  CIntRect cell;
  CIntRect dirty;    // all zeros while nothing is dirty
  CIntRect visible;  // the part of the cell not yet known to be hidden
  bool full = false;
  bool covered = false;
};

class CDirtyGrid {
 public:
  CDirtyGrid() = default;
  virtual ~CDirtyGrid() = default;

  // Builds columns x rows clean cells over width x height.
  void Setup(int columns, int rows, int width, int height);
  // Every cell wholly dirty: the next frame redraws everything.
  void MarkAll();
  void Reset();
  bool IsSaturated() const { return m_fullCount == CellCount(); }
  bool IsClean() const { return m_clean; }

  void AddRect(const CIntRect& rect);
  void AddOpaqueRect(const CIntRect& rect);
  void MergeRects();

  int GetRectCount() const { return static_cast<int>(m_cells.size()); }
  // The dirty rectangle of a cell; callers skip empty ones.
  void GetRect(int index, CIntRect& out) const { out = m_cells[static_cast<size_t>(index)].dirty; }

 private:
  // Column and row ranges, end exclusive.
  struct CCellRange {
    int firstColumn, endColumn, firstRow, endRow;
  };
  int CellCount() const { return m_columns * m_rows; }
  CCellRange TouchedCells(const CIntRect& rect) const;
  CCellRange WhollyCoveredCells(const CIntRect& rect) const;
  // Calls visit(cell, wholly) for each cell the rectangle touches that is neither full nor
  // covered yet; wholly tells whether the rectangle covers the whole cell.
  template <typename Visit>
  void VisitOpenCells(const CIntRect& rect, Visit visit);
  CDirtyGridCell& At(int column, int row) { return m_cells[static_cast<size_t>(row * m_columns + column)]; }
  void MergeRow(int row);
  void MergeDown(int row);

  int m_columns = 0;
  int m_rows = 0;
  int m_width = 0;
  int m_height = 0;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  bool m_clean = true;
  int m_fullCount = 0;
  int m_coveredCount = 0;
  std::vector<CDirtyGridCell> m_cells;
};

}  // namespace kvq
