/*
 * Runs a push button as a small state machine over four flags: enabled, pressed, focused and
 * press-locked. Mouse messages, navigator keys and script commands all lead to the same
 * operations, such as Press and Release, which check the flags, change them and only then call a
 * state handler. That handler raises the script event and tells the attached CButtonHandler.
 * Changes that may move the button under or away from the cursor request a hover test, which
 * UpdateActions runs later. The extended button overrides the state handlers to fade its pictures
 * before passing the call on.
 */
#include "script/runtime/button_node.h"


#include "foundation/clock.h"
#include "graphics/blend_mode.h"
#include "scene/image_node.h"
#include "scene/node_path.h"
#include "scene/node_screen.h"
#include "scene/opaque_action.h"
#include "script/compiler/member_table.h"
#include "script/values/input_surroundings.h"
#include "script/values/sound_channel_status.h"

namespace kvq {

namespace {

// These stand in for a mouse message in MousePress, so that the stage can accept or refuse each
// wheel direction.
constexpr int kWheelForward = -1;
constexpr int kWheelBack = 1;

// The division cuts toward zero: with 120 units to a notch, a delta of -240 gives -2 and a delta
// of 60 gives 0.
int NotchesOf(WPARAM wParam) { return GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA; }

}  // namespace

CButtonNode::CButtonNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
                         bool keyFocusable, int focusOrder, int repeatDelay, int repeatInterval)
    : CControlNode(x, y, z, scriptPath, command, keyFocusable, focusOrder),
      m_repeatDelay(repeatDelay),
      m_repeatInterval(repeatInterval) {}

// A copy takes the repeat settings but no handler, tag, press or capture, so two buttons never
// release the same tag.
CButtonNode::CButtonNode(const CButtonNode& other)
    : CControlNode(other), m_repeatDelay(other.m_repeatDelay), m_repeatInterval(other.m_repeatInterval) {}

CButtonNode::~CButtonNode() {
  EndCapture();
  ReleaseTagOnce();
}

std::unique_ptr<CNodeBase> CButtonNode::Clone() const { return std::make_unique<CButtonNode>(*this); }

// -- Node ----------------------------------------------------------------------------

void CButtonNode::Start() {
  // A button started again is enabled and unlocked whatever its state was before. The flags are
  // set ahead of OnCreate, since OnCommand drops the event of a disabled button.
  m_enabled = true;
  m_pressed = m_focused = m_pressLocked = false;
  m_hover.Reset();
  CControlNode::Start();
  OnCreate();
}

// A button stopped again after it was finalized reports nothing more.
void CButtonNode::Stop() {
  if (IsStarted()) OnDestroy();
  // The press ends together with its capture, and no up event follows.
  if (EndCapture()) m_pressed = false;
  CControlNode::Stop();
}

void CButtonNode::Finalize() {
  // For a button that is not started the tag is left to the destructor, which releases it if that
  // has not been done.
  if (IsStarted()) {
    OnFinalize();
    if (EndCapture()) m_pressed = false;
  }
  CControlNode::Finalize();
}

void CButtonNode::Suspend() {
  // A suspended button lets go of the mouse without an up event.
  DropPress();
  CControlNode::Suspend();
}

void CButtonNode::Resume() {
  // The cursor may have moved on or off the button while it was suspended.
  RequestHoverTest();
  CControlNode::Resume();
}

void CButtonNode::Update(uint32_t elapsed) {
  CControlNode::Update(elapsed);
  UpdateRepeat();
}

void CButtonNode::UpdateActions(int ms) {
  if (m_hover.TakeDue(Input(), false)) HoverTest();
  CControlNode::UpdateActions(ms);
}

void CButtonNode::UpdateTransform(const CDrawTransform& transform) {
  // A button that moved or changed can come to lie under a cursor that stayed still, with no mouse
  // message to tell of it.
  if (NeedsRedraw()) RequestHoverTest();
  CControlNode::UpdateTransform(transform);
}

