/*
 * Draws each frame from its time alone and encodes the frames with their sound into an AVI file.
 * RunDemoMovie checks the arguments and calls WriteDemoMovie, which lets EncodeDemoMovie fill a
 * temporary file and then renames it. The encoder alternates one picture with that frame's share
 * of the samples. A frame is painted back to front (sky, stars, lanterns, hills) and then darkened
 * by the fade, so the order of those calls matters. The music's length sets the number of frames.
 */
#include "tools/demo_movie/demo_movie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "graphics/image32.h"
#include "tools/demo_music/demo_music.h"
#include "tools/drawing/tool_fills.h"
#include "tools/movie_fixture/movie_writer.h"
#include "tools/tool_arguments.h"

namespace kvq {
namespace {

constexpr double kFadeSeconds = 0.8;

struct CLantern {
  double x;      // where it starts, in pixels from the left
  double delay;  // seconds before it leaves the bottom edge
  double speed;  // pixels a second upwards
  // side of the body in pixels; the glows around it are 3 and 1.8 times as wide
  double size;
};
constexpr CLantern kLanterns[] = {{90, 0.0, 52, 18}, {250, 0.8, 44, 14}, {170, 2.0, 58, 20},
                                  {320, 2.8, 48, 12}, {40, 4.0, 40, 10}, {210, 4.6, 54, 16}};

// A square of the colour turned by the angle (degrees) about its own centre (cx, cy).
void Square(CImage32& picture, uint32_t colour, double cx, double cy, double size, double angle, BlendMode mode) {
  const double radians = angle * M_PI / 180.0;
  const double half = size / 2;
  // The corner from which the turned square's centre lies at (cx, cy).
  const double x = cx - half * (std::cos(radians) + std::sin(radians));
  // At 45 degrees cosine and sine are equal, so the corner lies level with the centre: a side of
  // 54 puts it 38.2 pixels to the left.
  const double y = cy - half * (std::cos(radians) - std::sin(radians));
  FillPlaced(picture, colour, x, y, int32_t(size), int32_t(size), angle, mode);
}

void Sky(CImage32& picture) {
  for (int y = 0; y < kDemoMovieHeight; ++y) {
    // Reaches exactly 1 on the last row, which so gets the full bottom colour.
    const double t = double(y) / (kDemoMovieHeight - 1);
    const auto channel = [t](int top, int bottom) { return uint32_t(std::lround(top + (bottom - top) * t)); };
    std::fill_n(picture.GetRow(y), kDemoMovieWidth, 0xFF000000u | channel(0x06, 0x30) << 16 |
                                                        channel(0x08, 0x20) << 8 | channel(0x20, 0x58));
  }
}

void Stars(CImage32& picture, double seconds) {
  for (int i = 0; i < 24; ++i) {
    // The remainders scatter the stars without a random source, so each keeps its place in every
    // frame: star 4 gives 401, which wraps to x = 1.
    const double x = std::fmod(i * 97.0 + 13, kDemoMovieWidth);
    const double y = std::fmod(i * 53.0 + 7, kDemoMovieHeight * 0.6);
    const double twinkle = 0.5 + 0.5 * std::sin(seconds * 3.0 + i * 1.7);
    // Stays between 0x60 and 0xFF, so the shifted level cannot spill into the next channel.
    const auto level = uint32_t(std::lround(0x60 + 0x9F * twinkle));
    Square(picture, 0xFF000000u | level << 16 | level << 8 | level, x, y, 2, 0, kBlendScreen);
  }
}

void Lanterns(CImage32& picture, double seconds) {
  for (const CLantern& lantern : kLanterns) {
    const double rise = (seconds - lantern.delay) * lantern.speed;
    if (rise < 0) continue;
    // The centre starts one size below the bottom edge. After 5 seconds the first lantern has
    // risen 260 and stands at 300 + 18 - 260 = 58.
    const double y = kDemoMovieHeight + lantern.size - rise;
    const double x = lantern.x + 8 * std::sin(seconds * 1.3 + lantern.delay);
    Square(picture, 0x50FFA040u, x, y, lantern.size * 3, 45, kBlendScreen);
    Square(picture, 0x90FFC060u, x, y, lantern.size * 1.8, 45, kBlendScreen);
    Square(picture, 0xFFFFD080u, x, y, lantern.size, 0, kBlendNormal);
    Square(picture, 0xFFFFF4D0u, x, y, lantern.size * 0.45, 0, kBlendNormal);
  }
}

// Painted after the lanterns in opaque colours, so that a rising lantern comes out from behind the
// hills.
void Hills(CImage32& picture) {
  FillPlaced(picture, 0xFF181028u, -60, 250, 520, 160, 5);
  FillPlaced(picture, 0xFF100A18u, -60, 225, 300, 160, -4);
  FillPlaced(picture, 0xFF0A0610u, -10, 280, kDemoMovieWidth + 20, 40);
}

// The share of light at a time: up from black at the start, down to black at the end.
double Light(double seconds, double length) {
  // The nearer end decides: 0.4 seconds from either gives 0.5, and 0.8 seconds or more gives full
  // light.
  return std::clamp(std::min(seconds, length - seconds) / kFadeSeconds, 0.0, 1.0);
}

std::vector<int16_t> MovieSamples() {
  const std::vector<float> music = MakeDemoMovieMusic();
  std::vector<int16_t> samples(music.size());
  std::transform(music.begin(), music.end(), samples.begin(), [](float sample) {
    // Clamped before scaling because overlapping notes add up and a sum beyond full scale would
    // not fit: 1.2 becomes 32767, 0.5 becomes 16384.
    return static_cast<int16_t>(std::lround(32767.0 * std::clamp(double(sample), -1.0, 1.0)));
  });
  return samples;
}

bool EncodeDemoMovie(const std::string& path, std::string& error) {
  MovieStreams streams;
  streams.width = kDemoMovieWidth;
  streams.height = kDemoMovieHeight;
  streams.framesPerSecond = kDemoMovieFramesPerSecond;
  streams.audioRate = int32_t(kDemoMusicRate);
  CMovieWriter writer;
  if (!writer.Open(path, streams, error)) return false;
  const std::vector<int16_t> samples = MovieSamples();
  const int frames = DemoMovieFrameCount();
  CImage32 picture;
  size_t written = 0;
  for (int frame = 0; frame < frames; ++frame) {
    MakeDemoMovieFrame(picture, frame);
    // The picture's rows lie one after another, as the writer takes them.
    const std::span<const uint32_t> pixels(picture.GetPixels(), size_t(kDemoMovieWidth) * kDemoMovieHeight);
    // The sound up to the end of this frame goes in beside it.
    const size_t until = std::min(samples.size(), size_t(frame + 1) * size_t(kDemoMusicRate) / kDemoMovieFramesPerSecond);
    if (!writer.WriteFrame(pixels) ||
        !writer.WriteSamples(std::span(samples).subspan(written, until - written))) {
      error = "encoding failed";
      return false;
    }
    // The next frame starts where this one stopped. Each end is computed from the start of the
    // music (1470, 2940, ...), so rounding would not build up.
    written = until;
  }
  // Samples beyond the last whole frame go in here; the span is empty when the music fills its
  // frames exactly.
  if (!writer.WriteSamples(std::span(samples).subspan(written)) || !writer.Finish()) {
    error = "encoding failed";
    return false;
  }
  return true;
}

}  // namespace

int DemoMovieFrameCount() {
  // Kept after the first call, since each frame drawn asks for it and would otherwise synthesise
  // the music again: 176400 * 15 / 22050 = 120.
  static const int count = int(MakeDemoMovieMusic().size() * kDemoMovieFramesPerSecond / size_t(kDemoMusicRate));
  return count;
}

void MakeDemoMovieFrame(CImage32& picture, int frame) {
  picture.Create(kDemoMovieWidth, kDemoMovieHeight);
  picture.SetHasAlpha(false);
  const double seconds = double(frame) / kDemoMovieFramesPerSecond;
  Sky(picture);
  Stars(picture, seconds);
  Lanterns(picture, seconds);
  Hills(picture);
  // Measured to the last frame's own time, so that frame 119 gets light 0 and ends fully black.
  const double length = double(DemoMovieFrameCount() - 1) / kDemoMovieFramesPerSecond;
  const auto light = uint32_t(std::lround(255 * Light(seconds, length)));
  if (light < 255) {
    FillPlaced(picture, 0xFF000000u | light << 16 | light << 8 | light, 0, 0, kDemoMovieWidth, kDemoMovieHeight, 0,
               kBlendMultiply);
  }
  MakeOpaque(picture);
}

bool WriteDemoMovie(const std::string& path, std::string& error) {
  // Until the rename, an existing movie at the path stays untouched; both failure branches remove
  // the partial file.
  const std::string part = path + ".part";
  if (!EncodeDemoMovie(part, error)) {
    std::remove(part.c_str());
    return false;
  }
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
}

int RunDemoMovie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (const auto exit = CheckOneOutputArgument(args, "demo_movie OUT.avi", out, err)) return *exit;
  std::string error;
  if (!WriteDemoMovie(args[0], error)) {
    err << "demo_movie: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvq
