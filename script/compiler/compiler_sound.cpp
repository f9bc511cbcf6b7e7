// The sound commands: SoundLoad, SoundPlay, SoundSyncPlay, SoundUnsync, SoundStop, SoundClear,
// SoundPause, SoundResume, SoundVolume, SoundPan, SoundFrequency and SoundFlow.
#include <algorithm>
#include <memory>
#include <string>

#include "script/compiler/script_compiler.h"
#include "script/compiler/sound_command_builder.h"
#include "script/runtime/statement_instructions.h"
#include "script/values/argument_list.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Turns the arguments of sound commands into instructions at the end of the method being compiled.
// A handler fills a CSoundCommand from its defaults and the arguments read, maps words to codes
// and percents to fractions, and passes it to AppendSoundCommand, which has the registered builder
// make the instruction. The words are checked before the check-only test, so a wrong word is
// refused even when no code results. The builder is a single pointer shared by all compilers;
// while it is null or reports sound as disabled, commands are still checked but add nothing.
constexpr int kCompilerSoundFile = 20511;
// Fixed report lines of the word checks.
enum : int {
  kLineLoadOverlap = 40,
  kLineLoadBuffer = 50,
  kLinePlayFlow = 90,
  kLinePlayOverlap = 100,
  kLineSyncPlayFlow = 136,
  kLineSyncPlayOverlap = 146,
  kLineFlow = 324,
};

// Returns a reference to the pointer itself, so that SetSoundCommandBuilder can assign through it.
// It is null until then.
const CSoundCommandBuilder*& Builder() {
  static const CSoundCommandBuilder* builder = nullptr;
  return builder;
}

// The code of a word (1, 2, 3 in the order given), compared whole and case-sensitively; a word
// outside the three is a "Sintax Error" at the line given.
int32_t SoundWordCode(const std::string& word, const char* const (&words)[3], int line) {
  for (int32_t i = 0; i < 3; ++i) {
    // The code is the position plus one: "Repeat" in kFlowWords sits at index 1 and gives 2. Zero
    // is never returned.
    if (word == words[i]) return i + 1;
  }
  RaiseScriptSyntaxError(kCompilerSoundFile, line);
}

// The order of the words in these four tables is their meaning to the builder: moving a word
// changes the code it compiles to.
const char* const kFlowWords[3] = {"Once", "Repeat", "Auto"};
const char* const kPlayOverlapWords[3] = {"Replay", "Continue", "Auto"};
const char* const kLoadOverlapWords[3] = {"Reload", "Continue", "Auto"};
const char* const kBufferWords[3] = {"Static", "Stream", "Auto"};

// Percents arrive with 100 for the whole.
double FromPercent(float percent) { return percent * 0.01; }

}  // namespace

// Only the pointer is kept, so the builder must outlive the compiling that uses it. Passing null
// stops sound commands from adding code.
void SetSoundCommandBuilder(const CSoundCommandBuilder* builder) { Builder() = builder; }
const CSoundCommandBuilder* GetSoundCommandBuilder() { return Builder(); }

void CScriptCompiler::AppendSoundCommand(const CSoundCommand& command, CScriptMethod& method) {
  const CSoundCommandBuilder* builder = Builder();
  // The null test has to come before the call to IsSoundEnabled. Returning here is no error: the
  // callers have read and checked the arguments by now, and the method simply stays as it was.
  if (m_checkOnly || builder == nullptr || !builder->IsSoundEnabled()) return;
  method.AppendInstruction(builder->BuildChannelInstruction(command));
}

// SoundLoad(channel=name, sound=path, overlap=word, buffer=word)
void CScriptCompiler::CompileSoundLoad(const CArgumentList& arguments, CScriptMethod& method) {
  CSoundCommand command;
  command.kind = CSoundCommand::kLoad;
  // The words are read as text and mapped afterwards, so a default passes through the same table
  // as a given word: "Auto" becomes 3 in both.
  std::string overlap = "Auto";
  std::string buffer = "Auto";
  GetArguments(arguments, {CArgumentRequest("channel", command.channels, kParamSoundChannel),
                           CArgumentRequest("sound", command.path), CArgumentRequest("overlap", overlap),
                           CArgumentRequest("buffer", buffer)});
  // With both words wrong, the report is the one for overlap, as it is mapped first.
  command.overlap = SoundWordCode(overlap, kLoadOverlapWords, kLineLoadOverlap);
  command.buffer = SoundWordCode(buffer, kBufferWords, kLineLoadBuffer);
  AppendSoundCommand(command, method);
}

// SoundPlay and SoundSyncPlay(to=channels, volume=%, pan=%, frequency=%, flow=word, overlap=word)
void CScriptCompiler::CompileSoundPlayWith(const CArgumentList& arguments, CScriptMethod& method, bool sync) {
  CSoundCommand command;
  command.kind = CSoundCommand::kPlay;
  command.sync = sync;
  float volume = 100.0f;
  float pan = 0.0f;
  float frequency = 100.0f;
  std::string flow = "Auto";
  // Unlike SoundLoad, a play without an overlap word gets "Continue", code 2, and not "Auto".
  std::string overlap = "Continue";
  GetArguments(arguments, {CArgumentRequest("to", command.channels, kParamSoundChannelList),
                           CArgumentRequest("volume", volume, kParamPercent), CArgumentRequest("pan", pan, kParamPercent),
                           CArgumentRequest("frequency", frequency, kParamPercent), CArgumentRequest("flow", flow),
                           CArgumentRequest("overlap", overlap)});
  command.flow = SoundWordCode(flow, kFlowWords, sync ? kLineSyncPlayFlow : kLinePlayFlow);
  command.overlap = SoundWordCode(overlap, kPlayOverlapWords, sync ? kLineSyncPlayOverlap : kLinePlayOverlap);
  // The builder receives fractions: a volume of 50 becomes 0.5, and the default frequency of 100
  // becomes 1.0.
  command.volume = FromPercent(volume);
  command.pan = FromPercent(pan);
  command.frequency = FromPercent(frequency);
  AppendSoundCommand(command, method);
}

