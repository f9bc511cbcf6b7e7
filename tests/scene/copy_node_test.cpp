/*
 * Runs copy and snapshot nodes through whole frames of the scene driver and reads back pixels,
 * draw rectangles and hit names. A copy draws its target live, so a change to the target shows in
 * the next frame; a snapshot keeps a picture taken on command and shows it until it takes another.
 * Copies and pictures stand well away from what they show, so that both can be read in one frame.
 * The copy tests that read pixels lay a black box under the scene, so that a place a node has left
 * reads black again.
 */
#include "scene/copy_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/image32.h"
#include "scene/color_node.h"
#include "script/values/command_value.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/opaque_colours.h"
#include "tests/support/scene_frame_driver.h"
#include "tools/scene_sheet/sheet_nodes.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;
using sheet::Place;

using test::kBlack;
using test::kRed;
using test::kGreen;

std::unique_ptr<CColorNode> Box(double x, double y, int32_t w, int32_t h, uint32_t color, int z = 0) {
  return std::make_unique<CColorNode>(x, y, z, w, h, color, kBlendNormal);
}

// The fixed z of 5 puts a copy above the boxes at 0 and the backdrop at -100.
std::unique_ptr<CCopyNode> Copy(double x, double y, const std::string& target) {
  return std::make_unique<CCopyNode>(x, y, 5, target);
}

// Red lies in bits 16 to 23. The opacity tests use white, so this one channel stands for the
// others.
int Red(uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }

// A driver whose picture is repainted black wherever a frame redraws.
struct CBackedDriver : CSceneFrameDriver {
  // The z of -100 keeps the backdrop behind the nodes under test. It also answers hits, so a point
  // that nothing else covers gives "bg".
  CBackedDriver() { AddObject("bg", Box(0, 0, 800, 600, kBlack, -100)); }
};

TEST(CopyNodeTest, ShowsTheTargetLiveAtTheCopysPlace) {
  CBackedDriver driver;
  CNode& target = driver.AddObject("t", std::make_unique<CNode>(10, 10, 0));
  CColorNode& box = Place(target, "box", Box(0, 0, 20, 20, kRed));
  CCopyNode& copy = driver.AddObject("c", Copy(300, 300, "t"));
  driver.RunFrame();
  EXPECT_EQ(copy.GetTarget(), &target);
  // The rectangle is in the copy's own space and leaves out the target's position: the target
  // stands at (10, 10), yet the box starts at 0. On screen the copied box therefore covers 300 to
  // 320, and 325 is still black.
  EXPECT_EQ(copy.GetDrawRect(), (CIntRect{0, 0, 20, 20}));
  EXPECT_EQ(driver.GetPicture().GetPixel(305, 305), kRed);
  EXPECT_EQ(driver.GetPicture().GetPixel(15, 15), kRed);
  EXPECT_EQ(driver.GetPicture().GetPixel(325, 305), kBlack);
  box.SetColor(kGreen);
  // Moves the box inside the target without touching the copy. The copied box now covers x from
  // 310 to 330, so 325 turns green and 305 falls back to the backdrop.
  box.SetPosition(10, 0);
  driver.RunFrame(16);
  EXPECT_EQ(driver.GetPicture().GetPixel(325, 305), kGreen);
  EXPECT_EQ(driver.GetPicture().GetPixel(305, 305), kBlack);
  EXPECT_EQ(driver.HitNameAt(325, 305), "c");
}

TEST(CopyNodeTest, TheTargetsOpacityAppliesOnce) {
  CBackedDriver driver;
  CColorNode& target = driver.AddObject("t", Box(0, 0, 10, 10, 0xFFFFFFFFu));
  target.SetAlpha(0.5);
  CCopyNode& copy = driver.AddObject("c", Copy(100, 0, "t"));
  driver.RunFrame();
  const uint32_t original = driver.GetPicture().GetPixel(5, 5);
  // White at opacity 0.5 over black gives about 0x7F. The copy must show the same value; applying
  // the target's opacity a second time would give about 0x3F.
  EXPECT_NEAR(Red(original), 0x7F, 1);
  EXPECT_EQ(driver.GetPicture().GetPixel(105, 5), original);
  // The copy's own opacity multiplies in once more.
  copy.SetAlpha(0.5);
  driver.RunFrame(16);
  // 255 x 0.5 x 0.5 is about 63, or 0x3F.
  EXPECT_NEAR(Red(driver.GetPicture().GetPixel(105, 5)), 0x3F, 1);
}

TEST(CopyNodeTest, DrawsNothingOnceTheTargetIsGone) {
  CBackedDriver driver;
  driver.AddObject("t", Box(0, 0, 10, 10, kRed));
  CCopyNode& copy = driver.AddObject("c", Copy(100, 0, "t"));
  driver.RunFrame();
  EXPECT_EQ(driver.GetPicture().GetPixel(105, 5), kRed);
  driver.Root().RemoveByPath("t");
  driver.RunFrame(16);
  driver.RunFrame(16);
  // The copy stays in the scene after its target has left: it gives up the pointer, its rectangle
  // becomes empty and a hit at its place falls through to the backdrop.
  EXPECT_EQ(copy.GetTarget(), nullptr);
  EXPECT_EQ(driver.GetPicture().GetPixel(105, 5), kBlack);
  EXPECT_EQ(driver.GetPicture().GetPixel(5, 5), kBlack);
  EXPECT_EQ(driver.HitNameAt(105, 5), "bg");
  EXPECT_TRUE(copy.GetDrawRect().IsEmpty());
}

TEST(CopyNodeTest, CopiesOfEachOtherEndTheirRecursion) {
  CBackedDriver driver;
  CNode& group = driver.AddObject("g", std::make_unique<CNode>(0, 0, 0));
  Place(group, "box", Box(0, 0, 10, 10, kRed));
  driver.AddObject("a", Copy(200, 0, "g"));
  // b sits inside a's target and copies a: drawing either would go round for ever.
  Place(group, "b", Copy(0, 100, "a"));
  driver.RunFrame();
  driver.RunFrame(16);
  EXPECT_EQ(driver.GetPicture().GetPixel(5, 5), kRed);
  EXPECT_EQ(driver.GetPicture().GetPixel(205, 5), kRed);
  // g shows b, b shows a, a shows g without b again: each copy stops where it would meet itself.
  EXPECT_EQ(driver.GetPicture().GetPixel(5, 105), kRed);
  // Inside a's picture of g, b would have to show a again, so nothing is drawn at b's place, 200 +
  // 5 across and 100 + 5 down.
  EXPECT_EQ(driver.GetPicture().GetPixel(205, 105), kBlack);
  EXPECT_EQ(driver.HitNameAt(205, 5), "a");
  // The hit test has to end its recursion as well. A nested node answers with its path from the
  // root.
  EXPECT_EQ(driver.HitNameAt(5, 105), "g/b");
}

TEST(CopyNodeTest, TargetMustExistAndMustNotHoldTheCopy) {
  CSceneFrameDriver driver;
  CNode& parent = driver.AddObject("p", std::make_unique<CNode>(0, 0, 0));
  // A target that is not found fails with 53. One that contains the copy fails with 58, and a copy
  // that names itself counts as containing itself.
  ExpectInternalError([&] { driver.AddObject("c", Copy(0, 0, "none")); }, 20031, 53);
  ExpectInternalError([&] { Place(parent, "c", Copy(0, 0, "p")); }, 20031, 58);
  ExpectInternalError([&] { driver.AddObject("self", Copy(0, 0, "self")); }, 20031, 58);
}

TEST(SnapshotNodeTest, WholeStageWithItsOwnOldPicture) {
  CSceneFrameDriver driver;
  driver.AddObject("a", Box(0, 0, 100, 100, kRed));
  CSnapshotNode& snapshot = driver.AddObject("s", std::make_unique<CSnapshotNode>(200, 0, 1, kBlendNormal, false));
  driver.RunFrame();
  // Until the first command the node has no picture, so its rectangle is empty and it draws
  // nothing.
  EXPECT_TRUE(snapshot.GetDrawRect().IsEmpty());
  EXPECT_EQ(driver.GetPicture().GetPixel(250, 50), kBlack);
  // Without a "target" parameter the command takes the whole stage, hence the rectangle of 800 x
  // 600. The box at 0 to 100 then shows again at 200 to 300.
  snapshot.OnCommand(CCommandValue("Snapshot"));
  driver.RunFrame(16);
  EXPECT_EQ(snapshot.GetDrawRect(), (CIntRect{0, 0, 800, 600}));
  EXPECT_EQ(driver.GetPicture().GetPixel(250, 50), kRed);
  // A second snapshot takes the node too, showing the first one: the box at 0, its first
  // picture at 200 and, in the second picture shown at 200, that one again at 400.
  snapshot.OnCommand(CCommandValue("Snapshot"));
  driver.RunFrame(16);
  EXPECT_EQ(driver.GetPicture().GetPixel(50, 50), kRed);
  EXPECT_EQ(driver.GetPicture().GetPixel(250, 50), kRed);
  EXPECT_EQ(driver.GetPicture().GetPixel(450, 50), kRed);
  // A third generation would stand at 600 to 700, but the second picture holds just two. 350 lies
  // in the gap between the boxes that end at 300 and start at 400.
  EXPECT_EQ(driver.GetPicture().GetPixel(650, 50), 0u);
  EXPECT_EQ(driver.GetPicture().GetPixel(350, 50), 0u);
  snapshot.OnCommand(CCommandValue("Other"));
  EXPECT_EQ(snapshot.GetKind(), kNodeKindSnapshot);
}

TEST(SnapshotNodeTest, SnapshotsDrawOverEachOther) {
  CSceneFrameDriver driver;
  driver.AddObject("a", Box(0, 0, 10, 10, 0x80FFFFFFu));
  CSnapshotNode& snapshot = driver.AddObject("s", std::make_unique<CSnapshotNode>(200, 0, 1, kBlendNormal, false));
  CCommandValue command("Snapshot");
  // The parameter limits the picture to the node "a" instead of the whole stage.
  command.AddParam("target", std::string("a"));
  snapshot.OnCommand(command);
  driver.RunFrame();
  EXPECT_NEAR(Red(driver.GetPicture().GetPixel(205, 5)), 0x80, 2);
  snapshot.OnCommand(command);
  driver.RunFrame(16);
  // The second picture is laid over the first, not put in its place: 0x80 plus half of the
  // remaining 0x7F gives about 0xC0. A replaced picture would read 0x80 again.
  EXPECT_NEAR(Red(driver.GetPicture().GetPixel(205, 5)), 0xC0, 2);
  CCommandValue missing("Snapshot");
  missing.AddParam("target", std::string("none"));
  // The missing target is reported by the command itself, before a frame runs.
  ExpectInternalError([&] { snapshot.OnCommand(missing); }, 20094, 100);
}

}  // namespace
}  // namespace kvq
