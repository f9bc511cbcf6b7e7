// The play screen's reading modes on the virtual clock: the auto mode's speed ladder and held
// waits, the short skip, the pictures of the hide modes, the history steps back through a story
// and forward again, and the quick-save slot with a good, a damaged and an unwritable file.
#include "game/screens/play_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/scenario/script_stage_node.h"
#include "game/screens/scenario_flow_screen.h"
#include "game/screens/title_screen.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "graphics/image32.h"
#include "platform/win_types.h"
#include "scene/image_node.h"
#include "script/runtime/class_node.h"
#include "tests/support/game_screen_fixture.h"
#include "tests/support/opaque_colours.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {
namespace {

// Each page of the menu that shows the auto mode leaves its number in $1; the hide modes ask
// for their pictures.
const char kReadingMenu[] =
    "page Main {\n"
    "  CreateNode(\"Menu\", 0, 0, 0);\n"
    "  CreateColor(\"Menu/Bar\", 0, 0, 580, 800, 20, lime);\n"
    "  CreateButton(\"Menu/Skip\", 0, 600, 580, \"Plain\");\n"
    "}\n"
    "class Plain {\n  method OnUp { }\n}\n"
    "page ToSkip1 { Operate($1 = 1); }\n"
    "page ToSkip2 { Operate($1 = 2); }\n"
    "page ToSkip3 { Operate($1 = 3); }\n"
    "page ToSkip4 { Operate($1 = 4); }\n"
    "page ToSkip5 { Operate($1 = 5); }\n"
    "page ToSkip6 { Operate($1 = 6); }\n"
    "page ToSkipMax { Operate($1 = 7); }\n"
    "page EndSkip { Operate($1 = 0); }\n"
    "page ToHideText { System(\"CreateHideImage_Text\"); }\n"
    "page ToHideAll { System(\"CreateHideImage_All\"); }\n";

// Two chapters, each a full-screen colour that counts its runs and waits for a click.
const char kChapterOne[] = "page Main { CreateColor(\"P\", 0, 0, 0, 800, 600, red); Operate(@1 = @1 + 1); WaitKey(); }\n";
// The colours tell which chapter is on the screen, and Play(1) and Play(2) read the counters @1
// and @2. A history step must therefore put both the picture and the variables right.
const char kChapterTwo[] = "page Main { CreateColor(\"Q\", 1, 0, 0, 800, 600, blue); Operate(@2 = @2 + 1); WaitKey(); }\n";

using test::kRed;
using test::kBlue;
using test::kBlack;

// A test either runs one scenario of its own with Begin or the two-chapter story with StartStory.
// The second goes through the flow screen, which gives the scenes their labels and takes the
// snapshots that the history steps need.
class PlayScreenReadingTest : public test::GameScreenFixture {
 protected:
  void SetUp() override { WriteArchive("mn", {{"Menu.txt", kReadingMenu}}); }
  // A change of the game settings, made once the first screen has read them.
  void ChangeConfig(const std::function<void(GameConfigData&)>& change) { m_config = change; }
  void TurnCautionsOff() {
    ChangeConfig([](GameConfigData& data) {
      data.IsCautionRestart = data.IsCautionBefore = data.IsCautionReturn = data.IsCautionQuickLoad = false;
    });
  }
  void ApplyConfig() {
    // Without a stored change there is nothing to call, and calling an empty std::function would
    // throw.
    if (!m_config) return;
    GameConfigData data;
    GameConfig().CopyTo(data);
    m_config(data);
    GameConfig().Apply(data);
  }
  // A play screen alone on the scenario, above a game screen.
  CPlayScreen& Begin(const std::string& scenario) {
    WriteArchive("sc", {{"s.txt", scenario}});
    m_stack.Start(std::make_unique<CGameScreen>(CFilePath()));
    // Applied between the two screens: after the first has read the settings and before the play
    // screen starts with them.
    ApplyConfig();
    auto screen = std::make_unique<CPlayScreen>(CFilePath("sc/s.txt"));
    // The move hands over the pointer and leaves the screen where it is, so this reference stays
    // good while the stack keeps the screen.
    CPlayScreen& play = *screen;
    m_stack.Push(std::move(screen));
    return play;
  }
  // The two-chapter story started as a new game does.
  CPlayScreen& StartStory() {
    WriteArchive("Ti", {{"title_long.txt", "page Main { }\n"}});
    WriteArchive("sc", {{"a.txt", kChapterOne}, {"b.txt", kChapterTwo}});
    // The names in brackets become the play data's labels, which the tests read as "one" and
    // "two".
    WriteArchive("System", {{"Scene.txt", "#base_path \"../sc\"\nscene { [one] KVQ(\"a.txt\"); [two] KVQ(\"b.txt\"); }\n"}});
    m_stack.Start(std::make_unique<CTitleScreen>());
    ApplyConfig();
    m_stack.Replace(std::make_unique<CScenarioFlowScreen>(CFilePath("System/Scene.txt")));
    // The flow screen has put the first chapter's play screen on top by now, and no frame is
    // needed for it.
    return *Top<CPlayScreen>();
  }
  void Next() {
    // The click answers the chapter's WaitKey, and the frames let the next scene take over.
    Click(400, 300);
    Frames(2, 17);
  }
  void Event(const std::string& name) {
    // The top screen is looked up anew for each event, because a history step or a quick load can
    // put another play screen in its place.
    Top<CPlayScreen>()->OnCommand(CCommandValue(name));
    Frames(2, 17);
  }
  // The colour the top play screen shows at the point.
  uint32_t Shown(int x, int y) {
    std::unique_ptr<CImage32> picture = Top<CPlayScreen>()->TakeSnapshot();
    return picture->GetPixel(x, y);
  }
  bool SkipLocked(CPlayScreen& play) {
    // The first "Menu" is the menu's stage and the second is the node that the script creates in
    // it.
    auto* button = dynamic_cast<CClassNode*>(play.GetRoot().FindDescendant("Menu/Menu/Skip"));
    // A missing button counts as not locked.
    return button && button->IsLocked();
  }
  std::string QuickSaveFile() const { return m_folder.GetPath() + "UserData/Play0001.dat"; }

