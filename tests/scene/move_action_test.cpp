// The straight motions and the shake on nodes of the scene frame driver.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "foundation/runtime_random.h"
#include "graphics/blend_mode.h"
#include "scene/color_node.h"
#include "scene/move_action.h"
#include "scene/shake_action.h"
#include "script/values/variant.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;

constexpr int kMoveCode = 20228;
constexpr int kMoveShakeCode = 20230;

CMoveAction MoveTo(const CVariant& x, const CVariant& y, uint32_t time = 0, bool relative = false,
                   bool bounds = false) {
  // One flag makes both axes relative. With a time of 0, the default, the node is at its target as
  // soon as the action is attached, so most tests need no frame.
  return CMoveAction(time, x, y, relative, relative, 1, bounds, nullptr);
}

class MoveActionTest : public ::testing::Test {
 protected:
  // A path with a slash puts the box under an existing one, so the parent has to be added first.
  // The scene owns the node, and the reference is good only while the node stays in it.
  CColorNode& Box(const std::string& path, double x, double y, int w, int h) {
    return scene.AddObject(path, std::make_unique<CColorNode>(x, y, 0, w, h, 0xFFFFFFFFu, kBlendNormal));
  }
  CSceneFrameDriver scene;
};

TEST_F(MoveActionTest, LayoutWordsPlaceTheNodeOnTheEdgesOfItsReference) {
  // Reference 400 x 300 with origin (20, 10); the node 100 x 50 with origin (30, 5).
  CColorNode& reference = Box("r", 0, 0, 400, 300);
  // Positions are measured between origins. The reference's left edge lies at -20 and the node's
  // left edge at x - 30, so "InLeft" needs x = 30 - 20 = 10. "OutLeft" takes off the full width of
  // 100 as well, and "OnLeft" half of it, to centre the node on the edge.
  reference.SetOrigin(20, 10);
  CColorNode& node = Box("r/n", 7, 9, 100, 50);
  node.SetOrigin(30, 5);
  struct Case {
    const char* word;
    bool horizontal;
    double expected;
  };
  const Case cases[] = {
      {"OutLeft", true, 30 - 100 - 20},       {"InLeft", true, 30 - 20},
      {"Center", true, 200 - 20 + 30 - 50},   {"InRight", true, 400 - 20 + 30 - 100},
      {"OutRight", true, 400 - 20 + 30},      {"OnLeft", true, 30 - 50 - 20},
      {"OnRight", true, 400 - 20 + 30 - 50},  {"Intact", true, 7},
      {"OutTop", false, 5 - 50 - 10},         {"InTop", false, 5 - 10},
      {"Middle", false, 150 - 10 + 5 - 25},   {"InBottom", false, 300 - 10 + 5 - 50},
      {"OutBottom", false, 300 - 10 + 5},     {"OnTop", false, 5 - 25 - 10},
      {"OnBottom", false, 300 - 10 + 5 - 25}, {"Intact", false, 9},
  };
  for (const Case& c : cases) {
    // Starting from (7, 9) each time gives "Intact" a known value to keep and stops one case from
    // affecting the next.
    node.SetPosition(7, 9);
    node.AttachAction(c.horizontal ? MoveTo(MakeStringVariant(c.word), MakeStringVariant("Intact"))
                                   : MoveTo(MakeStringVariant("Intact"), MakeStringVariant(c.word)));
    EXPECT_EQ(c.horizontal ? node.GetPosition().x : node.GetPosition().y, c.expected) << c.word;
  }
}

TEST_F(MoveActionTest, CenterAndPercentOnTheFigures) {
  Box("screen", 0, 0, 800, 600);
  CColorNode& node = Box("screen/a", 0, 0, 100, 40);
  node.AttachAction(MoveTo(MakeStringVariant("Center"), MakePercentVariant(50)));
  // "Center" takes the node's size into account: (800 - 100) / 2 = 350. A percentage does not: 50
  // percent of 600 is 300, whatever the node's height.
  EXPECT_EQ(node.GetPosition().x, 350);
  EXPECT_EQ(node.GetPosition().y, 300);
  Box("narrow", 0, 0, 640, 480);
  CColorNode& other = Box("narrow/b", 0, 0, 10, 10);
  other.AttachAction(MoveTo(MakePercentVariant(50), MakeIntVariant(3)));
  EXPECT_EQ(other.GetPosition().x, 320);
  EXPECT_EQ(other.GetPosition().y, 3);
}

TEST_F(MoveActionTest, TheReferenceIsTheNearestPropagatingAncestorOrTheWholePicture) {
  Box("outer", 0, 0, 500, 400);
  CColorNode& inner = Box("outer/inner", 0, 0, 200, 100);
  // With the second flag off, the direct parent is passed over and "outer" becomes the reference.
  // That gives (500 - 100) / 2 = 200 and (400 - 100) / 2 = 150.
  inner.SetPropagation(true, false, true, true);
  CColorNode& node = Box("outer/inner/n", 0, 0, 100, 100);
  node.AttachAction(MoveTo(MakeStringVariant("Center"), MakeStringVariant("Middle")));
  EXPECT_EQ(node.GetPosition().x, 200) << "outer's width";
  EXPECT_EQ(node.GetPosition().y, 150);
  // The oldest scripts take the parent, propagating or not.
  node.SetScriptVersion(100);
  node.AttachAction(MoveTo(MakeStringVariant("Center"), MakeStringVariant("Middle")));
  // Now measured against the 200 x 100 parent: (200 - 100) / 2 = 50, and 0 because the heights are
  // equal.
  EXPECT_EQ(node.GetPosition().x, 50);
  EXPECT_EQ(node.GetPosition().y, 0);
  // Without an ancestor: the 800 x 600 picture.
  CColorNode loose(0, 0, 0, 100, 100, 0xFFFFFFFFu, kBlendNormal);
  loose.AttachAction(MoveTo(MakeStringVariant("InRight"), MakeStringVariant("InBottom")));
  EXPECT_EQ(loose.GetPosition().x, 700);
  EXPECT_EQ(loose.GetPosition().y, 500);
}

TEST_F(MoveActionTest, RelativeNumbersAddToTheStartButWordsDoNot) {
  Box("screen", 0, 0, 800, 600);
  CColorNode& node = Box("screen/a", 10, 20, 100, 50);
  node.AttachAction(MoveTo(MakeIntVariant(5), MakePercentVariant(10), 0, true));
  // 10 + 5 = 15 across. Down, the percentage is first turned into pixels and then added: 20 + 60 =
  // 80.
  EXPECT_EQ(node.GetPosition().x, 15);
  EXPECT_EQ(node.GetPosition().y, 80);
  node.AttachAction(MoveTo(MakeStringVariant("InLeft"), MakeStringVariant("InTop"), 0, true));
  // Adding to the start would have left 15 here, so the word alone decides the target.
  EXPECT_EQ(node.GetPosition().x, 0);
  EXPECT_EQ(node.GetPosition().y, 0);
}

TEST_F(MoveActionTest, BoundsTakeTheSubtreeExtent) {
  Box("screen", 0, 0, 800, 600);
  CNode& group = scene.AddObject("screen/g", std::make_unique<CNode>(0, 0, 0));
  // The child reaches from -20 to 40 across and from 0 to 30 down. To bring its left edge to 0 the
  // group must stand at 20, and to bring its lower edge to 600 it must stand at 600 - 30 = 570.
  group.AddChild("c", std::make_unique<CColorNode>(-20, 0, 0, 60, 30, 0xFFFFFFFFu, kBlendNormal));
  group.AttachAction(MoveTo(MakeStringVariant("InLeft"), MakeStringVariant("InBottom"), 0, false, true));
  EXPECT_EQ(group.GetPosition().x, 20);
  EXPECT_EQ(group.GetPosition().y, 570);
}

