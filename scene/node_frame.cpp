/*
 * Carries a frame through the node tree in passes that recurse with a growing transform.
 * FillDirtyGrid reports what changed, AssignRedrawRects offers the areas to repaint from the top
 * node down, DrawRedrawRects paints them from the bottom up, and ClearRedrawRects and
 * CommitDirtyRects reset the state for the next frame. m_previousRect, m_dirtyRect and m_rectList
 * share one coordinate space, the one that the transform passed to the node maps from. The commit
 * has to follow the filling of the grid, because it discards areas that the grid reads.
 */
#include "scene/dirty_grid.h"
#include "scene/node_base.h"
#include "scene/scene_rects.h"

// The per-frame passes of CNodeBase: dirty rectangles into the screen's grid,
// redraw assignment, drawing, commit, hit tests and bounds.
namespace kvq {

// Without an override a node does not clip; out stays untouched, so callers pass a null clip
// instead of it.
bool CNodeBase::GetClipRect(CIntRect& /*out*/) const { return false; }

void CNodeBase::UpdateChildrenTransform(const CDrawTransform& combined) {
  CDrawTransform scratch;
  for (auto& entry : m_childMap) entry.second->UpdateTransform(ChildLayerTransform(combined, *entry.second, scratch));
}

void CNodeBase::Invalidate() {
  for (auto& entry : m_childMap) entry.second->Invalidate();
  m_needsRedraw = true;
}

void CNodeBase::AddDirtyRect(const CIntRect& rect) { RectUnion(m_dirtyRect, m_dirtyRect, rect); }

bool CNodeBase::NeedsRedraw() const { return m_needsRedraw || !m_dirtyRect.IsEmpty() || HasPendingChanges(); }

// Asks NeedsRedraw of the children, which comes back here, so the search goes down the subtree
// until it meets the first change.
bool CNodeBase::HasPendingChanges() const {
  if (!m_rectList.empty()) return true;
  for (const CNodeBase* child : m_childList) {
    if (child->NeedsRedraw()) return true;
  }
  return false;
}

// Needed before a child changes its place in the order or leaves: its old area goes into
// m_rectList, mapped by the child transform, so that the place gets repainted. A clipping node
// also redraws itself.
void CNodeBase::TakeChildOldArea(CNodeBase& child) {
  CIntRect clip;
  const bool clipped = GetClipRect(clip);
  if (clipped) m_needsRedraw = true;
  child.TakeDirtyRects(m_rectList, GetChildTransform(), clipped ? &clip : nullptr);
}

void CNodeBase::AddMappedToGrid(CDirtyGrid& grid, const CIntRect& rect, const CDrawTransform& transform,
                                const CIntRect* clip) const {
  if (rect.IsEmpty()) return;
  grid.AddRect(ClipRect(MapRectOutward(rect, transform), clip));
}

void CNodeBase::AddMappedTo(std::vector<CIntRect>& rects, const CIntRect& rect, const CDrawTransform& transform,
                            const CIntRect* clip) const {
  const CIntRect mapped = ClipRect(MapRectOutward(rect, transform), clip);
  if (!mapped.IsEmpty()) rects.push_back(mapped);
}

void CNodeBase::FillDirtyGrid(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) {
  // A saturated grid is given no more rectangles, but the areas must still be recorded, since
  // CommitDirtyRects makes them the previous areas of the next frame.
  if (grid.IsSaturated()) {
    RecordDirtyAreas(transform, clip);
    return;
  }
  CollectDirtyRects(grid, transform, clip);
  FillChildrenDirtyGrid(grid, transform, clip);
  if (IsOpaque(transform)) {
    const CDrawTransform combined = CombineLocalTransform(transform);
    // At a fractional place the edge pixels that the drawing rounds away stay visible below.
    grid.AddOpaqueRect(ClipRect(MapRectPainted(GetRect(), combined), clip));
  }
}

void CNodeBase::RecordDirtyAreas(const CDrawTransform& transform, const CIntRect* clip) {
  if (m_needsRedraw) AddOwnDirtyArea(transform, clip);
  if (m_childList.empty()) return;
  const CDrawTransform combined = CombineChildTransform(transform);
  CDrawTransform scratch;
  for (CNodeBase* child : m_childList) child->RecordDirtyAreas(ChildLayerTransform(combined, *child, scratch), clip);
}

void CNodeBase::CollectDirtyRects(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) {
  if (m_needsRedraw) {
    // m_dirtyRect is read just below, so the node's current area has to be added first. The old
    // and the new place both go to the grid: a node moved from x 10 to x 50 uncovers the one and
    // covers the other.
    AddOwnDirtyArea(transform, clip);
    AddMappedToGrid(grid, m_previousRect, transform, clip);
    AddMappedToGrid(grid, m_dirtyRect, transform, clip);
  }
  for (const CIntRect& rect : m_rectList) AddMappedToGrid(grid, rect, transform, clip);
}

void CNodeBase::FillChildrenDirtyGrid(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) {
  if (m_childList.empty()) return;
  const CDrawTransform combined = CombineChildTransform(transform);
  CDrawTransform scratch;
  for (auto it = m_childList.rbegin(); it != m_childList.rend(); ++it) {
    (*it)->FillDirtyGrid(grid, ChildLayerTransform(combined, **it, scratch), clip);
  }
}

// Hands over the old areas of the whole subtree and forgets them, so a second call does not report
// them twice. Rectangles of deeper nodes first collect in m_rectList, mapped one level up, and
// then go on together with the node's own.
void CNodeBase::TakeDirtyRects(std::vector<CIntRect>& rects, const CDrawTransform& transform, const CIntRect* clip) {
  GatherChildDirtyRects(nullptr);
  if (!m_previousRect.IsEmpty()) {
    AddMappedTo(rects, m_previousRect, transform, clip);
    m_previousRect = CIntRect{};
  }
  for (const CIntRect& rect : m_rectList) AddMappedTo(rects, rect, transform, clip);
  m_rectList.clear();
}

void CNodeBase::GatherChildDirtyRects(const CIntRect* clip) {
  if (m_childMap.empty()) return;
  const CDrawTransform childTransform = GetChildTransform();
  for (auto& entry : m_childMap) entry.second->TakeDirtyRects(m_rectList, childTransform, clip);
}

// rects is one list for the whole walk, topmost node first. Once it is empty, the nodes further
// back return at once.
void CNodeBase::AssignRedrawRects(const CDrawTransform& transform, std::vector<CIntRect>& rects,
                                  const CIntRect* clip) {
  if (!m_effectiveVisible || rects.empty()) return;
  if (!m_childList.empty()) {
    const CDrawTransform combined = CombineChildTransform(transform);
    CDrawTransform scratch;
    for (auto it = m_childList.rbegin(); it != m_childList.rend(); ++it) {
      (*it)->AssignRedrawRects(ChildLayerTransform(combined, **it, scratch), rects, clip);
    }
  }
  AssignOwnRedrawRects(transform, rects, clip);
}

void CNodeBase::AssignOwnRedrawRects(const CDrawTransform& transform, std::vector<CIntRect>& rects,
                                     const CIntRect* clip) {
  if (!HasContent(transform)) return;
  const CIntRect drawn = GetDrawRect();
  if (drawn.IsEmpty()) return;
  const CDrawTransform combined = CombineLocalTransform(transform);
  // The touched area is rounded outward so that no edge is missed, while the covered area leaves
  // out edge pixels that the drawing rounds away. A node that is not opaque covers nothing.
  const CIntRect covered = IsOpaque(transform) ? MapRectPainted(drawn, combined) : CIntRect{};
  m_redrawList.AddDrawnArea(rects, MapRectOutward(drawn, combined), covered, clip);
}

void CNodeBase::AssignRedrawRect(const CDrawTransform& transform, const CIntRect& rect, const CIntRect* clip) {
  std::vector<CIntRect> rects{rect};
  AssignRedrawRects(transform, rects, clip);
}

// Needs the lists that AssignRedrawRects filled. The node draws before its children and these
// follow in rising z, so later ones land on top; DrawSelf runs once per rectangle.
void CNodeBase::DrawRedrawRects(CImage32& target, const CDrawTransform& transform) {
  if (!m_effectiveVisible) return;
  for (const CIntRect& rect : m_redrawList.GetRects()) {
    if (!rect.IsEmpty()) DrawSelf(target, transform, &rect);
  }
  if (m_childList.empty()) return;
  const CDrawTransform combined = CombineChildTransform(transform);
  CDrawTransform scratch;
  for (CNodeBase* child : m_childList) child->DrawRedrawRects(target, ChildLayerTransform(combined, *child, scratch));
}

void CNodeBase::ClearRedrawRects() {
  m_redrawList.Clear();
  for (CNodeBase* child : m_childList) child->ClearRedrawRects();
}

void CNodeBase::Draw(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (!m_effectiveVisible) return;
  DrawSelf(target, transform, clip);
  if (m_childList.empty()) return;
  const CDrawTransform combined = CombineChildTransform(transform);
  CDrawTransform scratch;
  for (CNodeBase* child : m_childList) child->Draw(target, ChildLayerTransform(combined, *child, scratch), clip);
}

void CNodeBase::CommitDirtyRects() {
  // A node that did not redraw keeps its previous area, since its picture still stands there.
  if (m_needsRedraw) m_previousRect = m_dirtyRect;
  m_dirtyRect = CIntRect{};
  m_rectList.clear();
  m_needsRedraw = false;
  for (auto& entry : m_childMap) entry.second->CommitDirtyRects();
}

bool CNodeBase::HitTest(double x, double y, const CDrawTransform& transform, bool forced) const {
  // forced overrides the hit mode but not the visibility. A node refused here takes its whole
  // subtree with it.
  if ((!forced && m_hitMode == kHitNone) || !m_effectiveVisible) return false;
  if (!m_childList.empty()) {
    const CDrawTransform combined = CombineChildTransform(transform);
    CDrawTransform scratch;
    for (auto it = m_childList.rbegin(); it != m_childList.rend(); ++it) {
      if ((*it)->HitTest(x, y, ChildLayerTransform(combined, **it, scratch), forced)) return true;
    }
  }
  return ContainsPoint(x, y, transform, forced);
}

// The path is put together on the way back up: the node that was hit leaves it alone, and each
// parent puts the child's name in front. For a hit on c in a/b/c it grows from "c" to "b/c" to
// "a/b/c". Pass an empty path; the starting node's own name is not part of it.
bool CNodeBase::HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                            std::string& path) const {
  if ((!forced && m_hitMode == kHitNone) || !m_effectiveVisible) return false;
  if (!m_childList.empty()) {
    const CDrawTransform combined = CombineChildTransform(transform);
    CDrawTransform scratch;
    for (auto it = m_childList.rbegin(); it != m_childList.rend(); ++it) {
      if (!(*it)->HitTestPath(x, y, ChildLayerTransform(combined, **it, scratch), forced, path)) continue;
      const std::string name = GetChildName(**it);
      path = path.empty() ? name : name + "/" + path;
      return true;
    }
  }
  return ContainsPoint(x, y, transform, forced);
}

