#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "script/runtime/control_input.h"
#include "script/runtime/control_node.h"
#include "script/runtime/hover_test.h"

namespace kvq {

struct CSliderSettings {
  // Where the change events go, from the slider; empty: the slider itself.
  std::string notify;
  int32_t min = 0;
  int32_t max = 100;
  int32_t init = 0;
  // The value's step, negative ones included; 0 would divide by zero and counts as 1.
  int32_t pitch = 1;
  int32_t page = 10;
  // The step of bar clicks; 0: none.
  int32_t snap = 0;
  // The head's travel in pixels for max - min (negative: the other way); with 0 the mouse
  // moves nothing, as the value at a point would divide by zero.
  int32_t length = 100;
  bool vertical = false;
  // Swaps the wheel's direction and that of Page Up and Page Down.
  bool reverse = false;
};

// An integer value control (kind 3015) made of the children "Bar" and "Head" that its script
// creates: the head sits along the bar in proportion to the value, and the player drags it,
// clicks the bar, turns the wheel over it or presses keys while it has the focus. Every
// change of the value goes as "OnSlider_Changed" (first "OnSlider_ChangedByControl" when the
// mouse made it) to the notify path, with the slider's name and the value.
class CSliderNode : public CControlNode {
 public:
  CSliderNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
              const CSliderSettings& settings, bool keyFocusable, int focusOrder);
  CSliderNode(const CSliderNode& other);
  ~CSliderNode() override;

  void Start() override;
  void Stop() override;
  void Finalize() override;
  void Suspend() override;
  void Resume() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void UpdateActions(int ms) override;
  void OnCommand(const CCommandValue& command) override;
  int GetKind() const override { return kNodeKindSlider; }
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void EnableByGroup() override;

  // The value stepped to the pitch (halves up) and clamped, stored; the head placed when
  // there is one and max > min. True when it changed or was forced and the head was placed.
  // A value that is no number changes nothing.
  bool SetValue(double value, bool forced);
  int32_t GetValue() const { return m_value; }
  bool IsEnabled() const { return m_enabled; }
  bool IsHeadPressed() const { return m_headPressed; }
  bool IsBarPressed() const { return m_barPressed; }
  bool IsHeadHovered() const { return m_headHovered; }
  bool IsBarHovered() const { return m_barHovered; }
  void HoverTest();

 protected:
  bool CanFocus() const override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  bool OnFocusKeyDown(CFocusNavigator& navigator, int virtualKey) override;

 private:
  int32_t Pitch() const { return m_settings.pitch != 0 ? m_settings.pitch : 1; }
  // Shown, enabled, unlocked and in an active group.
  bool TakesInput() const;
  void SendEvent(const char* name);
  void SendChange(const char* name);
  // Moves the value by delta while enabled, telling the change.
  void Step(int64_t delta);
  void Disable();
  int MousePress(UINT message, int x, int y);
  void PressHead(int x, int y);
  void PressBar();
  // The cursor in the space the slider's children live in: x, or y when vertical.
  double CursorAlongTrack() const;
  // The value at the cursor, from the track position less the grab offset; false when the
  // track has no length.
  bool ValueAtCursor(double& value) const;
  void DragStep();
  void JumpOnBar();
  void Release();
  // The capture ends without a word: stopping, suspending.
  void DropPress();
  // One part's hover follows the mouse: a change moves the navigator's focus and raises the
  // part's event.
  void HoverPart(bool& hovered, bool over, const char* event);

  CSliderSettings m_settings;
  int32_t m_value = 0;
  bool m_enabled = true;
  bool m_headPressed = false;
  bool m_barPressed = false;
  bool m_headHovered = false;
  bool m_barHovered = false;
  CHoverTest m_hover;
  CDoublePoint m_grab{};
  CControlCapture m_capture;
};

}  // namespace kvq
