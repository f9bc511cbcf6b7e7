#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "foundation/matrix4.h"
#include "scene/action.h"
#include "scene/node.h"

// A display node that lives in the 3D scene of the stage above it. Its 3D
// placement (origin, position, rotation, scale), sort settings and hit
// detail live in its scene object while it is started and in the node
// otherwise, so a node set up before it starts shows that setup. The node
// base's opacity is the node's opacity; its 2D placement plays no part.
//
// The 3D side is one class (CNode3DBase) that CNode3DOn joins to any node
// class: the plain 3D node and the picture kinds join it to CNode, the
// script-driven 3D object and button to the class node and the button.
namespace kvq {

class CMesh3D;
class CSceneNode3D;
class CStage3D;

class CNode3DBase {
 public:
  CNode3DBase() = default;
  // The settings copied; no scene object, stage or running 3D motions.
  CNode3DBase(const CNode3DBase& other);
  CNode3DBase& operator=(const CNode3DBase&) = delete;
  virtual ~CNode3DBase();

  // A new scene object that the caller owns; a group without geometry here.
  // Runs before the node's placement is copied into it, so a kind may place
  // its origin or scale from what it loaded.
  virtual std::unique_ptr<CSceneNode3D> CreateSceneObject();
  virtual void OnContact(CNode3DBase& /*other*/) {}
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

  // The 3D side of a node; null for a node that has none.
  static CNode3DBase* Of(CNodeBase& node);
  static const CNode3DBase* Of(const CNodeBase& node);

 protected:
  // The node this is the 3D side of.
  virtual CNodeBase& Self() = 0;
  const CNodeBase& Self() const { return const_cast<CNode3DBase*>(this)->Self(); }

  // The node's own operations, called by CNode3DOn around the node class's.
  // A start under no 3D stage is an internal error.
  void Start3D();
  void Stop3D();
  void UpdateAlphaByte(const CDrawTransform& transform);
  // False for an action that is no 3D motion.
  bool Attach3DAction(const CAction& action);
  void Update3DActions(int ms);
  bool Is3DBusy(int type) const;
  uint32_t Get3DRestTime(int type) const;
  void ShowSceneObject(bool shown);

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
  // Sets one placement vector: the node's own until it has a scene object, then the object's.
  void SetPlacement(CVector3& own, CVector3 CSceneNode3D::*shared, const CVector3& value);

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

// A node class with the 3D side joined to it. The scene object is made
// before the node class starts, so that children made while it starts (a
// class's constructor, for one) hang below it.
template <typename TNode>
class CNode3DOn : public TNode, public CNode3DBase {
 public:
  template <typename... Args>
  explicit CNode3DOn(Args&&... args) : TNode(std::forward<Args>(args)...) {}
  CNode3DOn(const CNode3DOn&) = default;
  ~CNode3DOn() override = default;

  void Start() override {
    Start3D();
    TNode::Start();
  }
  void Stop() override {
    TNode::Stop();
    Stop3D();
  }
  void UpdateTransform(const CDrawTransform& transform) override {
    TNode::UpdateTransform(transform);
    UpdateAlphaByte(transform);
  }
  void AttachAction(const CAction& action) override {
    if (!Attach3DAction(action)) TNode::AttachAction(action);
  }
  void UpdateActions(int ms) override {
    TNode::UpdateActions(ms);
    Update3DActions(ms);
  }
  bool IsBusy(int type) const override { return TNode::IsBusy(type) || Is3DBusy(type); }
  uint32_t GetRestTime(int type) const override { return std::max(TNode::GetRestTime(type), Get3DRestTime(type)); }
  void OnShow() override {
    ShowSceneObject(true);
    TNode::OnShow();
  }
  void OnHide() override {
    ShowSceneObject(false);
    TNode::OnHide();
  }
  bool Is3D() const override { return true; }
  // Only the opacity reaches the children; their placement comes from the scene tree.
  CDrawTransform GetChildTransform() const override {
    CDrawTransform transform;
    transform.opacity = TNode::GetChildTransform().opacity;
    return transform;
  }

 protected:
  CNodeBase& Self() override { return *this; }
};

// The plain 3D node: a group that places its children.
class CNode3D : public CNode3DOn<CNode> {
 public:
  CNode3D() : CNode3DOn<CNode>(0.0, 0.0, 0) {}
  CNode3D(const CNode3D&) = default;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CNode3D>(*this); }
  int GetKind() const override { return kNodeKind3D; }
};

}  // namespace kvq
