// Object nodes and the control base on a stage fed by a main window on the headless back end:
// the setting-change event, listening only while started and not suspended, and the
// registration of controls with the focus navigator and the control groups, which holds once
// however often it is asked and always ends before the control is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene/text_alpha_group.h"
#include "script/runtime/control_node.h"
#include "script/runtime/object_node.h"
#include "script/runtime/sub_stage_node.h"
#include "tests/support/control_stage.h"

namespace kvq {
namespace {

using test::CControlStage;

// The handler adds one per delivery instead of setting a flag, so a missed event and an event
// delivered twice both show in $config. Tests read the counter through Member.
const char kControlScript[] = R"(class Ctl {
  int $config = 0;
  method OnConfig_Changed() { operate $config = $config + 1; }
}
)";

// Takes every message it is offered last, to show what passed the others.
struct CSeenCounter : public CMessageListener {
  // Returning 0 leaves the message unhandled, so counting it does not change what other listeners
  // receive.
  int OnMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (message == WM_ENGINE_CONFIG_CHANGED) ++count;
    return 0;
  }
  int count = 0;
};

// A text node's share of the stage's text opacity, joined while started.
class CTextMember : public CNode {
 public:
  CTextMember() : CNode(0, 0, 0) {}
  // The copied node starts with an unjoined link, because copying a CTextAlphaLink does not copy
  // its membership. The copy has to be started itself to join a group.
  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CTextMember>(*this); }
  // A node without a stage has no group to join and just starts. A repeated start asks the link
  // again, which keeps the one membership.
  void Start() override {
    if (GetStage()) link.Join(GetStage()->GetTextAlphaGroup(), this);
    CNode::Start();
  }
  void Stop() override {
    link.Leave();
    CNode::Stop();
  }
  // Leaves the group in its own destructor, so a node deleted without Stop still drops out. As a
  // member of the derived class it goes before the CNode base does, while the group must still
  // exist.
  CTextAlphaLink link;
};

// gtest builds a new fixture for each test, so every test begins with its own stage, focus list
// and groups. The helpers count registrations on that stage instead of asking the control alone,
// which checks both sides.
class Controls : public ::testing::Test {
 protected:
  Controls() { stage.Load({{"ctl.txt", kControlScript}}); }

  // Gives a control that belongs to the caller and has no stage yet, for tests that attach, start
  // or delete it step by step.
  static std::unique_ptr<CControlNode> MakeControl(int order = 1, bool focusable = true) {
    return std::make_unique<CControlNode>(0, 0, 0, CFilePath("ctl.txt"), CCommandValue("Ctl"), focusable, order);
  }
  // The group names are set before the control enters the scene, so they are already there when it
  // attaches and registers.
  CControlNode& AddControl(const std::string& name, int order = 1, const std::string& groups = "") {
    auto control = MakeControl(order);
    control->SetGroup(groups);
    return stage.Scene().AddObject(name, std::move(control));
  }
  CObjectNode& AddObject(const std::string& name) {
    return stage.Scene().AddObject(
        name, std::make_unique<CObjectNode>(0, 0, 0, CFilePath("ctl.txt"), CCommandValue("Ctl")));
  }
  static int Member(CClassNode& node, const std::string& name) {
    return node.GetMemberVariables().Find(name)->GetValue().GetInt();
  }
  // PostMessage only queues the message. Without the pump the checks after this call would run
  // before any listener had heard of the change.
  void PostConfigChange() {
    PostMessage(stage.Window().GetHandle(), WM_ENGINE_CONFIG_CHANGED, 1007, 0);
    stage.Pump();
  }
  // Counts matches rather than stopping at the first, so a control registered twice gives 2 and
  // fails a check for 1. The cast is only needed to get the target's address for the comparison.
  size_t Listed(const CControlNode& control) {
    size_t count = 0;
    for (const CFocusTarget* target : stage.Navigator().GetTargets()) {
      if (target == &const_cast<CControlNode&>(control).GetFocusTarget()) ++count;
    }
    return count;
  }
  size_t Ungrouped(const CControlNode& control) {
    const auto& members = stage.Groups().GetUngrouped().GetMembers();
    return size_t(std::count(members.begin(), members.end(), &control));
  }

  CControlStage stage;
};

TEST_F(Controls, ObjectHearsSettingChangesOnlyWhileStartedAndNotSuspended) {
  CSeenCounter last;
  stage.GetListeners().Add(&last, -100);
  CObjectNode& object = AddObject("obj");
  EXPECT_EQ(object.GetKind(), kNodeKindClass);
  PostConfigChange();
  EXPECT_EQ(Member(object, "config"), 1);
  EXPECT_EQ(last.count, 1) << "never handled: every listener sees it";
  object.Suspend();
  PostConfigChange();
  EXPECT_EQ(Member(object, "config"), 1);
  // The change posted during the suspension is not made up for: the counter goes from 1 to 2 with
  // the next post, not to 3.
  object.Resume();
  PostConfigChange();
  EXPECT_EQ(Member(object, "config"), 2);
  object.Resume();  // a second resume does not listen twice
  PostConfigChange();
  EXPECT_EQ(Member(object, "config"), 3);
  object.Stop();
  PostConfigChange();
  EXPECT_EQ(Member(object, "config"), 3);
  // Five changes were posted and the last listener saw them all. The object heard three and missed
  // the ones posted while it was suspended and after it was stopped.
  EXPECT_EQ(last.count, 5);
}

