/*
 * Exercises the shared sound device and the small helpers around it: the user count that creates
 * and deletes the device, the probe that sets SoundEnabled from it, the silent buffer, the system
 * mixer readings and the level conversions. The device takes its output from a replaceable factory
 * or, with none set, from SDL, so tests steer it through the factory or the SDL_AUDIODRIVER
 * variable. Both are state of the whole process, and the helper classes put them back when their
 * scope ends. Each test also has to release the device users it adds, since the next one counts
 * from zero.
 */
#include "sound/sound_device.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "sound/mixer_volume.h"
#include "sound/silent_sound_buffer.h"
#include "sound/sound_levels.h"
#include "sound/sound_probe.h"
#include "tests/support/fixed_sound_settings.h"
#include "tests/support/headless_sound.h"
#include "tests/support/sound_error_check.h"
#include "tests/support/table_mixer_reader.h"

namespace kvq {
namespace {

// Counts the outputs the device opens while it lives.
class CCountingOutputs {
 public:
  CCountingOutputs() {
    // The lambda holds this object's address, so the factory must be cleared before the counter
    // goes away; the destructor does so.
    SetSoundOutputFactory([this] {
      ++m_made;
      return std::make_unique<CHeadlessSoundOutput>(44100, [] { return 0u; });
    });
  }
  ~CCountingOutputs() { SetSoundOutputFactory(nullptr); }
  int GetMade() const { return m_made; }

