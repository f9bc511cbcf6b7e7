// The statement loop of bodies, blocks and their scopes, and the dispatch through the seven
// command tables.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "platform/stack_room.h"
#include "script/compiler/command_tables.h"
#include "script/compiler/deferred_command_instruction.h"
#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Compiles the statements of a body or block into a CScriptMethod. CompileBody and
// CompileStatementList lead through CompileBlock to CompileBlockHere, which opens a scope, runs
// CompileStatement until the block ends and closes the scope; a nested "{" goes round the same
// path again. CompileStatement tries a word as a control statement, then as a type, and last as an
// expression (in functions) or a command. The context in m_blockContext picks the tables, while
// m_nestLevel and m_scopes must be opened and closed in pairs. Commands with arguments that are
// not constant are checked at once and appended as deferred instructions.
constexpr int kCompilerStatementsFile = 20510;
// Carried by the errors of block structure (a missing brace or semicolon, nesting too deep) and of
// a failed deferred command. Errors about the word itself carry kCompilerStatementsFile.
constexpr int kBlockFileCode = 20503;
// What one nesting level of blocks needs at most: statements, their expressions and a report.
constexpr size_t kCompileStackRoom = size_t{256} << 10;
// Fixed report lines of this file.
enum : int {
  kLineReserved = 1,
  kLineStatementStart = 2,
  kLineUnknownCommand = 3,
  kLineReportReserved = 4,
  kLineEndInBlock = 5,
  kLineSemicolon = 6,
  kLineNesting = 7,
  kLineDeferred = 8,
};

std::string StatementStartWords(const std::string& token) {
  return "a statement cannot begin with " + QuoteForDetail(token);
}

std::string UnknownCommandWords(const std::string& name) {
  return QuoteForDetail(name) + " is no command here (unknown, or not given in this kind of block)";
}

// The table binds the word to a handler (it neither lacks the word nor holds it reserved).
template <typename Table>
bool Gives(const Table& table, const std::string& word) {
  // Find has three outcomes: null for a word not in the table, a pointer to a null handler for a
  // reserved word, and a pointer to a real handler. Both levels must be tested.
  const auto* handler = table.Find(word);
  return handler && *handler;
}

// The kinds of block whose tables give the word, as "motions and methods".
std::string BlocksGivingWord(const std::string& word) {
  const CCommandTables& tables = GetCommandTables();
  std::vector<std::string> blocks;
  if (Gives(tables.motionStatements, word) || Gives(tables.motionCommands, word)) blocks.emplace_back("motions");
  if (Gives(tables.methodStatements, word) || Gives(tables.methodCommands, word)) blocks.emplace_back("methods");
  if (Gives(tables.constructorStatements, word) || Gives(tables.constructorCommands, word)) {
    blocks.emplace_back("class constructors");
  }
  // Functions have no command table, so only their statements are asked.
  if (Gives(tables.functionStatements, word)) blocks.emplace_back("functions");
  std::string words;
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Joins with commas and a final "and": three entries give "motions, methods and functions",
    // two give "motions and methods", and one stands alone.
    words += (i == 0 ? "" : i + 1 == blocks.size() ? " and " : ", ") + blocks[i];
  }
  return words;
}

// A word that the block it stands in holds reserved: the block, and where the word is given.
std::string ReservedWordWords(const std::string& word, int32_t context) {
  std::string block;
  switch (context) {
    case CScriptCompiler::kContextConstructor:
      block = "a class's constructor, whose only commands are the Create commands, SoundLoad and Trace";
      break;
    case CScriptCompiler::kContextMethod: block = "a method"; break;
    case CScriptCompiler::kContextFunction: block = "a function"; break;
    // Also covers kContextUnpass, which compiles with the motion tables.
    default: block = "a motion"; break;
  }
  const std::string where = BlocksGivingWord(word);
  // The second half is left out when no table gives the word, as it would name no block.
  return QuoteForDetail(word) + " cannot be given in " + block + (where.empty() ? "" : "; it is given in " + where);
}

// Returns 1 when the table lacks the word, so that the caller can try another reading of it, and 0
// once the handler has compiled the statement.
int DispatchStatement(CScriptCompiler& compiler, const CStatementTable& table, const std::string& word,
                      CTokenSource& tokens, CScriptMethod& method) {
  const CScriptCompiler::StatementHandler* handler = table.Find(word);
  if (!handler) return 1;
  // ReportReservedName raises and does not come back; the call below would otherwise go through a
  // null member pointer.
  if (!*handler) compiler.ReportReservedName(word);
  (compiler.**handler)(tokens, method);
  return 0;
}

