// call, far_call, return, quit, finish, operate, wait, WaitKey, label, pass, unpass, ready and
// the wait commands WaitDecor, WaitSound and Wait.
#include <memory>
#include <string>
#include <utility>

#include "foundation/named_files.h"
#include "foundation/token_source.h"
#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_compiler.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/statement_instructions.h"
#include "script/runtime/wait_instructions.h"
#include "script/values/argument_list.h"
#include "script/values/command_value.h"
#include "script/values/expr_node.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Turns the simple statements and the wait commands into instructions, and compiles the bodies of
// sections such as pass and ready straight into the caller's method. Statements read their tokens
// up to the closing ";" before they append, while the wait commands receive a finished argument
// list and append nothing in a check-only run. The sections are tied together by shared settings:
// m_blockContext, m_operateDepth and m_loopDepth are changed through CSetting for the length of a
// body, and CompileReturn reads the first two to choose which instructions a return needs.
constexpr int kCompilerCallsFile = 20507;
// Fixed report lines of this file.
enum : int {
  // The file code has the same value as kCompilerBranchesFile, whose lines run from 1 to 31, so
  // the numbers here must stay clear of those for a report to point to one place.
  kLineCallName = 41,
  kLineFarCallComma = 42,
  kLineFarCallName = 43,
  kLineReturnNoValue = 44,
  kLineReturnType = 45,
  kLineReturnValue = 46,
  kLineWaitType = 47,
  kLineWaitKeyLimit = 48,
  kLineLabelLiteral = 49,
  kLineCallLabelRepeated = 50,
  kLinePassParameters = 51,
  kLineReadyType = 52,
  kLineDecorAction = 53,
  kLineSoundAction = 54,
};

// The words of the object waits; 0 for a word outside the table.
int DecorMode(const std::string& word) {
  // A word's position sets its mode, from 1 for All to 7 for Tempo, so reordering the table
  // changes what the instruction receives. The loop bound must follow the table's length. The
  // comparison is exact: "all" gives 0.
  static const char* const kWords[] = {"All", "Move", "Zoom", "Rotate", "Opaque", "Effect", "Tempo"};
  for (int i = 0; i < 7; ++i) {
    if (word == kWords[i]) return i + 1;
  }
  return 0;
}

int SoundMode(const std::string& word) {
  // Numbered separately from the object words: 3 is Volume here and Zoom there, so a mode fits
  // only its own instruction.
  static const char* const kWords[] = {"All", "Play", "Volume", "Pan", "Frequency"};
  for (int i = 0; i < 5; ++i) {
    if (word == kWords[i]) return i + 1;
  }
  return 0;
}

// Swaps a compiler setting for the time of a body and puts it back, also when the body fails.
class CSetting {
 public:
  // m_saved takes the old value in the initialiser list, before the body overwrites the setting.
  // Nested uses on one setting unwind in reverse order, each putting back what it found.
  CSetting(int32_t& setting, int32_t value) : m_setting(setting), m_saved(setting) { setting = value; }
  ~CSetting() { m_setting = m_saved; }
  CSetting(const CSetting&) = delete;
  CSetting& operator=(const CSetting&) = delete;

 private:
  int32_t& m_setting;
  int32_t m_saved;
};

}  // namespace

// call -> "call" name "(" arguments ")" ";"
void CScriptCompiler::CompileCall(CTokenSource& tokens, CScriptMethod& method) {
  std::string name;
  if (tokens.NextToken(name) != kTokenIdentifier) RaiseScriptSyntaxError(kCompilerCallsFile, kLineCallName);
  CCommandExpression command;
  ParseCall(tokens, name, command, nullptr);
  ExpectStatementEnd(tokens);
  // Appended last, so a syntax error in the name, the arguments or the ending leaves method as it
  // was.
  method.AppendInstruction(std::make_unique<CCallInstruction>(std::move(command)));
}

// far_call -> "far_call" string "," name "(" arguments ")" ";"
void CScriptCompiler::CompileFarCall(CTokenSource& tokens, CScriptMethod& method) {
  CFilePath script;
  ReadFilePath(tokens, script);
  // The path has to be noted here, while script still holds it; the instruction takes it away by
  // move at the end.
  NoteNamedFile(script);
  if (tokens.ExpectOperator(",") != kReadSuccess) RaiseScriptSyntaxError(kCompilerCallsFile, kLineFarCallComma);
  std::string name;
  if (tokens.NextToken(name) != kTokenIdentifier) RaiseScriptSyntaxError(kCompilerCallsFile, kLineFarCallName);
  CCommandExpression command;
  ParseCall(tokens, name, command, nullptr);
  ExpectStatementEnd(tokens);
  method.AppendInstruction(std::make_unique<CFarCallInstruction>(std::move(command), std::move(script)));
}

