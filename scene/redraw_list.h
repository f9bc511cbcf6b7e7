#pragma once

#include <cstddef>
#include <vector>

#include "graphics/int_rect.h"

// The rectangles, in screen coordinates, that one node redraws in a frame.
// The list keeps its storage between frames, so a steady frame allocates
// nothing.
namespace kvq {

class CRedrawList {
 public:
  CRedrawList() = default;
  // A copy starts empty: the rectangles belong to the frame of the node copied.
  CRedrawList(const CRedrawList&) {}
  CRedrawList& operator=(const CRedrawList&) = delete;

  // The node's share of the frame's uncovered rectangles: the parts that the
  // drawn rectangle (cut to the clip) overlaps join the list; the parts that
  // the covered rectangle (what an opaque node paints; empty for any other)
  // overlaps are cut out of rects, so nodes below it never redraw them. Then
  // rectangles that share a whole edge merge.
  void AddDrawnArea(std::vector<CIntRect>& rects, const CIntRect& drawn, const CIntRect& covered,
                    const CIntRect* clip);
  // Repeats passes over the list while a pass merged two rectangles.
  void MergeAdjacent();
  void Add(const CIntRect& rect) { m_rects.push_back(rect); }
  void Clear() { m_rects.clear(); }

  bool IsEmpty() const { return m_rects.empty(); }
  size_t GetCount() const { return m_rects.size(); }
  const std::vector<CIntRect>& GetRects() const { return m_rects; }

 private:
  void AddIntersections(const std::vector<CIntRect>& rects, const CIntRect& drawn);
  void CutCovered(std::vector<CIntRect>& rects, const CIntRect& covered);

  std::vector<CIntRect> m_rects;
  std::vector<CIntRect> m_uncovered;  // the frame's rectangles being rebuilt by CutCovered
};

}  // namespace kvq
