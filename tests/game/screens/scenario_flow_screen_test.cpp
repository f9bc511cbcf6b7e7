// The flow player on small stories: checkpoints at labelled entries, the next scenario in the
// open play screen, branches and assignments, the end, a loaded game resumed at its label, a
// label the flow lacks, movie entries that are passed over, and a replay.
#include "game/screens/scenario_flow_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/movie_screen.h"
#include "engine/system_config.h"
#include "game/screens/play_screen.h"
#include "game/screens/title_screen.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "tests/support/game_screen_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/test_movies.h"

namespace kvq {
namespace {

class ScenarioFlowTest : public test::GameScreenFixture {
 protected:
  void SetUp() override {
    m_configBefore = GetSystemConfig().GetValues();
    WriteArchive("Ti", {{"title_long.txt", "page Main { }\n"}});
    WriteArchive("mn", {{"Menu.txt", "page Main { }\n"}});
    // Each chapter records that it ran and waits for a click.
    WriteArchive("sc", {{"a.txt", "page Main { Operate(@1 = @1 + 1); WaitKey(); }\n"},
                        {"b.txt", "page Main { Operate(@2 = @1 + 1); WaitKey(); }\n"},
                        {"c.txt", "page Main { Operate(@3 = 1); WaitKey(); }\n"}});
  }
  // Later tests in the process see the configuration as it was.
  void TearDown() override {
    GetSystemConfig().SetValues(m_configBefore);
    GameScreenFixture::TearDown();
  }
  // Starts the story of the flow text (paths start at sc/) in place of a title, as a new game
  // does; prepare changes the game's records after the title has read them.
  void StartFlow(const std::string& flow, const std::function<void()>& prepare = nullptr) {
    WriteArchive("System", {{"Scene.txt", "#base_path \"../sc\"\n" + flow}});
    m_stack.Start(std::make_unique<CTitleScreen>());
    if (prepare) prepare();
    m_stack.Replace(std::make_unique<CScenarioFlowScreen>(CFilePath("System/Scene.txt")));
  }
  static void SetPlayMovie(bool play) {
    SystemConfigValues values = GetSystemConfig().GetValues();
    values.IsPlayMovie = play;
    GetSystemConfig().SetValues(values);
  }
  // The scenario file the play screen on top plays; empty when the top is no play screen.
  std::string Playing() const {
    const auto* play = Top<CPlayScreen>();
    return play ? play->GetScenarioPath().GetRawPath() : std::string();
  }
  // The click that ends the chapter's wait (at the next frame), and the frame in which the
  // chapter's script then ends.
  void NextChapter() {
    Click(400, 300);
    Frames(2, 17);
  }

