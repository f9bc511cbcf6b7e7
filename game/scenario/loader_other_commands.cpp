// The remaining commands: waits for time and for a node's actions, requests and system
// commands, the frame break, debug text, a node's source rectangle, the base text interval and
// a control's keyboard navigation.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/text_reader.h"
#include "game/scenario/script_loader.h"
#include "scene/cell_instructions.h"
#include "scene/text_instructions.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/key_focus_instruction.h"
#include "script/runtime/object_statements.h"
#include "script/runtime/request_instruction.h"
#include "script/runtime/statement_instructions.h"
#include "script/runtime/wait_instructions.h"
#include "script/values/command_value.h"
#include "script/values/value_operators.h"

namespace kvq {

// Wait(TIME)
void CScriptLoader::CompileWait(CTextReader& reader, CScriptMethod& method, int32_t) {
  int32_t time = 0;
  ReadScenarioArguments(*this, reader, {{ArgInteger, "TIME", time}});
  method.AppendInstruction(std::make_unique<CWaitTimeInstruction>(time));
}

// WaitAction, WaitMove, WaitZoom, WaitRotate, WaitOpaque and WaitEffect(NAME): the variant is
// the action group waited for.
void CScriptLoader::CompileWaitDecor(CTextReader& reader, CScriptMethod& method, int32_t group) {
  std::string name;
  ReadScenarioArguments(*this, reader, {{ArgText, "NAME", name}});
  NoteNodeNamed(reader, name);
  if (group == kWaitActionGroup) NoteActionAwaited(name);
  method.AppendInstruction(std::make_unique<CWaitDecorInstruction>(name, group));
}

// Request(NAME, COMMAND): "#Release" is sent as "#Unlock".
void CScriptLoader::CompileRequest(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string name, command;
  ReadScenarioArguments(*this, reader, {{ArgText, "NAME", name}, {ArgText, "COMMAND", command}});
  NoteNodeNamed(reader, name);
  NoteRequest(reader, name, command);
  if (command == "#Release") command = "#Unlock";
  if (command == "Exit" && MayTake(name, command)) NoteExiting(name);
  method.AppendInstruction(std::make_unique<CRequestInstruction>(name, CCommandValue(command)));
}

// System(COMMAND)
void CScriptLoader::CompileSystem(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string command;
  ReadScenarioArguments(*this, reader, {{ArgText, "COMMAND", command}});
  method.AppendInstruction(std::make_unique<CSystemInstruction>(CCommandValue(command)));
}

// Draw()
void CScriptLoader::CompileDraw(CTextReader& reader, CScriptMethod& method, int32_t) {
  ReadScenarioArguments(*this, reader, std::initializer_list<CScenarioArgument>{});
  method.AppendInstruction(std::make_unique<CDrawInstruction>());
}

// DebugOut(TEXT): read and dropped.
void CScriptLoader::CompileDebugOut(CTextReader& reader, CScriptMethod&, int32_t) {
  std::string text;
  ReadScenarioArguments(*this, reader, {{ArgText, "TEXT", text}});
}

// SetChip(NAME, X, Y, W, H): the source rectangle; its far edges wrap as int sums do.
void CScriptLoader::CompileSetChip(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string name;
  int32_t x = 0, y = 0, w = 0, h = 0;
  ReadScenarioArguments(*this, reader,
                        {{ArgText, "NAME", name},
                         {ArgInteger, "X", x},
                         {ArgInteger, "Y", y},
                         {ArgInteger, "W", w},
                         {ArgInteger, "H", h}});
  NoteNodeNamed(reader, name);
  AppendActionInstruction(method, name, std::make_unique<CSourceRectInstruction>(x, y, AddInt(x, w), AddInt(y, h)));
}

// AddText(NAME, TEXT): markup for a dynamic text, under no id.
void CScriptLoader::CompileAddText(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string name, text;
  ReadScenarioArguments(*this, reader, {{ArgText, "NAME", name}, {ArgText, "TEXT", text}});
  NoteNodeNamed(reader, name);
  AppendActionInstruction(method, name, std::make_unique<CTextAddInstruction>(text, std::string()));
}

// ClearText(NAME)
void CScriptLoader::CompileClearText(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string name;
  ReadScenarioArguments(*this, reader, {{ArgText, "NAME", name}});
  NoteNodeNamed(reader, name);
  AppendActionInstruction(method, name, std::make_unique<CTextClearInstruction>());
}

// SetBaseTextInterval(INTERVAL): texts and balloons compiled after it type at the interval.
void CScriptLoader::CompileSetBaseTextInterval(CTextReader& reader, CScriptMethod&, int32_t) {
  ReadScenarioArguments(*this, reader, {{ArgInteger, "INTERVAL", m_baseTextInterval}});
}

// SetKeyControl(NAME, ORDER, LEFT, RIGHT, UP, DOWN): ORDER -1 takes no focus.
void CScriptLoader::CompileSetKeyControl(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string name, left, right, up, down;
  int32_t order = 0;
  ReadScenarioArguments(*this, reader,
                        {{ArgText, "NAME", name},
                         {ArgInteger, "ORDER", order},
                         {ArgText, "LEFT", left},
                         {ArgText, "RIGHT", right},
                         {ArgText, "UP", up},
                         {ArgText, "DOWN", down}});
  NoteNodeNamed(reader, name);
  AppendActionInstruction(method, name, std::make_unique<CKeyFocusInstruction>(order != -1, order, left, right, up, down));
}

}  // namespace kvq
