/*
 * Tests the sound instructions without a script, first as records and then at work. The record
 * tests write an instruction to bytes, sometimes damage them, and read them into a second object.
 * The fixture tests hand instructions to m_channels.Apply with a channel name or a pattern such as
 * "SE*" and then look at the channels themselves. Playback and fades move only when the fixture's
 * Run advances the time, so checks between two runs see a standing clock.
 */
#include "sound/sound_instructions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/exception.h"
#include "foundation/serial_stream.h"
#include "sound/channel_instruction.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/sound_channels_fixture.h"

namespace kvq {
namespace {

using SoundInstructionsTest = test::CSoundChannelsFixture;

// Writes the sub-instruction, then reads the bytes back into fresh.
std::vector<uint8_t> Saved(CSoundSubInstruction& sub) {
  CSerialStream out(true);
  // One Serialize serves both directions and the stream decides which, so the order of the fields
  // cannot differ between saving and loading.
  sub.Serialize(out);
  return out.GetBytes();
}

// Takes the bytes by value, so the caller can go on using its own copy. An exception from a
// damaged record passes through to the test.
void Load(CSoundSubInstruction& fresh, std::vector<uint8_t> bytes) {
  CSerialStream in(std::move(bytes));
  fresh.Serialize(in);
}

TEST(SoundInstructionRecordTest, FieldsSurviveASaveAndLoad) {
  CSoundPlayInstruction play(0.25, -0.5, 0.75, kSoundFlowRepeat, kSoundOverlapReplay, true);
  CSoundPlayInstruction playBack;
  Load(playBack, Saved(play));
  // Three doubles, two 32-bit codes and one byte for the sync flag make 33 bytes without padding.
  // The flow code therefore sits at offset 24 and the overlap code at 28, which the damage test
  // relies on.
  EXPECT_EQ(Saved(play).size(), 3 * 8 + 2 * 4 + 1u);
  EXPECT_EQ(playBack.GetVolume(), 0.25);
  EXPECT_EQ(playBack.GetPan(), -0.5);
  EXPECT_EQ(playBack.GetFrequency(), 0.75);
  EXPECT_EQ(playBack.GetFlow(), kSoundFlowRepeat);
  EXPECT_EQ(playBack.GetOverlap(), kSoundOverlapReplay);
  EXPECT_TRUE(playBack.IsSync());

  CSoundLoadInstruction load(CFilePath("bgm\\title.ogg"), kSoundOverlapContinue, kSoundBufferStream);
  CSoundLoadInstruction loadBack;
  Load(loadBack, Saved(load));
  EXPECT_TRUE(loadBack.GetPath().Equals(load.GetPath()));
  EXPECT_EQ(loadBack.GetOverlap(), kSoundOverlapContinue);
  EXPECT_EQ(loadBack.GetBuffer(), kSoundBufferStream);

  CSoundVolumeFade fade(1500, 0.8, true, EaseLinear);
  CSoundVolumeFade fadeBack;
  Load(fadeBack, Saved(fade));
  EXPECT_EQ(fadeBack.GetTarget(), 0.8);
  EXPECT_TRUE(fadeBack.IsRelative());
  EXPECT_EQ(fadeBack.GetRemaining(), 1500u);

  CSoundStopInstruction stop;
  // An instruction without fields adds nothing to the record; its type has to be known from
  // elsewhere when it is read.
  EXPECT_TRUE(Saved(stop).empty());
}

// A ':' inside a name is part of the name: the path reads back the same after every save and
// load, not as a drive that a second round would split off.
TEST(SoundInstructionRecordTest, PathsWithAColonInsideANameSurviveRepeatedSaves) {
  for (const char* raw : {"\\e\\:b", "se\\a:b.wav", "x:\\y.wav"}) {
    const CFilePath original(raw);
    CFilePath path = original;
    // Each round starts from the path the last one read, but is compared with the original, so a
    // small change that builds up over several saves is caught too.
    for (int round = 1; round <= 3; ++round) {
      CSoundLoadInstruction record(path, kSoundOverlapReplay, kSoundBufferAuto);
      CSoundLoadInstruction back;
      Load(back, Saved(record));
      EXPECT_EQ(back.GetPath().GetFullPath(), original.GetFullPath()) << raw << " after round " << round;
      path = back.GetPath();
    }
  }
}

// Codes outside 1 to 3 cannot come from the compiler; in a saved record they are damage, refused
// when read rather than fatal when the sound plays.
TEST(SoundInstructionRecordTest, CodesOutOfRangeAreADamagedRecord) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<CSoundSubInstruction>()> make;
    // Where the code starts in the saved bytes: behind three doubles for the play's flow, four
    // bytes later for its overlap, and at the very start for a flow instruction.
    size_t codeOffset;
  } cases[] = {
      {"play flow", [] { return std::make_unique<CSoundPlayInstruction>(1, 0, 1, 1, 1, false); }, 24},
      {"play overlap", [] { return std::make_unique<CSoundPlayInstruction>(1, 0, 1, 1, 1, false); }, 28},
      {"flow", [] { return std::make_unique<CSoundFlowInstruction>(1); }, 0},
  };
  for (const Case& c : cases) {
    // 0 and 4 lie just outside the valid codes, and the other two would slip past a check of only
    // one end.
    for (int32_t bad : {0, 4, -1, 0x7FFFFFFF}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(bad));
      auto sub = c.make();
      std::vector<uint8_t> bytes = Saved(*sub);
      std::memcpy(bytes.data() + c.codeOffset, &bad, sizeof bad);
      // Starts out with valid codes, so the exception can only come from the bytes being read.
      auto fresh = c.make();
      EXPECT_THROW(Load(*fresh, bytes), CException_IO);
    }
  }
  // The load's codes follow its path.
  CSoundLoadInstruction load(CFilePath("a.wav"), 1, 1);
  // The path in front has no fixed length, so the codes are found from the end: overlap in the
  // last eight bytes, buffer in the last four.
  for (size_t fromEnd : {8u, 4u}) {
    std::vector<uint8_t> bytes = Saved(load);
    const int32_t bad = 9;
    std::memcpy(bytes.data() + bytes.size() - fromEnd, &bad, sizeof bad);
    CSoundLoadInstruction fresh;
    EXPECT_THROW(Load(fresh, bytes), CException_IO) << fromEnd;
  }
  // A prepared load is built with one code only, the overlap, and that takes the last four bytes.
  CPreparedSoundLoadInstruction prepared(CFilePath("a.wav"), 2);
  std::vector<uint8_t> bytes = Saved(prepared);
  const int32_t bad = 0;
  std::memcpy(bytes.data() + bytes.size() - 4, &bad, sizeof bad);
  CPreparedSoundLoadInstruction fresh;
  EXPECT_THROW(Load(fresh, bytes), CException_IO);
}

TEST(SoundInstructionRecordTest, LevelsAreClampedAndNoNumberCountsAsTheLowEnd) {
  // The constructor clamps levels, unlike the flow and overlap codes, which it stores as given.
  CSoundPlayInstruction play(3.0, -7.0, 2.0, 1, 1, false);
  EXPECT_EQ(play.GetVolume(), 1.0);
  EXPECT_EQ(play.GetPan(), -1.0);
  EXPECT_EQ(play.GetFrequency(), 1.0);
  std::vector<uint8_t> bytes = Saved(play);
  const double nan = std::nan("");
  // Volume is the first field, so the first eight bytes are replaced. NaN compares false with both
  // limits and could pass through a plain clamp; it has to be caught when read and become 0.0,
  // silence.
  std::memcpy(bytes.data(), &nan, sizeof nan);
  CSoundPlayInstruction back;
  Load(back, bytes);
  EXPECT_EQ(back.GetVolume(), 0.0);
}

TEST(SoundInstructionRecordTest, ChannelStatementCopiesOwnTheirSubInstruction) {
  CChannelInstruction original("BGM*", std::make_unique<CSoundVolumeFade>(100, 0.0, false, EaseLinear));
  std::unique_ptr<CInstruction> copy(original.Clone());
  auto& copied = static_cast<CChannelInstruction&>(*copy);
  // The statement owns its sub-instruction through a unique_ptr, so a clone needs one of its own.
  // A fade also counts down its remaining time, which two statements must not share.
  EXPECT_NE(&copied.GetSubInstruction(), &original.GetSubInstruction());
  EXPECT_EQ(copied.GetChannels(), "BGM*");
  EXPECT_EQ(copied.GetSubInstruction().GetTypeId(), kSoundVolumeFadeTypeId);
  EXPECT_EQ(copy->GetTypeId(), 30014u);
  EXPECT_EQ(copy->GetKind(), kKindStatement);
}