 private:
  SystemConfigValues m_configBefore;
};

TEST_F(ScenarioFlowTest, EachLabelIsACheckpointAndTheNextScenarioRunsOnTheOpenPlayScreen) {
  StartFlow("scene { [one] KVQ(\"a.txt\"); [two] KVQ(\"b.txt\"); }\n");
  CPlayScreen* play = Top<CPlayScreen>();
  ASSERT_NE(play, nullptr);
  EXPECT_NE(Playing().find("a.txt"), std::string::npos) << Playing();
  EXPECT_EQ(Play(1), 1);
  EXPECT_EQ(LivePlayData().GetLabel(), "one");
  EXPECT_EQ(LivePlayData().GetSnapshotCount(), 1);
  EXPECT_EQ(CheckpointPlayData().GetLabel(), "one");
  EXPECT_EQ(CheckpointPlayData().GetSnapshotCount(), 1);
  NextChapter();
  EXPECT_EQ(Top<CPlayScreen>(), play) << "the same play screen goes on with the next file";
  EXPECT_EQ(Play(2), 2);
  EXPECT_EQ(LivePlayData().GetLabel(), "two");
  EXPECT_EQ(LivePlayData().GetSnapshotCount(), 2);
  EXPECT_EQ(CheckpointPlayData().GetSnapshotCount(), 2);
  NextChapter();
  EXPECT_NE(Top<CTitleScreen>(), nullptr) << "the end of the flow brings the long title";
}

TEST_F(ScenarioFlowTest, OperateAndConditionsChooseTheBranchAndEndStopsTheStory) {
  StartFlow("scene { operate @10 = 2; if (@10 == 1) [a] KVQ(\"a.txt\"); else { [b] KVQ(\"b.txt\"); end; }\n"
            "[c] KVQ(\"c.txt\"); }\n");
  EXPECT_NE(Playing().find("b.txt"), std::string::npos) << Playing();
  EXPECT_EQ(Play(1), 0);
  NextChapter();
  EXPECT_NE(Top<CTitleScreen>(), nullptr) << "end: the title, and c never ran";
  EXPECT_EQ(Play(3), 0);
}

TEST_F(ScenarioFlowTest, AWhileLoopRepeatsAnEntry) {
  StartFlow("scene { while (@1 < 2) [a] KVQ(\"a.txt\"); [c] KVQ(\"c.txt\"); }\n");
  EXPECT_EQ(Play(1), 1);
  NextChapter();
  EXPECT_EQ(Play(1), 2) << "the loop ran the entry again on the same screen";
  NextChapter();
  EXPECT_EQ(Play(3), 1);
  EXPECT_EQ(LivePlayData().GetSnapshotCount(), 3);
}

TEST_F(ScenarioFlowTest, AnEntryWithoutLabelBeginsNoCheckpointAndANewGameCarriesVariable116) {
  StartFlow("scene { [] KVQ(\"a.txt\"); }\n", [] { SystemData().GetInts()[116] = 1; });
  EXPECT_EQ(Play(116), 1);
  EXPECT_EQ(Play(1), 1);
  EXPECT_EQ(LivePlayData().GetLabel(), "");
  EXPECT_EQ(LivePlayData().GetSnapshotCount(), 0);
}

TEST_F(ScenarioFlowTest, ALoadedGameResumesAtItsLabelWithoutASecondSnapshot) {
  StartFlow("scene { [one] KVQ(\"a.txt\"); [two] KVQ(\"b.txt\"); }\n", [] {
    LivePlayData().SetLabel("two");
    LivePlayData().PushSnapshot();
    LivePlayData().GetInts()[1] = 40;
  });
  EXPECT_NE(Playing().find("b.txt"), std::string::npos) << Playing();
  EXPECT_EQ(Play(2), 41) << "the loaded variables stay";
  EXPECT_EQ(LivePlayData().GetSnapshotCount(), 1);
}

// A saved game of a story that has lost the label: the box, then the title instead of the end.
TEST_F(ScenarioFlowTest, ALoadedLabelTheFlowLacksShowsItsBoxAndGoesToTheTitle) {
  CRecordedMessageBoxes boxes;
  StartFlow("scene { [one] KVQ(\"a.txt\"); }\n", [] { LivePlayData().SetLabel("gone"); });
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("30024-854"), std::string::npos) << boxes.GetBoxes()[0].text;
  EXPECT_NE(boxes.GetBoxes()[0].caption.find("Internal Error"), std::string::npos);
  EXPECT_EQ(boxes.GetBoxes()[0].detail,
            "the saved game resumes at the flow label \"gone\", which no entry of \"System/Scene.txt\" has");
  EXPECT_NE(Top<CTitleScreen>(), nullptr);
  EXPECT_EQ(Play(1), 0);
}

TEST_F(ScenarioFlowTest, MovieEntriesArePassedOverWhenMoviesAreOffAndStillBeginTheirCheckpoint) {
  SetPlayMovie(false);
  StartFlow("scene { [m1] Movie(\"x.mpg\", \"x.avi\"); [one] KVQ(\"a.txt\"); [m2] Movie(\"y.mpg\", \"y.avi\");"
            " [two] KVQ(\"b.txt\"); }\n");
  EXPECT_EQ(LivePlayData().GetSnapshotCount(), 2) << "m1 began a checkpoint as the flow passed it";
  NextChapter();
  EXPECT_EQ(LivePlayData().GetLabel(), "two");
  EXPECT_EQ(LivePlayData().GetSnapshotCount(), 3) << "walking on in place, m2 began none";
  EXPECT_EQ(Play(2), 2);
}

TEST_F(ScenarioFlowTest, AMovieThatCannotOpenWarnsOnceAndLaterMoviesArePassedOver) {
  SetPlayMovie(true);
  // Files that are there but hold no movie.
  WriteArchive("mv", {{"x.mpg", "no movie"}, {"x.avi", "no movie"}, {"y.mpg", "no movie"}, {"y.avi", "no movie"}});
  CRecordedMessageBoxes boxes;
  StartFlow("scene { [] Movie(\"../mv/x.mpg\", \"../mv/x.avi\"); [one] KVQ(\"a.txt\");"
            " [] Movie(\"../mv/y.mpg\", \"../mv/y.avi\"); [two] KVQ(\"b.txt\"); }\n");
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].caption.find(" - Movie Error"), std::string::npos);
  EXPECT_EQ(Play(1), 1);
  NextChapter();
  EXPECT_EQ(boxes.GetBoxes().size(), 1u) << "no second box";
  EXPECT_EQ(Play(2), 2) << "the second movie was passed over in place";
}

