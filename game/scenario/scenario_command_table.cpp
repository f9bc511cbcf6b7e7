/*
 * Maps each command word of the scenario language to a member function of the script loader and a
 * variant number, and runs that function when the word turns up. The rows of one constant array
 * are copied into a shared map at the first request, and lookups then read that map.
 * FindScenarioCommand passes the row's variant to the handler, so related words can share a
 * handler and differ by number alone. While a handler runs, m_command holds its word.
 */
#include "game/scenario/scenario_command_table.h"

#include <utility>

#include "foundation/error_detail.h"
#include "game/scenario/scenario_file_codes.h"
#include "sound/sound_instructions.h"
#include "sound/sound_sub_instruction.h"

namespace kvq {

namespace {

using L = CScriptLoader;

// Report lines that double as variants: the reserved scene words' and the Ex variants' bad
// words.
enum VariantLine : int32_t {
  // None of these equals kPlain, so for pairs such as CreateColor and CreateColorEx the number
  // alone tells the handler which word was written.
  kLineSceneCall = 350,
  kLineSceneShift = 363,
  kLineColorBlend = 479,
  kLineImageBlend = 560,
  kLineAnimationBlend = 638,
  kLineFrameStyle = 694,
  kLineOutlineStyle = 753,
};
// The variants of the families of handlers.
enum Variant : int32_t {
  // A number has meaning only within its family: kEx, kContinue and kMusic are all 1 and go to
  // different handlers. For the curve moves kHermite and kEx are separate bits, so HermiteMoveEx
  // passes 2 | 1 = 3 and BezierMoveEx passes 1.
  kPlain = 0,
  kEx = 1,
  kHermite = 2,
  kContinue = 1,
  kSynchronized = 2,
  kSoundEffect = 0,
  kMusic = 1,
};

// A new command needs a row with a word of its own. Case counts: wait and Wait are two commands
// with different handlers.
struct Entry {
  const char* word;
  CScenarioCommand command;
};

// The command words in the order of the language's table.
const Entry kEntries[] = {
    {"shift", {&L::CompileShift, kPlain}},
    {"call", {&L::CompileCallPage, kPlain}},
    {"far_call", {&L::CompileFarCall, kPlain}},
    {"return", {&L::CompileReturn, kPlain}},
    {"if", {&L::CompileIf, kPlain}},
    {"for", {&L::CompileFor, kPlain}},
    {"while", {&L::CompileWhile, kPlain}},
    {"do", {&L::CompileDoWhile, kPlain}},
    {"select", {&L::CompileSelect, kPlain}},
    {"skipable", {&L::CompileSkipable, kPlain}},
    {"scene_call", {&L::CompileReservedScene, kLineSceneCall}},
    {"scene_shift", {&L::CompileReservedScene, kLineSceneShift}},
    {"scene_return", {&L::CompileSceneReturn, kPlain}},
    {"CreateNode", {&L::CompileCreateNode, kPlain}},
    {"CreateLine", {&L::CompileCreateLine, kPlain}},
    {"CreateColor", {&L::CompileCreateColor, kPlain}},
    {"CreateColorEx", {&L::CompileCreateColor, kLineColorBlend}},
    {"CreateMask", {&L::CompileCreateMask, kPlain}},
    {"CreateImage", {&L::CompileCreateImage, kPlain}},
    {"CreateImageEx", {&L::CompileCreateImage, kLineImageBlend}},
    {"CreateMovie", {&L::CompileCreateMovie, kPlain}},
    {"CreateAnimation", {&L::CompileCreateAnimation, kPlain}},
    {"CreateAnimationEx", {&L::CompileCreateAnimation, kLineAnimationBlend}},
    {"CreateFrame", {&L::CompileCreateFrame, kPlain}},
    {"CreateFrameEx", {&L::CompileCreateFrame, kLineFrameStyle}},
    {"CreateWindow", {&L::CompileCreateWindow, kPlain}},
    {"CreateOutlineEx", {&L::CompileCreateOutline, kLineOutlineStyle}},
    {"CreateOutline", {&L::CompileCreateOutline, kPlain}},
    {"CreateEffect", {&L::CompileCreateEffect, kPlain}},
    {"CreateText", {&L::CompileCreateText, kPlain}},
    {"CreateBalloon", {&L::CompileCreateBalloon, kLineBalloonShape}},
    {"CreateBalloonEx", {&L::CompileCreateBalloon, kLineBalloonExShape}},
    {"CreateBalloonBie", {&L::CompileCreateBalloon, kLineBalloonBieShape}},
    {"CreateBalloonBieEx", {&L::CompileCreateBalloon, kLineBalloonBieExShape}},
    {"CreateClass", {&L::CompileCreateClass, kPlain}},
    {"CreateButton", {&L::CompileCreateButton, kPlain}},
    {"CreateStandardButton", {&L::CompileCreateStandardButton, kPlain}},
    {"CreateHit", {&L::CompileCreateHit, kPlain}},
    {"CreateDynamicText", {&L::CompileCreateDynamicText, kPlain}},
    {"Delete", {&L::CompileDelete, kPlain}},
    {"Move", {&L::CompileMove, kPlain}},
    {"MoveEx", {&L::CompileMove, kEx}},
    {"ShakeMove", {&L::CompileShakeMove, kPlain}},
    {"ShakeMoveEx", {&L::CompileShakeMove, kEx}},
    {"BezierMove", {&L::CompileCurveMove, kPlain}},
    {"HermiteMove", {&L::CompileCurveMove, kHermite}},
    {"BezierMoveEx", {&L::CompileCurveMove, kEx}},
    {"HermiteMoveEx", {&L::CompileCurveMove, kHermite | kEx}},
    {"Rotate", {&L::CompileRotate, kPlain}},
    {"RotateEx", {&L::CompileRotate, kEx}},
    {"Zoom", {&L::CompileZoom, kPlain}},
    {"ZoomEx", {&L::CompileZoomEx, kEx}},
    {"Opaque", {&L::CompileOpaque, kPlain}},
    {"OpaqueEx", {&L::CompileOpaque, kEx}},
    {"DrawEffect", {&L::CompileDrawEffect, kPlain}},
    {"DrawEffectEx", {&L::CompileDrawEffect, kEx}},
    {"Request", {&L::CompileRequest, kPlain}},
    {"SetHitable", {&L::CompileSetHitable, kPlain}},
    {"SoundLoad", {&L::CompileSoundLoad, kPlain}},
    {"SoundPlay", {&L::CompileSoundPlay, kPlain}},
    {"SoundPlayEx", {&L::CompileSoundPlayEx, kPlain}},
    {"SoundContinue", {&L::CompileSoundPlay, kContinue}},
    {"SoundContinueEx", {&L::CompileSoundPlayEx, kContinue}},
    {"SoundSynchronizePlay", {&L::CompileSoundPlay, kSynchronized}},
    {"SoundSynchronizePlayEx", {&L::CompileSoundPlayEx, kSynchronized}},
    {"SoundUnsynchronize", {&L::CompileSoundUnsynchronize, kPlain}},
    {"SoundStop", {&L::CompileSoundChannelCall, kSoundStopTypeId}},
    {"SoundPause", {&L::CompileSoundChannelCall, kSoundPauseTypeId}},
    {"SoundResume", {&L::CompileSoundChannelCall, kSoundResumeTypeId}},
    {"SoundVolume", {&L::CompileSoundFade, kSoundVolumeFade}},
    {"SoundPan", {&L::CompileSoundFade, kSoundPanFade}},
    {"SoundFrequency", {&L::CompileSoundFade, kSoundFrequencyFade}},
    {"SoundLoop", {&L::CompileSoundLoop, kPlain}},
    {"wait", {&L::CompileWaitLiteral, kPlain}},
    {"Wait", {&L::CompileWait, kPlain}},
    {"WaitKey", {&L::CompileWaitKey, kPlain}},
    {"WaitAction", {&L::CompileWaitDecor, L::kWaitActionGroup}},
    {"WaitMove", {&L::CompileWaitDecor, 2}},
    {"WaitZoom", {&L::CompileWaitDecor, 3}},
    {"WaitRotate", {&L::CompileWaitDecor, 4}},
    {"WaitOpaque", {&L::CompileWaitDecor, 5}},
    {"WaitEffect", {&L::CompileWaitDecor, 6}},
    {"WaitPlay", {&L::CompileWaitPlay, kPlain}},
    {"WaitVolume", {&L::CompileWaitSound, 3}},
    {"WaitPan", {&L::CompileWaitSound, 4}},
    {"WaitFrequency", {&L::CompileWaitSound, 5}},
    {"Operate", {&L::CompileOperate, kPlain}},
    {"System", {&L::CompileSystem, kPlain}},
    {"Draw", {&L::CompileDraw, kPlain}},
    {"DebugOut", {&L::CompileDebugOut, kPlain}},
    {"SetChip", {&L::CompileSetChip, kPlain}},
    {"AddText", {&L::CompileAddText, kPlain}},
    {"ClearText", {&L::CompileClearText, kPlain}},
    {"SetBaseTextInterval", {&L::CompileSetBaseTextInterval, kPlain}},
    {"SetTimeCritical", {&L::CompileSetTimeCritical, kPlain}},
    {"PlaySound", {&L::CompilePlayFixedChannel, kSoundEffect}},
    {"PlayMusic", {&L::CompilePlayFixedChannel, kMusic}},
    {"PlayCD", {&L::CompilePlayCD, kPlain}},
    {"SetKeyControl", {&L::CompileSetKeyControl, kPlain}},
    {"SetSampling", {&L::CompileSetSampling, kPlain}},
};

// The local static is built at the first call, so the map exists whenever it is asked for, even
// while other globals are still being set up.
std::map<std::string, CScenarioCommand>& Table() {
  static std::map<std::string, CScenarioCommand> table;
  return table;
}

}  // namespace

void RegisterScenarioCommands() {
  static bool registered = false;
  if (registered) return;
  // emplace keeps an entry that is already there, so of two rows with the same word the first
  // would win.
  for (const Entry& entry : kEntries) Table().emplace(entry.word, entry.command);
  // Set after the loop: if an insertion threw, the next call would go through the rows again and
  // pass over the words already in the map.
  registered = true;
}

const std::map<std::string, CScenarioCommand>& GetScenarioCommands() {
  // Filling the table here means a lookup needs no earlier setup call; otherwise the first one
  // could meet an empty map and find no command.
  RegisterScenarioCommands();
  return Table();
}

// On true the handler has already run and the reader stands where it stopped. On false nothing has
// been read and m_command is unchanged, so the caller can try the word as something else.
bool CScriptLoader::FindScenarioCommand(const std::string& word, CTextReader& reader, CScriptMethod& method) {
  const auto& table = GetScenarioCommands();
  const auto it = table.find(word);
  if (it == table.end()) return false;
  // A block's statements are commands of their own: the block's word comes back after them.
  const std::string outer = std::exchange(m_command, word);
  // The lambda owns a copy of the word, so an error still names this command if the string the
  // caller passed by reference changes during the handler's work.
  const CErrorSubjectScope subject([word] { return word; });
  (this->*it->second.handler)(reader, method, it->second.variant);
  // For a Move inside an if block, m_command goes from if to Move for the inner call and back to
  // if here, so the rest of the outer handler sees its own word.
  m_command = outer;
  return true;
}

}  // namespace kvq
