// The twelve sound commands compiled from engine scripts and run by a stage on the channels.
#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/sound_command_builder.h"
#include "sound/channel_instruction.h"
#include "sound/sound_instruction_builder.h"
#include "sound/sound_instructions.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/sound_channels_fixture.h"
#include "tests/support/wav_writer.h"

namespace kvq {
namespace {

// Ties a script stage to the fixture's channels: the constructor registers the sound commands and
// points the stage at m_channels, so whatever Main plays can be read back from the channels
// directly.
class SoundCommandsTest : public test::CSoundChannelsFixture {
 protected:
  SoundCommandsTest() {
    RegisterSoundCommands();
    stage.soundChannels = &m_channels;
  }
  // The builder is set for the whole process, not for one stage, so it is taken out again before
  // the next test.
  ~SoundCommandsTest() override { SetSoundCommandBuilder(nullptr); }

  // Compiles main.txt with the body as its Main motion and runs its first frame.
  void Run(const std::string& body) {
    stage.Load({{"main.txt", "motion Main() {\n" + body + "\nWaitKey(); }"}});
    stage.Start();
    stage.RunFrame(0);
  }
  // The instructions of Main between its frame push and its closing entries.
  std::vector<const CInstruction*> Code() const {
    std::vector<const CInstruction*> code;
    const CMemberTable& members = stage.FindClass("main.txt")->GetMembers();
    // The index runs from 0 until GetCodeEntry returns null, so the list includes the entry that
    // precedes the first statement. A test that wants only statements must skip or filter.
    for (int32_t i = 0; const CCodeEntry* entry = members.GetCodeEntry("Main", i); ++i) {
      // The pointers are borrowed from the entries of the loaded class; use them before the next
      // Load of main.txt.
      code.push_back(&entry->GetInstruction());
    }
    return code;
  }
  std::vector<const CChannelInstruction*> ChannelStatements() const {
    std::vector<const CChannelInstruction*> found;
    for (const CInstruction* instruction : Code()) {
      // The type id is compared first because static_cast does no check of its own at run time.
      if (instruction->GetTypeId() == kTypeChannel) found.push_back(static_cast<const CChannelInstruction*>(instruction));
    }
    return found;
  }
  // Dereferences the result of FindChannel unchecked, so call it only for a channel that some
  // command has already brought into being. To ask whether one exists, use HasChannel on the
  // group.
  CSoundChannel& Channel(int32_t kind, int32_t id) { return *m_channels.GetGroup(kind).FindChannel(id); }

