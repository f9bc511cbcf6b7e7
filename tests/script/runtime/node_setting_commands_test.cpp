// The node setting commands, the tree edits and the object's own statements, compiled from
// scripts and run on a stage over the scene frame driver and by class nodes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "graphics/blend_mode.h"
#include "scene/color_node.h"
#include "scene/image_node.h"
#include "scene/node.h"
#include "scene/node_setting_instructions.h"
#include "scene/number_node.h"
#include "script/runtime/class_node.h"
#include "script/runtime/control_node.h"
#include "script/runtime/key_focus_instruction.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"

namespace kvq {
namespace {

using test::CScriptStageDriver;

// Scripts change settings of nodes, delete, rename and lock them, and send them commands; the
// tests then read the nodes directly. A body is compiled and started, and one frame of 0 ms
// applies it without moving time on. The stage and its nodes outlive a Run, so a test can load a
// second script and see what the first left behind. Class nodes made from a small Piece script
// cover what an object does to itself, above all that deleting a running object is put off until
// its update has returned.
constexpr int kSettingCode = 20505;

const char kPieceScript[] = R"(class Piece {
  int $after = 0;
  method Piece() { }
  method Self() { Delete(); operate $after = 1; }
  method Parent() { Delete(to=".."); operate $after = 1; }
  method All() { Delete(to="../*"); operate $after = 1; }
  method SetValue(int $value = 0) { operate $after = $value; }
  method Kid() { CreateNode(name="kid"); Lock(to="."); Request(to="kid", order=@Go()); }
}
)";

class NodeSettingCommands : public ::testing::Test {
 protected:
  // more stands in front of Main, at script level, where declarations belong.
  void Load(const std::string& body, const std::string& more = "") {
    stage.Load({{"main.txt", more + "motion Main() { " + body + " }"}});
  }
  void Run(const std::string& body, const std::string& more = "") {
    Load(body, more);
    stage.Start();
    // The commands take effect while a frame runs and not in Start, so tests may read the nodes as
    // soon as Run returns.
    stage.RunFrame(0);
  }
  CColorNode& Box(const std::string& path, double x, double y, int w, int h, int z = 0) {
    return stage.Scene().AddObject(path, std::make_unique<CColorNode>(x, y, z, w, h, 0xFFFFFFFFu, kBlendNormal));
  }
  CImageNode& Picture(const std::string& path) {
    auto node = std::make_unique<CImageNode>(0, 0, 0, CFilePath(), kBlendNormal, false);
    // The picture is made in memory, so the image node needs no file.
    node->CreatePicture(2, 2);
    return stage.Scene().AddObject(path, std::move(node));
  }
  // The result is null when no node has the path; the delete and rename checks rely on that.
  CNodeBase* Find(const std::string& path) { return stage.Scene().Root().FindChildByPath(path); }
  static std::unique_ptr<CClassNode> Piece() {
    return std::make_unique<CClassNode>(0, 0, 0, CFilePath("piece.txt"), CCommandValue("Piece"));
  }
  // This works only for a node whose class declares $after; the result of Find is used without a
  // test.
  static int Value(CClassNode& node) { return node.GetMemberVariables().Find("after")->GetValue().GetInt(); }
  void ExpectRefused(const std::string& body, int fileCode) {
    ExpectRefusedWithBox([&] { Load(body); }, body, "Sintax Error", fileCode);
  }

  CScriptStageDriver stage;
};