// The clone comes from an object that is listening at that moment. It must not listen too, or one
// setting change would reach both before the copy was ever started.
TEST_F(Controls, CopyTakesThePriorityButNotTheListening) {
  CObjectNode& object = AddObject("obj");
  object.SetListenerPriority(100);
  auto copy = object.Clone();
  auto& copied = dynamic_cast<CObjectNode&>(*copy);
  EXPECT_EQ(copied.GetListenerPriority(), 100);
  EXPECT_FALSE(copied.IsListening());
  EXPECT_TRUE(object.IsListening());
}

TEST_F(Controls, AttachingAndStartingRegisterOnce) {
  CControlNode& control = AddControl("a");  // attached to the stage, then started
  EXPECT_EQ(control.GetKind(), kNodeKindControl);
  EXPECT_TRUE(control.IsRegistered());
  EXPECT_EQ(Listed(control), 1u);
  EXPECT_EQ(Ungrouped(control), 1u);
  // Both ways of registering are asked again on a control that is already registered. Each list
  // must still hold it once, since a second entry would outlive a single removal.
  control.Start();
  control.OnStageAttach();
  EXPECT_EQ(Listed(control), 1u);
  EXPECT_EQ(Ungrouped(control), 1u);
  control.Stop();
  EXPECT_FALSE(control.IsRegistered());
  EXPECT_EQ(Listed(control), 0u);
  EXPECT_EQ(Ungrouped(control), 0u);
  control.Stop();  // leaving twice is harmless
  EXPECT_TRUE(stage.Navigator().GetTargets().empty());
}

TEST_F(Controls, ControlAttachedButNeverStartedLeavesWhenItGoes) {
  stage.Scene().Root().AddChild("a", MakeControl());
  auto& control = dynamic_cast<CControlNode&>(*stage.Scene().Root().FindChildByPath("a"));
  EXPECT_FALSE(control.IsStarted());
  EXPECT_TRUE(control.IsRegistered()) << "registered on attaching";
  stage.Scene().Root().RemoveByPath("a");
  // The flush deletes the removed node without running a frame. The reference to the control is
  // dead from here on, so the checks look only at the stage's lists.
  stage.Scene().Root().FlushRemoved();
  EXPECT_TRUE(stage.Navigator().GetTargets().empty());
  EXPECT_TRUE(stage.Groups().GetUngrouped().GetMembers().empty());

  // Deleted without a stop or a detach at all.
  auto loose = MakeControl();
  // This control has no parent, so the stage is set and the attach call made by hand. Joining
  // group A afterwards gives the destructor a group entry to clear as well as the focus entry.
  loose->SetStage(&stage);
  loose->OnStageAttach();
  loose->SetGroup("A");
  EXPECT_EQ(stage.Groups().FindGroup("A")->GetMembers().size(), 1u);
  loose.reset();
  EXPECT_TRUE(stage.Navigator().GetTargets().empty());
  EXPECT_TRUE(stage.Groups().FindGroup("A")->GetMembers().empty());
}

TEST_F(Controls, DetachingAndFinalizingUnregister) {
  CControlNode& a = AddControl("a");
  CControlNode& b = AddControl("b");
  // The returned pointer keeps the detached control alive. Dropping it would delete the node and
  // leave the reference a dangling for the next check.
  std::unique_ptr<CNodeBase> detached = stage.Scene().Root().RemoveChild("a");
  EXPECT_FALSE(a.IsRegistered());
  b.Finalize();
  EXPECT_FALSE(b.IsRegistered());
  EXPECT_TRUE(stage.Navigator().GetTargets().empty());
}

TEST_F(Controls, GroupNamesMoveTheControlBetweenTheUngroupedListAndItsGroups) {
  CControlNode& control = AddControl("a");
  EXPECT_FALSE(control.IsGroupDisabled());
  control.SetGroup("A,B");
  EXPECT_EQ(Ungrouped(control), 0u);
  EXPECT_EQ(stage.Groups().FindGroup("A")->GetMembers().size(), 1u);
  EXPECT_EQ(stage.Groups().FindGroup("B")->GetMembers().size(), 1u);
  EXPECT_TRUE(control.IsGroupDisabled()) << "no group is active yet";
  // One active group is enough: the control is in A and B, and activating B alone switches it on.
  stage.Groups().SetControlGroup("B");
  EXPECT_FALSE(control.IsGroupDisabled());
  // New names replace the old ones instead of adding to them. The control leaves A and B, and as B
  // is still the active group, being in C disables it.
  control.SetGroup("C");
  EXPECT_TRUE(stage.Groups().FindGroup("A")->GetMembers().empty());
  EXPECT_TRUE(control.IsGroupDisabled());
  control.SetGroup("");
  EXPECT_EQ(Ungrouped(control), 1u);
  EXPECT_TRUE(stage.Groups().FindGroup("C")->GetMembers().empty());
  EXPECT_FALSE(control.IsGroupDisabled()) << "ungrouped controls are never switched off";
}

