/*
 * Limits a subtree to one rectangle by narrowing the clip on the way down. The drawing, redraw and
 * dirty-rectangle passes each map the window's own rectangle through a transform, intersect it
 * with the incoming clip and hand the result to the children in its place. Hit testing maps the
 * point back into window space instead. No result is kept between calls, so a change of size or
 * transform takes effect on the next pass.
 */
#include "scene/window_node.h"

#include "scene/scene_rects.h"

namespace kvq {

CWindowNode::CWindowNode(double x, double y, int z, int32_t width, int32_t height)
    : CNode(x, y, z), m_width(width), m_height(height) {}

std::unique_ptr<CNodeBase> CWindowNode::Clone() const { return std::make_unique<CWindowNode>(*this); }

bool CWindowNode::GetClipRect(CIntRect& out) const {
  // Only the local transform is applied, so the result is in the parent's coordinates, not the
  // screen's.
  out = MapRectOutward(GetDrawRect(), GetLocalTransform());
  return true;
}

bool CWindowNode::GetScreenArea(const CDrawTransform& transform, const CIntRect* clip, CIntRect& area) const {
  const CDrawTransform combined = CombineLocalTransform(transform);
  // Tested before the mapping, because an axis-aligned rectangle cannot describe a turned window;
  // area is left untouched on this path.
  if (!combined.IsVisible() || combined.HasRotation()) return false;
  area = ClipRect(MapRectOutward(GetDrawRect(), combined), clip);
  return !area.IsEmpty();
}

void CWindowNode::Draw(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  CIntRect area;
  // GetScreenArea comes last because it fills area, which is read only after it has returned true.
  if (!IsEffectivelyVisible() || GetChildren().empty() || !GetScreenArea(transform, clip, area)) return;
  const CDrawTransform combined = CombineChildTransform(transform);
  // The clip points at a local variable, so it is valid only during the call.
  for (CNodeBase* child : GetChildren()) child->Draw(target, combined, &area);
}

void CWindowNode::AssignRedrawRects(const CDrawTransform& transform, std::vector<CIntRect>& rects,
                                    const CIntRect* clip) {
  CIntRect area;
  if (!IsEffectivelyVisible() || rects.empty() || GetChildren().empty() || !GetScreenArea(transform, clip, area)) {
    return;
  }
  const CDrawTransform combined = CombineChildTransform(transform);
  const std::vector<CNodeBase*>& children = GetChildren();
  // Runs opposite to Draw: the child painted last, and so on top, is the first to see the
  // rectangles.
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->AssignRedrawRects(combined, rects, &area);
}

void CWindowNode::FillDirtyGrid(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) {
  // The window's own dirty rectangles use the incoming clip and are collected even when the area
  // left for the children is empty.
  CollectDirtyRects(grid, transform, clip);
  const CDrawTransform combined = CombineLocalTransform(transform);
  const CIntRect area = ClipRect(MapRectOutward(GetDrawRect(), combined), clip);
  if (!area.IsEmpty()) FillChildrenDirtyGrid(grid, transform, &area);
}

void CWindowNode::GatherChildDirtyRects(const CIntRect* clip) {
  // With a local transform that only moves a 100 by 50 window by (10, 20), it covers x 10 to 110;
  // a clip ending at x 60 leaves 10 to 60.
  const CIntRect area = ClipRect(MapRectOutward(GetDrawRect(), GetLocalTransform()), clip);
  if (!area.IsEmpty()) CNode::GatherChildDirtyRects(&area);
}

bool CWindowNode::HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                              std::string& path) const {
  if (GetChildren().empty()) return false;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (!combined.IsVisible() || combined.HasRotation()) return false;
  double localX = x;
  double localY = y;
  combined.InverseTransformPoint(localX, localY);
  if (!GetDrawRect().Contains(TruncToInt(localX), TruncToInt(localY))) return false;
  // The base class gets the original point and transform; the local point serves only the bounds
  // test above.
  return CNode::HitTestPath(x, y, transform, forced, path);
}

}  // namespace kvq
