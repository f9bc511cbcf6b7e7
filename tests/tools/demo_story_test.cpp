// The demo game's story as a player meets it: the demo packed as scripts/run-demo packs it (with
// its ending movie), run by kvqrun with mouse input from the title through both chapters, the
// movie and back, its shots compared with golden pictures reviewed by eye, its sound captured.
// With KVQ_UPDATE_GOLDEN=1 the test writes the golden pictures anew instead of comparing.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "game/state/play_data.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/demo_tour.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

constexpr uint32_t kRate = 44100;

class DemoStoryTest : public testing::Test {
 protected:
  void SetUp() override {
    test::PackDemoWithMovie(test::DemoDir(), Path("game"));
    ClearPackIndexCaches();
  }
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }
  // Runs the demo for ms with the input lines and the extra arguments; returns kvqrun's code and
  // keeps what it printed.
  int Run(uint32_t ms, const std::string& input, std::vector<std::string> extra) {
    m_folder.WriteFile("input.txt", input);
    std::vector<std::string> args = {Path("game"), "--ms", std::to_string(ms), "--input", Path("input.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunKvqrun(args, out, err);
    ClearPackIndexCaches();
    m_err = err.str();
    return code;
  }
  void CheckShot(const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m_folder.Exists(name)) << m_err;
    const std::vector<uint8_t> bytes = m_folder.ReadFile(name);
    CImage32 shot;
    ASSERT_EQ(DecodePng(shot, ByteSpan(bytes.data(), bytes.size())), kPngOk);
    // The movie's lanterns sway by a sine: their edges may fall a pixel apart on another processor.
    const bool movie = name.find("movie") != std::string::npos;
    test::CheckGoldenPicture(shot, std::string(test::GoldenDir()) + "/" + name,
                             movie ? test::GoldenTolerance{8, 1500} : test::GoldenTolerance{});
  }
  // A saved game of the story at the label in the third slot of the user data in FOLDER/ud.
  void WriteThirdSlot(const std::string& label) {
    CPlayData saved;
    saved.SetLabel(label);
    m_folder.WriteFile("ud/UserData/Play0003.dat", saved.ToFileBytes());
  }
  // Runs the demo with the user data in FOLDER/ud and a shot at the time, and compares the shot
  // with the golden picture of the played chapter.
  void ExpectLoadedShot(uint32_t ms, const std::string& input, int shotMs, const std::string& played) {
    ASSERT_EQ(Run(ms, input, {"--user-data", Path("ud"), "--shot", std::to_string(shotMs) + ":" + Path("loaded.png")}), 0)
        << m_err;
    EXPECT_EQ(m_err.find("box:"), std::string::npos) << m_err;
    const std::vector<uint8_t> bytes = m_folder.ReadFile("loaded.png");
    CImage32 shot;
    ASSERT_EQ(DecodePng(shot, ByteSpan(bytes.data(), bytes.size())), kPngOk);
    if (!test::IsUpdatingGoldenPictures()) test::CheckGoldenPicture(shot, std::string(test::GoldenDir()) + "/" + played);
  }
  CTempGameFolder m_folder;
  std::string m_err;
};

// The title's LOAD, the third slot and YES.
constexpr char kLoadThirdSlotFromTheTitle[] =
    "1000 click 400 362\n"
    "2500 click 346 162\n"
    "3000 click 340 336\n";

