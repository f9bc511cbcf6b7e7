// The scene library on the demo's gallery script, driven directly: a replay at once or after the
// confirmation, the serial replay of the unlocked scenes in cell order with their labels, the
// answers that mean No, and the return to the library on cleared play data.
#include "game/screens/scene_library_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/scenario_flow_screen.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "platform/win_types.h"
#include "tests/support/definition_gallery_fixture.h"

namespace kvq {
namespace {

// Each scene counts its runs in @1 and adds its own mark to @2; it ends at once.
const char kScenes[] =
    "1, \"sc/one.txt\", \"cg/thumb_room.png\", One\n"
    "0, \"sc/two.txt\", \"cg/thumb_room.png\", Two\n"
    "1, \"sc/three.txt\", \"cg/thumb_street.png\", Three\n";

class SceneLibraryTest : public test::DefinitionGalleryFixture {
 protected:
  CSceneLibraryScreen& OpenThree(bool caution) {
    WriteSystemFiles({{"Scene.def", kScenes}});
    WriteArchive("sc", {{"one.txt", "page Main { Operate(@1 = @1 + 1, @2 = @2 + 1); }\n"},
                        {"two.txt", "page Main { Operate(@1 = @1 + 1, @2 = @2 + 20); }\n"},
                        {"three.txt", "page Main { Operate(@1 = @1 + 1, @2 = @2 + 300); }\n"}});
    CSceneLibraryScreen& screen = Open<CSceneLibraryScreen>();
    // The first game screen read the settings file: the switches are set afterwards.
    GameConfigData settings;
    settings.IsCautionPlayScene = caution;
    settings.IsCautionPlaySerial = caution;
    GameConfig().Apply(settings);
    LivePlayData().GetInts()[7] = 99;
    LivePlayData().SetLabel("before");
    return screen;
  }
  void Send(UINT message, WPARAM wParam = 0) { m_stack.OnMessage(nullptr, message, wParam, 0); }
};

TEST_F(SceneLibraryTest, WithoutConfirmationAChosenSceneReplaysOnClearedDataAndComesBack) {
  CSceneLibraryScreen& screen = OpenThree(false);
  screen.OnCommand(CCommandValue("SelectPanel01"));
  EXPECT_EQ(m_stack.GetTop(), &screen) << "a locked scene cannot be chosen";
  screen.OnCommand(CCommandValue("SelectPanel00"));
  Frames(30, 17);
  EXPECT_EQ(m_stack.GetTop(), &screen);
  EXPECT_EQ(screen.GetState(), CGalleryScreen::kStateIdle);
  EXPECT_EQ(Play(1), 1);
  EXPECT_EQ(Play(2), 1);
  EXPECT_EQ(Play(7), 0) << "the replay began on cleared play data";
  EXPECT_EQ(LivePlayData().GetLabel(), "Scene00");
  EXPECT_EQ(CheckpointPlayData().GetLabel(), "Scene00");
  EXPECT_FALSE(screen.IsSerial());
}

TEST_F(SceneLibraryTest, TheProjectorReplaysTheUnlockedScenesInCellOrderKeepingTheirPositions) {
  CSceneLibraryScreen& screen = OpenThree(false);
  screen.OnCommand(CCommandValue("SelectProjector"));
  EXPECT_EQ(screen.GetPlayList(), (std::vector<int>{0, 1, 2})) << "locked scenes are listed too";
  Frames(30, 17);
  EXPECT_EQ(m_stack.GetTop(), &screen);
  EXPECT_EQ(Play(1), 2) << "the locked scene is passed over";
  EXPECT_EQ(Play(2), 301);
  EXPECT_EQ(LivePlayData().GetLabel(), "Scene02") << "labels count the locked scene's place";
  EXPECT_TRUE(screen.IsSerial());
}

TEST_F(SceneLibraryTest, TheConfirmationShowsTheSceneAndYesReplaysIt) {
  CSceneLibraryScreen& screen = OpenThree(true);
  screen.OnCommand(CCommandValue("SelectPanel02"));
  Frames(2, 17);
  EXPECT_EQ(screen.GetState(), CSceneLibraryScreen::kStateCaution);
  EXPECT_NE(screen.GetRoot().FindDescendant("Caution/Thumb"), nullptr);
  EXPECT_NE(screen.GetRoot().FindDescendant("Caution/Comment"), nullptr);
  EXPECT_EQ(screen.GetWaveItem(), 2);
  screen.OnCommand(CCommandValue("Yes"));
  Frames(30, 17);
  EXPECT_EQ(Play(2), 300);
  EXPECT_EQ(screen.GetState(), CGalleryScreen::kStateIdle);
  EXPECT_EQ(screen.GetRoot().FindDescendant("Caution"), nullptr);
}

// A right click, the wheel turned down, an exit key and a click away from the panel answer No.
TEST_F(SceneLibraryTest, AnswersAwayFromThePanelMeanNo) {
  struct Case {
    UINT message;
    WPARAM wParam;
  };
  const Case cases[] = {{WM_RBUTTONDOWN, 0}, {WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA)}, {WM_ENGINE_KEYDOWN, 27},
                        {WM_LBUTTONDOWN, 0}};
  CSceneLibraryScreen& screen = OpenThree(true);
  for (const Case& c : cases) {
    screen.OnCommand(CCommandValue("SelectProjector"));
    Frames(2, 17);
    ASSERT_EQ(screen.GetState(), CSceneLibraryScreen::kStateCaution) << c.message;
    Send(c.message, c.wParam);
    Frames(10, 17);
    EXPECT_EQ(screen.GetState(), CGalleryScreen::kStateIdle) << c.message;
    EXPECT_EQ(screen.GetRoot().FindDescendant("Caution"), nullptr) << c.message;
  }
  EXPECT_EQ(Play(1), 0) << "nothing was replayed";
}

}  // namespace
}  // namespace kvq