  std::function<void(GameConfigData&)> m_config;
};

TEST_F(PlayScreenReadingTest, SkipClimbsTheSpeedLadderAndRAutoStepsDown) {
  CPlayScreen& play = Begin("page Main { wait 100000; }\n");
  // The speed doubles at each step, so step n runs at 2 to the power n - 1 and calls page ToSkip
  // n. The fifth is 16, and the sixth, 32, is checked on its own below.
  const float speeds[] = {1, 2, 4, 8, 16};
  for (int i = 0; i < 5; ++i) {
    play.OnCommand(CCommandValue("Skip"));
    EXPECT_TRUE(GetPlayAutoMode());
    EXPECT_EQ(GetPlayAutoSpeed(), speeds[i]);
    EXPECT_EQ(System(1), i + 1) << "the page that shows the speed";
    EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), speeds[i]);
  }
  EXPECT_FALSE(SkipLocked(play));
  play.OnCommand(CCommandValue("Skip"));
  EXPECT_EQ(GetPlayAutoSpeed(), 32.0f);
  EXPECT_EQ(System(1), 6);
  EXPECT_TRUE(SkipLocked(play)) << "the top speed locks the Skip button";
  play.OnCommand(CCommandValue("Skip"));
  EXPECT_EQ(GetPlayAutoSpeed(), 32.0f) << "32 stays";
  // One step down halves the speed, from 32 to 16, which is the fifth page again.
  play.OnCommand(CCommandValue("RAuto"));
  EXPECT_EQ(GetPlayAutoSpeed(), 16.0f);
  EXPECT_EQ(System(1), 5);
  EXPECT_FALSE(SkipLocked(play));
  play.OnCommand(CCommandValue("AutoMax"));
  EXPECT_FALSE(GetPlayAutoMode()) << "AutoMax in the auto mode ends it";
  EXPECT_EQ(System(1), 0);
  play.OnCommand(CCommandValue("AutoMax"));
  EXPECT_EQ(GetPlayAutoSpeed(), 32.0f);
  // The speed is the same 32 as at the top of the ladder, but this way in has its own page,
  // ToSkipMax, which leaves 7 instead of 6.
  EXPECT_EQ(System(1), 7);
  play.OnCommand(CCommandValue("Cancel"));
  EXPECT_FALSE(GetPlayAutoMode());
  EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), 1.0);
}

