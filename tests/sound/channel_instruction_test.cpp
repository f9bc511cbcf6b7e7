// Channel statements inside a prepared ("ready") block of a sub-stage, in frames of 10 ms: a
// sound load is opened while the block waits, and the channel receives it, with the statements
// after it, only when the block takes effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene/create_entry.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/runtime/node_action_instruction.h"
#include "script/runtime/ready_runner.h"
#include "script/runtime/statement_instructions.h"
#include "script/runtime/sub_stage_node.h"
#include "sound/channel_instruction.h"
#include "sound/sound_instructions.h"
#include "tests/support/memory_compile.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/sound_channels_fixture.h"
#include "tests/support/stage_doubles.h"
#include "tests/support/table_scope.h"

namespace kvq {
namespace {

struct ReadySoundCase {
  const char* name;
  int nodesBefore;  // nodes created ahead of the sound load, each loading in a frame of its own
  int framePrepared;  // the first frame after which the load has been opened ahead (none: 0)
  int frameApplied;  // the first frame after which the channel holds the sound
};

class ReadyBlocksWithSound : public test::CSoundChannelsFixture,
                             public ::testing::WithParamInterface<ReadySoundCase> {
 protected:
  ReadyBlocksWithSound() { stage.soundChannels = &m_channels; }

  // Main: ready(time=500) { the nodes; SoundLoad BGM0; SoundPlay BGM0; one more node }.
  std::unique_ptr<CScriptClass> MakeScript(const ReadySoundCase& c) {
    test::CTableScope names;
    auto method = std::make_unique<CScriptMethod>();
    method->AppendInstruction(std::make_unique<CReadyBeginInstruction>(names.Compile("500")));
    for (int i = 0; i < c.nodesBefore; ++i) AppendNode(*method, "n" + std::to_string(i));
    method->AppendInstruction(std::make_unique<CChannelInstruction>(
        "BGM0", std::make_unique<CSoundLoadInstruction>(P("music.wav"), kSoundOverlapReload, kSoundBufferStatic)));
    method->AppendInstruction(std::make_unique<CChannelInstruction>(
        "BGM0", std::make_unique<CSoundPlayInstruction>(1.0, 0.0, 1.0, kSoundFlowOnce, kSoundOverlapReplay, false)));
    AppendNode(*method, "last");
    method->AppendInstruction(std::make_unique<CReadyEndInstruction>());
    auto script = std::make_unique<CScriptClass>();
    script->GetMembers().AddMethod("Main", std::move(method));
    return script;
  }

  void AppendNode(CScriptMethod& method, const std::string& name) {
    method.AppendInstruction(std::make_unique<CActionInstruction>(
        std::make_unique<CCreateEntry>(name, std::make_unique<test::CLoadCountingNode>(loads, false))));
  }

  // The prepared load waiting in the block, or none.
  static const CPreparedSoundLoadInstruction* WaitingLoad(const CReadyRunner& ready) {
    for (const auto& entry : ready.GetCollected()) {
      if (const auto* channel = dynamic_cast<const CChannelInstruction*>(&entry->GetInstruction())) {
        if (const auto* load = dynamic_cast<const CPreparedSoundLoadInstruction*>(&channel->GetSubInstruction())) {
          return load;
        }
      }
    }
    return nullptr;
  }

  std::shared_ptr<int> loads = std::make_shared<int>(0);
  test::CScriptStageDriver stage;
};

TEST_P(ReadyBlocksWithSound, LoadIsPreparedAheadAndReachesTheChannelWithTheBlock) {
  const ReadySoundCase& c = GetParam();
  auto& sub = stage.Scene().AddObject("sub", std::make_unique<CSubStageNode>(0, 0, 0, CFilePath(), CCommandValue()));
  const CFilePath path(std::string("ready_sound_") + c.name + ".txt");
  test::ShareClass(path, [this, &c] { return MakeScript(c); });
  sub.Load(path, CCommandValue(), false);

  for (int frame = 1; frame <= 60; ++frame) {
    stage.RunFrame(10);
    CSoundChannel* channel = m_channels.GetGroup(kSoundGroupBGM).FindChannel(0);
    if (frame < c.frameApplied) {
      EXPECT_EQ(channel, nullptr) << "frame " << frame;
      const CPreparedSoundLoadInstruction* load = WaitingLoad(sub.GetReady());
      ASSERT_NE(load, nullptr) << "frame " << frame;
      EXPECT_EQ(load->HasPreparedChannel(), c.framePrepared != 0 && frame >= c.framePrepared) << "frame " << frame;
      continue;
    }
    ASSERT_NE(channel, nullptr) << "frame " << frame;
    EXPECT_TRUE(channel->GetSound().GetPath().Equals(P("music.wav"))) << "frame " << frame;
    if (frame == c.frameApplied) {
      EXPECT_TRUE(channel->GetSound().IsPlaying());
      EXPECT_NE(sub.FindChildByPath("last"), nullptr);
    }
  }
  EXPECT_FALSE(sub.GetReady().IsActive());
  EXPECT_EQ(*loads, c.nodesBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadyBlocksWithSound,
    ::testing::Values(
        // The block begins in frame 1 and the sound opens in the same frame's load step; the node
        // after it loads in frame 2, and the block takes effect in frame 3.
        ReadySoundCase{"loads_finish_early", 0, 1, 3},
        // Ten nodes load first; the sound opens in frame 11.
        ReadySoundCase{"after_nodes", 10, 11, 13},
        // Still loading when the time is up: the load is opened at once and the block takes effect.
        ReadySoundCase{"time_runs_out", 80, 0, 51}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvq
