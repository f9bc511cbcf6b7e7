/*
 * Exercises the tree of named nodes: adding, finding, renaming, ordering and removing children,
 * and sending commands or actions along paths. Most tests share one small tree of probe nodes,
 * which log commands, updates and stage attaches and can run a function while they update or stop.
 * Through those functions a test edits the tree in the middle of a walk. Removal happens in two
 * steps, as a removed node leaves its parent at once but stays in memory until a ready pass or a
 * flush, and many checks depend on that gap.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/action.h"
#include "scene/node.h"
#include "script/values/command_value.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/test_actions.h"

namespace kvq {
namespace {

// A node that records the commands it receives and can run a function in its update.
class CProbeNode : public CNode {
 public:
  // The log is borrowed and may be null. It has to outlive the node, which writes to it on each
  // update.
  CProbeNode(double x, double y, int z, std::vector<std::string>* log = nullptr) : CNode(x, y, z), m_log(log) {}
  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CProbeNode>(*this); }
  // Keeps the name alone and does not call the base class, so a command has no effect beyond being
  // recorded.
  void OnCommand(const CCommandValue& command) override { commands.push_back(command.GetName()); }
  // The name is logged before the function runs, so a node that removes itself is still on record.
  // The base update comes last and therefore sees the edits the function made.
  void Update(uint32_t elapsed) override {
    if (m_log) m_log->push_back(GetName());
    if (onUpdate) {
      // A copy, so that the function may clear itself.
      const std::function<void(CProbeNode&)> run = onUpdate;
      run(*this);
    }
    CNode::Update(elapsed);
  }
  void OnStageAttach() override {
    ++stageAttaches;
    CNode::OnStageAttach();
  }
  // The function runs before the base stops the node, so it sees the node as it was at the moment
  // of removal.
  void Stop() override {
    if (onStop) onStop(*this);
    CNode::Stop();
  }

  std::vector<std::string> commands;
  std::function<void(CProbeNode&)> onUpdate;
  std::function<void(CProbeNode&)> onStop;
  int stageAttaches = 0;

 private:
  std::vector<std::string>* m_log;
};

// Several probes can share one log, which then shows the order in which a pass reached them.
std::unique_ptr<CProbeNode> Probe(int z = 0, std::vector<std::string>* log = nullptr) {
  return std::make_unique<CProbeNode>(0, 0, z, log);
}

// Children come lowest first. A name is asked of the parent, because the parent is what tells its
// children apart.
std::vector<std::string> ZOrderNames(const CNodeBase& parent) {
  std::vector<std::string> names;
  for (const CNodeBase* child : parent.GetChildren()) names.push_back(parent.GetChildName(*child));
  return names;
}

// Menu/{Tab1/{Highlight}, Tab2/{Highlight}, Other/{Highlight}, Sub/{N/{SE_1}}}
class NodeTreeTest : public testing::Test {
 protected:
  // Parents are added before their children, since a path through a name that does not exist yet
  // is an error.
  void SetUp() override {
    for (const char* tab : {"Tab1", "Tab2", "Other"}) {
      m_root.AddChild(tab, Probe());
      m_root.AddChild(std::string(tab) + "/Highlight", Probe());
    }
    m_root.AddChild("Sub", Probe());
    m_root.AddChild("Sub/N", Probe());
    m_root.AddChild("Sub/N/SE_1", Probe());
  }
  // The path must name an existing probe node: neither a null result nor the type is checked. The
  // top node is a plain CNode and cannot be fetched this way.
  CProbeNode& At(const std::string& path) { return static_cast<CProbeNode&>(*m_root.FindChildByPath(path)); }

  CNode m_root{0, 0, 0};
};

TEST_F(NodeTreeTest, AddChildKeepsZOrderAndGoesAboveEqualZ) {
  CNode parent(0, 0, 0);
  parent.AddChild("a", Probe(0));
  parent.AddChild("b", Probe(5));
  parent.AddChild("c", Probe(9));
  parent.AddChild("d", Probe(5));
  // "d" has the same z as "b" and was added later, so it goes above "b" but stays below "c" with
  // 9.
  EXPECT_EQ(ZOrderNames(parent), (std::vector<std::string>{"a", "b", "d", "c"}));
  EXPECT_EQ(parent.FindChildByPath("d")->GetParent(), &parent);
}

TEST_F(NodeTreeTest, ChildTakesTheParentsScriptVersion) {
  CNode parent(0, 0, 0);
  parent.SetScriptVersion(100);
  parent.AddChild("a", Probe());
  // The version is handed over by the add; the probe was built without one.
  EXPECT_EQ(parent.FindChildByPath("a")->GetScriptVersion(), 100);
}

TEST_F(NodeTreeTest, ImpossibleAddsAreInternalErrors) {
  struct Case {
    const char* path;
    int line;
  };
  const Case cases[] = {
      {"Tab*", 431},            // wildcard in the first name
      {"..", 439},              // above the top node
      {"../x", 439},
      {"Tab1", 454},            // the name exists
      {"Missing/x", 488},       // an intermediate name names no child
  };
  for (const Case& c : cases) {
    ExpectInternalError([&] { m_root.AddChild(c.path, Probe()); }, 20036, c.line);
  }
  // ".." of a child climbs to the parent.
  At("Sub").AddChild("../Fresh", Probe());
  EXPECT_NE(m_root.FindChildByPath("Fresh"), nullptr);
}

TEST_F(NodeTreeTest, AddingANodeThatWouldMakeACycleIsRefused) {
  // The top node under one of its own descendants.
  auto top = std::make_unique<CNode>(0, 0, 0);
  // Kept because top is moved into a call that fails. The node is still needed afterwards, so a
  // refused add must not delete it.
  CNode* raw = top.get();
  raw->AddChild("a", Probe());
  CNodeBase* a = raw->FindChildByPath("a");
  ExpectInternalError([&] { a->AddChild("loop", std::move(top)); }, 20036, 458);
  // Under itself.
  ExpectInternalError([&] { raw->AddChild("self", std::unique_ptr<CNodeBase>(raw)); }, 20036, 458);
  // The refused adds left the tree as it was, with "a" still the one child.
  EXPECT_EQ(raw->GetChildCount(), 1u);
  // A node that already has a parent.
  ExpectInternalError([&] { m_root.AddChild("again", std::unique_ptr<CNodeBase>(&At("Sub/N"))); }, 20036, 458);
  // For a moment two owners pointed at this node. The refused add has to let go of its pointer, or
  // Sub would be left with a deleted child.
  EXPECT_EQ(At("Sub/N").GetParent(), &At("Sub"));
  ExpectInternalError([&] { m_root.AddChild("none", nullptr); }, 20036, 458);
  // After the refusals nobody owns the top node, so the test frees it, and "a" goes with it.
  delete raw;
}

TEST_F(NodeTreeTest, FindChildByPath) {
  struct Case {
    const char* from;
    const char* path;
    const char* found;  // path from the top, "-" for null
  };
  const Case cases[] = {
      {"", "", ""},
      {"", ".", ""},
      {"", "Sub/N/SE_1", "Sub/N/SE_1"},
      {"", "Sub/Missing", "-"},
      {"Sub/N", "..", "Sub"},
      {"Sub/N", "../../Tab1/Highlight", "Tab1/Highlight"},
      {"", "..", "-"},          // at the top ".." is an ordinary name
      {"Sub", "./N", "Sub"},    // "." answers the node itself without reading on
      {"", "Tab*", "-"},        // no wildcard here
  };
  for (const Case& c : cases) {
    // The empty path finds the node it is asked of, so rows that start from "" search from the top
    // node.
    CNodeBase* found = m_root.FindChildByPath(c.from)->FindChildByPath(c.path);
    if (std::string(c.found) == "-") {
      EXPECT_EQ(found, nullptr) << c.from << " " << c.path;
    } else {
      ASSERT_NE(found, nullptr) << c.from << " " << c.path;
      EXPECT_EQ(found->GetPath(), c.found);
    }
  }
  // FindDescendant takes "." and ".." as ordinary names.
  EXPECT_EQ(At("Sub").FindDescendant(".."), nullptr);
  EXPECT_EQ(At("Sub").FindDescendant("N/SE_1"), &At("Sub/N/SE_1"));
}

TEST_F(NodeTreeTest, NamesAndPaths) {
  // A name belongs to the place under a parent, so the top node has none and adds nothing to the
  // paths below it.
  EXPECT_EQ(m_root.GetName(), "");
  EXPECT_EQ(m_root.GetPath(), "");
  EXPECT_EQ(At("Sub/N/SE_1").GetName(), "SE_1");
  EXPECT_EQ(At("Sub/N/SE_1").GetPath(), "Sub/N/SE_1");
  std::string path;
  EXPECT_TRUE(m_root.FindDescendantPath(At("Sub/N/SE_1"), path));
  EXPECT_EQ(path, "Sub/N/SE_1");
  // The search goes down from the node it is asked of and does not look at siblings, so a node in
  // another branch is not found.
  EXPECT_FALSE(At("Tab1").FindDescendantPath(At("Sub/N"), path));
  EXPECT_TRUE(m_root.ContainsSubtree(At("Sub/N/SE_1")));
  // A node is not part of its own subtree here.
  EXPECT_FALSE(m_root.ContainsSubtree(m_root));
  ExpectInternalError([&] { At("Tab1").GetChildName(At("Sub")); }, 20036, 1049);
}

TEST_F(NodeTreeTest, ExpandPath) {
  using Expansion = std::map<std::string, std::string>;
  struct Case {
    const char* path;
    Expansion expected;
  };
  // The key is a direct child and the value the path left to follow below it. A plain name is
  // passed on even if no such child exists, while a wildcard that matches nothing yields no entry.
  // Blanks around a comma are dropped.
  const Case cases[] = {
      {"Tab*/Highlight", {{"Tab1", "Highlight"}, {"Tab2", "Highlight"}}},
      {"*", {{"Other", ""}, {"Sub", ""}, {"Tab1", ""}, {"Tab2", ""}}},
      {"Sub/N", {{"Sub", "N"}}},
      {"Missing", {{"Missing", ""}}},
      {"Nothing*", {}},
      {"Tab1, Tab2 ,Sub/N", {{"Sub", "N"}, {"Tab1", ""}, {"Tab2", ""}}},
      // A node and one of its children: the rest begins with ",".
      {"Sub,Sub/N,Sub/N", {{"Sub", ",N"}}},
      {"Tab*,Tab1/Highlight", {{"Tab1", ",Highlight"}, {"Tab2", ""}}},
  };
  // Paths to the same child are merged under one key. ",N" read as a comma list gives "" and "N",
  // that is the child itself and its child N, and the repeated N is kept once.
  for (const Case& c : cases) EXPECT_EQ(m_root.ExpandPath(c.path), c.expected) << c.path;
}