void CScriptCompiler::CompileSoundPlay(const CArgumentList& arguments, CScriptMethod& method) {
  CompileSoundPlayWith(arguments, method, false);
}

void CScriptCompiler::CompileSoundSyncPlay(const CArgumentList& arguments, CScriptMethod& method) {
  // The play may add nothing (check-only, no builder, sound disabled). Comparing the code size
  // before and after shows this, and keeps a frame break from being added without its play.
  const int32_t before = method.GetCodeSize();
  CompileSoundPlayWith(arguments, method, true);
  // The frame break follows the play it belongs to.
  if (method.GetCodeSize() != before) method.AppendInstruction(std::make_unique<CDrawInstruction>());
}

// SoundUnsync()
void CScriptCompiler::CompileSoundUnsync(const CArgumentList& arguments, CScriptMethod& method) {
  GetArguments(arguments, {});
  const CSoundCommandBuilder* builder = Builder();
  // Same test as in AppendSoundCommand, repeated because an unsync has no CSoundCommand to hand
  // over and uses a builder call of its own.
  if (m_checkOnly || builder == nullptr || !builder->IsSoundEnabled()) return;
  method.AppendInstruction(builder->BuildUnsync());
}

// SoundStop, SoundClear, SoundPause, SoundResume(to=channels)
void CScriptCompiler::CompileSoundChannelCommand(const CArgumentList& arguments, CScriptMethod& method, int32_t kind) {
  CSoundCommand command;
  command.kind = static_cast<CSoundCommand::Kind>(kind);
  GetArguments(arguments, {CArgumentRequest("to", command.channels, kParamSoundChannelList)});
  AppendSoundCommand(command, method);
}

void CScriptCompiler::CompileSoundStop(const CArgumentList& arguments, CScriptMethod& method) {
  CompileSoundChannelCommand(arguments, method, CSoundCommand::kStop);
}

void CScriptCompiler::CompileSoundClear(const CArgumentList& arguments, CScriptMethod& method) {
  CompileSoundChannelCommand(arguments, method, CSoundCommand::kClear);
}

void CScriptCompiler::CompileSoundPause(const CArgumentList& arguments, CScriptMethod& method) {
  CompileSoundChannelCommand(arguments, method, CSoundCommand::kPause);
}

void CScriptCompiler::CompileSoundResume(const CArgumentList& arguments, CScriptMethod& method) {
  CompileSoundChannelCommand(arguments, method, CSoundCommand::kResume);
}

// SoundVolume, SoundPan, SoundFrequency(to=channels, time=ms, step=curve, <level>=%, relative=bool)
void CScriptCompiler::CompileSoundFade(const CArgumentList& arguments, CScriptMethod& method, int32_t kind,
                                       const char* levelName, float defaultLevel) {
  CSoundCommand command;
  command.kind = static_cast<CSoundCommand::Kind>(kind);
  int32_t time = 0;
  float level = defaultLevel;
  // Set before the arguments are read, because the request for "step" writes straight into this
  // field.
  command.curve = EaseLinear;
  GetArguments(arguments, {CArgumentRequest("to", command.channels, kParamSoundChannelList),
                           CArgumentRequest("time", time), CArgumentRequest("step", command.curve),
                           CArgumentRequest(levelName, level, kParamPercent),
                           CArgumentRequest("relative", command.relative)});
  // A negative time read as unsigned would fade for weeks: it counts as no time.
  command.time = static_cast<uint32_t>(std::max(time, 0));
  // Scaled the same way whether or not "relative" is set: a level of 20 is stored as 0.2 and the
  // flag travels beside it.
  command.target = FromPercent(level);
  AppendSoundCommand(command, method);
}

void CScriptCompiler::CompileSoundVolume(const CArgumentList& arguments, CScriptMethod& method) {
  CompileSoundFade(arguments, method, CSoundCommand::kVolume, "volume", 100.0f);
}

void CScriptCompiler::CompileSoundPan(const CArgumentList& arguments, CScriptMethod& method) {
  CompileSoundFade(arguments, method, CSoundCommand::kPan, "pan", 0.0f);
}

void CScriptCompiler::CompileSoundFrequency(const CArgumentList& arguments, CScriptMethod& method) {
  CompileSoundFade(arguments, method, CSoundCommand::kFrequency, "frequency", 100.0f);
}

// SoundFlow(to=channels, flow=word)
void CScriptCompiler::CompileSoundFlow(const CArgumentList& arguments, CScriptMethod& method) {
  CSoundCommand command;
  command.kind = CSoundCommand::kFlow;
  std::string flow = "Auto";
  GetArguments(arguments, {CArgumentRequest("to", command.channels, kParamSoundChannelList),
                           CArgumentRequest("flow", flow)});
  // Uses the same table as the play commands, so a flow word has the same code in both.
  command.flow = SoundWordCode(flow, kFlowWords, kLineFlow);
  AppendSoundCommand(command, method);
}

}  // namespace kvq