TEST_F(MoveActionTest, ATimedMoveSetsThePathDirectionOnceAndAnInstantOneLeavesIt) {
  CColorNode& node = Box("a", 100, 100, 10, 10);
  node.SetPathDirection(33);
  node.AttachAction(MoveTo(MakeIntVariant(200), MakeIntVariant(200)));
  EXPECT_EQ(node.GetPathDirection(), 33);
  node.AttachAction(MoveTo(MakeIntVariant(300), MakeIntVariant(100), 1000));
  // The way from (200, 200) to (300, 100) goes right and up by the same amount. Screen y grows
  // downwards, so upward motion gives a positive angle. The direction is known on attaching,
  // before any frame.
  EXPECT_DOUBLE_EQ(node.GetPathDirection(), 45);
  node.AttachAction(MoveTo(MakeIntVariant(300), MakeIntVariant(100), 1000));
  EXPECT_DOUBLE_EQ(node.GetPathDirection(), 45) << "no distance: unchanged";
}

TEST_F(MoveActionTest, MoveToWholeCoordinatesWithSteps) {
  CColorNode& node = Box("a", 0, 0, 10, 10);
  // The 300 is the step in time: the position changes only when another 300 have passed. After 299
  // the node is still at 0, and after 300 it is at 100 x 300 / 1000 = 30.
  node.AttachAction(CMoveAction(1000, MakeIntVariant(100), MakeIntVariant(0), false, false, 300, false, nullptr));
  scene.RunFrame(299);
  EXPECT_EQ(node.GetPosition().x, 0);
  scene.RunFrame(1);
  EXPECT_EQ(node.GetPosition().x, 30);
  node.AttachAction(CMoveAction::CMoveActionTo(0, -4, 9, nullptr));
  EXPECT_EQ(node.GetPosition().x, -4);
  EXPECT_EQ(node.GetPosition().y, 9);
}

TEST_F(MoveActionTest, TargetsOfAWrongWordOrTypeAreRefused) {
  CVariant flag;
  flag.SetBool(true);
  // These two calls must simply return. The words belong to an axis, so "Middle" is refused for x
  // and "Center" for y although each is valid for the other.
  CMoveAction::CheckX(MakeStringVariant("OnLeft"));
  CMoveAction::CheckY(MakePercentVariant(3));
  ExpectSyntaxError([] { CMoveAction::CheckX(MakeStringVariant("Middle")); }, kMoveCode);
  ExpectSyntaxError([] { CMoveAction::CheckY(MakeStringVariant("Center")); }, kMoveCode);
  ExpectSyntaxError([&] { CMoveAction::CheckX(flag); }, kMoveCode);
  CColorNode& node = Box("a", 0, 0, 10, 10);
  // A bad target that reaches the action without passing CheckX or CheckY ends in an internal
  // error instead of a syntax error. A wrong word and a wrong type have separate numbers.
  ExpectInternalError([&] { node.AttachAction(MoveTo(MakeStringVariant("Top"), MakeIntVariant(0))); }, kMoveCode, 119);
  ExpectInternalError([&] { node.AttachAction(MoveTo(MakeIntVariant(0), flag)); }, kMoveCode, 167);
}

TEST_F(MoveActionTest, MoveShakeRefusesThePeriodFirstThenTheAmplitudesInOrder) {
  // Returns a function, so the action is built inside the error check and not before it. The
  // values are captured by copy because the parameters are gone by then.
  auto build = [](int period, int a, int b, int c, int d) {
    return [=] {
      CMoveShakeAction(0, MakeIntVariant(0), MakeIntVariant(0), false, false, a, b, c, d, period, false, nullptr);
    };
  };
  // Everything is wrong here, and the period is the one reported. The next calls make two
  // neighbouring amplitudes negative at once, and the earlier one must win.
  ExpectInternalError(build(0, -1, -1, -1, -1), kMoveShakeCode, 35);
  ExpectInternalError(build(1, -1, -1, 0, 0), kMoveShakeCode, 38);
  ExpectInternalError(build(1, 0, -1, -1, 0), kMoveShakeCode, 41);
  ExpectInternalError(build(1, 0, 0, -1, 0), kMoveShakeCode, 44);
  ExpectInternalError(build(1, 0, 0, 0, -1), kMoveShakeCode, 47);
}

