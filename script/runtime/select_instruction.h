#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/message_listener.h"
#include "script/runtime/blocking_instruction.h"

namespace kvq {

class CNodeBase;

// The menu of a select statement: existing nodes become choices that the player focuses with
// the mouse, the wheel or the keys; choosing one makes the thread jump to its code. The choice
// nodes learn of it through commands without parameters: "OnSelect_Begin", "OnSelect_Focus",
// "OnSelect_UnFocus", "OnSelect_Select" and "OnSelect_UnSelect".
class CSelectInstruction : public CBlockingInstruction, public CMessageListener {
 public:
  enum State : int { kBuilt = 0, kBegun = 1, kRunning = 2, kChosen = 3 };
  struct Choice {
    std::string label;  // a node path from the owner's root
    int32_t offset;     // the relative jump from the entry after the select to the choice's code
  };

  CSelectInstruction() = default;
  CSelectInstruction(const CSelectInstruction& other)
      : CBlockingInstruction(other), CMessageListener(), m_choices(other.m_choices) {}
  CBlockingInstruction* CloneBlocking() const override { return new CSelectInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeSelect; }

  void AddChoice(const std::string& label, int32_t offset) { m_choices.push_back({label, offset}); }
  const std::vector<Choice>& GetChoices() const { return m_choices; }

  void Begin(CScriptObject& owner) override;
  void End() override;
  void Update(uint32_t elapsed) override;
  void OnActionEnded(int) override {}
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  int GetState() const { return m_state; }
  const std::string& GetFocus() const { return m_focus; }

  // The longest label that is the hit node's path or a prefix of it; empty for none.
  std::string HitTest(int x, int y) const;
  void SetFocus(const std::string& label);
  bool Choose();
  bool ChooseLabel(const std::string& label);
  void FocusNext();
  void FocusPrevious();
  // 0 right, 90 up, 180 left, 270 down.
  void FocusDirection(double angle);

 private:
  void Send(const std::string& label, const char* event) const;
  int IndexOfFocus() const;
  // The focus moves one choice on (or back), round the ends; with none it takes the first (or
  // the last).
  void StepFocus(bool forward);
  // The node of the label exists and has one position.
  bool CanLocate(const std::string& label) const;
  bool InputCounts() const;
  std::string ChoiceUnderCursor() const;

  int m_state = kBuilt;
  std::string m_focus;
  CNodeBase* m_root = nullptr;
  CScriptObject* m_owner = nullptr;
  bool m_active = true;
  std::vector<Choice> m_choices;
};

}  // namespace kvq
