#include "tools/demo_music/demo_music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>

#include "tools/demo_music/ogg_vorbis_encoder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/tool_arguments.h"

namespace kvq {
namespace {

constexpr double kBarSeconds = 2.0;
constexpr double kBeatSeconds = 0.5;
constexpr double kAttackSeconds = 0.01;
constexpr double kReleaseSeconds = 0.06;
constexpr float kQuality = 0.3f;

// The frequency of a MIDI note number (69 is A at 440 Hz).
double Hertz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A plucked tone from start to end (seconds): a quick rise, a decay, and a short release that
// reaches silence exactly at its end.
void AddNote(std::vector<float>& samples, int note, double start, double end, double level, double decay) {
  const double hertz = Hertz(note);
  const long first = std::lround(start * kDemoMusicRate);
  const long last = std::min<long>(std::lround(end * kDemoMusicRate), static_cast<long>(samples.size()));
  for (long i = first; i < last; ++i) {
    const double t = double(i - first) / kDemoMusicRate;
    const double left = double(last - i) / kDemoMusicRate;
    const double envelope = std::min(1.0, t / kAttackSeconds) * std::exp(-t / decay) * std::min(1.0, left / kReleaseSeconds);
    const double phase = 2.0 * M_PI * hertz * t;
    const double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
    samples[static_cast<size_t>(i)] += static_cast<float>(level * envelope * tone);
  }
}

// A bar a chord (bass an octave below the first note, the other three plucked twice) under four
// melody notes a bar.
std::vector<float> PlayBars(std::span<const std::array<int, 4>> chords, std::span<const std::array<int, 4>> melody) {
  std::vector<float> samples(static_cast<size_t>(double(chords.size()) * kBarSeconds * kDemoMusicRate), 0.0f);
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const double start = double(bar) * kBarSeconds;
    const double end = start + kBarSeconds;
    AddNote(samples, chords[bar][0] - 12, start, end, 0.22, 1.2);
    for (int voice = 1; voice < 4; ++voice) {
      AddNote(samples, chords[bar][voice], start, end, 0.10, 1.0);
      AddNote(samples, chords[bar][voice], start + kBarSeconds / 2, end, 0.06, 0.6);
    }
    for (int beat = 0; beat < 4; ++beat) {
      const double at = start + beat * kBeatSeconds;
      AddNote(samples, melody[bar][beat], at, at + kBeatSeconds, 0.20, 0.35);
    }
  }
  return samples;
}

}  // namespace

std::vector<float> MakeDemoMusic() {
  // D minor, B flat, C, A.
  static const std::array<int, 4> kChords[] = {{50, 53, 57, 62}, {46, 50, 53, 58}, {48, 52, 55, 60}, {45, 49, 52, 57}};
  static const std::array<int, 4> kMelody[] = {{69, 65, 62, 64}, {65, 62, 58, 62}, {64, 67, 72, 70}, {69, 67, 64, 61}};
  return PlayBars(kChords, kMelody);
}

std::vector<float> MakeDemoGalleryMusic() {
  // G, E minor, C, D.
  static const std::array<int, 4> kChords[] = {{55, 59, 62, 67}, {52, 55, 59, 64}, {48, 52, 55, 60}, {50, 54, 57, 62}};
  static const std::array<int, 4> kMelody[] = {{71, 74, 79, 74}, {76, 71, 67, 71}, {72, 76, 79, 76}, {74, 78, 81, 78}};
  return PlayBars(kChords, kMelody);
}

std::vector<float> MakeDemoEveningMusic() {
  // A, F sharp minor, D, E: warm, under the sunset.
  static const std::array<int, 4> kChords[] = {{57, 61, 64, 69}, {54, 57, 61, 66}, {50, 54, 57, 62}, {52, 56, 59, 64}};
  static const std::array<int, 4> kMelody[] = {{76, 73, 69, 73}, {73, 69, 66, 69}, {74, 69, 66, 62}, {71, 68, 64, 68}};
  return PlayBars(kChords, kMelody);
}

std::vector<float> MakeDemoNightMusic() {
  // E minor, C, A minor, B: low and still, for the lamps.
  static const std::array<int, 4> kChords[] = {{52, 55, 59, 64}, {48, 52, 55, 60}, {45, 48, 52, 57}, {47, 51, 54, 59}};
  static const std::array<int, 4> kMelody[] = {{67, 71, 67, 64}, {67, 64, 60, 64}, {69, 64, 60, 57}, {66, 63, 59, 63}};
  return PlayBars(kChords, kMelody);
}

std::vector<float> MakeDemoMovieMusic() {
  // F, B flat, C, F: a cadence that comes to rest.
  static const std::array<int, 4> kChords[] = {{53, 57, 60, 65}, {46, 50, 53, 58}, {48, 52, 55, 60}, {53, 57, 60, 65}};
  static const std::array<int, 4> kMelody[] = {{72, 69, 65, 69}, {70, 74, 72, 70}, {67, 72, 76, 74}, {72, 69, 65, 65}};
  return PlayBars(kChords, kMelody);
}

std::vector<float> MakeDemoChime() {
  // A rising fifth and octave, each note ringing out under the next.
  std::vector<float> samples(static_cast<size_t>(kChimeSeconds * kDemoMusicRate), 0.0f);
  const int notes[] = {72, 79, 84};
  for (int i = 0; i < 3; ++i) AddNote(samples, notes[i], i * 0.12, kChimeSeconds, 0.3, 0.25);
  return samples;
}

int RunDemoMusic(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (const auto exit = CheckOneOutputArgument(args, "demo_music OUT.ogg", out, err)) return *exit;
  try {
    const std::string name = FileNameOf(args[0]);
    const std::vector<float> samples = name == "chime.ogg"     ? MakeDemoChime()
                                       : name == "00.ogg"      ? MakeDemoGalleryMusic()
                                       : name == "evening.ogg" ? MakeDemoEveningMusic()
                                       : name == "night.ogg"   ? MakeDemoNightMusic()
                                                               : MakeDemoMusic();
    WriteOutputFile(args[0], EncodeOggVorbis(1, kDemoMusicRate, samples, kQuality));
  } catch (const std::runtime_error& error) {
    err << "demo_music: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvq
