// Movie nodes as a player sees them: the real game system through kvqrun on
// its virtual clock, a script that shows the test clip (frame i one colour
// for 100 ms, a 440 Hz tone) at (100, 50) and waits for its end.
#include "engine/movie_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/shared_value.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/test_movies.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

struct RunResult {
  int code;
  std::string err;
};

class MovieNodeTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string declared = "share int $Ended = 0;";
    m_folder.WriteFile("game/System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                           {{"Data.def", test::Bytes(declared.begin(), declared.end())}}));
    test::WriteTestMovie(m_folder, "game/clip.avi");
  }
  // The script shows the movie file (a loose file of the game folder) and notes its end.
  void Script(const std::string& movie, const std::string& extra = "") {
    const std::string text = TextToShiftJis(
        "motion Main() { CreateMovie(name=\"m\", movie=\"../" + movie + "\", x=100, y=50" + extra +
            "); Enter(to=\"m\", time=0); WaitDecor(to=\"m\"); operate $Ended = 1; }\n",
        "movie.txt");
    m_folder.WriteFile("game/sc.dat",
                       BuildPackArchive(kPackFormatV5, "sc.dat", {{"movie.txt", test::Bytes(text.begin(), text.end())}}));
    ClearPackIndexCaches();
  }
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }
  RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {Path("game"), "--script", "sc/movie.txt"});
    std::ostringstream out, err;
    const int code = RunKvqrun(args, out, err);
    ClearPackIndexCaches();
    return {code, err.str()};
  }
  uint32_t ShotPixel(const std::string& name, int x, int y) {
    const std::vector<uint8_t> bytes = m_folder.ReadFile(name);
    CImage32 shot;
    EXPECT_EQ(DecodePng(shot, ByteSpan(bytes.data(), bytes.size())), kPngOk) << name;
    return shot.IsValid() ? shot.GetPixel(x, y) | 0xFF000000u : 0;
  }
  int EndedAfterRun() { return test::SharedIntAfterRun(Path("game/"), "Ended"); }
  // Shots in the middle of frames 0, 3, 7 and 15 (the node shows from the first frame, at
  // most one frame of the run late) and one after the end; the node covers (100, 50) to (164, 98).
  void ExpectFramesOnTime(const char* what) {
    const RunResult result = Run({"--ms", "2400", "--shot", "50:" + Path("f0.png"), "--shot", "350:" + Path("f3.png"),
                                  "--shot", "750:" + Path("f7.png"), "--shot", "1550:" + Path("f15.png")});
    ASSERT_EQ(result.code, 0) << result.err;
    const struct {
      const char* shot;
      int frame;
    } frames[] = {{"f0.png", 0}, {"f3.png", 3}, {"f7.png", 7}, {"f15.png", 15}};
    for (const auto& f : frames) {
      EXPECT_EQ(ShotPixel(f.shot, 130, 70), MovieFixtureColor(f.frame)) << what << " " << f.shot;
      EXPECT_EQ(ShotPixel(f.shot, 99, 70), 0xFFFFFFFFu) << "the white root beside the node";
    }
    EXPECT_EQ(EndedAfterRun(), 1) << what << ": the wait ended with the movie";
  }

  CTempGameFolder m_folder;
};

TEST_F(MovieNodeTest, FramesShowOnTheClockOfTheMoviesSound) {
  Script("clip.avi");
  ExpectFramesOnTime("with sound");
}

TEST_F(MovieNodeTest, FramesKeepPaceWithoutASoundDevice) {
  m_folder.WriteFile("game/UserData/Config.ini", "IsUseSound = 0\r\n");
  Script("clip.avi");
  ExpectFramesOnTime("without sound");
}

