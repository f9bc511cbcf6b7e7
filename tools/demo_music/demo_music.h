#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

// The demo's title music: eight seconds of a slow dance in D minor for plucked strings (four
// chords under a melody), mono at kDemoMusicRate, made so that it loops without a seam: every
// note has died away to nothing by the end of its bar.
constexpr long kDemoMusicRate = 22050;
std::vector<float> MakeDemoMusic();

// The demo's gallery music (M/00.ogg, the second track of its music library): eight seconds in
// G major with the same strings and the same seamless loop.
std::vector<float> MakeDemoGalleryMusic();

// The music of the story's second chapter (bgm/evening.ogg in A major, bgm/night.ogg in E minor):
// eight seconds each with the same strings and the same seamless loop.
std::vector<float> MakeDemoEveningMusic();
std::vector<float> MakeDemoNightMusic();

// The sound of the demo's ending movie (tools/demo_movie): eight seconds in F major with the same
// strings, ending on the home chord.
std::vector<float> MakeDemoMovieMusic();

// The demo story's sound effect: a chime of three rising notes, kChimeSeconds long.
constexpr double kChimeSeconds = 0.8;
std::vector<float> MakeDemoChime();

// demo_music OUT.ogg: writes the music as an Ogg Vorbis file: the chime when the file is named
// chime.ogg, the gallery music for 00.ogg, the second chapter's for evening.ogg and night.ogg,
// the title music for any other name; returns the exit code.
int RunDemoMusic(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