TEST_F(SoundInstructionsTest, PlayOverlapDecidesWhetherAPlayingChannelRestarts) {
  CSoundLoadInstruction load(P("click.wav"), kSoundOverlapReplay, kSoundBufferAuto);
  m_channels.Apply("SE1", load);
  CSoundChannel& channel = *m_channels.GetGroup(kSoundGroupSE).FindChannel(1);
  CSoundPlayInstruction play(0.5, 0.0, 1.0, kSoundFlowAuto, kSoundOverlapContinue, false);
  m_channels.Apply("SE1", play);
  EXPECT_TRUE(channel.GetSound().IsPlaying());
  EXPECT_FALSE(channel.GetSound().GetBuffer().IsLooping()) << "Auto loops music only";
  Run(500);  // the click has ended by itself; the channel was never stopped
  EXPECT_FALSE(channel.GetSound().IsPlaying());
  // Continue skips the whole play and not just the restart, so the new volume of 1.0 is dropped
  // too and the channel stays at 0.5.
  CSoundPlayInstruction louder(1.0, 0.0, 1.0, kSoundFlowAuto, kSoundOverlapContinue, false);
  m_channels.Apply("SE1", louder);
  EXPECT_FALSE(channel.GetSound().IsPlaying()) << "Continue leaves a channel that still counts as playing";
  EXPECT_FLOAT_EQ(channel.GetVolume(), 0.5f);
  // Replay starts again whatever the channel's state, and this time its volume is taken over.
  CSoundPlayInstruction replay(1.0, 0.0, 1.0, kSoundFlowAuto, kSoundOverlapReplay, false);
  m_channels.Apply("SE1", replay);
  EXPECT_TRUE(channel.GetSound().IsPlaying());
  EXPECT_FLOAT_EQ(channel.GetVolume(), 1.0f);

  // Auto lets playing music run on and loops it.
  CSoundLoadInstruction music(P("music.wav"), kSoundOverlapAuto, kSoundBufferAuto);
  m_channels.Apply("BGM0", music);
  CSoundPlayInstruction autoPlay(0.4, 0.0, 1.0, kSoundFlowAuto, kSoundOverlapAuto, false);
  m_channels.Apply("BGM0", autoPlay);
  CSoundChannel& bgm = *m_channels.GetGroup(kSoundGroupBGM).FindChannel(0);
  EXPECT_TRUE(bgm.GetSound().GetBuffer().IsLooping());
  // Overlap Auto on a music channel acts like Continue: the second play is ignored, and the volume
  // stays at 0.4.
  CSoundPlayInstruction again(1.0, 0.0, 1.0, kSoundFlowAuto, kSoundOverlapAuto, false);
  m_channels.Apply("BGM0", again);
  EXPECT_FLOAT_EQ(bgm.GetVolume(), 0.4f);

  // Load with Auto keeps the music that a BGM channel holds, and reloads an effect.
  Run(200);
  // No time runs between this reading and the next, so an equal position means the load neither
  // stopped nor rewound the music. A restart would show 0 and not about 200 ms.
  const uint32_t position = bgm.GetSound().GetPositionMs();
  m_channels.Apply("BGM0", music);
  EXPECT_TRUE(bgm.GetSound().IsPlaying());
  EXPECT_EQ(bgm.GetSound().GetPositionMs(), position);
  CSoundLoadInstruction clickAgain(P("click.wav"), kSoundOverlapAuto, kSoundBufferAuto);
  m_channels.Apply("SE1", clickAgain);
  EXPECT_FALSE(channel.GetSound().IsPlaying()) << "an effect of the same file is stopped and reset";
  // The channel's own playing mark is separate from the buffer's, which goes out by itself when a
  // sound ends. The reload has to clear both, or a later Continue play would still be skipped.
  EXPECT_FALSE(channel.IsPlaying());
}

