#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kvq {

// The demo's typing click: a 30 ms tick of two decaying tones, 16-bit stereo at kDemoClickRate,
// interleaved, that starts at its loudest and dies away to silence.
constexpr uint32_t kDemoClickRate = 44100;
std::vector<int16_t> MakeDemoClick();

// demo_click OUT.wav: writes the click as a WAV file; returns the exit code.
int RunDemoClick(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
