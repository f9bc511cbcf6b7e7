/*
 * Picks out of the frame's shared list of uncovered rectangles the parts that one node must
 * repaint. The node's overlaps are taken first, then whatever it covers is cut from the shared
 * list, so nodes have to be handled from the topmost down. The collected parts are merged last.
 */
#include "scene/redraw_list.h"

#include <cstddef>

#include "scene/scene_rects.h"

namespace kvq {
namespace {

bool ShareWholeEdge(const CIntRect& n, const CIntRect& m) {
  if (n.left == m.left && n.right == m.right && (n.top == m.bottom || n.bottom == m.top)) return true;
  return n.top == m.top && n.bottom == m.bottom && (n.left == m.right || n.right == m.left);
}

}  // namespace

void CRedrawList::AddDrawnArea(std::vector<CIntRect>& rects, const CIntRect& drawn, const CIntRect& covered,
                               const CIntRect* clip) {
  if (drawn.IsEmpty()) return;
  const CIntRect area = ClipRect(drawn, clip);
  if (area.IsEmpty()) return;
  AddIntersections(rects, area);
  const CIntRect hidden = covered.IsEmpty() ? covered : ClipRect(covered, clip);
  // The cut must follow AddIntersections, or it would remove this node's own share from rects.
  if (!hidden.IsEmpty()) CutCovered(rects, hidden);
  MergeAdjacent();
}

void CRedrawList::AddIntersections(const std::vector<CIntRect>& rects, const CIntRect& drawn) {
  CIntRect part;
  for (const CIntRect& r : rects) {
    if (IntersectIntRects(part, r, drawn)) m_rects.push_back(part);
  }
}

void CRedrawList::CutCovered(std::vector<CIntRect>& rects, const CIntRect& covered) {
  m_uncovered.clear();
  for (const CIntRect& r : rects) SubtractRect(r, covered, m_uncovered);
  // The swap leaves the old buffer in m_uncovered, so its storage serves the next call.
  rects.swap(m_uncovered);
}

void CRedrawList::MergeAdjacent() {
  if (m_rects.size() < 2) return;
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t n = 0; n < m_rects.size(); ++n) {
      if (m_rects[n].IsEmpty()) continue;
      for (size_t m = n + 1; m < m_rects.size();) {
        if (ShareWholeEdge(m_rects[n], m_rects[m])) {
          // (0, 0, 10, 5) and (0, 5, 10, 10) become (0, 0, 10, 10). The grown rectangle may now
          // fit one already passed over, hence the repeated passes.
          RectUnion(m_rects[n], m_rects[n], m_rects[m]);
          m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(m));
          merged = true;
        } else {
          ++m;
        }
      }
    }
  }
}

}  // namespace kvq