// return -> "return" [ expression ] ";"
void CScriptCompiler::CompileReturn(CTokenSource& tokens, CScriptMethod& method) {
  std::string text;
  // Only peeked at: a return with a value leaves its first token for ParseExpression, and the bare
  // form drops the ";" further down.
  const bool bare = tokens.PeekToken(text) == kTokenOperator && text == ";";
  // Inside an operate block the body is still a method's: a return leaves the method and pops
  // its frame, whatever function was compiled last.
  if (m_blockContext == kContextFunction && m_operateDepth == 0 && !m_functionResultType.Is(kKindVoid)) {
    if (bare) RaiseScriptSyntaxError(kCompilerCallsFile, kLineReturnNoValue);
    CCompiledExpression expression;
    ParseExpression(tokens, expression);
    // A variant result accepts an expression of any type. Otherwise the types must be equal and
    // nothing is converted, so an int expression is refused in a function that returns a string.
    if (!m_functionResultType.Is(kKindVariant) && !expression.GetType().Equals(m_functionResultType)) {
      RaiseScriptSyntaxError(kCompilerCallsFile, kLineReturnType);
    }
    ExpectStatementEnd(tokens);
    method.AppendInstruction(std::make_unique<CReturnValueInstruction>(std::move(expression)));
    return;
  }
  // From here on the return is in a void function, a method or an operate block, none of which may
  // give a value.
  if (!bare) RaiseScriptSyntaxError(kCompilerCallsFile, kLineReturnValue);
  tokens.SkipToken();
  // A plain void function gets the return instruction alone. The depth has to be tested as well,
  // because CompileOperate sets the context to kContextFunction: a return in an operate block
  // inside pass would otherwise look like a function's and leave the frame in place.
  if (m_blockContext != kContextFunction || m_operateDepth > 0) {
    method.AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPopFrame, 0));
  }
  method.AppendInstruction(std::make_unique<CReturnInstruction>());
}

void CScriptCompiler::CompileQuit(CTokenSource& tokens, CScriptMethod& method) {
  ExpectStatementEnd(tokens);
  method.AppendInstruction(std::make_unique<CQuitInstruction>());
}

void CScriptCompiler::CompileFinish(CTokenSource& tokens, CScriptMethod& method) {
  ExpectStatementEnd(tokens);
  method.AppendInstruction(std::make_unique<CFinishInstruction>());
}

// operate -> "operate" expression ";" | "operate" "{" statements "}"
void CScriptCompiler::CompileOperate(CTokenSource& tokens, CScriptMethod& method) {
  std::string text;
  // Without a brace nothing has been consumed, so the expression form is compiled exactly like an
  // expression statement.
  if (tokens.PeekToken(text) != kTokenOperator || text != "{") {
    CompileExpressionStatement(tokens, method);
    return;
  }
  tokens.SkipToken();
  // The block takes on the function context, and the raised depth is what still tells it from a
  // real function. It is a count and not a flag, so operate blocks can nest.
  CSetting context(m_blockContext, kContextFunction);
  CSetting operate(m_operateDepth, m_operateDepth + 1);
  CompileStatementList(tokens, method);
}

void CScriptCompiler::CompileExpressionStatement(CTokenSource& tokens, CScriptMethod& method) {
  CCompiledExpression expression;
  ParseExpression(tokens, expression);
  ExpectStatementEnd(tokens);
  method.AppendInstruction(std::make_unique<CExpressionInstruction>(std::move(expression)));
}

// wait -> "wait" int-expression ";"
void CScriptCompiler::CompileWait(CTokenSource& tokens, CScriptMethod& method) {
  CCompiledExpression expression;
  ParseExpression(tokens, expression);
  if (!expression.GetType().Is(kKindInt)) RaiseScriptSyntaxError(kCompilerCallsFile, kLineWaitType);
  ExpectStatementEnd(tokens);
  // A wait that depends on run-time values keeps its expression. A constant one is worked out now,
  // so wait 500; becomes an instruction that holds just 500.
  if (!expression.IsConstant()) {
    method.AppendInstruction(std::make_unique<CWaitTimeExpressionInstruction>(std::move(expression)));
    return;
  }
  CVariant value;
  EvaluateConstant(value, expression);
  method.AppendInstruction(std::make_unique<CWaitTimeInstruction>(value.GetInt()));
}

// WaitKey -> "WaitKey" "(" [ "limit" "=" value ] ")" ";"
// The limit is read now, a non-constant one in the compiler's own names.
void CScriptCompiler::CompileWaitKey(CTokenSource& tokens, CScriptMethod& method) {
  CCommandExpression command;
  ParseCall(tokens, "WaitKey", command, nullptr);
  ExpectStatementEnd(tokens);
  // A variant, so that the same argument can arrive as an int or as the word.
  CVariant limit = MakeStringVariant("Infinite");
  GetArguments(command, {CArgumentRequest("limit", limit)});
  // Stands for no limit. Leaving the argument out or writing "Infinite" passes -1 on, while
  // limit=3000 passes 3000; any other word or kind is refused.
  int32_t milliseconds = -1;
  if (limit.GetKind() == kKindInt) {
    milliseconds = limit.GetInt();
  } else if (limit.GetKind() != kKindString || limit.GetString() != "Infinite") {
    RaiseScriptSyntaxError(kCompilerCallsFile, kLineWaitKeyLimit);
  }
  method.AppendInstruction(std::make_unique<CWaitKeyInstruction>(milliseconds));
}

// label -> "label" string ";"
void CScriptCompiler::CompileLabel(CTokenSource& tokens, CScriptMethod& method) {
  std::string text;
  if (tokens.NextToken(text) != kTokenString) RaiseScriptSyntaxError(kCompilerCallsFile, kLineLabelLiteral);
  ExpectStatementEnd(tokens);
  // The insertion both tests and records the name, so a second label with the same text fails
  // here. It stores a copy, which leaves text free to be moved into the instruction.
  if (!m_labelNames.insert(text).second) RaiseScriptSyntaxError(kCompilerCallsFile, kLineCallLabelRepeated);
  method.AppendInstruction(std::make_unique<CLabelInstruction>(std::move(text)));
}

void CScriptCompiler::CompileSection(CTokenSource& tokens, CScriptMethod& method, const char* name, int32_t context) {
  CCommandExpression command;
  ParseCall(tokens, name, command, nullptr);
  // The parentheses are required by the call syntax but must be empty.
  if (command.GetCount() > 0) RaiseScriptSyntaxError(kCompilerCallsFile, kLinePassParameters);
  // Set after the parentheses are read, so the new context covers the body alone and ends with it.
  CSetting setting(m_blockContext, context);
  CompileBody(tokens, method);
}

// pass -> "pass" "(" ")" body
void CScriptCompiler::CompilePass(CTokenSource& tokens, CScriptMethod& method) {
  CompileSection(tokens, method, "pass", kContextMotion);
}

// unpass -> "unpass" "(" ")" body | "unpass" (if | while | for | do | switch) ...
void CScriptCompiler::CompileUnpass(CTokenSource& tokens, CScriptMethod& method) {
  static const std::pair<const char*, StatementHandler> kStatements[] = {
      {"if", &CScriptCompiler::CompileIf},   {"while", &CScriptCompiler::CompileWhile},
      {"for", &CScriptCompiler::CompileFor}, {"do", &CScriptCompiler::CompileDo},
      {"switch", &CScriptCompiler::CompileSwitch},
  };
  std::string word;
  // An opening parenthesis is no identifier, so unpass() goes to CompileSection. So does an
  // identifier that is not in the table, since it has not been consumed.
  if (tokens.PeekToken(word) == kTokenIdentifier) {
    for (const auto& [name, handler] : kStatements) {
      if (word != name) continue;
      // The handlers expect to start behind their keyword, as CompileIf does with its condition.
      tokens.SkipToken();
      // Covers the whole statement, so the condition of an if or while is also compiled in this
      // context, not just the body.
      CSetting setting(m_blockContext, kContextUnpass);
      (this->*handler)(tokens, method);
      return;
    }
  }
  CompileSection(tokens, method, "unpass", kContextUnpass);
}