// story_title: the title's menu after start-up.
// story_room: chapter one waits for a click over the room, its line typed out in a balloon, the
// wait icon lit.
// story_choice: the two framed cards of the choice under the question, which stays; the card
// under the pointer lights its frame.
// story_night: the orange card led to the night chapter and its line.
// story_night_end: the click ends the story with a fade to black, half way here.
// story_movie: the ending movie, lanterns rising over the hills.
// story_end: after the movie the long title came back.
TEST_F(DemoStoryTest, FromTheTitleThroughTheChoiceToTheNightChapterTheMovieAndBack) {
  const std::string input =
      "2000 click 400 320\n"  // START
      "4000 click 400 300\n"  // past the line
      "4300 move 240 320\n"   // the pointer over the blue card
      "5000 click 560 300\n"  // the orange card
      "8000 click 400 300\n";  // past the last line
  const std::vector<std::string> shots = {"story_title.png", "story_room.png",      "story_choice.png", "story_night.png",
                                          "story_night_end.png", "story_movie.png", "story_end.png"};
  const int times[] = {1500, 3900, 4500, 7500, 8250, 12500, 18500};
  std::vector<std::string> extra = {"--audio", Path("story.wav")};
  for (size_t i = 0; i < shots.size(); ++i) {
    extra.insert(extra.end(), {"--shot", std::to_string(times[i]) + ":" + Path(shots[i])});
  }
  ASSERT_EQ(Run(19000, input, extra), 0) << m_err;
  EXPECT_EQ(m_err.find("box:"), std::string::npos) << m_err;
  for (const std::string& name : shots) CheckShot(name);

  // The music plays until the choice; then the chime rings alone and dies away, and the night
  // chapter plays its own music. The movie has its own music, and the title's comes back after it.
  const std::vector<uint8_t> wav = m_folder.ReadFile("story.wav");
  ASSERT_GE(wav.size(), 44u + 4 * 19 * kRate);
  EXPECT_GT(test::CapturedLevel(wav, 3.0, 4.5), -30.0) << "the chapter's music";
  EXPECT_GT(test::CapturedLevel(wav, 5.05, 5.5), -30.0) << "the chime";
  EXPECT_LT(test::CapturedLevel(wav, 5.85, 5.95), -80.0) << "no music after the choice, the chime over";
  EXPECT_GT(test::CapturedLevel(wav, 6.5, 7.5), -30.0) << "the night's music";
  EXPECT_GT(test::CapturedLevel(wav, 10.0, 14.0), -30.0) << "the movie's sound";
  EXPECT_GT(test::CapturedLevel(wav, 17.5, 18.5), -30.0) << "the title's music";

  CSystemData data;
  ASSERT_EQ(data.ReadFileBytes(m_folder.ReadFile("game/UserData/System.dat")), CSystemData::kReadOk);
  EXPECT_EQ(data.GetInts()[1], 1) << "the story's end marks it seen";
  EXPECT_EQ(data.GetInts()[2], 1) << "the ending movie unlocks the title picture";
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the story's golden pictures";
}

// The blue card leads to the evening chapter. A click in the movie's first second does nothing;
// a later one fades it out in a second, and the title comes back. END on the title ends the
// game before its time.
// story_evening: the evening chapter's glow over the room and its line.
// story_movie_kept: the movie plays on after the early click.
// story_movie_skip: half way through the skip's fade to black.
// story_title_after_skip: the title again.
TEST_F(DemoStoryTest, TheBlueCardLeadsToTheEveningTheMovieSkipsAfterItsFirstSecondAndEndEndsTheGame) {
  const std::string input =
      "2000 click 400 320\n"
      "4000 click 400 300\n"
      "5000 click 240 300\n"   // the blue card
      "8000 click 400 300\n"   // the story ends; the movie starts at about 8.5 s
      "9000 click 400 300\n"   // too early to skip
      "10000 click 400 300\n"  // the skip
      "12500 click 400 440\n";  // END
  const std::vector<std::string> shots = {"story_evening.png", "story_movie_kept.png", "story_movie_skip.png",
                                          "story_title_after_skip.png"};
  const int times[] = {7500, 9800, 10500, 12000};
  std::vector<std::string> extra = {"--shot", "17000:" + Path("late.png")};
  for (size_t i = 0; i < shots.size(); ++i) {
    extra.insert(extra.end(), {"--shot", std::to_string(times[i]) + ":" + Path(shots[i])});
  }
  ASSERT_EQ(Run(18000, input, extra), 0) << m_err;
  EXPECT_EQ(m_err.find("box:"), std::string::npos) << m_err;
  EXPECT_NE(m_err.find("late.png not written"), std::string::npos) << "the game ended at 12.9 s: " << m_err;
  for (const std::string& name : shots) CheckShot(name);
  CSystemData data;
  ASSERT_EQ(data.ReadFileBytes(m_folder.ReadFile("game/UserData/System.dat")), CSystemData::kReadOk);
  EXPECT_EQ(data.GetInts()[1], 1);
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the evening's golden pictures";
}

