#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_detail.h"
#include "foundation/point.h"
#include "graphics/draw_transform.h"
#include "graphics/int_rect.h"
#include "scene/redraw_list.h"

// The abstract root of every 2D display node. A node holds its placement
// (position, scale, rotation, opacity, origin and an extra transform set by
// effects), its z order, tempo, hit mode and visibility, the rectangles of
// what it covered on screen, and its children: a map by name that owns them
// and a list of the same children in z order. Nodes removed from the tree wait
// in their former parent's removed set until its next ready pass, so a node
// may remove itself or its siblings during its own update.
namespace kvq {

class CAction;
class CBlendInterface;
class CNodeBase;
class CColorInterface;
class CCommandValue;
class CDirtyGrid;
class CImage32;
class CNodeScreen;
class CPictureInterface;
class CSamplingInterface;
class CScriptObject;

enum HitMode : int {
  kHitNone = 1,  // hit only when a test is forced
  kHitRect = 2,
  kHitEllipse = 3,
  kHitDetail = 4,  // the pixel's alpha for pictures, the rectangle for colours
};

// Below this script version negative scales are clamped to 0.
constexpr int kDefaultScriptVersion = 500;

// Kind codes that GetKind answers; every type check of the system uses them.
enum NodeKind : int {
  kNodeKindNode = 1000,
  kNodeKindImage = 1001,
  kNodeKindMovie = 1002,
  kNodeKindLine = 1003,
  kNodeKindColor = 1004,
  kNodeKindText = 1005,
  kNodeKindBalloon = 1006,
  kNodeKindAnimation = 2000,
  kNodeKindWindow = 2001,
  kNodeKindBuffer = 2002,
  kNodeKindMask = 2003,
  kNodeKindEffect = 2004,
  kNodeKindStage3D = 2005,
  kNodeKind3D = 2006,
  kNodeKindObject3D = 2007,  // also the 3D control
  kNodeKindModel3D = 2008,
  kNodeKindImage3D = 2009,
  kNodeKindColor3D = 2010,
  kNodeKindAnimation3D = 2011,
  kNodeKindFocusControl3D = 2012,
  kNodeKindButton3D = 2013,
  kNodeKindNumber3D = 2014,
  kNodeKindOutline = 3000,
  kNodeKindFrame = 3001,
  kNodeKindDynamicText = 3002,
  kNodeKindSubStage = 3004,
  kNodeKindHit = 3005,
  kNodeKindButtonEx = 3006,
  kNodeKindSnapshot = 3007,
  kNodeKindCopy = 3008,
  kNodeKindClass = 3009,
  kNodeKindControl = 3010,
  kNodeKindButton = 3011,
  kNodeKindSlider = 3015,
  kNodeKindEdit = 3017,
  kNodeKindNumber = 3019,
  kNodeKindSequenceAnimation = 3020,
};

// A reference to a node that it does not keep alive: Get answers null once
// the node is deleted, so nodes that point at other nodes never dangle.
class CNodeRef {
 public:
  CNodeRef() = default;
  explicit CNodeRef(std::shared_ptr<CNodeBase*> slot) : m_slot(std::move(slot)) {}
  CNodeBase* Get() const { return m_slot ? *m_slot : nullptr; }
  void Reset() { m_slot.reset(); }

 private:
  std::shared_ptr<CNodeBase*> m_slot;
};

class CNodeBase {
 public:
  CNodeBase(double x, double y, int z);
  // A copy takes the settings, never the place in a tree: no parent, stage
  // or screen, not started, no children, no actions and no rectangles.
  CNodeBase(const CNodeBase& other);
  CNodeBase& operator=(const CNodeBase&) = delete;
  virtual ~CNodeBase();

  // -- Lifecycle ---------------------------------------------------------
  // 0 when everything loaded; kinds with pictures or fonts load here.
  virtual int LoadResources() { return 0; }
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void Finalize() = 0;
  virtual std::unique_ptr<CNodeBase> Clone() const = 0;
  virtual void Suspend();
  virtual void Resume();
  virtual void Lock() {}
  virtual void Unlock() {}

