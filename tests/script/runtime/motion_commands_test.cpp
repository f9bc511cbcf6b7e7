// The motion commands compiled from scripts and run on a stage over the scene frame driver:
// where the actions put the nodes at given milliseconds, and what the commands refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "foundation/exception.h"
#include "foundation/runtime_random.h"
#include "graphics/blend_mode.h"
#include "scene/action.h"
#include "scene/color_node.h"
#include "scene/node.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"

namespace kvq {
namespace {

using test::CScriptStageDriver;

// Each test puts nodes into the scene, compiles a one-line Main that moves, fades, turns or tints
// them, starts the stage and then feeds it frames of chosen lengths. Frame times add up, so every
// expectation is a hand-worked value for the total milliseconds played so far. Nodes have to be
// added before the script runs, because the commands find them by path. The refusal tests stop
// after compiling: a bad body must already throw there, and no frame is played.
constexpr int kMotionCommandCode = 20505;

class MotionCommands : public ::testing::Test {
 protected:
  // The body is pasted inside a single Main, so it can hold statements only. A test that needs a
  // script-level variable calls stage.Load itself.
  void Load(const std::string& body) { stage.Load({{"main.txt", "motion Main() { " + body + " }"}}); }
  void Run(const std::string& body) {
    Load(body);
    stage.Start();
  }
  CColorNode& Box(const std::string& path, double x, double y, int w, int h) {
    return stage.Scene().AddObject(path, std::make_unique<CColorNode>(x, y, 0, w, h, 0xFFFFFFFFu, kBlendNormal));
  }
  // The body must be refused while it compiles, first with a "Sintax Error" of the file code.
  void ExpectRefused(const std::string& body, int fileCode) {
    // Only Load is wrapped, so an error that came up later, while frames run, would not satisfy
    // this check.
    ExpectRefusedWithBox([&] { Load(body); }, body, "Sintax Error", fileCode);
  }
  void ExpectAt(const CNodeBase& node, double x, double y) {
    // The tolerance takes up rounding of doubles only; a position off by a pixel or by one
    // millisecond of motion fails.
    EXPECT_NEAR(node.GetPosition().x, x, 1e-9);
    EXPECT_NEAR(node.GetPosition().y, y, 1e-9);
  }

