// Focus and the control-group commands run by a stage that has a focus navigator and control
// groups, as a screen has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene/control_group.h"
#include "scene/focus_navigator.h"
#include "scene/node.h"
#include "script/runtime/control_node.h"
#include "script/runtime/object_statements.h"
#include "script/values/scope_stack.h"
#include "tests/support/control_stage.h"

namespace kvq {
namespace {

using test::CControlStage;

// Runs the focus and control-group commands, mostly as one-line scripts, and reads the result from
// the stage's navigator and groups or from the controls themselves. Controls need their class, so
// a test loads ctl.txt before adding them. The controls stay on the stage from one Run() to the
// next, which lets a test build up a sequence of commands. The last test calls the focus
// instruction directly on an object whose root isn't the screen's.
class FocusGroupCommands : public ::testing::Test {
 protected:
  void Run(const std::string& body) {
    // Replaces the loaded scripts, so the controls' class is passed along with the new Main each
    // time. One frame is enough for its command to take effect.
    stage.Load({{"ctl.txt", "class Ctl { }\n"}, {"main.txt", "motion Main() { " + body + " }"}});
    stage.Start();
    stage.RunFrame(17);
  }
  // The path may lead below nodes that are already there, as in "Menu/Sub/OK". Empty groups leave
  // the control without a group name.
  CControlNode& AddControl(const std::string& path, const std::string& groups = "") {
    auto control = std::make_unique<CControlNode>(0, 0, 0, CFilePath("ctl.txt"), CCommandValue("Ctl"), true, 1);
    control->SetGroup(groups);
    return stage.Scene().AddObject(path, std::move(control));
  }
  const CFocusTarget* Focus() { return stage.Navigator().GetFocus(); }

  CControlStage stage;
};

TEST_F(FocusGroupCommands, FocusTakesTheFirstAlternativeThatCanTakeIt) {
  stage.Load({{"ctl.txt", "class Ctl { }\n"}});
  CControlNode& ok = AddControl("OK");
  CControlNode& cancel = AddControl("Cancel");
  Run("Focus(to=\"OK\");");
  EXPECT_EQ(Focus(), &ok.GetFocusTarget());
  // Alternatives are separated by commas and tried from the left: no node is called Missing, so
  // Cancel gets the focus.
  Run("Focus(to=\"Missing,Cancel\");");
  EXPECT_EQ(Focus(), &cancel.GetFocusTarget());
  // Without a target the command takes the focus away from the control that has it.
  Run("Focus();");
  EXPECT_EQ(Focus(), nullptr);
}

TEST_F(FocusGroupCommands, PushedGroupsArePoppedBackAndAPopWithNothingSavedChangesNothing) {
  stage.Load({{"ctl.txt", "class Ctl { }\n"}});
  CControlNode& a = AddControl("a", "A");
  CControlNode& b = AddControl("b", "B");
  Run("SetControlGroup(group=\"A\");");
  EXPECT_FALSE(a.IsGroupDisabled());
  EXPECT_TRUE(b.IsGroupDisabled());
  // Group A is saved and B takes its place, so the two controls swap states. The first pop brings
  // A back, and the second finds nothing saved and must leave A active.
  Run("PushControlGroup(group=\"B\");");
  EXPECT_TRUE(a.IsGroupDisabled());
  EXPECT_FALSE(b.IsGroupDisabled());
  Run("PopControlGroup();");
  EXPECT_FALSE(a.IsGroupDisabled());
  EXPECT_TRUE(b.IsGroupDisabled());
  Run("PopControlGroup();");
  EXPECT_FALSE(a.IsGroupDisabled());
  EXPECT_TRUE(stage.Groups().IsActiveName("A"));
  EXPECT_EQ(stage.Groups().GetSavedCount(), 0u);
}

// An object whose root lies deeper in the screen's tree, as a class node's does.
class CDeepObject : public CScriptObject {
 public:
  // Keeps references only, so the root node and the navigator must outlive this object.
  CDeepObject(CNodeBase& root, CFocusNavigator& navigator) : m_root(root), m_navigator(navigator) {}
  // The focus instruction is executed directly in the test, so evaluating and executing by the
  // object are stubs that only complete the interface.
  CVariant Evaluate(const CCompiledExpression&) override { return CVariant(); }
  CScopeStack& GetScopeStack() override { return m_scopes; }
  void Execute(const std::string&, CInstruction&) override {}
  CNodeBase* GetRootNode() override { return &m_root; }
  CFocusNavigator* GetFocusNavigator() override { return &m_navigator; }

 private:
  CNodeBase& m_root;
  CFocusNavigator& m_navigator;
  CScopeStack m_scopes;
};

TEST_F(FocusGroupCommands, PathsAreFoundBelowTheRootOfTheObjectThatRunsTheStatement) {
  stage.Load({{"ctl.txt", "class Ctl { }\n"}});
  stage.Scene().AddObject("Menu", std::make_unique<CNode>(0, 0, 0));
  CNode& sub = stage.Scene().AddObject("Menu/Sub", std::make_unique<CNode>(0, 0, 0));
  AddControl("OK");  // the screen's own OK is not the one meant
  CControlNode& inner = AddControl("Menu/Sub/OK");
  CControlNode& back = AddControl("Menu/Sub/Back");
  CDeepObject deep(sub, stage.Navigator());
  // The path is resolved from Sub, so "OK" means Menu/Sub/OK although the screen has a control of
  // that name at its top.
  CFocusInstruction("OK").Execute(deep);
  EXPECT_EQ(Focus(), &inner.GetFocusTarget());
  CFocusInstruction("Missing,Back").Execute(deep);
  EXPECT_EQ(Focus(), &back.GetFocusTarget());
  // An empty path clears the focus, as the command without a target does.
  CFocusInstruction("").Execute(deep);
  EXPECT_EQ(Focus(), nullptr);
}

}  // namespace
}  // namespace kvq
