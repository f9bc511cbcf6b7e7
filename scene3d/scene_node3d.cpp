/*
 * Keeps a tree of owned scene objects in which removal takes two steps: RemoveChild parks the
 * child beside its former siblings, and DeleteRemoved later destroys it, so pointers to it stay
 * valid in between.
 */
#include "scene3d/scene_node3d.h"

namespace kvq {

CSceneNode3D::~CSceneNode3D() {
  m_children.clear();
  m_removed.clear();
}

void CSceneNode3D::CollectInRect(const CIntRect& rect, std::vector<CMesh3D*>& list) {
  if (!m_enabled) return;
  for (auto& child : m_children) child->CollectInRect(rect, list);
}

void CSceneNode3D::AddChild(CSceneNode3D* child) {
  child->m_parent = this;
  m_children.emplace_back(child);
}

bool CSceneNode3D::RemoveChild(CSceneNode3D* child) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() != child) continue;
    child->m_enabled = false;
    m_removed.push_back(std::move(*it));
    m_children.erase(it);
    return true;
  }
  for (auto& c : m_children) {
    if (c->RemoveChild(child)) return true;
  }
  return false;
}

void CSceneNode3D::DeleteRemoved() {
  m_removed.clear();
  for (auto& child : m_children) child->DeleteRemoved();
}

CMatrix4 CSceneNode3D::GetLocalMatrix() const {
  // Moving the origin to zero first makes it the pivot. With no rotation, origin 10, scale 2 and
  // position 100, a point at 10 lands at 100 and one at 15 at 110.
  CMatrix4 m;
  m.Translate(m_origin.Negated());
  m.Scale(m_scale);
  m.Rotate(m_rotation);
  m.Translate(m_position);
  return m;
}

}  // namespace kvq
