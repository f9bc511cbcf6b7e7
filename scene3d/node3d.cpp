#include "scene3d/node3d.h"

#include <algorithm>

#include "foundation/error_box.h"
#include "scene/action.h"
#include "scene3d/mesh3d.h"
#include "scene3d/stage3d.h"

namespace kvq {
namespace {

constexpr int kFileCode = 20131;
constexpr int kLineNoStage = 84;

}  // namespace

CNode3D::CNode3D() : CNode(0, 0, 0) {}

CNode3D::CNode3D(const CNode3D& other)
    : CNode(other),
      m_origin(other.GetOrigin3D()),
      m_position(other.GetPosition3D()),
      m_rotation(other.GetRotation3D()),
      m_scale(other.GetScale3D()),
      m_sorted(other.m_sorted),
      m_sortKey(other.m_sortKey),
      m_hitDetail(other.GetHitDetail()) {}

CNode3D::~CNode3D() { ReleaseSceneObject(); }

std::unique_ptr<CNodeBase> CNode3D::Clone() const { return std::make_unique<CNode3D>(*this); }

std::unique_ptr<CSceneNode3D> CNode3D::CreateSceneObject() { return std::make_unique<CSceneNode3D>(); }

void CNode3D::GetLocalBounds(CVector3& min, CVector3& max) const {
  min.SetZero();
  max.SetZero();
}

CIntRect CNode3D::GetOwnDrawRect() const {
  const CMesh3D* mesh = GetMesh();
  if (!mesh) return {};
  CDoubleRect area = mesh->m_projectedRect;
  if (!(area.left < area.right) || !(area.top < area.bottom)) return {};
  GetGlobalTransform().GetInverse().TransformDoubleRect(area);
  const CIntRect rect = area.ToIntRect();
  return {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
}

void CNode3D::AddMeshDirtyArea(const CDrawTransform& transform, const CIntRect* clip) {
  const CMesh3D* mesh = GetMesh();
  if (!mesh) return;
  CIntRect area = mesh->m_projectedRect.ToIntRectOutward();
  if (area.IsEmpty()) return;
  area = {area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
  if (clip && !IntersectIntRects(area, area, *clip)) return;
  CDoubleRect back{double(area.left), double(area.top), double(area.right), double(area.bottom)};
  transform.GetInverse().TransformDoubleRect(back);
  AddDirtyRect(back.ToIntRectOutward());
}

CMesh3D* CNode3D::GetMesh() const {
  return m_sceneObject && m_sceneObject->GetKind() == 2 ? static_cast<CMesh3D*>(m_sceneObject) : nullptr;
}

CSceneNode3D* CNode3D::ParentSceneObject() const {
  const CNodeBase* parent = GetParent();
  if (parent && parent->Is3D()) {
    if (CSceneNode3D* object = static_cast<const CNode3D*>(parent)->m_sceneObject) return object;
  }
  return &m_stage->GetRenderer().GetRoot();
}

void CNode3D::Start() {
  CNode::Start();
  CNodeBase* up = GetParent();
  while (up && up->GetKind() != kNodeKindStage3D) up = up->GetParent();
  if (!up) RaiseFatalError(kFileCode, kLineNoStage, 0, "Internal Error", InternalErrorText());
  m_stage = static_cast<CStage3D*>(up);
  ReleaseSceneObject();
  std::unique_ptr<CSceneNode3D> object = CreateSceneObject();
  object->m_origin = m_origin;
  object->m_position = m_position;
  object->m_rotation = m_rotation;
  object->m_scale = m_scale;
  object->m_shown = false;
  m_sceneObject = object.get();
  if (CMesh3D* mesh = GetMesh()) mesh->m_owner = this;
  CSceneNode3D* parent = ParentSceneObject();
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

void CNode3D::Stop() {
  CNode::Stop();
  for (std::unique_ptr<CAction>& slot : m_slots) Drop3DAction(slot);
  MarkChanged();
  ReleaseSceneObject();
}

void CNode3D::ReleaseSceneObject() {
  if (!m_sceneObject) return;
  if (CMesh3D* mesh = GetMesh()) mesh->m_owner = nullptr;
  if (m_stage) m_stage->GetRenderer().RemoveNode(m_sceneObject);
  m_sceneObject = nullptr;
}

void CNode3D::UpdateTransform(const CDrawTransform& transform) {
  CNode::UpdateTransform(transform);
  CMesh3D* mesh = GetMesh();
  if (!mesh) return;
  CDrawTransform combined = transform;
  combined.Combine(GetLocalTransform());
  const auto alpha = static_cast<int32_t>(std::clamp(combined.opacity, 0.0, 1.0) * 255.0);
  if (alpha == mesh->m_alpha) return;
  mesh->m_alpha = alpha;
  MarkChanged();
}

CDrawTransform CNode3D::GetChildTransform() const {
  CDrawTransform transform;
  transform.opacity = CNode::GetChildTransform().opacity;
  return transform;
}

void CNode3D::OnShow() {
  if (m_sceneObject) m_sceneObject->m_shown = true;
  MarkChanged();
}

void CNode3D::OnHide() {
  if (m_sceneObject) m_sceneObject->m_shown = false;
  MarkChanged();
}

void CNode3D::MarkChanged() {
  Invalidate();
  if (m_stage) m_stage->SetDirtyFlag();
}

void CNode3D::SetPosition3D(const CVector3& value) {
  if (!m_sceneObject) {
    m_position = value;
    return;
  }
  MarkChanged();
  m_sceneObject->m_position = value;
}

void CNode3D::SetRotation3D(const CVector3& radians) {
  if (!m_sceneObject) {
    m_rotation = radians;
    return;
  }
  MarkChanged();
  m_sceneObject->m_rotation = radians;
}

void CNode3D::SetScale3D(const CVector3& value) {
  if (!m_sceneObject) {
    m_scale = value;
    return;
  }
  MarkChanged();
  m_sceneObject->m_scale = value;
}

void CNode3D::SetOrigin3D(const CVector3& value) {
  if (!m_sceneObject) {
    m_origin = value;
    return;
  }
  MarkChanged();
  m_sceneObject->m_origin = value;
}

const CVector3& CNode3D::GetPosition3D() const { return m_sceneObject ? m_sceneObject->m_position : m_position; }
const CVector3& CNode3D::GetRotation3D() const { return m_sceneObject ? m_sceneObject->m_rotation : m_rotation; }
const CVector3& CNode3D::GetScale3D() const { return m_sceneObject ? m_sceneObject->m_scale : m_scale; }
const CVector3& CNode3D::GetOrigin3D() const { return m_sceneObject ? m_sceneObject->m_origin : m_origin; }

void CNode3D::SetHitDetail(int32_t detail) {
  if (CMesh3D* mesh = GetMesh()) {
    mesh->m_hitDetail = detail;
  } else {
    m_hitDetail = detail;
  }
}

int32_t CNode3D::GetHitDetail() const {
  const CMesh3D* mesh = GetMesh();
  return mesh ? mesh->m_hitDetail : m_hitDetail;
}

void CNode3D::SetSorted(bool sorted) {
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
  m_sceneObject->m_sortKeyPath = parent->m_sortKeyPath;
  m_sceneObject->m_sortKeyPath.push_back(m_sortKey);
  CSceneNode3D* root = parent;
  while (root->m_sortGroupRoot) root = root->m_sortGroupRoot;
  m_sceneObject->m_sortGroupRoot = root;
}

void CNode3D::SetSortKey(int32_t key) {
  m_sortKey = key;
  if (!m_sceneObject) return;
  MarkChanged();
  m_sceneObject->m_sortKeyPath.back() = key;
}

int CNode3D::SlotOfKind(int kind) {
  switch (kind) {
    case kAction3DMove: return kSlotMove;
    case kAction3DZoom: return kSlotZoom;
    case kAction3DRotation: return kSlotRotate;
    default: return -1;
  }
}

int CNode3D::SlotOfGroup(int group) {
  switch (group) {
    case kGroupMove: return kSlotMove;
    case kGroupZoom: return kSlotZoom;
    case kGroupRotation: return kSlotRotate;
    default: return -1;
  }
}

void CNode3D::Drop3DAction(std::unique_ptr<CAction>& slot) {
  std::unique_ptr<CAction> leaving = std::move(slot);
  if (leaving) leaving->Detach(*this);
}

void CNode3D::Advance3DAction(std::unique_ptr<CAction>& slot, uint32_t ms) {
  if (!slot) return;
  CAction* action = slot.get();
  action->Update(*this, ms);
  if (slot.get() == action && !action->IsRunning()) Drop3DAction(slot);
}

void CNode3D::AttachAction(const CAction& action) {
  const int index = SlotOfKind(action.GetKind());
  if (index < 0) {
    CNode::AttachAction(action);
    return;
  }
  std::unique_ptr<CAction>& slot = m_slots[index];
  Drop3DAction(slot);
  slot = action.Clone();
  slot->Start(*this);
  Advance3DAction(slot, 0);
}

void CNode3D::UpdateActions(int ms) {
  CNode::UpdateActions(ms);
  const uint32_t time = ms < 0 ? 0u : static_cast<uint32_t>(ms);
  for (std::unique_ptr<CAction>& slot : m_slots) Advance3DAction(slot, time);
}

bool CNode3D::IsBusy(int type) const {
  if (CNode::IsBusy(type)) return true;
  if (type == kGroupAny) {
    return std::any_of(std::begin(m_slots), std::end(m_slots), [](const auto& a) { return a && a->IsRunning(); });
  }
  const int index = SlotOfGroup(type);
  return index >= 0 && m_slots[index] && m_slots[index]->IsRunning();
}

uint32_t CNode3D::GetRestTime(int type) const {
  uint32_t longest = CNode::GetRestTime(type);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if ((type == kGroupAny || SlotOfGroup(type) == slot) && m_slots[slot]) {
      longest = std::max(longest, m_slots[slot]->GetRestTime());
    }
  }
  return longest;
}

const CAction* CNode3D::Get3DAction(int kind) const {
  const int index = SlotOfKind(kind);
  return index < 0 ? nullptr : m_slots[index].get();
}

}  // namespace kvq
