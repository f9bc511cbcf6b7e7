/*
 * Turns mouse, wheel, keyboard and script commands into one integer value and keeps the child
 * "Head" placed to match it. Once started, the value is written by SetValue alone, which steps,
 * clamps and stores it, then moves the head; the callers send the change events if it returns
 * true. A press on the head or bar captures the mouse, and each later move goes through DragStep
 * until Release or DropPress. Hover is tested on mouse moves without a press, and otherwise
 * requested and picked up in UpdateActions.
 */
#include "script/runtime/slider_node.h"

#include <cmath>

#include "scene/node_path.h"
#include "script/compiler/member_table.h"
#include "script/values/input_surroundings.h"

namespace kvq {
namespace {

// The nearest multiple of step, halves up, in real numbers so that no int overflows.
double RoundToStep(double value, double step) { return std::floor(value / step + 0.5) * step; }

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

bool IsButtonUp(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

}  // namespace

CSliderNode::CSliderNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
                         const CSliderSettings& settings, bool keyFocusable, int focusOrder)
    : CControlNode(x, y, z, scriptPath, command, keyFocusable, focusOrder),
      m_settings(settings),
      m_value(settings.init) {}

// The copy takes the settings and the current value, but starts enabled, with nothing pressed,
// hovered or captured.
CSliderNode::CSliderNode(const CSliderNode& other)
    : CControlNode(other), m_settings(other.m_settings), m_value(other.m_value) {}

CSliderNode::~CSliderNode() = default;

std::unique_ptr<CNodeBase> CSliderNode::Clone() const { return std::make_unique<CSliderNode>(*this); }

// The value is set before the base class starts, so anything that reads it meanwhile finds init.
// The forced SetValue afterwards steps and clamps init and places the head even though the value
// may be equal; with init 7 and pitch 5 the slider starts at 5. No change event goes out for it.
void CSliderNode::Start() {
  m_headPressed = m_barPressed = m_headHovered = m_barHovered = false;
  m_hover.Reset();
  m_enabled = true;
  m_value = m_settings.init;
  CControlNode::Start();
  SetValue(m_settings.init, true);
  SendEvent("OnSlider_Create");
}

void CSliderNode::Stop() {
  DropPress();
  CControlNode::Stop();
}

void CSliderNode::Finalize() {
  DropPress();
  CControlNode::Finalize();
}

void CSliderNode::Suspend() {
  DropPress();
  CControlNode::Suspend();
}

// Suspend leaves the hover flags as they were, so a new test must compare them with where the
// mouse is now.
void CSliderNode::Resume() {
  CControlNode::Resume();
  m_hover.Request();
}

// HoverTest does nothing while the group is disabled, so the flags may be out of date by now.
void CSliderNode::EnableByGroup() {
  CControlNode::EnableByGroup();
  m_hover.Request();
}

void CSliderNode::UpdateActions(int ms) {
  if (m_hover.TakeDue(InputOf(*this), true)) HoverTest();
  CControlNode::UpdateActions(ms);
}

// Stepping comes before clamping, so an end that is no multiple of the pitch can still be reached:
// with max 100 and pitch 30, 106 steps to 120 and is cut to 100, while 100 itself steps to 90.
bool CSliderNode::SetValue(double value, bool forced) {
  // A cursor mapped through a track scaled to almost nothing can give no number at all; it
  // has no integer to become.
  if (std::isnan(value)) return false;
  double stepped = RoundToStep(value, Pitch());
  if (stepped < m_settings.min) {
    stepped = m_settings.min;
  } else if (stepped > m_settings.max) {
    stepped = m_settings.max;
  }
  // The clamp has brought the number into the int32_t range, which this cast needs.
  const auto next = static_cast<int32_t>(stepped);
  if (!forced && next == m_value) return false;
  m_value = next;
  CNodeBase* head = FindChildByPath("Head");
  // The new value is already stored here, so without a head or a range it stays, but the caller
  // gets false and sends no event. The check also keeps the division below from a zero range.
  if (!head || m_settings.max <= m_settings.min) return false;
  // With min 0, max 100 and length 200, value 25 puts the head at 50. The subtractions are done in
  // double because max - min may not fit an int32_t.
  const double offset = (double(m_value) - m_settings.min) * m_settings.length /
                        (double(m_settings.max) - m_settings.min);
  const CDoublePoint position = head->GetPosition();
  if (m_settings.vertical) {
    head->SetPosition(position.x, offset);
  } else {
    head->SetPosition(offset, position.y);
  }
  // The head may have moved under or away from a mouse that stands still.
  m_hover.Request();
  return true;
}

bool CSliderNode::TakesInput() const { return IsShown() && m_enabled && !IsLocked() && !IsGroupDisabled(); }

// Events take the same road as commands: names that OnCommand does not handle itself reach the
// base class, also while locked.
void CSliderNode::SendEvent(const char* name) { OnCommand(CCommandValue(name)); }

void CSliderNode::SendChange(const char* name) {
  CCommandValue change(name);
  change.AddParam("name", GetName());
  change.AddParam("value", m_value);
  SendCommandByPath(m_settings.notify, change);
}

// The delta is 64 bits wide so that negating the smallest int32_t cannot overflow. The sum is
// stepped again: from 50 with pitch 10, a delta of 3 gives 53, which returns to 50 and tells
// nothing.
void CSliderNode::Step(int64_t delta) {
  if (m_enabled && SetValue(double(m_value) + double(delta), false)) SendChange("OnSlider_Changed");
}

void CSliderNode::OnCommand(const CCommandValue& command) {
  const std::string& name = command.GetName();
  // While locked, every command goes to the base class, so none of the branches below can change
  // the slider.
  if (name == "#Lock" || name == "#Unlock" || IsLocked()) {
    CControlNode::OnCommand(command);
  } else if (name == "Enable") {
    if (m_enabled) return;
    m_enabled = true;
    SendEvent("OnSlider_Enable");
    m_hover.Request();
  } else if (name == "Disable") {
    Disable();
  } else if (name == "Dec" || name == "Down") {
    Step(-int64_t{Pitch()});
  } else if (name == "Inc" || name == "Up") {
    Step(Pitch());
  } else if (name == "PageUp") {
    Step(-int64_t{m_settings.page});
  } else if (name == "PageDown") {
    // PageUp lowers the value and PageDown raises it, whereas plain Up raises and Down lowers it.
    // The reverse setting plays no part in commands.
    Step(m_settings.page);
  } else if (name == "SetHead") {
    int32_t value = 0;
    command.GetParams({{"value", value}});
    // Setting the head by command works on a disabled slider too and sends no change event.
    SetValue(value, false);
  } else {
    CControlNode::OnCommand(command);
  }
}

void CSliderNode::Disable() {
  m_barHovered = false;
  if (!m_enabled) return;
  m_enabled = false;
  // The handler is started directly, and only if the script defines it.
  if (GetMemberTable() && GetMemberTable()->HasMethod("OnSlider_Disable")) {
    StartMethod(CCommandValue("OnSlider_Disable"));
  }
}

bool CSliderNode::CanFocus() const { return CControlNode::CanFocus() && m_enabled; }

// Keyboard focus is the head's focus; the navigator's every move tells it, whatever the mouse did.
void CSliderNode::OnFocusGained() {
  m_headHovered = true;
  SendEvent("OnSlider_HeadFocus");
}

void CSliderNode::OnFocusLost() {
  m_headHovered = false;
  SendEvent("OnSlider_HeadUnFocus");
}

// An explicit key target wins over the slider's own keys. Handled keys return true even if the
// value is already at its end. Reverse affects the page keys but not the arrows.
bool CSliderNode::OnFocusKeyDown(CFocusNavigator& navigator, int virtualKey) {
  if (FollowKeyTarget(navigator, virtualKey)) return true;
  if (!CanFocus()) return false;
  const int64_t page = m_settings.reverse ? -int64_t{m_settings.page} : m_settings.page;
  const bool vertical = m_settings.vertical;
  if (virtualKey == VK_PRIOR) {
    Step(-page);
  } else if (virtualKey == VK_NEXT) {
    Step(page);
  } else if (virtualKey == (vertical ? VK_UP : VK_LEFT)) {
    Step(-int64_t{Pitch()});
  } else if (virtualKey == (vertical ? VK_DOWN : VK_RIGHT)) {
    Step(Pitch());
  } else {
    CScriptObject* stage = GetStage();
    return stage && stage->AcceptsControlKey(virtualKey);
  }
  return true;
}

int CSliderNode::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE || message == WM_ACTIVATEAPP) {
    // The button may go up while another window is active, and that message would not arrive here,
    // so the press ends now.
    Release();
    m_hover.Request();
    return 0;
  }
  if (message == WM_MOUSEMOVE) {
    if (!TakesInput()) return 0;
    if (m_headPressed || m_barPressed) {
      // A bar press drags as well: after the first jump the value follows the cursor, without the
      // snap.
      DragStep();
    } else {
      HoverTest();
    }
    return 0;
  }
  if (IsButtonDown(message)) return MousePress(message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  if (IsButtonUp(message)) {
    Release();
    return 0;
  }
  if (message == WM_MOUSEWHEEL && TakesInput() && (m_headHovered || m_barHovered)) {
    const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    // Turning the wheel up lowers the value unless reversed: a delta of 240 is 2 notches, which
    // with pitch 5 gives -10.
    Step(-int64_t{m_settings.reverse ? -notches : notches} * Pitch());
    return 1;
  }
  return CControlNode::OnMessage(window, message, wParam, lParam);
}

