#pragma once

#include <string>
#include <vector>

#include "foundation/message_listener.h"
#include "foundation/point.h"

// The keyboard focus among the controls of a screen: the order Tab and Shift+Tab follow,
// the geometry the arrow keys follow, and the control that sees every key first.
namespace kvq {

class CFocusNavigator;
class CInputSurroundings;
class CNodeBase;

// What the focus navigator sees of a control.
class CFocusTarget {
 public:
  virtual ~CFocusTarget() = default;
  virtual int GetFocusOrder() const = 0;
  virtual std::string GetPath() const = 0;
  virtual bool CanFocus() const = 0;
  // The screen position of the control's origin.
  virtual CDoublePoint GetGlobalPosition() const = 0;
  virtual void OnFocus() = 0;
  virtual void OnUnFocus() = 0;
  // A key went down or repeats while the control has the focus; true: handled.
  virtual bool OnKeyDown(CFocusNavigator& navigator, int virtualKey) = 0;
  virtual bool OnKeyUp(int virtualKey) = 0;
};

// One per screen, itself a listener of the screen's messages. The targets are not owned.
class CFocusNavigator : public CMessageListener {
 public:
  // Directions in degrees: 0 right, 90 up, 180 left, 270 down.
  static constexpr double kRight = 0;
  static constexpr double kUp = 90;
  static constexpr double kLeft = 180;
  static constexpr double kDown = 270;

  // The surroundings (may be null: active window, no automatic pause, no key held) answer
  // the window's active state when the navigator attaches, the automatic pause setting and
  // whether Shift is held.
  explicit CFocusNavigator(CInputSurroundings* input = nullptr);
  CFocusNavigator(const CFocusNavigator&) = delete;
  CFocusNavigator& operator=(const CFocusNavigator&) = delete;

  // Before the first entry of a greater focus order: equal orders keep their order of joining.
  void Add(CFocusTarget* target);
  // A focused target loses the focus without being told.
  void Remove(CFocusTarget* target);
  // The target takes the focus when it can and is listed, else the focus becomes none; the
  // old focus is told, the target's own focus handling is the caller's.
  void SetFocus(CFocusTarget* target);
  void ClearFocusIf(const CFocusTarget* target);
  CFocusTarget* GetFocus() const { return m_focus; }

  bool FocusNext();
  bool FocusPrevious();
  bool MoveFocus(double direction);
  // The alternatives of a comma-separated list in order: "" no focus, "." unchanged, "*" the
  // nearest in the direction, else the path below the base node. True once one settles.
  bool FocusByPath(const CNodeBase* base, const std::string& paths, double direction);
  // The best target in the direction from the focus, or null.
  CFocusTarget* FindInDirection(double direction) const;

  // Empty the list and the focus, then listen (at priority 0) or stop listening.
  void Attach(CMessageListenerList& listeners);
  void Detach(CMessageListenerList& listeners);
  // Before another screen covers this one: the focus is remembered by path and dropped;
  // afterwards the first listed target of that path takes it back when it can.
  void SaveFocus();
  void RestoreFocus();

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnKeyDown(int virtualKey);
  bool OnKeyUp(int virtualKey);
  void OnActivate(WPARAM wParam);

  const std::vector<CFocusTarget*>& GetTargets() const { return m_targets; }
  bool IsWindowActive() const { return m_windowActive; }

 private:
  // Keys count while the window is active or the game does not pause in the background.
  bool TakesKeys() const;
  // The navigator's own focus change: the old focus is told, then the new one.
  void MoveFocusTo(CFocusTarget* target);
  void DropFocus();
  bool IsListed(const CFocusTarget* target) const;
  CFocusTarget* FindByPath(const std::string& path) const;

  CInputSurroundings* m_input;
  std::vector<CFocusTarget*> m_targets;
  CFocusTarget* m_focus = nullptr;
  bool m_windowActive = true;
  std::string m_savedPath;
};

}  // namespace kvq
