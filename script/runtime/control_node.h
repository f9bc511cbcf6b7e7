#pragma once

#include <cstdint>
#include <string>

#include "scene/control_group.h"
#include "scene/focus_navigator.h"
#include "script/runtime/object_node.h"

namespace kvq {

class CFocusNavigator;
class CControlGroupRegistry;

// The abstract base of the interactive controls (kind 3010): an object node that joins its
// stage's focus navigator and control groups while it is attached or started, and carries
// what those two read: the focus order, whether keys may focus it, the controls the arrow
// keys reach, and its group names.
//
// Joining is recorded: attaching and starting join once, and the control leaves exactly the
// navigator and registry it joined whenever it stops, finalizes, detaches or is deleted, so
// neither is ever left holding a control that is gone.
class CControlNode : public CObjectNode, public CControlGroupMember {
 public:
  // The input mode every control starts with, and the one controls created on an old system
  // take (see kOldSystemVersion).
  static constexpr int kDefaultInputMode = 2;
  static constexpr int kOldSystemInputMode = 4;
  // Packed system versions (GetSystemVersion) up to this one count as old systems.
  static constexpr uint32_t kOldSystemVersion = 400;

  // The key targets, in the order Left, Right, Up, Down.
  enum KeySide : int { kKeyLeft, kKeyRight, kKeyUp, kKeyDown };

  CControlNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
               bool keyFocusable, int focusOrder);
  CControlNode(const CControlNode& other);
  ~CControlNode() override;

  void Start() override;
  void Stop() override;
  void Finalize() override;
  void OnStageAttach() override;
  void OnStageDetach() override;
  int GetKind() const override { return kNodeKindControl; }
  bool IsControl() const override { return true; }

  // -- Control group member -----------------------------------------------------
  std::string GetGroupNames() const override { return m_groupNames; }
  std::string GetPath() const override { return CNodeBase::GetPath(); }
  void DisableByGroup() override { m_groupDisabled = true; }
  void EnableByGroup() override { m_groupDisabled = false; }

  // -- Own operations -------------------------------------------------------------
  CFocusTarget& GetFocusTarget() { return m_focusTarget; }
  void Register();
  void Unregister();
  bool IsRegistered() const { return m_registered; }
  // A registered control joins the focus list again at the place of its new order.
  void SetKeyFocus(bool focusable, int order);
  // A registered control moves from its old groups (or the ungrouped list) to the new.
  void SetGroup(const std::string& names);
  void SetKeyTargets(const std::string& left, const std::string& right, const std::string& up,
                     const std::string& down);
  const std::string& GetKeyTarget(KeySide side) const { return m_keyTargets[side]; }
  bool IsKeyFocusable() const { return m_keyFocusable; }
  int GetFocusOrder() const { return m_focusOrder; }
  bool IsGroupDisabled() const { return m_groupDisabled; }
  void SetInputMode(int mode) { m_inputMode = mode; }
  int GetInputMode() const { return m_inputMode; }

 protected:
  // What the focus navigator asks of the control. The base answers whether keys may focus
  // it, it is effectively visible, unlocked and in an active group; the kinds add theirs.
  virtual bool CanFocus() const;
  virtual void OnFocusGained() {}
  virtual void OnFocusLost() {}
  virtual bool OnFocusKeyDown(CFocusNavigator& /*navigator*/, int /*virtualKey*/) { return false; }
  virtual bool OnFocusKeyUp(int /*virtualKey*/) { return false; }
  // Where the arrow keys see the control: the screen position of its origin.
  virtual CDoublePoint GetFocusPosition() const { return CNodeBase::GetGlobalPosition(); }
  // An arrow key whose key target is set: the navigator moves the focus along that target,
  // resolved from the root of the nearest script object enclosing the control; true then.
  bool FollowKeyTarget(CFocusNavigator& navigator, int virtualKey);
  // The stage's focus navigator puts its focus on the control, or takes it off the control
  // that has it; nothing without a navigator.
  void TakeNavigatorFocus();
  void DropNavigatorFocus();
  // Where the control's target paths start: the root of the nearest script object enclosing
  // it (a class node is its own script object, so the search starts at the parent).
  CNodeBase* ResolveTargetBase();

 private:
  // The focus navigator's view of the control.
  class CTarget : public CFocusTarget {
   public:
    explicit CTarget(CControlNode& control) : m_control(control) {}
    int GetFocusOrder() const override { return m_control.m_focusOrder; }
    std::string GetPath() const override { return m_control.CNodeBase::GetPath(); }
    bool CanFocus() const override { return m_control.CanFocus(); }
    CDoublePoint GetGlobalPosition() const override { return m_control.GetFocusPosition(); }
    void OnFocus() override { m_control.OnFocusGained(); }
    void OnUnFocus() override { m_control.OnFocusLost(); }
    bool OnKeyDown(CFocusNavigator& navigator, int virtualKey) override {
      return m_control.OnFocusKeyDown(navigator, virtualKey);
    }
    bool OnKeyUp(int virtualKey) override { return m_control.OnFocusKeyUp(virtualKey); }

   private:
    CControlNode& m_control;
  };

  // Into or out of the named groups, or the ungrouped list when the control names none.
  void JoinGroups(CControlGroupRegistry& registry);
  void LeaveGroups(CControlGroupRegistry& registry);

  CTarget m_focusTarget{*this};
  std::string m_groupNames;
  bool m_keyFocusable;
  int m_focusOrder;
  std::string m_keyTargets[4];
  int m_keyTargetBase = 2;
  int m_inputMode = kDefaultInputMode;
  bool m_groupDisabled = false;
  bool m_registered = false;
  // Where the control joined (either may be null: a stage without one).
  CFocusNavigator* m_navigator = nullptr;
  CControlGroupRegistry* m_registry = nullptr;
};

}  // namespace kvq
