#include "engine/frame_time.h"

#include <gtest/gtest.h>

#include <vector>

#include "script/runtime/frame_timing.h"
#include "tests/support/manual_clock.h"
#include "tests/support/time_critical_reset.h"
#include "tests/support/sound_channels_fixture.h"

namespace kvq {
namespace {

struct Step {
  uint32_t gap;       // milliseconds that pass before the frame ends
  bool screenChanged;  // a push, replace or pop happened during the gap
  int32_t counted;
};

void RunSteps(CFrameTime& frames, CManualClock& clock, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    clock.Advance(steps[i].gap);
    if (steps[i].screenChanged) frames.SetScreenChanged();
    EXPECT_EQ(frames.GetFrameTime(), steps[i].counted) << "step " << i << " gap " << steps[i].gap;
  }
}

TEST(FrameTimeTest, StallsAndChangesOfScreenCount17) {
  CManualClock clock(0xFFFFF000u);  // the clock wraps during the run
  CFrameTime frames;
  frames.Start();
  RunSteps(frames, clock,
           {
               {16, false, 16},
               {5000, false, 17},    // the window was dragged for 5 s
               {5000, false, 5000},  // a second long frame straight after keeps its length
               {5000, false, 17},    // and the one after that is a first long gap again
               {16, false, 16},
               {12000, false, 17},   // 12 s count 17 in any case
               {12000, false, 17},
               {3000, false, 3000},  // not above the limit
               {3001, false, 17},
               {40, true, 17},       // the first frame after a change of screen
               {40, false, 40},
               {9000, true, 17},     // a change of screen also hides a long gap...
               {9000, false, 9000},  // ...which counted as the first one
           });
}

// A playing movie and SetTimeCritical set the one flag.
TEST(FrameTimeTest, WhileAMoviePlaysGapsUpTo10SecondsCountInFull) {
  test::CTimeCriticalReset reset;
  CManualClock clock(1000);
  CFrameTime frames;
  frames.Start();
  SetTimeCritical(true);
  RunSteps(frames, clock,
           {
               {5000, false, 5000},
               {4000, false, 4000},
               {10000, false, 10000},
               {10001, false, 17},
               {4000, true, 17},
           });
  SetTimeCritical(false);
  RunSteps(frames, clock, {{4000, false, 17}, {4000, false, 4000}});
}

TEST(FrameTimeTest, AScreenChangeWaitsForTheNextFrameAndTheClockNeverRunsBack) {
  CManualClock clock(500);
  CFrameTime frames;
  frames.Start();
  frames.SetScreenChanged();
  EXPECT_TRUE(frames.IsScreenChanged());
  clock.Advance(2);
  EXPECT_EQ(frames.GetFrameTime(), 17) << "even a short frame counts 17";
  EXPECT_FALSE(frames.IsScreenChanged());
  EXPECT_EQ(frames.GetFrameTime(), 0) << "no time passed";
  frames.Start();
  CManualClock earlier(100);
  EXPECT_EQ(frames.GetFrameTime(), 0) << "a clock that went back counts nothing";
}

}  // namespace
}  // namespace kvq

namespace kvq {
namespace {

using FrameTimeSoundTest = test::CSoundChannelsFixture;

TEST_F(FrameTimeSoundTest, ALeadingSoundSetsTheFrameTimeByItsPosition) {
  CFrameTime frames;
  frames.SetSoundChannels(&m_channels);
  CSoundChannelGroup& bgm = m_channels.GetGroup(kSoundGroupBGM);
  bgm.Load(0, P("music.wav"));
  bgm.FindChannel(0)->SetLooping(true);
  bgm.FindChannel(0)->Play(true);
  frames.Start();
  frames.SetScreenChanged();
  Run(250);
  const int32_t first = frames.GetFrameTime();
  EXPECT_NEAR(first, 250, 10) << "the advance of the sound, not the substitute 17";
  EXPECT_TRUE(frames.IsScreenChanged()) << "kept until a frame of the clock takes it";
  Run(3000);  // once round the 3 s loop: the position counts on through it
  EXPECT_NEAR(frames.GetFrameTime(), 3000, 10) << "no stall rule while a sound leads";
  SoundSyncState.lastPosition += 100000;
  Run(100);
  EXPECT_EQ(frames.GetFrameTime(), 0) << "a position behind the last one counts no time";
  Run(100);
  EXPECT_NEAR(frames.GetFrameTime(), 100, 10);

  bgm.FindChannel(0)->Stop();
  Run(40);
  EXPECT_EQ(frames.GetFrameTime(), 17) << "the clock's rules again, the screen change first";
  EXPECT_FALSE(frames.IsSoundSynced());
  Run(40);
  EXPECT_EQ(frames.GetFrameTime(), 40);
}

TEST_F(FrameTimeSoundTest, ASyncWhoseChannelIsGoneSwitchesOff) {
  CFrameTime frames;
  frames.SetSoundChannels(&m_channels);
  frames.Start();
  SoundSyncState = {1, kSoundGroupSE, 4, 0};
  Run(30);
  EXPECT_EQ(frames.GetFrameTime(), 30);
  EXPECT_FALSE(SoundSyncState.active);
  SoundSyncState = {1, 9, 0, 0};  // no such group
  Run(20);
  EXPECT_EQ(frames.GetFrameTime(), 20);
  EXPECT_FALSE(SoundSyncState.active);
}

}  // namespace
}  // namespace kvq