  test::CScriptStageDriver stage;
};

TEST_F(SoundCommandsTest, PlayWithOnlyChannelsUsesTheDefaults) {
  Run("SoundLoad(channel=\"BGM0\", sound=\"se/music.wav\");\nSoundLoad(channel=\"SE1\", sound=\"se/click.wav\");\n"
      "SoundPlay(to=\"BGM0,SE1\");");
  const auto statements = ChannelStatements();
  // Two loads and one play: the list "BGM0,SE1" stays a single statement that is spread over its
  // channels when it runs. The assertion also guards the indexing below.
  ASSERT_EQ(statements.size(), 3u);
  EXPECT_EQ(statements[0]->GetChannels(), "BGM0");
  const auto& load = static_cast<const CSoundLoadInstruction&>(statements[0]->GetSubInstruction());
  EXPECT_EQ(load.GetOverlap(), kSoundOverlapAuto);
  EXPECT_EQ(load.GetBuffer(), kSoundBufferAuto);
  const auto& play = static_cast<const CSoundPlayInstruction&>(statements[2]->GetSubInstruction());
  EXPECT_EQ(play.GetVolume(), 1.0);
  EXPECT_EQ(play.GetPan(), 0.0);
  EXPECT_EQ(play.GetFrequency(), 1.0);
  EXPECT_EQ(play.GetFlow(), kSoundFlowAuto);
  EXPECT_EQ(play.GetOverlap(), kSoundOverlapContinue);
  EXPECT_FALSE(play.IsSync());

  // The one play statement carries flow Auto to both channels, yet BGM0 ends up looping and SE1
  // does not, so Auto is settled per channel as the statement is applied and not by the compiler.
  CSoundChannel& music = Channel(kSoundGroupBGM, 0);
  CSoundChannel& click = Channel(kSoundGroupSE, 1);
  EXPECT_TRUE(music.GetSound().IsPlaying());
  EXPECT_TRUE(music.GetSound().GetBuffer().IsLooping()) << "Auto loops music";
  EXPECT_TRUE(click.GetSound().IsPlaying());
  EXPECT_FALSE(click.GetSound().GetBuffer().IsLooping());
  EXPECT_EQ(music.GetSound().GetBuffer().GetFrequency(), 44100u);
}

TEST_F(SoundCommandsTest, ArgumentsBecomeLevelsAndCodes) {
  Run("SoundLoad(channel=\"SE1\", sound=\"se/click.wav\", overlap=\"Reload\", buffer=\"Static\");\n"
      "SoundPlay(to=\"SE1\", volume=50%, pan=-50%, frequency=50%, flow=\"Repeat\", overlap=\"Replay\");\n"
      "SoundPan(to=\"SE*\", pan=100%, time=400, step=\"AccSin\", relative=true);\n"
      "SoundFlow(to=\"SE1\", flow=\"Once\");");
  CSoundChannel& click = Channel(kSoundGroupSE, 1);
  EXPECT_FLOAT_EQ(click.GetVolume(), 0.5f);
  EXPECT_FLOAT_EQ(click.GetPan(), -0.5f);
  // The frequency is a share of the sound's own rate: 44100 * 50% = 22050.
  EXPECT_EQ(click.GetSound().GetBuffer().GetFrequency(), 22050u);
  EXPECT_FALSE(click.GetSound().GetBuffer().IsLooping()) << "SoundFlow Once ran after the play";
  EXPECT_TRUE(click.HasPanFade());
  const auto statements = ChannelStatements();
  ASSERT_EQ(statements.size(), 4u);
  const auto& fade = static_cast<const CSoundFadeInstruction&>(statements[2]->GetSubInstruction());
  // The record holds the amount as written, 100% = 1.0, beside the relative flag. It is added to
  // the channel's pan at run time, so from -0.5 this fade heads for 0.5.
  EXPECT_EQ(fade.GetTarget(), 1.0);
  EXPECT_TRUE(fade.IsRelative());
  EXPECT_EQ(fade.GetRemaining(), 400u);
  // The fade was addressed to "SE*", but waiting on SE1 alone finds it. No time has passed since
  // the frame at 0, so all 400 ms are left.
  EXPECT_EQ(m_channels.GetRemainingTime("SE1", kSoundWaitPan), 400u);
}

TEST_F(SoundCommandsTest, VolumeFadesEveryMusicChannelToSilenceOnTheLinearCurve) {
  Run("SoundLoad(channel=\"BGM0\", sound=\"se/music.wav\");\nSoundLoad(channel=\"BGM5\", sound=\"se/music.wav\");\n"
      "SoundPlay(to=\"BGM*\");\nSoundVolume(to=\"BGM*\", volume=0%, time=2000);");
  EXPECT_EQ(m_channels.GetRemainingTime("BGM*", kSoundWaitVolume), 2000u);
  // The fixture's Run, which advances time, is hidden by this class's Run for scripts and has to
  // be named in full.
  test::CSoundChannelsFixture::Run(1000);
  // Half of the 2000 ms takes the volume from 1.0 to 0.5 on both channels, which shows that each
  // one matched by "BGM*" runs a fade of its own.
  EXPECT_NEAR(Channel(kSoundGroupBGM, 0).GetVolume(), 0.5, 1e-6);
  EXPECT_NEAR(Channel(kSoundGroupBGM, 5).GetVolume(), 0.5, 1e-6);
  test::CSoundChannelsFixture::Run(1000);
  // Compared exactly, because the last step must land on the target and not merely near it; a
  // small remainder would leave the music faintly audible.
  EXPECT_EQ(Channel(kSoundGroupBGM, 5).GetVolume(), 0.0f);
  EXPECT_FALSE(m_channels.IsBusy("BGM*", kSoundWaitVolume));
}

TEST_F(SoundCommandsTest, ANegativeFadeTimeCountsAsNoTime) {
  // Read as unsigned it would fade for seven weeks and hold WaitSound as long.
  Run("SoundVolume(to=\"SE3\", volume=20%, time=-5);");
  // As a 32-bit unsigned number -5 would be 4294967291 ms, about 49.7 days. Counted as 0 it sets
  // the volume at once and leaves no fade to wait for.
  EXPECT_FLOAT_EQ(Channel(kSoundGroupSE, 3).GetVolume(), 0.2f);
  EXPECT_FALSE(m_channels.IsBusy("SE3", kSoundWaitVolume));
}

TEST_F(SoundCommandsTest, StopPauseResumeAndClear) {
  Run("SoundLoad(channel=\"VOICE2\", sound=\"se/music.wav\");\nSoundPlay(to=\"VOICE2\");\nSoundPause(to=\"VOICE*\");");
  CSoundChannel& voice = Channel(kSoundGroupVoice, 2);
  EXPECT_FALSE(voice.GetSound().IsPlaying());
  // Loading a new main.txt leaves the channels alone, so the reference to VOICE2 stays good and
  // the paused sound can be resumed by a different script.
  stage.Load({{"main.txt", "motion Main() { SoundResume(to=\"VOICE2\"); WaitKey(); }\n"
                           "motion Stop() { SoundStop(to=\"*\"); SoundClear(to=\"VOICE2\"); WaitKey(); }"}});
  stage.Start();
  stage.RunFrame(0);
  EXPECT_TRUE(voice.GetSound().IsPlaying());
  stage.Start("Stop");
  stage.RunFrame(0);
  // SoundClear has taken the channel out of its group, so the test asks the group and no longer
  // touches the voice reference.
  EXPECT_FALSE(m_channels.GetGroup(kSoundGroupVoice).HasChannel(2));
}

TEST_F(SoundCommandsTest, SyncPlayLeadsTheClockUntilUnsync) {
  Run("SoundLoad(channel=\"BGM1\", sound=\"se/music.wav\");\nSoundSyncPlay(to=\"BGM1\");");
  std::vector<uint32_t> types;
  for (const CInstruction* instruction : Code()) types.push_back(instruction->GetTypeId());
  // Load and sync play are both channel statements, 30014; the frame break, 30004, is added by
  // SoundSyncPlay itself, since the script has no such command.
  const std::vector<uint32_t> tail = {30014, 30014, 30004};
  ASSERT_GE(types.size(), 4u);
  // Entry 0 comes before the first statement and is skipped. The size check above keeps begin() +
  // 4 within the vector.
  EXPECT_EQ(std::vector<uint32_t>(types.begin() + 1, types.begin() + 4), tail) << "the play, then a frame break";
  EXPECT_TRUE(SoundSyncState.active);
  EXPECT_EQ(SoundSyncState.groupKind, kSoundGroupBGM);
  EXPECT_EQ(SoundSyncState.channelId, 1);
  // While the channel leads the clock its buffer must not be suspended when muted; SoundUnsync
  // turns that setting on again below.
  EXPECT_FALSE(Channel(kSoundGroupBGM, 1).GetSound().GetBuffer().GetSuspendWhileMuted());

  // SoundSyncState is global and outlives the script that set it, so an unsync from another script
  // still ends the sync.
  stage.Load({{"main.txt", "motion Main() { SoundUnsync(); WaitKey(); }"}});
  stage.Start();
  stage.RunFrame(0);
  EXPECT_FALSE(SoundSyncState.active);
  EXPECT_TRUE(Channel(kSoundGroupBGM, 1).GetSound().GetBuffer().GetSuspendWhileMuted());
  EXPECT_TRUE(Channel(kSoundGroupBGM, 1).GetSound().IsPlaying()) << "the music plays on";
}

// A loop list file beside a sound whose every sample differs: played by a script on a music
// channel, the mix holds the intro once, then the loop's samples again and again without a gap,
// a repeat or a dropped frame at the joins.
TEST_F(SoundCommandsTest, ALoopListPlaysItsLoopSeamlessly) {
  constexpr uint32_t kRate = 44100;
  // Multiplies before dividing, in 32 bits: 9000 ms gives 396900000, which fits, but anything
  // above about 97 seconds would overflow.
  auto frameAt = [](uint32_t ms) { return kRate * ms / 1000; };
  // The two numbers are byte offsets, loop end first and then loop start. At 2 bytes a frame for
  // 16-bit mono, 2500 ms is 110250 frames or 220500 bytes, and 500 ms is 44100 bytes.
  const std::string list = "\"se\\\\loop.wav\"\r\n" + std::to_string(2 * frameAt(2500)) + " , " +
                           std::to_string(2 * frameAt(500)) + "\r\n";
  // The sound lasts 3000 ms, so its final 500 ms lie behind the loop end. If any of them were
  // mixed, the comparison below would fail.
  CSoundArchive archive({{"loop.wav", test::WriteWav(1, kRate, 16, test::CountingPcm16(1, frameAt(3000)))},
                         {"list.txt", test::Bytes(list.begin(), list.end())}});
  // Taken before the script starts, so that captured frame 0 is the first frame of the sound.
  const size_t mark = m_sound.GetCapturedFrames();
  Run("SoundLoad(channel=\"BGM0\", sound=\"se/list.txt\");\nSoundPlay(to=\"BGM0\");");
  test::CSoundChannelsFixture::Run(9000);
  EXPECT_TRUE(m_channels.IsBusy("BGM0", kSoundWaitPlay)) << "a loop list plays until stopped";
  const std::vector<int16_t> left = m_sound.Channel(0, mark, mark + frameAt(9000));
  const std::vector<int16_t> right = m_sound.Channel(1, mark, mark + frameAt(9000));
  ASSERT_EQ(left.size(), frameAt(9000));
  const size_t intro = frameAt(2500);
  const size_t loop = frameAt(2000);
  for (size_t i = 0; i < left.size(); ++i) {
    // Past the intro the position wraps within the 88200 frames of the loop: mixed frames 110250
    // and 198450 both map to sound frame 22050. Nine seconds cover the intro and three and a
    // quarter passes.
    const size_t frame = i < intro ? i : frameAt(500) + (i - intro) % loop;
    const int16_t expected = test::CountingSample(static_cast<uint32_t>(frame), 0);
    if (left[i] != expected || right[i] != expected) {
      ADD_FAILURE() << "mixed frame " << i << " (pass " << (i < intro ? 0 : 1 + (i - intro) / loop)
                    << ") should be the sound's frame " << frame;
      // One slipped frame shifts everything after it, so only the first mismatch is reported.
      break;
    }
  }
}

TEST_F(SoundCommandsTest, WordsOutsideTheirListsAreSyntaxErrorsAtTheirLines) {
  // The number called line is the one expected after -20511- in the message. It tells which check
  // refused the word and is no line of the script, which has just one.
  const struct {
    const char* command;
    int line;
  } cases[] = {
      {"SoundLoad(channel=\"SE1\", overlap=\"Replay\")", 40},
      {"SoundLoad(channel=\"SE1\", buffer=\"static\")", 50},  // the words are case-sensitive
      {"SoundPlay(to=\"SE1\", flow=\"Loop\")", 90},
      {"SoundPlay(to=\"SE1\", overlap=\"Reload\")", 100},
      {"SoundSyncPlay(to=\"SE1\", flow=\"once\")", 136},
      {"SoundSyncPlay(to=\"SE1\", overlap=\"\")", 146},
      {"SoundFlow(to=\"SE1\", flow=\"Auto \")", 324},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // With sound off the words are still checked.
    for (bool enabled : {true, false}) {
      SoundEnabled = enabled;
      CRecordedMessageBoxes boxes;
      EXPECT_THROW(stage.Load({{"main.txt", std::string("motion Main() { ") + c.command + "; }"}}), CException_Internal);
      ASSERT_FALSE(boxes.GetBoxes().empty());
      // The space at the end keeps 40 from matching a longer number such as 400.
      const std::string code = "-20511-" + std::to_string(c.line) + " ";
      EXPECT_NE(boxes.GetBoxes()[0].text.find(code), std::string::npos) << boxes.GetBoxes()[0].text;
      EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error");
    }
  }
  // The loop leaves the global flag off, and other tests of this fixture need it on.
  SoundEnabled = true;
}

TEST_F(SoundCommandsTest, WithSoundOffTheCommandsCompileToNothing) {
  // Has to be off before Load, because the commands are dropped while compiling. The script is
  // never started here.
  SoundEnabled = false;
  stage.Load({{"main.txt", "motion Main() { SoundLoad(channel=\"SE1\", sound=\"se/click.wav\"); SoundPlay(to=\"SE1\");"
                           " SoundSyncPlay(to=\"SE1\"); SoundUnsync(); SoundVolume(to=\"*\", time=10); }"}});
  for (const CInstruction* instruction : Code()) {
    EXPECT_NE(instruction->GetTypeId(), kTypeChannel);
    EXPECT_NE(instruction->GetTypeId(), kTypeSoundUnsync);
    // The frame break that SoundSyncPlay adds must vanish with it, or a silent game would run a
    // frame behind.
    EXPECT_NE(instruction->GetTypeId(), 30004u);
  }
  SoundEnabled = true;
}

}  // namespace
}  // namespace kvq
