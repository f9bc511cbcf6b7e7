#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kvq {

// A test movie: frame i is one solid colour (MovieFixtureColor(i)), coded
// losslessly (FFV1), with a sine tone as 16-bit PCM.
struct MovieClip {
  std::string container = "avi";  // "avi" or "matroska"
  int32_t width = 64;
  int32_t height = 48;
  int32_t framesPerSecond = 10;
  int32_t frames = 20;
  bool video = true;
  bool audio = true;
  int32_t audioRate = 44100;
  double toneHz = 440.0;
  double toneLevel = 0.5;  // of full scale
  double audioSeconds = 2.0;
};

// 0xFFRRGGBB, a different colour for each of the first hundred frames.
uint32_t MovieFixtureColor(int32_t frame);

// Writes the movie to a file-system path; false with the reason in error.
bool WriteMovieFixture(const std::string& path, const MovieClip& clip, std::string& error);

// The tool: "movie_fixture OUT_DIR" writes clip.avi, clip.mkv, video_only.avi,
// audio_only.avi and clip.mpg (an AVI under another extension).
int RunMovieFixture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
