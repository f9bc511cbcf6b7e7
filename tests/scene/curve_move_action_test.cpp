// The curve motions and the homing motion on nodes of the scene frame driver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "scene/curve_move_action.h"
#include "scene/homing_action.h"
#include "scene/node.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;

// Puts nodes into one scene, lets frames of a chosen length in milliseconds move them and compares
// positions to within 1e-9, which leaves room for rounding in the curve sums.
class CurveMoveTest : public ::testing::Test {
 protected:
  CNode& Add(const std::string& name, double x, double y) {
    return scene.AddObject(name, std::make_unique<CNode>(x, y, 0));
  }
  void ExpectAt(const CNodeBase& node, double x, double y) {
    EXPECT_NEAR(node.GetPosition().x, x, 1e-9);
    EXPECT_NEAR(node.GetPosition().y, y, 1e-9);
  }
  CSceneFrameDriver scene;
};

TEST_F(CurveMoveTest, BezierMidpointAndDirection) {
  CNode& node = Add("a", 0, 0);
  // At half time the four points weigh 1/8, 3/8, 3/8 and 1/8: x = 37.5 + 37.5 = 75 and y = 37.5 +
  // 12.5 = 50. The curve runs straight down the screen there, and the path direction counts down
  // as -90, against the sign of y.
  node.AttachAction(CMoveBezierAction(1000, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, false, nullptr));
  scene.RunFrame(500);
  ExpectAt(node, 75, 50);
  EXPECT_NEAR(node.GetPathDirection(), -90, 1e-9);
}

TEST_F(CurveMoveTest, SecondBezierSegmentAndRelativePoints) {
  CNode& node = Add("a", 10, 20);
  // Seven points make two segments that share the fourth point. 750 of 1000 ms is the middle of
  // the second one, at (30, 15); the relative form adds the start (10, 20), which gives (40, 35).
  const std::vector<CIntPoint> points = {{0, 0}, {0, 0}, {30, 0}, {30, 0}, {30, 0}, {30, 30}, {30, 30}};
  node.AttachAction(CMoveBezierAction(1000, points, true, nullptr));
  scene.RunFrame(750);
  ExpectAt(node, 40, 35);
  scene.RunFrame(250);
  ExpectAt(node, 40, 50);
}

TEST_F(CurveMoveTest, HermiteUsesPointsAndTangents) {
  CNode& node = Add("a", 0, 0);
  // The list alternates point and tangent: from (0, 0) to (20, 0), both with tangent (10, 0). At
  // the middle the equal tangents cancel out and leave the mean of the two points.
  node.AttachAction(CMoveHermiteAction(100, {{0, 0}, {10, 0}, {20, 0}, {10, 0}}, false, nullptr));
  scene.RunFrame(50);
  ExpectAt(node, 10, 0);
  EXPECT_NEAR(node.GetPathDirection(), 0, 1e-9);
}

TEST_F(CurveMoveTest, BSplineThroughOnePointStaysThere) {
  CNode& node = Add("a", 3, 4);
  // One point is enough for a B-spline. The node leaves (3, 4) with the first frame, and five
  // frames of 25 ms run past the 100 ms, so the end of the motion is covered too.
  node.AttachAction(CMoveBSplineAction(100, {{7, 8}}, false, nullptr));
  for (int i = 0; i < 5; ++i) {
    scene.RunFrame(25);
    ExpectAt(node, 7, 8);
  }
}

TEST_F(CurveMoveTest, ListsTooShortForASegmentLeaveTheNodeWhereItIs) {
  // Each list would be read before its start or past its end if a segment were taken.
  const std::vector<std::vector<CIntPoint>> lists = {{}, {{9, 9}}, {{1, 1}, {2, 2}}, {{1, 1}, {2, 2}, {3, 3}}};
  for (const auto& points : lists) {
    // Named by the length of its list, 0 to 3, so the names differ within the one scene.
    CNode& node = Add("n" + std::to_string(points.size()), 5, 6);
    node.AttachAction(CMoveBezierAction(100, points, false, nullptr));
    node.AttachAction(CMoveHermiteAction(100, points, false, nullptr));
    node.AttachAction(CMoveHermiteUniformAction(100, points, false, nullptr));
    node.AttachAction(CMoveBezierUniformAction(100, points, false, nullptr));
    scene.RunFrame(100);
    // A Bezier or Hermite segment takes four points. With fewer the node does not even jump to the
    // first point of the list.
    ExpectAt(node, 5, 6);
  }
  CNode& node = Add("spline", 5, 6);
  // A B-spline accepts a single point, so the empty list is the one that is too short for it.
  node.AttachAction(CMoveBSplineAction(100, {}, false, nullptr));
  scene.RunFrame(50);
  node.AttachAction(CMoveBSplineUniformAction(100, {}, false, nullptr));
  scene.RunFrame(100);
  ExpectAt(node, 5, 6);
}

TEST_F(CurveMoveTest, UniformFormOverCoincidentPointsStaysOnTheLastSample) {
  CNode& node = Add("a", 0, 0);
  // The curve has no length, so there is no distance to spread the time over. The node is on the
  // point as soon as the action is attached, before a frame has run.
  node.AttachAction(CMoveBSplineUniformAction(1000, {{4, 4}, {4, 4}}, false, nullptr));
  ExpectAt(node, 4, 4);
  scene.RunFrame(10);
  ExpectAt(node, 4, 4);
}

