// The demo's screens as a player meets them in the first minutes, through kvqrun on the demo
// packed as the game packs it: the quick load's question shows the saved game readably, ALL
// in the picture gallery and the music library goes through every unlocked entry, hiding the
// text hides the balloon, and the questions name what they ask. Shots are compared with golden
// pictures reviewed by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/state/play_data.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/demo_tour.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Where the player clicks and what the story does when: the title is up at 1 s; START at 2 s
// shows the room's line from about 3 s and the cards of the choice after the next click.
constexpr char kStart[] = "2000 click 400 320\n";
constexpr char kAll[] = "761 569";
constexpr char kSavedDate[] = "2026-12-18T10:30";

std::string At(int ms, const std::string& action) { return test::InputAt(ms, action); }

bool IsNear(uint32_t pixel, uint32_t colour, int reach) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(int(pixel >> shift & 0xFF) - int(colour >> shift & 0xFF)) > reach) return false;
  }
  return true;
}

// The box around the pixels of the colour, empty (right < left) when there are none.
struct CBox {
  int left = 800;
  int top = 600;
  int right = -1;
  int bottom = -1;
};

// Looks inside the area, its right and bottom edges not included.
CBox BoxOfColour(const CImage32& shot, uint32_t colour, int reach, const CBox& area) {
  CBox box;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (!IsNear(shot.GetPixel(x, y), colour, reach)) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

// The quick save's sign: gold letters in the strip above CLIP.
constexpr uint32_t kSignGold = 0xFFFFE8A0u;
constexpr CBox kSignPlace = {592, 548, 688, 568};

class DemoScreensTest : public testing::Test, protected test::CDemoPlaythrough {
 protected:
  test::CDemoTourRun Run(int ms, const std::string& input, const std::vector<int>& shots,
                         const std::string& demo = test::DemoDir()) {
    return CDemoPlaythrough::Run(ms, input, shots, demo, {"--date", kSavedDate});
  }
  void ReadShot(int ms, CImage32& shot) const {
    EXPECT_EQ(DecodePng(shot, m_folder.ReadFile(std::to_string(ms) + ".png")), kPngOk) << ms;
  }
  // The pixel of the shot at the time; 0 when the shot does not read.
  uint32_t PixelAt(int ms, int x, int y) const {
    CImage32 shot;
    ReadShot(ms, shot);
    return shot.IsValid() ? shot.GetPixel(x, y) : 0u;
  }
  void CheckShots(const std::vector<int>& shots, const std::string& name) {
    test::CheckDemoTourShots(m_folder, shots, std::string(test::GoldenDir()) + "/" + name);
  }
};

// demo_quick_load_6500: the question over the cards names the quick load, with the saved
// room's picture, its comment and the date of the save, each on one line inside the plate.
TEST_F(DemoScreensTest, TheQuickLoadQuestionShowsTheSavedGameOnTwoLinesInsideItsPanel) {
  const std::string input = std::string(kStart) + At(4600, "key F4") + At(5000, "click 400 300") +
                            At(5600, "key F3");
  test::ExpectCleanTour(Run(7000, input, {6500}));
  CheckShots({6500}, "demo_quick_load");
  // The comment and the date are drawn in the panel's dark blue; the panel is the plate at
  // (220, 230), 360 x 140, its buttons from y 326. The text is looked for inside the plate's
  // columns, down to the bottom of the screen.
  CImage32 shot;
  ReadShot(6500, shot);
  const CBox text = BoxOfColour(shot, 0xFF171E8Au, 24, {222, 232, 578, 600});
  ASSERT_GE(text.right, text.left) << "no comment or date";
  EXPECT_GE(text.left, 338) << "right of the picture";
  EXPECT_LT(text.right, 580) << "inside the plate";
  EXPECT_GE(text.top, 250);
  EXPECT_LT(text.bottom, 290) << "two lines above the question and the buttons";
  EXPECT_GT(text.right - text.left, 90) << "a line, not a column of single characters";
}

// demo_quick_save_4900: F4 at the room's line writes the quick save and SAVED shows above CLIP;
// by 6500 the sign is gone again.
TEST_F(DemoScreensTest, AQuickSaveShowsItsSignForAMoment) {
  test::ExpectCleanTour(Run(7000, std::string(kStart) + At(4600, "key F4"), {4900, 6500}));
  EXPECT_TRUE(m_folder.Exists("ud/UserData/Play0001.dat"));
  CheckShots({4900}, "demo_quick_save");
  for (const int ms : {4900, 6500}) {
    CImage32 shot;
    ReadShot(ms, shot);
    const CBox lit = BoxOfColour(shot, kSignGold, 8, kSignPlace);
    EXPECT_EQ(lit.right >= lit.left, ms == 4900) << "SAVED at " << ms;
  }
}

// A quick save that cannot be written shows its box and no sign: the screen locks the sign.
TEST_F(DemoScreensTest, AQuickSaveThatFailsShowsNoSign) {
  // A folder where the slot's file should be: the file cannot be written.
  m_folder.WriteFile("ud/UserData/Play0001.dat/keep", std::string("x"));
  const test::CDemoTourRun run = Run(7000, std::string(kStart) + At(4600, "key F4"), {4900});
  EXPECT_NE(run.err.find("box:"), std::string::npos) << "the save error: " << run.err;
  CImage32 shot;
  ReadShot(4900, shot);
  const CBox lit = BoxOfColour(shot, kSignGold, 8, kSignPlace);
  EXPECT_LT(lit.right, lit.left) << "no SAVED";
}

// demo_all_cg_2900: the pointer lights ALL; demo_all_cg_4000 and _5500: the viewer shows the
// two unlocked pictures in turn; demo_all_cg_7000: the locked title picture is passed over and
// the first picture comes again.
TEST_F(DemoScreensTest, AllInThePictureGalleryShowsEveryUnlockedPictureInTurn) {
  MarkStorySeen();
  const std::vector<int> shots = {2900, 4000, 5500, 7000};
  const std::string input = At(1000, test::kTitleGallery) + At(2500, std::string("move ") + kAll) +
                            At(3000, std::string("click ") + kAll) + At(4500, "click 400 300") +
                            At(6000, "click 400 300");
  test::ExpectCleanTour(Run(7500, input, shots));
  CheckShots(shots, "demo_all_cg");
}

// With a music list whose second unlocked track lies on the second page, past 19 locked ones,
// ALL plays the first track, and ALL again while it plays goes on to the next unlocked one,
// turning to its page (the demo's tracks loop without end, so it is the player who moves on):
// demo_all_music_4000 shows page I while the first track plays, demo_all_music_6000 page II.
// While ALL plays, a click away from it ends the playing, as it ends only the projector's.
// The title's music stops as the library opens, so the first ALL plays at once.
TEST_F(DemoScreensTest, AllInTheMusicLibraryPlaysEveryUnlockedTrackInTurn) {
  MarkStorySeen();
  const std::filesystem::path demo = m_folder.GetPath() + "demo";
  std::filesystem::copy(test::DemoDir(), demo, std::filesystem::copy_options::recursive);
  const std::string locked = "\"$2 == 1\", \"bgm/title.ogg\", \"cg/thumb_title.png\", \"Locked\"\n";
  std::string music = "\"$1 == 1\", \"bgm/title.ogg\", \"cg/thumb_title.png\", \"First\"\n";
  for (int entry = 0; entry < 19; ++entry) music += locked;
  music += "\"$1 == 1\", \"M/00.ogg\", \"cg/thumb_room.png\", \"Second\"\n";
  m_folder.WriteFile("demo/System/Music.def", music);
  const std::vector<int> shots = {4000, 6000};
  const std::string input = At(1000, test::kTitleMusic) + At(3000, std::string("click ") + kAll) +
                            At(5000, std::string("click ") + kAll) + At(7000, "click 400 500");
  test::ExpectCleanTour(Run(8500, input, shots, demo.string()));
  CheckShots(shots, "demo_all_music");
  EXPECT_GT(Level(3.0, 4.5), -30.0) << "the first track";
  EXPECT_GT(Level(5.5, 6.5), -30.0) << "the second track";
  EXPECT_LT(Level(7.5, 8.5), -80.0) << "ended by the click";
}

// demo_hide_4400: Insert hides the balloon, its line and the menu bar; demo_hide_7000: the
// right button hides the story too; demo_hide_8500: a click brings everything back.
TEST_F(DemoScreensTest, HidingTheTextHidesTheBalloon) {
  const std::vector<int> shots = {3700, 4400, 5800, 7000, 8500};
  const std::string input = std::string(kStart) + At(3800, "key INSERT") + At(4800, "click 400 300") +
                            At(6200, "rclick 400 300") + At(7600, "click 400 300");
  test::ExpectCleanTour(Run(9000, input, shots));
  CheckShots({4400, 7000, 8500}, "demo_hide");
  constexpr uint32_t kBalloonPaper = 0xFFF2F2F2u;
  for (const int ms : {3700, 5800, 8500}) {
    EXPECT_TRUE(IsNear(PixelAt(ms, 150, 490), kBalloonPaper, 16)) << "the balloon at " << ms;
  }
  EXPECT_FALSE(IsNear(PixelAt(4400, 150, 490), kBalloonPaper, 16)) << "hidden";
  EXPECT_EQ(PixelAt(7000, 150, 490) & 0xFFFFFFu, 0u) << "all hidden";
}

// demo_questions_4400: the system menu's row lies under the balloon, whose line stays in view;
// demo_questions_6000: the question before going back to the title names it and clears the
// buttons; demo_questions_9000: a saved slot's balloon on the load screen carries PLAY DATA
// whole.
TEST_F(DemoScreensTest, TheMenuLeavesTheLineInViewAndTheQuestionsSayWhatTheyAsk) {
  const std::vector<int> shots = {4400, 6000, 9000};
  const std::string input = std::string(kStart) + At(3600, "key F4") + At(3800, "click 744 586") +
                            At(4600, "click 175 556") + At(5400, "click 196 308") +
                            At(6400, "click 330 342") + At(7800, "click 400 362") + At(8600, "move 112 162");
  test::ExpectCleanTour(Run(9500, input, shots));
  CheckShots(shots, "demo_questions");
  EXPECT_TRUE(IsNear(PixelAt(4400, 150, 490), 0xFFF2F2F2u, 16)) << "the balloon above the row";
}

// The arrow keys of the choice move between the cards and leave the menu bar as it was, also in
// the chapter that the keys chose: the bar's pixels match those before the keys.
TEST_F(DemoScreensTest, TheChoicesArrowKeysLeaveNoFocusMarkOnTheMenuBar) {
  const std::vector<int> shots = {4400, 5400, 8000};
  const std::string input = std::string(kStart) + At(4000, "click 400 300") + At(4500, "key RIGHT") +
                            At(4800, "key RIGHT") + At(5100, "key LEFT") + At(5600, "key RETURN");
  test::ExpectCleanTour(Run(8500, input, shots));
  const CBox bar = {400, 572, 800, 600};
  CImage32 before;
  ReadShot(4400, before);
  for (const int ms : {5400, 8000}) {
    SCOPED_TRACE(ms);
    CImage32 after;
    ReadShot(ms, after);
    ASSERT_TRUE(before.IsValid() && after.IsValid());
    int changed = 0;
    for (int y = bar.top; y < bar.bottom; ++y) {
      for (int x = bar.left; x < bar.right; ++x) changed += before.GetPixel(x, y) != after.GetPixel(x, y);
    }
    EXPECT_EQ(changed, 0) << "pixels of the menu bar changed";
  }
  EXPECT_TRUE(IsNear(PixelAt(5400, 140 - 4, 250 + 50), 0xFFFFE8A0u, 16)) << "the keys lit the blue card's frame";
}

}  // namespace
}  // namespace kvq
