// The focus navigator with targets that record what they are told: list order, Tab and
// Shift+Tab, the direction score, paths with alternatives, saving and restoring, and the
// window's active state.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scene/focus_navigator.h"
#include "scene/node.h"
#include "script/values/input_surroundings.h"

namespace kvq {
namespace {

// Drives a CFocusNavigator with fake targets and a fake input, then checks the focus and what the
// targets wrote to one shared log. Key and activation messages reach the navigator through a
// listener list to which the fixture attaches it; list changes, path requests and searches call it
// directly. The log is global and outlives a test, so the fixture empties it at construction and
// again after adding targets, and tests clear it themselves where only later calls matter.
std::vector<std::string> g_log;

// The answers are plain fields read at each call, so a test can change them while the target is
// already in the navigator's list.
struct CTarget : public CFocusTarget {
  CTarget(std::string path, int order, double x = 0, double y = 0) : path(std::move(path)), order(order), x(x), y(y) {}
  int GetFocusOrder() const override { return order; }
  std::string GetPath() const override { return path; }
  bool CanFocus() const override { return can; }
  CDoublePoint GetGlobalPosition() const override { return {x, y}; }
  void OnFocus() override { g_log.push_back("focus " + path); }
  void OnUnFocus() override { g_log.push_back("unfocus " + path); }
  bool OnKeyDown(CFocusNavigator&, int key) override {
    g_log.push_back("key " + path + " " + std::to_string(key));
    // No test sends key -1, so by default the target declines the key and the navigator may act on
    // it.
    return key == handledKey;
  }
  bool OnKeyUp(int key) override {
    g_log.push_back("up " + path + " " + std::to_string(key));
    return false;
  }
  std::string path;
  int order;
  double x;
  double y;
  bool can = true;
  int handledKey = -1;
};

struct CInput : public CInputSurroundings {
  bool IsWindowActive() override { return active; }
  bool IsAutoPause() override { return autoPause; }
  // The Shift state is asked for here, not tracked from key messages: a Shift+Tab test sets the
  // flag and sends a plain Tab.
  bool IsKeyDown(int key) override { return key == VK_SHIFT && shift; }
  void GetCursorPosition(int& x, int& y) override { x = y = 0; }
  bool IsCursorHidden() override { return false; }
  bool active = true;
  bool autoPause = false;
  bool shift = false;
};

class FocusNavigation : public ::testing::Test {
 protected:
  FocusNavigation() {
    g_log.clear();
    navigator.Attach(listeners);
  }
  // Runs after the test body has returned, when the targets declared there are already destroyed.
  ~FocusNavigation() override { navigator.Detach(listeners); }
  void Add(std::initializer_list<CTarget*> targets) {
    for (CTarget* target : targets) navigator.Add(target);
    g_log.clear();
  }
  // Returns the dispatch result, which the tests expect to be 1 for a handled key and 0 otherwise.
  int Key(UINT message, int key) { return listeners.Dispatch(nullptr, message, WPARAM(key), 0); }
  std::string Focus() const { return navigator.GetFocus() ? navigator.GetFocus()->GetPath() : "none"; }

  CInput input;
  CMessageListenerList listeners;
  // Declared after input, whose address it takes, so it is built later and destroyed earlier.
  CFocusNavigator navigator{&input};
};

TEST_F(FocusNavigation, ListIsSortedByOrderAndEqualOrdersKeepTheirJoiningOrder) {
  CTarget b("B", 1);
  CTarget a("A", 2);
  CTarget c("C", 1);
  // B and C share order 1 and join on either side of A, so C has to be placed before A yet behind
  // B.
  Add({&b, &a, &c});
  const auto& list = navigator.GetTargets();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], &b);
  EXPECT_EQ(list[1], &c);
  EXPECT_EQ(list[2], &a);
}