// A game loaded at each label of the story shows what the chapter showed when it was played
// (and saved): its own room or street, not what a chapter before left behind. Each shot is
// compared with the golden picture of the played chapter at the same wait.
TEST_F(DemoStoryTest, LoadingAtEachLabelShowsThatScenesPicture) {
  const struct {
    const char* label;
    const char* played;
  } cases[] = {{"prologue", "story_room.png"}, {"evening", "story_evening.png"}, {"night", "story_night.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteThirdSlot(c.label);
    ExpectLoadedShot(6000, kLoadThirdSlotFromTheTitle, 5800, c.played);
  }
}

// A game loaded during either second chapter, through the system menu's load screen, shows the
// scene of its own label, whatever the chapter left on the stage: each shot is compared with
// the golden picture of the played chapter.
TEST_F(DemoStoryTest, LoadingAtEachLabelDuringEitherSecondChapterShowsThatScenesPicture) {
  const struct {
    const char* card;  // the choice of chapter one: the blue card for the evening, the orange one for the night
    const char* label;
    const char* played;
  } cases[] = {
      {"click 240 300", "prologue", "story_room.png"}, {"click 240 300", "evening", "story_evening.png"},
      {"click 240 300", "night", "story_night.png"},   {"click 560 300", "prologue", "story_room.png"},
      {"click 560 300", "evening", "story_evening.png"}, {"click 560 300", "night", "story_night.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.card) + " then " + c.label);
    WriteThirdSlot(c.label);
    const std::string input = std::string("2000 click 400 320\n") +  // START
                              "4000 click 400 300\n" +                // past the line
                              "5000 " + c.card + "\n" +
                              "8000 click 744 586\n" +   // MENU at the second chapter's line
                              "8800 click 675 556\n" +   // the save and load panel
                              "9600 click 690 345\n" +   // LOAD
                              "11000 click 346 162\n" +  // the third slot
                              "11500 click 340 336\n";   // YES
    ExpectLoadedShot(14500, input, 14000, c.played);
  }
}

// EFFECT OFF (the setting IsUseEffect, kept in KXConfig.ini) turns the story's fades into cuts:
// while the chime rings the room is still whole where it would be fading out, and the night's
// street stands whole at once where it would be fading in.
TEST_F(DemoStoryTest, EffectOffCutsTheStorysTransitions) {
  constexpr uint32_t kRoomWall = 0xFF534437u;  // the room at (100, 100), as story_room shows it
  constexpr uint32_t kLamp = 0xFFFFE8A0u;      // the night's lamp at (385, 295), as story_night shows it
  for (const bool effects : {true, false}) {
    SCOPED_TRACE(effects ? "effects on" : "effects off");
    m_folder.WriteFile("ud/UserData/KXConfig.ini", std::string("IsUseEffect = ") + (effects ? "true" : "false") + "\r\n");
    const std::string input =
        "2000 click 400 320\n"
        "4000 click 400 300\n"
        "5000 click 560 300\n";  // the orange card: the chime, then the night
    ASSERT_EQ(Run(6500, input,
                  {"--user-data", Path("ud"), "--shot", "5600:" + Path("chime.png"), "--shot", "6150:" + Path("night.png")}),
              0)
        << m_err;
    CImage32 chime;
    CImage32 night;
    ASSERT_EQ(DecodePng(chime, m_folder.ReadFile("chime.png")), kPngOk);
    ASSERT_EQ(DecodePng(night, m_folder.ReadFile("night.png")), kPngOk);
    EXPECT_EQ(chime.GetPixel(100, 100) == kRoomWall, !effects) << "the room while the chime rings";
    EXPECT_EQ(night.GetPixel(385, 295) == kLamp, !effects) << "the street just after the chime";
  }
}

// The mean brightness of the picture above the balloon, 0 to 255.
double MeanAboveTheBalloon(const CImage32& shot) {
  double sum = 0;
  for (int y = 0; y < 420; ++y) {
    for (int x = 0; x < 800; ++x) {
      const uint32_t pixel = shot.GetPixel(x, y);
      sum += double((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
    }
  }
  return sum / (800.0 * 420.0);
}

// A game loaded at each label fades its scene in from black, as the story plays it: after the
// black of the empty stage comes a shot at a fraction of the scene's brightness.
TEST_F(DemoStoryTest, ALoadedSceneFadesInFromBlack) {
  std::vector<int> times;
  for (int ms = 3000; ms <= 4600; ms += 40) times.push_back(ms);
  times.push_back(5800);
  for (const char* label : {"prologue", "evening", "night"}) {
    SCOPED_TRACE(label);
    WriteThirdSlot(label);
    std::vector<std::string> extra = {"--user-data", Path("ud")};
    for (const int ms : times) extra.insert(extra.end(), {"--shot", std::to_string(ms) + ":" + Path(std::to_string(ms) + ".png")});
    ASSERT_EQ(Run(6000, kLoadThirdSlotFromTheTitle, extra), 0) << m_err;
    std::vector<double> means;
    for (const int ms : times) {
      CImage32 shot;
      ASSERT_EQ(DecodePng(shot, m_folder.ReadFile(std::to_string(ms) + ".png")), kPngOk) << ms;
      means.push_back(MeanAboveTheBalloon(shot));
    }
    const double scene = means.back();
    size_t at = 0;
    while (at < means.size() && means[at] >= 2) ++at;
    ASSERT_LT(at, means.size()) << "no black before the scene: it cut in";
    bool fading = false;
    for (; at + 1 < means.size(); ++at) fading = fading || (means[at] > 0.05 * scene && means[at] < 0.45 * scene);
    EXPECT_TRUE(fading) << "the scene came in without a fade";
  }
}

}  // namespace
}  // namespace kvq
