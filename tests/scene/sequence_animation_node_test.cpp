/*
 * Plays image sequences read from a definition inside a pack file and checks the frame shown, its
 * rectangle, the pixels drawn and the time left. The fixture writes the pack; Add or AddEx puts a
 * node into a driver and runs one frame, and the tests then pass time with RunFrame. One kind of
 * node plays the action that a command names, the other plays "Main" at an interval given to its
 * constructor. The last tests cover the cached definition's use count and hit tests.
 */
#include "scene/sequence_animation_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/blend_mode.h"
#include "graphics/image32.h"
#include "scene/animation_definition.h"
#include "script/values/command_value.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;

// a.bmp: 2 x 1 red; b.bmp: 3 x 1 blue, green, white; and the definition def.txt in anim.dat.
class SequenceAnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    // An image line gives a name, a file and the anchor, so b hangs one column to the left of its
    // node. The two lines after the actions, which belong to no named action, make up "Main": b
    // first, then a. The second definition lacks them and so has no "Main".
    const std::string definition =
        "image \"a\", \"a.bmp\", 0, 0\r\n"
        "image \"b\", \"b.bmp\", 1, 0\r\n"
        "action Once, interval = 100 { image \"a\" image \"b\" blank 1 image \"b\", flip_h = true }\r\n"
        "action Loop, repeat = true, interval = 50 { image \"a\" image \"b\" }\r\n"
        "action Flip, interval = 10 { image \"b\" image \"b\", flip_h = true }\r\n"
        "action Empty {}\r\n"
        "\"b.bmp\", 1, 0\r\n"
        "\"a.bmp\", 0, 0\r\n";
    const std::string noMain = "action Empty {}\r\n";
    // The archive's name without its extension serves as a folder in the paths: anim\def.txt is
    // def.txt inside anim.dat.
    m_folder.WriteFile(
        "anim.dat",
        BuildPackArchive(kPackFormatV5, "anim.dat",
                         {{"a.bmp", test::WriteBmp(test::BmpFromRows(40, 24, 0, {{0xFF0000, 0xFF0000}}))},
                          {"b.bmp", test::WriteBmp(test::BmpFromRows(40, 24, 0, {{0x0000FF, 0x00FF00, 0xFFFFFF}}))},
                          {"def.txt", test::Bytes(definition.begin(), definition.end())},
                          {"nomain.txt", test::Bytes(noMain.begin(), noMain.end())}}));
  }

  // Puts a node at (10, 10), names its action and runs one frame, which draws the first picture.
  // That frame uses up no time of the action, so the tests count from 0.
  CSequenceAnimationNode& Add(CSceneFrameDriver& driver, const std::string& action) {
    CSequenceAnimationNode& node = driver.AddObject(
        "anim",
        std::make_unique<CSequenceAnimationNode>(10, 10, 0, CFilePath("anim\\def.txt"), true, kBlendNormal, false));
    node.OnCommand(CCommandValue(action));
    driver.RunFrame();
    return node;
  }

  CTempGameFolder m_folder;
};