TEST_F(PlayScreenReadingTest, ANewScreenShowsTheAutoModeItInherits) {
  SetPlayAutoMode(true, 8.0f);
  CPlayScreen& play = Begin("page Main { wait 100000; }\n");
  // 8 is the fourth speed of the ladder, so the new screen must have called ToSkip4 by itself.
  EXPECT_EQ(System(1), 4);
  EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), 8.0);
}

TEST_F(PlayScreenReadingTest, SkipAnswersThePendingWait) {
  CPlayScreen& play = Begin("page Main { WaitKey(); Operate(@1 = 1); wait 100000; }\n");
  // The story runs up to its first wait when the screen is pushed, so the wait is there before any
  // frame.
  ASSERT_TRUE(play.IsKeyWaiting());
  play.OnCommand(CCommandValue("Skip"));
  Frames(1, 17);
  EXPECT_EQ(Play(1), 1);
}

// The wheel turned toward the player (the short-skip function by default) answers a pending
// wait instead of skipping.
TEST_F(PlayScreenReadingTest, TheShortSkipFunctionAnswersAPendingWait) {
  CPlayScreen& play = Begin("page Main { WaitKey(); Operate(@1 = 1); wait 100000; }\n");
  ASSERT_TRUE(play.IsKeyWaiting());
  // As a 16-bit word -120 is 0xFF88, which belongs in the high half of wParam.
  m_stack.OnMessage(nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16, 0);
  Frames(1, 17);
  EXPECT_EQ(Play(1), 1);
  // With no wait pending, the same turn would have entered the short skip.
  EXPECT_EQ(play.GetState(), kPlayStatePlay);
}

// The held wait runs in the scenario's time: at speed 4 a second's hold passes in 250 ms.
TEST_F(PlayScreenReadingTest, TheAutoModeHoldsEachWaitForTheSkipWaitAtItsSpeed) {
  ChangeConfig([](GameConfigData& data) { data.SkipWait = 1000; });
  SetPlayAutoMode(true, 4.0f);
  Begin("page Main { WaitKey(); Operate(@1 = 1); }\n");
  // 14 frames of 17 ms are 238 ms, or 952 ms at speed 4, just short of the 1000. Two more make 272
  // ms, or 1088, and the wait is over.
  Frames(14, 17);
  EXPECT_EQ(Play(1), 0) << "238 ms";
  Frames(2, 17);
  EXPECT_EQ(Play(1), 1) << "272 ms";
}

TEST_F(PlayScreenReadingTest, WithoutASkipWaitTheAutoModeAnswersAtOnce) {
  ChangeConfig([](GameConfigData& data) { data.SkipWait = 0; });
  SetPlayAutoMode(true, 1.0f);
  CPlayScreen& play = Begin("page Main { WaitKey(); Operate(@1 = 1); WaitKey(); Operate(@2 = 1); wait 100000; }\n");
  EXPECT_FALSE(play.GetGameStage()->IsHoldRunning());
  Frames(1, 17);
  // Both waits are answered within a single frame, so the answer itself takes up no frame.
  EXPECT_EQ(Play(2), 1);
}

TEST_F(PlayScreenReadingTest, EndingTheAutoModeDuringItsHoldLeavesAClickWait) {
  SetPlayAutoMode(true, 1.0f);
  CPlayScreen& play = Begin("page Main { WaitKey(); Operate(@1 = 1); wait 100000; }\n");
  // The test sets no hold of its own, so the settings' SkipWait must be above 0 for this to be
  // true.
  ASSERT_TRUE(play.GetGameStage()->IsHoldRunning());
  play.OnCommand(CCommandValue("Cancel"));
  // 120 frames of 17 ms are 2040 ms. The hold must not run out in the background once the auto
  // mode has ended.
  Frames(120, 17);
  EXPECT_EQ(Play(1), 0) << "two seconds later the story still waits";
  EXPECT_TRUE(play.IsKeyWaiting());
  Click(400, 300);
  Frames(2, 17);
  EXPECT_EQ(Play(1), 1);
}

