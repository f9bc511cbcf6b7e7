/*
 * Computes a short click as the sum of two decaying sines and writes it to a WAV file.
 * RunDemoClick opens the output before the samples are made, appends them in one go and then
 * finishes the file. It returns 2 for wrong arguments and 1 when the file cannot be opened or
 * finished.
 */
#include "tools/demo_click/demo_click.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/kvqrun/wav_capture.h"

namespace kvq {
namespace {

constexpr double kSeconds = 0.030;
// A bright tone that is gone in a few milliseconds over a lower one that rings a little longer.
constexpr double kHighHz = 2400.0;
constexpr double kHighDecay = 0.004;
constexpr double kLowHz = 1100.0;
constexpr double kLowDecay = 0.009;
constexpr double kPeak = 0.45 * 32767.0;

constexpr char kUsage[] = "usage: demo_click OUT.wav\n  writes the demo's typing click (30 ms, 16-bit stereo)\n";

}  // namespace

std::vector<int16_t> MakeDemoClick() {
  // 0.030 s at 44100 Hz makes 1323 frames, so 2646 interleaved samples.
  const auto frames = static_cast<size_t>(kSeconds * kDemoClickRate);
  std::vector<int16_t> samples;
  samples.reserve(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kDemoClickRate;
    const double high = std::sin(2 * std::numbers::pi * kHighHz * t) * std::exp(-t / kHighDecay);
    // At 25 ms, where the fade begins, this tone still has about 6 percent of its starting
    // strength, enough to break off audibly without it.
    const double low = 0.5 * std::sin(2 * std::numbers::pi * kLowHz * t) * std::exp(-t / kLowDecay);
    // The last milliseconds fade out, so the click ends on silence.
    const double tail = std::min(1.0, (kSeconds - t) / 0.005);
    // The two strengths add up to at most 1.5, so dividing by it keeps each sample within kPeak,
    // about 14745, and inside 16 bits.
    const auto value = static_cast<int16_t>(std::lround(kPeak * (high + low) / 1.5 * tail));
    samples.push_back(value);
    samples.push_back(value);
  }
  return samples;
}

int RunDemoClick(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  if (args.size() != 1) {
    err << kUsage;
    return 2;
  }
  CWavCapture wav(args[0], kDemoClickRate);
  if (!wav.IsOpen()) {
    err << "demo_click: cannot write " << args[0] << "\n";
    return 1;
  }
  wav.Append(MakeDemoClick());
  const std::string failure = wav.Finish();
  if (!failure.empty()) {
    err << "demo_click: " << failure << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvq
