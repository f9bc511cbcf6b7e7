/*
 * Checks the software mixer through its DirectSound-style buffers: the samples it mixes, its
 * cursors, its locks and its error codes. Most tests use a fixture that gives the mixer a headless
 * output whose clock is a field of the fixture. Make creates and fills a buffer, the test plays
 * it, and Run moves the clock and pumps the output, so that the captured samples or the cursors
 * can be compared with exact numbers. The last tests work without the fixture: one caps the memory
 * of a child process, and two start the mixer on SDL's output and restore SDL_AUDIODRIVER when
 * they are done.
 */
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/headless_sound_output.h"
#include "platform/sdl_sound_output.h"

namespace kvq {
namespace {

// Output frames per second. The expected counts below follow from it: 10 ms are 441 frames, 100 ms
// are 4410.
constexpr uint32_t kRate = 44100;
// A buffer made without one of these flags refuses the matching setter, so Make asks for all three
// unless told otherwise.
constexpr DWORD kAllControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;

// Derives the two dependent fields: 2 channels of 16 bits give 2 * 16 / 8 = 4 bytes per frame, and
// at 44100 Hz 176400 bytes per second. Nothing is checked here, so tests can also build formats
// that the mixer must refuse.
WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

// A mixer on a headless output whose clock the test holds.
class SoundMixerTest : public testing::Test {
 protected:
  SoundMixerTest() {
    // The clock reads m_now through the fixture on each call, so a test moves time just by
    // changing that field.
    auto output = std::make_unique<CHeadlessSoundOutput>(kRate, [this] { return m_now; });
    // Taken before the output moves into the mixer, which owns it from then on; the pointer is
    // good only as long as m_mixer lives.
    m_output = output.get();
    m_mixer = std::make_unique<CSoundMixer>(std::move(output));
    EXPECT_EQ(m_mixer->Start(), 0);
    m_output->SetCapturing(true);
  }

  // The data's size becomes the buffer's size, so the data fills it exactly from offset 0. The
  // description only points at the caller's format; a temporary passed in lives until the call to
  // Make is over.
  std::unique_ptr<CMixerBuffer> Make(const WAVEFORMATEX& format, const std::vector<uint8_t>& data,
                                     DWORD flags = kAllControls) {
    DSBUFFERDESC d;
    d.dwFlags = flags;
    d.dwBufferBytes = static_cast<DWORD>(data.size());
    d.lpwfxFormat = &format;
    std::unique_ptr<CMixerBuffer> buffer;
    EXPECT_EQ(m_mixer->CreateSoundBuffer(d, buffer), DS_OK);
    Write(*buffer, 0, data);
    return buffer;
  }