  CScriptStageDriver stage;
};

TEST_F(MotionCommands, MoveToLayoutWordsAndPercentsOfTheAreaTheNodeIsDrawnIn) {
  // The two parents differ in size so that a result taken from the wrong area shows. Center gives
  // (800 - 100) / 2 = 350 and Middle (600 - 50) / 2 = 275, while 50% and 25% of 640 x 480 give 320
  // and 120.
  Box("screen", 0, 0, 800, 600);
  CColorNode& centred = Box("screen/a", 10, 20, 100, 50);
  Box("small", 0, 0, 640, 480);
  CColorNode& percent = Box("small/b", 0, 0, 10, 10);
  Run("Move(to=\"screen/a\", time=1000, x=\"Center\", y=\"Middle\");"
      " Move(to=\"small/b\", x=50%, y=25%);");
  // Half of the 1000 ms has passed, so the node is halfway from (10, 20) to (350, 275), at (180,
  // 147.5).
  stage.RunFrame(500);
  ExpectAt(centred, 10 + (350 - 10) * 0.5, 20 + (275 - 20) * 0.5);
  ExpectAt(percent, 320, 120);  // time 0: placed at once
  stage.RunFrame(500);
  ExpectAt(centred, 350, 275);
  EXPECT_FALSE(stage.Scene().Root().IsBusy(kGroupMove));
}

TEST_F(MotionCommands, MoveRelativeToOneAxisAddsToThatAxisOnly) {
  Box("screen", 0, 0, 800, 600);
  CColorNode& node = Box("screen/a", 10, 20, 100, 50);
  // Only y is relative: x is taken as the position 5, while y becomes 20 + 7 = 27.
  Run("Move(to=\"screen/a\", x=5, y=7, relative=\"y\");");
  stage.RunFrame(17);
  ExpectAt(node, 5, 27);
}

TEST_F(MotionCommands, MoveWithAValueComputedAtRunTime) {
  Box("screen", 0, 0, 800, 600);
  CColorNode& node = Box("screen/a", 0, 0, 100, 50);
  // The compiler cannot know x here, so the value has to be read when the command runs. InBottom
  // rests the node on the lower edge inside its parent: 600 - 50 = 550.
  Run("int $x = 0; operate $x = 123; Move(to=\"screen/a\", x=$x, y=\"InBottom\");");
  stage.RunFrame(17);
  ExpectAt(node, 123, 550);
}

TEST_F(MotionCommands, BezierMidpointAndItsDirection) {
  CNode& node = stage.Scene().AddObject("a", std::make_unique<CNode>(0, 0, 0));
  // Braces hold the control points. At t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8, so x = 37.5 +
  // 37.5 = 75 and y = 37.5 + 12.5 = 50.
  Run("MoveBezier(to=\"a\", time=1000, points=\"(0,0){100,0}{100,100}(0,100)\");");
  stage.RunFrame(500);
  ExpectAt(node, 75, 50);
  // The tangent at the midpoint points straight towards larger y, which is down the screen;
  // directions count upwards as positive, hence -90.
  EXPECT_NEAR(node.GetPathDirection(), -90.0, 1e-9);
  stage.RunFrame(500);
  ExpectAt(node, 0, 100);
}

TEST_F(MotionCommands, UniformCurveKeepsAConstantSpeedWhereTheTimedOneDoesNot) {
  CNode& timed = stage.Scene().AddObject("t", std::make_unique<CNode>(0, 0, 0));
  CNode& uniform = stage.Scene().AddObject("u", std::make_unique<CNode>(0, 0, 0));
  // Both control points lie on the end point, so the timed curve rushes ahead and slows down: at t
  // = 0.5 it has covered 7/8 of the way, 262.5. The uniform one should be near 150 at that time.
  Run("MoveBezier(to=\"t\", time=1000, points=\"(0,0){300,0}{300,0}(300,0)\");"
      " MoveBezier(to=\"u\", time=1000, points=\"(0,0){300,0}{300,0}(300,0)\", uniform=true);");
  stage.RunFrame(500);
  EXPECT_NEAR(timed.GetPosition().x, 262.5, 1e-9);
  // The uniform walk stands on the last sample not beyond half the length.
  EXPECT_LE(uniform.GetPosition().x, 150.0);
  // The lower bound limits how coarse the sampling may be: the sample reached must lie less than 3
  // pixels short of the half.
  EXPECT_GT(uniform.GetPosition().x, 147.0);
  stage.RunFrame(500);
  ExpectAt(uniform, 300, 0);
}

TEST_F(MotionCommands, HermiteAndBSplineEndOnTheirLastPoints) {
  CNode& hermite = stage.Scene().AddObject("h", std::make_unique<CNode>(0, 0, 0));
  CNode& spline = stage.Scene().AddObject("s", std::make_unique<CNode>(5, 5, 0));
  // In the Hermite list each point is followed by its tangent in braces, so the curve ends at (60,
  // 30) and not at the last pair. The relative spline is shifted by the node's own (5, 5), which
  // makes its end (95, 15).
  Run("MoveHermite(to=\"h\", time=300, points=\"(10,10){50,0}(60,30){0,50}\");"
      " MoveBSpline(to=\"s\", time=300, points=\"(0,0)(40,80)(90,10)\", relative=true);");
  // A frame of 0 ms starts the actions without any progress, which shows where each curve begins:
  // the Hermite node jumps to its first point, and the relative one stays where it was.
  stage.RunFrame(0);
  ExpectAt(hermite, 10, 10);
  ExpectAt(spline, 5, 5);
  stage.RunFrame(300);
  ExpectAt(hermite, 60, 30);
  ExpectAt(spline, 95, 15);
}

TEST_F(MotionCommands, OpacityScaleAndRotationAtGivenMilliseconds) {
  CColorNode& node = Box("a", 0, 0, 100, 50);
  // A plain number for sx counts as percent, so sx=200 means a factor of 2. After 100 of 400 ms a
  // quarter of each change is done: 1 + 0.25 = 1.25 and 1 - 0.125 = 0.875. The angle of 50% is
  // half a turn, 180 degrees.
  Run("Opaque(to=\"a\", time=1000, alpha=0%); Zoom(to=\"a\", time=400, sx=200, sy=50%);"
      " Rotate(to=\"a\", time=1000, angle=50%, step=\"AccSin\");");
  stage.RunFrame(100);
  EXPECT_NEAR(node.GetAlpha(), 0.9, 1e-9);
  EXPECT_NEAR(node.GetScale().x, 1.25, 1e-9);
  EXPECT_NEAR(node.GetScale().y, 0.875, 1e-9);
  stage.RunFrame(150);
  EXPECT_NEAR(node.GetAlpha(), 0.75, 1e-9);
  // AccSin starts slowly: at a quarter of the time only 1 - cos(22.5 degrees), about 7.6%, of the
  // turn is done, or some 13.7 degrees instead of 45.
  EXPECT_NEAR(node.GetAngle(), 180.0 * (1 - std::cos(0.25 * 3.14159265358979323846 / 2)), 1e-6);
  stage.RunFrame(750);
  EXPECT_NEAR(node.GetAlpha(), 0.0, 1e-12);
  EXPECT_NEAR(node.GetScale().x, 2.0, 1e-12);
  EXPECT_NEAR(node.GetAngle(), 180.0, 1e-12);
  // All three actions have reached their times by now, 1000 ms in total, and a finished action
  // must no longer keep the node busy.
  EXPECT_FALSE(node.IsBusy(kGroupAny));
}

TEST_F(MotionCommands, TempoHalvesThePaceOfTheOtherActions) {
  CColorNode& node = Box("a", 0, 0, 10, 10);
  // At half tempo the 400 ms of the frame count as 200 ms for the move, which therefore covers 200
  // of its 1000 pixels.
  Run("Tempo(to=\"a\", tempo=50%); Move(to=\"a\", time=1000, x=1000, y=0);");
  stage.RunFrame(400);
  EXPECT_NEAR(node.GetTempo(), 0.5, 1e-7);
  ExpectAt(node, 200, 0);
}

TEST_F(MotionCommands, EnterFadesInAndExitHidesAtTheEnd) {
  CColorNode& node = Box("a", 0, 0, 10, 10);
  // The node starts hidden, otherwise Enter would have nothing to show and the visibility check
  // below would pass by itself.
  node.SetVisible(false, false);
  // Enter fills 0 to 1000 ms, the wait holds the script for the same time, and Exit runs from 1000
  // to 1200 ms. The frames below add up to 0, 250, 1000, 1100 and 1200 ms.
  Run("Enter(to=\"a\", time=1000, effect=\"Fade\"); wait 1000; Exit(to=\"a\", time=200, effect=\"Expand\");");
  stage.RunFrame(0);
  EXPECT_TRUE(node.IsVisible());
  stage.RunFrame(250);
  EXPECT_NEAR(node.GetPlacementTransform().opacity, 0.25, 1e-9);
  stage.RunFrame(750);
  EXPECT_NEAR(node.GetPlacementTransform().opacity, 1.0, 1e-12);
  stage.RunFrame(100);
  // Halfway through the exit the node counts as hiding; only the end of the action turns
  // visibility off and clears that state. Expand fades too, which gives the opacity 0.5.
  EXPECT_TRUE(node.IsHiding());
  EXPECT_NEAR(node.GetPlacementTransform().opacity, 0.5, 1e-9);
  stage.RunFrame(100);
  EXPECT_FALSE(node.IsVisible());
  EXPECT_FALSE(node.IsHiding());
}

TEST_F(MotionCommands, EnterWithoutArgumentsShowsAtOnce) {
  CColorNode& node = Box("a", 0, 0, 10, 10);
  node.SetVisible(false, false);
  Run("Enter(to=\"a\");");
  stage.RunFrame(0);
  EXPECT_TRUE(node.IsVisible());
  // With neither time nor effect no appearance action may stay behind on the node, or a script
  // waiting for it would be held up for nothing.
  EXPECT_FALSE(node.IsBusy(kGroupAppearance));
}

TEST_F(MotionCommands, HomingClosesInOnAMovingNode) {
  CNode& hunter = stage.Scene().AddObject("hunter", std::make_unique<CNode>(100, 100, 0));
  CNode& prey = stage.Scene().AddObject("prey", std::make_unique<CNode>(600, 100, 0));
  // The prey covers 400 pixels in 4000 ms, 100 a second, so the hunter has to be faster and able
  // to turn quickly to stay within the 40 pixels checked below.
  Run("MoveHoming(to=\"hunter\", target=\"prey\", speed=120, angle=90, angle_speed=600);"
      " Move(to=\"prey\", time=4000, x=600, y=500);");
  auto distance = [&] {
    return std::hypot(prey.GetPosition().x - hunter.GetPosition().x, prey.GetPosition().y - hunter.GetPosition().y);
  };
  const double initial = distance();
  stage.RunFor(4000);
  ExpectAt(prey, 600, 500);
  EXPECT_LT(distance(), 40.0) << "started " << initial << " away";
  // It keeps circling the target closely without end.
  for (int i = 0; i < 60; ++i) {
    stage.RunFrame(17);
    EXPECT_LT(distance(), 40.0);
  }
  // Homing has no end of its own, so the move group reports the endless value instead of a time
  // that counts down.
  EXPECT_EQ(stage.Scene().Root().GetRestTimeByPath("hunter", kGroupMove), kEndlessRestTime);
}

TEST_F(MotionCommands, WaitDecorWaitsForAMoveAndASecondMoveReplacesTheFirst) {
  CColorNode& node = Box("a", 0, 0, 10, 10);
  // $r is declared outside Main so that the test can read it through ValueOf. It turns 1 only when
  // the script gets past WaitDecor.
  stage.Load({{"main.txt", "int $r = 0;\nmotion Main() { Move(to=\"a\", time=1000, x=1000, y=0);"
                           " Move(to=\"a\", time=100, x=0, y=50); WaitDecor(to=\"a\"); operate $r = 1; }"}});
  stage.Start();
  stage.RunFrame(60);
  // After 60 of 100 ms the second move alone gives (0, 30). Had the first one survived, x would
  // have left 0.
  ExpectAt(node, 0, 30);
  EXPECT_EQ(stage.ValueOf("r").GetInt(), 0);
  stage.RunFrame(60);
  // The move ended within the previous frame; this short one gives the script a further turn to
  // leave the wait and set $r.
  stage.RunFrame(1);
  EXPECT_EQ(stage.ValueOf("r").GetInt(), 1);
  ExpectAt(node, 0, 50);
}

TEST_F(MotionCommands, HomingSpeedsAreGivenPerSixtyTicks) {
  stage.Scene().AddObject("target", std::make_unique<CNode>(100, 0, 0));
  CNode& node = stage.Scene().AddObject("a", std::make_unique<CNode>(0, 0, 0));
  // Speed 60 per sixty ticks is one pixel per tick. The expected x of 3 means that three whole
  // ticks fit into 17 ms. The zero angle_speed leaves turning out of the result.
  Run("MoveHoming(to=\"a\", target=\"target\", speed=60, angle_speed=0);");
  stage.RunFrame(17);
  ExpectAt(node, 3, 0);
}

TEST_F(MotionCommands, RotateDirectiveFollowsTheDirectionOfTheMotion) {
  CColorNode& instant = Box("i", 0, 0, 10, 10);
  CColorNode& limited = Box("l", 0, 0, 10, 10);
  // Both boxes move straight up, a direction of 90 degrees. The first adds its offset of 90 and
  // faces 180 at once, while the second may only turn at a limited rate.
  Run("RotateDirective(to=\"i\", offset=90.0); RotateDirective(to=\"l\", speed=90);"
      " Move(to=\"*\", time=1000, x=0, y=-100);");
  stage.RunFrame(111);
  EXPECT_DOUBLE_EQ(instant.GetAngle(), 180.0);
  // 9.9 degrees is 90 degrees a second over 110 ms. The exact 111 ms would give 9.99, so the turn
  // advances in whole steps of time.
  EXPECT_NEAR(limited.GetAngle(), 9.9, 1e-9);
}

TEST_F(MotionCommands, ShakeMovesOnlyAlongItsAxisAndAMoveEndsItAtItsBase) {
  // A fixed seed makes the shake the same on each run, so the check that the node moved at all
  // cannot fail by chance.
  kvq::srand(7);
  CColorNode& node = Box("a", 50, 60, 10, 10);
  // x=10 is the full width of the shake, 5 to either side of 50. The 25 frames of 20 ms fill the
  // wait exactly.
  Run("Shake(to=\"a\", x=10, interval=50); wait 500; Move(to=\"a\", x=0, y=0, relative=true, time=100);");
  bool moved = false;
  for (int i = 0; i < 25; ++i) {
    stage.RunFrame(20);
    EXPECT_EQ(node.GetPosition().y, 60.0);
    EXPECT_GE(node.GetPosition().x, 45.0);
    EXPECT_LE(node.GetPosition().x, 55.0);
    moved = moved || node.GetPosition().x != 50.0;
  }
  EXPECT_TRUE(moved);
  // A relative move by zero would keep any offset the shake left behind. Standing at exactly (50,
  // 60) therefore shows that the shake gave back its base before the move took its start.
  stage.RunFrame(1);
  ExpectAt(node, 50, 60);  // the move starts where the shake began
}

TEST_F(MotionCommands, ColorOfNoDurationIsTakenAtOnce) {
  CColorNode& node = Box("a", 0, 0, 10, 10);
  // Both commands reach the node in the same frame and the later one stands. Its alpha of 128 is
  // the top byte, 0x80.
  Run("Color(to=\"a\", color=RGB(16, 32, 48)); Color(to=\"*\", color=RGBA(255, 255, 255, 128), relative=true, "
      "time=0);");
  stage.RunFrame(0);
  EXPECT_EQ(node.GetColor(), 0x80FFFFFFu);
}

TEST_F(MotionCommands, ColorChangesEachByteOnItsOwn) {
  CColorNode& node = Box("a", 0, 0, 10, 10);
  node.SetColor(0x00000000u);
  // RGB brings full alpha with it. Halfway, 255 / 2 = 127.5 comes out as 0x80, and 128, 64 and 32
  // halve to 0x40, 0x20 and 0x10. Blending the color as one 32-bit number would carry between the
  // bytes.
  Run("Color(to=\"a\", time=100, color=RGB(128, 64, 32));");
  stage.RunFrame(50);
  EXPECT_EQ(node.GetColor(), 0x80402010u);
  stage.RunFrame(50);
  EXPECT_EQ(node.GetColor(), 0xFF804020u);
}

TEST_F(MotionCommands, RefusedKeywordsAndValues) {
  // Each command has its own words for relative: Zoom does not take the axis name of Move, nor
  // MoveShake a scale axis. Words are also tied to a command and to their case, and a shake needs
  // a positive interval and no negative width.
  const char* const refused[] = {
      "Move(to=\"a\", x=100, relative=\"z\");",
      "Move(to=\"a\", relative=5);",
      "MoveShake(to=\"a\", relative=\"sx\");",
      "MoveShake(to=\"a\", relative=1.5);",
      "Zoom(to=\"a\", relative=\"x\");",
      "Zoom(to=\"a\", relative=3);",
      "RotateDirective(to=\"a\", speed=\"Fast\");",
      "RotateDirective(to=\"a\", speed=true);",
      "Enter(to=\"a\", effect=\"Slide\");",
      "Enter(to=\"a\", subject=\"All\");",
      "Exit(to=\"a\", effect=\"TapSoft\");",
      "Exit(to=\"a\", subject=\"unit\");",
      "Shake(to=\"a\", x=5, interval=0);",
      "Shake(to=\"a\", x=5, interval=-50);",
      "Shake(to=\"a\", x=-1);",
      "Shake(to=\"a\", y=-3);",
  };
  for (const char* body : refused) ExpectRefused(body, kMotionCommandCode);
}

TEST_F(MotionCommands, RefusedPointListsAndShakePeriods) {
  // A Bezier segment needs two control points between its ends. One too few and no list at all are
  // refused with the same code, while an argument the command does not know has another.
  ExpectRefused("MoveBezier(to=\"a\", points=\"(0,0){1,0}(2,0)\");", 20512);
  ExpectRefused("MoveHermite(to=\"a\");", 20512);
  ExpectRefused("Move(to=\"a\", speed=3);", 20506);
  CRecordedMessageBoxes boxes;
  // Unlike Shake, MoveShake answers a zero interval with an internal error and not a syntax error,
  // so ExpectRefused does not fit here.
  EXPECT_THROW(Load("MoveShake(to=\"a\", interval=0);"), CException_Internal);
  ASSERT_FALSE(boxes.GetBoxes().empty());
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20230-35 "), std::string::npos) << boxes.GetBoxes()[0].text;
}

TEST_F(MotionCommands, MoveShakeSettlesOnItsLineWhenReplaced) {
  kvq::srand(3);
  CColorNode& node = Box("a", 0, 0, 10, 10);
  // The line runs from (0, 0) to (100, 0) in 1000 ms, so its point is x = 29 at 290 ms and x = 30
  // at 300 ms. The shake adds up to 5 pixels on either axis, at most about 7.07 in all.
  Run("MoveShake(to=\"a\", time=1000, x=100, y=0, w_begin=5, w_end=5, h_begin=5, h_end=5, interval=10, save=true);"
      " wait 300; Move(to=\"a\", y=50, time=1000);");
  stage.RunFrame(290);
  const double jitter = std::hypot(node.GetPosition().x - 29, node.GetPosition().y);
  EXPECT_LE(jitter, std::hypot(5.0, 5.0));
  stage.RunFrame(10);  // the Move replaces the shake at 300 ms: back on the line first
  ExpectAt(node, 30, 0);
}

}  // namespace
}  // namespace kvq