  // -- Frame passes --------------------------------------------------------
  virtual void ProcessReady() = 0;
  virtual void Update(uint32_t elapsed) = 0;
  virtual void UpdateActions(int ms) = 0;
  virtual void UpdateTransform(const CDrawTransform& transform) = 0;
  // Full draw of the subtree, for kinds that render into surfaces of their own.
  virtual void Draw(CImage32& target, const CDrawTransform& transform, const CIntRect* clip);
  // Draws the node's redraw list, then its children in z order.
  virtual void DrawRedrawRects(CImage32& target, const CDrawTransform& transform);
  virtual void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) = 0;
  virtual void FillDirtyGrid(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip);
  virtual void CollectDirtyRects(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip);
  virtual void FillChildrenDirtyGrid(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip);
  // Once the grid is saturated nothing more needs to reach it, but the nodes still record where
  // they are drawn: the commit keeps that as their previous rectangle, which must be cleared when
  // they later move or vanish.
  void RecordDirtyAreas(const CDrawTransform& transform, const CIntRect* clip);
  virtual void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) = 0;
  // Moves the previous rectangle and the listed old areas, mapped and clipped, into rects.
  virtual void TakeDirtyRects(std::vector<CIntRect>& rects, const CDrawTransform& transform, const CIntRect* clip);
  virtual void GatherChildDirtyRects(const CIntRect* clip);
  virtual void AssignRedrawRects(const CDrawTransform& transform, std::vector<CIntRect>& rects,
                                 const CIntRect* clip);
  virtual void CommitDirtyRects();

  // -- Commands and actions --------------------------------------------------
  virtual void OnCommand(const CCommandValue& command) = 0;
  // Keeps a copy; the caller keeps the action it passed.
  virtual void AttachAction(const CAction& action) = 0;
  // type: 1 any, 2 move, 3 zoom, 4 rotation, 5 opacity, 6 show/hide, 7 tempo.
  virtual bool IsBusy(int type) const = 0;
  virtual uint32_t GetRestTime(int type) const = 0;

  // -- What the node is -----------------------------------------------------
  virtual int GetKind() const = 0;
  virtual CIntSize GetSize() const = 0;
  virtual CIntRect GetRect() const = 0;
  virtual CIntRect GetDrawRect() const = 0;
  virtual bool HasContent(const CDrawTransform& transform) const = 0;
  virtual bool IsOpaque(const CDrawTransform& transform) const = 0;
  virtual bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const = 0;
  // The point in screen coordinates; the children are tested topmost first.
  virtual bool HitTest(double x, double y, const CDrawTransform& transform, bool forced) const;
  // As HitTest; path gets the names from this node to the node hit (empty for this node).
  virtual bool HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                           std::string& path) const;
  // True and the area for kinds that draw their children into their own area.
  virtual bool GetClipRect(CIntRect& out) const;
  virtual bool IsObject() const { return false; }
  virtual bool IsControl() const { return false; }
  virtual bool Is3D() const { return false; }
  // The node deletes itself when the leaving it was asked for (Request "Exit") ends.
  virtual bool IsLeaving() const { return false; }
  virtual CSamplingInterface* GetSamplingInterface() = 0;
  virtual CBlendInterface* GetBlendInterface() = 0;
  virtual CPictureInterface* GetPictureInterface() = 0;
  virtual CColorInterface* GetColorInterface() = 0;

  // -- Show and hide hooks ---------------------------------------------------
  virtual void OnShow() {}
  virtual void OnHide() {}
  // Showing starts (with a time in ms) and is complete; hiding starts and is complete.
  virtual void Enter(int /*ms*/) {}
  virtual void EnterDone(int /*ms*/) {}
  virtual void Exit() {}
  virtual void ExitDone() {}

  // -- Transforms --------------------------------------------------------------
  // The space of the children: extra transform (when on), then the placement;
  // identity unless all four propagation flags are set.
  virtual CDrawTransform GetChildTransform() const;
  // Origin, extra transform (when on), then the placement: how the node draws itself.
  virtual CDrawTransform GetLocalTransform() const;
  // The position, scale, rotation and opacity, after the extra transform when it is on; no origin.
  CDrawTransform GetPlacementTransform() const;
  virtual void LocalToGlobalPoint(CDoublePoint& point) const;
  virtual CDrawTransform GetChildGlobalTransform() const;
  virtual void MultiplyGlobalAlpha(double& value) const;

  // -- Stage ------------------------------------------------------------------
  virtual CScriptObject* GetStage() const { return m_stage; }
  virtual CScriptObject* GetStageForChildren() const { return m_stage; }
  // The first class-like node above, else the top node's stage.
  virtual CScriptObject* GetScriptOwner() const;
  virtual void OnStageAttach();
  virtual void OnStageDetach();

  // -- Placement ----------------------------------------------------------------
  CDoublePoint GetPosition() const;
  void SetPosition(double x, double y);
  CDoublePoint GetScale() const;
  void SetScale(double scaleX, double scaleY);
  double GetAngle() const;
  // Degrees.
  void SetAngle(double degrees);
  double GetAlpha() const;
  // Clamped to 0..1.
  void SetAlpha(double alpha);
  CDoublePoint GetOrigin() const;
  void SetOrigin(double ox, double oy);
  int GetZ() const { return m_z; }
  // A new z re-sorts the node among its siblings; the same z again puts it above those of equal z.
  void SetZ(int z);
  double GetTempo() const { return m_tempo; }
  void SetTempo(double tempo);
  double GetPathDirection() const { return m_pathDirection; }
  void SetPathDirection(double degrees) { m_pathDirection = degrees; }
  bool IsHiding() const { return m_hiding; }
  void SetHiding(bool hiding) { m_hiding = hiding; }
  void SetExtraTransform(const CDrawTransform& transform);
  void EnableExtraTransform(bool on);
  void SetPropagation(bool a, bool b, bool c, bool d);
  bool IsPropagating() const;
  int GetHitMode() const { return m_hitMode; }
  void SetHitMode(int mode) { m_hitMode = mode; }
  int GetScriptVersion() const { return m_scriptVersion; }
  void SetScriptVersion(int version) { m_scriptVersion = version; }

  CDoublePoint GetGlobalPosition() const;
  CDrawTransform GetGlobalTransform() const;

  // -- Visibility ----------------------------------------------------------------
  void Show();
  void SetVisible(bool visible, bool children);
  void SetParentVisible(bool parentVisible);
  bool IsVisible() const { return m_visible; }
  bool IsEffectivelyVisible() const { return m_effectiveVisible; }
  // Effectively visible and not wholly transparent.
  bool IsShown() const;
  bool IsStarted() const { return m_started; }
  bool IsSuspended() const { return m_suspended; }

  // -- Redraw marks ----------------------------------------------------------------
  // This node only.
  void SetDirtyFlag() { m_needsRedraw = true; }
  // The whole subtree.
  void Invalidate();
  void AddDirtyRect(const CIntRect& rect);
  bool NeedsRedraw() const;
  bool HasPendingChanges() const;
  void TakeChildOldArea(CNodeBase& child);
  void ClearRedrawRects();
  // One rectangle's redraw assignment, for callers outside the frame.
  void AssignRedrawRect(const CDrawTransform& transform, const CIntRect& rect, const CIntRect* clip);
  const CIntRect& GetDirtyRect() const { return m_dirtyRect; }
  const CIntRect& GetPreviousRect() const { return m_previousRect; }
  const std::vector<CIntRect>& GetRectList() const { return m_rectList; }
  const CRedrawList& GetRedrawList() const { return m_redrawList; }

  // -- Bounds ------------------------------------------------------------------------
  // Grows rect by the subtree's extent around the node's own position.
  void GetTreeBounds(CIntRect& rect) const;
  // Grows rect by the drawn rectangle of every node of the subtree that has content.
  void GetTreeDrawRect(CIntRect& rect, const CDrawTransform& transform) const;
  bool HasContentDeep(const CDrawTransform& transform) const;

  // -- Tree and paths ------------------------------------------------------------------
  // A reference that reads null once this node is deleted.
  CNodeRef GetRef();
  CNodeBase* GetParent() const { return m_parent; }
  void SetParent(CNodeBase* parent) { m_parent = parent; }
  std::string GetName() const;
  std::string GetPath() const;
  std::string GetChildName(const CNodeBase& child) const;
  void SetStage(CScriptObject* stage);
  void SetOwnerScreen(CNodeScreen* screen);
  CNodeScreen* GetOwnerScreen() const { return m_ownerScreen; }
  // The script line that made the node, when one was running.
  const std::optional<CSourceLine>& GetMadeAt() const { return m_madeAt; }
  // A fault found once the line that made the node has run (the node starts or loads its files),
  // as the detail of its box says it: "FILE:LINE: WHAT" of that line, or WHAT alone.
  std::string DescribeAtMadeLine(const std::string& what) const;
  // The fatal "Internal Error" box of such a fault.
  [[noreturn]] void RaiseMadeLineError(int fileCode, int line, const std::string& what) const;
  size_t GetChildCount() const { return m_childList.size(); }
  // The children in z order, lowest first.
  const std::vector<CNodeBase*>& GetChildren() const { return m_childList; }

  CNodeBase* FindChildByPath(const std::string& path);
  CNodeBase* FindDescendant(const std::string& path);
  // The path's last name becomes the node's name; the node is not started or shown.
  void AddChild(const std::string& path, std::unique_ptr<CNodeBase> node);
  // Detaches without deleting; the caller owns the answer.
  std::unique_ptr<CNodeBase> RemoveChild(const std::string& path);
  void RenameChild(const std::string& oldPath, const std::string& newPath);
  std::map<std::string, std::string> ExpandPath(const std::string& path) const;
  void RemoveByPath(const std::string& path);
  // Removes the node once this node's running update has returned (the node is this one or an
  // ancestor, whose script or update loop must not lose its state halfway).
  void RemoveAfterUpdate(CNodeBase& node);
  // Visits every node the path selects ("" and "." this node, ".." the parent, wildcards and
  // alternatives); act answers true to stop, and the answer tells whether it stopped.
  bool VisitByPath(const std::string& path, const std::function<bool(CNodeBase&)>& act);
  void AttachActionByPath(const std::string& path, const CAction& action);
  void SendCommandByPath(const std::string& path, const CCommandValue& command);
  void SendCommandTextByPath(const std::string& path, const std::string& name);
  uint32_t GetRestTimeByPath(const std::string& path, int type);
  bool IsBusyByPath(const std::string& path, int type);
  bool ExistsByPath(const std::string& path);
  // The named descendant's position in the space of this node's own position.
  void ChildPointToLocal(const std::string& path, double& x, double& y);
  void SetChildZ(const std::string& name, int z);
  void ShowDescendant(const std::string& path);
  bool FindDescendantPath(const CNodeBase& node, std::string& path) const;
  bool ContainsSubtree(const CNodeBase& node) const;
  void RemoveChildNode(CNodeBase& child);
  void RemoveAllChildren();
  void FlushRemoved();
  size_t GetRemovedCount() const { return m_removed.size(); }

 protected:
  // What every kind's Start and Finalize begin with.
  void StartBase();
  void FinalizeBase();
  void StopChildren();
  void ProcessChildrenReady();
  void UpdateChildren(uint32_t ms);
  // Every child, in name order, with the transform its parent already combined.
  void UpdateChildrenTransform(const CDrawTransform& combined);
  bool NeedsRedrawFlag() const { return m_needsRedraw; }
  // transform then the child transform: the space the children live in.
  CDrawTransform CombineChildTransform(const CDrawTransform& transform) const;
  // transform then the local transform: the space the node draws itself in.
  CDrawTransform CombineLocalTransform(const CDrawTransform& transform) const;
  // The kinds that draw inside their draw rectangle mark it, mapped by the local transform, as
  // their own dirty area while they show anything.
  void AddDrawRectIfShown(const CDrawTransform& transform);
  // The node's own share of the redraw assignment, without its children.
  void AssignOwnRedrawRects(const CDrawTransform& transform, std::vector<CIntRect>& rects, const CIntRect* clip);
  // The space of one child within the children's space: the children's space itself, unless a
  // kind draws some of its children under a layer of its own (it then fills scratch and
  // answers it).
  virtual const CDrawTransform& ChildLayerTransform(const CDrawTransform& children, const CNodeBase& /*child*/,
                                                    CDrawTransform& /*scratch*/) const {
    return children;
  }

 private:
  using ChildMap = std::map<std::string, std::unique_ptr<CNodeBase>>;

  // The steps of the global queries at a parent: a child's layer applies before the parent's
  // own space.
  void ChildPointToGlobal(const CNodeBase& child, CDoublePoint& point) const;
  CDrawTransform GetGlobalTransformOfChild(const CNodeBase& child) const;
  void MultiplyChildGlobalAlpha(const CNodeBase& child, double& value) const;

  // Calls act on every child in name order. A child may remove itself or its
  // siblings: after each call the walk resumes at the first name not below
  // the next one remembered, and ends when that next child was removed.
  template <typename Act>
  void ForEachChildSafely(Act act);
  // Visits the nodes that path names from this node ("" and "." this node,
  // ".." the parent); act answers true to stop.
  template <typename Act>
  bool ForEachResolved(const std::string& path, Act act);

  // whole is the path as the caller gave it, for the reports.
  void AddChildAt(const std::string& path, std::unique_ptr<CNodeBase> node, const std::string& whole);
  void InsertInZOrder(CNodeBase* child, size_t from);
  void EraseFromList(CNodeBase* child);
  void MoveChildToZ(CNodeBase& child, int z);
  void RestackChild(CNodeBase& child);
  void RemoveChildEntry(CNodeBase& child);
  // Keeps a removed child until the flush.
  void PutInRemoved(std::unique_ptr<CNodeBase> node);
  void UpdateChildrenVisibility();
  void ChangePlacement();
  void AddMappedToGrid(CDirtyGrid& grid, const CIntRect& rect, const CDrawTransform& transform,
                       const CIntRect* clip) const;
  void AddMappedTo(std::vector<CIntRect>& rects, const CIntRect& rect, const CDrawTransform& transform,
                   const CIntRect* clip) const;
  void GrowTreeBounds(CIntRect& rect, const CDrawTransform& transform) const;

  int m_scriptVersion = kDefaultScriptVersion;
  bool m_started = false;
  bool m_suspended = false;
  bool m_visible = false;
  mutable CTransformParams m_placement;
  mutable CTransformParams m_origin;  // holds the negated origin as its translation
  CDrawTransform m_extraTransform;
  bool m_extraTransformOn = false;
  bool m_originSet = false;
  std::array<bool, 4> m_propagation{true, true, true, true};
  int m_z;
  double m_tempo = 1.0;
  int m_hitMode = kHitDetail;
  double m_pathDirection = 0.0;
  bool m_hiding = false;
  bool m_effectiveVisible = false;
  bool m_needsRedraw = false;
  CIntRect m_dirtyRect;
  CIntRect m_previousRect;
  std::vector<CIntRect> m_rectList;
  CRedrawList m_redrawList;
  CNodeScreen* m_ownerScreen = nullptr;
  CScriptObject* m_stage = nullptr;
  CNodeBase* m_parent = nullptr;
  std::optional<CSourceLine> m_madeAt;
  ChildMap m_childMap;
  std::vector<CNodeBase*> m_childList;
  std::map<CNodeBase*, std::unique_ptr<CNodeBase>> m_removed;
  // Counts additions to the removed set and edits of the child map, so that walks notice them.
  uint64_t m_removedSerial = 0;
  uint64_t m_mapSerial = 0;
  // Nodes to remove when the current update of this node returns.
  std::vector<CNodeRef> m_removeAfterUpdate;
  // Shared with the references handed out; emptied when the node is deleted.
  std::shared_ptr<CNodeBase*> m_selfSlot;
};

// The refusal of a node made where one of its name exists (path as the script gave it, Shift_JIS),
// in UTF-8: where the existing one was made, and that it must be deleted first, or, while it is
// leaving, its leaving waited for.
std::string DescribeExistingName(const std::string& path, const std::optional<CSourceLine>& madeAt, bool leaving);
// The refusal of a node made under a parent that does not exist: the path as the script gave
// it and the missing step of it.
std::string DescribeMissingParent(const std::string& path, const std::string& parent);

}  // namespace kvq
