#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The demo's ending movie, which the story plays after its last chapter: lanterns rising into a
// night sky over dark hills, drawn with the engine's fills, to the ending music of
// tools/demo_music. It fades in from black and out to black again.
constexpr int kDemoMovieWidth = 400;
constexpr int kDemoMovieHeight = 300;
constexpr int kDemoMovieFramesPerSecond = 15;

// The movie's frame number `frame` (0 is the first), opaque.
void MakeDemoMovieFrame(CImage32& picture, int frame);

// The number of frames: as long as the music.
int DemoMovieFrameCount();

// Writes the movie as an AVI file (FFV1 video, 16-bit PCM sound) at a file-system path, under a
// temporary name beside it that is renamed over the path once complete; false with the reason.
bool WriteDemoMovie(const std::string& path, std::string& error);

// demo_movie OUT.avi: writes the movie; returns the exit code.
int RunDemoMovie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
