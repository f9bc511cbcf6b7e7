#pragma once

#include <memory>
#include <string>

#include "graphics/int_rect.h"
#include "scene/image_node.h"
#include "scene/node.h"

// Nodes that show other nodes. The copy (kind 3008) draws another node and
// its whole subtree each frame as if it stood at the copy's place, so the
// target's changes show at once. The snapshot (kind 3007) draws a node, or
// the whole stage, into an 800 by 600 picture of its own on the command
// "Snapshot" and then shows that picture like an image.
namespace kvq {

class CCopyNode : public CNode {
 public:
  CCopyNode(double x, double y, int z, const std::string& targetPath);
  // The path; the clone finds its own target when it starts.
  CCopyNode(const CCopyNode& other);
  ~CCopyNode() override;

  // Finds the target from the root of the script owner.
  void Start() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  int GetKind() const override { return kNodeKindCopy; }
  CIntRect GetDrawRect() const override;

  // Null before Start, after Finalize and once the target is deleted.
  CNodeBase* GetTarget() const { return m_target.Get(); }

 private:
  // The transform the target is drawn under: the given one, the copy's own,
  // then the target's own placement undone (its opacity still applied once,
  // by the target itself).
  CDrawTransform TargetTransform(const CDrawTransform& transform, const CNodeBase& target) const;
  static CDrawTransform UndoPlacement(const CNodeBase& target);

  std::string m_targetPath;
  CNodeRef m_target;
  // Set while the target lives, so that the frame after its deletion clears what the copy showed.
  bool m_hadTarget = false;
  // Set while the copy works through its target: copies of each other (or a
  // copy inside its target's drawing) end there instead of recursing.
  mutable bool m_busy = false;
};

class CSnapshotNode : public CImageNode {
 public:
  static constexpr int32_t kWidth = 800;
  static constexpr int32_t kHeight = 600;

  CSnapshotNode(double x, double y, int z, int blend, bool sampling);
  // The settings and the shown part; the picture is made when the clone starts.
  CSnapshotNode(const CSnapshotNode& other);
  ~CSnapshotNode() override;

  // A new, clear 800 by 600 picture.
  void Start() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  // "Snapshot" with an optional "target" path; other commands are ignored.
  void OnCommand(const CCommandValue& command) override;
  int GetKind() const override { return kNodeKindSnapshot; }
  const CIntRect* GetSourceRect() const override { return &m_source; }

 private:
  // Two pictures of the same size.
  static void CopyPixels(const CImage32& from, CImage32& to);

  CIntRect m_source;
};

}  // namespace kvq