// Same contract as DispatchStatement, but the word is the command's own name and its arguments are
// already parsed, so the handler gets no tokens.
int DispatchCommand(CScriptCompiler& compiler, const CObjectCommandTable& table, const CArgumentList& arguments,
                    CScriptMethod& method) {
  const CScriptCompiler::CommandHandler* handler = table.Find(arguments.GetName());
  if (!handler) return 1;
  if (!*handler) compiler.ReportReservedName(arguments.GetName());
  (compiler.**handler)(arguments, method);
  return 0;
}

// The text ends before the "}" of a block: the "{" it lacks, and the "/*" that swallowed it.
[[noreturn]] void RefuseEndInBlock(const CTokenSource& tokens, int opened) {
  // Only a CTextReader can tell of an unclosed comment. For other token sources the line stays 0
  // and the hint is left out of the message.
  const auto* text = dynamic_cast<const CTextReader*>(&tokens);
  const int comment = text ? text->GetUnclosedCommentLine() : 0;
  RaiseScriptSyntaxError(kBlockFileCode, kLineEndInBlock,
                         "expected the \"}\" that closes the \"{\" of line " + std::to_string(opened) +
                             (comment > 0 ? " (the \"/*\" of line " + std::to_string(comment) + " is never closed)" : "") +
                             ", found the end of the file");
}

}  // namespace

int CScriptCompiler::DispatchMotionStatement(const std::string& word, CTokenSource& tokens, CScriptMethod& method) {
  return DispatchStatement(*this, GetCommandTables().motionStatements, word, tokens, method);
}

int CScriptCompiler::DispatchMethodStatement(const std::string& word, CTokenSource& tokens, CScriptMethod& method) {
  return DispatchStatement(*this, GetCommandTables().methodStatements, word, tokens, method);
}

int CScriptCompiler::DispatchConstructorStatement(const std::string& word, CTokenSource& tokens,
                                                  CScriptMethod& method) {
  return DispatchStatement(*this, GetCommandTables().constructorStatements, word, tokens, method);
}

int CScriptCompiler::DispatchFunctionStatement(const std::string& word, CTokenSource& tokens, CScriptMethod& method) {
  return DispatchStatement(*this, GetCommandTables().functionStatements, word, tokens, method);
}

int CScriptCompiler::DispatchMotionCommand(const CArgumentList& arguments, CScriptMethod& method) {
  return DispatchCommand(*this, GetCommandTables().motionCommands, arguments, method);
}

int CScriptCompiler::DispatchMethodCommand(const CArgumentList& arguments, CScriptMethod& method) {
  return DispatchCommand(*this, GetCommandTables().methodCommands, arguments, method);
}

int CScriptCompiler::DispatchConstructorCommand(const CArgumentList& arguments, CScriptMethod& method) {
  return DispatchCommand(*this, GetCommandTables().constructorCommands, arguments, method);
}

void CScriptCompiler::ReportReservedName(const std::string& word) {
  // Takes the kind of block from m_blockContext, so the message names the block being compiled
  // when the word was met.
  RaiseScriptSyntaxError(kCompilerStatementsFile, kLineReportReserved, ReservedWordWords(word, m_blockContext));
}

// Bound to a word, this accepts the command and adds no code, whereas a null handler in the table
// refuses it.
void CScriptCompiler::IgnoreCommand(const CArgumentList&, CScriptMethod&) {}

void CScriptCompiler::ExpectStatementEnd(CTokenSource& tokens) {
  if (tokens.ExpectOperator(";") != kReadSuccess) {
    std::string text;
    // The peek serves only the message: at the end of the text there is no token to quote, so it
    // is worded differently.
    const bool atEnd = tokens.PeekToken(text) == kReadEndOfText;
    RaiseScriptSyntaxError(kBlockFileCode, kLineSemicolon,
                           "expected \";\" to end the statement, found " + (atEnd ? "the end of the file" : QuoteForDetail(text)));
  }
}

// statement -> "{" statements "}" | control statement | type declaration | command ";"
//              (in functions: expression ";")
CScriptCompiler::StatementResult CScriptCompiler::CompileStatement(CTokenSource& tokens, CScriptMethod& method) {
  // Kept because NextToken consumes the first token, while an expression statement has to be
  // parsed from that token on.
  const CTokenPosition start = tokens.SavePosition();
  std::string word;
  const int kind = tokens.NextToken(word);
  // End of text and "}" are handed back as results, not raised here, since only the loop in
  // CompileBlockHere knows which line opened the block.
  if (kind == kReadEndOfText) return kEndOfText;
  if (kind == kTokenOperator) {
    if (word == "}") return kBlockClosed;
    if (word == "{") {
      // The "{" is already consumed, which is what CompileStatementList expects.
      CompileStatementList(tokens, method);
      return kStatementCompiled;
    }
    // Only in functions can a statement be a bare expression, and so begin with an operator such
    // as "(". Elsewhere this is refused.
    if (m_blockContext != kContextFunction)
      RaiseScriptSyntaxError(kCompilerStatementsFile, kLineStatementStart, StatementStartWords(word));
    tokens.RestorePosition(start);
    CompileExpressionStatement(tokens, method);
    return kStatementCompiled;
  }
  if (kind != kTokenIdentifier) {
    if (m_blockContext != kContextFunction)
      RaiseScriptSyntaxError(kCompilerStatementsFile, kLineStatementStart, StatementStartWords(word));
    tokens.RestorePosition(start);
    CompileExpressionStatement(tokens, method);
    return kStatementCompiled;
  }
  // Starts as "not found", so a context without a case below still goes on to the type and command
  // readings.
  int dispatched = 1;
  switch (m_blockContext) {
    case kContextMotion:
    case kContextUnpass: dispatched = DispatchMotionStatement(word, tokens, method); break;
    case kContextMethod: dispatched = DispatchMethodStatement(word, tokens, method); break;
    case kContextConstructor: dispatched = DispatchConstructorStatement(word, tokens, method); break;
    case kContextFunction: dispatched = DispatchFunctionStatement(word, tokens, method); break;
    default: break;
  }
  // The statement table is asked first, so a word it holds is never read as a type name.
  if (dispatched == 0) return kStatementCompiled;
  CScriptType type;
  // If the word is no type, the tokens must still stand just behind it, because
  // CompileObjectCommand goes on from there.
  ParseTypeName(type, tokens, word, false);
  if (type.GetKind() != kKindNone) {
    CompileLocalDeclaration(tokens, method, type);
    return kStatementCompiled;
  }
  if (m_blockContext == kContextFunction) {
    tokens.RestorePosition(start);
    CompileExpressionStatement(tokens, method);
    return kStatementCompiled;
  }
  CompileObjectCommand(tokens, word, method);
  return kStatementCompiled;
}

// Expects the command's name in word and the tokens just behind it. The whole call and its
// semicolon are read before the name is looked up, so a syntax error in the arguments is reported
// ahead of an unknown command.
void CScriptCompiler::CompileObjectCommand(CTokenSource& tokens, const std::string& word, CScriptMethod& method) {
  CCommandExpression command;
  bool allConstant = true;
  ParseCall(tokens, word, command, &allConstant);
  ExpectStatementEnd(tokens);
  ApplyBaseInstruction(command);
  const bool checkOnly = m_checkOnly;
  // With arguments that are not constant the handler runs only to check. For a SoundStop on a
  // variable channel, AppendSoundCommand returns early, and the deferred instruction below becomes
  // the only code of the statement.
  m_checkOnly = !allConstant;
  int dispatched = 1;
  switch (m_blockContext) {
    case kContextMotion:
    case kContextUnpass: dispatched = DispatchMotionCommand(command, method); break;
    case kContextMethod: dispatched = DispatchMethodCommand(command, method); break;
    case kContextConstructor: dispatched = DispatchConstructorCommand(command, method); break;
    default: break;
  }
  // Still 1 when the table lacks the name, or when the context has no command table at all.
  if (dispatched != 0)
    RaiseScriptSyntaxError(kCompilerStatementsFile, kLineUnknownCommand, UnknownCommandWords(command.GetName()));
  m_checkOnly = checkOnly;
  // Appended in the place where the handler's own code would have stood, so the order of the
  // statements is kept. The location goes along because the command is compiled away from this
  // point in the text.
  if (!allConstant) method.AppendInstruction(std::make_unique<CDeferredCommandInstruction>(command, GetLocation()));
}

void CScriptCompiler::CompileStatementList(CTokenSource& tokens, CScriptMethod& method) {
  CompileBlock(tokens, method, true);
}

// For a body that may be braced or a single statement. The brace is only peeked at, so that a
// statement without one keeps its first token. Both forms get a scope of their own.
void CScriptCompiler::CompileBody(CTokenSource& tokens, CScriptMethod& method) {
  std::string text;
  const bool braced = tokens.PeekToken(text) == kTokenOperator && text == "{";
  if (braced) tokens.SkipToken();
  CompileBlock(tokens, method, braced);
}

// The level is raised first and then used as the mark of the new scope. CloseNestedScope relies on
// m_nestLevel being that same value again, so nested scopes must be closed before it.
int32_t CScriptCompiler::OpenNestedScope() {
  ++m_nestLevel;
  m_scopes.PushScope(m_nestLevel);
  return m_nestLevel;
}

void CScriptCompiler::CloseNestedScope(CScriptMethod& inner, CScriptMethod& method) {
  // A block that declared no variables needs no scope at run time, so its code is moved over bare.
  // The count has to be taken before PopScopes removes the scope.
  if (m_scopes.CountInnermostVariables() == 0) {
    inner.MoveCodeTo(method);
  } else {
    // Push, block code and pop must be appended in this order, with the same level in both scope
    // instructions.
    method.AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPushScope, m_nestLevel));
    inner.MoveCodeTo(method);
    method.AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPopScopes, m_nestLevel));
  }
  // Pops by the block's own level, so the decrement has to come after it.
  m_scopes.PopScopes(m_nestLevel);
  --m_nestLevel;
}

// Every nested block passes through here and asks for stack room again. When none can be had, the
// script gets a syntax error for its nesting.
void CScriptCompiler::CompileBlock(CTokenSource& tokens, CScriptMethod& method, bool wholeBlock) {
  // Blocks nest by recursion, as deep as the stack can grow.
  if (!RunWithStackRoom(kCompileStackRoom, [&] { CompileBlockHere(tokens, method, wholeBlock); }))
    RaiseScriptSyntaxError(kBlockFileCode, kLineNesting);
}

void CScriptCompiler::CompileBlockHere(CTokenSource& tokens, CScriptMethod& method, bool wholeBlock) {
  OpenNestedScope();
  // The code is gathered apart from the caller's method, because only at the end of the block is
  // it known whether variables were declared and a scope push must stand in front.
  CScriptMethod block;
  if (wholeBlock) {
    // Taken before any statement is read, while the reader is still at the "{" just consumed;
    // RefuseEndInBlock names this line.
    const int opened = tokens.GetLine();
    for (;;) {
      const StatementResult result = CompileStatement(tokens, block);
      if (result == kBlockClosed) break;
      if (result == kEndOfText) RefuseEndInBlock(tokens, opened);
      // Checked after each statement, so an oversized block is met while it grows and not only at
      // its end.
      CheckCodeSize(block);
    }
  } else {
    CompileStatement(tokens, block);
  }
  CloseNestedScope(block, method);
}

// Compiles one ready command as a motion command at a recorded location. The paths are taken from
// that location and the class and struct pointers are cleared, so nothing of an earlier compile is
// used; the former values are not put back.
void CScriptCompiler::CompileCommandAt(const CCommandValue& command, const CCompileLocation& location,
                                       CScriptMethod& method) {
  m_filePath = location.filePath;
  m_basePath = location.basePath;
  m_currentBasePath = location.currentBasePath;
  m_class = nullptr;
  m_nestedClass = nullptr;
  m_struct = nullptr;
  // Lives to the end of the function, so it covers the dispatch and also the error raised in the
  // catch. It stays empty when the location has no source.
  std::optional<CErrorPlaceScope> place;
  if (location.source) place.emplace(*location.source);
  try {
    DispatchMotionCommand(command, method);
  } catch (const CException&) {
    // Any CException of the handler is replaced by this one internal error, and its own text is
    // not passed on.
    RaiseScriptInternalError(kBlockFileCode, kLineDeferred);
  }
}

}  // namespace kvq
