// The control group registry with members that record their switching: joining with and
// without active groups, the active set, push and pop, and clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/control_group.h"

namespace kvq {
namespace {

// Begins enabled with an empty log, so an entry proves that the registry switched it. The flag
// holds just the last state; the log also keeps the order and the repeats, which some tests need.
struct CMember : public CControlGroupMember {
  CMember(std::string names, std::string path) : names(std::move(names)), path(std::move(path)) {}
  std::string GetGroupNames() const override { return names; }
  std::string GetPath() const override { return path; }
  void DisableByGroup() override {
    disabled = true;
    log.push_back("off");
  }
  void EnableByGroup() override {
    disabled = false;
    log.push_back("on");
  }
  std::string names;
  std::string path;
  bool disabled = false;
  std::vector<std::string> log;
};

class ControlGroups : public ::testing::Test {
 protected:
  // An empty name string goes to the ungrouped list, anything else to the groups it names. The
  // registry is handed bare pointers to members that are locals of the test bodies, so these are
  // gone before the fixture destroys the registry.
  void Join(CMember& member) {
    member.names.empty() ? registry.AddUngrouped(&member) : registry.AddToGroups(member.names, &member);
  }
  CControlGroupRegistry registry;
};

TEST_F(ControlGroups, GroupedControlIsDisabledUntilOneOfItsGroupsIsActive) {
  CMember a("A", "a");
  Join(a);
  EXPECT_TRUE(a.disabled);
  // B becomes active although nobody has joined it yet. The member stays off, since its one group
  // A is not in the list.
  registry.SetControlGroup("B");
  EXPECT_TRUE(a.disabled);
  registry.SetControlGroup("B,A");
  EXPECT_FALSE(a.disabled);
  // A later member of an active group joins enabled; a group named before any member exists.
  CMember late("B", "late");
  Join(late);
  EXPECT_FALSE(late.disabled);
}

TEST_F(ControlGroups, ActiveSetEnablesItsMembersAndDisablesTheOthersButNotTheUngrouped) {
  CMember a("A", "a");
  CMember b("B", "b");
  CMember c("C", "c");
  CMember free("", "free");
  // free has an empty name string, so Join puts it on the ungrouped list while the other three go
  // to their groups.
  for (CMember* member : {&a, &b, &c, &free}) Join(*member);
  registry.SetControlGroup("A,B");
  EXPECT_FALSE(a.disabled);
  EXPECT_FALSE(b.disabled);
  EXPECT_TRUE(c.disabled);
  EXPECT_FALSE(free.disabled);
  EXPECT_TRUE(free.log.empty()) << "the ungrouped list is never switched";
  EXPECT_TRUE(registry.IsActiveName("A"));
  EXPECT_FALSE(registry.IsActiveName("C"));
  // The same set again, in another order, switches nothing.
  a.log.clear();
  registry.SetControlGroup("B,A");
  EXPECT_TRUE(a.log.empty());
  // An empty list disables every grouped control.
  registry.SetControlGroup("");
  EXPECT_TRUE(a.disabled);
  EXPECT_TRUE(b.disabled);
  EXPECT_FALSE(registry.IsActiveName("A"));
}

TEST_F(ControlGroups, MemberOfTwoGroupsIsSwitchedOffThenOnWhenOneStaysActive) {
  CMember both("A,B", "both");
  Join(both);
  registry.SetControlGroup("A");
  // Drops the entries from joining and from the first switch, so that the log holds just the
  // change from A to B.
  both.log.clear();
  registry.SetControlGroup("B");
  // The old set is switched off before the new one is switched on: the member gets "off" through A
  // and then "on" through B. The other order would leave it disabled although B is active.
  EXPECT_EQ(both.log, (std::vector<std::string>{"off", "on"}));
  EXPECT_FALSE(both.disabled);
}

TEST_F(ControlGroups, PushThenPopRestoresExactlyThePreviousGroups) {
  CMember a("A", "a");
  CMember dialog("Dialog", "dialog");
  Join(a);
  Join(dialog);
  registry.SetControlGroup("A");
  // Saves the set {A} and makes Dialog the whole active set. It replaces A rather than adding to
  // it, which is why a goes off.
  registry.PushControlGroup("Dialog");
  EXPECT_TRUE(a.disabled);
  EXPECT_FALSE(dialog.disabled);
  EXPECT_EQ(registry.GetSavedCount(), 1u);
  registry.PopControlGroup();
  EXPECT_FALSE(a.disabled);
  EXPECT_TRUE(dialog.disabled);
  EXPECT_EQ(registry.GetSavedCount(), 0u);
  // A pop with nothing pushed changes nothing.
  a.log.clear();
  registry.PopControlGroup();
  EXPECT_TRUE(a.log.empty());
  EXPECT_TRUE(registry.IsActiveName("A"));
}

TEST_F(ControlGroups, PushFromNoActiveSetPopsBackToNone) {
  CMember a("A", "a");
  Join(a);
  // No set is active yet, so what gets saved is the empty set. Popping back to it has to disable a
  // again, not leave the last pushed group on.
  registry.PushControlGroup("A");
  EXPECT_FALSE(a.disabled);
  registry.PopControlGroup();
  EXPECT_TRUE(a.disabled);
  EXPECT_FALSE(registry.IsActiveName("A"));
}

TEST_F(ControlGroups, LeavingDisablesAndRemovesFromEveryNamedGroup) {
  CMember a("A,B", "a");
  Join(a);
  registry.SetControlGroup("A");
  // Leaving takes the same list as joining, "A,B", and covers both groups although just A is
  // active. The member ends disabled even though A stays active.
  registry.RemoveFromGroups(a.names, &a);
  EXPECT_TRUE(a.disabled);
  EXPECT_TRUE(registry.FindGroup("A")->GetMembers().empty());
  EXPECT_TRUE(registry.FindGroup("B")->GetMembers().empty());
  registry.RemoveFromGroups("Unknown", &a);  // a group that never existed: nothing
  // Removing from an unknown group must not create it on the way; the lookup still gives null.
  EXPECT_EQ(registry.FindGroup("Unknown"), nullptr);
}

TEST_F(ControlGroups, ClearForgetsSetsGroupsAndMembers) {
  CMember a("A", "a");
  CMember free("", "free");
  Join(a);
  Join(free);
  // Leaves something of each sort to forget: the active set {A} and one saved set, the empty one.
  registry.PushControlGroup("A");
  registry.Clear();
  EXPECT_EQ(registry.FindGroup("A"), nullptr);
  EXPECT_TRUE(registry.GetUngrouped().GetMembers().empty());
  EXPECT_EQ(registry.GetSavedCount(), 0u);
  EXPECT_FALSE(registry.IsActiveName("A"));
}

// A list with n commas gives n + 1 names: ",A,," has three commas and four names, three of them
// empty. The empty string is the exception and gives no name at all, not one empty name.
TEST(GroupNamesTest, SplitAtCommasKeepingEmptyNames) {
  EXPECT_EQ(SplitGroupNames("A,B"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(SplitGroupNames(",A,,"), (std::vector<std::string>{"", "A", "", ""}));
  EXPECT_EQ(SplitGroupNames("A,"), (std::vector<std::string>{"A", ""}));
  EXPECT_TRUE(SplitGroupNames("").empty());
}

// An empty item of a list is the group named "": "A," joins it, and a set naming it enables it.
TEST_F(ControlGroups, AnEmptyItemNamesTheGroupWithoutAName) {
  CMember a("A,", "a");
  CMember b("B", "b");
  Join(a);
  Join(b);
  ASSERT_NE(registry.FindGroup(""), nullptr);
  EXPECT_EQ(registry.FindGroup("")->GetMembers().size(), 1u);
  // "B," splits into "B" and "". The trailing comma alone enables a here, since A is not in the
  // set.
  registry.SetControlGroup("B,");
  EXPECT_TRUE(registry.IsActiveName(""));
  EXPECT_FALSE(a.disabled);
  EXPECT_FALSE(b.disabled);
  // Without the comma the nameless group is no longer active, so a goes off while B stays on.
  registry.SetControlGroup("B");
  EXPECT_TRUE(a.disabled);
  registry.RemoveFromGroups(a.names, &a);
  EXPECT_TRUE(registry.FindGroup("")->GetMembers().empty());
}

}  // namespace
}  // namespace kvq
