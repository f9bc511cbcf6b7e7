// Focus and the control-group commands run by a stage that has a focus navigator and control
// groups, as a screen has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene/control_group.h"
#include "scene/focus_navigator.h"
#include "script/runtime/control_node.h"
#include "tests/support/control_stage.h"

namespace kvq {
namespace {

using test::CControlStage;

class FocusGroupCommands : public ::testing::Test {
 protected:
  void Run(const std::string& body) {
    stage.Load({{"ctl.txt", "class Ctl { }\n"}, {"main.txt", "motion Main() { " + body + " }"}});
    stage.Start();
    stage.RunFrame(17);
  }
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
  Run("Focus(to=\"Missing,Cancel\");");
  EXPECT_EQ(Focus(), &cancel.GetFocusTarget());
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

}  // namespace
}  // namespace kvq