  // Copies through Lock and Unlock as a game would. A range that runs past the end comes back as
  // two parts, the second starting at the buffer's beginning. The function returns void because
  // the ASSERT macros need that.
  static void Write(CMixerBuffer& buffer, DWORD offset, const std::vector<uint8_t>& data) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(buffer.Lock(offset, static_cast<DWORD>(data.size()), &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memcpy(p1, data.data(), n1);
    // A range that does not wrap has no second part, and then there is nothing to copy to p2.
    if (n2 > 0) std::memcpy(p2, data.data() + n1, n2);
    ASSERT_EQ(buffer.Unlock(p1, n1, p2, n2), DS_OK);
  }

  // Advances the clock and mixes; returns the frames of this step.
  std::vector<int16_t> Run(uint32_t ms) {
    // The capture grows through the whole test, so its old size marks where this step's samples
    // start. It counts samples, two for each frame: 50 ms add 2205 frames, or 4410 samples.
    const size_t before = m_output->GetCaptured().size();
    // The clock has to move first, because Pump mixes as many frames as the time that has passed
    // calls for.
    m_now += ms;
    m_output->Pump();
    return {m_output->GetCaptured().begin() + static_cast<long>(before), m_output->GetCaptured().end()};
  }

  // Milliseconds. Declared before the mixer, so it is destroyed after it and the output's clock
  // never reads a dead field.
  uint32_t m_now = 5000;
  // Not owned; it dangles once m_mixer is reset.
  CHeadlessSoundOutput* m_output = nullptr;
  std::unique_ptr<CSoundMixer> m_mixer;
};

// Each sample takes two bytes, the low one first: 1000, or 0x03E8, is stored as E8 03. 441 mono
// frames therefore make 882 bytes.
std::vector<uint8_t> Constant16(WORD channels, uint32_t frames, int16_t value) {
  std::vector<uint8_t> b;
  for (uint32_t i = 0; i < frames * channels; ++i) {
    b.push_back(static_cast<uint8_t>(value & 0xFF));
    b.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return b;
}

// The gain is 10 to the power of volume / 2000: -602 gives 10^-0.301, about 0.5, and -2000 gives
// 0.1. The lowest setting, -10000, is expected to be silent.
TEST_F(SoundMixerTest, VolumeInHundredthsOfDecibelScalesMixedSamples) {
  struct Case {
    LONG volume;
    double gain;
  } cases[] = {{0, 1.0}, {-602, 0.5}, {-2000, 0.1}, {-6000, 0.001}, {-10000, 0.0}};
  // Each pass destroys its buffer at the end, so the next case is heard alone.
  for (const Case& c : cases) {
    auto buffer = Make(Format(1, kRate, 16), Constant16(1, 4410, 16384));
    ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    // The output is interleaved stereo, so samples 100 and 101 are the left and right side of
    // frame 50.
    const std::vector<int16_t> mixed = Run(50);
    ASSERT_GT(mixed.size(), 100u);
    EXPECT_NEAR(mixed[100], 16384 * c.gain, 2.0) << "volume " << c.volume;
    EXPECT_EQ(mixed[100], mixed[101]) << "mono reaches both sides";
  }
}

// A negative pan lowers the right side and a positive one the left, on the same scale as the
// volume; the other side keeps its full level. Samples 200 and 201 are the two sides of frame 100.
TEST_F(SoundMixerTest, PanAttenuatesTheOtherSide) {
  struct Case {
    LONG pan;
    double left;
    double right;
  } cases[] = {{0, 1, 1}, {-602, 1, 0.5}, {602, 0.5, 1}, {-10000, 1, 0}, {10000, 0, 1}};
  for (const Case& c : cases) {
    auto buffer = Make(Format(2, kRate, 16), Constant16(2, 4410, 20000));
    ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    const std::vector<int16_t> mixed = Run(20);
    EXPECT_NEAR(mixed[200], 20000 * c.left, 2.0) << "pan " << c.pan;
    EXPECT_NEAR(mixed[201], 20000 * c.right, 2.0) << "pan " << c.pan;
  }
}

// The accepted ranges are -10000 to 0 for volume, -10000 to 10000 for pan and 100 to 200000 for
// frequency. The values tried lie one step outside, except 100, which is the lowest frequency
// still taken.
TEST_F(SoundMixerTest, OutOfRangeSettingsAndMissingControlsAreRefused) {
  auto buffer = Make(Format(1, 22050, 8), std::vector<uint8_t>(2205, 0x80));
  EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetFrequency(200001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetFrequency(100), DS_OK);
  DWORD frequency = 0;
  buffer->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 100u);
  // 0 is the buffer's own rate.
  EXPECT_EQ(buffer->SetFrequency(0), DS_OK);
  buffer->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 22050u);

