// The demo's title as a player meets it: the demo packed as the game packs it and run by kvqrun,
// its shots compared with golden pictures reviewed by eye and its sound captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/play_data.h"
#include "tests/support/demo_tour.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// title_fade_200: half way through the fade from black with which the title comes up.
// title_fade_1500: the whole title: five buttons, each of which opens a screen or ends the game.
TEST(DemoTitleTest, TheTitleFadesInFromBlack) {
  CTempGameFolder folder;
  const std::vector<int> shots = {200, 1500};
  const test::CDemoTourRun run = test::RunDemoTour(folder, test::DemoDir(), "", shots, {"--ms", "1600"});
  test::ExpectCleanTour(run);
  test::CheckDemoTourShots(folder, shots, std::string(test::GoldenDir()) + "/title_fade");
}

// title_return_7000: the title again after the music library, and its music with it.
TEST(DemoTitleTest, TheTitleMusicPlaysAgainAfterTheMusicLibrary) {
  CTempGameFolder folder;
  CSystemData seen;
  seen.GetInts()[1] = 1;
  folder.WriteFile("ud/UserData/System.dat", seen.ToFileBytes());
  folder.WriteFile("input.txt",
                   "1000 click 220 402\n"   // MUSIC
                   "2500 click 229 162\n"   // the second track
                   "4000 click 739 492\n");  // EXIT
  const std::vector<int> shots = {7000};
  const test::CDemoTourRun run =
      test::RunDemoTour(folder, test::DemoDir(), "", shots,
                        {"--ms", "8000", "--input", folder.GetPath() + "input.txt", "--user-data",
                         folder.GetPath() + "ud", "--audio", folder.GetPath() + "run.wav"});
  test::ExpectCleanTour(run);
  test::CheckDemoTourShots(folder, shots, std::string(test::GoldenDir()) + "/title_return");
  const std::vector<uint8_t> wav = folder.ReadFile("run.wav");
  EXPECT_LT(test::CapturedLevel(wav, 1.6, 2.4), -80.0) << "the title's music stops as the library opens";
  EXPECT_GT(test::CapturedLevel(wav, 3.0, 3.9), -30.0) << "the library's track";
  EXPECT_GT(test::CapturedLevel(wav, 6.0, 8.0), -30.0) << "the title's music after the library";
}

}  // namespace
}  // namespace kvq