// ready -> "ready" "(" [ "time" "=" int-expression ] ")" body
void CScriptCompiler::CompileReady(CTokenSource& tokens, CScriptMethod& method) {
  CCommandExpression command;
  ParseCall(tokens, "ready", command, nullptr);
  // With no argument the time is the constant 0. It stays an expression, so a given time need not
  // be constant, but its type must be int.
  CCompiledExpression time(CScriptType(kKindInt), std::make_unique<CConstantNode>(MakeIntVariant(0)));
  GetExpressionArguments(command, {{"time", &time}});
  if (!time.GetType().Is(kKindInt)) RaiseScriptSyntaxError(kCompilerCallsFile, kLineReadyType);
  // The begin and end instructions enclose the body in the same method, so code that jumped out of
  // the body would miss the end.
  method.AppendInstruction(std::make_unique<CReadyBeginInstruction>(std::move(time)));
  {
    CSetting context(m_blockContext, kContextConstructor);
    // Hides the loops around the section: with ready inside a while, the depth goes from 1 to 0
    // and a break directly in the body is refused. Loops opened inside the body count up from 0
    // and work as usual.
    CSetting loops(m_loopDepth, 0);
    CompileBody(tokens, method);
  }
  method.AppendInstruction(std::make_unique<CReadyEndInstruction>());
}

// WaitDecor(to=names, action=word)
void CScriptCompiler::CompileWaitDecor(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to = "*";
  std::string action = "All";
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("action", action)});
  // The word is checked before m_checkOnly is looked at, so a bad action is reported in a
  // check-only run too. With no arguments the instruction gets "*" and mode 1.
  const int mode = DecorMode(action);
  if (mode == 0) RaiseScriptSyntaxError(kCompilerCallsFile, kLineDecorAction);
  if (!m_checkOnly) method.AppendInstruction(std::make_unique<CWaitDecorInstruction>(to, mode));
}

// WaitSound(to=channels, action=word)
void CScriptCompiler::CompileWaitSound(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to = "*";
  std::string action = "All";
  GetArguments(arguments, {CArgumentRequest("to", to, kParamSoundChannelList), CArgumentRequest("action", action)});
  // Works like WaitDecor, but the word must come from the sound table, so Move is refused here.
  const int mode = SoundMode(action);
  if (mode == 0) RaiseScriptSyntaxError(kCompilerCallsFile, kLineSoundAction);
  if (!m_checkOnly) method.AppendInstruction(std::make_unique<CWaitSoundInstruction>(to, mode));
}

// Wait(time=ms, decor=names, decor_action=word, sound=channels, sound_action=word)
void CScriptCompiler::CompileWaitCommand(const CArgumentList& arguments, CScriptMethod& method) {
  int32_t time = 0;
  // Empty means no condition on objects, unlike the "*" that WaitDecor starts from; sound below
  // follows the same rule.
  std::string decor;
  std::string decorAction = "All";
  std::string sound;
  std::string soundAction = "All";
  GetArguments(arguments, {CArgumentRequest("time", time), CArgumentRequest("decor", decor, kParamObjectNameList),
                           CArgumentRequest("decor_action", decorAction),
                           CArgumentRequest("sound", sound, kParamSoundChannelList),
                           CArgumentRequest("sound_action", soundAction)});
  // Both action words are checked even when the list they belong to is empty, so a wrong
  // sound_action is refused although no sound was named.
  const int decorMode = DecorMode(decorAction);
  if (decorMode == 0) RaiseScriptSyntaxError(kCompilerCallsFile, kLineDecorAction);
  const int soundMode = SoundMode(soundAction);
  if (soundMode == 0) RaiseScriptSyntaxError(kCompilerCallsFile, kLineSoundAction);
  // A negative time would wait for ever once read as unsigned.
  if (time < 0) RaiseScriptSyntaxError(kCompilerCallsFile, kLineWaitType);
  if (m_checkOnly) return;
  auto wait = std::make_unique<CWaitInstruction>();
  // The cast keeps the value because negatives were refused above. Only what was given becomes a
  // condition: time=500 alone sets the time and nothing else, and with no arguments the
  // instruction is appended with none set.
  if (time != 0) wait->SetTime(static_cast<uint32_t>(time));
  if (!decor.empty()) wait->SetObjectCondition(decor, decorMode);
  if (!sound.empty()) wait->SetSoundCondition(sound, soundMode);
  method.AppendInstruction(std::move(wait));
}

}  // namespace kvq
