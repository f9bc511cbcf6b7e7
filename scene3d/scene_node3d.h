#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/matrix4.h"
#include "graphics/int_rect.h"

// The scene that a 3D stage draws: a tree of objects, each with its own
// transform; meshes (mesh3d.h) add geometry.
namespace kvq {

class CMesh3D;

class CSceneNode3D {
 public:
  CSceneNode3D() = default;
  CSceneNode3D(const CSceneNode3D&) = delete;
  CSceneNode3D& operator=(const CSceneNode3D&) = delete;
  virtual ~CSceneNode3D();

  virtual int32_t GetPointCount() const { return 0; }
  virtual int32_t GetPolygonCount() const { return 0; }
  // 1 plain object, 2 mesh.
  virtual int32_t GetKind() const { return 1; }
  // Appends every enabled mesh of the subtree whose last projected area
  // overlaps the rectangle, children first.
  virtual void CollectInRect(const CIntRect& rect, std::vector<CMesh3D*>& list);

  // Takes ownership.
  void AddChild(CSceneNode3D* child);
  // Searches the whole subtree; the child is disabled and parked with its
  // direct parent until DeleteRemoved. False when it is not in the subtree.
  bool RemoveChild(CSceneNode3D* child);
  // Frees the parked objects of the whole subtree.
  void DeleteRemoved();

  const std::vector<std::unique_ptr<CSceneNode3D>>& GetChildren() const { return m_children; }
  size_t GetRemovedCount() const { return m_removed.size(); }
  CSceneNode3D* GetParent() const { return m_parent; }
  // The transform from local space into the parent's: origin off, scale, rotation, position.
  CMatrix4 GetLocalMatrix() const;

  bool m_enabled = true;
  bool m_shown = false;
  CVector3 m_origin;
  CVector3 m_position;
  CVector3 m_rotation;  // radians about x, y, z
  CVector3 m_scale{1, 1, 1};
  CVector3 m_projectedOrigin;  // screen x, y (divided by w) and depth of the local origin
  CMatrix4 m_worldMatrix;
  CSceneNode3D* m_sortGroupRoot = nullptr;
  std::vector<int32_t> m_sortKeyPath{0};

 private:
  std::vector<std::unique_ptr<CSceneNode3D>> m_children;
  std::vector<std::unique_ptr<CSceneNode3D>> m_removed;
  CSceneNode3D* m_parent = nullptr;
};

}  // namespace kvq