int CSliderNode::MousePress(UINT message, int x, int y) {
  CScriptObject* stage = GetStage();
  // A second button pressed during a drag is refused, so head and bar are never pressed together.
  if (!stage || !stage->AcceptsControlMouseMessage(static_cast<int>(message)) || !TakesInput() || m_headPressed ||
      m_barPressed) {
    return 0;
  }
  const std::string hit = HitPathAt(*this, x, y);
  const std::string path = GetPath();
  // The head is tested before the bar, and a hit on a child of either part counts as that part.
  if (IsSameOrSubPath(path + "/Head", hit)) {
    PressHead(x, y);
    return 1;
  }
  if (IsSameOrSubPath(path + "/Bar", hit)) {
    PressBar();
    return 1;
  }
  return 0;
}

void CSliderNode::PressHead(int x, int y) {
  m_headPressed = true;
  m_capture.Begin(*this);
  double childX = x;
  double childY = y;
  GetChildGlobalTransform().InverseTransformPoint(childX, childY);
  const CNodeBase* head = FindChildByPath("Head");
  const CDoublePoint headPosition = head ? head->GetPosition() : CDoublePoint{};
  // Keeps the distance from the head's origin to the cursor, so the head does not jump to the
  // cursor. With the head at 40 and the cursor at 46 the grab is 6, and a cursor at 56 means
  // position 50. It must be set before DragStep, which subtracts it.
  m_grab = CDoublePoint{childX - headPosition.x, childY - headPosition.y};
  SendEvent("OnSlider_HeadDown");
  DragStep();
}

