// The demo's in-game system menu as a player meets it: kvqrun plays the packed demo with mouse
// input, opens the system menu and each of its panels over the first chapter (shots compared
// with golden pictures reviewed by eye), turns the music down, and ends the game from the exit
// panel with and without its question; the settings are written at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system_config.h"
#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "tests/support/demo_tour.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

// Where the demo's menu puts its controls on the 800 x 600 picture.
const char kStartAndMenu[] =
    "2000 click 400 320\n"   // START on the title
    "3800 click 744 586\n";  // the menu bar's MENU
const char kExitAndYes[] =
    "10200 click 196 390\n"   // the exit panel's lower button: end the game
    "11000 click 330 342\n";  // YES

int BGMVolumeWritten(const CTempGameFolder& folder) {
  const std::vector<uint8_t> bytes = folder.ReadFile("game/UserData/Config.ini");
  CTempGameFolder check;
  check.WriteFile("UserData/Config.ini", bytes);
  CSystemConfig config;
  EXPECT_EQ(config.Read(CFilePath("UserData/Config.ini")), 0);
  return config.GetBGMVolume();
}

// menu_4400: the system menu's items over the room. menu_5200: the music panel at its
// starting volume; menu_6000: the second step pressed after a click. menu_6800 to menu_10000:
// the sound, effect, screen, save and load, and exit panels. menu_10800: the question before
// the game ends.
TEST(DemoMenuTest, EveryPanelOpensTheMusicTurnsDownAndTheGameEndsAfterItsQuestion) {
  CTempGameFolder folder;
  folder.WriteFile("input.txt", std::string(kStartAndMenu) +
                                    "4600 click 375 556\n"  // MUSIC
                                    "5400 click 341 373\n"  // its second step
                                    "6200 click 275 556\n"  // SOUND
                                    "7000 click 475 556\n"  // EFFECT
                                    "7800 click 575 556\n"  // SCREEN
                                    "8600 click 675 556\n"  // DATA
                                    "9400 click 175 556\n"  // EXIT
                                    + kExitAndYes);
  const std::vector<int> shots = {4400, 5200, 6000, 6800, 7600, 8400, 9200, 10000, 10800};
  const test::CDemoTourRun run = test::RunDemoTour(folder, test::DemoDir(), "", shots,
                                                   {"--ms", "14000", "--input", folder.GetPath() + "input.txt", "--shot",
                                                    "13000:" + folder.GetPath() + "late.png"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err.find("box:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("late.png not written"), std::string::npos) << "the game ended at 11.4 s: " << run.err;
  test::CheckDemoTourShots(folder, shots, std::string(test::GoldenDir()) + "/menu");
  EXPECT_EQ(BGMVolumeWritten(folder), 40) << "the music's second step, written at the end";
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the menu's golden pictures";
}

// With the question switched off in the settings the exit panel's button ends the game at once.
TEST(DemoMenuTest, WithoutItsQuestionTheExitButtonEndsTheGameAtOnce) {
  CTempGameFolder folder;
  PackGame(test::DemoDir(), folder.GetPath() + "game", CPackFolderOptions());
  folder.WriteFile("game/UserData/KXConfig.ini", "IsCautionEndGame = false\n");
  folder.WriteFile("input.txt", std::string(kStartAndMenu) +
                                    "4600 click 175 556\n"   // EXIT
                                    "5400 click 196 390\n");  // end the game
  const test::CDemoTourRun run =
      test::RunPackedTour(folder, "", {}, {"--ms", "9000", "--input", folder.GetPath() + "input.txt", "--shot",
                                           "6500:" + folder.GetPath() + "late.png"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err.find("box:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("late.png not written"), std::string::npos) << "ended by 6 s: " << run.err;
}

}  // namespace
}  // namespace kvq
