/*
 * Checks the demo's four generated tracks in two forms. The first test takes raw float samples
 * straight from the Make functions and measures length, loudness, the loop point and that the
 * tracks differ. The second runs RunDemoMusic into a temporary folder, where the output file's
 * name alone picks the track, and compares the written bytes.
 */
#include "tools/demo_music/demo_music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/tool_run.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Root mean square over the half-open range from..to; the range must not be empty, as its length
// is the divisor.
double RmsOf(const std::vector<float>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(to - from));
}

// The title music, the gallery music and the second chapter's two tracks.
TEST(DemoMusicTest, EightSecondsThatLoopWithoutASeamAndNeverClip) {
  const std::vector<std::vector<float>> tracks = {MakeDemoMusic(), MakeDemoGalleryMusic(), MakeDemoEveningMusic(),
                                                  MakeDemoNightMusic()};
  for (const std::vector<float>& music : tracks) {
    // The loop below indexes eight full seconds, so a track of another length must end the test
    // here.
    ASSERT_EQ(music.size(), size_t(8 * kDemoMusicRate));
    float peak = 0;
    for (float s : music) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 0.95f);
    // Every second is clearly audible: above -30 dBFS.
    for (size_t second = 0; second < 8; ++second) {
      const double rms = RmsOf(music, second * kDemoMusicRate, (second + 1) * kDemoMusicRate);
      // -30 dB is an rms of about 0.032; a silent second gives minus infinity and fails too.
      EXPECT_GT(20 * std::log10(rms), -30) << "second " << second;
    }
    // The last and the first samples meet at silence, so the loop point does not click.
    EXPECT_LT(std::abs(music.back()), 1e-3f);
    EXPECT_LT(std::abs(music.front()), 1e-3f);
    // No jump between neighbours anywhere, across the loop point included.
    for (size_t i = 0; i < music.size(); ++i) {
      // The modulo pairs the last sample with the first.
      ASSERT_LT(std::abs(music[(i + 1) % music.size()] - music[i]), 0.25f) << i;
    }
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    for (size_t j = i + 1; j < tracks.size(); ++j) EXPECT_NE(tracks[i], tracks[j]) << i << " and " << j;
  }
}

TEST(DemoMusicTest, WritesAnOggFile) {
  CTempGameFolder folder;
  const test::ToolRun run = test::RunTool(RunDemoMusic, {folder.GetPath() + "title.ogg"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<uint8_t> bytes = folder.ReadFile("title.ogg");
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
  ASSERT_EQ(test::RunTool(RunDemoMusic, {folder.GetPath() + "00.ogg"}).code, 0);
  EXPECT_NE(folder.ReadFile("00.ogg"), bytes) << "the gallery music is a track of its own";
  // These two are compared with the title's bytes only.
  for (const char* chapter : {"evening.ogg", "night.ogg"}) {
    ASSERT_EQ(test::RunTool(RunDemoMusic, {folder.GetPath() + chapter}).code, 0) << chapter;
    EXPECT_NE(folder.ReadFile(chapter), bytes) << chapter << " is a track of its own";
  }
  EXPECT_EQ(test::RunTool(RunDemoMusic, {"--help"}).code, 0);
  EXPECT_EQ(test::RunTool(RunDemoMusic, {}).code, 2);
}

}  // namespace
}  // namespace kvq
