/*
 * Keeps a control entered with its stage's focus navigator and control group registry for as long
 * as it takes part in the stage. Starting and attaching both register it; stopping, finalizing,
 * detaching and destruction all unregister it, and a flag makes repeated calls harmless. Changes
 * to focus order or groups go through the same leave and join steps. Arrow keys can be sent on to
 * a named target for each side.
 */
#include "script/runtime/control_node.h"

#include <utility>

#include "scene/node_path.h"

namespace kvq {

CControlNode::CControlNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
                           bool keyFocusable, int focusOrder)
    : CObjectNode(x, y, z, scriptPath, command), m_keyFocusable(keyFocusable), m_focusOrder(focusOrder) {}

// Registration is not copied: the copy enters the navigator and the groups itself when it is
// attached or started.
CControlNode::CControlNode(const CControlNode& other)
    : CObjectNode(other),
      CControlGroupMember(),
      m_groupNames(other.m_groupNames),
      m_keyFocusable(other.m_keyFocusable),
      m_focusOrder(other.m_focusOrder),
      m_keyTargets{other.m_keyTargets[0], other.m_keyTargets[1], other.m_keyTargets[2], other.m_keyTargets[3]},
      m_keyTargetBase(other.m_keyTargetBase),
      m_inputMode(other.m_inputMode) {}

CControlNode::~CControlNode() { Unregister(); }

void CControlNode::Start() {
  CObjectNode::Start();
  Register();
}

void CControlNode::Stop() {
  Unregister();
  CObjectNode::Stop();
}

void CControlNode::Finalize() {
  Unregister();
  CObjectNode::Finalize();
}

void CControlNode::OnStageAttach() {
  CObjectNode::OnStageAttach();
  Register();
}

void CControlNode::OnStageDetach() {
  Unregister();
  CObjectNode::OnStageDetach();
}

void CControlNode::Register() {
  if (m_registered) return;
  CScriptObject* stage = GetStage();
  // The flag is still false here, so a control started without a stage registers when it is
  // attached to one.
  if (!stage) return;
  m_registered = true;
  // Both are remembered so that Unregister leaves the very objects joined here, without asking the
  // stage again.
  m_navigator = stage->GetFocusNavigator();
  m_registry = stage->GetControlGroupRegistry();
  if (m_navigator) m_navigator->Add(&m_focusTarget);
  if (m_registry) JoinGroups(*m_registry);
}

void CControlNode::Unregister() {
  if (!m_registered) return;
  m_registered = false;
  if (CFocusNavigator* navigator = std::exchange(m_navigator, nullptr)) navigator->Remove(&m_focusTarget);
  if (CControlGroupRegistry* registry = std::exchange(m_registry, nullptr)) LeaveGroups(*registry);
}

void CControlNode::JoinGroups(CControlGroupRegistry& registry) {
  if (m_groupNames.empty()) {
    registry.AddUngrouped(this);
  } else {
    registry.AddToGroups(m_groupNames, this);
  }
}

void CControlNode::LeaveGroups(CControlGroupRegistry& registry) {
  // The names pick the list to leave, so they must be the ones used on joining; SetGroup therefore
  // leaves before it stores the new names.
  if (m_groupNames.empty()) {
    registry.RemoveUngrouped(this);
  } else {
    registry.RemoveFromGroups(m_groupNames, this);
  }
}

void CControlNode::SetKeyFocus(bool focusable, int order) {
  // Read before Unregister clears the flag. The control is taken out and added again so that the
  // navigator meets it with its new settings.
  const bool rejoin = m_registered || IsStarted();
  Unregister();
  m_keyFocusable = focusable;
  m_focusOrder = order;
  if (rejoin) Register();
}

// A control that leaves every group for the ungrouped list takes input again: ungrouped
// controls are never switched off.
void CControlNode::SetGroup(const std::string& names) {
  // With no registry joined, the names are only stored; the next Register joins by them.
  if (!m_registered || !m_registry) {
    m_groupNames = names;
    return;
  }
  LeaveGroups(*m_registry);
  m_groupNames = names;
  JoinGroups(*m_registry);
  if (m_groupNames.empty()) EnableByGroup();
}

void CControlNode::SetKeyTargets(const std::string& left, const std::string& right, const std::string& up,
                                 const std::string& down) {
  m_keyTargets[kKeyLeft] = left;
  m_keyTargets[kKeyRight] = right;
  m_keyTargets[kKeyUp] = up;
  m_keyTargets[kKeyDown] = down;
}

bool CControlNode::CanFocus() const {
  return m_keyFocusable && IsEffectivelyVisible() && !IsLocked() && !m_groupDisabled;
}

void CControlNode::TakeNavigatorFocus() {
  if (CFocusNavigator* navigator = GetFocusNavigator()) navigator->SetFocus(&m_focusTarget);
}

void CControlNode::DropNavigatorFocus() {
  if (CFocusNavigator* navigator = GetFocusNavigator()) navigator->ClearFocusIf(&m_focusTarget);
}

CNodeBase* CControlNode::ResolveTargetBase() {
  return GetParent() ? ResolveBaseNode(*GetParent(), m_keyTargetBase) : nullptr;
}

bool CControlNode::FollowKeyTarget(CFocusNavigator& navigator, int virtualKey) {
  KeySide side;
  double direction;
  switch (virtualKey) {
    case VK_LEFT:
      side = kKeyLeft;
      direction = CFocusNavigator::kLeft;
      break;
    case VK_UP:
      side = kKeyUp;
      direction = CFocusNavigator::kUp;
      break;
    case VK_RIGHT:
      side = kKeyRight;
      direction = CFocusNavigator::kRight;
      break;
    case VK_DOWN:
      side = kKeyDown;
      direction = CFocusNavigator::kDown;
      break;
    default:
      return false;
  }
  // False leaves the key to the caller. With a target set for the right side, VK_RIGHT returns
  // true whatever FocusByPath finds, while VK_LEFT with an empty target returns false.
  if (m_keyTargets[side].empty()) return false;
  navigator.FocusByPath(ResolveTargetBase(), m_keyTargets[side], direction);
  return true;
}

}  // namespace kvq
