// The control-flow commands: pages, files, returns, the scene words, waits for time and keys,
// and the time-critical switch. The six words without parentheses read their operands here.
#include <memory>
#include <string>

#include "foundation/file_path.h"
#include "foundation/text_reader.h"
#include "game/scenario/scenario_file_codes.h"
#include "game/scenario/scenario_instructions.h"
#include "game/scenario/script_loader.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/screen_instructions.h"
#include "script/runtime/statement_instructions.h"
#include "script/runtime/wait_instructions.h"
#include "script/values/command_expression.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Shared tail of shift, call and far_call: reads the PAGE word and then the statement's end. A
// caller must already have consumed whatever stands before the page, and must not read the end
// again.
std::string ReadPageName(CScriptLoader& loader, CTextReader& reader) {
  std::string page;
  ReadScenarioArgument(loader, reader, {ArgWord, "PAGE", page});
  ReadScenarioStatementEnd(reader);
  return page;
}

}  // namespace

// shift PAGE ";"
void CScriptLoader::CompileShift(CTextReader& reader, CScriptMethod& method, int32_t) {
  const std::string page = ReadPageName(*this, reader);
  NoteJump(reader, page);
  method.AppendInstruction(std::make_unique<CShiftPageInstruction>(page));
}

// call PAGE ";"
void CScriptLoader::CompileCallPage(CTextReader& reader, CScriptMethod& method, int32_t) {
  // Control comes back after a call, and the called page may have changed the nodes by then, so
  // what counted as surely created is dropped for the lines that follow. A shift keeps it.
  ForgetSurelyCreated();
  const std::string page = ReadPageName(*this, reader);
  NoteJump(reader, page);
  method.AppendInstruction(std::make_unique<CCallPageInstruction>(page));
}

// far_call FILE "," PAGE ";"
void CScriptLoader::CompileFarCall(CTextReader& reader, CScriptMethod& method, int32_t) {
  ForgetSurelyCreated();
  std::string file;
  ReadFilePath(reader, file);
  ReadScenarioSeparator(reader, "PAGE");
  const std::string page = ReadPageName(*this, reader);
  // The operands swap places: the script gives the file first, the instruction takes the page
  // first. Unlike shift and call, no jump is noted, as the page is paired with a file of its own.
  method.AppendInstruction(std::make_unique<CFarCallInstruction>(CCommandExpression(page), CFilePath(file)));
}

// return ";"
void CScriptLoader::CompileReturn(CTextReader& reader, CScriptMethod& method, int32_t) {
  ReadScenarioStatementEnd(reader);
  method.AppendInstruction(std::make_unique<CReturnInstruction>());
}

// scene_return ";"
void CScriptLoader::CompileSceneReturn(CTextReader& reader, CScriptMethod& method, int32_t) {
  ReadScenarioStatementEnd(reader);
  method.AppendInstruction(std::make_unique<CSceneReturnInstruction>());
}

// The third parameter is no variant here but a line number, handed to the error along with
// kScenarioCommandFile. Nothing is read or appended.
void CScriptLoader::CompileReservedScene(CTextReader&, CScriptMethod&, int32_t line) {
  RaiseScriptSyntaxError(kScenarioCommandFile, line, "the word is reserved and is no command");
}

// wait TIME ";"
void CScriptLoader::CompileWaitLiteral(CTextReader& reader, CScriptMethod& method, int32_t) {
  int32_t time = 0;
  ReadScenarioArgument(*this, reader, {ArgInteger, "TIME", time});
  // A word without parentheses must read its own end; in the forms with parentheses
  // ReadScenarioArguments does that too.
  ReadScenarioStatementEnd(reader);
  method.AppendInstruction(std::make_unique<CWaitTimeInstruction>(time));
}

// WaitKey "(" ")" ";"
void CScriptLoader::CompileWaitKey(CTextReader& reader, CScriptMethod& method, int32_t) {
  // The empty list still matters: this call consumes the parentheses and the semicolon.
  ReadScenarioArguments(*this, reader, {});
  method.AppendInstruction(std::make_unique<CWaitKeyInstruction>(-1));
}

// SetTimeCritical "(" FLAG ")" ";"
void CScriptLoader::CompileSetTimeCritical(CTextReader& reader, CScriptMethod& method, int32_t) {
  bool flag = false;
  // The entry refers to the local flag, so the read must come before the instruction copies its
  // value.
  ReadScenarioArguments(*this, reader, {{ArgBoolean, "FLAG", flag}});
  method.AppendInstruction(std::make_unique<CTimeCriticalInstruction>(flag));
}

}  // namespace kvq