// Measures around the node's own position: the translation is cleared before the origin is
// combined, so what the origin adds is kept. rect is widened, not set, so its starting value
// counts.
void CNodeBase::GetTreeBounds(CIntRect& rect) const {
  CDrawTransform own = m_placement.GetDrawTransform();
  own.ClearTranslation();
  if (m_originSet) own.Combine(m_origin.GetDrawTransform());
  RectUnion(rect, rect, MapRectOutward(GetRect(), own));
  CDrawTransform children = GetChildTransform();
  children.ClearTranslation();
  for (const CNodeBase* child : m_childList) child->GrowTreeBounds(rect, children);
}

void CNodeBase::GrowTreeBounds(CIntRect& rect, const CDrawTransform& transform) const {
  const CDrawTransform local = CombineLocalTransform(transform);
  RectUnion(rect, rect, MapRectOutward(GetRect(), local));
  if (m_childList.empty()) return;
  const CDrawTransform combined = CombineChildTransform(transform);
  for (const CNodeBase* child : m_childList) child->GrowTreeBounds(rect, combined);
}

// Unlike GrowTreeBounds, this counts only nodes with content, and takes their drawn area instead
// of their rect.
void CNodeBase::GetTreeDrawRect(CIntRect& rect, const CDrawTransform& transform) const {
  if (HasContent(transform)) {
    const CDrawTransform local = CombineLocalTransform(transform);
    RectUnion(rect, rect, MapRectOutward(GetDrawRect(), local));
  }
  if (m_childList.empty()) return;
  const CDrawTransform combined = CombineChildTransform(transform);
  for (const CNodeBase* child : m_childList) child->GetTreeDrawRect(rect, combined);
}

bool CNodeBase::HasContentDeep(const CDrawTransform& transform) const {
  if (HasContent(transform)) return true;
  if (m_childList.empty()) return false;
  const CDrawTransform combined = CombineChildTransform(transform);
  for (const CNodeBase* child : m_childList) {
    if (child->HasContentDeep(combined)) return true;
  }
  return false;
}

}  // namespace kvq