TEST_F(PlayScreenReadingTest, AShortSkipRacesToTheNextWaitAndEndsThere) {
  ChangeConfig([](GameConfigData& data) { data.IsValidShortSkip = true; });
  CPlayScreen& play = Begin("page Main { wait 3000; Operate(@1 = 1); WaitKey(); Operate(@2 = 1); wait 100000; }\n");
  // The story is in a timed wait and not a key wait, so the click has nothing to answer and starts
  // the skip.
  Click(400, 300);
  EXPECT_EQ(play.GetState(), kPlayStateShortSkip);
  EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), 256.0);
  EXPECT_TRUE(play.GetGameStage()->IsControlLocked());
  // At tempo 256 one frame of 17 ms is 4352 ms of story, more than the wait of 3000.
  Frames(1, 17);
  EXPECT_EQ(Play(1), 1) << "3 s of story in one frame";
  EXPECT_EQ(play.GetState(), kPlayStatePlay);
  EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), 1.0);
  EXPECT_FALSE(play.GetGameStage()->IsControlLocked());
  EXPECT_TRUE(play.IsKeyWaiting());
  // The skip ends at the WaitKey without answering it, so the line after it has not run.
  EXPECT_EQ(Play(2), 0);
}

TEST_F(PlayScreenReadingTest, AScriptBreaksTheShortSkip) {
  CPlayScreen& play = Begin("page Main { wait 100000; }\n");
  // Started by a direct call, so the test needs no setting and no input.
  play.BeginShortSkip();
  play.OnCommand(CCommandValue("BreakShortSkip"));
  EXPECT_EQ(play.GetState(), kPlayStatePlay);
  EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), 1.0);
}

// The menu's white wait icon sits at the top left; the story's red square in the middle.
TEST_F(PlayScreenReadingTest, TheHidePicturesLeaveOutTheMenuAndForAllTheStory) {
  CPlayScreen& play = Begin("page Main { CreateColor(\"Sq\", 0, 100, 100, 200, 200, red); WaitKey(); }\n");
  Frames(2, 17);
  play.OnCommand(CCommandValue("HideText"));
  EXPECT_EQ(play.GetState(), kPlayStateHideText);
  auto* text = dynamic_cast<CImageNode*>(play.GetRoot().FindDescendant("HideImage_Text"));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->GetPicture(), nullptr);
  // The point lies in the red square, which covers 100 to 300 both ways. The next one, at y 590,
  // lies in the menu bar, so black there shows that the bar was left out.
  EXPECT_EQ(text->GetPicture()->GetPixel(150, 150), kRed);
  EXPECT_EQ(text->GetPicture()->GetPixel(400, 590), kBlack) << "no menu bar";
  // Noted before the second picture is made, as that picture leaves out both story and menu. The
  // checks below make sure that neither stays hidden afterwards.
  const double menuAlpha = play.GetMenuStage()->GetAlpha();
  play.OnCommand(CCommandValue("HideAll"));
  EXPECT_EQ(play.GetState(), kPlayStateHideAll);
  auto* all = dynamic_cast<CImageNode*>(play.GetRoot().FindDescendant("HideImage_All"));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->GetPicture()->GetPixel(150, 150), kBlack) << "only the black back is left";
  EXPECT_DOUBLE_EQ(play.GetGameStage()->GetStageAlpha(), 1.0) << "the story is drawn again";
  EXPECT_DOUBLE_EQ(play.GetMenuStage()->GetAlpha(), menuAlpha);
  play.OnCommand(CCommandValue("Cancel"));
  EXPECT_EQ(play.GetState(), kPlayStatePlay);
}

TEST_F(PlayScreenReadingTest, HistoryGoesBackToTheSceneAndForwardAgain) {
  TurnCautionsOff();
  StartStory();
  EXPECT_EQ(Shown(400, 300), kRed);
  Next();
  EXPECT_EQ(Shown(400, 300), kBlue);
  EXPECT_EQ(Play(1), 1);
  EXPECT_EQ(Play(2), 1);
  Event("Before");
  EXPECT_EQ(Shown(400, 300), kRed) << "back at chapter one";
  // Going back restores the variables from before the scene ran, and the scene then counts once
  // more: 0 + 1. Without the restoring it would be 2.
  EXPECT_EQ(Play(1), 1) << "with the variables of its start";
  EXPECT_EQ(Play(2), 0);
  EXPECT_EQ(LivePlayData().GetSnapshotCount(), 1);
  Next();
  EXPECT_EQ(Shown(400, 300), kBlue) << "and forward again";
  EXPECT_EQ(Play(2), 1);
  Event("Restart");
  EXPECT_EQ(Shown(400, 300), kBlue);
  EXPECT_EQ(Play(2), 1) << "the scene ran once more from its start";
  // One snapshot for each of the two scenes. Running a scene again must not add a third.
  EXPECT_EQ(LivePlayData().GetSnapshotCount(), 2);
  // Takes the second scene's snapshot off, marks the first one as a choice and puts the second
  // back. Return then has a choice below the current scene to go to.
  LivePlayData().PopSnapshot();
  LivePlayData().MarkLastSnapshotChoice();
  LivePlayData().SetLabel("two");
  LivePlayData().PushSnapshot();
  Event("Return");
  EXPECT_EQ(Shown(400, 300), kRed) << "back to the scene of the last choice";
  EXPECT_EQ(LivePlayData().GetLabel(), "one");
}

