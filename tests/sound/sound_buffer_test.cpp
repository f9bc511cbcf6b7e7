/*
 * Plays static, streaming and loop-list buffers on a headless output and checks the captured mix
 * frame by frame. Most tests note the captured frame count as a mark, start a buffer, advance the
 * output's time by hand, and compare the left channel from the mark on with the counting samples
 * the decoder supplied, so a skipped, repeated or late frame shows up. Each decoder is declared
 * before its buffer and so outlives it, which streams need because they go on reading during play.
 * Failures met by a refill are recorded there and raised by a later call on the buffer from the
 * main thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/exception.h"
#include "sound/sound_device.h"
#include "sound/static_sound_buffer.h"
#include "sound/stream_sound_buffer.h"
#include "tests/support/headless_sound.h"
#include "tests/support/memory_sound_decoder.h"
#include "tests/support/sound_error_check.h"
#include "tests/support/wav_writer.h"

namespace kvq {
namespace {

constexpr uint32_t kRate = CHeadlessSound::kRate;

// Mono 16-bit at the output's rate, so each mixed frame is a frame of the sound.
std::unique_ptr<CMemorySoundDecoder> CountingDecoder(uint32_t ms) {
  // The frame count uses the same formula as FrameAt, so FrameAt(ms) is the first frame past the
  // end of this sound.
  return std::make_unique<CMemorySoundDecoder>(MakePcmFormat(1, kRate, 16),
                                               test::CountingPcm16(1, kRate * ms / 1000));
}

// Multiplies before dividing, so a fraction of a frame is dropped only once. The product is
// 32-bit, so ms must stay small enough for kRate * ms not to wrap.
uint32_t FrameAt(uint32_t ms) { return kRate * ms / 1000; }

// Owns the output for one test. As a fixture member it outlives the buffers, which are locals of
// the test bodies.
class SoundBufferTest : public testing::Test {
 protected:
  // The frames mixed since mark, left channel.
  std::vector<int16_t> Since(size_t mark) const { return m_sound.Channel(0, mark, m_sound.GetCapturedFrames()); }

  // Expects the captured frames from mark to follow the sound's frames as map says.
  template <typename Map>
  void ExpectFrames(size_t mark, size_t count, Map map) const {
    // map takes an output frame counted from mark and returns the sound frame due there, or a
    // negative number for silence. Only the first mismatch is reported, since one slip would make
    // nearly every later frame fail as well.
    const std::vector<int16_t> got = m_sound.Channel(0, mark, mark + count);
    ASSERT_EQ(got.size(), count);
    for (size_t i = 0; i < count; ++i) {
      const int64_t frame = map(i);
      const int16_t expected = frame < 0 ? 0 : test::CountingSample(static_cast<uint32_t>(frame), 0);
      if (got[i] != expected) {
        ADD_FAILURE() << "output frame " << i << " should be sound frame " << frame;
        return;
      }
    }
  }

  CHeadlessSound m_sound;
};

// --- static buffers --------------------------------------------------------

TEST_F(SoundBufferTest, StaticSoundPlaysOnceAndReportsItsEnd) {
  auto decoder = CountingDecoder(1000);
  CStaticSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  EXPECT_FALSE(buffer.IsAtStart()) << "only streaming buffers are ever at start";
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Play();
  m_sound.Advance(300);
  EXPECT_TRUE(buffer.IsPlaying());
  EXPECT_EQ(buffer.GetPositionMs(), 300u);
  m_sound.Advance(800);
  EXPECT_FALSE(buffer.IsPlaying());
  // The position stops at the sound's length: 300 + 800 ms have passed, but it reads 1000 and not
  // 1100. The mix holds 1000 ms of sound and then silence.
  EXPECT_EQ(buffer.GetPositionMs(), 1000u);
  ExpectFrames(mark, FrameAt(1100), [](size_t i) { return i < FrameAt(1000) ? int64_t(i) : -1; });
}

TEST_F(SoundBufferTest, StaticPauseResumesAtTheSavedPosition) {
  auto decoder = CountingDecoder(1000);
  CStaticSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.Play();
  m_sound.Advance(500);
  buffer.Pause();
  EXPECT_TRUE(buffer.IsPaused());
  // Time that passes during the pause must not count, so 700 ms later the position is still 500
  // and the sound continues with the frame of 500 ms.
  m_sound.Advance(700);
  EXPECT_EQ(buffer.GetPositionMs(), 500u);
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Resume();
  m_sound.Advance(100);
  EXPECT_EQ(buffer.GetPositionMs(), 600u);
  ExpectFrames(mark, FrameAt(100), [](size_t i) { return int64_t(FrameAt(500) + i); });
}

TEST_F(SoundBufferTest, MutedStaticSoundIsSuspendedAndComesBackInStep) {
  auto decoder = CountingDecoder(1000);
  CStaticSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.SetLooping(true);
  buffer.Play();
  m_sound.Advance(200);
  // A suspended buffer adds nothing to the mix, and its position comes from a clock: muted at 200
  // ms for 300 ms, it must come back with the frame of 500 ms, as if it had played on silently.
  buffer.SetMute(true);
  EXPECT_TRUE(buffer.IsSuspended());
  const size_t muted = m_sound.GetCapturedFrames();
  m_sound.Advance(300);
  EXPECT_EQ(buffer.GetPositionMs(), 500u) << "the clock keeps the time";
  for (int16_t s : Since(muted)) ASSERT_EQ(s, 0);
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.SetMute(false);
  m_sound.Advance(100);
  ExpectFrames(mark, FrameAt(100), [](size_t i) { return int64_t(FrameAt(500) + i); });

  // With another rate the clock no longer matches the play: muting only silences.
  EXPECT_EQ(buffer.SetFrequency(22050), DS_OK);
  buffer.SetMute(true);
  EXPECT_FALSE(buffer.IsSuspended());
  EXPECT_TRUE(buffer.IsPlaying());
  // The buffer's own rate again (0) counts as unchanged.
  EXPECT_EQ(buffer.SetFrequency(0), DS_OK);
  // The mute is still set, so restoring the rate suspends the buffer at once, without another
  // SetMute. The refused rate after it must leave that state alone.
  EXPECT_TRUE(buffer.IsSuspended());
  EXPECT_NE(buffer.SetFrequency(50), DS_OK) << "rates below 100 Hz are refused";
  EXPECT_TRUE(buffer.IsSuspended());
}

TEST_F(SoundBufferTest, StaticLoopSwitchedOffFinishesItsPass) {
  auto decoder = CountingDecoder(1000);
  CStaticSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.SetLooping(true);
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Play();
  m_sound.Advance(2500);
  // The loop position is the time within the current pass, 2500 - 2 * 1000 = 500, while
  // GetPositionMs goes on counting across passes.
  EXPECT_EQ(buffer.GetLoopPositionMs(), 500u);
  buffer.SetLooping(false);
  // Looping ends in the third pass, which runs from 2000 to 3000 ms. At 2900 ms it still plays, at
  // 3100 ms it has ended, and the position stays at the full 3000.
  m_sound.Advance(400);
  EXPECT_TRUE(buffer.IsPlaying());
  m_sound.Advance(200);
  EXPECT_FALSE(buffer.IsPlaying());
  EXPECT_EQ(buffer.GetPositionMs(), 3000u);
  ExpectFrames(mark, FrameAt(3100), [](size_t i) { return i < FrameAt(3000) ? int64_t(i % FrameAt(1000)) : -1; });
}

TEST_F(SoundBufferTest, SoundsShorterThanAMillisecondDoNotDivideByZero) {
  // Twenty frames last less than a millisecond, so the length rounds down to 0, and a loop
  // position taken as a remainder by that length would divide by zero.
  auto decoder = std::make_unique<CMemorySoundDecoder>(MakePcmFormat(1, kRate, 16), test::CountingPcm16(1, 20));
  ASSERT_EQ(decoder->GetLengthMs(), 0u);
  CStaticSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.SetLooping(true);
  buffer.Play();
  m_sound.Advance(20);
  EXPECT_EQ(buffer.GetLoopPositionMs(), 0u);
  // Goes through the suspended state with a length of 0: looping is switched off while muted, then
  // come pause, resume and unmute. The sound must count as ended afterwards.
  buffer.SetMute(true);
  buffer.SetLooping(false);
  buffer.Pause();
  buffer.Resume();
  buffer.SetMute(false);
  EXPECT_FALSE(buffer.IsPlaying());

  auto empty = std::make_unique<CMemorySoundDecoder>(MakePcmFormat(2, kRate, 8), std::vector<uint8_t>{});
  CStaticSoundBuffer emptyBuffer;
  EXPECT_TRUE(emptyBuffer.Open(empty.get())) << "no data still makes a buffer (of silence)";
}

TEST_F(SoundBufferTest, StaticBufferRefusesNothingButAShortRead) {
  auto decoder = CountingDecoder(500);
  // Reads fail from byte 1000 on. The static buffer's error carries the number of bytes it got,
  // 1000, and not the decoder's result -1, whereas a stream's refill error carries the decoder's
  // result.
  decoder->FailFrom(1000, -1);
  CStaticSoundBuffer buffer;
  ExpectSoundError([&] { buffer.Open(decoder.get()); }, 10150, 610, 1000);
}

// --- streaming buffers ------------------------------------------------------

TEST_F(SoundBufferTest, StreamingSoundPlaysSeamlesslyAndStopsAtItsLength) {
  auto decoder = CountingDecoder(3000);
  CStreamSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  EXPECT_TRUE(buffer.IsAtStart());
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Play();
  m_sound.Advance(1500);
  EXPECT_EQ(buffer.GetPositionMs(), 1500u);
  EXPECT_TRUE(buffer.IsPlaying());
  m_sound.Advance(1600);
  EXPECT_FALSE(buffer.IsPlaying());
  EXPECT_FALSE(GetSoundDevice()->GetRefillTimer().Contains(&buffer)) << "the refill stopped itself";
  // The extra 1000 frames after the end must be silent, so old data left in the ring would be
  // noticed here.
  ExpectFrames(mark, FrameAt(3000) + 1000, [](size_t i) { return i < FrameAt(3000) ? int64_t(i) : -1; });
}

TEST_F(SoundBufferTest, LoopingOffInTheThirdPassEndsThatPass) {
  auto decoder = CountingDecoder(2000);
  CStreamSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.SetLooping(true);
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Play();
  m_sound.Advance(4500);
  EXPECT_EQ(buffer.GetPositionMs(), 4500u);
  EXPECT_EQ(buffer.GetLoopPositionMs(), 500u);
  // At 4500 ms the third pass (4000 to 6000 ms) is under way and must be finished: still playing
  // at 5900 ms, stopped by 6100 ms.
  buffer.SetLooping(false);
  EXPECT_TRUE(buffer.IsPlaying());
  m_sound.Advance(1400);
  EXPECT_TRUE(buffer.IsPlaying());
  m_sound.Advance(200);
  EXPECT_FALSE(buffer.IsPlaying());
  // A stream that has ended reports 0 here, unlike the static buffer, which keeps the time it
  // reached.
  EXPECT_EQ(buffer.GetPositionMs(), 0u);
  ExpectFrames(mark, FrameAt(6000), [](size_t i) { return int64_t(i % FrameAt(2000)); });
}

TEST_F(SoundBufferTest, PlayFromOnAPausedStreamOnlyMovesTheSavedPosition) {
  auto decoder = CountingDecoder(5000);
  CStreamSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.Play();
  m_sound.Advance(300);
  buffer.Pause();
  // Stays paused: the saved position changes from 300 to 3000 ms, and Resume must start with the
  // frame of 3000 ms, not with data buffered around 300 ms.
  buffer.PlayFrom(3000);
  EXPECT_TRUE(buffer.IsPaused());
  EXPECT_EQ(buffer.GetPositionMs(), 3000u);
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Resume();
  m_sound.Advance(200);
  EXPECT_EQ(buffer.GetPositionMs(), 3200u);
  ExpectFrames(mark, FrameAt(200), [](size_t i) { return int64_t(FrameAt(3000) + i); });
}

TEST_F(SoundBufferTest, SoundsUnderTwoSecondsCannotStream) {
  // One millisecond below the limit; a sound of exactly 2000 ms opens in the test above. The two
  // stream classes raise different error codes for it.
  auto decoder = CountingDecoder(1999);
  CStreamSoundBuffer stream;
  ExpectSoundError([&] { stream.Open(decoder.get()); }, 10152, 77);
  CLoopStreamSoundBuffer loop(nullptr);
  ExpectSoundError([&] { loop.Open(decoder.get()); }, 10148, 80);
}

TEST_F(SoundBufferTest, RefillFailureIsSilencedThereAndRaisedOnTheMainThread) {
  auto decoder = CountingDecoder(4000);
  // FailFrom counts bytes, two for each mono frame, so the damage begins at 2500 ms. The ring
  // holds two seconds, so the refill reaches it after about 500 ms of play.
  decoder->FailFrom(2 * FrameAt(2500), -3);
  CStreamSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Play();
  // The refill that meets the damage runs at about 500 ms; it must not raise there.
  EXPECT_NO_THROW(m_sound.Advance(2600));
  ExpectFrames(mark, FrameAt(2600), [](size_t i) { return i < FrameAt(2500) ? int64_t(i) : -1; });
  // The first call from the main thread raises the stored failure with the decoder's result, and
  // doing so clears it, so the Stop that follows is quiet.
  ExpectSoundError([&] { buffer.IsPlaying(); }, 10152, 907, static_cast<uint32_t>(-3));
  EXPECT_NO_THROW(buffer.Stop()) << "raised once";
}

// The refill on a thread of its own (as the timer thread runs it): its
// failure is carried over and the main thread raises it.
TEST_F(SoundBufferTest, RefillFailureOnAnotherThreadReachesTheMainThread) {
  auto decoder = CountingDecoder(4000);
  CStreamSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.Play();
  m_sound.Advance(50);
  // The failure is set only after Open and the first 50 ms, so that the ring is filled with good
  // data and only a later refill meets it.
  decoder->FailFrom(0, -128);
  m_sound.GetOutput().TakePeriodicTick(nullptr, 0);  // the output no longer ticks itself
  m_sound.Advance(50);
  std::thread timer([&] { GetSoundDevice()->GetRefillTimer().Tick(); });
  // Joining first makes sure that the failure has been recorded before Pause looks for it.
  timer.join();
  ExpectSoundError([&] { buffer.Pause(); }, 10152, 907, static_cast<uint32_t>(-128));
}

TEST_F(SoundBufferTest, StoppingWaitsForARefillInProgress) {
  auto decoder = CountingDecoder(4000);
  CStreamSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.Play();
  m_sound.GetOutput().TakePeriodicTick(nullptr, 0);
  m_sound.Advance(100);
  // The main thread starts Stop only after seeing 1, that is, with the read held inside the hook,
  // and then releases the read with 2. The hook suits a single read per tick: a second one would
  // set 1 again and wait for a 2 that nobody sends.
  std::atomic<int> state{0};  // 1 reading, 2 may finish, 3 tick done
  decoder->SetReadHook([&] {
    state = 1;
    while (state.load() != 2) std::this_thread::yield();
  });
  std::thread timer([&] {
    GetSoundDevice()->GetRefillTimer().Tick();
    state = 3;
  });
  while (state.load() != 1) std::this_thread::yield();
  std::atomic<bool> stopped{false};
  // A plain int is enough, because it is read only after the stopper thread has been joined.
  int stateAtStop = 0;
  std::thread stopper([&] {
    buffer.Stop();
    // Sampled right after Stop returns: a Stop that did not wait could still see 1 here, while one
    // that waited sees 2 or 3.
    stateAtStop = state.load();
    stopped = true;
  });
  EXPECT_FALSE(stopped.load());
  state = 2;
  timer.join();
  stopper.join();
  // The tick may return after Stop (it still has the timer's bookkeeping to do), but Stop
  // may never return while the read inside the refill is held.
  EXPECT_GE(stateAtStop, 2) << "Stop returned only after the refill had finished";
  // The hook refers to the local state, which is destroyed before the buffer and the decoder, so
  // it must be gone before the test ends.
  decoder->SetReadHook(nullptr);
}

TEST_F(SoundBufferTest, LevelsOfTheFramesAtThePlayCursor) {
  auto decoder = std::make_unique<CMemorySoundDecoder>(
      MakePcmFormat(2, kRate, 16), test::Pcm16(std::vector<int16_t>(kRate * 3 * 2, -32768)));
  CStreamSoundBuffer buffer;
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.Play();
  m_sound.Advance(100);
  uint16_t left[4] = {}, right[4] = {};
  ASSERT_EQ(buffer.ReadLevels(4, left, right), 0);
  // Twice 32768 is 65536, one more than 16 bits hold; without the limit it would wrap to 0 and
  // show the loudest sound as silence.
  EXPECT_EQ(left[3], 0xFFFF) << "twice the loudest sample is held at the top";
  EXPECT_EQ(right[0], 0xFFFF);
  uint16_t l = 0, r = 0;
  EXPECT_EQ(buffer.PeekLevels(l, r), 0);
  EXPECT_EQ(l, 0xFFFF);
  // The results tell the refusals apart: 2 for a count of zero, 1 for a static buffer, 0 for
  // success.
  EXPECT_EQ(buffer.ReadLevels(0, left, right), 2);
  CStaticSoundBuffer staticBuffer;
  EXPECT_EQ(staticBuffer.ReadLevels(4, left, right), 1);
}

// --- loop lists ---------------------------------------------------------------

TEST_F(SoundBufferTest, LoopListPlaysItsLoopSeamlessly) {
  auto decoder = CountingDecoder(3000);
  auto list = std::make_unique<CSoundLoopList>();
  // Add takes the byte where the jump happens and then its target, so this goes from 2500 ms back
  // to 500 ms, a loop of 2000 ms. Output at 4500 ms is again the frame of 500 ms.
  list->Add(2 * FrameAt(2500), 2 * FrameAt(500));
  CLoopStreamSoundBuffer buffer(std::move(list));
  ASSERT_TRUE(buffer.Open(decoder.get()));
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Play();
  m_sound.Advance(9000);
  EXPECT_TRUE(buffer.IsPlaying()) << "a sound with loop points plays until stopped";
  EXPECT_FALSE(buffer.IsSuspended());
  buffer.SetMute(true);
  EXPECT_FALSE(buffer.IsSuspended()) << "a loop list is never suspended";
  buffer.SetMute(false);
  const size_t loop = FrameAt(2000);
  ExpectFrames(mark, FrameAt(9000), [&](size_t i) {
    return i < FrameAt(2500) ? int64_t(i) : int64_t(FrameAt(500) + (i - FrameAt(2500)) % loop);
  });
}

TEST_F(SoundBufferTest, LoopPointsThatMakeNoProgressStopInsteadOfSpinning) {
  auto decoder = CountingDecoder(3000);
  auto list = std::make_unique<CSoundLoopList>();
  // 0 to 4000, then to 8000 and back to 4000 for ever without a byte between.
  list->Add(8000, 4000);
  list->Add(4000, 8000);
  CLoopStreamSoundBuffer buffer(std::move(list));
  ASSERT_TRUE(buffer.Open(decoder.get()));
  EXPECT_EQ(buffer.GetCurrentLoopPoint(), -1) << "the loop points gave up";
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Play();
  m_sound.Advance(100);
  // Byte 4000 is frame 2000. The jump to byte 8000 (frame 4000) is still taken before the loop
  // points give up, so from there the sound runs 2000 frames ahead of the output.
  ExpectFrames(mark, FrameAt(100), [](size_t i) { return i < 2000 ? int64_t(i) : int64_t(i + 2000); });
}

// Resuming past a loop point jumps to its target at once, and the ring is
// refilled by exactly its size (the point behind does not add its distance).
TEST_F(SoundBufferTest, LoopPointBehindTheResumePositionJumpsAtOnce) {
  auto decoder = CountingDecoder(3000);
  auto list = std::make_unique<CSoundLoopList>();
  list->Add(2 * FrameAt(1000), 2 * FrameAt(300));  // a loop of 700 ms, which 2 s is no multiple of
  CLoopStreamSoundBuffer buffer(std::move(list));
  ASSERT_TRUE(buffer.Open(decoder.get()));
  buffer.Play();
  m_sound.Advance(100);
  buffer.Pause();
  // 1500 ms lies behind the loop point at 1000 ms, so Resume must begin with the frame of 300 ms.
  // After 700 ms the loop wraps to 300 again, and at 1200 ms it has reached 800.
  buffer.PlayFrom(1500);
  const size_t mark = m_sound.GetCapturedFrames();
  buffer.Resume();
  m_sound.Advance(1200);
  const size_t loop = FrameAt(700);
  ExpectFrames(mark, FrameAt(1200), [&](size_t i) { return int64_t(FrameAt(300) + i % loop); });
}

}  // namespace
}  // namespace kvq
