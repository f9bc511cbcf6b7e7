/*
 * Changes where and how a node is shown, and answers where that puts it on screen. Placement
 * setters share one order: leave if nothing changes, call GatherChildDirtyRects while the old
 * value still holds, store the new one, then invalidate. Global queries climb parent by parent,
 * passing each child's layer before the parent's own space. Visibility, stage and owner screen
 * travel the other way, pushed from a node down through its child map.
 */
#include "scene/node_base.h"

#include <cmath>
#include <optional>
#include <string>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "scene/node_screen.h"
#include "scene/scene_rects.h"

// Placement, transforms, visibility and stage of CNodeBase. The tree and its
// paths are in node_tree.cpp, the frame passes in node_frame.cpp.
namespace kvq {

CNodeBase::CNodeBase(double x, double y, int z)
    : m_placement(x, y, 1.0, 1.0, 1.0, 0.0), m_origin(0.0, 0.0, 1.0, 1.0, 1.0, 0.0), m_z(z),
      m_madeAt(CurrentSourceLine()) {}

std::string CNodeBase::DescribeAtMadeLine(const std::string& what) const {
  return m_madeAt ? DescribeSourceLine(*m_madeAt) + ": " + what : what;
}

// The optional is declared outside the condition so that the place scope, when there is one, still
// exists when the error is raised.
void CNodeBase::RaiseMadeLineError(int fileCode, int line, const std::string& what) const {
  std::optional<CErrorPlaceScope> place;
  if (m_madeAt) place.emplace(*m_madeAt);
  NoteErrorDetail(what);
  RaiseFatalInternalError(fileCode, line);
}

// The effective flag comes from the source's own visible flag, because a copy has no parent to
// hide it. Members not named here keep their header defaults, so a new setting has to be added to
// this list to survive copying.
CNodeBase::CNodeBase(const CNodeBase& other)
    : m_scriptVersion(other.m_scriptVersion),
      m_visible(other.m_visible),
      m_placement(other.m_placement),
      m_origin(other.m_origin),
      m_extraTransform(other.m_extraTransform),
      m_extraTransformOn(other.m_extraTransformOn),
      m_originSet(other.m_originSet),
      m_propagation(other.m_propagation),
      m_z(other.m_z),
      m_tempo(other.m_tempo),
      m_hitMode(other.m_hitMode),
      m_pathDirection(other.m_pathDirection),
      m_hiding(other.m_hiding),
      m_effectiveVisible(other.m_visible),
      m_madeAt(other.m_madeAt) {}

CNodeBase::~CNodeBase() {
  // Emptied before the children go, so a CNodeRef read during the teardown already answers null.
  if (m_selfSlot) *m_selfSlot = nullptr;
  FinalizeBase();
}

// The slot is made on the first request and shared by every later reference; it outlives the node
// for as long as one of them holds it.
CNodeRef CNodeBase::GetRef() {
  if (!m_selfSlot) m_selfSlot = std::make_shared<CNodeBase*>(this);
  return CNodeRef(m_selfSlot);
}

// A started node is hidden until it is shown, even if it was copied from a visible one. Placement,
// origin, z and tempo stay; the extra transform is switched off but its value is kept.
void CNodeBase::StartBase() {
  m_started = true;
  m_suspended = m_visible = m_extraTransformOn = m_effectiveVisible = m_hiding = false;
  m_pathDirection = 0.0;
  m_dirtyRect = m_previousRect = CIntRect{};
  m_rectList.clear();
  m_redrawList.Clear();
  for (auto& entry : m_childMap) entry.second->Invalidate();
  m_needsRedraw = true;
}

void CNodeBase::FinalizeBase() {
  m_started = m_suspended = false;
  RemoveAllChildren();
  // Removed children otherwise wait for the next ready pass; here they are flushed at once.
  FlushRemoved();
}

void CNodeBase::Suspend() {
  m_suspended = true;
  for (auto& entry : m_childMap) entry.second->Suspend();
}

// Children resume before the node's own flag clears, the reverse of Suspend, so in both walks the
// node counts as suspended while its children are called.
void CNodeBase::Resume() {
  for (auto& entry : m_childMap) entry.second->Resume();
  m_suspended = false;
}

CDoublePoint CNodeBase::GetPosition() const { return {m_placement.GetX(), m_placement.GetY()}; }

void CNodeBase::SetPosition(double x, double y) {
  if (x == m_placement.GetX() && y == m_placement.GetY()) return;
  GatherChildDirtyRects(nullptr);
  m_placement.SetPosition(x, y);
  Invalidate();
}

CDoublePoint CNodeBase::GetScale() const { return {m_placement.GetScaleX(), m_placement.GetScaleY()}; }

void CNodeBase::SetScale(double scaleX, double scaleY) {
  // Clamping comes before the comparison: at version 400 a scale of -1 becomes 0, and a node
  // already at 0 is left alone. From 500 on, -1 is stored as it is.
  if (m_scriptVersion < kDefaultScriptVersion) {
    if (scaleX < 0) scaleX = 0;
    if (scaleY < 0) scaleY = 0;
  }
  if (scaleX == m_placement.GetScaleX() && scaleY == m_placement.GetScaleY()) return;
  GatherChildDirtyRects(nullptr);
  m_placement.SetScale(scaleX, scaleY);
  Invalidate();
}

double CNodeBase::GetAngle() const { return m_placement.GetRotation(); }

void CNodeBase::SetAngle(double degrees) {
  if (degrees == m_placement.GetRotation()) return;
  GatherChildDirtyRects(nullptr);
  m_placement.SetRotation(degrees);
  Invalidate();
}

double CNodeBase::GetAlpha() const { return m_placement.GetOpacity(); }

void CNodeBase::SetAlpha(double alpha) {
  // Clamped first, so 1.5 on a node at 1.0 ends as no change and causes no redraw.
  alpha = alpha < 0.0 ? 0.0 : alpha > 1.0 ? 1.0 : alpha;
  if (alpha == m_placement.GetOpacity()) return;
  GatherChildDirtyRects(nullptr);
  m_placement.SetOpacity(alpha);
  Invalidate();
}

CDoublePoint CNodeBase::GetOrigin() const { return {-m_origin.GetX(), -m_origin.GetY()}; }

void CNodeBase::SetOrigin(double ox, double oy) {
  const CDoublePoint old = GetOrigin();
  if (ox == old.x && oy == old.y) return;
  GatherChildDirtyRects(nullptr);
  m_originSet = ox != 0.0 || oy != 0.0;
  m_origin.SetPosition(-ox, -oy);
  Invalidate();
  // Only the first flag decides this, while GetChildTransform needs all four. Children's space
  // ignores the origin, so they must be shifted by hand: moving the origin from (0, 0) to (10, 5)
  // takes a child at (30, 20) to (20, 15).
  if (!m_propagation[0]) return;
  // The children keep their place on the node's content while the content moves.
  for (auto& entry : m_childMap) {
    const CDoublePoint position = entry.second->GetPosition();
    entry.second->SetPosition(position.x + old.x - ox, position.y + old.y - oy);
  }
}

void CNodeBase::SetZ(int z) {
  if (z == m_z) {
    if (m_parent) m_parent->RestackChild(*this);
    return;
  }
  // The parent's list is sorted by z, so the parent makes the change; without one the number is
  // merely stored.
  if (m_parent) {
    m_parent->MoveChildToZ(*this, z);
  } else {
    m_z = z;
  }
}

void CNodeBase::SetTempo(double tempo) { m_tempo = tempo < 0.0 ? 0.0 : tempo; }

// While the transform is off the value is only stored, and shows once EnableExtraTransform turns
// it on.
void CNodeBase::SetExtraTransform(const CDrawTransform& transform) {
  if (m_extraTransformOn) GatherChildDirtyRects(nullptr);
  m_extraTransform = transform;
  if (m_extraTransformOn) Invalidate();
}

void CNodeBase::EnableExtraTransform(bool on) {
  if (on == m_extraTransformOn) return;
  GatherChildDirtyRects(nullptr);
  m_extraTransformOn = on;
  Invalidate();
}

void CNodeBase::SetPropagation(bool a, bool b, bool c, bool d) { m_propagation = {a, b, c, d}; }

bool CNodeBase::IsPropagating() const {
  return m_propagation[0] && m_propagation[1] && m_propagation[2] && m_propagation[3];
}

CDrawTransform CNodeBase::GetPlacementTransform() const {
  CDrawTransform transform = m_placement.GetDrawTransform();
  // Combine puts its argument on the inner side: a point passes the extra transform first, then
  // the placement.
  if (m_extraTransformOn) transform.Combine(m_extraTransform);
  return transform;
}

CDrawTransform CNodeBase::GetChildTransform() const {
  return IsPropagating() ? GetPlacementTransform() : CDrawTransform();
}

CDrawTransform CNodeBase::GetLocalTransform() const {
  CDrawTransform transform = GetPlacementTransform();
  if (m_originSet) transform.Combine(m_origin.GetDrawTransform());
  return transform;
}

CDrawTransform CNodeBase::CombineChildTransform(const CDrawTransform& transform) const {
  CDrawTransform combined = transform;
  combined.Combine(GetChildTransform());
  return combined;
}

CDrawTransform CNodeBase::CombineLocalTransform(const CDrawTransform& transform) const {
  CDrawTransform combined = transform;
  combined.Combine(GetLocalTransform());
  return combined;
}

// The incoming transform serves only the content test; the recorded rectangle is mapped by the
// local transform alone.
void CNodeBase::AddDrawRectIfShown(const CDrawTransform& transform) {
  if (HasContent(transform)) AddDirtyRect(MapRectOutward(GetDrawRect(), GetLocalTransform()));
}

CDrawTransform CNodeBase::GetChildGlobalTransform() const {
  CDrawTransform transform = m_parent ? m_parent->GetGlobalTransformOfChild(*this) : CDrawTransform();
  transform.Combine(GetChildTransform());
  return transform;
}

CDrawTransform CNodeBase::GetGlobalTransform() const {
  CDrawTransform transform = m_parent ? m_parent->GetGlobalTransformOfChild(*this) : CDrawTransform();
  transform.Combine(GetLocalTransform());
  return transform;
}

CDrawTransform CNodeBase::GetGlobalTransformOfChild(const CNodeBase& child) const {
  CDrawTransform scratch;
  // The answer may refer to scratch or to the temporary argument, so it is returned by value
  // before either ends.
  return ChildLayerTransform(GetChildGlobalTransform(), child, scratch);
}

void CNodeBase::LocalToGlobalPoint(CDoublePoint& point) const {
  GetChildTransform().TransformPoint(point);
  if (m_parent) m_parent->ChildPointToGlobal(*this, point);
}

void CNodeBase::ChildPointToGlobal(const CNodeBase& child, CDoublePoint& point) const {
  CDrawTransform scratch;
  // Identity goes in so that only this child's layer is applied here; LocalToGlobalPoint then adds
  // the node's own space and climbs on.
  ChildLayerTransform(CDrawTransform(), child, scratch).TransformPoint(point);
  LocalToGlobalPoint(point);
}

CDoublePoint CNodeBase::GetGlobalPosition() const {
  CDoublePoint point;
  LocalToGlobalPoint(point);
  return point;
}

// Opacities multiply up the tree: 0.5 under a parent of 0.5 turns 1.0 into 0.25. A node with a
// propagation flag off contributes no factor, but its ancestors still do.
void CNodeBase::MultiplyGlobalAlpha(double& value) const {
  if (IsPropagating()) value *= m_placement.GetOpacity() * (m_extraTransformOn ? m_extraTransform.opacity : 1.0);
  if (m_parent) m_parent->MultiplyChildGlobalAlpha(*this, value);
}

void CNodeBase::MultiplyChildGlobalAlpha(const CNodeBase& child, double& value) const {
  CDrawTransform scratch;
  value *= ChildLayerTransform(CDrawTransform(), child, scratch).opacity;
  MultiplyGlobalAlpha(value);
}

bool CNodeBase::IsShown() const {
  if (!m_effectiveVisible) return false;
  double alpha = 1.0;
  MultiplyGlobalAlpha(alpha);
  return std::fabs(alpha) >= kTransformEpsilon;
}

// OnShow runs while the node still counts as hidden, Enter and EnterDone once the flags are set.
// SetVisible calls neither of the last two.
void CNodeBase::Show() {
  if (m_visible) return;
  GatherChildDirtyRects(nullptr);
  OnShow();
  m_visible = true;
  m_effectiveVisible = !m_parent || m_parent->m_effectiveVisible;
  UpdateChildrenVisibility();
  Invalidate();
  Enter(0);
  EnterDone(0);
}

void CNodeBase::SetVisible(bool visible, bool children) {
  if (visible != m_visible) {
    GatherChildDirtyRects(nullptr);
    if (visible) {
      OnShow();
    } else {
      OnHide();
      // Hiding invalidates before the flag drops and showing after it rises, so the node counts as
      // visible at both calls.
      Invalidate();
    }
    m_visible = visible;
    m_effectiveVisible = visible && (!m_parent || m_parent->m_effectiveVisible);
    UpdateChildrenVisibility();
    if (visible) Invalidate();
  }
  // Runs even when this node's own flag did not change, and sets the children's own flags, not
  // just their effective ones.
  if (children) {
    for (auto& entry : m_childMap) entry.second->SetVisible(visible, true);
  }
}

// The node's own flag is untouched, so a child hidden by itself stays hidden when its parent
// reappears.
void CNodeBase::SetParentVisible(bool parentVisible) {
  m_effectiveVisible = m_visible && parentVisible;
  UpdateChildrenVisibility();
}

void CNodeBase::UpdateChildrenVisibility() {
  for (auto& entry : m_childMap) entry.second->SetParentVisible(m_effectiveVisible);
}

void CNodeBase::SetStage(CScriptObject* stage) {
  m_stage = stage;
  if (m_childMap.empty()) return;
  // Asked after m_stage is set, since the default answer is that member; a kind may override it to
  // give its children another stage.
  CScriptObject* forChildren = GetStageForChildren();
  for (auto& entry : m_childMap) entry.second->SetStage(forChildren);
}

void CNodeBase::SetOwnerScreen(CNodeScreen* screen) {
  m_ownerScreen = screen;
  for (auto& entry : m_childMap) entry.second->SetOwnerScreen(screen);
}

CScriptObject* CNodeBase::GetScriptOwner() const { return m_parent ? m_parent->GetScriptOwner() : m_stage; }

// The base only passes the notice down, so an override must call it for the children to hear. The
// loop walks the map directly: a child must not remove itself from it during the call.
void CNodeBase::OnStageAttach() {
  for (auto& entry : m_childMap) entry.second->OnStageAttach();
}

void CNodeBase::OnStageDetach() {
  for (auto& entry : m_childMap) entry.second->OnStageDetach();
}

}  // namespace kvq
