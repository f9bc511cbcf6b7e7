#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound/sound_channels.h"
#include "sound/sound_probe.h"
#include "tests/support/fixed_sound_settings.h"
#include "tests/support/headless_sound.h"
#include "tests/support/sound_archive.h"
#include "tests/support/wav_writer.h"

namespace kvq::test {

// 16-bit mono at 44100 Hz of a constant level.
inline Bytes LevelWav(uint32_t ms, int16_t level) {
  return WriteWav(1, 44100, 16, Pcm16(std::vector<int16_t>(44100 * ms / 1000, level)));
}

inline double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += double(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// Sound on, the headless device on a manual clock, an archive with "music.wav" (3 s) and
// "click.wav" (0.3 s), and started channels; everything is put back afterwards.
class CSoundChannelsFixture : public testing::Test {
 protected:
  CSoundChannelsFixture() {
    SoundEnabled = true;
    m_archive.Write({{"music.wav", LevelWav(3000, 16000)}, {"click.wav", LevelWav(300, 16000)}});
    m_channels.Start();
  }
  ~CSoundChannelsFixture() override {
    m_channels.Shutdown();
    SoundEnabled = false;
    SoundSyncState = {};
  }

  static CFilePath P(const std::string& name) { return CFilePath(CSoundArchive::PathOf(name)); }

  // Moves time on as a screen does: the channels' fades, then the mix.
  void Run(uint32_t ms) {
    for (uint32_t done = 0; done < ms; done += 10) {
      m_channels.Update(10);
      m_sound.Advance(10);
    }
  }

  CFixedSoundSettings m_settings;
  CHeadlessSound m_sound;
  CSoundArchive m_archive;
  CSoundChannels m_channels;
};

}  // namespace kvq::test