TEST_F(FocusNavigation, TabWrapsAndSkipsControlsThatCannotTakeTheFocus) {
  CTarget a("a", 1);
  CTarget b("b", 2);
  CTarget c("c", 3);
  Add({&a, &b, &c});
  // Changed after joining the list: whether a target can take the focus is asked when the focus
  // moves, not when it is added.
  b.can = false;
  EXPECT_EQ(Key(WM_ENGINE_KEYDOWN, VK_TAB), 1);
  EXPECT_EQ(Focus(), "a");
  Key(WM_ENGINE_KEYDOWN, VK_TAB);
  EXPECT_EQ(Focus(), "c");
  Key(WM_ENGINE_KEYREPEAT, VK_TAB);
  EXPECT_EQ(Focus(), "a") << "Tab on the last goes to the first";
  input.shift = true;
  Key(WM_ENGINE_KEYDOWN, VK_TAB);
  EXPECT_EQ(Focus(), "c") << "Shift+Tab on the first goes to the last";
  // The first Tab logs no key because nothing had the focus yet. Each later Tab (9) is offered to
  // the focused target before the focus moves on.
  EXPECT_EQ(g_log, (std::vector<std::string>{"focus a", "key a 9", "unfocus a", "focus c", "key c 9", "unfocus c",
                                             "focus a", "key a 9", "unfocus a", "focus c"}));
}

TEST_F(FocusNavigation, TabCallsUnfocusOnTheOldAndFocusOnTheNew) {
  CTarget a("a", 1);
  CTarget b("b", 2);
  Add({&a, &b});
  navigator.FocusNext();
  navigator.FocusNext();
  EXPECT_EQ(g_log, (std::vector<std::string>{"focus a", "unfocus a", "focus b"}));
  g_log.clear();
  a.can = false;
  // With a refusing, the search comes back round to b, which must get no unfocus and focus pair.
  EXPECT_TRUE(navigator.FocusNext()) << "nothing else can take it: the focus stays";
  EXPECT_EQ(Focus(), "b");
  EXPECT_TRUE(g_log.empty());
}

TEST_F(FocusNavigation, EmptyListAnswersFalseAndShiftIsHandledOnlyWithAFocus) {
  EXPECT_FALSE(navigator.FocusNext());
  EXPECT_FALSE(navigator.FocusPrevious());
  EXPECT_EQ(Key(WM_ENGINE_KEYDOWN, VK_SHIFT), 0);
  CTarget a("a", 1);
  Add({&a});
  navigator.FocusNext();
  // The target declined Shift, so the 1 comes from the navigator. X is declined too, but means
  // nothing to the navigator and gives 0.
  EXPECT_EQ(Key(WM_ENGINE_KEYDOWN, VK_SHIFT), 1);
  EXPECT_EQ(Key(WM_ENGINE_KEYDOWN, 'X'), 0);
}

TEST_F(FocusNavigation, FirstArrowKeyWithoutAFocusFocusesTheFirstFocusable) {
  CTarget a("a", 1, 100, 100);
  CTarget b("b", 2, 0, 0);
  a.can = false;
  Add({&a, &b});
  // The direction plays no part without a focus to start from: list order decides, and b is the
  // first target that can take it.
  EXPECT_EQ(Key(WM_ENGINE_KEYDOWN, VK_RIGHT), 1);
  EXPECT_EQ(Focus(), "b");
}

TEST_F(FocusNavigation, DirectionScorePrefersSmallDeviationOverNearness) {
  // From (0, 0) to the right: (100, 0) scores 0 + 50^2 = 2500; (60, 60) deviates 45 degrees:
  // 2025 + 1800 = 3825.
  CTarget from("from", 1, 0, 0);
  CTarget straight("straight", 2, 100, 0);
  // The score is the squared deviation in degrees plus the square of half the distance. This
  // target is 84.85 away, half of that is 42.43, and its square is 1800. It is nearer than the
  // straight one and still loses.
  CTarget diagonal("diagonal", 3, 60, 60);
  CTarget behind("behind", 4, -10, 0);
  Add({&from, &straight, &diagonal, &behind});
  navigator.FocusNext();
  EXPECT_EQ(navigator.FindInDirection(CFocusNavigator::kRight), &straight);
  // y grows downwards, so this target lies 45 degrees off, while the straight one lies at 90 and
  // is left out.
  EXPECT_EQ(navigator.FindInDirection(CFocusNavigator::kDown), &diagonal);
  EXPECT_EQ(navigator.FindInDirection(CFocusNavigator::kLeft), &behind);
  EXPECT_EQ(navigator.FindInDirection(CFocusNavigator::kUp), nullptr) << "90 degrees or more is skipped";
  Key(WM_ENGINE_KEYDOWN, VK_RIGHT);
  EXPECT_EQ(Focus(), "straight");
  Key(WM_ENGINE_KEYDOWN, VK_UP);
  EXPECT_EQ(Focus(), "straight") << "nothing above: the focus stays";
}

TEST_F(FocusNavigation, EqualScoresGoToTheNearerOne) {
  // (10, 10) and (10, -10) both deviate 45 degrees at the same distance: 2025 + 50 each. The
  // first found keeps its place; a nearer one of the same score would take it.
  CTarget from("from", 1, 0, 0);
  CTarget first("first", 2, 10, 10);
  CTarget second("second", 3, 10, -10);
  Add({&from, &first, &second});
  navigator.FocusNext();
  EXPECT_EQ(navigator.FindInDirection(CFocusNavigator::kRight), &first);
}

TEST_F(FocusNavigation, FarOrUnplacedControlsNeverOutscoreANearOne) {
  // (131072, 0) scores 65536^2 = 2^32, beyond an unsigned 32-bit score: it stays at the top
  // of the range rather than wrapping to 0. A position that is not a number has no direction.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CTarget from("from", 1, 0, 0);
  CTarget far("far", 2, 131072, 0);
  CTarget unplaced("unplaced", 3, nan, nan);
  CTarget near("near", 4, 100, 0);
  // Comparisons with a NaN are false, so a check that merely skips angles of 90 degrees or more
  // would let the unplaced target through. The near one scores 2500.
  Add({&from, &far, &unplaced, &near});
  navigator.FocusNext();
  EXPECT_EQ(navigator.FindInDirection(CFocusNavigator::kRight), &near);
  CTarget farther("farther", 5, 1e12, 0);
  navigator.Remove(&near);
  navigator.Add(&farther);
  // Half of 1e12 squared is 2.5e23, held at the same top value as the score of the far target, so
  // the distances 131072 and 1e12 decide.
  EXPECT_EQ(navigator.FindInDirection(CFocusNavigator::kRight), &far) << "equal top scores: the nearer";
  // The two placed targets lie 180 degrees off, leaving the unplaced one as the only candidate
  // that could slip in.
  EXPECT_EQ(navigator.FindInDirection(CFocusNavigator::kLeft), nullptr);
}

TEST_F(FocusNavigation, PathAlternativesSettleInOrder) {
  CTarget a("root/a", 1, 0, 0);
  CTarget b("root/b", 2, 100, 0);
  CTarget c("root/c", 3, 0, 100);
  Add({&a, &b, &c});
  CNode root(0, 0, 0);
  root.AddChild("root", std::make_unique<CNode>(0, 0, 0));
  // Names are resolved against this node's path, so "b" becomes "root/b" and is matched with what
  // the targets return from GetPath. The targets themselves are not nodes.
  const CNodeBase* baseNode = root.FindChildByPath("root");
  EXPECT_TRUE(navigator.FocusByPath(baseNode, "b", 0));
  EXPECT_EQ(Focus(), "root/b");
  c.can = false;
  // The direction serves the * alternative: from b at (100, 0), a lies straight to the left.
  EXPECT_TRUE(navigator.FocusByPath(baseNode, "c,missing,*", CFocusNavigator::kLeft));
  EXPECT_EQ(Focus(), "root/a") << "c cannot, missing names nothing, * finds a to the left";
  // A lone dot keeps the current focus and counts as settled, even without a base node.
  EXPECT_TRUE(navigator.FocusByPath(nullptr, ".", 0));
  EXPECT_EQ(Focus(), "root/a");
  EXPECT_FALSE(navigator.FocusByPath(baseNode, "missing,c", 0));
  EXPECT_EQ(Focus(), "root/a") << "an unsettled request leaves the focus alone";
  EXPECT_TRUE(navigator.FocusByPath(nullptr, "root/b", 0));
  EXPECT_EQ(Focus(), "root/b");
  g_log.clear();
  // The trailing comma leaves an empty last alternative, which drops the focus and counts as
  // settled. Without it, as in "missing,c" above, the request fails and the focus stays.
  EXPECT_TRUE(navigator.FocusByPath(baseNode, "missing,", 0));
  EXPECT_EQ(Focus(), "none");
  EXPECT_EQ(g_log, (std::vector<std::string>{"unfocus root/b"}));
  navigator.FocusNext();
  EXPECT_TRUE(navigator.FocusByPath(baseNode, "", 0));
  EXPECT_EQ(Focus(), "none");
}

