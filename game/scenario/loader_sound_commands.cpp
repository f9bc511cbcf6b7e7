// The sound commands: loads, plays, stops and fades on the named channels, the clock's sound
// sync and the sound waits. Every one of them but SoundUnsynchronize reads its arguments and
// then compiles to nothing while sound is off, so a scenario runs silently without a device.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/text_reader.h"
#include "game/scenario/scenario_instructions.h"
#include "game/scenario/scenario_sound_fades.h"
#include "game/scenario/script_loader.h"
#include "platform/sjis_utf8.h"
#include "script/compiler/script_method.h"
#include "script/runtime/statement_instructions.h"
#include "script/runtime/wait_instructions.h"
#include "sound/channel_instruction.h"
#include "sound/sound.h"
#include "sound/sound_instructions.h"
#include "sound/sound_levels.h"
#include "sound/sound_probe.h"

namespace kvq {

namespace {

// The play commands' variants: how the load and the play treat a sound already there, and
// whether the frame clock follows the sound.
enum PlayVariant : int32_t { kPlayReplay = 0, kPlayContinue = 1, kPlaySynchronized = 2 };

// A level in thousandths as hundredths of a decibel: 1000 is 0, 0 is -10000.
int32_t LevelToDecibels(int32_t level) {
  const int64_t decibels = (static_cast<int64_t>(level) - 1000) * 10;
  return static_cast<int32_t>(std::clamp<int64_t>(decibels, INT32_MIN, INT32_MAX));
}

double LevelToLinear(int32_t level) { return DecibelsToLinear(LevelToDecibels(level)); }

std::unique_ptr<CInstruction> OnChannel(const std::string& channel, std::unique_ptr<CSoundSubInstruction> sub) {
  return std::make_unique<CChannelInstruction>(channel, std::move(sub));
}

// The levels of a play: volume, pan and frequency, and its flow.
struct PlayLevels {
  double volume = 1.0;
  double pan = 0.0;
  double frequency = 1.0;
  int32_t flow = kSoundFlowAuto;
};

}  // namespace

void CScriptLoader::CheckSoundFile(const CTextReader& reader, const std::string& file) const {
  const CFilePath path(file);
  if (IsSoundFileName(path)) return;
  Warn(reader, DescribeArgument("FILE") + ": " + Utf8ToSjis(DescribeNoSound(path)), ScenarioRemark::kRefusal);
}

void CScriptLoader::AppendSoundStatement(CScriptMethod& method, std::unique_ptr<CInstruction> instruction) const {
  if (SoundEnabled) method.AppendInstruction(std::move(instruction));
}

namespace {

// The load and the play of one file on a channel, and the frame break of a synchronised play.
void AppendLoadAndPlay(CScriptMethod& method, const std::string& channel, const std::string& file, int32_t variant,
                       const PlayLevels& levels) {
  if (!SoundEnabled) return;
  const bool keep = variant == kPlayContinue;
  method.AppendInstruction(OnChannel(
      channel, std::make_unique<CSoundLoadInstruction>(CFilePath(file), keep ? kSoundOverlapContinue : kSoundOverlapReload,
                                                       kSoundBufferAuto)));
  method.AppendInstruction(OnChannel(
      channel, std::make_unique<CSoundPlayInstruction>(levels.volume, levels.pan, levels.frequency, levels.flow,
                                                       keep ? kSoundOverlapContinue : kSoundOverlapReplay,
                                                       variant == kPlaySynchronized)));
  if (variant == kPlaySynchronized) method.AppendInstruction(std::make_unique<CDrawInstruction>());
}

}  // namespace

// SoundLoad(CH, FILE)
void CScriptLoader::CompileSoundLoad(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string channel, file;
  ReadScenarioArguments(*this, reader, {{ArgSoundChannel, "CH", channel}, {ArgFilePath, "FILE", file}});
  CheckSoundFile(reader, file);
  AppendSoundStatement(method, OnChannel(channel, std::make_unique<CSoundLoadInstruction>(
                                                      CFilePath(file), kSoundOverlapReload, kSoundBufferAuto)));
}

// SoundPlay, SoundContinue and SoundSynchronizePlay(CH, FILE): full level, flow Auto.
void CScriptLoader::CompileSoundPlay(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  std::string channel, file;
  ReadScenarioArguments(*this, reader, {{ArgSoundChannel, "CH", channel}, {ArgFilePath, "FILE", file}});
  CheckSoundFile(reader, file);
  AppendLoadAndPlay(method, channel, file, variant, PlayLevels{});
}

// The Ex forms (CH, FILE, VOL, PAN, FREQ, LOOP): the levels in thousandths through decibels.
void CScriptLoader::CompileSoundPlayEx(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  std::string channel, file;
  int32_t volume = 0, pan = 0, frequency = 0;
  bool loop = false;
  ReadScenarioArguments(*this, reader,
                        {{ArgSoundChannel, "CH", channel},
                         {ArgFilePath, "FILE", file},
                         {ArgInteger, "VOL", volume},
                         {ArgInteger, "PAN", pan},
                         {ArgInteger, "FREQ", frequency},
                         {ArgBoolean, "LOOP", loop}});
  CheckSoundFile(reader, file);
  const PlayLevels levels{LevelToLinear(volume), LevelToLinear(pan), frequency * 0.001,
                          loop ? kSoundFlowRepeat : kSoundFlowOnce};
  AppendLoadAndPlay(method, channel, file, variant, levels);
}

// PlaySound(FILE) once on SE0 (variant 0) and PlayMusic(FILE) looping on BGM0 (variant 1).
void CScriptLoader::CompilePlayFixedChannel(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  std::string file;
  ReadScenarioArguments(*this, reader, {{ArgFilePath, "FILE", file}});
  CheckSoundFile(reader, file);
  PlayLevels levels;
  levels.flow = variant == 0 ? kSoundFlowOnce : kSoundFlowRepeat;
  AppendLoadAndPlay(method, variant == 0 ? "SE0" : "BGM0", file, kPlayReplay, levels);
}

// SoundUnsynchronize()
void CScriptLoader::CompileSoundUnsynchronize(CTextReader& reader, CScriptMethod& method, int32_t) {
  ReadScenarioArguments(*this, reader, std::initializer_list<CScenarioArgument>{});
  method.AppendInstruction(std::make_unique<CSoundUnsyncInstruction>());
}

// SoundStop, SoundPause and SoundResume(CH): the variant is the sub-instruction's type.
void CScriptLoader::CompileSoundChannelCall(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  std::string channel;
  ReadScenarioArguments(*this, reader, {{ArgSoundChannel, "CH", channel}});
  std::unique_ptr<CSoundSubInstruction> sub;
  switch (variant) {
    case kSoundPauseTypeId: sub = std::make_unique<CSoundPauseInstruction>(); break;
    case kSoundResumeTypeId: sub = std::make_unique<CSoundResumeInstruction>(); break;
    default: sub = std::make_unique<CSoundStopInstruction>(); break;
  }
  AppendSoundStatement(method, OnChannel(channel, std::move(sub)));
}

// SoundVolume, SoundPan and SoundFrequency(CH, TIME, LEVEL): the variant is the fade's kind.
void CScriptLoader::CompileSoundFade(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  std::string channel;
  int32_t time = 0, level = 0;
  ReadScenarioArguments(*this, reader,
                        {{ArgSoundChannel, "CH", channel}, {ArgInteger, "TIME", time}, {ArgInteger, "LEVEL", level}});
  const auto duration = static_cast<uint32_t>(time);
  std::unique_ptr<CSoundSubInstruction> fade;
  switch (variant) {
    case kSoundPanFade: fade = std::make_unique<CScenarioPanFade>(duration, LevelToLinear(level), false, nullptr); break;
    case kSoundFrequencyFade:
      fade = std::make_unique<CSoundFrequencyFade>(duration, level * 0.001, false, nullptr);
      break;
    default: fade = std::make_unique<CScenarioVolumeFade>(duration, LevelToDecibels(level), false, nullptr); break;
  }
  AppendSoundStatement(method, OnChannel(channel, std::move(fade)));
}

// SoundLoop(CH, LOOP)
void CScriptLoader::CompileSoundLoop(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string channel;
  bool loop = false;
  ReadScenarioArguments(*this, reader, {{ArgSoundChannel, "CH", channel}, {ArgBoolean, "LOOP", loop}});
  AppendSoundStatement(method,
                       OnChannel(channel, std::make_unique<CSoundFlowInstruction>(loop ? kSoundFlowRepeat : kSoundFlowOnce)));
}

// PlayCD(TRACK)
void CScriptLoader::CompilePlayCD(CTextReader& reader, CScriptMethod& method, int32_t) {
  int32_t track = 0;
  ReadScenarioArguments(*this, reader, {{ArgInteger, "TRACK", track}});
  AppendSoundStatement(method, std::make_unique<CPlayCDInstruction>(track));
}

// WaitPlay(CH)
void CScriptLoader::CompileWaitPlay(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string channel;
  ReadScenarioArguments(*this, reader, {{ArgSoundChannel, "CH", channel}});
  AppendSoundStatement(method, std::make_unique<CWaitPlayInstruction>(channel));
}

// WaitVolume, WaitPan and WaitFrequency(CH): the variant is the wait's mode.
void CScriptLoader::CompileWaitSound(CTextReader& reader, CScriptMethod& method, int32_t mode) {
  std::string channel;
  ReadScenarioArguments(*this, reader, {{ArgSoundChannel, "CH", channel}});
  AppendSoundStatement(method, std::make_unique<CWaitSoundInstruction>(channel, mode));
}

}  // namespace kvq
