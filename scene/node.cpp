/*
 * Runs a node's actions: each kind of motion has a slot, which holds a clone of the attached
 * action, advances it with time and lets it go once it stops running. Update moves the tempo on
 * first, then passes the scaled time to the children and after them to the node's own actions. An
 * action leaves its slot through DropAction, which detaches it before destroying it. Busy and
 * rest-time queries cover the children as well as the slots.
 */
#include "scene/node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/node_interfaces.h"

namespace kvq {

CNode::CNode(double x, double y, int z) : CNodeBase(x, y, z) {}

// Copies just the base and the item number; any other member CNode declares starts with its
// default.
CNode::CNode(const CNode& other) : CNodeBase(other), m_itemNumber(other.m_itemNumber) {}

// The part of a derived class is already gone here, so Detach sees a plain CNode. Slots emptied by
// an earlier Finalize are skipped.
CNode::~CNode() { Finalize(); }

std::unique_ptr<CNodeBase> CNode::Clone() const { return std::make_unique<CNode>(*this); }

void CNode::Start() { StartBase(); }

void CNode::Stop() {
  StopChildren();
  RemoveAllChildren();
}

void CNode::Finalize() {
  for (std::unique_ptr<CAction>& place : m_actions) DropAction(place);
  FinalizeBase();
}

void CNode::ProcessReady() {
  FlushRemoved();
  ProcessChildrenReady();
}

void CNode::Update(uint32_t elapsed) {
  AdvanceTempoAction(elapsed);
  // The tempo is read after its own action has advanced, so a change counts in this same update.
  // Rounding is half up: 15 ms at tempo 1.5 is 22.5 and becomes 23; a negative tempo gives 0.
  const double scaled = std::floor(static_cast<double>(elapsed) * GetTempo() + 0.5);
  const uint32_t ms = scaled <= 0.0 ? 0u
                      : scaled >= static_cast<double>(std::numeric_limits<uint32_t>::max())
                          ? std::numeric_limits<uint32_t>::max()
                          : static_cast<uint32_t>(scaled);
  UpdateChildren(ms);
  UpdateActions(static_cast<int>(std::min<uint32_t>(ms, std::numeric_limits<int>::max())));
}

void CNode::UpdateActions(int ms) {
  const uint32_t time = ms < 0 ? 0u : static_cast<uint32_t>(ms);
  for (int place = kPlaceMove; place <= kPlaceShowHide; ++place) AdvanceAction(m_actions[place], time);
}

void CNode::UpdateTransform(const CDrawTransform& transform) {
  if (GetChildren().empty()) return;
  const CDrawTransform combined = CombineChildTransform(transform);
  UpdateChildrenTransform(combined);
}

CIntRect CNode::GetRect() const {
  const CIntSize size = GetSize();
  return {0, 0, size.width, size.height};
}

void CNode::DropAction(std::unique_ptr<CAction>& place) {
  // The slot is emptied before Detach runs, so code called from there does not find the leaving
  // action in it.
  std::unique_ptr<CAction> leaving = std::move(place);
  if (leaving) leaving->Detach(*this);
}

void CNode::AdvanceAction(std::unique_ptr<CAction>& place, uint32_t ms) {
  if (!place) return;
  CAction* action = place.get();
  action->Update(*this, ms);
  // Update may have replaced or dropped the action, leaving this pointer dangling; the comparison
  // must come before IsRunning.
  if (place.get() == action && !action->IsRunning()) DropAction(place);
}

void CNode::CColorMotionPlace::Attach(const CAction& action, CNode& node) {
  Drop(node);
  m_motion = action.Clone();
  m_motion->Start(node);
  node.SetDirtyFlag();
  if (!m_motion->IsRunning()) Drop(node);
}

void CNode::CColorMotionPlace::Update(CNode& node, const CColorInterface& shown, int ms) {
  if (!m_motion) return;
  const uint32_t before = shown.GetColor();
  node.AdvanceAction(m_motion, ms < 0 ? 0u : static_cast<uint32_t>(ms));
  // The colour is compared after a finished motion has been detached, so a change made by its
  // Detach also marks the node dirty.
  if (shown.GetColor() != before) node.SetDirtyFlag();
}

void CNode::Install(std::unique_ptr<CAction>& place, std::unique_ptr<CAction> copy) {
  // An action still in the slot would be destroyed here without Detach, so callers drop it first.
  // The 0 ms step then applies the new action's first state and removes it at once if it is not
  // running.
  place = std::move(copy);
  AdvanceAction(place, 0);
}

int CNode::PlaceOfKind(int kind) {
  switch (kind) {
    case kActionMove: return kPlaceMove;
    case kActionZoom: return kPlaceZoom;
    case kActionOpacity: return kPlaceOpacity;
    case kActionRotation: return kPlaceRotation;
    case kActionShowHide: return kPlaceShowHide;
    case kActionTempo: return kPlaceTempo;
    default: return -1;
  }
}

int CNode::PlaceOfType(int type) {
  switch (type) {
    case kGroupMove: return kPlaceMove;
    case kGroupZoom: return kPlaceZoom;
    case kGroupRotation: return kPlaceRotation;
    case kGroupOpacity: return kPlaceOpacity;
    case kGroupAppearance: return kPlaceShowHide;
    case kGroupTempo: return kPlaceTempo;
    default: return -1;
  }
}

void CNode::AttachAction(const CAction& action) {
  const int kind = action.GetKind();
  if (kind == kActionInstant) {
    action.Apply(*this);
    return;
  }
  const int index = PlaceOfKind(kind);
  if (index < 0) return;
  std::unique_ptr<CAction>& place = m_actions[static_cast<size_t>(index)];
  std::unique_ptr<CAction> copy = action.Clone();
  if (kind == kActionShowHide) {
    // A show or hide effect may refuse the node; the running one then stays.
    if (!copy->Start(*this)) return;
    DropAction(place);
  } else {
    // The old action goes first because its Detach may move the node: a settling shake returns to
    // its line, and the new move must start from there.
    DropAction(place);
    copy->Start(*this);
  }
  Install(place, std::move(copy));
}

const CAction* CNode::GetAction(int kind) const {
  const int index = PlaceOfKind(kind);
  return index < 0 ? nullptr : m_actions[static_cast<size_t>(index)].get();
}

bool CNode::IsBusy(int type) const {
  for (const CNodeBase* child : GetChildren()) {
    if (child->IsBusy(type)) return true;
  }
  if (type == kGroupAny) {
    return std::any_of(m_actions.begin(), m_actions.end(), [](const auto& a) { return a && a->IsRunning(); });
  }
  const int index = PlaceOfType(type);
  if (index < 0) return false;
  const CAction* action = m_actions[static_cast<size_t>(index)].get();
  return action && action->IsRunning();
}

// Takes the longest time, not the sum: a child with 300 ms left and a move with 500 give 500. The
// node's tempo is not applied here.
uint32_t CNode::GetRestTime(int type) const {
  uint32_t longest = 0;
  for (const CNodeBase* child : GetChildren()) longest = std::max(longest, child->GetRestTime(type));
  auto take = [&longest](const std::unique_ptr<CAction>& action) {
    if (action && action->IsRunning()) longest = std::max(longest, action->GetRestTime());
  };
  if (type == kGroupAny) {
    for (const auto& action : m_actions) take(action);
  } else if (const int index = PlaceOfType(type); index >= 0) {
    take(m_actions[static_cast<size_t>(index)]);
  }
  return longest;
}

}  // namespace kvq