TEST_F(NodeSettingCommands, DepthHitModeBlendAndSampling) {
  CColorNode& a = Box("a", 0, 0, 10, 10, 5);
  Box("b", 0, 0, 10, 10, 3);
  CNode& plain = stage.Scene().AddObject("p", std::make_unique<CNode>(0, 0, 0));
  // The relative depth makes 5 - 3 = 2, which must also move the node within the sorted list of
  // children. SetHitMode without a word falls back to the detailed test. The list "a,p" includes a
  // plain node, which must not stop the command from reaching the box.
  Run("SetDepth(to=\"a\", z=-3, relative=true); SetHitMode(to=\"a\", hit=\"Ellipse\"); SetHitMode(to=\"p\");"
      " SetBlend(to=\"a,p\", blend=\"Add\"); SetSampling(to=\"a\", sampling=\"BieLinear\");");
  EXPECT_EQ(a.GetZ(), 2);
  EXPECT_EQ(stage.Scene().Root().GetChildren()[1], &a);  // p (0), a (2), b (3)
  EXPECT_EQ(a.GetHitMode(), kHitEllipse);
  EXPECT_EQ(plain.GetHitMode(), kHitDetail);
  EXPECT_EQ(a.GetBlend(), kBlendAdd);
  // Without relative the depth is taken as given: 7, not 2 + 7.
  Run("SetDepth(to=\"a\", z=7);");
  EXPECT_EQ(a.GetZ(), 7);
}

TEST_F(NodeSettingCommands, FlipsChangeOnlyWhatTheyAreGiven) {
  CImageNode& picture = Picture("pic");
  Box("box", 0, 0, 4, 4);
  // The box is no image and cannot flip; the command must pass over it without an error.
  Run("SetFlip(to=\"pic\", flip_h=true); SetFlip(to=\"box\", flip_h=true, flip_v=true);");
  EXPECT_TRUE(picture.GetFlipH());
  EXPECT_FALSE(picture.GetFlipV());
  // A flip left out keeps its value: flip_h stays true from the previous script, and a SetFlip
  // with neither changes nothing.
  Run("SetFlip(to=\"pic\", flip_v=true); SetFlip(to=\"pic\");");
  EXPECT_TRUE(picture.GetFlipH());
  EXPECT_TRUE(picture.GetFlipV());
  // "Intact" says the same in words, so flip_v stays true while flip_h is cleared.
  Run("SetFlip(to=\"pic\", flip_h=false, flip_v=\"Intact\");");
  EXPECT_FALSE(picture.GetFlipH());
  EXPECT_TRUE(picture.GetFlipV());
}

TEST_F(NodeSettingCommands, OriginKeepsTheContentInPlaceWhenSaved) {
  // The odd size tells the words apart: Center gives 101 / 2 = 50.5, while EvenCenter drops the
  // half and gives 50.
  CColorNode& node = Box("a", 100, 100, 101, 51);
  Run("SetOrigin(to=\"a\", ox=\"Center\", oy=\"Middle\");");
  EXPECT_EQ(node.GetOrigin().x, 50.5);
  EXPECT_EQ(node.GetOrigin().y, 25.5);
  // The position moves by as much as the origin, 100 + 50.5, so the box is drawn where it was.
  // This is the default, without save.
  EXPECT_EQ(node.GetPosition().x, 150.5);
  EXPECT_EQ(node.GetPosition().y, 125.5);
  Run("SetOrigin(to=\"a\");");
  EXPECT_EQ(node.GetOrigin().x, 50.5);
  EXPECT_EQ(node.GetPosition().x, 150.5);
  // With save=false only the origin changes. The position stays at 150.5, and the drawn box shifts
  // by the half pixel.
  Run("SetOrigin(to=\"a\", ox=\"EvenCenter\", oy=\"EvenMiddle\", save=false);");
  EXPECT_EQ(node.GetOrigin().x, 50.0);
  EXPECT_EQ(node.GetOrigin().y, 25.0);
  EXPECT_EQ(node.GetPosition().x, 150.5);
}

// SetOrigin tests its words only when it is applied.
TEST_F(NodeSettingCommands, OriginWordsOfTheWrongAxisFailWhenApplied) {
  Box("a", 0, 0, 10, 10);
  Load("SetOrigin(to=\"a\", ox=\"Middle\");");
  stage.Start();
  // Load and Start stand outside the check: "Middle", a word for the other axis, must still pass
  // the compiler, and only the frame may fail.
  ExpectInternalError([&] { stage.RunFrame(0); }, 20206, 50);
}

