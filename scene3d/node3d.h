#pragma once

#include <cstdint>
#include <memory>

#include "foundation/matrix4.h"
#include "scene/node.h"

// A display node that lives in the 3D scene of the stage above it. Its 3D
// placement (origin, position, rotation, scale), sort settings and hit
// detail live in its scene object while it is started and in the node
// otherwise, so a node set up before it starts shows that setup. The node
// base's opacity is the node's opacity; its 2D placement plays no part.
namespace kvq {

class CMesh3D;
class CSceneNode3D;
class CStage3D;

class CNode3D : public CNode {
 public:
  CNode3D();
  // The settings copied; no scene object, stage or running 3D motions.
  CNode3D(const CNode3D& other);
  ~CNode3D() override;

  // A started node under no 3D stage is an internal error.
  void Start() override;
  void Stop() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void AttachAction(const CAction& action) override;
  void UpdateActions(int ms) override;
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  int GetKind() const override { return kNodeKind3D; }
  void OnShow() override;
  void OnHide() override;
  bool Is3D() const override { return true; }
  // Only the opacity reaches the children; their placement comes from the scene tree.
  CDrawTransform GetChildTransform() const override;

  // A new scene object that the caller owns; a group without geometry here.
  // Runs before the node's placement is copied into it, so a kind may place
  // its origin or scale from what it loaded.
  virtual std::unique_ptr<CSceneNode3D> CreateSceneObject();
  virtual void OnContact(CNode3D& /*other*/) {}
  // The node's extent in its own space before its transform.
  virtual void GetLocalBounds(CVector3& min, CVector3& max) const;

  // Setters mark the node changed only while it is started; none compares values.
  void SetPosition3D(const CVector3& value);
  void SetRotation3D(const CVector3& radians);
  void SetScale3D(const CVector3& value);
  void SetOrigin3D(const CVector3& value);
  const CVector3& GetPosition3D() const;
  const CVector3& GetRotation3D() const;
  const CVector3& GetScale3D() const;
  const CVector3& GetOrigin3D() const;
  void SetHitDetail(int32_t detail);
  int32_t GetHitDetail() const;
  void SetSorted(bool sorted);
  void SetSortKey(int32_t key);
  // Redraws the node and tells the stage to prepare a new frame.
  void MarkChanged();

  CSceneNode3D* GetSceneObject() const { return m_sceneObject; }
  // The scene object when it is a mesh, else null.
  CMesh3D* GetMesh() const;
  CStage3D* GetStage3D() const { return m_stage; }
  // The running 3D motion of kind 12, 13 or 14, or null.
  const CAction* Get3DAction(int kind) const;

 protected:
  // The mesh's projected screen area mapped back into the node's space.
  CIntRect GetOwnDrawRect() const;
  void AddMeshDirtyArea(const CDrawTransform& transform, const CIntRect* clip);

 private:
  enum Slot { kSlotMove, kSlotZoom, kSlotRotate, kSlotCount };
  static int SlotOfKind(int kind);
  static int SlotOfGroup(int group);
  CSceneNode3D* ParentSceneObject() const;
  void Drop3DAction(std::unique_ptr<CAction>& slot);
  void Advance3DAction(std::unique_ptr<CAction>& slot, uint32_t ms);
  void ReleaseSceneObject();

  CSceneNode3D* m_sceneObject = nullptr;
  CVector3 m_origin;
  CVector3 m_position;
  CVector3 m_rotation;
  CVector3 m_scale{1, 1, 1};
  std::unique_ptr<CAction> m_slots[kSlotCount];
  CStage3D* m_stage = nullptr;
  bool m_sorted = false;
  int32_t m_sortKey = 0;
  int32_t m_hitDetail = 1;
};

}  // namespace kvq
