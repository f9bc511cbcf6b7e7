/*
 * Tracks whether the mouse lies over an area and tells its class when that changes. Changes of the
 * node or window only request a hover test, which the next action update may run; mouse moves and
 * the "HoverTest" command run it directly. The test maps the cursor into the area's own space and
 * compares the result with the remembered hover state. Events return through OnCommand, so the
 * lock and enabled rules there apply to them too.
 */
#include "script/runtime/hit_node.h"

#include <cmath>

#include "foundation/curves.h"
#include "scene/node_screen.h"
#include "script/values/input_surroundings.h"

namespace kvq {

CHitNode::CHitNode(double x, double y, int z, int32_t width, int32_t height, bool hold, const CFilePath& scriptPath,
                   const CCommandValue& command)
    : CObjectNode(x, y, z, scriptPath, command), m_width(width), m_height(height), m_hold(hold) {}

CHitNode::CHitNode(const CHitNode& other)
    : CObjectNode(other), m_width(other.m_width), m_height(other.m_height), m_hold(other.m_hold) {}

std::unique_ptr<CNodeBase> CHitNode::Clone() const { return std::make_unique<CHitNode>(*this); }

void CHitNode::Start() {
  m_enabled = true;
  // Cleared without an event: a restarted area counts as not hovered, and the next successful test
  // raises "OnHit_Focus" afresh.
  m_hovered = false;
  m_hover.Reset();
  CObjectNode::Start();
}

void CHitNode::Suspend() {
  if (m_hovered) {
    // The flag falls even when a lock or the disabled state drops the event, so the area never
    // stays hovered through a suspension.
    m_hovered = false;
    RaiseEvent("OnHit_UnFocus");
  }
  CObjectNode::Suspend();
}

void CHitNode::Resume() {
  m_hover.Request();
  CObjectNode::Resume();
}

void CHitNode::UpdateActions(int ms) {
  // Passing false lets the request through without input surroundings; IsMouseOver then answers
  // false.
  if (m_hover.TakeDue(GetInputSurroundings(), false)) HoverTest();
  CObjectNode::UpdateActions(ms);
}

void CHitNode::UpdateTransform(const CDrawTransform& transform) {
  // A redraw can mean that the area moved under a resting mouse, which sends no mouse message.
  if (NeedsRedraw()) m_hover.Request();
  CObjectNode::UpdateTransform(transform);
}

// "OnHit_Disable" reaches the class method although the area is disabled by then.
void CHitNode::OnCommand(const CCommandValue& command) {
  const std::string& name = command.GetName();
  // Handled before the lock check, as a locked area could otherwise never receive its unlock
  // command.
  if (name == "#Lock" || name == "#Unlock") {
    CObjectNode::OnCommand(command);
    return;
  }
  if (IsLocked()) return;
  if (name == "Enable") {
    if (m_enabled) return;
    m_enabled = true;
    RaiseEvent("OnHit_Enable");
  } else if (name == "Disable") {
    if (!m_enabled) return;
    m_enabled = false;
    RaiseEvent("OnHit_Disable");
  } else if (name == "HoverTest") {
    HoverTest();
  } else if (m_enabled || name == "OnHit_Disable") {
    CObjectNode::OnCommand(command);
  }
}

int CHitNode::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE || message == WM_ACTIVATEAPP) m_hover.Request();
  if (message == WM_MOUSEMOVE) HoverTest();
  return CObjectNode::OnMessage(window, message, wParam, lParam);
}

void CHitNode::HoverTest() {
  if (!IsShown() || !m_enabled || IsLocked() || !GetOwnerScreen()) return;
  CInputSurroundings* input = GetInputSurroundings();
  if (input && !input->IsWindowActive() && input->IsAutoPause()) return;
  if (GetCreationCommand().GetName().empty()) return;
  if (input && input->IsCursorHidden()) return;
  m_hover.Run([this] {
    const bool over = IsMouseOver();
    if (over && !m_hovered) {
      // Set before the event, so a handler that asks IsHovered gets the new state.
      m_hovered = true;
      RaiseEvent("OnHit_Focus");
    } else if (!over && m_hovered) {
      m_hovered = false;
      RaiseEvent("OnHit_UnFocus");
    }
  });
}

bool CHitNode::IsMouseOver() {
  if (GetHitMode() == kHitNone || !IsEffectivelyVisible()) return false;
  CInputSurroundings* input = GetInputSurroundings();
  if (!input) return false;
  int cursorX = 0;
  int cursorY = 0;
  input->GetCursorPosition(cursorX, cursorY);
  double x = cursorX;
  double y = cursorY;
  const CDrawTransform global = GetGlobalTransform();
  // For an unscaled area at (100, 50), a cursor at (130, 60) becomes (30, 10).
  if (global.IsVisible()) global.InverseTransformPoint(x, y);
  return ShapeContains(x, y, false);
}

bool CHitNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  // Forcing skips the hold and hit mode checks, but an invisible area is missed even then.
  if (!IsEffectivelyVisible() || !(forced || (m_hold && GetHitMode() != kHitNone))) return false;
  CDrawTransform combined = transform;
  combined.Combine(GetLocalTransform());
  combined.InverseTransformPoint(x, y);
  return ShapeContains(x, y, forced);
}

bool CHitNode::ShapeContains(double x, double y, bool forced) const {
  // Flooring keeps points just outside the left and top edges outside: -0.5 becomes -1, where
  // truncation would give 0.
  const double px = std::floor(x);
  const double py = std::floor(y);
  if (forced) return RectContainsPoint(0, 0, m_width, m_height, px, py);
  switch (GetHitMode()) {
    case kHitRect:
    case kHitDetail:
      return RectContainsPoint(0, 0, m_width, m_height, px, py);
    case kHitEllipse:
      return EllipseContainsPoint(0, 0, m_width, m_height, px, py);
    default:
      return false;
  }
}

}  // namespace kvq