void CButtonNode::OnCommand(const CCommandValue& command) {
  const std::string& name = command.GetName();
  // These two pass ahead of the lock check; otherwise a locked button could never be unlocked.
  if (name == "#Lock" || name == "#Unlock") {
    CControlNode::OnCommand(command);
    return;
  }
  if (IsLocked()) return;
  if (name == "Enable") {
    Enable();
  } else if (name == "Disable") {
    Disable();
  } else if (name == "ButtonPush") {
    Press();
    Release();
  } else if (name == "ButtonDown") {
    Press();
  } else if (name == "ButtonUp") {
    Release();
  } else if (name == "ButtonFocus") {
    Focus();
  } else if (name == "ButtonUnFocus") {
    UnFocus();
  } else if (name == "ButtonPressLock") {
    PressLock();
  } else if (name == "ButtonPressRelease") {
    PressRelease();
  } else if (name == "HoverTest") {
    HoverTest();
  } else if (m_enabled) {
    // The events of RaiseEvent arrive here too, so a locked or disabled button starts no method
    // for them. This is why Enable sets its flag before its event and Disable starts its method
    // directly.
    CControlNode::OnCommand(command);
  }
}

int CButtonNode::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      if (m_pressed) Release();
      RequestHoverTest();
      return 0;
    case WM_MOUSEMOVE:
      HoverTest();
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // The release of any of the three mouse buttons ends the press, whichever began it and
      // wherever the cursor is.
      if (m_pressed) Release();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return MousePress(int(message), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) ? 1 : 0;
    case WM_MOUSEWHEEL: {
      const int notches = NotchesOf(wParam);
      // Less than a full notch presses nothing and goes on to the base class.
      if (notches == 0) break;
      // The wheel's position is the screen's; the cursor's picture position is the one
      // the button's hit test needs.
      int x = 0;
      int y = 0;
      CursorPositionOf(*this, x, y);
      return MousePress(notches > 0 ? kWheelForward : kWheelBack, x, y) ? 1 : 0;
    }
    default:
      break;
  }
  return CControlNode::OnMessage(window, message, wParam, lParam);
}

void CButtonNode::EnableByGroup() {
  CControlNode::EnableByGroup();
  // HoverTest does nothing while the group is disabled, so the focus has to catch up with the
  // cursor now.
  RequestHoverTest();
}

// -- Own operations -------------------------------------------------------------------

void CButtonNode::SetHandler(CButtonHandler* handler, intptr_t tag) {
  // The new tag gets its own single ReleaseTag. A tag replaced here gets none, so its owner must
  // free it.
  m_handler = handler;
  m_tag = tag;
  m_tagReleased = false;
}

void CButtonNode::SetFocus() {
  if (!IsActiveStateOk() || m_focused) return;
  TakeNavigatorFocus();
  m_focused = true;
}

void CButtonNode::Press() {
  if (!IsActiveStateOk() || m_pressed) return;
  // The whole state is set before OnDown, because the script or the handler may call back into the
  // button: a second Press then stops at the check above, and a Release finds a press to end.
  m_pressed = true;
  m_pressTime = GetMilliseconds();
  m_repeatCount = 0;
  BeginCapture();
  OnDown();
}

void CButtonNode::Release() {
  if (!m_pressed) return;
  // The press and the capture go before the state check, so a button locked while held still frees
  // the mouse; it only raises no up event.
  m_pressed = false;
  EndCapture();
  if (!IsActiveStateOk()) return;
  // Hover tests are skipped while the mouse is captured, so the cursor may have left during the
  // press.
  RequestHoverTest();
  OnUp();
}

void CButtonNode::Focus() {
  if (!IsActiveStateOk() || m_focused) return;
  TakeNavigatorFocus();
  m_focused = true;
  OnFocus();
}

void CButtonNode::UnFocus() {
  if (!IsActiveStateOk() || !m_focused) return;
  DropNavigatorFocus();
  m_focused = false;
  OnUnFocus();
}

void CButtonNode::PressLock() {
  if (!m_enabled || IsLocked() || m_pressLocked) return;
  m_pressLocked = true;
  // Focus and press end here without their own events; only the press-lock event is raised. The
  // navigator's focus is not given up, which lets PressRelease restore the focus.
  m_focused = false;
  if (m_pressed) {
    m_pressed = false;
    EndCapture();
  }
  OnPressLock();
}

void CButtonNode::PressRelease() {
  if (!m_enabled || IsLocked() || !m_pressLocked) return;
  m_pressLocked = false;
  RequestHoverTest();
  OnPressRelease();
  // PressLock cleared m_focused, so Focus goes through and raises its event after the release
  // event.
  if (HasNavigatorFocus()) Focus();
}

void CButtonNode::Enable() {
  if (IsLocked() || m_enabled) return;
  m_enabled = true;
  RequestHoverTest();
  OnEnable();
  if (HasNavigatorFocus()) Focus();
}

