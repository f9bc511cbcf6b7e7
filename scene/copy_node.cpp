/*
 * Shows other nodes, either live or as a kept picture. The copy finds its target once at Start,
 * then passes drawing, content and hit tests on to it under a transform that cancels the target's
 * own placement. A busy flag is held during each of these calls, so that copies leading back to
 * each other come to an end. The snapshot draws on command into its own picture by way of a second
 * one and leaves showing it to the image node it derives from.
 */
#include "scene/copy_node.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "graphics/image32.h"
#include "scene/node_path.h"
#include "script/values/command_value.h"
#include "script/values/script_object.h"

namespace kvq {
namespace {

constexpr int kCopyFileCode = 20031;
constexpr int kTargetMissingLine = 53;
constexpr int kTargetContainsCopyLine = 58;
constexpr int kSnapshotFileCode = 20094;
constexpr int kSnapshotTargetMissingLine = 100;

// Holds a flag set for the lifetime of a scope.
class CFlagScope {
 public:
  explicit CFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
  // Clears the flag instead of restoring its earlier value, so a scope may be opened only while
  // the flag is false; the callers test m_busy first.
  ~CFlagScope() { m_flag = false; }
  CFlagScope(const CFlagScope&) = delete;
  CFlagScope& operator=(const CFlagScope&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

// -- Copy -----------------------------------------------------------------------

CCopyNode::CCopyNode(double x, double y, int z, const std::string& targetPath)
    : CNode(x, y, z), m_targetPath(targetPath) {}

CCopyNode::CCopyNode(const CCopyNode& other) : CNode(other), m_targetPath(other.m_targetPath) {}

CCopyNode::~CCopyNode() = default;

std::unique_ptr<CNodeBase> CCopyNode::Clone() const { return std::make_unique<CCopyNode>(*this); }

void CCopyNode::Start() {
  CNode::Start();
  CNodeBase* base = ResolveBaseNode(*this, kBaseNodeScriptOwner);
  CNodeBase* target = base ? base->FindChildByPath(m_targetPath) : nullptr;
  if (!target) {
    RaiseMadeLineError(kCopyFileCode, kTargetMissingLine,
                       "the copy " + QuoteForDetail(GetPath()) + " draws the node " + QuoteForDetail(m_targetPath) +
                           ", which does not exist when the copy starts (target is a path from the object's node)");
  }
  // Drawing a node that holds the copy would lead straight back to the copy. Two copies that draw
  // each other pass this test and are stopped by m_busy when they draw.
  if (target == this || target->ContainsSubtree(*this)) {
    RaiseMadeLineError(kCopyFileCode, kTargetContainsCopyLine,
                       "the copy " + QuoteForDetail(GetPath()) + " cannot draw " + QuoteForDetail(m_targetPath) +
                           ", which holds the copy itself");
  }
  m_target = target->GetRef();
  m_hadTarget = true;
}

void CCopyNode::Finalize() {
  m_target.Reset();
  m_hadTarget = false;
  CNode::Finalize();
}

void CCopyNode::UpdateTransform(const CDrawTransform& transform) {
  CNode::UpdateTransform(transform);
  const CNodeBase* target = m_target.Get();
  // The target's change also shows at the copy's place, so the copy has to be redrawn with it.
  if (target && target->NeedsRedraw()) Invalidate();
  if (!target && m_hadTarget) {
    // Cleared here so that the loss of the target marks the node once and not in every later
    // frame.
    m_hadTarget = false;
    SetDirtyFlag();
  }
}

CDrawTransform CCopyNode::UndoPlacement(const CNodeBase& target) {
  CDrawTransform undo = target.GetLocalTransform();
  undo.Invert();
  // The target applies its own opacity when it draws: keeping it here too would apply it twice.
  undo.opacity = 1.0;
  return undo;
}

CDrawTransform CCopyNode::TargetTransform(const CDrawTransform& transform, const CNodeBase& target) const {
  // The target applies its own placement again when it draws. With plain moves, a copy at (300,
  // 200) of a target at (100, 50) gives (300, 200) - (100, 50) here, and the target's own (100,
  // 50) brings the drawing to (300, 200).
  CDrawTransform k = CombineLocalTransform(transform);
  k.Combine(UndoPlacement(target));
  return k;
}

void CCopyNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  CNodeBase* node = m_target.Get();
  if (!node || m_busy) return;
  CFlagScope busy(m_busy);
  node->Draw(target, TargetTransform(transform, *node), clip);
}

void CCopyNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  AddDrawRectIfShown(transform);
}

bool CCopyNode::HasContent(const CDrawTransform& transform) const {
  const CNodeBase* node = m_target.Get();
  if (!node || m_busy || !IsEffectivelyVisible()) return false;
  CFlagScope busy(m_busy);
  return node->HasContentDeep(TargetTransform(transform, *node));
}

bool CCopyNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  const CNodeBase* node = m_target.Get();
  if (!node || m_busy) return false;
  const CDrawTransform k = TargetTransform(transform, *node);
  if (!k.IsVisible()) return false;
  CFlagScope busy(m_busy);
  return node->HitTest(x, y, k, forced);
}

CIntRect CCopyNode::GetDrawRect() const {
  const CNodeBase* node = m_target.Get();
  if (!node || m_busy) return {};
  CFlagScope busy(m_busy);
  CIntRect rect;
  // The rectangle is in the copy's own coordinates, so only the target's placement is undone and
  // the copy's transform is left out, unlike in TargetTransform.
  node->GetTreeDrawRect(rect, UndoPlacement(*node));
  return rect;
}

// -- Snapshot ---------------------------------------------------------------------

CSnapshotNode::CSnapshotNode(double x, double y, int z, int blend, bool sampling)
    : CImageNode(x, y, z, CFilePath(), blend, sampling) {}

CSnapshotNode::CSnapshotNode(const CSnapshotNode& other) : CImageNode(other), m_source(other.m_source) {}

CSnapshotNode::~CSnapshotNode() = default;

std::unique_ptr<CNodeBase> CSnapshotNode::Clone() const { return std::make_unique<CSnapshotNode>(*this); }

void CSnapshotNode::Start() {
  CreatePicture(kWidth, kHeight);
  // Snapshots are drawn over what the picture holds, so it has to begin clear.
  if (CImage32* picture = GetOwnPicture()) picture->Fill(0, nullptr);
}

void CSnapshotNode::OnCommand(const CCommandValue& command) {
  if (command.GetName() != "Snapshot") return;
  std::string path;
  command.GetParams({{"target", path}});
  DropEffect();
  // The shown part is set by the command, not by Start; it also serves as the clip of the drawing
  // below.
  m_source = {0, 0, kWidth, kHeight};
  CNodeBase* node = nullptr;
  // A given path that finds nothing is a fatal error; no path means the root of the stage, and
  // without a stage the picture stays as it was.
  if (!path.empty()) {
    CNodeBase* base = ResolveBaseNode(*this, kBaseNodeScriptOwner);
    node = base ? base->FindChildByPath(path) : nullptr;
    if (!node) RaiseFatalInternalError(kSnapshotFileCode, kSnapshotTargetMissingLine);
  } else if (CScriptObject* stage = GetStage()) {
    node = stage->GetRootNode();
  }
  CImage32* picture = GetOwnPicture();
  if (node && picture) {
    // Drawn over what earlier snapshots left. A tree that holds the node shows its old picture,
    // so the drawing lands on a copy that is read from nothing while it is drawn.
    std::unique_ptr<CImage32> next = MakePicture(picture->GetWidth(), picture->GetHeight());
    CopyPixels(*picture, *next);
    // The fresh transform leaves out the node's parents, while the node still applies its own
    // placement: one at (50, 20) in its parent is drawn at (50, 20) in the picture.
    node->Draw(*next, CDrawTransform(), &m_source);
    CopyPixels(*next, *picture);
  }
  SetDirtyFlag();
}

void CSnapshotNode::CopyPixels(const CImage32& from, CImage32& to) {
  // Copies all rows as one run, 480,000 pixels for 800 by 600, so the target must be at least as
  // large and of the same width.
  std::copy_n(from.GetPixels(), size_t(from.GetWidth()) * size_t(from.GetHeight()), to.GetPixels());
  // The alpha mark travels with the pixels in both directions, so a change made to it while
  // drawing reaches the shown picture.
  to.SetHasAlpha(from.HasAlpha());
}

}  // namespace kvq