  // These values are all in range, so the refusal comes from the missing control flags alone.
  auto plain = Make(Format(1, 22050, 8), std::vector<uint8_t>(2205, 0x80), DSBCAPS_GETCURRENTPOSITION2);
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(8000), DSERR_CONTROLUNAVAIL);
}

// Rates of 99 and 200001 lie just outside the range. Three bytes do not hold even one frame of 2
// channels at 16 bits, which takes four. A bad format and a bad size give different errors.
TEST_F(SoundMixerTest, OnlyPcmOfOneOrTwoChannelsAndEightOrSixteenBitsIsMade) {
  struct Case {
    WAVEFORMATEX format;
    DWORD bytes;
    int32_t result;
  } cases[] = {
      {Format(1, 8000, 8), 8000, DS_OK},
      {Format(2, 200000, 16), 4000, DS_OK},
      {Format(1, 8000, 24), 8000, DSERR_BADFORMAT},
      {Format(3, 8000, 16), 8000, DSERR_BADFORMAT},
      {Format(1, 99, 16), 8000, DSERR_BADFORMAT},
      {Format(1, 200001, 16), 8000, DSERR_BADFORMAT},
      {Format(2, 8000, 16), 3, DSERR_INVALIDPARAM},
      {Format(2, 8000, 16), DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    DSBUFFERDESC d;
    d.dwBufferBytes = c.bytes;
    d.lpwfxFormat = &c.format;
    std::unique_ptr<CMixerBuffer> buffer;
    EXPECT_EQ(m_mixer->CreateSoundBuffer(d, buffer), c.result)
        << c.format.nChannels << " ch " << c.format.wBitsPerSample << " bits " << c.format.nSamplesPerSec;
  }
  // The frame size must agree with channels and bits: 2 is refused here because 2 * 16 / 8 is 4.
  WAVEFORMATEX badAlign = Format(2, 8000, 16);
  badAlign.nBlockAlign = 2;
  DSBUFFERDESC d;
  d.dwBufferBytes = 800;
  d.lpwfxFormat = &badAlign;
  std::unique_ptr<CMixerBuffer> buffer;
  EXPECT_EQ(m_mixer->CreateSoundBuffer(d, buffer), DSERR_BADFORMAT);
}

TEST_F(SoundMixerTest, HalfRateBufferIsInterpolatedBetweenFrames) {
  // 22050 Hz mono ramp 0, 1000, 2000, ... played at 44100: every other
  // output frame lies halfway between two of its frames.
  std::vector<uint8_t> data;
  for (int i = 0; i < 2205; ++i) {
    // Neighbouring buffer frames differ by 10, so output frames, which are half a buffer frame
    // apart, differ by 5: output frame 3 lies between 10 and 20, at 15.
    const auto v = static_cast<int16_t>(i * 10);
    data.push_back(static_cast<uint8_t>(v & 0xFF));
    data.push_back(static_cast<uint8_t>(v >> 8));
  }
  auto buffer = Make(Format(1, 22050, 16), data);
  buffer->Play(0, 0, 0);
  const std::vector<int16_t> mixed = Run(10);
  for (int i = 0; i < 40; ++i) EXPECT_NEAR(mixed[i * 2], i * 5, 1) << "frame " << i;
  // Doubling the rate plays one buffer frame per output frame.
  ASSERT_EQ(buffer->SetFrequency(44100), DS_OK);
  // Positions are in bytes. 10 ms are 441 output frames, which now use up 441 buffer frames of 2
  // bytes, so the cursor moves by 882.
  DWORD before = 0;
  buffer->GetCurrentPosition(&before, nullptr);
  Run(10);
  DWORD after = 0;
  buffer->GetCurrentPosition(&after, nullptr);
  EXPECT_EQ((after - before) / 2, 441u);
}

// Both buffers hold 441 frames, 10 ms. At frame 100 their samples add up to 2000; at frame 600 the
// one-shot buffer has ended. The looping one has wrapped once and stands at 661 - 441 = 220
// frames, or byte 440.
TEST_F(SoundMixerTest, OneShotBufferStopsAtItsEndAndLoopingOneWraps) {
  auto once = Make(Format(1, kRate, 16), Constant16(1, 441, 1000));
  auto looped = Make(Format(1, kRate, 16), Constant16(1, 441, 1000));
  once->Play(0, 0, 0);
  looped->Play(0, 0, DSBPLAY_LOOPING);
  const std::vector<int16_t> mixed = Run(15);  // 661 frames
  EXPECT_EQ(mixed[2 * 100], 2000);
  EXPECT_EQ(mixed[2 * 600], 1000) << "only the looping buffer plays on";
  DWORD status = 0;
  once->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  looped->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  DWORD play = 0;
  looped->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, (661u - 441u) * 2);
}

// The range from 392 of 12 bytes in a 400-byte buffer splits into 8 bytes up to the end and 4 from
// the start. Write has already gone through one lock and unlock, so the second lock shows that the
// bytes were kept.
TEST_F(SoundMixerTest, LockWrapsAroundTheEndAndUnlockWritesBack) {
  auto buffer = Make(Format(2, kRate, 16), std::vector<uint8_t>(400, 0));
  Write(*buffer, 392, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  ASSERT_EQ(buffer->Lock(392, 12, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 8u);
  EXPECT_EQ(n2, 4u);
  EXPECT_EQ(static_cast<uint8_t*>(p1)[7], 8);
  EXPECT_EQ(static_cast<uint8_t*>(p2)[0], 9);
  // A second lock while one is open, and locks outside the buffer, are refused.
  void* q = nullptr;
  DWORD m = 0;
  EXPECT_EQ(buffer->Lock(0, 4, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  // Closed before the checks below, which would otherwise be refused because a lock is open and
  // not for their own reasons.
  EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
  EXPECT_EQ(buffer->Lock(400, 4, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Lock(0, 401, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Lock(396, 8, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDPARAM) << "no room for the second part";
}

// Calls Mix directly so that the test sets the time at which each block began to sound. 30 ms of
// the first block have been heard, 1323 frames, while the write cursor is at its end, 4410. The
// second block ends at 8820; 500 ms is longer than it lasts, so the cursor stops there.
TEST_F(SoundMixerTest, PlayCursorMovesBetweenMixesButNeverPastWhatWasMixed) {
  auto buffer = Make(Format(2, kRate, 16), Constant16(2, 44100, 0));
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  // A block of 100 ms that began to sound 30 ms before the output's present.
  std::vector<int16_t> block(4410 * 2);
  const double now = m_output->NowMs();
  m_mixer->Mix(block.data(), 4410, now - 30);
  DWORD play = 0, write = 0;
  buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play / 4, 1323u);
  EXPECT_EQ(write / 4, 4410u);
  m_mixer->Mix(block.data(), 4410, now - 500);
  buffer->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play / 4, 8820u) << "held at the end of the mixed block";
  buffer->Stop();
  buffer->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play / 4, 8820u) << "a stopped buffer keeps its cursor";
}

TEST_F(SoundMixerTest, HeadlessOutputTicksEveryPeriodOfItsTime) {
  int ticks = 0;
  size_t framesAtTick = 0;
  // The headless output accepts the tick and drives it from its own clock.
  EXPECT_TRUE(m_output->TakePeriodicTick(
      [&] {
        ++ticks;
        framesAtTick = m_output->GetCaptured().size() / 2;
      },
      100));
  // 250 ms hold two whole periods. The second tick comes at 200 ms, or 8820 frames; the remaining
  // 50 ms count towards the third.
  Run(250);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(framesAtTick, 8820u) << "the tick comes after the mix of its period";
  Run(50);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(m_output->GetCaptured().size() / 2, 13230u);
}

TEST_F(SoundMixerTest, BuffersOutlivingTheMixerAnswerUninitialized) {
  auto buffer = Make(Format(1, kRate, 16), Constant16(1, 100, 0));
  // Destroys the output along with the mixer, so neither Run nor m_output may be used after this.
  // The buffer has to notice that its mixer is gone.
  m_mixer.reset();
  EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_UNINITIALIZED);
  DWORD status = 0;
  EXPECT_EQ(buffer->GetStatus(&status), DSERR_UNINITIALIZED);
}

#if defined(__SANITIZE_ADDRESS__)
// One compiler family defines the macro above, another answers through __has_feature. That query
// sits in an #if of its own because a preprocessor that doesn't know it could not parse it.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The address space of this process capped at what it uses now plus the given bytes.
void LimitAddressSpaceTo(size_t moreBytes) {
  // The first number in statm is the size of the address space in pages. Exit code 2 marks a
  // failed preparation, apart from the codes of the checks themselves.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) std::_Exit(2);
  std::fclose(statm);
  const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + moreBytes;
  // Lowers the hard limit too, so this is meant for a process that ends soon, such as the child of
  // a death test.
  const rlimit capped = {limit, limit};
  if (setrlimit(RLIMIT_AS, &capped) != 0) std::_Exit(2);
}

// Where the machine's memory ends, a buffer is refused as DirectSound refuses it.
TEST(SoundMixerDeathTest, WithoutTheMemoryABufferOrItsLockIsRefused) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves address space of its own";
  // The statement runs in a child process, so the cap does not touch the other tests, and the exit
  // code names the step that failed. With 96 MiB to spare, 200 MiB are refused and 64 MiB fit, but
  // the lock's copy of another 64 MiB does not.
  EXPECT_EXIT(
      {
        CSoundMixer mixer(std::make_unique<CHeadlessSoundOutput>(kRate, [] { return 0u; }));
        if (mixer.Start() != 0) std::_Exit(2);
        const WAVEFORMATEX format = Format(2, kRate, 16);
        DSBUFFERDESC d;
        d.lpwfxFormat = &format;
        std::unique_ptr<CMixerBuffer> buffer;
        LimitAddressSpaceTo(size_t{96} << 20);
        d.dwBufferBytes = 200u << 20;
        if (mixer.CreateSoundBuffer(d, buffer) != DSERR_OUTOFMEMORY) std::_Exit(3);
        d.dwBufferBytes = 64u << 20;
        if (mixer.CreateSoundBuffer(d, buffer) != DS_OK) std::_Exit(4);
        void* part = nullptr;
        DWORD bytes = 0;
        // The lock copies the whole buffer once more.
        if (buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) != DSERR_OUTOFMEMORY) std::_Exit(5);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// SDL's drivers chosen by name: "dummy" opens without a sound card, a name
// that is no driver does not.
TEST(SdlSoundOutputTest, OpensOnTheDummyDriverAndFailsOnAnUnknownOne) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the text that getenv returned; afterwards the old pointer
  // is only compared with null.
  const std::string saved = previous != nullptr ? previous : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    CSoundMixer mixer(std::make_unique<CSdlSoundOutput>());
    EXPECT_EQ(mixer.Start(), 0);
    EXPECT_GT(mixer.GetOutput().GetRate(), 0u);
    // SDL's output declines the tick, unlike the headless one.
    EXPECT_FALSE(mixer.GetOutput().TakePeriodicTick([] {}, 100));
  }
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    CSoundMixer mixer(std::make_unique<CSdlSoundOutput>());
    EXPECT_EQ(mixer.Start(), 2);
    // A format and size that a running mixer takes, so the refusal comes from the failed start.
    WAVEFORMATEX format = Format(1, 8000, 8);
    DSBUFFERDESC d;
    d.dwBufferBytes = 800;
    d.lpwfxFormat = &format;
    std::unique_ptr<CMixerBuffer> buffer;
    EXPECT_EQ(mixer.CreateSoundBuffer(d, buffer), DSERR_UNINITIALIZED);
  }
  // A variable that was not set is removed again, not left empty.
  if (previous != nullptr) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

// On a machine without a sound card ALSA's probe fails, and the game runs
// silent without a line on stderr; with a card the device opens.
TEST(SdlSoundOutputTest, TheAlsaProbeIsQuiet) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous != nullptr ? previous : "";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  // Capturing starts before the mixer exists and ends after it is destroyed, so lines printed on
  // opening or closing count too.
  testing::internal::CaptureStderr();
  int result = -1;
  {
    CSoundMixer mixer(std::make_unique<CSdlSoundOutput>());
    result = mixer.Start();
  }
  const std::string printed = testing::internal::GetCapturedStderr();
  // Which result comes depends on the machine; -1 would mean that Start never gave one.
  EXPECT_TRUE(result == 0 || result == 2 || result == 3) << result;
  EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
  if (previous != nullptr) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

}  // namespace
}  // namespace kvq