TEST_F(CurveMoveTest, UniformFormStartsOnTheFirstSampleAndNeverTurnsThePath) {
  CNode& node = Add("a", 0, 0);
  // A direction the curve would not give by itself. The uniform form moves the node but leaves
  // this value alone, unlike the plain Bezier and Hermite forms tested above.
  node.SetPathDirection(12);
  node.AttachAction(CMoveHermiteUniformAction(1000, {{0, 0}, {0, 100}, {100, 0}, {0, 100}}, false, nullptr));
  ExpectAt(node, 0, 0);
  scene.RunFrame(1000);
  ExpectAt(node, 100, 0);
  EXPECT_EQ(node.GetPathDirection(), 12);
}

TEST(HomingActionTest, TicksEvery16MillisecondsAndKeepsTheRest) {
  CSceneFrameDriver scene;
  scene.AddObject("target", std::make_unique<CNode>(100, 0, 0));
  CNode& node = scene.AddObject("a", std::make_unique<CNode>(0, 0, 0));
  // Heading 0 towards a target straight ahead: each tick turns by the step, here 0.
  node.AttachAction(CMoveHomingAction("target", 1.0, 0.0, 0.0));
  scene.RunFrame(16);
  // A tick needs more than 16 ms in the bank, so exactly 16 are kept. With 24 more there are 40:
  // two ticks take 32, and the remaining 8 wait for the next frame.
  EXPECT_EQ(node.GetPosition().x, 0) << "exactly 16 ms makes no tick";
  scene.RunFrame(24);  // 40 ms banked: two ticks, 8 ms kept
  // A tick moves by speed x (distance x 0.02 + 1). From distance 100 that is 3, then from 97 it is
  // 2.94, so x is 5.94.
  const double first = 1.0 * (100 * 0.02 + 1);
  const double second = 1.0 * ((100 - first) * 0.02 + 1);
  EXPECT_NEAR(node.GetPosition().x, first + second, 1e-12);
  scene.RunFrame(9);  // 17 ms: one tick
  EXPECT_GT(node.GetPosition().x, first + second);
  // The motion has no duration of its own, so it reports an endless rest time.
  EXPECT_EQ(node.GetRestTime(kGroupMove), kEndlessRestTime);
}

TEST(HomingActionTest, TurnsTowardsTheTargetAndWaitsForAMissingOne) {
  CSceneFrameDriver scene;
  CNode& node = scene.AddObject("a", std::make_unique<CNode>(0, 0, 0));
  const CMoveHomingAction homing("target", 2.0, 0.0, 5.0);
  node.AttachAction(homing);
  // Without a target an update spends one tick and ends: of 40 ms, 24 stay banked.
  scene.RunFrame(40);
  EXPECT_EQ(node.GetPosition().x, 0);
  EXPECT_EQ(node.GetPosition().y, 0);
  scene.AddObject("target", std::make_unique<CNode>(0, 100, 0));  // below: clockwise on the screen
  // The 24 ms kept plus 8 make 32. One tick leaves 16, which is not enough for a second.
  scene.RunFrame(8);  // 32 ms banked: one tick
  // The target lies at 90 degrees, but a tick turns by at most the step of 5. The step length is 2
  // x (100 x 0.02 + 1) = 6 along that heading, and y grows because a clockwise turn points down.
  const double heading = 5.0 * 0.017453292519943295;
  EXPECT_NEAR(node.GetPosition().x, std::cos(heading) * 2 * 3, 1e-9);
  EXPECT_NEAR(node.GetPosition().y, std::sin(heading) * 2 * 3, 1e-9);
}

TEST(HomingActionTest, AnglesOfAnySizeAreBroughtIntoATurn) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double angle;
    double expected;
  };
  // Whole turns come back as 360, while 0 itself stays 0. 1e15 + 7 is still exact in a double and
  // leaves 287. Infinities and NaN have no angle and give 0.
  const Case cases[] = {{0, 0},      {-90, 270},       {720, 360}, {725, 5},   {-725, 355},
                        {1e15 + 7, 287}, {inf, 0},   {-inf, 0},  {nan, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NormalizeDegrees(c.angle), c.expected) << c.angle;
  // A node steered with a huge heading and turn step still moves, and stays finite.
  CSceneFrameDriver scene;
  scene.AddObject("target", std::make_unique<CNode>(100, 100, 0));
  CNode& node = scene.AddObject("a", std::make_unique<CNode>(0, 0, 0));
  // The sine and cosine of infinity are NaN, which would stay in the position for good, so the
  // angles have to be reduced before use. 100 ms bring six ticks that would carry such an error
  // on.
  node.AttachAction(CMoveHomingAction("target", 1.0, 1e300, inf));
  scene.RunFrame(100);
  EXPECT_TRUE(std::isfinite(node.GetPosition().x));
  EXPECT_TRUE(std::isfinite(node.GetPosition().y));
}

}  // namespace
}  // namespace kvq
