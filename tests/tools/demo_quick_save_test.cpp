// The demo's quick-save slot as a player meets it, through kvqrun on the demo packed as the game
// packs it: F4 saves at the room's line, F3 brings the room back after the choice; a slot cut
// short leaves the story where it is with one box; and a game killed while it saves leaves a
// slot that loads. F5 starts the first scene again, also when it kept no snapshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/state/play_data.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/demo_tour.h"
#include "tests/support/kill_loop.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

// Start at 2 s; the room's line waits from about 3 s; the cards of the choice from 5 s.
constexpr char kToTheRoom[] = "2000 click 400 320\n";
constexpr int kRoomShot = 4500;

class DemoQuickSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    PackGame(test::DemoDir(), m_folder.GetPath() + "game", CPackFolderOptions());
    // The quick load and the restart go ahead without their questions.
    m_folder.WriteFile("user/UserData/KXConfig.ini",
                       std::string("IsCautionQuickLoad = false\r\nIsCautionRestart = false\r\n"));
  }
  // The game from its title for ms with the input lines.
  test::CDemoTourRun Run(int ms, const std::string& input, const std::vector<int>& shots) {
    m_folder.WriteFile("input.txt", input);
    return test::RunPackedTour(m_folder, "", shots,
                               {"--ms", std::to_string(ms), "--input", m_folder.GetPath() + "input.txt", "--user-data",
                                UserData()});
  }
  std::string UserData() const { return m_folder.GetPath() + "user"; }
  // A copy of the demo whose first scene switches the controls off while its room fades in.
  std::string DemoWithControlsOffWhileTheRoomFadesIn() const {
    const std::string copy = m_folder.GetPath() + "demo";
    std::filesystem::copy(test::DemoDir(), copy, std::filesystem::copy_options::recursive);
    const std::vector<uint8_t> bytes = m_folder.ReadFile("demo/sc/ch1.txt");
    std::string scene(bytes.begin(), bytes.end());
    const std::string fade =
        "  if (GetConfig_IsUseEffect()) Opaque(\"Room\", 500, 1000, true);\n"
        "  else Opaque(\"Room\", 0, 1000, false);\n";
    const size_t at = scene.find(fade);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) {
      scene.replace(at, fade.size(), "  System(\"DisableControl\");\n" + fade + "  System(\"EnableControl\");\n");
    }
    m_folder.WriteFile("demo/sc/ch1.txt", scene);
    return copy;
  }
  // The shots at the two times show the same picture.
  bool SameShots(int first, int second) const {
    CImage32 a;
    CImage32 b;
    if (DecodePng(a, m_folder.ReadFile(std::to_string(first) + ".png")) != kPngOk ||
        DecodePng(b, m_folder.ReadFile(std::to_string(second) + ".png")) != kPngOk) {
      ADD_FAILURE() << "shots " << first << " and " << second;
      return false;
    }
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y) {
      for (int x = 0; x < a.GetWidth(); ++x) {
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
      }
    }
    return true;
  }

  CTempGameFolder m_folder;
};

TEST_F(DemoQuickSaveTest, AQuickLoadAfterTheChoiceShowsTheSavedRoomAgain) {
  const std::string input = std::string(kToTheRoom) +
                            "4600 key F4\n"           // quick save at the line
                            "5000 click 400 300\n"    // past the line: the cards
                            "5600 key F3\n";          // quick load
  const test::CDemoTourRun run = Run(8500, input, {kRoomShot, 5500, 8400});
  test::ExpectCleanTour(run);
  EXPECT_TRUE(m_folder.Exists("user/UserData/Play0001.dat"));
  EXPECT_FALSE(SameShots(kRoomShot, 5500)) << "the cards were shown";
  EXPECT_TRUE(SameShots(kRoomShot, 8400)) << "the saved room, its line and the wait icon again";
}

TEST_F(DemoQuickSaveTest, AQuickLoadOfASlotCutShortLeavesTheStoryWhereItIs) {
  test::ExpectCleanTour(Run(5000, std::string(kToTheRoom) + "4600 key F4\n", {}));
  ASSERT_TRUE(m_folder.Exists("user/UserData/Play0001.dat"));
  std::filesystem::resize_file(UserData() + "/UserData/Play0001.dat", 100);
  const std::string input = std::string(kToTheRoom) +
                            "4600 key F3\n"           // the quick load fails behind the curtain
                            "5800 click 400 300\n";   // and the story goes on to the cards
  const test::CDemoTourRun run = Run(6400, input, {kRoomShot, 5700, 6300});
  EXPECT_EQ(run.code, 0) << run.err;
  size_t boxes = 0;
  for (size_t at = run.err.find("box:"); at != std::string::npos; at = run.err.find("box:", at + 1)) ++boxes;
  EXPECT_EQ(boxes, 1u) << run.err;
  EXPECT_NE(run.err.find("Load Error"), std::string::npos) << run.err;
  EXPECT_TRUE(SameShots(kRoomShot, 5700)) << "still the room with its line";
  EXPECT_FALSE(SameShots(kRoomShot, 6300)) << "the click went on to the cards";
}

// F5 over the room's line starts the first scene again: from its snapshot, and, when the scene
// began with the controls off and so kept none, from the play data cleared and the story's first
// entry.
TEST_F(DemoQuickSaveTest, RestartOnTheFirstSceneShowsTheRoomFromItsStart) {
  const std::string input = std::string(kToTheRoom) + "5000 key F5\n";
  for (const bool controlsOff : {false, true}) {
    SCOPED_TRACE(controlsOff ? "an empty history" : "the scene's snapshot");
    if (controlsOff) PackGame(DemoWithControlsOffWhileTheRoomFadesIn(), m_folder.GetPath() + "game", CPackFolderOptions());
    const test::CDemoTourRun run = Run(9000, input, {4900, 5300, 8500});
    test::ExpectCleanTour(run);
    EXPECT_FALSE(SameShots(4900, 5300)) << "the room faded in anew";
    EXPECT_TRUE(SameShots(4900, 8500)) << "the room, its line and the wait icon again";
  }
}

// The game quick-saves at every frame and is killed at a time the seed chooses once its first
// save is there; the slot it leaves always loads whole.
TEST_F(DemoQuickSaveTest, AGameKilledWhileItQuickSavesLeavesASlotThatLoads) {
  std::string input = "500 click 400 320\n";  // Start, as soon as the title has faded in and takes clicks
  for (int ms = 800; ms < 20000; ms += 17) input += std::to_string(ms) + " key F4\n";
  const std::string slot = "user/UserData/Play0001.dat";
  const unsigned seed = std::random_device{}();
  std::printf("kill times from seed %u\n", seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(0, 200);
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    const int delay = delayMs(random);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", killed " +
                 std::to_string(delay) + " ms after the first save");
    std::filesystem::remove(UserData() + "/UserData/Play0001.dat");
    const bool saved = RunAndKillWhenReady(
        [&] {
          // The child's output would only repeat what the parent checks.
          std::freopen("/dev/null", "w", stderr);
          Run(20000, input, {});
        },
        [&] { return m_folder.Exists(slot); }, delay);
    ASSERT_TRUE(saved) << "the game ended or hung before its first quick save";
    CPlayData data;
    ASSERT_TRUE(data.FromFileBytes(m_folder.ReadFile(slot), true));
    EXPECT_EQ(data.GetLabel(), "prologue");
    EXPECT_EQ(data.GetThumbnail().GetWidth(), 84);
  }
}

}  // namespace
}  // namespace kvq
