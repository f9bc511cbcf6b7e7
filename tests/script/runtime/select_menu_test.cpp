// select statements as menus over colour nodes of the scene frame driver: clicks, keys, the
// wheel and the mouse focus and choose, and the thread goes on at the chosen case.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene/color_node.h"
#include "scene/node.h"
#include "script/runtime/select_instruction.h"
#include "tests/support/script_stage_driver.h"

namespace kvq {
namespace {

// Windows virtual-key codes, equal to VK_TAB, VK_RIGHT and VK_DOWN.
constexpr int kTab = 9;
constexpr int kRight = 39;
constexpr int kDown = 40;

class SelectMenu : public ::testing::Test {
 protected:
  // Choices A at (100, 100), B at (300, 100) and C at (100, 300), each 50 x 50.
  SelectMenu() {
    // Only the first entry spells out the tuple type; the others are converted to it.
    for (const auto& [name, x, y] : {std::tuple{"A", 100, 100}, {"B", 300, 100}, {"C", 100, 300}}) {
      stage.Scene().AddObject(name, std::make_unique<CColorNode>(x, y, 0, 50, 50, 0xFFFFFFFFu, kBlendNormal));
    }
    // The multiplication after the select shows that the thread left the chosen case and went on:
    // case B sets 2 and ends at 20, so a result of 2 would mean it stopped inside the case.
    stage.Load({{"main.txt", "int $r = 0;\nmotion Main() { select { case \"A\": operate $r = 1; case \"B\": operate $r = 2;"
                             " case \"C\": operate $r = 3; } operate $r = $r * 10; }"}});
    stage.Start();
    // One frame brings the script to its select, so the menu is already open when a test posts its
    // first input.
    stage.RunFrame(17);
  }
  // Valid only while the menu is what the thread waits for; with another kind of waiter the
  // reference cast throws.
  CSelectInstruction& Menu() { return dynamic_cast<CSelectInstruction&>(*stage.GetWaiter()); }
  // Two frames: the menu ends in the first, the script goes on in the second.
  int Finish() {
    stage.RunFrame(17);
    stage.RunFrame(17);
    return stage.ValueOf("r").GetInt();
  }

  test::CScriptStageDriver stage;
};

TEST_F(SelectMenu, AClickChoosesTheCaseUnderIt) {
  EXPECT_EQ(Menu().GetState(), CSelectInstruction::kRunning);
  EXPECT_EQ(stage.PostClick(10, 10), 0) << "empty space chooses nothing and is left to others";
  // (320, 120) lies inside B, which covers 300 to 350 across and 100 to 150 down. A result of 1
  // means the menu took the click.
  EXPECT_EQ(stage.PostClick(320, 120), 1);
  EXPECT_EQ(Finish(), 20);
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"BeginSelect", "EndSelectChosen"}));
}

TEST_F(SelectMenu, KeysMoveTheFocusAndChoose) {
  EXPECT_EQ(stage.PostKey(VK_RETURN), 0) << "Enter without a focus chooses nothing";
  stage.PostKey(kTab);
  EXPECT_EQ(Menu().GetFocus(), "A");
  // The flag stays set until it is cleared below, so it applies to each key posted in between.
  stage.shiftDown = true;
  stage.PostKey(kTab);
  EXPECT_EQ(Menu().GetFocus(), "C") << "Shift+Tab from the first goes to the last";
  stage.shiftDown = false;
  stage.PostKey(kTab);
  EXPECT_EQ(Menu().GetFocus(), "A") << "Tab from the last goes to the first";
  stage.PostKey(kRight);
  EXPECT_EQ(Menu().GetFocus(), "B");
  // C lies 200 to the left of B and 200 below it, 45 degrees off straight down.
  stage.PostKey(kDown);
  EXPECT_EQ(Menu().GetFocus(), "C") << "down and to the left lies within 90 degrees of down";
  stage.PostKey(kDown);
  EXPECT_EQ(Menu().GetFocus(), "C") << "nothing lies below C";
}

TEST_F(SelectMenu, DirectionKeysPickTheNearestChoiceInTheDirection) {
  stage.PostKey(kTab);
  // From A, C is straight below, while B is level with A and so no candidate for the down key.
  stage.PostKey(kDown);
  EXPECT_EQ(Menu().GetFocus(), "C");
  EXPECT_EQ(stage.PostKey(VK_RETURN), 1);
  EXPECT_EQ(Finish(), 30);
}

TEST_F(SelectMenu, TheMouseFocusesUnlessTheCursorIsHidden) {
  // The position comes from the stage's cursor fields, not from the posted message, so they are
  // set before each mouse move (0x0200, WM_MOUSEMOVE).
  stage.cursorX = 110;
  stage.cursorY = 110;
  stage.Post(0x0200);
  EXPECT_EQ(Menu().GetFocus(), "A");
  stage.cursorX = 10;
  stage.Post(0x0200);
  EXPECT_EQ(Menu().GetFocus(), "") << "off every choice the focus goes";
  stage.cursorHidden = true;
  // (310, 110) is over B and would focus it if the cursor were visible.
  stage.cursorX = 310;
  stage.Post(0x0200);
  EXPECT_EQ(Menu().GetFocus(), "");
}

TEST_F(SelectMenu, WhileInactiveWithAutoPauseInputWaits) {
  stage.autoPause = true;
  stage.Post(0x0006, 0);  // deactivated
  // The same click is refused here and accepted after reactivation, so only the window's state
  // makes the difference; the refused input leaves the menu open.
  EXPECT_EQ(stage.PostClick(110, 110), 0);
  EXPECT_EQ(stage.PostKey(kTab), 0);
  stage.Post(0x0006, 1);  // active again
  EXPECT_EQ(stage.PostClick(110, 110), 1);
  EXPECT_EQ(Finish(), 10);
}

TEST_F(SelectMenu, StoppingTheScriptCancelsTheMenu) {
  stage.StopThread();
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"BeginSelect", "EndSelectCancelled"}));
}

// The clicked node's path, Menu/A, lies under both labels. Case "Menu" comes first in the script,
// so a first match would give 1; the longer label gives 2.
TEST(SelectMenuLabels, AClickOnAPartOfAChoiceCountsForTheLongestLabel) {
  test::CScriptStageDriver stage;
  stage.Scene().AddObject("Menu", std::make_unique<CNode>(0, 0, 0));
  stage.Scene().Root().AddChild("Menu/A", std::make_unique<CColorNode>(100, 100, 0, 50, 50, 0xFFFFFFFFu, kBlendNormal));
  // A child added straight to the tree is started and shown by hand here, unlike the nodes passed
  // to AddObject.
  stage.Scene().Root().FindChildByPath("Menu/A")->Start();
  stage.Scene().Root().FindChildByPath("Menu/A")->Show();
  stage.Load({{"main.txt", "int $r = 0;\nmotion Main() { select { case \"Menu\": operate $r = 1; "
                           "case \"Menu/A\": operate $r = 2; } }"}});
  stage.Start();
  stage.RunFrame(17);
  EXPECT_EQ(stage.PostClick(110, 110), 1);
  stage.RunFrame(17);
  stage.RunFrame(17);
  EXPECT_EQ(stage.ValueOf("r").GetInt(), 2);
}

}  // namespace
}  // namespace kvq