TEST_F(NodeTreeTest, CommandsReachEveryNodeAPathNames) {
  m_root.SendCommandTextByPath("Tab*/Highlight", "Flash");
  // Expands to one entry for Sub with the rest ",N": the empty part delivers to Sub itself and the
  // other to N.
  m_root.SendCommandTextByPath("Sub,Sub/N", "Ping");
  // Goes down to N and back up, so the command arrives at Sub.
  m_root.SendCommandTextByPath("Sub/N/..", "Up");
  // A path that leads nowhere loses the command without an error, unlike adding below a missing
  // name.
  m_root.SendCommandTextByPath("Missing/Highlight", "Lost");
  EXPECT_EQ(At("Tab1/Highlight").commands, (std::vector<std::string>{"Flash"}));
  EXPECT_EQ(At("Tab2/Highlight").commands, (std::vector<std::string>{"Flash"}));
  EXPECT_TRUE(At("Other/Highlight").commands.empty());
  EXPECT_EQ(At("Sub").commands, (std::vector<std::string>{"Ping", "Up"}));
  EXPECT_EQ(At("Sub/N").commands, (std::vector<std::string>{"Ping"}));
  CCommandValue command("Self");
  At("Sub").SendCommandByPath("", command);
  EXPECT_EQ(At("Sub").commands.back(), "Self");
}

