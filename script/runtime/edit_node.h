#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "script/runtime/control_node.h"
#include "script/runtime/hover_test.h"

namespace kvq {

class CEditText;

struct CEditSettings {
  // The size of the "Text" child.
  int32_t width = 0;
  int32_t height = 0;
  // The text child's base style text.
  std::string format;
  // The markup the text starts with.
  std::string defaultText;
};

// A text entry (kind 3017): a script class with a "Text" child that shows what the player
// types and an optional "Caret" child that the edit moves to the insertion point. A click
// into it starts input (the main window's input method on), a click elsewhere ends it.
// Typed characters and finished input-method text are appended at the end, escaped so that
// they always show as the characters typed; Enter adds a line break; Left and Right move the
// caret between the text's elements. There is no deletion.
class CEditNode : public CControlNode {
 public:
  // The longest input-method result taken; a longer one is dropped whole.
  static constexpr size_t kMaxCompositionBytes = 255;

  CEditNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
            const CEditSettings& settings);
  CEditNode(const CEditNode& other);
  ~CEditNode() override;

  void Start() override;
  void Stop() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void UpdateActions(int ms) override;
  int GetKind() const override { return kNodeKindEdit; }
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void EnableByGroup() override;

  void Focus();
  void UnFocus();
  void BeginEdit();
  void EndEdit();
  // Stores the caret's element (nothing for -1) and moves the "Caret" child there.
  void SetCaret(int index);
  void HoverTest();

  bool IsFocused() const { return m_focused; }
  bool IsEditing() const { return m_editing; }
  int GetCaretIndex() const { return m_caret; }

 protected:
  bool CanFocus() const override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  bool OnFocusKeyDown(CFocusNavigator& navigator, int virtualKey) override;

 private:
  // The "Text" child when it is a dynamic text node, else null.
  CNodeBase* TextNode();
  CEditText* Text();
  void SendEvent(const char* name) { OnCommand(CCommandValue(name)); }
  // Enabled and unlocked.
  bool IsOperable() const { return m_enabled && !IsLocked(); }
  int MousePress(int message, int x, int y);
  void OnCharacter(unsigned char character);
  // 1 when the message carried a result, which is taken when it is not too long.
  int OnComposition(LPARAM lParam);
  // The main window's input method shows what is being composed at the caret, in the
  // text's font height.
  void PlaceComposition();
  void SwitchInputMethodOff();

  CEditSettings m_settings;
  bool m_focused = false;
  bool m_enabled = true;
  bool m_editing = false;
  CHoverTest m_hover;
  int m_caret = 0;
};

}  // namespace kvq