TEST_F(NodeSettingCommands, RefusedWords) {
  struct Case {
    const char* body;
    int fileCode;
  };
  // The code depends on what is wrong. A bad hit word or flip value gives the setting code,
  // whereas the sampling word, an unknown argument name and an order that is no command give
  // 20506.
  const Case cases[] = {
      {"SetHitMode(to=\"a\", hit=\"none\");", kSettingCode},
      {"SetFlip(to=\"a\", flip_v=1);", kSettingCode},
      {"SetFlip(to=\"a\", flip_h=\"Flip\");", kSettingCode},
      {"SetSampling(to=\"a\", sampling=\"Linear\");", 20506},
      {"SetDepth(to=\"a\", depth=1);", 20506},
      {"Request(to=\"a\", order=1);", 20506},
  };
  for (const Case& c : cases) ExpectRefused(c.body, c.fileCode);
}

TEST_F(NodeSettingCommands, DeleteRenameAndRequest) {
  // piece.txt is loaded before the Piece nodes are made, since they take their class from it.
  stage.Load({{"piece.txt", kPieceScript}});
  Box("Icon1", 0, 0, 1, 1);
  Box("Icon2", 0, 0, 1, 1);
  Box("Other", 0, 0, 1, 1);
  Box("menu", 0, 0, 1, 1);
  Find("menu")->AddChild("OK", Piece());
  // This piece was hung directly under its parent, so the test starts it by hand before a request
  // reaches it.
  Find("menu/OK")->Start();
  auto& second = stage.Scene().AddObject("B", Piece());
  // The wildcard has to catch both icons and spare the others. The request goes to a nested path
  // and a top-level one in a single list, and both pieces must store 42.
  Run("Delete(to=\"Icon*\"); Rename(old=\"Other\", new=\"Renamed\");"
      " Request(to=\"menu/OK,B\", order=@SetValue(value=42));");
  EXPECT_EQ(Find("Icon1"), nullptr);
  EXPECT_EQ(Find("Icon2"), nullptr);
  EXPECT_EQ(Find("Other"), nullptr);
  EXPECT_NE(Find("Renamed"), nullptr);
  EXPECT_EQ(Value(static_cast<CClassNode&>(*Find("menu/OK"))), 42);
  EXPECT_EQ(Value(second), 42);
}

// A class node that deletes itself, an ancestor or every sibling with a wildcard keeps its
// statement to the end; the nodes leave the tree when its update has returned.
TEST_F(NodeSettingCommands, DeletingTheRunningObjectWaitsForItsUpdateToReturn) {
  // gone is the path that must have left the tree after the update, stays the one that must
  // remain. An empty stays skips that check, as in the Parent case, where the holder goes and
  // takes everything below it along.
  struct Case {
    const char* method;
    const char* gone;
    const char* stays;
  };
  for (const Case& c : {Case{"Self", "holder/piece", "holder"}, Case{"Parent", "holder", ""},
                        Case{"All", "holder/piece", "holder"}}) {
    SCOPED_TRACE(c.method);
    // Each case takes its tree apart, so each gets a driver of its own.
    CScriptStageDriver driver;
    driver.Load({{"piece.txt", kPieceScript}});
    CNode& holder = driver.Scene().AddObject("holder", std::make_unique<CNode>(0, 0, 0));
    holder.AddChild("piece", std::make_unique<CClassNode>(0, 0, 0, CFilePath("piece.txt"), CCommandValue("Piece")));
    holder.AddChild("sibling", std::make_unique<CNode>(0, 0, 0));
    auto& piece = static_cast<CClassNode&>(*holder.FindChildByPath("piece"));
    piece.Start();
    holder.FindChildByPath("sibling")->Start();
    // The method runs to its end inside this call, outside any frame. That lets the test look at
    // the state between the Delete and the removal.
    piece.OnCommand(CCommandValue(c.method));
    // The statement after the Delete ran; the nodes are still there until the update returns.
    EXPECT_EQ(Value(piece), 1);
    EXPECT_NE(driver.Scene().Root().FindChildByPath(c.gone), nullptr);
    // No main script is loaded here, so the driver is switched to running directly instead of
    // through Start.
    driver.SetRunning(true);
    // The update of this frame carries out the pending removal. From here on piece must not be
    // used, nor holder in the Parent case.
    driver.RunFrame(17);
    EXPECT_EQ(driver.Scene().Root().FindChildByPath(c.gone), nullptr);
    if (*c.stays) {
      EXPECT_NE(driver.Scene().Root().FindChildByPath(c.stays), nullptr);
    }
    // Only in this case is the sibling's fate of interest, and the holder is still there to be
    // asked.
    if (std::string(c.method) == "All") {
      EXPECT_EQ(holder.FindChildByPath("sibling"), nullptr);
    }
    // One more frame shows that the tree can still be walked after the removal.
    driver.RunFrame(17);
  }
}

