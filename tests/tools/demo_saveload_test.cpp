// Saving and loading as a player meets them: the demo packed as the game packs it and run by
// kvqrun from its title, with mouse and key input, its shots of the save and load screens
// compared with golden pictures reviewed by eye, the files in UserData checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "game/state/play_data.h"
#include "game/state/state_settings.h"
#include "game/state/unlock_table.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/demo_tour.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Where the player clicks.
constexpr char kMenu[] = "click 744 586";     // the menu bar's MENU
constexpr char kData[] = "click 675 556";     // the system menu's save and load panel
constexpr char kPanelSave[] = "click 690 285";
constexpr char kPanelLoad[] = "click 690 345";
constexpr char kLeave[] = "click 175 556";    // the system menu's exit panel
constexpr char kToTitle[] = "click 196 308";
constexpr char kSlot3[] = "346 162";  // the thumbnail of the third cell of the first page
constexpr char kYes[] = "click 340 336";
constexpr char kExit[] = "click 739 492";

class DemoSaveLoadTest : public testing::Test {
 protected:
  std::string UserData(const std::string& name) const { return "ud/UserData/" + name; }
  // Runs the demo from its title with the input lines; UserData lives in FOLDER/ud across runs.
  test::CDemoTourRun Run(int ms, const std::string& input, const std::vector<int>& shots) {
    m_folder.WriteFile("input.txt", input);
    const std::vector<std::string> extra = {"--ms", std::to_string(ms), "--input", m_folder.GetPath() + "input.txt",
                                            "--user-data", m_folder.GetPath() + "ud", "--date", "2026-12-24T18:30"};
    if (!m_packed) {
      m_packed = true;
      return test::RunDemoTour(m_folder, test::DemoDir(), "", shots, extra);
    }
    return test::RunPackedTour(m_folder, "", shots, extra);
  }
  // A saved game of the demo's story at the label in the slot's file.
  void WriteSlot(int number, const std::string& label = "prologue") {
    CPlayData data;
    data.SetLabel(label);
    char name[32];
    std::snprintf(name, sizeof(name), "Play%04d.dat", number);
    m_folder.WriteFile(UserData(name), data.ToFileBytes());
  }

  CTempGameFolder m_folder;
  bool m_packed = false;
};

std::string Line(int ms, const std::string& action) { return std::to_string(ms) + " " + action + "\n"; }

// saveload_6500: the save screen over the first chapter, all 60 slots empty.
// saveload_8500: slot 3 holds the chapter's picture, its comment and date after the save.
// saveload_14000: the load screen from the title with slot 3 used.
// saveload_17000: the loaded game resumes at the chapter's start.
TEST_F(DemoSaveLoadTest, SaveInThePlayThenLoadFromTheTitleResumesAtTheCheckpoint) {
  const std::string input = Line(2000, test::kTitleStart) + Line(3800, kMenu) + Line(4600, kData) +
                            Line(5400, kPanelSave) + Line(7000, std::string("click ") + kSlot3) + Line(7500, kYes) +
                            Line(9000, kExit) + Line(10000, kLeave) + Line(10800, kToTitle) +
                            Line(11400, "click 330 342") + Line(13000, test::kTitleLoad) +
                            Line(14500, std::string("click ") + kSlot3) + Line(15000, kYes);
  const std::vector<int> shots = {6500, 8500, 14000, 17000};
  const test::CDemoTourRun run = Run(17500, input, shots);
  test::ExpectCleanTour(run);
  test::CheckDemoTourShots(m_folder, shots, std::string(test::GoldenDir()) + "/saveload");

  const std::vector<uint8_t> slot = m_folder.ReadFile(UserData("Play0003.dat"));
  ASSERT_GE(slot.size(), 8u);
  EXPECT_EQ(std::string(slot.begin(), slot.begin() + 8), "KelpP001");
  CPlayData saved;
  ASSERT_TRUE(saved.FromFileBytes(slot, true));
  EXPECT_EQ(saved.GetLabel(), "prologue");
  EXPECT_EQ(saved.GetThumbnail().GetWidth(), 84);
  EXPECT_EQ(m_folder.ReadFile(UserData("Table_Save.dat")).size(), 249u);
  EXPECT_FALSE(m_folder.Exists(UserData("Play0001.dat")));
}

// saveload_play_8500: a game loaded on the play screen's load screen goes on at its label: the
// night chapter in place of the first.
TEST_F(DemoSaveLoadTest, LoadingDuringThePlayResumesTheLoadedGame) {
  WriteSlot(3, "night");
  const std::string input = Line(2000, test::kTitleStart) + Line(3800, kMenu) + Line(4600, kData) +
                            Line(5400, kPanelLoad) + Line(7000, std::string("click ") + kSlot3) + Line(7500, kYes);
  const std::vector<int> shots = {8500};
  const test::CDemoTourRun run = Run(9000, input, shots);
  test::ExpectCleanTour(run);
  test::CheckDemoTourShots(m_folder, shots, std::string(test::GoldenDir()) + "/saveload_play");
}