TEST_F(PlayScreenReadingTest, HistoryStepsWithoutTheirSceneDoNothing) {
  TurnCautionsOff();
  // Started without the flow screen, so there is no history yet.
  CPlayScreen& play = Begin("page Main { WaitKey(); }\n");
  // A marker in the play data: a step that cleared it before finding its scene missing would lose
  // the 9.
  LivePlayData().GetInts()[5] = 9;
  for (const char* event : {"Before", "Return"}) {
    play.OnCommand(CCommandValue(event));
    EXPECT_EQ(Top<CPlayScreen>(), &play) << event;
    EXPECT_EQ(play.GetState(), kPlayStatePlay) << event;
  }
  EXPECT_EQ(Play(5), 9) << "nothing was cleared";
  LivePlayData().SetLabel("one");
  // A single snapshot is the start of the current scene, so there is still nothing before it.
  LivePlayData().PushSnapshot();
  play.OnCommand(CCommandValue("Before"));
  EXPECT_EQ(play.GetState(), kPlayStatePlay) << "a single snapshot";
}

// A story whose first scene began with the controls off keeps no snapshot of it: Restart clears
// the play data and the story starts again from its first entry.
TEST_F(PlayScreenReadingTest, RestartWithAnEmptyHistoryStartsTheStoryAgain) {
  TurnCautionsOff();
  WriteArchive("sc", {{"a.txt", "page Main { System(\"DisableControl\"); CreateColor(\"P\", 0, 0, 0, 800, 600, red);"
                                " Operate(@1 = @1 + 1); wait 100; System(\"EnableControl\"); WaitKey(); }\n"},
                      {"b.txt", kChapterTwo}});
  WriteArchive("Ti", {{"title_long.txt", "page Main { }\n"}});
  WriteArchive("System", {{"Scene.txt", "#base_path \"../sc\"\nscene { [one] KVQ(\"a.txt\"); [two] KVQ(\"b.txt\"); }\n"}});
  m_stack.Start(std::make_unique<CTitleScreen>());
  ApplyConfig();
  m_stack.Replace(std::make_unique<CScenarioFlowScreen>(CFilePath("System/Scene.txt")));
  // 170 ms of frames take the scene past its wait of 100, so that the controls are on again before
  // Restart is sent.
  Frames(10, 17);
  ASSERT_EQ(LivePlayData().GetSnapshotCount(), 0);
  // This marker must be gone after the restart, when the play data is cleared and the first scene
  // counts from 0 to 1 again.
  LivePlayData().GetInts()[5] = 9;
  Event("Restart");
  Frames(10, 17);
  EXPECT_EQ(Shown(400, 300), kRed) << "the first scene again";
  EXPECT_EQ(Play(1), 1) << "counted from cleared play data";
  EXPECT_EQ(Play(5), 0);
  EXPECT_EQ(LivePlayData().GetLabel(), "one");
}

TEST_F(PlayScreenReadingTest, HistoryStepsAskFirstWhenTheSettingsSaySo) {
  CPlayScreen& play = StartStory();
  Next();
  play.OnCommand(CCommandValue("Before"));
  EXPECT_EQ(play.GetState(), kPlayStateCautionBefore);
  // The question lies on top of the state it was asked in, which is kept for the way back.
  EXPECT_EQ(play.GetStateDepth(), 1u);
  EXPECT_TRUE(play.GetGameStage()->IsControlLocked()) << "the story waits";
}