void CButtonNode::Disable() {
  if (IsLocked() || !m_enabled) return;
  // Focus and press are dropped silently, and this must happen while the flags still describe an
  // enabled button.
  m_focused = false;
  if (m_pressed) {
    DropPress();
    RequestHoverTest();
  }
  m_enabled = false;
  const std::string event = IsOldStage() ? "OnDisable" : "OnButton_Disable";
  const CMemberTable* members = GetMemberTable();
  // OnCommand would drop the event now that m_enabled is false, so the method is started directly,
  // and only if the script defines it. OnDisable then has just the handler to tell.
  if (members && members->HasMethod(event)) StartMethod(CCommandValue(event));
  OnDisable();
}

void CButtonNode::HoverTest() {
  if (IsGroupDisabled()) return;
  const bool oldStage = IsOldStage();
  // Screens of script version 100 let even a hidden button take the hover.
  if (!oldStage && !IsShown()) return;
  if (!IsActiveStateOk()) return;
  CNodeScreen* screen = GetOwnerScreen();
  if (!screen) return;
  if (CInputSurroundings* input = Input()) {
    if (input->IsMouseCaptured()) return;
    // An inactive window stops the test only if the run pauses by itself in that case.
    if (!input->IsWindowActive() && input->IsAutoPause()) return;
    if (input->IsCursorHidden()) return;
  }
  m_hover.Run([this, screen, oldStage] {
    const std::string hit = screen->GetHitNameAtMouse();
    // With path "a/b", the older rule also accepts a hit on "a/b2", as the first three characters
    // agree. An empty path is ruled out because it would match every hit.
    const std::string path = CNodeBase::GetPath();
    // The game's screens take any hit path that merely begins with the button's.
    const bool over = oldStage ? !path.empty() && hit.compare(0, path.size(), path) == 0 : IsSameOrSubPath(path, hit);
    // Both calls return early when the focus is already as wanted, so repeated tests raise no
    // repeated events.
    over ? Focus() : UnFocus();
  });
}

bool CButtonNode::MousePress(int message, int x, int y) {
  CScriptObject* stage = GetStage();
  if (!stage || !stage->AcceptsControlMouseMessage(message)) return false;
  // A second mouse button or a wheel turn during a press is refused, so the press time and the
  // repeat count stay those of the first.
  if (IsGroupDisabled() || m_pressed || !IsActiveStateOk() || !IsShown()) return false;
  // The look of the button is its children, so a hit on one of them counts as a hit on the button.
  if (!IsSameOrSubPath(CNodeBase::GetPath(), HitPathAt(*this, x, y))) return false;
  Press();
  return true;
}

void CButtonNode::UpdateRepeat() {
  if (!m_pressed || m_repeatDelay <= 0) return;
  // The difference is unsigned 32-bit, so it stays right when the millisecond counter wraps during
  // the press.
  const uint32_t held = GetMilliseconds() - m_pressTime;
  if (m_repeatInterval <= 0) {
    // Without an interval the count serves as a flag: one event once the delay has passed, then
    // none until Press sets it back to 0.
    if (held > uint32_t(m_repeatDelay) && m_repeatCount == 0) {
      m_repeatCount = 1;
      OnPress();
    }
    return;
  }
  if (held < uint32_t(m_repeatDelay)) return;
  // With a delay of 500 and an interval of 100, 599 ms held gives 0 and 600 gives 1. At 850 it
  // gives 3, so a button that has fired once has two repeats to make up.
  const int due = int((held - uint32_t(m_repeatDelay)) / uint32_t(m_repeatInterval));
  if (due <= m_repeatCount) return;
  // The count moves first, so an event that runs the script at once sees no repeat due. A
  // frame that came late fires every repeat it missed.
  const int missed = due - m_repeatCount;
  m_repeatCount = due;
  for (int i = 0; i < missed; ++i) OnPress();
}

// -- State handlers ---------------------------------------------------------------------

void CButtonNode::OnCreate() { Notify("OnButton_Create", &CButtonHandler::OnCreate); }

void CButtonNode::OnDestroy() { Notify("OnButton_Destroy", &CButtonHandler::OnDestroy); }

void CButtonNode::OnFinalize() { ReleaseTagOnce(); }

void CButtonNode::OnDisable() { TellHandler(&CButtonHandler::OnDisable); }

void CButtonNode::OnEnable() { Notify(IsOldStage() ? "OnEnable" : "OnButton_Enable", &CButtonHandler::OnEnable); }