TEST_F(Controls, NewFocusOrderMovesTheControlInTheFocusList) {
  CControlNode& a = AddControl("a", 1);
  CControlNode& b = AddControl("b", 2);
  CControlNode& c = AddControl("c", 3);
  // The orders 1, 2, 3 become 5, 2, 3, and the list is kept ascending, so it now reads b, c, a.
  a.SetKeyFocus(true, 5);
  const auto& targets = stage.Navigator().GetTargets();
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0], &b.GetFocusTarget());
  EXPECT_EQ(targets[1], &c.GetFocusTarget());
  EXPECT_EQ(targets[2], &a.GetFocusTarget());
  EXPECT_EQ(a.GetFocusTarget().GetFocusOrder(), 5);
  EXPECT_EQ(a.GetFocusTarget().GetPath(), "a");
}

// Each obstacle is undone before the next is set, so every refusal has a single cause. The group
// case ends by activating the group, which gives the focus back.
TEST_F(Controls, HiddenLockedUnfocusableOrGroupDisabledControlsCannotTakeTheFocus) {
  CControlNode& control = AddControl("a");
  CFocusTarget& target = control.GetFocusTarget();
  EXPECT_TRUE(target.CanFocus());
  control.SetVisible(false, false);
  EXPECT_FALSE(target.CanFocus());
  control.Show();
  control.Lock();
  EXPECT_FALSE(target.CanFocus());
  control.Unlock();
  control.SetKeyFocus(false, 1);
  EXPECT_FALSE(target.CanFocus());
  control.SetKeyFocus(true, 1);
  control.SetGroup("A");
  EXPECT_FALSE(target.CanFocus());
  stage.Groups().SetControlGroup("A");
  EXPECT_TRUE(target.CanFocus());
}

TEST_F(Controls, ControlsAndTextInsideADeletedSubStageLeaveBeforeItGoes) {
  auto sub = std::make_unique<CSubStageNode>(0, 0, 0, CFilePath(), CCommandValue());
  sub->SetStage(&stage);
  sub->Start();
  // The sub-stage is reached through its script object interface to get the text opacity group it
  // offers its children. That group goes with the sub-stage, whereas the focus navigator belongs
  // to the outer stage.
  CScriptObject& asStage = *sub;
  sub->AddChild("text", std::make_unique<CTextMember>());
  auto& text = dynamic_cast<CTextMember&>(*sub->FindChildByPath("text"));
  text.Start();
  text.Start();
  EXPECT_EQ(asStage.GetTextAlphaGroup()->GetMemberCount(), 1u) << "joined once";
  sub->AddChild("ctl", std::make_unique<CControlNode>(0, 0, 0, CFilePath(), CCommandValue(), true, 1));
  sub->FindChildByPath("ctl")->Start();
  EXPECT_EQ(stage.Navigator().GetTargets().size(), 1u) << "the enclosing stage's navigator";
  // Deleted whole, never detached: the children leave while the sub-stage still exists (ASan
  // watches the text opacity group).
  sub.reset();
  EXPECT_TRUE(stage.Navigator().GetTargets().empty());
}

TEST(TextAlphaLinkTest, JoinsOnceAndLeavesWheneverJoined) {
  CTextAlphaGroup group;
  CNode node(0, 0, 0);
  {
    CTextAlphaLink link;
    link.Join(&group, &node);
    link.Join(&group, &node);
    // Registering the node with the group directly, past the link, still leaves one member, so the
    // group itself ignores duplicates.
    group.Register(&node);
    EXPECT_EQ(group.GetMemberCount(), 1u);
    // A joined copy would mean two links answering for one membership, and the first to go would
    // end it for the other.
    CTextAlphaLink copy(link);
    EXPECT_FALSE(copy.IsJoined());
    link.Leave();
    EXPECT_EQ(group.GetMemberCount(), 0u);
    link.Leave();
    link.Join(nullptr, &node);
    EXPECT_FALSE(link.IsJoined());
    // Joined once more so that the end of the block, not a call to Leave, has to take the node
    // out.
    link.Join(&group, &node);
  }
  EXPECT_EQ(group.GetMemberCount(), 0u) << "the link left when it went";
}

}  // namespace
}  // namespace kvq