TEST_F(MoveActionTest, MoveShakeJittersWithinItsAmplitudesAndEndsOnTheTarget) {
  // A fixed seed gives the same offsets on each run. The qualified name picks the project's own
  // generator, not the one in the C library.
  kvq::srand(11);
  CColorNode& node = Box("a", 0, 0, 10, 10);
  node.AttachAction(
      CMoveShakeAction(1000, MakeIntVariant(1000), MakeIntVariant(0), false, false, 3, 3, 0, 0, 20, false, nullptr));
  std::set<int> offsets;
  for (int ms = 10; ms < 1000; ms += 10) {
    scene.RunFrame(10);
    // The node covers 1000 in a time of 1000, so without the shake x would equal the time passed.
    // What is left after subtracting it is the shake alone.
    const double offset = node.GetPosition().x - ms;
    EXPECT_GE(offset, -3);
    EXPECT_LE(offset, 3);
    EXPECT_EQ(node.GetPosition().y, 0) << "no height amplitude";
    offsets.insert(static_cast<int>(offset));
  }
  // Seven whole offsets from -3 to 3 are possible. Asking for five shows that the node really
  // shakes without depending on one exact sequence.
  EXPECT_GE(offsets.size(), 5u);
  scene.RunFrame(10);
  // The last frame completes the time, and the final position carries no offset.
  EXPECT_EQ(node.GetPosition().x, 1000);
  EXPECT_FALSE(node.IsBusy(kGroupMove));
}

TEST_F(MoveActionTest, ShakeOffsetsFollowTheirRangeAndLeavingPutsTheNodeBack) {
  kvq::srand(5);
  CColorNode& node = Box("a", 40, 50, 10, 10);
  node.AttachAction(CShakeAction(5, 4, 30));
  std::set<int> xs, ys;
  // Read straight after attaching, so the first frame is also compared with the offset the node
  // had before it.
  int previous = static_cast<int>(node.GetPosition().x) - 40;
  int repeats = 0;
  for (int i = 0; i < 300; ++i) {
    // The frame is as long as the shake's interval, so each frame must bring a new offset.
    scene.RunFrame(30);
    const int x = static_cast<int>(node.GetPosition().x) - 40;
    xs.insert(x);
    ys.insert(static_cast<int>(node.GetPosition().y) - 50);
    repeats += x == previous;
    previous = x;
  }
  // An amplitude of 5 gives the six offsets from -2 to 3, and 4 gives the five from -2 to 2. The
  // comparison is exact, so each value must turn up within the 300 frames and none outside the
  // range may.
  EXPECT_EQ(xs, (std::set<int>{-2, -1, 0, 1, 2, 3}));
  EXPECT_EQ(ys, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(repeats, 0) << "a new offset differs from the last";
  EXPECT_EQ(node.GetRestTime(kGroupMove), kEndlessRestTime);
  // The new move takes the place of the shake, which first removes its offset. "Intact" therefore
  // holds (40, 50) and not the shaken position of the moment.
  node.AttachAction(MoveTo(MakeStringVariant("Intact"), MakeStringVariant("Intact"), 100));
  EXPECT_EQ(node.GetPosition().x, 40);
  EXPECT_EQ(node.GetPosition().y, 50);
}

TEST_F(MoveActionTest, ShakeBuiltWithoutMeaningfulValuesStillRuns) {
  // The commands refuse these; game code building the action gets an interval of 1 and no
  // negative amplitude instead of a division by zero.
  kvq::srand(9);
  CColorNode& node = Box("a", 10, 10, 10, 10);
  // The width of -3 acts as 0, so x stays at 10. The height of 2 allows offsets from -1 to 1,
  // hence 9 to 11. With the interval raised to 1, each frame of 1 is a full step.
  node.AttachAction(CShakeAction(-3, 2, 0));
  for (int i = 0; i < 20; ++i) {
    scene.RunFrame(1);
    EXPECT_EQ(node.GetPosition().x, 10);
    EXPECT_GE(node.GetPosition().y, 9);
    EXPECT_LE(node.GetPosition().y, 11);
  }
}

}  // namespace
}  // namespace kvq