void CButtonNode::OnFocus() { Notify(IsOldStage() ? "OnHover" : "OnButton_Focus", &CButtonHandler::OnFocus); }

void CButtonNode::OnUnFocus() { Notify(IsOldStage() ? "OnOutside" : "OnButton_UnFocus", &CButtonHandler::OnUnFocus); }

void CButtonNode::OnDown() { Notify(IsOldStage() ? "OnDown" : "OnButton_Down", &CButtonHandler::OnDown); }

void CButtonNode::OnUp() { Notify(IsOldStage() ? "OnUp" : "OnButton_Up", &CButtonHandler::OnUp); }

// The repeats of a held button arrive here; the first press went to OnDown.
void CButtonNode::OnPress() { Notify("OnButton_Press", &CButtonHandler::OnPress); }

void CButtonNode::OnPressLock() { Notify("OnButton_PressLock", &CButtonHandler::OnPressLock); }

void CButtonNode::OnPressRelease() { Notify("OnButton_PressRelease", &CButtonHandler::OnPressRelease); }

// The script comes first. The handler is told even when OnCommand drops the event, so a disabled
// button that is stopped still reports its OnDestroy there.
void CButtonNode::Notify(const std::string& event, HandlerCall call) {
  RaiseEvent(event);
  TellHandler(call);
}

void CButtonNode::TellHandler(HandlerCall call) {
  if (m_handler) (m_handler->*call)(m_tag);
}

// -- Focus target ------------------------------------------------------------------------

bool CButtonNode::CanFocus() const { return CControlNode::CanFocus() && m_enabled && !m_pressLocked; }

// The navigator's side of Focus: flag and event follow without a call to TakeNavigatorFocus.
void CButtonNode::OnFocusGained() {
  if (m_focused) return;
  m_focused = true;
  OnFocus();
}

void CButtonNode::OnFocusLost() {
  // Unlike UnFocus this does not ask for an active state, so a locked or disabled button also
  // gives up its flag.
  if (!m_focused) return;
  m_focused = false;
  OnUnFocus();
}

bool CButtonNode::OnFocusKeyDown(CFocusNavigator& navigator, int virtualKey) {
  CScriptObject* stage = GetStage();
  if (CanFocus() && !m_pressed && stage && stage->AcceptsControlKey(virtualKey)) {
    Press();
    return true;
  }
  // A key that presses nothing, also because the button is already held, may still move the focus.
  return FollowKeyTarget(navigator, virtualKey);
}

bool CButtonNode::OnFocusKeyUp(int virtualKey) {
  CScriptObject* stage = GetStage();
  if (m_pressed && stage && stage->AcceptsControlKey(virtualKey)) Release();
  // The key is never claimed, even when it released the button.
  return false;
}

// -- Helpers --------------------------------------------------------------------------------

CInputSurroundings* CButtonNode::Input() { return GetInputSurroundings(); }

bool CButtonNode::IsActiveStateOk() { return m_enabled && !IsLocked() && !m_pressLocked; }

void CButtonNode::BeginCapture() { m_capture.Begin(*this); }

bool CButtonNode::EndCapture() {
  // Has to be read before End, which gives the capture back.
  const bool held = m_capture.IsHeld();
  m_capture.End();
  return held;
}

void CButtonNode::DropPress() {
  if (!m_pressed) return;
  m_pressed = false;
  EndCapture();
}

bool CButtonNode::HasNavigatorFocus() {
  CFocusNavigator* navigator = GetFocusNavigator();
  return navigator && navigator->GetFocus() == &GetFocusTarget();
}

void CButtonNode::ReleaseTagOnce() {
  if (!m_handler || m_tagReleased) return;
  // Set before the call, so that a call back into the button from ReleaseTag cannot release the
  // tag twice.
  m_tagReleased = true;
  m_handler->ReleaseTag(m_tag);
}

// -- Extended button -------------------------------------------------------------------------

namespace {

// The names serve as child paths too: Start creates the pictures under them and the fades look
// them up, so both must use the same ones.
constexpr const char* kNormal = "Normal";
constexpr const char* kHighlight = "Highlight";
constexpr const char* kDown = "Down";
constexpr const char* kInvalid = "Invalid";

}  // namespace

