#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/easing.h"
#include "script/runtime/button_handler.h"
#include "script/runtime/control_input.h"
#include "script/runtime/control_node.h"
#include "script/runtime/hover_test.h"

namespace kvq {

class CInputSurroundings;

// The push button (kind 3011): a control whose look is its children and whose behaviour is a
// state machine driven by the mouse, the keys through the focus navigator, commands and
// auto-repeat while held. Every state change raises its script event on the button itself and
// reaches the handler a game screen attached.
class CButtonNode : public CControlNode {
 public:
  // A repeat delay above 0 repeats while the button is held: first after delay + interval
  // (after the delay once when the interval is 0 or less), then every interval.
  CButtonNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
              bool keyFocusable, int focusOrder, int repeatDelay, int repeatInterval);
  CButtonNode(const CButtonNode& other);
  // A button never deleted through Finalize still frees its tag and its capture.
  ~CButtonNode() override;

  // -- Node ----------------------------------------------------------------------
  void Start() override;
  void Stop() override;
  void Finalize() override;
  void Suspend() override;
  void Resume() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  // The script's frame, then the auto-repeat.
  void Update(uint32_t elapsed) override;
  // A requested hover test runs while the mouse was the last input, then the actions.
  void UpdateActions(int ms) override;
  // A change of the button's transform or content asks for a hover test.
  void UpdateTransform(const CDrawTransform& transform) override;
  void OnCommand(const CCommandValue& command) override;
  void OnUnlock() override { RequestHoverTest(); }
  int GetKind() const override { return kNodeKindButton; }
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void EnableByGroup() override;

  // -- Own operations -------------------------------------------------------------
  // The handler (not owned) and the tag that comes back with its calls.
  void SetHandler(CButtonHandler* handler, intptr_t tag);
  // Preselects the button: the navigator's focus, without an event.
  void SetFocus();
  void Press();
  void Release();
  void Focus();
  void UnFocus();
  void PressLock();
  void PressRelease();
  void Enable();
  void Disable();
  void HoverTest();
  // A button press at the picture point (the message value -1 or 1 for the wheel); true
  // when it pressed the button.
  bool MousePress(int message, int x, int y);
  // A stalled frame fires every repeat it missed, at once.
  void UpdateRepeat();
  void RequestHoverTest() { m_hover.Request(); }

  bool IsEnabled() const { return m_enabled; }
  bool IsPressed() const { return m_pressed; }
  bool IsFocused() const { return m_focused; }
  bool IsPressLocked() const { return m_pressLocked; }
  bool IsHoverTestRequested() const { return m_hover.IsRequested(); }
  int GetRepeatCount() const { return m_repeatCount; }

 protected:
  // The state handlers: each raises its event, then calls the handler's operation of its name.
  virtual void OnCreate();
  virtual void OnDestroy();
  // Frees the handler's tag; no event.
  virtual void OnFinalize();
  // No event: Disable starts the method itself.
  virtual void OnDisable();
  virtual void OnEnable();
  virtual void OnFocus();
  virtual void OnUnFocus();
  virtual void OnDown();
  virtual void OnUp();
  virtual void OnPress();
  virtual void OnPressLock();
  virtual void OnPressRelease();

  bool CanFocus() const override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  bool OnFocusKeyDown(CFocusNavigator& navigator, int virtualKey) override;
  bool OnFocusKeyUp(int virtualKey) override;
  // The game's screens (script version 100) use the older event names and hit rule.
  virtual bool IsOldStage() { return GetScriptVersion() == 100; }
  // Sends the event to the button itself: the method of that name starts when it may.
  void RaiseEvent(const std::string& name) { OnCommand(CCommandValue(name)); }

 private:
  CInputSurroundings* Input();
  bool IsActiveStateOk();  // enabled, unlocked and not press-locked
  void BeginCapture();
  // Gives back a capture the button holds; true when it held one.
  bool EndCapture();
  // Releases a press without its event.
  void DropPress();
  bool HasNavigatorFocus();
  void ReleaseTagOnce();
  // A state change: its event on the button, then the handler's call with the tag.
  using HandlerCall = void (CButtonHandler::*)(intptr_t);
  void Notify(const std::string& event, HandlerCall call);
  void TellHandler(HandlerCall call);

  CButtonHandler* m_handler = nullptr;
  intptr_t m_tag = 0;
  bool m_tagReleased = false;
  int m_repeatDelay;
  int m_repeatInterval;
  bool m_enabled = true;
  bool m_pressed = false;
  bool m_focused = false;
  bool m_pressLocked = false;
  CHoverTest m_hover;
  uint32_t m_pressTime = 0;
  int m_repeatCount = 0;
  CControlCapture m_capture;
};

// Pictures and sounds of an extended button.
struct CButtonExLook {
  CFilePath normal;
  CFilePath focus;
  CFilePath down;
  CFilePath invalid;
  CFilePath sound;
  // Where the press command goes ("" : to the stage) and the command itself ("" : none).
  std::string target;
  CCommandValue order;
};

// The extended button (kind 3006): four child pictures faded by state, a click sound and a
// command sent when pressed.
class CButtonExNode : public CButtonNode {
 public:
  CButtonExNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
                bool keyFocusable, int focusOrder, int repeatDelay, int repeatInterval, const CButtonExLook& look);
  CButtonExNode(const CButtonExNode& other) = default;

  void Start() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindButtonEx; }

 protected:
  void OnDisable() override;
  void OnEnable() override;
  void OnFocus() override;
  void OnUnFocus() override;
  void OnDown() override;
  void OnPress() override;
  void OnPressLock() override;
  void OnPressRelease() override;

 private:
  // Fades the named child picture to the opacity (0 to 1) in ms; 0 ms at once.
  void Fade(const std::string& child, double opacity, uint32_t ms, EasingFunction curve = nullptr);
  // The click, the look of a press, and the press command.
  void ShowPress();

  CButtonExLook m_look;
};

}  // namespace kvq
