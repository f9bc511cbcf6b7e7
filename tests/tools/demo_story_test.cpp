// The demo game's story as a player meets it: the demo packed as scripts/run-demo packs it, run
// by kvqrun with mouse input from the title through both chapters and back, its shots compared
// with golden pictures reviewed by eye, its sound captured. With KVQ_UPDATE_GOLDEN=1 the test
// writes the golden pictures anew instead of comparing.
#include <gtest/gtest.h>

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
    PackGame(test::DemoDir(), Path("game"), CPackFolderOptions());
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
    test::CheckGoldenPicture(shot, std::string(test::GoldenDir()) + "/" + name);
  }
  CTempGameFolder m_folder;
  std::string m_err;
};

// story_title: the title's menu after start-up.
// story_room: chapter one waits for a click over the room, its line typed out in a balloon, the
// wait icon lit.
// story_choice: the two cards of the choice; the wait icon is out.
// story_night: the orange card led to the night chapter and its line.
// story_end: the story's end brought the long title back.
TEST_F(DemoStoryTest, FromTheTitleThroughTheChoiceToTheNightChapterAndBack) {
  const std::string input =
      "2000 click 400 320\n"   // START
      "4000 click 400 300\n"   // past the line
      "5000 click 560 275\n"   // the orange card
      "8000 click 400 300\n";  // past the last line
  const std::vector<std::string> shots = {"story_title.png", "story_room.png", "story_choice.png", "story_night.png",
                                          "story_end.png"};
  const int times[] = {1500, 3900, 4500, 7500, 9500};
  std::vector<std::string> extra = {"--audio", Path("story.wav")};
  for (size_t i = 0; i < shots.size(); ++i) {
    extra.insert(extra.end(), {"--shot", std::to_string(times[i]) + ":" + Path(shots[i])});
  }
  ASSERT_EQ(Run(10000, input, extra), 0) << m_err;
  EXPECT_EQ(m_err.find("box:"), std::string::npos) << m_err;
  for (const std::string& name : shots) CheckShot(name);

  // The music plays until the choice; then the chime rings alone and dies away.
  const std::vector<uint8_t> wav = m_folder.ReadFile("story.wav");
  ASSERT_GE(wav.size(), 44u + 4 * 10 * kRate);
  EXPECT_GT(test::CapturedLevel(wav, 3.0, 4.5), -30.0) << "the chapter's music";
  EXPECT_GT(test::CapturedLevel(wav, 5.05, 5.5), -30.0) << "the chime";
  EXPECT_LT(test::CapturedLevel(wav, 6.2, 7.0), -80.0) << "no music after the choice, the chime over";

  CSystemData data;
  ASSERT_EQ(data.ReadFileBytes(m_folder.ReadFile("game/UserData/System.dat")), CSystemData::kReadOk);
  EXPECT_EQ(data.GetInts()[1], 1) << "the story's end marks it seen";
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the story's golden pictures";
}

// The blue card leads to the evening chapter; End on the title ends the game before its time.
TEST_F(DemoStoryTest, TheBlueCardLeadsToTheEveningAndEndEndsTheGame) {
  const std::string input =
      "2000 click 400 320\n"
      "4000 click 400 300\n"
      "5000 click 240 275\n"   // the blue card
      "8000 click 400 300\n"
      "10000 click 400 480\n";  // END
  ASSERT_EQ(Run(15000, input, {"--shot", "7500:" + Path("story_evening.png"), "--shot", "14000:" + Path("late.png")}),
            0)
      << m_err;
  EXPECT_EQ(m_err.find("box:"), std::string::npos) << m_err;
  EXPECT_NE(m_err.find("late.png not written"), std::string::npos) << "the game ended at 10.4 s: " << m_err;
  CheckShot("story_evening.png");
  CSystemData data;
  ASSERT_EQ(data.ReadFileBytes(m_folder.ReadFile("game/UserData/System.dat")), CSystemData::kReadOk);
  EXPECT_EQ(data.GetInts()[1], 1);
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the evening's golden picture";
}

}  // namespace
}  // namespace kvq