// The movie closes the play screen before it and plays over the whole window; the story goes on
// after it.
TEST_F(ScenarioFlowTest, AMovieEntryPlaysOnTheMovieScreenBetweenTwoScenarios) {
  SetPlayMovie(true);
  MovieClip clip;
  clip.frames = 5;
  clip.audio = false;
  m_folder.WriteFile("mv/readme.txt", std::string("movies are loose files"));
  test::WriteTestMovie(m_folder, "mv/op.avi", clip);
  CManualClock clock(1000);
  StartFlow("scene { [one] KVQ(\"a.txt\"); [op] Movie(\"../mv/op.avi\", \"../mv/op.avi\"); [two] KVQ(\"b.txt\"); }\n");
  NextChapter();
  ASSERT_NE(Top<CMovieScreen>(), nullptr);
  EXPECT_EQ(LivePlayData().GetLabel(), "op") << "a movie entry is a checkpoint too";
  for (int frame = 0; frame < 200 && Top<CMovieScreen>(); ++frame) {
    clock.Advance(20);
    Frames(1, 20);
  }
  Frames(1, 20);
  EXPECT_EQ(Play(2), 2) << "after the movie, the next scenario";
  EXPECT_EQ(LivePlayData().GetLabel(), "two");
}

TEST_F(ScenarioFlowTest, BackToTitleFromThePlayScreenEndsTheStory) {
  StartFlow("scene { [one] KVQ(\"a.txt\"); [two] KVQ(\"b.txt\"); }\n");
  Top<CPlayScreen>()->OnCommand(CCommandValue("BackToTitle"));
  EXPECT_NE(Top<CTitleScreen>(), nullptr);
  EXPECT_EQ(Play(2), 0);
}

// The scene library's replay: a filled flow above it closes itself at the end.
TEST_F(ScenarioFlowTest, AReplayClosesItselfAtTheEnd) {
  WriteArchive("System", {{"Scene.txt", "scene { }\n"}});
  m_stack.Start(std::make_unique<CTitleScreen>());
  auto replay = std::make_unique<CScenarioFlowScreen>();
  replay->SetReplay(true);
  replay->AddStatement(std::make_unique<CFlowScenarioEntry>("r", CFilePath("sc/c.txt")));
  CTitleScreen* below = Top<CTitleScreen>();
  m_stack.Push(std::move(replay));
  CPlayScreen* play = Top<CPlayScreen>();
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->IsReplay());
  NextChapter();
  EXPECT_EQ(Top<CTitleScreen>(), below);
}

}  // namespace
}  // namespace kvq
