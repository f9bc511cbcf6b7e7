/*
 * Ties a node of the scene tree to an object in a 3D stage's renderer. Starting finds the stage
 * above the node, creates the object, copies the node's placement into it and hands it over; from
 * then on the placement getters and setters work on the object, and before that on the node's own
 * fields. Stopping drops the running actions and then the object. Move, zoom and rotation actions
 * have a slot each, so a new action replaces the one of its own sort.
 */
#include "scene3d/node3d.h"

#include <algorithm>

#include "foundation/error_box.h"
#include "scene/action.h"
#include "scene3d/mesh3d.h"
#include "scene3d/stage3d.h"

namespace kvq {
namespace {

constexpr int kNode3dFile = 20131;
constexpr int kLineNoStage = 84;

}  // namespace

// The getters are used so that a copy of a started node takes the live values from its scene
// object. The object itself, the stage and the running actions are not copied; the copy has to be
// started on its own.
CNode3DBase::CNode3DBase(const CNode3DBase& other)
    : m_origin(other.GetOrigin3D()),
      m_position(other.GetPosition3D()),
      m_rotation(other.GetRotation3D()),
      m_scale(other.GetScale3D()),
      m_sorted(other.m_sorted),
      m_sortKey(other.m_sortKey),
      m_hitDetail(other.GetHitDetail()) {}

CNode3DBase::~CNode3DBase() { ReleaseSceneObject(); }

CNode3DBase* CNode3DBase::Of(CNodeBase& node) { return node.Is3D() ? dynamic_cast<CNode3DBase*>(&node) : nullptr; }

const CNode3DBase* CNode3DBase::Of(const CNodeBase& node) {
  return node.Is3D() ? dynamic_cast<const CNode3DBase*>(&node) : nullptr;
}

std::unique_ptr<CSceneNode3D> CNode3DBase::CreateSceneObject() { return std::make_unique<CSceneNode3D>(); }

void CNode3DBase::GetLocalBounds(CVector3& min, CVector3& max) const {
  min.SetZero();
  max.SetZero();
}

CIntRect CNode3DBase::GetOwnDrawRect() const {
  const CMesh3D* mesh = GetMesh();
  if (!mesh) return {};
  CDoubleRect area = mesh->m_projectedRect;
  // Written with negated comparisons so that NaN edges count as empty too.
  if (!(area.left < area.right) || !(area.top < area.bottom)) return {};
  // The projected rectangle is taken back through the global transform into the node's own
  // coordinates.
  Self().GetGlobalTransform().GetInverse().TransformDoubleRect(area);
  const CIntRect rect = area.ToIntRect();
  return {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
}

void CNode3DBase::AddMeshDirtyArea(const CDrawTransform& transform, const CIntRect* clip) {
  const CMesh3D* mesh = GetMesh();
  if (!mesh) return;
  CIntRect area = mesh->m_projectedRect.ToIntRectOutward();
  if (area.IsEmpty()) return;
  area = {area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
  // The clip is applied before the inverse transform, so it must be in the same coordinates as the
  // projected rectangle.
  if (clip && !IntersectIntRects(area, area, *clip)) return;
  CDoubleRect back{double(area.left), double(area.top), double(area.right), double(area.bottom)};
  transform.GetInverse().TransformDoubleRect(back);
  Self().AddDirtyRect(back.ToIntRectOutward());
}

CMesh3D* CNode3DBase::GetMesh() const {
  // The cast relies on kind 2 being answered by CMesh3D and classes derived from it alone.
  return m_sceneObject && m_sceneObject->GetKind() == 2 ? static_cast<CMesh3D*>(m_sceneObject) : nullptr;
}

// Looks at the direct parent only. If that is not a 3D node, or has no scene object yet, the
// renderer's root stands in, so a 3D parent must be started before its children for them to hang
// below it. Needs m_stage to be set.
CSceneNode3D* CNode3DBase::ParentSceneObject() const {
  const CNodeBase* parent = Self().GetParent();
  if (const CNode3DBase* parent3d = parent ? Of(*parent) : nullptr) {
    if (CSceneNode3D* object = parent3d->m_sceneObject) return object;
  }
  return &m_stage->GetRenderer().GetRoot();
}

void CNode3DBase::Start3D() {
  CNodeBase* up = Self().GetParent();
  while (up && up->GetKind() != kNodeKindStage3D) up = up->GetParent();
  if (!up) RaiseFatalInternalError(kNode3dFile, kLineNoStage);
  m_stage = static_cast<CStage3D*>(up);
  // Releasing first lets a started node be started again, and makes the setters called during
  // creation write to the node's own fields.
  ReleaseSceneObject();
  std::unique_ptr<CSceneNode3D> object = CreateSceneObject();
  // Copied after creation, because CreateSceneObject may change these fields itself, as CImage3D
  // does with the origin.
  object->m_origin = m_origin;
  object->m_position = m_position;
  object->m_rotation = m_rotation;
  object->m_scale = m_scale;
  // The object stays hidden until ShowSceneObject is called.
  object->m_shown = false;
  // Must be set before the calls below, which reach the object through this pointer. It does not
  // own the object: the unique_ptr gives that up when the object is handed over.
  m_sceneObject = object.get();
  if (CMesh3D* mesh = GetMesh()) mesh->m_owner = &Self();
  CSceneNode3D* parent = ParentSceneObject();
  // A node below a sorted parent joins its sort group even if its own flag is off.
  SetSorted(m_sorted || parent->m_sortGroupRoot != nullptr);
  SetSortKey(m_sortKey);
  SetHitDetail(m_hitDetail);
  if (parent == &m_stage->GetRenderer().GetRoot()) {
    m_stage->GetRenderer().AddNode(object.release());
  } else {
    parent->AddChild(object.release());
  }
  MarkChanged();
}

void CNode3DBase::Stop3D() {
  // Actions are detached while the scene object still exists, so a placement set during Detach
  // reaches the object.
  for (std::unique_ptr<CAction>& slot : m_slots) Drop3DAction(slot);
  MarkChanged();
  ReleaseSceneObject();
}

void CNode3DBase::ReleaseSceneObject() {
  if (!m_sceneObject) return;
  // Cleared first so that the mesh does not keep pointing to a node that may be going away.
  if (CMesh3D* mesh = GetMesh()) mesh->m_owner = nullptr;
  if (m_stage) m_stage->GetRenderer().RemoveNode(m_sceneObject);
  m_sceneObject = nullptr;
}

void CNode3DBase::UpdateAlphaByte(const CDrawTransform& transform) {
  CMesh3D* mesh = GetMesh();
  if (!mesh) return;
  CDrawTransform combined = transform;
  combined.Combine(Self().GetLocalTransform());
  // The fraction is cut off, so an opacity of 0.5 gives 127. The clamp keeps the result within 0
  // to 255.
  const auto alpha = static_cast<int32_t>(std::clamp(combined.opacity, 0.0, 1.0) * 255.0);
  if (alpha == mesh->m_alpha) return;
  mesh->m_alpha = alpha;
  MarkChanged();
}

void CNode3DBase::ShowSceneObject(bool shown) {
  if (m_sceneObject) m_sceneObject->m_shown = shown;
  MarkChanged();
}

void CNode3DBase::MarkChanged() {
  Self().Invalidate();
  if (m_stage) m_stage->SetDirtyFlag();
}

// One routine serves the four placement values, with the member pointer choosing the object's
// field. While an object exists the node's own field is not updated: it keeps its earlier value,
// which the getters return again after the release.
void CNode3DBase::SetPlacement(CVector3& own, CVector3 CSceneNode3D::*shared, const CVector3& value) {
  if (!m_sceneObject) {
    own = value;
    return;
  }
  MarkChanged();
  m_sceneObject->*shared = value;
}

void CNode3DBase::SetPosition3D(const CVector3& value) { SetPlacement(m_position, &CSceneNode3D::m_position, value); }

void CNode3DBase::SetRotation3D(const CVector3& radians) {
  SetPlacement(m_rotation, &CSceneNode3D::m_rotation, radians);
}

void CNode3DBase::SetScale3D(const CVector3& value) { SetPlacement(m_scale, &CSceneNode3D::m_scale, value); }

void CNode3DBase::SetOrigin3D(const CVector3& value) { SetPlacement(m_origin, &CSceneNode3D::m_origin, value); }

const CVector3& CNode3DBase::GetPosition3D() const { return m_sceneObject ? m_sceneObject->m_position : m_position; }
const CVector3& CNode3DBase::GetRotation3D() const { return m_sceneObject ? m_sceneObject->m_rotation : m_rotation; }
const CVector3& CNode3DBase::GetScale3D() const { return m_sceneObject ? m_sceneObject->m_scale : m_scale; }
const CVector3& CNode3DBase::GetOrigin3D() const { return m_sceneObject ? m_sceneObject->m_origin : m_origin; }

// A scene object that is not a mesh has no such setting, so the value then stays in the node.
void CNode3DBase::SetHitDetail(int32_t detail) {
  if (CMesh3D* mesh = GetMesh()) {
    mesh->m_hitDetail = detail;
  } else {
    m_hitDetail = detail;
  }
}

int32_t CNode3DBase::GetHitDetail() const {
  const CMesh3D* mesh = GetMesh();
  return mesh ? mesh->m_hitDetail : m_hitDetail;
}

void CNode3DBase::SetSorted(bool sorted) {
  if (!m_sceneObject) {
    m_sorted = sorted;
    return;
  }
  MarkChanged();
  if (!sorted) {
    m_sceneObject->m_sortGroupRoot = nullptr;
    return;
  }
  CSceneNode3D* parent = ParentSceneObject();
  // The path is the parent's path plus this node's key: a parent path of [2] and key 5 give [2,
  // 5].
  m_sceneObject->m_sortKeyPath = parent->m_sortKeyPath;
  m_sceneObject->m_sortKeyPath.push_back(m_sortKey);
  // Climbs from the parent to the top of its group; an unsorted parent becomes the root itself.
  CSceneNode3D* root = parent;
  while (root->m_sortGroupRoot) root = root->m_sortGroupRoot;
  m_sceneObject->m_sortGroupRoot = root;
}

void CNode3DBase::SetSortKey(int32_t key) {
  m_sortKey = key;
  if (!m_sceneObject) return;
  MarkChanged();
  // The node's own key is the last entry; those before it come from its parents.
  m_sceneObject->m_sortKeyPath.back() = key;
}

int CNode3DBase::SlotOfKind(int kind) {
  switch (kind) {
    case kAction3DMove: return kSlotMove;
    case kAction3DZoom: return kSlotZoom;
    case kAction3DRotation: return kSlotRotate;
    default: return -1;
  }
}

// Queries name an action group while attaching goes by action kind, so each set of constants has
// its own mapping to the same slots.
int CNode3DBase::SlotOfGroup(int group) {
  switch (group) {
    case kGroupMove: return kSlotMove;
    case kGroupZoom: return kSlotZoom;
    case kGroupRotation: return kSlotRotate;
    default: return -1;
  }
}

void CNode3DBase::Drop3DAction(std::unique_ptr<CAction>& slot) {
  // The slot is emptied before Detach runs, so code called from there finds it free. The action is
  // destroyed when this function returns.
  std::unique_ptr<CAction> leaving = std::move(slot);
  if (leaving) leaving->Detach(Self());
}

void CNode3DBase::Advance3DAction(std::unique_ptr<CAction>& slot, uint32_t ms) {
  if (!slot) return;
  CAction* action = slot.get();
  action->Update(Self(), ms);
  // Update may have replaced or dropped the action, which destroys it. The pointers are therefore
  // compared before the old one is used.
  if (slot.get() == action && !action->IsRunning()) Drop3DAction(slot);
}

bool CNode3DBase::Attach3DAction(const CAction& action) {
  const int index = SlotOfKind(action.GetKind());
  // Other kinds are refused with nothing changed.
  if (index < 0) return false;
  std::unique_ptr<CAction>& slot = m_slots[index];
  Drop3DAction(slot);
  // The slot holds a clone, so the caller's action stays untouched.
  slot = action.Clone();
  slot->Start(Self());
  // A step of 0 ms applies the first state at once, and an action that is already over leaves its
  // slot here.
  Advance3DAction(slot, 0);
  return true;
}

void CNode3DBase::Update3DActions(int ms) {
  // Negative times count as 0, since the cast would turn -1 into 4294967295.
  const uint32_t time = ms < 0 ? 0u : static_cast<uint32_t>(ms);
  for (std::unique_ptr<CAction>& slot : m_slots) Advance3DAction(slot, time);
}

bool CNode3DBase::Is3DBusy(int type) const {
  if (type == kGroupAny) {
    return std::any_of(std::begin(m_slots), std::end(m_slots), [](const auto& a) { return a && a->IsRunning(); });
  }
  const int index = SlotOfGroup(type);
  return index >= 0 && m_slots[index] && m_slots[index]->IsRunning();
}

uint32_t CNode3DBase::Get3DRestTime(int type) const {
  uint32_t longest = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if ((type == kGroupAny || SlotOfGroup(type) == slot) && m_slots[slot]) {
      // The slots run side by side, so the longest rest counts: 300 and 500 give 500. Empty slots
      // and unknown groups give 0.
      longest = std::max(longest, m_slots[slot]->GetRestTime());
    }
  }
  return longest;
}

const CAction* CNode3DBase::Get3DAction(int kind) const {
  const int index = SlotOfKind(kind);
  return index < 0 ? nullptr : m_slots[index].get();
}

}  // namespace kvq