 private:
  int m_made = 0;
};

// SDL's audio driver chosen for the scope.
class CSdlAudioDriver {
 public:
  explicit CSdlAudioDriver(const char* name) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    m_had = previous != nullptr;
    // Copied at once, because the pointer from getenv may no longer be good after the setenv
    // below.
    if (m_had) m_previous = previous;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~CSdlAudioDriver() {
    if (m_had) {
      setenv("SDL_AUDIODRIVER", m_previous.c_str(), 1);
    } else {
      // A variable that was not set is removed again, which is not the same as setting it to an
      // empty string.
      unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  bool m_had = false;
  std::string m_previous;
};

TEST(SoundDeviceTest, LastUserDeletesTheDeviceAndTheNextMakesANewOne) {
  CCountingOutputs outputs;
  // A user left over from an earlier test would keep its device alive and spoil the counts below.
  ASSERT_EQ(GetSoundDeviceUserCount(), 0);
  AddSoundDeviceUser();
  AddSoundDeviceUser();
  ASSERT_NE(GetSoundDevice(), nullptr);
  EXPECT_EQ(GetSoundDevice()->GetInitResult(), CSoundDevice::kOk);
  // Two users share one device and so one output. Only the release that brings the count to zero
  // deletes it, and the next user then opens output number 2.
  EXPECT_EQ(outputs.GetMade(), 1);
  ReleaseSoundDevice();
  EXPECT_NE(GetSoundDevice(), nullptr);
  ReleaseSoundDevice();
  EXPECT_EQ(GetSoundDevice(), nullptr);
  AddSoundDeviceUser();
  EXPECT_EQ(outputs.GetMade(), 2);
  ReleaseSoundDevice();
}

// Says on standard error when the device that opened it lets it go.
class CTellingOutput : public CHeadlessSoundOutput {
 public:
  CTellingOutput() : CHeadlessSoundOutput(44100, [] { return 0u; }) {}
  // Written to standard error because that is the stream a death test matches its pattern against.
  ~CTellingOutput() override { std::fputs("the output was let go\n", stderr); }
};

// The body runs in a child process, so its factory and its unreleased user do not reach other
// tests. std::exit destroys static objects but no locals, so the message can only come from a
// holder with static lifetime.
TEST(SoundDeviceDeathTest, TheHolderDeletesTheDeviceItStillOwnsAtExit) {
  EXPECT_EXIT(
      {
        SetSoundOutputFactory([] { return std::make_unique<CTellingOutput>(); });
        AddSoundDeviceUser();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "the output was let go");
}

TEST(SoundProbeTest, ProbeDecidesOnceFromTheDevice) {
  {
    CFixedSoundSettings settings(false);
    CCountingOutputs outputs;
    // Set to the opposite of the expected result, so that the probe has to write the flag itself.
    SoundEnabled = true;
    EXPECT_TRUE(ProbeSound());
    EXPECT_FALSE(SoundEnabled);
    EXPECT_EQ(outputs.GetMade(), 0) << "no device is made when sound is not used";
  }
  {
    CFixedSoundSettings settings(true);
    CCountingOutputs outputs;
    EXPECT_TRUE(ProbeSound());
    EXPECT_TRUE(SoundEnabled);
    EXPECT_EQ(outputs.GetMade(), 1);
    EXPECT_EQ(GetSoundDevice(), nullptr) << "the probe was the only user";
  }
  {
    // A machine without a sound card: the game runs silent.
    CFixedSoundSettings settings(true);
    CSdlAudioDriver driver("no-such-driver");
    // The probe returns true even without a usable output. The return value does not tell whether
    // there is sound; SoundEnabled does.
    EXPECT_TRUE(ProbeSound());
    EXPECT_FALSE(SoundEnabled);
  }
  {
    CFixedSoundSettings settings(true);
    CSdlAudioDriver driver("dummy");
    EXPECT_TRUE(ProbeSound());
    EXPECT_TRUE(SoundEnabled);
  }
  SoundEnabled = false;
}

TEST(SoundDeviceTest, DeviceWithoutAnOutputStaysHeldAndBuffersDoNothing) {
  CSdlAudioDriver driver("no-such-driver");
  AddSoundDeviceUser();
  // A failed output still leaves a device object that is held and counted. Callers have to look at
  // GetInitResult or a null GetDirectSound, and the user must be released as usual.
  ASSERT_NE(GetSoundDevice(), nullptr);
  EXPECT_EQ(GetSoundDevice()->GetInitResult(), CSoundDevice::kCreateFailed);
  EXPECT_EQ(GetSoundDevice()->GetDirectSound(), nullptr);
  ReleaseSoundDevice();
}

TEST(SilentSoundBufferTest, LoopsASecondOfSilence) {
  CHeadlessSound sound;
  CSilentSoundBuffer silent;
  silent.Play();  // never created: nothing
  EXPECT_FALSE(silent.IsCreated());
  silent.Create(sound.GetDevice().GetDirectSound());
  EXPECT_TRUE(silent.IsCreated());
  silent.Play();
  const size_t mark = sound.GetCapturedFrames();
  // 2500 ms runs past the end of the one-second buffer twice, so the joins of the loop are heard
  // as well.
  sound.Advance(2500);
  for (int16_t s : sound.Channel(0, mark, sound.GetCapturedFrames())) ASSERT_EQ(s, 0);
  EXPECT_TRUE(silent.Close());
  EXPECT_FALSE(silent.IsCreated());
  // Creating without a device is an error, unlike Play before Create, which is quietly ignored.
  ExpectSoundError([&] { silent.Create(nullptr); }, 10154, 59, 0x887800AA);
}

TEST(MixerVolumeTest, PercentOfTheControlRangeAndUnknownReadings) {
  uint32_t percent = 7;
  // 32767 * 100 / 65535 is 49.998, so the result is rounded; cutting it off would give 49.
  EXPECT_TRUE(MixerValueToPercent(32767, 0, 65535, percent));
  EXPECT_EQ(percent, 50u);
  EXPECT_TRUE(MixerValueToPercent(65535, 0, 65535, percent));
  EXPECT_EQ(percent, 100u);
  percent = 7;
  EXPECT_FALSE(MixerValueToPercent(5, 5, 5, percent)) << "an empty range has no percentage";
  EXPECT_EQ(percent, 7u);
  const CTableMixerReader noMixer;
  CMixerVolume speakers(1);
  uint32_t value = 9;
  EXPECT_FALSE(speakers.GetVolumePercent(value));
  EXPECT_FALSE(speakers.GetMute(value));
  EXPECT_EQ(value, 9u);
}

// The mixer's answers as the report reads them: the loudest channel's share of
// the range, and mute only when no channel's switch is on.
TEST(MixerVolumeTest, ReadsTheSpeakersAndWaveElementsOfTheSystemMixer) {
  // An empty optional means that the call returns false and leaves its argument alone. For the
  // range below zero, -20 lies 20 of 40 steps above -40, which is 50 percent.
  struct Case {
    const char* name;
    CMixerElementReading reading;
    std::optional<uint32_t> percent;
    std::optional<uint32_t> mute;
  } cases[] = {
      {"stereo, both on", {true, 0, 65536, {32768, 32768}, {1, 1}}, 50, 0},
      {"channels differ: the loudest", {true, 0, 100, {20, 80}, {0, 1}}, 80, 0},
      {"every switch off is muted", {true, 0, 87, {87, 87}, {0, 0}}, 100, 1},
      {"a range below zero", {true, -40, 0, {-20}, {1}}, 50, 0},
      {"a value past the range is clamped", {true, 0, 31, {40, 3}, {}}, 100, std::nullopt},
      {"no mute switch", {true, 0, 255, {0}, {}}, 0, std::nullopt},
      {"a switch without volume", {false, 0, 0, {}, {1}}, std::nullopt, 0},
      {"an empty range", {true, 5, 5, {5}, {1}}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    CTableMixerReader mixer;
    mixer.Set("Master", c.reading);
    CMixerVolume speakers(1);
    // A value that no row can produce, so an argument written on failure shows up.
    uint32_t percent = 777;
    uint32_t mute = 777;
    EXPECT_EQ(speakers.GetVolumePercent(percent), c.percent.has_value()) << c.name;
    EXPECT_EQ(percent, c.percent.value_or(777)) << c.name;
    EXPECT_EQ(speakers.GetMute(mute), c.mute.has_value()) << c.name;
    EXPECT_EQ(mute, c.mute.value_or(777)) << c.name;
  }
  CTableMixerReader mixer;
  mixer.Set("PCM", {true, 0, 10, {3, 3}, {1, 1}});
  // Number 2 reads the PCM element and number 1 reads Master, so a table with only PCM answers the
  // first and not the second.
  CMixerVolume wave(2);
  CMixerVolume speakers(1);
  uint32_t percent = 0;
  EXPECT_TRUE(wave.GetVolumePercent(percent));
  EXPECT_EQ(percent, 30u);
  EXPECT_FALSE(speakers.GetVolumePercent(percent)) << "no Master element: unknown";
}

TEST(SoundLevelsTest, VolumeAndPanTables) {
  // Hundredths of a decibel, 2000 * log10(linear), cut off toward zero: 0.5 gives -602.06 and so
  // -602. As a float 0.1 is slightly above a tenth, hence -1999 and not -2000. Silence and
  // anything below the range stop at -10000.
  struct Volume {
    float linear;
    int32_t hundredths;
  } volumes[] = {{1.0f, 0}, {0.5f, -602}, {0.1f, -1999}, {0.0f, -10000}, {1e-8f, -10000}};
  for (const Volume& v : volumes) EXPECT_EQ(LinearToDecibels(v.linear), v.hundredths) << v.linear;
  EXPECT_EQ(DecibelsToLinear(-10000), 0.0f);
  EXPECT_EQ(DecibelsToLinear(0), 1.0f);
  EXPECT_NEAR(DecibelsToLinear(-602), 0.5f, 0.001f);

  // The number is the loss on the far side and the sign gives the direction: pan 0.5 leaves 0.5
  // there, which is 602. Input beyond -1 to 1 is clamped first, so -3 acts as -1.
  struct Pan {
    float pan;
    int32_t buffer;
  } pans[] = {{-0.5f, -602}, {0.5f, 602}, {-1.0f, -10000}, {1.0f, 10000}, {0.0f, 0}, {-3.0f, -10000}};
  for (const Pan& p : pans) EXPECT_EQ(LinearPanToBufferPan(p.pan), p.buffer) << p.pan;
}

}  // namespace
}  // namespace kvq
