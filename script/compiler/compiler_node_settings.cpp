// The node setting commands (SetDepth, SetBlend, SetSampling, SetHitMode, SetFlip, SetOrigin,
// Lock, Unlock), the tree edits (Rename, Delete) and Request, which the object performs itself. Each compiles to one instruction that does its work when the script reaches it.
#include <memory>
#include <string>

#include "graphics/blend_mode.h"
#include "scene/node_setting_instructions.h"
#include "scene/origin_action.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/creation_arguments.h"
#include "script/compiler/script_compiler.h"
#include "script/runtime/request_instruction.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kCompilerNodeSettingsFile = 20505;
// Fixed report lines of this file, one per refused condition (the motion commands share the
// file code with lines below 500).
enum : int {
  kLineSettingsHitMode = 610,
  kLineFlipHWord = 640,
  kLineFlipHType = 642,
  kLineFlipVWord = 646,
  kLineFlipVType = 648,
};

// A flip argument: "Intact" leaves the flip alone, a bool sets it.
struct FlipLines {
  int badWord;
  int badType;
};

void ReadFlip(const CVariant& value, const FlipLines& lines, bool& change, bool& flip) {
  if (value.GetKind() == kKindBool) {
    change = true;
    flip = value.GetBool();
  } else if (value.GetKind() != kKindString) {
    RaiseScriptSyntaxError(kCompilerNodeSettingsFile, lines.badType);
  } else if (value.GetString() != "Intact") {
    RaiseScriptSyntaxError(kCompilerNodeSettingsFile, lines.badWord);
  }
}

}  // namespace

// SetDepth(to, z, relative)
void CScriptCompiler::CompileSetDepth(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  int32_t z = 0;
  bool relative = false;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("z", z),
                           CArgumentRequest("relative", relative)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CDepthInstruction>(z, relative));
}

// SetBlend(to, blend)
void CScriptCompiler::CompileSetBlend(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  int32_t blend = kBlendNormal;
  GetArguments(arguments,
               {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("blend", blend, kParamBlendMode)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CBlendInstruction>(blend));
}

// SetSampling(to, sampling)
void CScriptCompiler::CompileSetSampling(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  uint8_t sampling = 0;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("sampling", sampling)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CSamplingInstruction>(sampling));
}

// SetHitMode(to, hit)
void CScriptCompiler::CompileSetHitMode(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  std::string hit = "Detail";
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("hit", hit)});
  const int mode = HitModeFromName(hit);
  if (mode == 0) RaiseScriptSyntaxError(kCompilerNodeSettingsFile, kLineSettingsHitMode);
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CHitModeInstruction>(mode));
}

// SetFlip(to, flip_h, flip_v)
void CScriptCompiler::CompileSetFlip(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  CVariant flipH = MakeStringVariant("Intact");
  CVariant flipV = MakeStringVariant("Intact");
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("flip_h", flipH),
                           CArgumentRequest("flip_v", flipV)});
  bool changeH = false, changeV = false, h = false, v = false;
  ReadFlip(flipH, {kLineFlipHWord, kLineFlipHType}, changeH, h);
  ReadFlip(flipV, {kLineFlipVWord, kLineFlipVType}, changeV, v);
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CFlipInstruction>(changeH, changeV, h, v));
}

// SetOrigin(to, ox, oy, save): the words are tested only when the origin is applied.
void CScriptCompiler::CompileSetOrigin(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  CVariant ox = MakeStringVariant("Intact");
  CVariant oy = MakeStringVariant("Intact");
  bool save = true;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("ox", ox),
                           CArgumentRequest("oy", oy), CArgumentRequest("save", save)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<COriginAction>(ox, oy, save));
}

// Lock(to)
void CScriptCompiler::CompileLock(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CLockInstruction>());
}

// Unlock(to)
void CScriptCompiler::CompileUnlock(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CUnlockInstruction>());
}

// Rename(old, new): both paths below the object's own node.
void CScriptCompiler::CompileRename(const CArgumentList& arguments, CScriptMethod& method) {
  std::string oldPath, newPath;
  GetArguments(arguments,
               {CArgumentRequest("old", oldPath, kParamObjectName), CArgumentRequest("new", newPath, kParamObjectName)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, std::string(), std::make_unique<CRenameInstruction>(oldPath, newPath));
}

// Delete(to): the nodes the path names below the object's own node.
void CScriptCompiler::CompileDelete(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, std::string(), std::make_unique<CDeleteInstruction>(to));
}

// Request(to, order): the command value reaches the nodes the path names below the object's
// root node.
void CScriptCompiler::CompileRequest(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  CCommandValue order;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("order", order)});
  if (IsCheckOnly()) return;
  method.AppendInstruction(std::make_unique<CRequestInstruction>(to, order));
}

}  // namespace kvq