TEST_F(NodeTreeTest, Existence) {
  struct Case {
    const char* path;
    bool expected;
  };
  // In a list one existing name is enough, as "Missing,Sub" shows. With a wildcard, at least one
  // match must have the rest of the path.
  const Case cases[] = {
      {"", true}, {"*", true}, {"Sub/N/SE_1", true}, {"Sub/SE_1", false}, {"Tab*/Highlight", true},
      {"Tab*/Nothing", false}, {"Missing,Sub", true}, {".", true}, {"..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(m_root.ExistsByPath(c.path), c.expected) << c.path;
  // A star needs a child to match, and this node has none.
  EXPECT_FALSE(At("Sub/N/SE_1").ExistsByPath("*"));
  EXPECT_TRUE(At("Sub/N").ExistsByPath("../N"));
}

TEST_F(NodeTreeTest, RestTimeAndBusyOverPaths) {
  // One motion is attached to two nodes and is destroyed before the tree, so the nodes must work
  // on copies.
  test::CTestMotion move(kActionMove, kGroupMove, 300);
  test::CTestMotion fade(kActionOpacity, kGroupOpacity, 500);
  m_root.AttachActionByPath("Tab*/Highlight", move);
  m_root.AttachActionByPath("Sub/N", fade);
  EXPECT_EQ(m_root.GetRestTimeByPath("Tab*/Highlight", kGroupMove), 300u);
  EXPECT_EQ(m_root.GetRestTimeByPath("Tab1", kGroupMove), 300u);  // a child's motion counts
  // The longest rest among the matched nodes is taken: 300 from the tabs, 500 from Sub, 0 from
  // Other.
  EXPECT_EQ(m_root.GetRestTimeByPath("*", kGroupAny), 500u);
  // A missing node counts as idle, so waiting for it ends at once.
  EXPECT_EQ(m_root.GetRestTimeByPath("Missing", kGroupAny), 0u);
  EXPECT_EQ(m_root.GetRestTimeByPath("", kGroupOpacity), 500u);
  EXPECT_EQ(m_root.GetRestTimeByPath("Other", kGroupAny), 0u);
  EXPECT_TRUE(m_root.IsBusyByPath("Tab2", kGroupMove));
  EXPECT_FALSE(m_root.IsBusyByPath("Tab2", kGroupOpacity));
  EXPECT_TRUE(m_root.IsBusyByPath("*", kGroupOpacity));
  EXPECT_FALSE(m_root.IsBusyByPath("Other,Missing", kGroupAny));
  EXPECT_TRUE(m_root.IsBusyByPath("", kGroupMove));
}

TEST_F(NodeTreeTest, RemovedNodesWaitForTheNextReadyPass) {
  // Fetched before the removal, as no path leads to it afterwards. The pointer is good until the
  // ready pass.
  CNodeBase* tab1 = &At("Tab1");
  m_root.RemoveByPath("*");
  EXPECT_EQ(m_root.GetChildCount(), 0u);
  // These are the four direct children. Their own children stay attached to them and are not
  // counted.
  EXPECT_EQ(m_root.GetRemovedCount(), 4u);
  EXPECT_EQ(tab1->GetParent(), &m_root);  // stopped and suspended, still in memory
  EXPECT_TRUE(tab1->IsSuspended());
  m_root.ProcessReady();
  EXPECT_EQ(m_root.GetRemovedCount(), 0u);
}

TEST_F(NodeTreeTest, RemoveByPathForms) {
  m_root.RemoveByPath("Sub/N/SE_1");
  EXPECT_FALSE(m_root.ExistsByPath("Sub/N/SE_1"));
  // A removed node waits with its direct parent, not with the node the call was made on.
  EXPECT_EQ(At("Sub/N").GetRemovedCount(), 1u);
  At("Sub/N").RemoveByPath("");  // the node itself leaves its parent
  EXPECT_FALSE(m_root.ExistsByPath("Sub/N"));
  At("Tab1/Highlight").RemoveByPath("..");  // the parent leaves the grandparent
  EXPECT_FALSE(m_root.ExistsByPath("Tab1"));
  m_root.RemoveByPath("Tab2,Missing");
  EXPECT_FALSE(m_root.ExistsByPath("Tab2"));
  m_root.RemoveByPath("");  // nothing at the top
  m_root.RemoveByPath(".");
  // A node without a parent cannot be removed from anything, so the two calls above leave the rest
  // of the tree alone.
  EXPECT_TRUE(m_root.ExistsByPath("Other"));
}

TEST_F(NodeTreeTest, ARemovedChildStopsWhileItStillHasItsNameAndPath) {
  std::vector<std::string> seen;
  At("Sub/N").onStop = [&seen](CProbeNode& node) {
    seen.push_back(node.GetName() + " " + node.GetPath());
    node.RemoveByPath("");  // removing itself again while it stops changes nothing
  };
  m_root.RemoveByPath("Sub/N");
  // A single entry shows that the second removal did not stop the node again, which would have
  // called this function without end.
  EXPECT_EQ(seen, std::vector<std::string>{"N Sub/N"});
  EXPECT_FALSE(m_root.ExistsByPath("Sub/N"));
  // Listed once although it was removed twice. A second entry would mean deleting the node twice.
  EXPECT_EQ(At("Sub").GetRemovedCount(), 1u);
  EXPECT_TRUE(At("Sub").GetChildren().empty());
}

// Removing every child stops each while it still has its name and path; the parent empties after.
TEST_F(NodeTreeTest, ChildrenRemovedTogetherStopWithTheirNamesAndPaths) {
  std::vector<std::string> seen;
  for (const char* path : {"Tab1", "Tab2"}) {
    // Reads the parent too, which must therefore still be set while the node stops.
    At(path).onStop = [&seen](CProbeNode& node) { seen.push_back(node.GetPath() + " " + node.GetParent()->GetPath()); };
  }
  m_root.RemoveAllChildren();
  // The top node's path is empty, so the text ends with the blank that separates the two paths.
  EXPECT_EQ(seen, (std::vector<std::string>{"Tab1 ", "Tab2 "}));
  EXPECT_TRUE(m_root.GetChildren().empty());
  EXPECT_FALSE(m_root.ExistsByPath("Tab1"));
  EXPECT_EQ(m_root.GetRemovedCount(), 4u);
}

TEST_F(NodeTreeTest, ARemovedChildWhoseStopEmptiesItsParentIsKeptUntilTheFlush) {
  int stops = 0;
  At("Sub/N").onStop = [&stops](CProbeNode& node) {
    ++stops;
    node.GetParent()->RemoveAllChildren();  // takes the child that is already on its way out
    EXPECT_TRUE(node.commands.empty());     // still alive while it stops
  };
  m_root.RemoveByPath("Sub/N");
  // The nested call meets a child that is already stopping and must not stop it a second time.
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(m_root.ExistsByPath("Sub/N"));
  // Both removals lay claim to the same child, and it must end up waiting just once.
  EXPECT_EQ(At("Sub").GetRemovedCount(), 1u);
  EXPECT_TRUE(At("Sub").GetChildren().empty());
  // The waiting child is in Sub's own list, so the flush is called on Sub.
  At("Sub").FlushRemoved();
  EXPECT_EQ(At("Sub").GetRemovedCount(), 0u);
}

TEST_F(NodeTreeTest, RemoveChildDetachesForTheCaller) {
  // The caller becomes the owner, so the node skips the list of removed nodes and no ready pass
  // deletes it.
  std::unique_ptr<CNodeBase> sub = m_root.RemoveChild("Sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetParent(), nullptr);
  EXPECT_TRUE(sub->IsSuspended());
  EXPECT_EQ(m_root.GetRemovedCount(), 0u);
  EXPECT_NE(sub->FindChildByPath("N/SE_1"), nullptr);  // a detached node keeps its children
  // A missing name gives null and no error, so callers have to check the result.
  EXPECT_EQ(m_root.RemoveChild("Missing"), nullptr);
  std::unique_ptr<CNodeBase> highlight = m_root.RemoveChild("Tab1/Highlight");
  ASSERT_NE(highlight, nullptr);
  EXPECT_FALSE(m_root.ExistsByPath("Tab1/Highlight"));
  // A detached branch can go back in under another name. Paths below it follow, since they are
  // built from where the node now stands.
  m_root.AddChild("Moved", std::move(sub));
  EXPECT_EQ(At("Moved/N/SE_1").GetPath(), "Moved/N/SE_1");
}

TEST_F(NodeTreeTest, Rename) {
  // Both paths start at the node the call is made on and must lead to the same parent.
  m_root.RenameChild("Sub/N", "Sub/M");
  EXPECT_EQ(At("Sub/M/SE_1").GetPath(), "Sub/M/SE_1");
  // To an existing name, or from a missing one: nothing.
  m_root.RenameChild("Tab1", "Tab2");
  m_root.RenameChild("Missing", "Fresh");
  EXPECT_TRUE(m_root.ExistsByPath("Tab1"));
  EXPECT_TRUE(m_root.ExistsByPath("Tab2"));
  EXPECT_FALSE(m_root.ExistsByPath("Fresh"));
  // Renaming cannot move a node to another parent. Neither its own inside nor a different branch
  // is accepted, and both are errors rather than ignored calls.
  ExpectInternalError([&] { m_root.RenameChild("Tab1", "Tab1/x"); }, 20036, 984);
  ExpectInternalError([&] { m_root.RenameChild("Sub/M", "Tab1/M"); }, 20036, 998);
}

TEST_F(NodeTreeTest, RenameKeepsTheZOrder) {
  CNode parent(0, 0, 0);
  parent.AddChild("b", Probe(1));
  parent.AddChild("a", Probe(2));
  parent.RenameChild("b", "z");
  // By name "z" would come after "a"; the order stays because it depends on z alone.
  EXPECT_EQ(ZOrderNames(parent), (std::vector<std::string>{"z", "a"}));
}

TEST_F(NodeTreeTest, SetZResorts) {
  CNode parent(0, 0, 0);
  parent.AddChild("a", Probe(5));
  parent.AddChild("b", Probe(5));
  parent.AddChild("c", Probe(5));
  parent.AddChild("d", Probe(9));
  // The same z again: above the siblings of equal z.
  parent.FindChildByPath("a")->SetZ(5);
  EXPECT_EQ(ZOrderNames(parent), (std::vector<std::string>{"b", "c", "a", "d"}));
  parent.FindChildByPath("a")->SetZ(5);  // already the last of its group
  EXPECT_EQ(ZOrderNames(parent), (std::vector<std::string>{"b", "c", "a", "d"}));
  // Going from 9 to 0 takes "d" from the top to the bottom while the others keep their order.
  parent.SetChildZ("d", 0);
  EXPECT_EQ(ZOrderNames(parent), (std::vector<std::string>{"d", "b", "c", "a"}));
  // An unknown name is ignored, and the z of the other children is not touched.
  parent.SetChildZ("missing", 3);
  EXPECT_EQ(parent.FindChildByPath("d")->GetZ(), 0);
}

TEST_F(NodeTreeTest, ChildPointToLocal) {
  CNode parent(100, 50, 0);
  parent.AddChild("a", std::make_unique<CNode>(10, 20, 0));
  parent.AddChild("a/b", std::make_unique<CNode>(1, 2, 0));
  double x = 0;
  double y = 0;
  // Positions add up along the path: 100 + 10 + 1 = 111 and 50 + 20 + 2 = 72.
  parent.ChildPointToLocal("a/b", x, y);
  EXPECT_DOUBLE_EQ(x, 111);
  EXPECT_DOUBLE_EQ(y, 72);
  parent.ChildPointToLocal("", x, y);
  // x still held 111 before this call, so 100 shows that the old value is overwritten and not
  // added to.
  EXPECT_DOUBLE_EQ(x, 100);
  // The result is a single point, so a wildcard is an error, and so is a path without a node.
  ExpectInternalError([&] { parent.ChildPointToLocal("a/*", x, y); }, 20036, 1275);
  ExpectInternalError([&] { parent.ChildPointToLocal("a/c", x, y); }, 20036, 1285);
}

TEST_F(NodeTreeTest, ShowDescendantShowsOnlyThatNode) {
  m_root.Start();
  m_root.Show();
  At("Sub").Show();
  m_root.ShowDescendant("Sub/N");
  EXPECT_TRUE(At("Sub/N").IsVisible());
  // Showing a node leaves its children alone, in contrast to setting visibility with the second
  // flag on.
  EXPECT_FALSE(At("Sub/N/SE_1").IsVisible());
  // Must pass quietly, as a missing node is no error here.
  m_root.ShowDescendant("Sub/Missing");
}

// Tree edits while the tree updates.
TEST(NodeTreeUpdateTest, NodeThatRemovesItsNextSiblingEndsThePass) {
  std::vector<std::string> log;
  CNode parent(0, 0, 0);
  // With equal z and names in alphabetical order, the pass visits a, b, c, d.
  for (const char* name : {"a", "b", "c", "d"}) parent.AddChild(name, Probe(0, &log));
  auto& b = static_cast<CProbeNode&>(*parent.FindChildByPath("b"));
  b.onUpdate = [](CProbeNode& self) {
    self.GetParent()->RemoveByPath("c");
    // Runs once. Clearing the function from inside is possible because the probe calls a copy of
    // it.
    self.onUpdate = nullptr;
  };
  parent.Update(17);
  // "c" was next in line when it was removed, so the walk cannot go on from it and "d" misses this
  // pass.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  log.clear();
  parent.ProcessReady();
  parent.Update(17);
  // The next pass is whole again, so "d" lost one update and no more.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));
}

TEST(NodeTreeUpdateTest, NodeThatRemovesItselfOrAnEarlierSiblingLetsThePassGoOn) {
  std::vector<std::string> log;
  CNode parent(0, 0, 0);
  for (const char* name : {"a", "b", "c", "d"}) parent.AddChild(name, Probe(0, &log));
  auto& b = static_cast<CProbeNode&>(*parent.FindChildByPath("b"));
  b.onUpdate = [](CProbeNode& self) {
    // The function does not clear itself this time, as its node is gone before the next pass.
    CNodeBase* parentNode = self.GetParent();
    parentNode->RemoveByPath("a");
    parentNode->RemoveChildNode(self);  // the node is still alive until the next ready pass
  };
  parent.Update(17);
  // "a" was already done and "b" is the current node, so neither removal touches the next step of
  // the walk.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(parent.GetRemovedCount(), 2u);
  log.clear();
  parent.ProcessReady();
  parent.Update(17);
  EXPECT_EQ(log, (std::vector<std::string>{"c", "d"}));
}

TEST(NodeTreeUpdateTest, NodesAddedAndRenamedDuringThePassAreWalkedByName) {
  std::vector<std::string> log;
  CNode parent(0, 0, 0);
  for (const char* name : {"a", "c"}) parent.AddChild(name, Probe(0, &log));
  auto& a = static_cast<CProbeNode&>(*parent.FindChildByPath("a"));
  a.onUpdate = [&log](CProbeNode& self) {
    // By name "b" belongs between the two, but with equal z it goes above "c".
    self.GetParent()->AddChild("b", Probe(0, &log));
    self.onUpdate = nullptr;
  };
  parent.Update(17);
  // The pass had already settled on "c" as the next node, so the new one waits for the following
  // pass.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
  log.clear();
  parent.Update(17);
  // "b" comes before "c" although it is above it in z, so updates follow the names and not the
  // drawing order.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(NodeTreeUpdateTest, DetachingTheNextSiblingSkipsIt) {
  std::vector<std::string> log;
  CNode parent(0, 0, 0);
  for (const char* name : {"a", "b", "c"}) parent.AddChild(name, Probe(0, &log));
  // Keeps the detached node alive past the pass; dropping it at once would delete it in the middle
  // of the walk.
  std::unique_ptr<CNodeBase> taken;
  auto& a = static_cast<CProbeNode&>(*parent.FindChildByPath("a"));
  a.onUpdate = [&taken](CProbeNode& self) {
    taken = self.GetParent()->RemoveChild("b");
    self.onUpdate = nullptr;
  };
  parent.Update(17);
  // Taking the next node out with RemoveChild lets the walk go on to "c", while RemoveByPath on
  // the next node ends it.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST(NodeTreeStageTest, AddChildGivesStageAndScreenToTheSubtreeAndAttaches) {
  CNode stageless(0, 0, 0);
  stageless.AddChild("x", Probe());
  // Without a stage above it, an added node gets no attach call.
  EXPECT_EQ(static_cast<CProbeNode&>(*stageless.FindChildByPath("x")).stageAttaches, 0);

  auto branch = std::make_unique<CProbeNode>(0, 0, 0);
  branch->AddChild("leaf", Probe());
  // The branch is built without a stage, so the count of 1 below comes from adding it to the
  // driver's tree. The reference stays valid because the whole branch moves as one object.
  auto& leaf = static_cast<CProbeNode&>(*branch->FindChildByPath("leaf"));
  CProbeNode* raw = branch.get();
  test::CSceneFrameDriver driver;
  driver.Root().AddChild("branch", std::move(branch));
  EXPECT_EQ(raw->GetStage(), &driver);
  EXPECT_EQ(leaf.GetStage(), &driver);
  EXPECT_EQ(leaf.GetOwnerScreen(), &driver);
  EXPECT_EQ(raw->stageAttaches, 1);
  // Reaches the leaf once, not once for itself and again through its parent.
  EXPECT_EQ(leaf.stageAttaches, 1);
  // Detaching takes stage and screen away from the leaf as well, so no node in the loose branch
  // still points at the driver.
  std::unique_ptr<CNodeBase> back = driver.Root().RemoveChild("branch");
  EXPECT_EQ(leaf.GetStage(), nullptr);
  EXPECT_EQ(leaf.GetOwnerScreen(), nullptr);
}

}  // namespace
}  // namespace kvq