CButtonExNode::CButtonExNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
                             bool keyFocusable, int focusOrder, int repeatDelay, int repeatInterval,
                             const CButtonExLook& look)
    : CButtonNode(x, y, z, scriptPath, command, keyFocusable, focusOrder, repeatDelay, repeatInterval),
      m_look(look) {}

std::unique_ptr<CNodeBase> CButtonExNode::Clone() const { return std::make_unique<CButtonExNode>(*this); }

void CButtonExNode::Start() {
  // The create event is raised in here, before the pictures below are added or reset.
  CButtonNode::Start();
  const struct {
    const char* name;
    const CFilePath& path;
    double opacity;
  } pictures[] = {
      {kNormal, m_look.normal, 1.0},
      {kHighlight, m_look.focus, 0.0},
      {kDown, m_look.down, 0.0},
      {kInvalid, m_look.invalid, 0.0},
  };
  for (const auto& picture : pictures) {
    // A picture without a path is left out.
    if (picture.path.GetRawPath().empty()) continue;
    // A button started again keeps the pictures it made the first time.
    if (!FindChildByPath(picture.name)) {
      AddChild(picture.name, std::make_unique<CImageNode>(0, 0, 0, picture.path, kBlendNormal, false));
    }
    CNodeBase& child = *FindChildByPath(picture.name);
    child.Start();
    child.Show();
    // Earlier fades may have left another opacity on a kept picture; each start returns to the
    // look of an enabled button without focus.
    child.SetAlpha(picture.opacity);
  }
}

// The "Normal" picture keeps its opacity of 1 in every state; the handlers only fade the other
// three.
void CButtonExNode::OnDisable() {
  Fade(kDown, 0, 200);
  Fade(kHighlight, 0, 200);
  Fade(kInvalid, 1, 200);
  CButtonNode::OnDisable();
}

void CButtonExNode::OnEnable() {
  Fade(kInvalid, 0, 200);
  CButtonNode::OnEnable();
}

void CButtonExNode::OnFocus() {
  Fade(kDown, 0, 200);
  Fade(kHighlight, 1, 100);
  CButtonNode::OnFocus();
}

void CButtonExNode::OnUnFocus() {
  Fade(kDown, 0, 200);
  Fade(kHighlight, 0, 200);
  CButtonNode::OnUnFocus();
}

void CButtonExNode::OnDown() {
  // The click and the press command go out before the down event.
  ShowPress();
  CButtonNode::OnDown();
}

void CButtonExNode::OnPress() {
  // Each repeat of a held button plays the sound and sends the press command again.
  ShowPress();
  CButtonNode::OnPress();
}

void CButtonExNode::OnPressLock() {
  // No fade back follows here, unlike in ShowPress, so the pressed look stays until
  // OnPressRelease.
  Fade(kDown, 1, 0);
  Fade(kHighlight, 0, 0);
  CButtonNode::OnPressLock();
}

void CButtonExNode::OnPressRelease() {
  Fade(kDown, 0, 200);
  CButtonNode::OnPressRelease();
}

// A fade of 0 ms shows its opacity at once, so that a fade attached right after it starts there.
void CButtonExNode::Fade(const std::string& child, double opacity, uint32_t ms, EasingFunction curve) {
  AttachActionByPath(child, COpaqueAction(ms, opacity, false, curve));
  if (ms != 0) return;
  VisitByPath(child, [opacity](CNodeBase& node) {
    node.SetAlpha(opacity);
    return false;
  });
}

void CButtonExNode::ShowPress() {
  CScriptObject* stage = GetStage();
  if (stage && !m_look.sound.GetRawPath().empty()) {
    if (CSoundChannelStatus* sound = stage->GetSoundChannels()) sound->PlaySystemSound(m_look.sound);
  }
  // The order matters: the picture jumps to 1 first, so that the 500 ms fade attached last runs
  // from 1 to 0. The flash therefore lasts the same however long the button is held.
  Fade(kDown, 1, 0);
  // A key or a command can press a button that has no focus, so the highlight follows the flag.
  Fade(kHighlight, IsFocused() ? 1 : 0, 0);
  Fade(kDown, 0, 500, EaseAccN<4>);
  if (m_look.order.GetName().empty()) return;
  if (m_look.target.empty()) {
    if (stage) stage->PostCommand(m_look.order);
    return;
  }
  // The target path is resolved from the button's target base; without a base the command is
  // dropped.
  if (CNodeBase* base = ResolveTargetBase()) base->SendCommandByPath(m_look.target, m_look.order);
}

}  // namespace kvq