TEST_F(SoundInstructionsTest, FadesRunOnEachChannelFromItsOwnStart) {
  // With no time to run, the target is set while the instruction is applied, and WaitSound finds
  // nothing to wait for.
  CSoundVolumeFade instant(0, 0.3, false, EaseLinear);
  m_channels.Apply("SE1", instant);
  CSoundChannel& se = *m_channels.GetGroup(kSoundGroupSE).FindChannel(1);
  EXPECT_FLOAT_EQ(se.GetVolume(), 0.3f);
  EXPECT_FALSE(se.HasVolumeFade()) << "a fade of no time leaves nothing behind";
  EXPECT_FALSE(m_channels.IsBusy("SE1", kSoundWaitVolume));

  CSoundVolumeFade half(0, 0.5, false, EaseLinear);
  m_channels.Apply("SE2", half);
  // One relative fade for two channels with different starts: each adds 0.8 over 400 ms to its own
  // volume. Halfway the rise is 0.4, so SE1 goes from 0.3 to 0.7 and SE2 from 0.5 to 0.9.
  CSoundVolumeFade up(400, 0.8, true, EaseLinear);
  m_channels.Apply("SE*", up);
  Run(200);
  CSoundChannel& se2 = *m_channels.GetGroup(kSoundGroupSE).FindChannel(2);
  EXPECT_NEAR(se.GetVolume(), 0.7, 1e-6);
  // The sum is clamped, not the target. With a target cut to 1.0 beforehand, SE2 would stand at
  // 0.75 here.
  EXPECT_FLOAT_EQ(se2.GetVolume(), 0.9f) << "0.5 + 0.4, the rise so far";
  // Takes the time to 500 ms, past the end of the fade, where SE2 would reach 1.3 without the
  // clamp.
  Run(300);
  EXPECT_FLOAT_EQ(se2.GetVolume(), 1.0f) << "clamped at every step";
  EXPECT_FALSE(se2.HasVolumeFade());

  CSoundPanFade left(1000, -1.0, false, EaseLinear);
  m_channels.Apply("SE1", left);
  Run(500);
  const float reached = se.GetPan();
  EXPECT_NEAR(reached, -0.5f, 1e-6);
  // Replaces the running fade. It begins at the pan of -0.5 reached so far and gets its full 1000
  // ms, with nothing carried over from the 500 ms the old one had left.
  CSoundPanFade right(1000, 1.0, false, EaseLinear);
  m_channels.Apply("SE1", right);
  EXPECT_FLOAT_EQ(se.GetPan(), reached) << "the new fade starts where the old one stood";
  EXPECT_EQ(m_channels.GetRemainingTime("SE1", kSoundWaitPan), 1000u);
}