void CSliderNode::PressBar() {
  m_barPressed = true;
  m_capture.Begin(*this);
  SendEvent("OnSlider_BarDown");
  JumpOnBar();
}

double CSliderNode::CursorAlongTrack() const {
  int cursorX = 0;
  int cursorY = 0;
  CursorPositionOf(*this, cursorX, cursorY);
  double x = cursorX;
  double y = cursorY;
  GetChildGlobalTransform().InverseTransformPoint(x, y);
  return m_settings.vertical ? y : x;
}

bool CSliderNode::ValueAtCursor(double& value) const {
  if (m_settings.length == 0) return false;
  double along = CursorAlongTrack();
  if (m_headPressed) along -= m_settings.vertical ? m_grab.y : m_grab.x;
  // Inverts the head placement in SetValue: with min 10, max 110 and length 200, position 50 gives
  // 50 * 100 / 200 + 10 = 35. The result may lie outside the range; SetValue clamps it.
  value = std::trunc(along * (double(m_settings.max) - m_settings.min) / m_settings.length + m_settings.min);
  return true;
}

void CSliderNode::DragStep() {
  double value = 0;
  if (!ValueAtCursor(value) || !SetValue(value, false)) return;
  SendChange("OnSlider_ChangedByControl");
  SendChange("OnSlider_Changed");
}

void CSliderNode::JumpOnBar() {
  double value = 0;
  if (!ValueAtCursor(value)) return;
  // The snap comes first and SetValue still applies the pitch: with snap 25 and pitch 10, 65 snaps
  // to 75 and is stored as 80.
  if (m_settings.snap != 0) value = RoundToStep(value, m_settings.snap);
  if (!SetValue(value, false)) return;
  SendChange("OnSlider_ChangedByControl");
  SendChange("OnSlider_Changed");
}

// The press and capture end in any case; only the event depends on the state. It goes last, so its
// handler finds the slider already released.
void CSliderNode::Release() {
  const bool tell = IsShown() && m_enabled && !IsLocked();
  if (m_headPressed) {
    m_headPressed = false;
    m_capture.End();
    m_hover.Request();
    if (tell) SendEvent("OnSlider_HeadUp");
  } else if (m_barPressed) {
    m_barPressed = false;
    m_capture.End();
    m_hover.Request();
    if (tell) SendEvent("OnSlider_BarUp");
  }
}

void CSliderNode::DropPress() {
  m_headPressed = m_barPressed = false;
  m_capture.End();
}

void CSliderNode::HoverTest() {
  if (IsGroupDisabled() || !m_enabled || IsLocked() || !HoverInputAllowed(*this)) return;
  m_hover.Run([this] {
    const std::string hit = HitNameAtMouse(*this);
    const std::string path = GetPath();
    const bool headHit = IsSameOrSubPath(path + "/Head", hit);
    const bool barHit = IsSameOrSubPath(path + "/Bar", hit);
    // The parts the mouse left go first, so that the part it entered keeps the focus.
    if (!headHit) HoverPart(m_headHovered, false, "OnSlider_HeadUnFocus");
    if (!barHit) HoverPart(m_barHovered, false, "OnSlider_BarUnFocus");
    if (headHit) HoverPart(m_headHovered, true, "OnSlider_HeadFocus");
    if (barHit) HoverPart(m_barHovered, true, "OnSlider_BarFocus");
  });
}

// The flag is written last, so it ends as the mouse test found it, whatever the focus change or
// the event handler did to it meanwhile.
void CSliderNode::HoverPart(bool& hovered, bool over, const char* event) {
  if (hovered == over) return;
  over ? TakeNavigatorFocus() : DropNavigatorFocus();
  SendEvent(event);
  hovered = over;
}

}  // namespace kvq