// A garbage slot file shows its cell as damaged and disabled: no box, and a click on it opens
// no confirmation (the shot after the click is the shot before it).
TEST_F(DemoSaveLoadTest, AGarbageSlotShowsADisabledCellAndNoBox) {
  m_folder.WriteFile(UserData("Play0007.dat"), std::string("not a saved game at all"));
  const std::string input = Line(2000, test::kTitleLoad) + Line(3500, "click 229 277");
  const std::vector<int> shots = {3000, 4500};
  const test::CDemoTourRun run = Run(5000, input, shots);
  test::ExpectCleanTour(run);
  test::CheckDemoTourShots(m_folder, {3000}, std::string(test::GoldenDir()) + "/saveload_damaged");
  EXPECT_EQ(m_folder.ReadFile("3000.png"), m_folder.ReadFile("4500.png"));
  EXPECT_TRUE(m_folder.Exists(UserData("Play0007.dat")));
}

// Delete with the pointer on a used slot asks, and Yes removes the file.
TEST_F(DemoSaveLoadTest, DeleteOnAUsedSlotRemovesItsFile) {
  WriteSlot(3);
  WriteSlot(4);
  const std::string input = Line(2000, test::kTitleLoad) + Line(3000, std::string("move ") + kSlot3) +
                            Line(3200, "key DELETE") + Line(3800, kYes);
  test::ExpectCleanTour(Run(4500, input, {}));
  EXPECT_FALSE(m_folder.Exists(UserData("Play0003.dat")));
  EXPECT_TRUE(m_folder.Exists(UserData("Play0004.dat")));
}

// Slot 1 goes to the pad, slot 2 into slot 1's cell, the piece from the pad into slot 2's
// cell; the arrangement is kept and the next run of the game reads it back.
TEST_F(DemoSaveLoadTest, ADraggedArrangementSurvivesARestart) {
  const std::string first = Line(2000, test::kTitleLoad) + Line(3000, "press 70 120") + Line(3100, "move 400 300") +
                            Line(3200, "release 720 100") + Line(3400, "press 187 120") +
                            Line(3500, "move 300 200") + Line(3600, "release 70 120") + Line(3800, "press 755 140") +
                            Line(3900, "move 300 200") + Line(4000, "release 187 120") +
                            Line(4300, "click 739 471") + Line(4800, "click 400 300") + Line(5300, kExit);
  test::ExpectCleanTour(Run(6000, first, {}));
  CUnlockTable table(kSaveTableKeys);
  ASSERT_EQ(table.FromFileBytes(m_folder.ReadFile(UserData("Table_Save.dat")), 60), CUnlockTable::kLoaded);
  EXPECT_EQ(table.GetCells()[0], 1);
  EXPECT_EQ(table.GetCells()[1], 0);
  EXPECT_EQ(table.GetCells()[2], 2);

  const std::vector<int> shots = {3000};
  test::ExpectCleanTour(Run(3500, Line(2000, test::kTitleLoad), shots));
  test::CheckDemoTourShots(m_folder, shots, std::string(test::GoldenDir()) + "/saveload_arranged");
}

// The same region of two shots differs somewhere.
bool RegionDiffers(const CImage32& a, const CImage32& b, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return true;
    }
  }
  return false;
}

// A saved slot of the first row's last column: its balloon (saveload_balloon_10300) stands beside
// the cell and leaves the page title and the tabs as they were without it (9400); the overwrite
// question (saveload_balloon_11300) is a short panel above the cells that leaves the slot, its
// picture, comment, date and balloon in view.
TEST_F(DemoSaveLoadTest, ABalloonLeavesThePageTitleAndTabsAndTheOverwriteQuestionLeavesTheSlotInView) {
  constexpr char kSlot5[] = "click 580 162";
  const std::string input = Line(2000, test::kTitleStart) + Line(3800, kMenu) + Line(4600, kData) +
                            Line(5400, kPanelSave) + Line(7000, kSlot5) + Line(7500, kYes) +
                            Line(8600, "move 400 560") + Line(9500, "move 580 162") + Line(10500, kSlot5);
  const std::vector<int> shots = {9400, 10300, 11300};
  test::ExpectCleanTour(Run(11500, input, shots));
  test::CheckDemoTourShots(m_folder, {10300, 11300}, std::string(test::GoldenDir()) + "/saveload_balloon");
  CImage32 without;
  CImage32 with;
  ASSERT_EQ(DecodePng(without, m_folder.ReadFile("9400.png")), kPngOk);
  ASSERT_EQ(DecodePng(with, m_folder.ReadFile("10300.png")), kPngOk);
  EXPECT_FALSE(RegionDiffers(without, with, 666, 33, 716, 121)) << "the tabs";
  EXPECT_FALSE(RegionDiffers(without, with, 265, 60, 425, 86)) << "the page title";
  EXPECT_TRUE(RegionDiffers(without, with, 640, 125, 760, 175)) << "the balloon beside the cell";
}

}  // namespace
}  // namespace kvq