TEST_F(FocusNavigation, SetFocusRefusesWhatCannotTakeItAndRemoveDropsSilently) {
  CTarget a("a", 1);
  CTarget b("b", 2);
  CTarget stranger("stranger", 3);
  Add({&a, &b});
  navigator.SetFocus(&a);
  EXPECT_EQ(Focus(), "a");
  EXPECT_TRUE(g_log.empty()) << "the target's own focus handling is the caller's";
  // The stranger was never added, so it is refused, but the old focus is still dropped and told
  // so.
  navigator.SetFocus(&stranger);
  EXPECT_EQ(Focus(), "none");
  EXPECT_EQ(g_log, (std::vector<std::string>{"unfocus a"}));
  navigator.SetFocus(&b);
  g_log.clear();
  navigator.ClearFocusIf(&a);
  EXPECT_EQ(Focus(), "b");
  // Unlike a refused SetFocus, removal makes no OnUnFocus call on the target that is leaving.
  navigator.Remove(&b);
  EXPECT_EQ(Focus(), "none");
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(navigator.GetTargets().size(), 1u);
}

TEST_F(FocusNavigation, FocusedControlSeesKeysFirst) {
  CTarget a("a", 1);
  CTarget b("b", 2);
  a.handledKey = VK_TAB;
  Add({&a, &b});
  navigator.SetFocus(&a);
  EXPECT_EQ(Key(WM_ENGINE_KEYDOWN, VK_TAB), 1);
  EXPECT_EQ(Focus(), "a") << "handled by the control: no navigation";
  EXPECT_EQ(Key(WM_ENGINE_KEYUP, VK_TAB), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"key a 9", "up a 9"}));
}

TEST_F(FocusNavigation, InactiveWindowWithAutoPauseTakesNoKeys) {
  CTarget a("a", 1);
  Add({&a});
  navigator.SetFocus(&a);
  input.autoPause = true;
  listeners.Dispatch(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(navigator.IsWindowActive());
  // Keys are held back only while the window is inactive and auto pause is on. Turning auto pause
  // off below lets X (88) through although the window is still inactive.
  EXPECT_EQ(Key(WM_ENGINE_KEYDOWN, VK_TAB), 0);
  EXPECT_EQ(Key(WM_ENGINE_KEYUP, VK_TAB), 0);
  EXPECT_TRUE(g_log.empty());
  input.autoPause = false;
  Key(WM_ENGINE_KEYDOWN, 'X');
  EXPECT_EQ(g_log, (std::vector<std::string>{"key a 88"}));
  listeners.Dispatch(nullptr, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
  EXPECT_TRUE(navigator.IsWindowActive());
  // The high word of the parameter is the minimised flag, and it outweighs the active state in the
  // low word.
  listeners.Dispatch(nullptr, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
  EXPECT_FALSE(navigator.IsWindowActive()) << "minimised";
}

TEST_F(FocusNavigation, SavedFocusComesBackByPathWithoutCalls) {
  CTarget a("a", 1);
  CTarget b("b", 2);
  Add({&a, &b});
  navigator.SetFocus(&b);
  navigator.SaveFocus();
  EXPECT_EQ(Focus(), "none");
  navigator.RestoreFocus();
  EXPECT_EQ(Focus(), "b");
  EXPECT_TRUE(g_log.empty());
  navigator.SaveFocus();
  b.can = false;
  // CanFocus is asked again on restoring, and the failed try uses up the saved path, so the next
  // call finds nothing even though b can take the focus again.
  navigator.RestoreFocus();
  EXPECT_EQ(Focus(), "none");
  b.can = true;
  navigator.RestoreFocus();
  EXPECT_EQ(Focus(), "none") << "the remembered path is forgotten after one try";
}

TEST_F(FocusNavigation, AttachEmptiesTheListAndTakesTheWindowsState) {
  CTarget a("a", 1);
  Add({&a});
  navigator.SetFocus(&a);
  input.active = false;
  navigator.Detach(listeners);
  // No WM_ACTIVATE is sent here, so the inactive state must come from asking the input
  // surroundings on attaching.
  navigator.Attach(listeners);
  EXPECT_TRUE(navigator.GetTargets().empty());
  EXPECT_EQ(Focus(), "none");
  EXPECT_FALSE(navigator.IsWindowActive());
}

}  // namespace
}  // namespace kvq
