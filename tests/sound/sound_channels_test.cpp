/*
 * Tests the layer that sends instructions to sound channels by name. A list such as "*, SE1" is
 * parsed into group kinds and channel numbers, and the instruction runs on each channel it names,
 * while groups contribute their volume and mute to the buffers beneath. The fixture's Run moves
 * time on for the mix and the channels together; tests that need only one of them call Advance or
 * Update. SoundEnabled and SoundSyncState are globals shared by the tests, so a test that turns
 * sound off turns it on again.
 */
#include "sound/sound_channels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/support/internal_error_check.h"
#include "tests/support/scripted_sound_instructions.h"
#include "tests/support/sound_channels_fixture.h"
#include "tests/support/sound_error_check.h"

namespace kvq {
namespace {

using test::LevelWav;
using test::Rms;
using SoundChannelsTest = test::CSoundChannelsFixture;

TEST(SoundChannelNameTest, NamesParseToKindAndNumber) {
  // A star gives the number -1, for every channel of the kind, and a star alone gives kind 1.
  struct Case {
    const char* name;
    int32_t kind;
    int32_t id;
  } cases[] = {{"*", 1, -1},   {"BGM*", 3, -1},  {"SE*", 2, -1},   {"VOICE*", 4, -1}, {"SYSTEM*", 5, -1},
               {"BGM0", 3, 0}, {"SE12", 2, 12}, {"VOICE7", 4, 7}, {"SYSTEM3", 5, 3},
               // Numbers wrap as 32-bit integers.
               {"BGM2147483648", 3, INT32_MIN}, {"SE4294967295", 2, -1}};
  // 2147483648 is 2^31 and wraps to INT32_MIN; 4294967295 is 2^32 - 1 and wraps to -1, the same
  // number a star gives.
  for (const Case& c : cases) {
    int32_t kind = 0, id = 0;
    CSoundChannels::ParseChannelName(c.name, kind, id);
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  // The expected line depends on how far parsing gets: a known prefix with a bad number fails in
  // that prefix's own branch, anything else at 465. Prefixes are case-sensitive, and a leading
  // zero is refused although "BGM0" itself is valid.
  struct Bad {
    const char* name;
    int line;
  } bad[] = {{"BGM01", 443}, {"BGM", 443},   {"bgm1", 465},     {"SE", 449},
             {"VOICEx", 455}, {"SYSTEM-1", 461}, {"", 465}, {"MUSIC1", 465}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    ExpectInternalError(
        [&] {
          int32_t kind = 0, id = 0;
          CSoundChannels::ParseChannelName(b.name, kind, id);
        },
        20527, b.line);
  }
}

TEST_F(SoundChannelsTest, NameListsVisitGroupsInOrderAndCreateMissingChannels) {
  for (const char* name : {"VOICE3", "SE2", "BGM0", "SE1"}) {
    // The instruction does nothing; applying it is enough to create the channel it names. The
    // names are out of order on purpose, so that the visiting order below cannot come from the
    // order of creation.
    CActionSoundInstruction nothing([](CSoundChannel&) {});
    m_channels.Apply(name, nothing);
  }
  std::vector<std::pair<int32_t, int32_t>> visited;
  CActionSoundInstruction record([&](CSoundChannel& channel) {
    visited.emplace_back(channel.GetGroup()->GetKind(), channel.GetId());
  });
  m_channels.Apply("*, SE1", record);
  // The star visits BGM before SE and VOICE, each group's channels by rising number. SE1 then
  // comes a second time, because a channel named twice in a list is visited twice.
  const std::vector<std::pair<int32_t, int32_t>> expected = {{3, 0}, {2, 1}, {2, 2}, {4, 3}, {2, 1}};
  EXPECT_EQ(visited, expected);

  // A play on a channel never loaded makes the channel and plays nothing.
  CActionSoundInstruction play([](CSoundChannel& channel) { channel.Play(); });
  m_channels.Apply("SYSTEM9", play);
  EXPECT_TRUE(m_channels.GetGroup(kSoundGroupSystem).HasChannel(9));
  EXPECT_FALSE(m_channels.IsBusy("SYSTEM9", kSoundWaitPlay));

  // Only -1 means every channel: a number that wrapped negative is a channel of its own.
  visited.clear();
  m_channels.Apply("BGM2147483648", record);
  EXPECT_EQ(visited, (std::vector<std::pair<int32_t, int32_t>>{{3, INT32_MIN}}));
  EXPECT_EQ(m_channels.FindChannel("BGM2147483648"), m_channels.GetGroup(kSoundGroupBGM).FindChannel(INT32_MIN));
  EXPECT_NE(m_channels.FindChannel("BGM2147483648"), nullptr);
  visited.clear();
  m_channels.Apply("BGM4294967295", record);
  EXPECT_EQ(visited, (std::vector<std::pair<int32_t, int32_t>>{{3, INT32_MIN}, {3, 0}})) << "-1: every channel";

  // The action is empty: it is the type id that makes Apply remove the channels of the group.
  CActionSoundInstruction clear([](CSoundChannel&) {}, kSoundClearTypeId);
  m_channels.Apply("SE*", clear);
  EXPECT_FALSE(m_channels.GetGroup(kSoundGroupSE).HasChannel(1));
  EXPECT_FALSE(m_channels.GetGroup(kSoundGroupSE).HasChannel(2));
  EXPECT_TRUE(m_channels.GetGroup(kSoundGroupBGM).HasChannel(0));
}

TEST_F(SoundChannelsTest, PanAndVolumeReachTheBuffer) {
  CSoundChannelGroup& se = m_channels.GetGroup(kSoundGroupSE);
  se.Load(0, P("click.wav"));
  CSoundChannel& channel = *se.FindChannel(0);
  // The buffer takes hundredths of a decibel. Half pan leaves the far side a factor of 0.5, and
  // 2000 * log10(0.5) is about -602, with the sign giving the side. Full pan leaves a factor of 0,
  // which has no logarithm and becomes the minimum, -10000.
  struct Pan {
    float pan;
    int32_t buffer;
  } pans[] = {{-0.5f, -602}, {0.5f, 602}, {-1.0f, -10000}, {0.0f, 0}};
  for (const Pan& p : pans) {
    channel.SetPan(p.pan);
    EXPECT_EQ(channel.GetSound().GetBuffer().GetPan(), p.buffer) << p.pan;
  }
  channel.SetVolume(0.5f);
  EXPECT_EQ(channel.GetSound().GetBuffer().GetVolume(), -602);
  EXPECT_FALSE(channel.GetSound().GetBuffer().IsMuted());
  channel.SetVolume(0.0f);
  EXPECT_TRUE(channel.GetSound().GetBuffer().IsMuted()) << "no volume mutes the buffer";
  se.SetVolume(0.5f);
  // 0.5 * 0.5 = 0.25, and 2000 * log10(0.25) is about -1204, twice the value of a single half.
  channel.SetVolume(0.5f);
  EXPECT_EQ(channel.GetSound().GetBuffer().GetVolume(), -1204) << "the group's volume multiplies";
  // The frequency is a factor of the sound's own rate: 0.5 gives 22050, half of 44100.
  EXPECT_EQ(channel.SetFrequency(0.5f), 0);
  EXPECT_EQ(channel.GetSound().GetBuffer().GetFrequency(), 22050u);
}

TEST_F(SoundChannelsTest, ReplayGuardPlaysAnEffectOncePerFrame) {
  CSoundChannelGroup& se = m_channels.GetGroup(kSoundGroupSE);
  se.Load(0, P("click.wav"));
  se.Play(0, false, 0.5f, 0.0f, 1.0f);
  // The second request in the same frame is dropped whole, its volume included, so 0.5 stays.
  // Update begins the next frame and lets the request through.
  se.Play(0, false, 1.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(se.FindChannel(0)->GetVolume(), 0.5f) << "the second request was ignored";
  m_channels.Update(17);
  se.Play(0, false, 1.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(se.FindChannel(0)->GetVolume(), 1.0f);
  ExpectSoundError([&] { se.Play(5, false, 1, 0, 1); }, 20525, 292);
}

// A text's sound mark on the effect channel that a script left looping, panned and quiet: it
// plays the click once, at full volume in the middle; a mark of another file likewise.
TEST_F(SoundChannelsTest, ASoundMarkPlaysOnceWhateverTheScriptLeftOnItsChannel) {
  CSoundChannelGroup& se = m_channels.GetGroup(kSoundGroupSE);
  // The first pass names the file already loaded, where the channel keeps its buffer, and the
  // second a different one. Neither may inherit the loop, volume or pan set below.
  for (const char* mark : {"click.wav", "music.wav"}) {
    SCOPED_TRACE(mark);
    se.Load(0, P("click.wav"));
    se.Play(0, true, 0.5f, -1.0f, 1.0f);
    Run(400);
    ASSERT_TRUE(se.IsChannelPlaying(0)) << "the script's loop";
    m_channels.PlaySoundMark(P(mark));
    CSoundChannel& channel = *se.FindChannel(0);
    EXPECT_FLOAT_EQ(channel.GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(channel.GetPan(), 0.0f);
    EXPECT_TRUE(channel.IsPlaying());
    // Long enough for one pass of either file; a loop left switched on would still be playing.
    Run(3100);
    EXPECT_FALSE(se.IsChannelPlaying(0)) << "played once";
  }
}

TEST_F(SoundChannelsTest, BusyAndRemainingTimeByMode) {
  CSoundChannelGroup& bgm = m_channels.GetGroup(kSoundGroupBGM);
  bgm.Load(1, P("music.wav"));
  bgm.FindChannel(1)->SetLooping(true);
  bgm.FindChannel(1)->Play();
  // The fade creates SE4 with nothing loaded, so the channel is busy with a pan fade but has no
  // sound to wait for.
  CLinearSoundFade fade(kSoundPanFade, 500, 1.0f);
  m_channels.Apply("SE4", fade);
  Run(100);
  EXPECT_TRUE(m_channels.IsBusy("BGM1", kSoundWaitPlay));
  EXPECT_EQ(m_channels.GetRemainingTime("BGM1", kSoundWaitAll), CSoundChannels::kUntilStopped);
  EXPECT_EQ(m_channels.GetRemainingTime("SE4", kSoundWaitPan), 400u);
  EXPECT_EQ(m_channels.GetRemainingTime("SE4", kSoundWaitPlay), 0u) << "a fade is not a sound playing";
  // A list reports the longest time among its channels, and SE9, which does not exist, adds none.
  // A looping sound outranks any number of milliseconds with kUntilStopped.
  EXPECT_EQ(m_channels.GetRemainingTime("SE4, SE9", kSoundWaitAll), 400u);
  EXPECT_EQ(m_channels.GetRemainingTime("SE*, BGM*", kSoundWaitAll), CSoundChannels::kUntilStopped);
  EXPECT_FALSE(m_channels.IsBusy("SE9", kSoundWaitAll));
  EXPECT_FALSE(m_channels.IsBusy("VOICE*", kSoundWaitAll));
  Run(400);
  EXPECT_FALSE(m_channels.IsBusy("SE4", kSoundWaitPan));
  // 6 and 0 lie just outside the valid wait modes and are internal errors, not an answer of "not
  // busy".
  ExpectInternalError([&] { m_channels.IsBusy("BGM1", 6); }, 20527, 339);
  ExpectInternalError([&] { m_channels.GetRemainingTime("BGM1", 0); }, 20527, 406);

  // BGM1 is still looping, yet with sound off nothing counts as busy, so a script waiting for a
  // sound cannot hang.
  SoundEnabled = false;
  EXPECT_FALSE(m_channels.IsBusy("*", kSoundWaitAll));
  EXPECT_EQ(m_channels.GetRemainingTime("*", kSoundWaitAll), 0u);
  SoundEnabled = true;
}

TEST_F(SoundChannelsTest, FadeOfMusicToSilenceMeasuredOnTheMix) {
  CSoundChannelGroup& bgm = m_channels.GetGroup(kSoundGroupBGM);
  bgm.Load(0, P("music.wav"));
  CSoundChannel& music = *bgm.FindChannel(0);
  music.SetLooping(true);
  music.Play();
  Run(100);
  const size_t start = m_sound.GetCapturedFrames();
  CLinearSoundFade fade(kSoundVolumeFade, 2000, 0.0f);
  m_channels.Apply("BGM0", fade);
  Run(2100);
  const double first = Rms(m_sound.Channel(0, start, start + 441));
  double previous = first;
  // Compares 10 ms windows taken every 100 ms from 100 to 1900 ms of the fade. Each must be
  // quieter than the one before, so a fade that stalls or moves in coarse jumps fails.
  for (size_t at = start + 4410; at + 4410 <= start + 44100 * 2; at += 4410) {
    const double level = Rms(m_sound.Channel(0, at, at + 441));
    EXPECT_LT(level, previous) << "at frame " << at - start;
    previous = level;
  }
  // Starts 10 ms after the nominal end of the fade, to leave room for the last volume step.
  const std::vector<int16_t> after = m_sound.Channel(0, start + 88200 + 441, start + 88200 + 2205);
  const double last = Rms(after);
  EXPECT_NEAR(first, 16000, 200);
  // -60 dB is a thousandth of the first level, so about 16 for a start near 16000. Complete
  // silence is tested first because its logarithm is not finite.
  EXPECT_TRUE(last == 0 || 20 * std::log10(last / first) <= -60) << last;
  EXPECT_FALSE(music.HasVolumeFade());
  EXPECT_TRUE(music.GetSound().GetBuffer().IsSuspended()) << "silent, it costs nothing and keeps time";
  EXPECT_TRUE(music.GetSound().IsPlaying());
}

TEST_F(SoundChannelsTest, SyncFollowsLongSoundsAndAShortOneIsASoundError) {
  CSoundChannelGroup& voice = m_channels.GetGroup(kSoundGroupVoice);
  voice.Load(2, P("music.wav"));
  voice.Load(3, P("click.wav"));
  voice.FindChannel(2)->Play(true);
  EXPECT_TRUE(SoundSyncState.active);
  EXPECT_EQ(SoundSyncState.groupKind, kSoundGroupVoice);
  EXPECT_EQ(SoundSyncState.channelId, 2);
  // The source of the synchronisation must keep really playing while muted, so suspending is
  // switched off for it. Stop brings it back.
  EXPECT_FALSE(voice.FindChannel(2)->GetSound().GetBuffer().GetSuspendWhileMuted());
  voice.FindChannel(2)->Stop();
  EXPECT_FALSE(SoundSyncState.active);
  EXPECT_TRUE(voice.FindChannel(2)->GetSound().GetBuffer().GetSuspendWhileMuted());
  // Shorter than the sync window, and a channel with nothing loaded (length 0).
  ExpectSoundError([&] { voice.FindChannel(3)->Play(true); }, 20523, 179);
  voice.CreateChannel(4);
  ExpectSoundError([&] { voice.FindChannel(4)->Play(true); }, 20523, 179);

  // Without IsSyncable a synchronised play is a plain one, and the source stops being it.
  m_settings.SetSyncable(false);
  // Sets channel 2 as the source by hand, to show that a plain play of that channel clears a state
  // left from before.
  SoundSyncState = {1, kSoundGroupVoice, 2, 0};
  voice.FindChannel(2)->Play(true);
  EXPECT_FALSE(SoundSyncState.active);
  voice.FindChannel(3)->Stop();
  // The same short sound raised error 20523 above; without synchronisation its length no longer
  // matters.
  voice.FindChannel(3)->Play(true);
  EXPECT_TRUE(voice.FindChannel(3)->GetSound().IsPlaying());
}

TEST_F(SoundChannelsTest, ConfigurationNoticesAndAutoMute) {
  CSoundChannelGroup& se = m_channels.GetGroup(kSoundGroupSE);
  CSoundChannelGroup& bgm = m_channels.GetGroup(kSoundGroupBGM);
  // For this message the first parameter names the setting and the second holds its value: 1020
  // switches the SE group on or off, and 1026 gives the BGM volume in percent, so 50 becomes 0.5.
  m_channels.OnMessage(nullptr, WM_ENGINE_CONFIG_CHANGED, 1020, 0);
  EXPECT_TRUE(se.IsMuted());
  m_channels.OnMessage(nullptr, WM_ENGINE_CONFIG_CHANGED, 1026, 50);
  EXPECT_FLOAT_EQ(bgm.GetVolume(), 0.5f);
  m_channels.OnMessage(nullptr, WM_ENGINE_CONFIG_CHANGED, 1020, 1);
  EXPECT_FALSE(se.IsMuted());

  // Without auto-mute the window's activation changes nothing.
  m_channels.OnMessage(nullptr, WM_ACTIVATE, 0, 0);
  EXPECT_FALSE(bgm.IsMuted());
  m_settings.SetAutoMute(true);
  // Voice is switched off in the settings, so it must stay muted when the window becomes active
  // again, while the other groups come back.
  m_settings.SetPlayGroup(kSoundGroupVoice, false);
  m_channels.OnMessage(nullptr, WM_ACTIVATE, 0, 0);
  for (int32_t kind : {2, 3, 4, 5}) EXPECT_TRUE(m_channels.GetGroup(kind).IsMuted()) << kind;
  // The high word of the parameter is nonzero for a minimised window, and such an activation must
  // not bring the sound back.
  m_channels.OnMessage(nullptr, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);  // minimised
  EXPECT_TRUE(bgm.IsMuted());
  m_channels.OnMessage(nullptr, WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_FALSE(bgm.IsMuted());
  EXPECT_FALSE(se.IsMuted());
  EXPECT_TRUE(m_channels.GetGroup(kSoundGroupVoice).IsMuted());
}

TEST_F(SoundChannelsTest, LoadingTheSameFileRewindsInsteadOfReloading) {
  CSoundChannelGroup& se = m_channels.GetGroup(kSoundGroupSE);
  se.Load(0, P("click.wav"));
  CSoundChannel& channel = *se.FindChannel(0);
  channel.SetVolume(0.3f);
  channel.Play();
  Run(100);
  CSoundBuffer* before = &channel.GetSound().GetBuffer();
  // The path differs only in case and still counts as the same file. The channel is stopped and
  // its volume returns to 1, but the buffer is kept.
  EXPECT_EQ(channel.Load(P("CLICK.WAV")), 0);
  EXPECT_EQ(&channel.GetSound().GetBuffer(), before) << "the same buffer";
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_FLOAT_EQ(channel.GetVolume(), 1.0f);
  EXPECT_EQ(channel.Load(P("music.wav")), 0);
  EXPECT_NE(&channel.GetSound().GetBuffer(), before);
}

// A data file cut short while its music streams: the refill in the
// background records the failure, and the next update of the channels raises it.
TEST_F(SoundChannelsTest, RefillFailureIsRaisedAtTheNextChannelUpdate) {
  // The stream reads about two seconds ahead, so a 6000 ms sound is still mostly unread when its
  // file is cut after 100 ms of play.
  CSoundArchive archive({{"long.wav", LevelWav(6000, 1000)}});
  CSoundChannelGroup& bgm = m_channels.GetGroup(kSoundGroupBGM);
  bgm.Load(0, P("long.wav"));
  bgm.FindChannel(0)->Play();
  Run(100);
  const std::string file = archive.GetFolder().GetPath() + "se.dat";
  // Half the file leaves roughly 3 s of sound. Reading two seconds ahead, the refill meets the cut
  // after about 1 s, well within the 2 s that follow.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  for (int i = 0; i < 20; ++i) m_sound.Advance(100);  // the mix and its refills only
  // Advance does not update the channels, so the failure has stayed recorded until this call.
  ExpectSoundError([&] { m_channels.Update(10); }, 10152, 907);
}

TEST_F(SoundChannelsTest, SoundOffMakesEveryGroupOperationNothing) {
  SoundEnabled = false;
  CActionSoundInstruction nothing([](CSoundChannel&) {});
  m_channels.Apply("SE1", nothing);
  CSoundChannelGroup& se = m_channels.GetGroup(kSoundGroupSE);
  se.Load(2, P("click.wav"));
  se.Play(7, false, 1, 0, 1);  // a missing channel is no error either
  // Sound is on again before the checks, which then show that neither the instruction nor the load
  // created a channel while it was off.
  SoundEnabled = true;
  EXPECT_FALSE(se.HasChannel(1));
  EXPECT_FALSE(se.HasChannel(2));
}

}  // namespace
}  // namespace kvq