TEST_F(MovieNodeTest, WaitsLastUntilTheEndAndARepeatingMovieNeverHoldsThem) {
  Script("clip.avi");
  ASSERT_EQ(Run({"--ms", "1500"}).code, 0);
  EXPECT_EQ(EndedAfterRun(), 0) << "half way through";
  Script("clip.avi", ", flow=\"Repeat\"");
  ASSERT_EQ(Run({"--ms", "300", "--shot", "2250:" + Path("again.png"), "--ms", "2400"}).code, 0);
  EXPECT_EQ(EndedAfterRun(), 1) << "a repeating movie is never busy";
  EXPECT_EQ(ShotPixel("again.png", 130, 70), MovieFixtureColor(2)) << "the second time round";
}

// The mean absolute level of the left channel of a captured WAV between two times.
double CapturedLevel(const std::vector<uint8_t>& wav, double fromS, double toS) {
  if (wav.size() < 44) return -1;
  const size_t frames = (wav.size() - 44) / 4;
  const auto from = static_cast<size_t>(fromS * 44100), to = std::min(frames, static_cast<size_t>(toS * 44100));
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += std::abs(static_cast<int16_t>(wav[44 + 4 * i] | wav[45 + 4 * i] << 8));
  return to > from ? sum / static_cast<double>(to - from) : -1;
}

TEST_F(MovieNodeTest, TheMoviesSoundIsCapturedAndFollowsTheMusicSwitch) {
  Script("clip.avi");
  RunResult result = Run({"--ms", "2600", "--audio", Path("on.wav")});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::vector<uint8_t> on = m_folder.ReadFile("on.wav");
  // A sine at half of full scale: its mean absolute value is 2/pi of its peak.
  EXPECT_NEAR(CapturedLevel(on, 0.1, 1.9), 32767 * 0.5 * 2 / M_PI, 700);
  EXPECT_LT(CapturedLevel(on, 2.2, 2.6), 1.0) << "silence after the movie";
  m_folder.WriteFile("game/UserData/Config.ini", "IsPlayBGM = 0\r\n");
  result = Run({"--ms", "2600", "--audio", Path("off.wav")});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(CapturedLevel(m_folder.ReadFile("off.wav"), 0.0, 2.6), 0.0);
}

TEST_F(MovieNodeTest, MoviesSwitchedOffShowNothingAndHoldNoWait) {
  m_folder.WriteFile("game/UserData/Config.ini", "IsPlayMovie = 0\r\n");
  Script("clip.avi");
  const RunResult result = Run({"--ms", "300", "--shot", "200:" + Path("off.png")});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(ShotPixel("off.png", 130, 70), 0xFFFFFFFFu);
  EXPECT_EQ(EndedAfterRun(), 1);
}

// Names come from the game's data: a playlist, a truncated file, a video too large, a
// missing file and an unknown flow are refused with a box, never a crash.
TEST_F(MovieNodeTest, HostileMoviesAreRefusedWithABox) {
  MovieClip huge;
  huge.width = 4104;
  huge.height = 8;
  huge.frames = 2;
  huge.audio = false;  // a movie with sound would play that alone
  test::WriteTestMovie(m_folder, "game/huge.avi", huge);
  const test::Bytes whole = m_folder.ReadFile("game/clip.avi");
  m_folder.WriteFile("game/cut.avi", test::Bytes(whole.begin(), whole.begin() + 300));
  m_folder.WriteFile("game/list.avi", "#EXTM3U\nclip.avi\nhttp://127.0.0.1:9/x.avi\n");
  for (const char* movie : {"list.avi", "cut.avi", "huge.avi", "missing.avi"}) {
    Script(movie);
    const RunResult result = Run({"--ms", "200"});
    EXPECT_EQ(result.code, 3) << movie << ": " << result.err;
    EXPECT_NE(result.err.find("box: Pavane - "), std::string::npos) << movie << ": " << result.err;
  }
  Script("clip.avi", ", flow=\"Twice\"");
  const RunResult result = Run({"--ms", "200"});
  EXPECT_EQ(result.code, 3);
  EXPECT_NE(result.err.find("Sintax Error"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kvq