TEST_F(PlayScreenReadingTest, AQuickLoadReturnsToTheSavedPictureAndVariables) {
  TurnCautionsOff();
  StartStory();
  Event("Clip");
  ASSERT_TRUE(std::filesystem::exists(QuickSaveFile()));
  EXPECT_TRUE(CPlayScreen::QuickSaveExists());
  CPlayData saved;
  ASSERT_TRUE(saved.Load(QuickSavePath()));
  EXPECT_EQ(saved.GetLabel(), "one");
  ASSERT_EQ(saved.GetThumbnail().GetWidth(), 84);
  ASSERT_EQ(saved.GetThumbnail().GetHeight(), 63);
  // The mask drops the alpha byte, so only the colour is compared, at about the middle of the 84
  // by 63 thumbnail.
  EXPECT_EQ(saved.GetThumbnail().GetPixel(42, 31) & 0xFFFFFFu, 0xFF0000u) << "the scene, not the menu";
  // Goes on to chapter two first, so that the load has a picture, a counter and a label to turn
  // back.
  Next();
  EXPECT_EQ(Play(2), 1);
  Event("QuickLoad");
  EXPECT_EQ(Shown(400, 300), kRed);
  EXPECT_EQ(Play(1), 1);
  EXPECT_EQ(Play(2), 0) << "the variables of the saved scene's start";
  EXPECT_EQ(LivePlayData().GetLabel(), "one");
  EXPECT_EQ(CheckpointPlayData().GetLabel(), "one");
}

// A damaged or missing slot leaves the story where it is: one box, the live record kept, and the
// story goes on with the controls given back.
TEST_F(PlayScreenReadingTest, AQuickLoadOfADamagedOrMissingFileLeavesTheGameWhereItIs) {
  TurnCautionsOff();
  CPlayScreen& play = StartStory();
  Event("Clip");
  // The slot holds chapter one while the story stands in chapter two. A load that took effect in
  // part would show in the label, the counters or the colour.
  Next();
  std::filesystem::resize_file(QuickSaveFile(), 100);
  // The damaged file comes first, because the second pass removes it.
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing" : "cut to 100 bytes");
    if (missing) std::filesystem::remove(QuickSaveFile());
    // Made inside the loop, so each pass counts its own box and expects exactly one.
    CRecordedMessageBoxes boxes;
    Event("QuickLoad");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].caption.find("Load Error"), std::string::npos);
    EXPECT_EQ(Top<CPlayScreen>(), &play);
    EXPECT_EQ(play.GetState(), kPlayStatePlay);
    EXPECT_FALSE(play.GetGameStage()->IsControlLocked());
    EXPECT_EQ(LivePlayData().GetLabel(), "two");
    EXPECT_EQ(Play(1), 1);
    EXPECT_EQ(Play(2), 1);
    EXPECT_EQ(Shown(400, 300), kBlue);
  }
  Next();
  EXPECT_NE(Top<CTitleScreen>(), nullptr) << "the story went on to its end";
}

TEST_F(PlayScreenReadingTest, AFailedQuickLoadAfterItsQuestionGoesBackToWhereItWasAsked) {
  CPlayScreen& play = StartStory();
  CRecordedMessageBoxes boxes;
  play.OnCommand(CCommandValue("QuickLoad"));
  ASSERT_EQ(play.GetState(), kPlayStateCautionQuickLoad);
  // Goes to the load as a Yes would. Nothing was saved in this test, so the load fails, and the
  // question's level must be taken off along with it.
  play.ChangeState(kPlayStateQuickLoad);
  EXPECT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(play.GetState(), kPlayStatePlay);
  EXPECT_EQ(play.GetStateDepth(), 0u);
}

TEST_F(PlayScreenReadingTest, AQuickSaveThatCannotBeWrittenShowsOneBoxAndTheStoryGoesOn) {
  CPlayScreen& play = StartStory();
  // A directory under the file's name makes opening it for writing fail.
  std::filesystem::create_directory(QuickSaveFile());
  CRecordedMessageBoxes boxes;
  EXPECT_FALSE(play.QuickSave());
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("30012-649"), std::string::npos) << boxes.GetBoxes()[0].text;
  EXPECT_EQ(play.GetState(), kPlayStatePlay);
}

}  // namespace
}  // namespace kvq