TEST_F(SoundInstructionsTest, FlowStopClearAndCodesOutOfRange) {
  CSoundLoadInstruction load(P("music.wav"), kSoundOverlapReplay, kSoundBufferAuto);
  m_channels.Apply("VOICE1", load);
  CSoundChannel& voice = *m_channels.GetGroup(kSoundGroupVoice).FindChannel(1);
  // The flow can be set on a channel that is loaded but not yet playing.
  CSoundFlowInstruction repeat(kSoundFlowRepeat);
  m_channels.Apply("VOICE1", repeat);
  EXPECT_TRUE(voice.GetSound().GetBuffer().IsLooping());
  CSoundPlayInstruction play(1, 0, 1, kSoundFlowRepeat, kSoundOverlapReplay, false);
  m_channels.Apply("VOICE1", play);
  CSoundPauseInstruction pause;
  m_channels.Apply("VOICE1", pause);
  EXPECT_FALSE(voice.GetSound().IsPlaying());
  CSoundResumeInstruction resume;
  m_channels.Apply("VOICE1", resume);
  EXPECT_TRUE(voice.IsPlaying());
  CSoundStopInstruction stop;
  m_channels.Apply("VOICE*", stop);
  EXPECT_FALSE(voice.IsPlaying());
  CSoundClearInstruction clear;
  m_channels.Apply("VOICE1", clear);
  // Stop leaves the channel in its group with its sound, while Clear removes the channel, so the
  // voice reference must not be used from here on.
  EXPECT_FALSE(m_channels.GetGroup(kSoundGroupVoice).HasChannel(1));

  // The constructor accepts any code, so one built in memory is refused only when it is applied,
  // as an internal error. The same code in a saved record is refused on reading, as CException_IO.
  CSoundPlayInstruction badFlow(1, 0, 1, 7, 1, false);
  ExpectInternalError([&] { m_channels.Apply("SE3", badFlow); }, 20385, 102);
  // The flow is valid here, so that the check of the overlap is the one that fails.
  CSoundPlayInstruction badOverlap(1, 0, 1, 1, 0, false);
  ExpectInternalError([&] { m_channels.Apply("SE3", badOverlap); }, 20385, 127);
  CSoundFlowInstruction badLoop(5);
  ExpectInternalError([&] { m_channels.Apply("SE3", badLoop); }, 20391, 73);
  CSoundLoadInstruction badLoad(P("click.wav"), 4, 1);
  ExpectInternalError([&] { m_channels.Apply("SE3", badLoad); }, 20379, 85);
}

TEST_F(SoundInstructionsTest, PreparedLoadInstallsItsChannel) {
  CSoundLoadInstruction load(P("music.wav"), kSoundOverlapReload, kSoundBufferStatic);
  std::unique_ptr<CPreparedSoundLoadInstruction> prepared = load.MakePrepared();
  EXPECT_EQ(prepared->GetOverlap(), kSoundOverlapReload);
  // Prepare returns 0 when it has loaded the file into a channel that the instruction keeps until
  // it is applied.
  EXPECT_EQ(prepared->Prepare(), 0);
  ASSERT_TRUE(prepared->HasPreparedChannel());
  EXPECT_FALSE(prepared->Clone() == nullptr);
  // A clone takes the path and the settings but not the prepared channel, which can have only one
  // owner.
  EXPECT_FALSE(static_cast<CPreparedSoundLoadInstruction&>(*prepared->Clone()).HasPreparedChannel());

  m_channels.GetGroup(kSoundGroupBGM).CreateChannel(2);
  // Kept only to compare addresses. Applying the prepared load puts another channel in its place,
  // so this pointer must not be followed afterwards.
  CSoundChannel* before = m_channels.GetGroup(kSoundGroupBGM).FindChannel(2);
  m_channels.Apply("BGM2", *prepared);
  CSoundChannel* after = m_channels.GetGroup(kSoundGroupBGM).FindChannel(2);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  // The channel was prepared without knowing where it would go, so it has to receive its id when
  // it is installed.
  EXPECT_EQ(after->GetId(), 2);
  EXPECT_TRUE(after->GetSound().GetPath().Equals(P("music.wav")));
  // The channel has been handed to the group, so one Prepare serves one Apply.
  EXPECT_FALSE(prepared->HasPreparedChannel());

  // Without a prepared channel the channel loads the file itself.
  m_channels.Apply("BGM3", *prepared);
  EXPECT_TRUE(m_channels.GetGroup(kSoundGroupBGM).FindChannel(3)->GetSound().GetPath().Equals(P("music.wav")));
}

}  // namespace
}  // namespace kvq
