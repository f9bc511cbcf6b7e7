// The object commands that talk to the running object or to particular node classes: System,
// Draw, Trace, Focus, the control-group commands, SetSource, SetChip and FlipDirection.
#include <memory>
#include <string>

#include "scene/cell_instructions.h"
#include "scene/flip_direction_instruction.h"
#include "scene/node_path.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/script_compiler.h"
#include "script/runtime/object_statements.h"
#include "script/runtime/statement_instructions.h"
#include "script/values/command_value.h"
#include "script/values/value_operators.h"

namespace kvq {

// System(order)
void CScriptCompiler::CompileSystem(const CArgumentList& arguments, CScriptMethod& method) {
  CCommandValue order;
  GetArguments(arguments, {CArgumentRequest("order", order)});
  if (IsCheckOnly()) return;
  method.AppendInstruction(std::make_unique<CSystemInstruction>(order));
}

// Draw()
void CScriptCompiler::CompileDraw(const CArgumentList& arguments, CScriptMethod& method) {
  GetArguments(arguments, {});
  if (IsCheckOnly()) return;
  method.AppendInstruction(std::make_unique<CDrawInstruction>());
}

// Trace(text, sound): the arguments are read and checked; the call builds nothing and does
// nothing when the script runs.
void CScriptCompiler::CompileTrace(const CArgumentList& arguments, CScriptMethod&) {
  std::string text;
  std::string sound = "None";
  GetArguments(arguments, {CArgumentRequest("text", text), CArgumentRequest("sound", sound)});
}

// Focus(to): the path is data of the statement, which runs on the object itself.
void CScriptCompiler::CompileFocus(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList)});
  if (IsCheckOnly()) return;
  method.AppendInstruction(std::make_unique<CFocusInstruction>(to));
}

// SetControlGroup(group)
void CScriptCompiler::CompileSetControlGroup(const CArgumentList& arguments, CScriptMethod& method) {
  std::string group;
  GetArguments(arguments, {CArgumentRequest("group", group)});
  if (IsCheckOnly()) return;
  method.AppendInstruction(std::make_unique<CSetControlGroupInstruction>(group));
}

// PushControlGroup(group)
void CScriptCompiler::CompilePushControlGroup(const CArgumentList& arguments, CScriptMethod& method) {
  std::string group;
  GetArguments(arguments, {CArgumentRequest("group", group)});
  if (IsCheckOnly()) return;
  method.AppendInstruction(std::make_unique<CPushControlGroupInstruction>(group));
}

// PopControlGroup()
void CScriptCompiler::CompilePopControlGroup(const CArgumentList& arguments, CScriptMethod& method) {
  GetArguments(arguments, {});
  if (IsCheckOnly()) return;
  method.AppendInstruction(std::make_unique<CPopControlGroupInstruction>());
}

// SetSource(to, x, y, w, h): the far edges wrap around as the script's own int sums do.
void CScriptCompiler::CompileSetSource(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  int32_t x = 0, y = 0, w = 0, h = 0;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("x", x),
                           CArgumentRequest("y", y), CArgumentRequest("w", w), CArgumentRequest("h", h)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CSourceRectInstruction>(x, y, AddInt(x, w), AddInt(y, h)));
}

// SetChip(to, x, y)
void CScriptCompiler::CompileSetChip(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  int32_t x = 0, y = 0;
  GetArguments(arguments,
               {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("x", x), CArgumentRequest("y", y)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CChipInstruction>(x, y));
}

// FlipDirection(to, target, flip_h, flip_v): the reference is found from the root of the
// picture's script owner.
void CScriptCompiler::CompileFlipDirection(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  std::string target = ".";
  bool flipH = false, flipV = false;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("target", target),
                           CArgumentRequest("flip_h", flipH), CArgumentRequest("flip_v", flipV)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to,
                          std::make_unique<CFlipDirectionInstruction>(target, kBaseNodeScriptOwner, flipH, flipV));
}

}  // namespace kvq
