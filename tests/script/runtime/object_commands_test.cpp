// The system, frame, debugging and picture-node commands compiled from scripts and run on a
// stage over the scene frame driver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "graphics/blend_mode.h"
#include "graphics/image32.h"
#include "scene/action.h"
#include "scene/animation_node.h"
#include "scene/image_node.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/memory_compile.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/test_actions.h"

namespace kvq {
namespace {

using test::CScriptStageDriver;

// Scripts run on a stage and the tests read back what reached it: posted commands, a script
// variable, the source window of a cell animation or the flips of a picture. Pictures are plain
// grey images made in memory, so no image files are needed; only their size matters. Run compiles
// and starts a script but plays no frame, so each test decides when the commands take effect. Most
// of the flip tests set path directions by hand, which keeps them free of real motions.
std::unique_ptr<CImage32> Blank(int32_t width, int32_t height) {
  auto picture = std::make_unique<CImage32>();
  picture->CreateFilled(width, height, 0xFF808080u);
  return picture;
}

class ObjectCommands : public ::testing::Test {
 protected:
  void Run(const std::string& body) {
    // $a is declared outside Main so that tests can read it with ValueOf between frames.
    stage.Load({{"main.txt", "int $a = 0;\nmotion Main() { " + body + " }"}});
    stage.Start();
  }
  CImageNode& Picture(const std::string& path) {
    auto node = std::make_unique<CImageNode>(0, 0, 0, CFilePath(), kBlendNormal, false);
    node->SetPicture(Blank(16, 16));
    return stage.Scene().AddObject(path, std::move(node));
  }
  CAnimationNode& Cells(const std::string& path) {
    auto node = std::make_unique<CAnimationNode>(0, 0, 0, CFilePath(), kBlendNormal, false);
    node->SetPicture(Blank(128, 96));
    return stage.Scene().AddObject(path, std::move(node));
  }
  // The source rectangle is a pointer that is null for a plain image, so this helper may be given
  // cell animations only.
  static CIntRect SourceOf(const CAnimationNode& node) { return *node.GetSourceRect(); }

  CScriptStageDriver stage;
};

TEST_F(ObjectCommands, SystemHandsItsCommandToTheStageAndTraceDoesNothing) {
  // An omitted order still posts a command, an empty one, which is why the second entry ends in a
  // space. Trace adds no entry.
  Run("System(order=@HideImage_All()); Trace(text=\"here\", sound=\"Beep\"); System();");
  stage.RunFrame(17);
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"PostCommand HideImage_All", "PostCommand "}));
}

// Trace checks its arguments and builds nothing: the body does not grow.
TEST_F(ObjectCommands, TraceCompilesToNothing) {
  // The size of Main's code is compared with that of an empty body, so a single instruction built
  // for Trace would show.
  const auto sizeOf = [](const std::string& body) {
    const auto compiled = test::CompileFromMemory({{"t.txt", "motion Main() { " + body + " }"}}, "t.txt", nullptr,
                                                  nullptr, 500);
    return compiled->GetMembers().GetMethod("Main")->GetCodeSize();
  };
  EXPECT_EQ(sizeOf("Trace(text=\"here\", sound=\"Beep\"); Trace();"), sizeOf(""));
  // Building nothing does not mean checking nothing: a text that is no string is still refused.
  ExpectSyntaxError([&] { sizeOf("Trace(text=1);"); }, 20506);
}

TEST_F(ObjectCommands, DrawLeavesTheRestOfTheFrame) {
  // Draw ends the script's turn for the frame and the next frame goes on behind it, so $a takes
  // one value per frame. Without it all three assignments would run at once and only 3 would be
  // seen.
  Run("operate $a = 1; Draw(); operate $a = 2; Draw(); operate $a = 3;");
  stage.RunFrame(17);
  EXPECT_EQ(stage.ValueOf("a").GetInt(), 1);
  stage.RunFrame(17);
  EXPECT_EQ(stage.ValueOf("a").GetInt(), 2);
  stage.RunFrame(17);
  EXPECT_EQ(stage.ValueOf("a").GetInt(), 3);
}

TEST_F(ObjectCommands, SetSourceAndSetChipMoveTheWindowOfACellAnimationOnly) {
  CAnimationNode& cells = Cells("cells");
  CImageNode& plain = Picture("plain");
  Run("SetSource(to=\"cells,plain\", x=10, y=20, w=30, h=40);");
  stage.RunFrame(17);
  // The command takes a corner and a size, while the rectangle holds two corners: 10 + 30 = 40 and
  // 20 + 40 = 60.
  EXPECT_EQ(SourceOf(cells), (CIntRect{10, 20, 40, 60}));
  EXPECT_EQ(plain.GetSourceRect(), nullptr);

  CScriptStageDriver second;
  auto node = std::make_unique<CAnimationNode>(0, 0, 0, CFilePath(), kBlendNormal, false);
  node->SetPicture(Blank(128, 96));
  CAnimationNode& chips = second.Scene().AddObject("cells", std::move(node));
  // SetChip counts in cells of the current window size, so SetSource has to come first. With 32 x
  // 48 cells, chip (2, 1) starts at (64, 48) and ends at (96, 96).
  second.Load({{"main.txt", "motion Main() { SetSource(to=\"cells\", w=32, h=48); SetChip(to=\"cells\", x=2, y=1); }"}});
  second.Start();
  second.RunFrame(17);
  EXPECT_EQ(SourceOf(chips), (CIntRect{64, 48, 96, 96}));
}