TEST_F(SequenceAnimationTest, FramesAtFixedTimesAndTheEndOfAnAction) {
  CSceneFrameDriver driver;
  CSequenceAnimationNode& node = Add(driver, "Once");
  EXPECT_EQ(node.GetShownIndex(), 0);
  // The red picture covers columns 10 and 11. The mask drops the alpha byte from the comparison.
  EXPECT_EQ(driver.GetPicture().GetPixel(11, 10) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(node.GetDrawRect(), (CIntRect{0, 0, 2, 1}));

  // At 100 ms a frame, 150 ms are in the second one.
  driver.RunFrame(150);
  EXPECT_EQ(node.GetShownIndex(), 1);
  EXPECT_EQ(node.GetDrawRect(), (CIntRect{-1, 0, 2, 1}));  // anchored at its second column
  // The anchor moves the picture one column left of the node's 10, so its blue first column is at
  // 9.
  EXPECT_EQ(driver.GetPicture().GetPixel(9, 10) & 0xFFFFFFu, 0x0000FFu);

  driver.RunFrame(100);  // 250 ms: the third frame, a blank one
  EXPECT_EQ(node.GetShownIndex(), 2);
  EXPECT_EQ(node.GetPicture(), nullptr);
  EXPECT_TRUE(node.IsBusy(kGroupAny));
  // Four frames of 100 ms make 400, of which 250 have passed.
  EXPECT_EQ(node.GetRestTime(kGroupAny), 150u);
  // An animation occupies the appearance group, so waiting for moves doesn't wait for it.
  EXPECT_FALSE(node.IsBusy(kGroupMove));

  driver.RunFrame(150);  // 400 ms: the last frame stays
  EXPECT_EQ(node.GetShownIndex(), 3);
  EXPECT_TRUE(node.HasEnded());
  EXPECT_FALSE(node.IsBusy(kGroupAny));
  EXPECT_EQ(node.GetRestTime(kGroupAny), 0u);
  // Flipped, the anchor counts from the right: 3 - 1.
  EXPECT_EQ(node.GetDrawRect(), (CIntRect{-2, 0, 1, 1}));
  driver.RunFrame(1000);
  EXPECT_EQ(node.GetShownIndex(), 3);
}

TEST_F(SequenceAnimationTest, RepeatingActionsNeverEnd) {
  CSceneFrameDriver driver;
  CSequenceAnimationNode& node = Add(driver, "Loop");
  driver.RunFrame(175);
  EXPECT_EQ(node.GetShownIndex(), 1);  // 175 / 50 = 3, the second of two
  EXPECT_TRUE(node.IsBusy(kGroupAppearance));
  // A repeating action has no end to count down to, so a fixed value stands for the rest.
  EXPECT_EQ(node.GetRestTime(kGroupAny), kEndlessRestTime);
}

TEST_F(SequenceAnimationTest, CommandsRestartKnownActionsOnly) {
  CSceneFrameDriver driver;
  CSequenceAnimationNode& node = Add(driver, "Loop");
  // 60 ms are in the second frame of 50. The unknown "Dance" must leave both the action and this
  // place in it, while "Once" starts again at frame 0.
  driver.RunFrame(60);
  node.OnCommand(CCommandValue("Dance"));
  driver.RunFrame();
  EXPECT_EQ(node.GetActionName(), "Loop");
  EXPECT_EQ(node.GetShownIndex(), 1);
  node.OnCommand(CCommandValue("Once"));
  driver.RunFrame();
  EXPECT_EQ(node.GetActionName(), "Once");
  EXPECT_EQ(node.GetShownIndex(), 0);
}

TEST_F(SequenceAnimationTest, HiddenNodesDoNotAdvance) {
  CSceneFrameDriver driver;
  CSequenceAnimationNode& node = Add(driver, "Once");
  node.SetVisible(false, false);
  // Shown, the node would have reached the third frame in this time.
  driver.RunFrame(250);
  node.Show();
  driver.RunFrame();
  EXPECT_EQ(node.GetShownIndex(), 0);
}

TEST_F(SequenceAnimationTest, FlipsOfTheSameImageRedrawWithoutReloading) {
  CSceneFrameDriver driver;
  CSequenceAnimationNode& node = Add(driver, "Flip");
  // The same pointer after the flip shows that the picture was kept. The pixels must still change,
  // so a flip alone has to cause a redraw.
  const CImage32* picture = node.GetPicture();
  // Unflipped, columns 9 to 11 are blue, green and white. Flipped, the anchor is 3 - 1 = 2, so
  // columns 8 to 10 are white, green and blue.
  EXPECT_EQ(driver.GetPicture().GetPixel(9, 10) & 0xFFFFFFu, 0x0000FFu);
  driver.RunFrame(10);
  EXPECT_EQ(node.GetPicture(), picture);
  EXPECT_EQ(driver.GetPicture().GetPixel(8, 10) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(driver.GetPicture().GetPixel(10, 10) & 0xFFFFFFu, 0x0000FFu);
}

TEST_F(SequenceAnimationTest, ActionsWithoutFramesOrMissingHaveEnded) {
  // "Empty" has no frames in either definition; the node must count as ended and not keep a wait
  // going.
  for (const char* path : {"anim\\def.txt", "anim\\nomain.txt"}) {
    CSceneFrameDriver driver;
    CSequenceAnimationNode& node = driver.AddObject(
        "anim", std::make_unique<CSequenceAnimationNode>(0, 0, 0, CFilePath(path), true, kBlendNormal, false));
    node.OnCommand(CCommandValue("Empty"));
    driver.RunFrame(100);
    EXPECT_TRUE(node.HasEnded()) << path;
    EXPECT_EQ(node.GetPicture(), nullptr) << path;
    EXPECT_FALSE(node.IsBusy(kGroupAny)) << path;
  }
}

// Like Add, but without a command, since this node plays "Main" by itself.
CSequenceAnimationExNode& AddEx(CSceneFrameDriver& driver, const char* path, double interval, bool loop) {
  CSequenceAnimationExNode& node =
      driver.AddObject("ex", std::make_unique<CSequenceAnimationExNode>(10, 10, 0, CFilePath(path), interval, loop,
                                                                        true, kBlendNormal, false));
  driver.RunFrame();
  return node;
}

TEST_F(SequenceAnimationTest, ExNodePlaysMainAtItsOwnRate) {
  CSceneFrameDriver driver;
  CSequenceAnimationExNode& node = AddEx(driver, "anim\\def.txt", 20, false);
  EXPECT_EQ(node.GetShownIndex(), 0);
  // The first frame of "Main" is b, with its anchor in the second column.
  EXPECT_EQ(node.GetDrawRect(), (CIntRect{-1, 0, 2, 1}));
  // This kind of node ignores the command and stays with "Main".
  node.OnCommand(CCommandValue("Once"));
  driver.RunFrame(25);
  EXPECT_EQ(node.GetActionName(), "Main");
  EXPECT_EQ(node.GetShownIndex(), 1);
  // Two frames of 20 ms make 40, less the 25 passed. The next 20 ms bring it to 45, past the end.
  EXPECT_EQ(node.GetRestTime(kGroupAny), 15u);
  driver.RunFrame(20);
  EXPECT_TRUE(node.HasEnded());
  EXPECT_FALSE(node.IsBusy(kGroupAny));

  CSceneFrameDriver other;
  CSequenceAnimationExNode& looping = AddEx(other, "anim\\def.txt", 20, true);
  other.RunFrame(45);
  // 45 / 20 is 2, which wraps to the first of the two frames.
  EXPECT_EQ(looping.GetShownIndex(), 0);
  EXPECT_EQ(looping.GetRestTime(kGroupAny), kEndlessRestTime);
}

TEST_F(SequenceAnimationTest, ExNodeWaitsForAMissingMainAndNeverDividesByItsInterval) {
  CSceneFrameDriver driver;
  CSequenceAnimationExNode& waiting = AddEx(driver, "anim\\nomain.txt", 20, true);
  // Without a "Main" the node neither plays nor ends, so it stays busy however much time passes.
  driver.RunFrame(100);
  EXPECT_FALSE(waiting.HasEnded());
  EXPECT_TRUE(waiting.IsBusy(kGroupAny));
  CSceneFrameDriver still;
  // With an interval of 0 no frame number can be worked out from the time, so the first frame
  // stays.
  CSequenceAnimationExNode& node = AddEx(still, "anim\\def.txt", 0.0, true);
  still.RunFrame(1000);
  EXPECT_EQ(node.GetShownIndex(), 0);
}

// A negative interval counts frames below zero as unsigned numbers: a looping node steps back
// through "Main" (two frames), a node that does not loop has ended at its last frame once a
// whole interval has passed.
TEST_F(SequenceAnimationTest, ANegativeIntervalWrapsTheFrameNumber) {
  // 1000 / -5 is -200, as an unsigned 32-bit number 2^32 - 200, which is even and gives frame 0;
  // 1005 gives -201, which is odd, and frame 1. Without a loop, 4 / -5 is cut to 0, while 5 / -5
  // is -1, a huge number past the end, so the last frame stays.
  const struct {
    bool loop;
    uint32_t elapsed;
    int32_t shown;
    bool ended;
  } cases[] = {{true, 1000, 0, false}, {true, 1005, 1, false}, {false, 4, 0, false}, {false, 5, 1, true}};
  for (const auto& c : cases) {
    CSceneFrameDriver driver;
    CSequenceAnimationExNode& node = AddEx(driver, "anim\\def.txt", -5.0, c.loop);
    driver.RunFrame(c.elapsed);
    EXPECT_EQ(node.GetShownIndex(), c.shown) << c.loop << " " << c.elapsed;
    EXPECT_EQ(node.HasEnded(), c.ended) << c.loop << " " << c.elapsed;
    // At 4 ms the node that doesn't loop has not ended and still isn't busy.
    EXPECT_EQ(node.IsBusy(kGroupAny), c.loop) << "a negative interval plays no time";
    if (!c.loop) {
      EXPECT_EQ(node.GetRestTime(kGroupAny), 0u);
    }
  }
}

TEST_F(SequenceAnimationTest, DefinitionIsHeldWhileStarted) {
  {
    CSceneFrameDriver driver;
    CSequenceAnimationNode& node = Add(driver, "Once");
    EXPECT_EQ(GetAnimationDefinitionCache().GetCount(CFilePath("anim\\def.txt")), 1);
    node.Finalize();
    EXPECT_EQ(GetAnimationDefinitionCache().GetCount(CFilePath("anim\\def.txt")), 0);
    // Started again, the node holds the definition once more, so the count of 0 after the block
    // shows that destroying the driver with its node releases it.
    node.Start();
  }
  EXPECT_EQ(GetAnimationDefinitionCache().GetCount(CFilePath("anim\\def.txt")), 0);
  GetAnimationDefinitionCache().Purge();
}

TEST_F(SequenceAnimationTest, HitTestsFollowTheAnchorAndTheFlips) {
  CSceneFrameDriver driver;
  CSequenceAnimationNode& node = Add(driver, "Flip");
  node.SetHitMode(kHitRect);
  const CDrawTransform identity;
  // The rectangle covers 9 to 12 across before the flip and 8 to 11 after it, so 8.5 changes from
  // outside to inside and 11.5 is outside.
  EXPECT_TRUE(node.ContainsPoint(9.5, 10.5, identity, false));
  EXPECT_FALSE(node.ContainsPoint(8.5, 10.5, identity, false));
  driver.RunFrame(10);
  EXPECT_TRUE(node.ContainsPoint(8.5, 10.5, identity, false));
  EXPECT_FALSE(node.ContainsPoint(11.5, 10.5, identity, false));
}

}  // namespace
}  // namespace kvq