// Applied by hand to a node that is not running, the instruction removes at once.
TEST_F(NodeSettingCommands, DeleteInstructionRemovesOtherNodesAtOnce) {
  CNode& holder = stage.Scene().AddObject("holder", std::make_unique<CNode>(0, 0, 0));
  holder.AddChild("a", std::make_unique<CNode>(0, 0, 0));
  holder.AddChild("b", std::make_unique<CNode>(0, 0, 0));
  // The names are looked up below the holder, and no frame is needed: both children are gone when
  // the call returns.
  holder.AttachAction(CDeleteInstruction("a,b"));
  EXPECT_EQ(holder.GetChildCount(), 0u);
  // The node itself waits for its update to return.
  holder.AttachAction(CDeleteInstruction(""));
  EXPECT_NE(Find("holder"), nullptr);
  // The scene is run directly, since this test has no script to start.
  stage.Scene().RunFrame(17);
  EXPECT_EQ(Find("holder"), nullptr);
}

TEST_F(NodeSettingCommands, ClassNodesLockThemselvesAndRequestTheirChildren) {
  stage.Load({{"piece.txt", kPieceScript}});
  auto& piece = stage.Scene().AddObject(
      "piece", std::make_unique<CClassNode>(0, 0, 0, CFilePath("piece.txt"), CCommandValue("Piece")));
  // Kid runs three statements from inside the piece: it creates a child, locks the piece itself
  // through ".", and sends the child an order.
  piece.OnCommand(CCommandValue("Kid"));
  EXPECT_NE(piece.FindChildByPath("kid"), nullptr);
  EXPECT_TRUE(piece.IsLocked());
  // The lock was set from inside, yet a script of the stage can lift it by path.
  Load("Unlock(to=\"piece\");");
  stage.Start();
  stage.RunFrame(0);
  EXPECT_FALSE(piece.IsLocked());
}

// The scenario language's key focus instruction sets a control's focus and arrow targets, and
// leaves other nodes alone.
TEST_F(NodeSettingCommands, KeyFocusReachesControlsOnly) {
  stage.Load({{"piece.txt", kPieceScript}});
  auto& control = stage.Scene().AddObject(
      "ctl", std::make_unique<CControlNode>(0, 0, 0, CFilePath("piece.txt"), CCommandValue("Piece"), true, 1));
  CNode& plain = stage.Scene().AddObject("p", std::make_unique<CNode>(0, 0, 0));
  // The arguments are focusable, focus order and the targets for left, right, up and down. The
  // distinct letters would show two targets swapped.
  const CKeyFocusInstruction instruction(false, 7, "l", "r", "u", "d");
  control.AttachAction(instruction);
  // The plain node has no focus settings, so the instruction must leave it alone without failing.
  plain.AttachAction(instruction);
  EXPECT_FALSE(control.IsKeyFocusable());
  EXPECT_EQ(control.GetFocusOrder(), 7);
  EXPECT_EQ(control.GetKeyTarget(CControlNode::kKeyLeft), "l");
  EXPECT_EQ(control.GetKeyTarget(CControlNode::kKeyDown), "d");
  EXPECT_EQ(instruction.GetTypeId(), 40028);
}

}  // namespace
}  // namespace kvq