TEST_F(ObjectCommands, FlipDirectionFacesTheDirectionOfTheReferenceNode) {
  struct Facing {
    double direction;
    const char* flips;
    bool h;
    bool v;
  };
  // The horizontal flip needs a direction beyond 90 degrees to either side; exactly 90 and -90 do
  // not flip. The vertical one is set from 0 downwards, 0 included. That is why -180 and 180, the
  // same direction, give different results for flip_v.
  const Facing cases[] = {
      {135, "flip_h=true", true, false},  {90, "flip_h=true", false, false}, {-90, "flip_h=true", false, false},
      {-91, "flip_h=true", true, false},  {180, "flip_h=true", true, false}, {-45, "flip_v=true", false, true},
      {45, "flip_v=true", false, false},  {0, "flip_v=true", false, true},   {-180, "flip_v=true", false, true},
      {180, "flip_v=true", false, false},
  };
  for (const Facing& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + " " + c.flips);
    CScriptStageDriver run;
    auto node = std::make_unique<CImageNode>(0, 0, 0, CFilePath(), kBlendNormal, false);
    node->SetPicture(Blank(16, 16));
    CImageNode& picture = run.Scene().AddObject("pic", std::move(node));
    // The command names no target, and the direction is then taken from the root, which the
    // picture stands in.
    run.Scene().Root().SetPathDirection(c.direction);
    run.Load({{"main.txt", std::string("motion Main() { FlipDirection(to=\"pic\", ") + c.flips + "); }"}});
    run.Start();
    run.RunFrame(17);
    EXPECT_EQ(picture.GetFlipH(), c.h);
    EXPECT_EQ(picture.GetFlipV(), c.v);
  }
}

TEST_F(ObjectCommands, FlipDirectionFollowsEveryFrameWhileItsReferenceIsThere) {
  CImageNode& picture = Picture("pic");
  CImageNode& mover = Picture("mover");
  mover.SetPathDirection(180);
  picture.SetPathDirection(0);
  Run("FlipDirection(to=\"pic\", target=\"mover\", flip_h=true);");
  stage.RunFrame(17);
  EXPECT_TRUE(picture.GetFlipH());
  // The script ran only once; the flip has to change because the direction is read again on each
  // frame.
  mover.SetPathDirection(10);
  stage.RunFrame(17);
  EXPECT_FALSE(picture.GetFlipH());
  mover.SetPathDirection(170);
  stage.RunFrame(17);
  EXPECT_TRUE(picture.GetFlipH());
  // The reference goes: the path finds no node any more.
  stage.Scene().Root().RemoveByPath("mover");
  CRecordedMessageBoxes boxes;
  // The command is still at work after its script has ended, so the lost reference surfaces as an
  // exception out of the frame and not out of the script's start.
  EXPECT_THROW(stage.RunFrame(17), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20350-"), std::string::npos);
}

// A motion that turns its node to the left on every update.
class CTurnLeft : public test::CTestMotion {
 public:
  CTurnLeft() : CTestMotion(kActionMove, kGroupMove, 1000) {}
  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTurnLeft>(*this); }
  // The direction changes during the node's update, so only code that runs after it in the same
  // frame can see the new value.
  void Update(CNodeBase& node, uint32_t ms) override {
    CTestMotion::Update(node, ms);
    node.SetPathDirection(180);
  }
};

// The flip follows the update of the picture's actions: it faces this frame's direction.
TEST_F(ObjectCommands, FlipDirectionFacesTheDirectionOfTheFramesOwnUpdate) {
  CImageNode& picture = Picture("pic");
  picture.SetPathDirection(0);
  Run("FlipDirection(to=\"pic\", target=\"\", flip_h=true);");
  stage.RunFrame(17);
  // The picture must face right first, or the flip seen later could not be credited to the motion.
  ASSERT_FALSE(picture.GetFlipH());
  picture.AttachAction(CTurnLeft());
  // A flip worked out before the actions would still see direction 0 here and lag one frame
  // behind.
  stage.RunFrame(17);
  EXPECT_TRUE(picture.GetFlipH());
}

TEST_F(ObjectCommands, FlipDirectionWithAnEmptyTargetTakesThePicturesOwnDirection) {
  CImageNode& picture = Picture("pic");
  // The two directions call for opposite flips: -30 gives only the vertical one, while the root's
  // 150 would give only the horizontal one. Reading the wrong node fails both checks.
  picture.SetPathDirection(-30);
  stage.Scene().Root().SetPathDirection(150);
  Run("FlipDirection(to=\"pic\", target=\"\", flip_h=true, flip_v=true);");
  stage.RunFrame(17);
  EXPECT_FALSE(picture.GetFlipH());
  EXPECT_TRUE(picture.GetFlipV());
}

TEST_F(ObjectCommands, FlipDirectionWhoseReferenceWasNeverThereIsAnInternalError) {
  Picture("pic");
  Run("FlipDirection(to=\"pic\", target=\"nobody\", flip_h=true);");
  CRecordedMessageBoxes boxes;
  // The script compiles and starts although nobody has that path; the name is first looked up when
  // the frame runs.
  EXPECT_THROW(stage.RunFrame(17), CException_Internal);
  ASSERT_FALSE(boxes.GetBoxes().empty());
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Internal Error");
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20350-"), std::string::npos);
}

}  // namespace
}  // namespace kvq
