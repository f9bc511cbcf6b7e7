// The demo's text tour (demo/sc/text.txt) run by kvqrun on the demo packed as the game packs it:
// shots while the thirteen effects, the rubies and the vertical text type, compared with golden
// pictures reviewed by eye (KVQ_UPDATE_GOLDEN=1 writes them anew), and the title's typing clicks
// captured from SE0. A fault in a text's markup ends the run with the markup's box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "tests/support/demo_tour.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tools/demo_click/demo_click.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

const std::vector<int> kTextShotTimes = {0, 100, 300, 1000};
// The title's characters, each typed with a click 60 ms after the one before.
constexpr int kTitleCharacters = 12;
constexpr int kTitleInterval = 60;

// The 16-bit stereo samples of a WAV file that kvqrun wrote (its data follows a 44-byte header).
std::vector<int16_t> Samples(const std::vector<uint8_t>& wav) {
  std::vector<int16_t> samples;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) samples.push_back(static_cast<int16_t>(wav[i] | (wav[i + 1] << 8)));
  return samples;
}

// The sample frames where a click starts: a loud frame after at least 20 ms of quiet.
std::vector<size_t> ClickStarts(const std::vector<int16_t>& samples) {
  std::vector<size_t> starts;
  size_t lastLoud = 0;
  for (size_t frame = 0; frame * 2 < samples.size(); ++frame) {
    if (std::abs(samples[frame * 2]) < 2000) continue;
    if (starts.empty() || frame - lastLoud > kDemoClickRate / 50) starts.push_back(frame);
    lastLoud = frame;
  }
  return starts;
}

TEST(TextTourTest, TheDemosTextTourMatchesItsGoldenPicturesAndClicksOnSE0) {
  CTempGameFolder folder;
  const test::CDemoTourRun run = test::RunDemoTour(folder, test::DemoDir(), "sc/text.txt", kTextShotTimes,
                                                   {"--ms", "1100", "--audio", folder.GetPath() + "click.wav"});
  test::ExpectCleanTour(run);
  ASSERT_EQ(run.code, 0);

  const std::vector<size_t> clicks = ClickStarts(Samples(folder.ReadFile("click.wav")));
  ASSERT_EQ(clicks.size(), static_cast<size_t>(kTitleCharacters));
  // The first click comes with the text's entrance; each later one with the first frame (1/60 s)
  // at or after its character's start.
  for (size_t i = 2; i < clicks.size(); ++i) {
    const double apart = static_cast<double>(clicks[i] - clicks[1]) * 1000.0 / kDemoClickRate;
    EXPECT_NEAR(apart, static_cast<double>((i - 1) * kTitleInterval), 17.0) << i;
  }
  test::CheckDemoTourShots(folder, kTextShotTimes, std::string(test::GoldenDir()) + "/text_tour");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

TEST(TextTourTest, AMarkupFaultEndsTheRunWithItsBox) {
  CTempGameFolder folder;
  const std::string script = "motion Main() { CreateText(name=\"t\", text=\"ok <BOLD>\"); wait 100; }";
  CPackInputFile file{"bad.txt", std::vector<uint8_t>(script.begin(), script.end())};
  folder.WriteFile("sc.dat", BuildPackArchive(kPackFormatV5, "sc.dat", {file}));
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunKvqrun({folder.GetPath(), "--script", "sc/bad.txt", "--ms", "500"}, out, err);
  ClearPackIndexCaches();
  EXPECT_EQ(code, 3);
  EXPECT_NE(err.str().find("box: Pavane - Sintax Error: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("-20109-796 "), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("box:", err.str().find("box:") + 1), std::string::npos) << "one mistake, one box";
}

}  // namespace
}  // namespace kvq
