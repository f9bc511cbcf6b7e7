/*
 * Makes small test movies whose pictures and sound follow from the frame number and the time
 * alone. RunMovieFixture sets up the clips and calls WriteMovieFixture for each, which opens a
 * writer, sends all frames, then the whole tone, and finishes the file. The first failure ends the
 * run with exit code 1 and leaves the files written before it in place.
 */
#include "tools/movie_fixture/movie_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/movie_fixture/movie_writer.h"
#include "tools/tool_arguments.h"

namespace kvq {

uint32_t MovieFixtureColor(int32_t frame) {
  const auto i = static_cast<uint32_t>(frame);
  // The factors are odd, so each channel repeats only after 256 frames. Frame 1 gives red 73,
  // green 297 & 255 = 41 and blue 241, which is 0xFF4929F1.
  const uint32_t r = (i * 53u + 20u) & 0xFFu;
  const uint32_t g = (i * 97u + 200u) & 0xFFu;
  const uint32_t b = (i * 151u + 90u) & 0xFFu;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

bool WriteMovieFixture(const std::string& path, const MovieClip& clip, std::string& error) {
  MovieStreams streams;
  streams.container = clip.container;
  if (clip.video) {
    streams.width = clip.width;
    streams.height = clip.height;
  }
  streams.framesPerSecond = clip.framesPerSecond;
  // A rate of 0 tells the writer to add no audio stream.
  streams.audioRate = clip.audio ? clip.audioRate : 0;
  CMovieWriter writer;
  if (!writer.Open(path, streams, error)) return false;
  bool written = true;
  std::vector<uint32_t> pixels(size_t(clip.width) * size_t(clip.height));
  for (int32_t i = 0; clip.video && written && i < clip.frames; ++i) {
    // The top byte is cleared because the writer's pixel format has no alpha: frame 1 goes in as
    // 0x004929F1.
    std::fill(pixels.begin(), pixels.end(), MovieFixtureColor(i) & 0x00FFFFFFu);
    written = writer.WriteFrame(pixels);
  }
  if (clip.audio && written) {
    // The defaults give 2.0 * 44100 = 88200 samples.
    std::vector<int16_t> tone(static_cast<size_t>(std::llround(clip.audioSeconds * clip.audioRate)));
    for (size_t i = 0; i < tone.size(); ++i) {
      const double t = static_cast<double>(i) / clip.audioRate;
      // A level of 1.0 peaks at 32767, the largest int16_t, so levels from 0 to 1 fit the cast.
      tone[i] = static_cast<int16_t>(std::lround(32767.0 * clip.toneLevel *
                                                 std::sin(2.0 * std::numbers::pi * clip.toneHz * t)));
    }
    written = writer.WriteSamples(tone);
  }
  written = written && writer.Finish();
  // The writing calls return no reason, so one text stands for them all; a failed Open has already
  // returned with its own.
  if (!written) error = "encoding failed";
  return written;
}

int RunMovieFixture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const char* usage =
      "movie_fixture OUT_DIR: writes clip.avi and clip.mkv (64 x 48, 10 fps, 2 s, frame i one colour, "
      "a 440 Hz tone), video_only.avi, audio_only.avi and clip.mpg (an AVI under another extension)";
  if (const auto exit = CheckOneFolderArgument(args, usage, out, err)) return *exit;
  MovieClip avi, mkv, videoOnly, audioOnly;
  mkv.container = "matroska";
  videoOnly.audio = false;
  audioOnly.video = false;
  // The container comes from the clip and not from the name, so clip.mpg can share the clip of
  // clip.avi.
  const struct {
    const char* name;
    const MovieClip& clip;
  } files[] = {{"clip.avi", avi}, {"clip.mkv", mkv}, {"video_only.avi", videoOnly}, {"audio_only.avi", audioOnly},
               {"clip.mpg", avi}};
  for (const auto& file : files) {
    std::string error;
    if (!WriteMovieFixture(args[0] + "/" + file.name, file.clip, error)) {
      err << "movie_fixture: " << error << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace kvq
