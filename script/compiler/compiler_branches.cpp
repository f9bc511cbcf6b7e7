// if, while, do, for, switch, select, break and continue: structured statements compiled into
// flat code. A jump's offset counts from the entry after the jump.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/token_source.h"
#include "script/compiler/loop_exit_placeholder.h"
#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_compiler.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/select_instruction.h"
#include "script/runtime/statement_instructions.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Turns structured statements into a flat run of instructions joined by relative jumps. Bodies are
// first compiled into CScriptMethod buffers of their own, because a jump over a body can be
// written only once the body's size is known; then they are moved into the output between the
// jumps. A break or continue is first written as named placeholders, which the innermost enclosing
// loop replaces while they still sit in its body buffer, where their index gives the distance.
// m_loopDepth, raised while a body is compiled, decides whether break and continue are accepted at
// all.
constexpr int kCompilerBranchesFile = 20507;
// Fixed report lines of this file.
enum : int {
  kLineNoLoop = 1,
  kLineDoWhile = 2,
  kLineForOpen = 3,
  kLineForInit = 4,
  kLineForCondition = 5,
  kLineForStep = 6,
  kLineSwitchOpen = 7,
  kLineSwitchToken = 8,
  kLineSwitchWord = 9,
  kLineSwitchOperator = 10,
  kLineCaseNotConstant = 11,
  kLineCaseRepeated = 12,
  kLineCaseColon = 13,
  kLineSecondDefault = 14,
  kLineSwitchEmpty = 15,
  kLineSwitchBreak = 16,
  kLineSelectOpen = 17,
  kLineSelectToken = 18,
  kLineSelectDefault = 19,
  kLineSelectWord = 20,
  kLineSelectOther = 21,
  kLineLabelNotLiteral = 22,
  kLineLabelBadLiteral = 23,
  kLineLabelRepeated = 24,
  kLineSelectColon = 25,
  kLineSelectEmpty = 26,
  kLineSelectBreak = 27,
  kLineSwitchClose = 29,
  kLineSwitchBrace = 30,
  kLineDefaultColon = 31,
};

// The offset is signed: 0 goes on to the following entry, and -1 would land on the jump itself.
std::unique_ptr<CInstruction> RelativeJump(int32_t offset) { return std::make_unique<CJumpInstruction>(offset, true); }

// Lays the case bodies of a switch or a select out after its table instruction, each followed by
// a jump past them all and the tail entries after them; the last one has no jump when jumpFromLast
// is false (a select, where nothing follows). Hands mark each body's offset and returns the offset
// past the bodies.
template <typename Mark>
int32_t LayOutCaseBodies(const std::vector<std::unique_ptr<CScriptMethod>>& bodies, int32_t tail, bool jumpFromLast,
                         CScriptMethod& method, Mark mark) {
  // Counts every body, the jumps between them and the tail, so each jump can aim at the common
  // end. With bodies of 3 and 2 entries, a tail of 4 and a jump from the last, total is 4 + 2 + 5
  // = 11. The bodies start at 0 and 4, their jumps are 11 - 4 = 7 and 11 - 7 = 4, and 7 is
  // returned, where the tail begins.
  int32_t total = tail + static_cast<int32_t>(bodies.size()) - (jumpFromLast ? 0 : 1);
  for (const auto& body : bodies) total += body->GetCodeSize();
  int32_t offset = 0;
  for (size_t k = 0; k < bodies.size(); ++k) {
    // Taken before MoveCodeTo hands the entries over, since the jump and the next offset still
    // need it.
    const int32_t size = bodies[k]->GetCodeSize();
    mark(k, offset);
    bodies[k]->MoveCodeTo(method);
    if (jumpFromLast || k + 1 < bodies.size()) method.AppendInstruction(RelativeJump(total - (offset + size + 1)));
    offset += size + 1;
  }
  return offset;
}

// Fills the placeholders of a loop body: break and continue by the offsets the loop gives for
// the entry's index, pop with the level of the body's scopes.
template <typename BreakOffset, typename ContinueOffset>
void ResolveLoopExits(CScriptMethod& body, int32_t bodyLevel, BreakOffset breakOffset, ContinueOffset continueOffset) {
  // Each placeholder is replaced by exactly one instruction, so the body's size and the indexes of
  // later entries hold during the walk. Loops nested in the body have already resolved theirs, so
  // what is found here belongs to this loop, including placeholders that came in through an if
  // body.
  for (int32_t i = 0; i < body.GetCodeSize(); ++i) {
    const CInstruction& instruction = body.GetCodeEntry(i)->GetInstruction();
    if (instruction.GetKind() != kKindLoopPlaceholder) continue;
    // The kind test above is what makes this cast valid. The name lives in the placeholder, so it
    // is read only before SetCodeEntry puts another instruction in its place.
    const std::string& name = static_cast<const CLoopExitPlaceholder&>(instruction).GetName();
    if (name == "break") {
      body.SetCodeEntry(i, RelativeJump(breakOffset(i)));
    } else if (name == "continue") {
      body.SetCodeEntry(i, RelativeJump(continueOffset(i)));
    } else {
      // CompileLoopExit writes just one other name, "pop", so the last branch needs no test of its
      // own.
      body.SetCodeEntry(i, std::make_unique<CScopeInstruction>(CScopeInstruction::kPopScopes, bodyLevel));
    }
  }
}

// A break or continue that no loop resolved: it would leave a switch or select body.
bool HasLoopExit(const CScriptMethod& body) {
  for (int32_t i = 0; i < body.GetCodeSize(); ++i) {
    const CInstruction& instruction = body.GetCodeEntry(i)->GetInstruction();
    if (instruction.GetKind() != kKindLoopPlaceholder) continue;
    const std::string& name = static_cast<const CLoopExitPlaceholder&>(instruction).GetName();
    // A "pop" placeholder is written only together with one of these two, so it needs no check.
    if (name == "break" || name == "continue") return true;
  }
  return false;
}

// Raises the loop depth for the body's compilation.
class CLoopBody {
 public:
  // The destructor lowers the depth on every way out of the block, an exception included, so a
  // failed body does not leave the counter raised.
  explicit CLoopBody(int32_t& depth) : m_depth(depth) { ++m_depth; }
  ~CLoopBody() { --m_depth; }
  CLoopBody(const CLoopBody&) = delete;
  CLoopBody& operator=(const CLoopBody&) = delete;

 private:
  int32_t& m_depth;
};

}  // namespace

// break -> "break" ";"   continue -> "continue" ";"
void CScriptCompiler::CompileLoopExit(CTokenSource& tokens, CScriptMethod& method, const char* name) {
  // Inside a switch or select the depth is raised too, so a break there gets past this test and is
  // refused later by HasLoopExit.
  if (m_loopDepth < 1) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineNoLoop);
  ExpectStatementEnd(tokens);
  // The pop must stand before the jump: once the jump is taken, nothing after it runs, and the
  // body's scopes would stay open.
  method.AppendInstruction(std::make_unique<CLoopExitPlaceholder>("pop"));
  method.AppendInstruction(std::make_unique<CLoopExitPlaceholder>(name));
}

void CScriptCompiler::CompileBreak(CTokenSource& tokens, CScriptMethod& method) { CompileLoopExit(tokens, method, "break"); }

void CScriptCompiler::CompileContinue(CTokenSource& tokens, CScriptMethod& method) {
  CompileLoopExit(tokens, method, "continue");
}

// if -> "if" condition body [ "else" body ]
void CScriptCompiler::CompileIf(CTokenSource& tokens, CScriptMethod& method) {
  CCompiledExpression condition;
  ParseCondition(tokens, condition);
  CScriptMethod thenBody;
  CompileBody(tokens, thenBody);
  CScriptMethod elseBody;
  std::string word;
  // The word is only peeked at, so a token other than else stays for the next statement. In nested
  // ifs the inner one looks first, which ties an else to the nearest if.
  if (tokens.PeekToken(word) == kTokenIdentifier && word == "else") {
    tokens.SkipToken();
    CompileBody(tokens, elseBody);
  }
  const int32_t thenSize = thenBody.GetCodeSize();
  const int32_t elseSize = elseBody.GetCodeSize();
  // The conditional jump is taken when the condition fails. With 3 entries in the then body and 2
  // in the else body it is 4, past the then body and the jump that closes it, landing on the first
  // else entry; the closing jump is 2. Without else code there is no closing jump, and 3 is
  // enough.
  method.AppendInstruction(std::make_unique<CConditionalJump>(condition, elseSize > 0 ? thenSize + 1 : thenSize));
  thenBody.MoveCodeTo(method);
  if (elseSize > 0) {
    method.AppendInstruction(RelativeJump(elseSize));
    elseBody.MoveCodeTo(method);
  }
}

// while -> "while" condition body
void CScriptCompiler::CompileWhile(CTokenSource& tokens, CScriptMethod& method) {
  CCompiledExpression condition;
  ParseCondition(tokens, condition);
  CScriptMethod body;
  {
    CLoopBody loop(m_loopDepth);
    CompileBody(tokens, body);
  }
  const int32_t n = body.GetCodeSize();
  // The layout is the test at 0, the body at 1 to n and the jump back at n + 1, so body index i
  // sits at i + 1. For n = 4 and i = 1, break gives 3 and goes from entry 3 to 6, just past the
  // loop; continue gives -3 and returns to the test at 0.
  ResolveLoopExits(
      body, m_nestLevel + 1, [n](int32_t i) { return n - i; }, [](int32_t i) { return -(i + 2); });
  method.AppendInstruction(std::make_unique<CConditionalJump>(condition, n + 1));
  body.MoveCodeTo(method);
  // This jump sits at n + 1 and counts from n + 2, so -(n + 2) leads to the test again.
  method.AppendInstruction(RelativeJump(-(n + 2)));
}

// do -> "do" body "while" condition
void CScriptCompiler::CompileDo(CTokenSource& tokens, CScriptMethod& method) {
  CScriptMethod body;
  {
    CLoopBody loop(m_loopDepth);
    CompileBody(tokens, body);
  }
  std::string word;
  // Unlike the else of an if, this word is required, so it is read rather than peeked at.
  if (tokens.ReadIdentifier(word) != kReadSuccess || word != "while")
    RaiseScriptSyntaxError(kCompilerBranchesFile, kLineDoWhile);
  CCompiledExpression condition;
  ParseCondition(tokens, condition);
  const int32_t n = body.GetCodeSize();
  // Here the body comes first and starts at 0, with the test at n and the jump back at n + 1. A
  // break at index i must reach n + 2: for n = 4 and i = 1 the offset is 4, counted from entry 2
  // to entry 6.
  ResolveLoopExits(
      body, m_nestLevel + 1, [n](int32_t i) { return n - i + 1; }, [](int32_t i) { return -(i + 1); });
  body.MoveCodeTo(method);
  // A failed condition skips one entry, the jump back, and so leaves the loop.
  method.AppendInstruction(std::make_unique<CConditionalJump>(condition, 1));
  method.AppendInstruction(RelativeJump(-(n + 2)));
}

// for -> "for" "(" [ declaration | expression ";" | ";" ] [ expression ] ";" [ expression ] ")" body
void CScriptCompiler::CompileFor(CTokenSource& tokens, CScriptMethod& method) {
  // Opened before the initialisation is read, so that a variable declared there belongs to the
  // loop.
  const int32_t level = OpenNestedScope();
  if (tokens.ExpectOperator("(") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineForOpen);

  CScriptMethod init;
  std::string text;
  const int first = tokens.PeekToken(text);
  bool declared = false;
  if (first == kTokenIdentifier) {
    // An identifier may begin a type or an expression. The type is tried first, and if none
    // results the position is restored so that ParseExpression sees the identifier again. The kind
    // saved in first still says identifier then, so the lone ";" branch is not taken by mistake.
    const CTokenPosition start = tokens.SavePosition();
    tokens.SkipToken();
    CScriptType type;
    ParseTypeName(type, tokens, text, false);
    if (type.GetKind() != kKindNone) {
      CompileLocalDeclaration(tokens, init, type);
      // The declaration reads its own ";", so none is expected here.
      declared = true;
    } else {
      tokens.RestorePosition(start);
    }
  }
  if (!declared) {
    if (first == kTokenOperator && text == ";") {
      tokens.SkipToken();
    } else {
      CCompiledExpression expression;
      ParseExpression(tokens, expression);
      if (tokens.ExpectOperator(";") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineForInit);
      init.AppendInstruction(std::make_unique<CExpressionInstruction>(expression));
    }
  }

  CCompiledExpression condition;
  // With nothing before the ";" the condition keeps no root. No conditional jump is written then,
  // and the loop runs until something in its body leaves it.
  if (tokens.PeekToken(text) != kTokenOperator || text != ";") ParseExpression(tokens, condition);
  if (tokens.ExpectOperator(";") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineForCondition);
  // The step is read before the body but laid out after it, so it has to be held until the body is
  // in place.
  CCompiledExpression step;
  if (tokens.PeekToken(text) != kTokenOperator || text != ")") ParseExpression(tokens, step);
  if (tokens.ExpectOperator(")") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineForStep);

  CScriptMethod body;
  {
    CLoopBody loop(m_loopDepth);
    CompileBody(tokens, body);
  }
  const int32_t n = body.GetCodeSize();
  const int32_t hasStep = step.GetRoot() ? 1 : 0;
  const int32_t hasCondition = condition.GetRoot() ? 1 : 0;
  // The pop uses level + 1, not level, because the scope of the initialisation must outlive a
  // continue: the step and the condition still run in it. A continue goes to index n, which is the
  // step or, without one, the jump back. Neither offset involves hasCondition, as the test stands
  // before the body.
  ResolveLoopExits(
      body, level + 1, [n, hasStep](int32_t i) { return n + hasStep - i; }, [n](int32_t i) { return n - i - 1; });

  // The loop is laid out after its initialisation, in the scope the initialisation opened.
  if (hasCondition) init.AppendInstruction(std::make_unique<CConditionalJump>(condition, n + hasStep + 1));
  body.MoveCodeTo(init);
  if (hasStep) init.AppendInstruction(std::make_unique<CExpressionInstruction>(step));
  // Goes back to the condition, or to the first body entry when there is none. With n = 4, a step
  // and a condition, the test is at 0, the body at 1 to 4, the step at 5 and this jump at 6, so
  // -(4 + 1 + 1 + 1) = -7 leads from 7 to 0.
  init.AppendInstruction(RelativeJump(-(n + hasStep + 1 + hasCondition)));
  CloseNestedScope(init, method);
}

// switch -> "switch" "(" expression ")" "{" { "case" constant ":" body | "default" ":" body } "}"
void CScriptCompiler::CompileSwitch(CTokenSource& tokens, CScriptMethod& method) {
  if (tokens.ExpectOperator("(") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSwitchOpen);
  CCompiledExpression expression;
  ParseExpression(tokens, expression);
  if (tokens.ExpectOperator(")") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSwitchClose);
  if (tokens.ExpectOperator("{") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSwitchBrace);

  // The two vectors run in step: values[k] selects bodies[k]. The default body is kept apart, so
  // it may stand anywhere among the cases and is still laid out last.
  std::vector<CVariant> values;
  std::vector<std::unique_ptr<CScriptMethod>> bodies;
  std::unique_ptr<CScriptMethod> defaultBody;
  {
    // Raising the depth lets a break in a case body through CompileLoopExit, so that it is
    // reported below as a switch error, even when no loop surrounds the switch.
    CLoopBody loop(m_loopDepth);
    for (;;) {
      std::string word;
      const int kind = tokens.NextToken(word);
      // Tested first, because the operator check further down would refuse the closing brace.
      if (kind == kTokenOperator && word == "}") break;
      if (kind < kTokenInteger) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSwitchToken);
      if (kind == kTokenOperator) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSwitchOperator);
      if (kind != kTokenIdentifier || (word != "case" && word != "default"))
        RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSwitchWord);
      if (word == "case") {
        CCompiledExpression caseExpression;
        ParseExpression(tokens, caseExpression);
        if (!caseExpression.IsConstant()) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineCaseNotConstant);
        CVariant value;
        // Evaluated during compilation, so that values are compared and not spellings: two
        // different expressions with the same value count as a repeat.
        EvaluateConstant(value, caseExpression);
        for (const CVariant& earlier : values) {
          if (earlier.Equals(value)) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineCaseRepeated);
        }
        values.push_back(std::move(value));
        if (tokens.ExpectOperator(":") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineCaseColon);
        bodies.push_back(std::make_unique<CScriptMethod>());
        CompileBody(tokens, *bodies.back());
      } else {
        if (defaultBody) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSecondDefault);
        if (tokens.ExpectOperator(":") != kReadSuccess)
          RaiseScriptSyntaxError(kCompilerBranchesFile, kLineDefaultColon);
        defaultBody = std::make_unique<CScriptMethod>();
        CompileBody(tokens, *defaultBody);
      }
    }
  }
  // A lone default is accepted; only a switch with no body at all is refused.
  if (bodies.empty() && !defaultBody) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSwitchEmpty);
  // Refused even when the switch itself stands in a loop. A break or continue of a loop inside the
  // case body has been resolved by now and is not seen.
  for (const auto& body : bodies) {
    if (HasLoopExit(*body)) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSwitchBreak);
  }
  if (defaultBody && HasLoopExit(*defaultBody)) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSwitchBreak);

  auto instruction = std::make_unique<CSwitchInstruction>(expression);
  // The instruction is appended before its table is filled, because case offsets count from the
  // entry after it. The reference outlives the move, which passes on ownership and leaves the
  // object where it is.
  CSwitchInstruction& switchInstruction = *instruction;
  method.AppendInstruction(std::move(instruction));
  // With case bodies of 3 and 2 entries and a default of 4, the cases start at 0 and 4 and the
  // default at 7. Without a default the same 7 is the end of the switch, so an unmatched value
  // simply goes on. Every case body ends in a jump, so none runs into the next.
  const int32_t tail = defaultBody ? defaultBody->GetCodeSize() : 0;
  switchInstruction.SetDefault(LayOutCaseBodies(bodies, tail, true, method, [&](size_t k, int32_t offset) {
    switchInstruction.AddCase(values[k], offset);
  }));
  // Must follow the case bodies directly, since SetDefault was given the offset right behind their
  // last jump.
  if (defaultBody) defaultBody->MoveCodeTo(method);
}

// select -> "select" "{" { "case" string ":" body } "}"
void CScriptCompiler::CompileSelect(CTokenSource& tokens, CScriptMethod& method) {
  if (tokens.ExpectOperator("{") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSelectOpen);
  std::vector<std::string> labels;
  std::vector<std::unique_ptr<CScriptMethod>> bodies;
  {
    CLoopBody loop(m_loopDepth);
    for (;;) {
      std::string word;
      const int kind = tokens.NextToken(word);
      if (kind == kTokenOperator && word == "}") break;
      if (kind < kTokenInteger) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSelectToken);
      if (kind != kTokenIdentifier) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSelectOther);
      // Tested ahead of the general word check, so that default gets a report of its own.
      if (word == "default") RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSelectDefault);
      if (word != "case") RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSelectWord);
      std::string label;
      const int read = tokens.ReadStringLiteral(label);
      // A malformed literal is told apart from a missing one, so it must be tested before the
      // general failure.
      if (read == kReadBadLiteral) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineLabelBadLiteral);
      if (read != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineLabelNotLiteral);
      for (const std::string& earlier : labels) {
        if (earlier == label) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineLabelRepeated);
      }
      labels.push_back(label);
      if (tokens.ExpectOperator(":") != kReadSuccess) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSelectColon);
      bodies.push_back(std::make_unique<CScriptMethod>());
      CompileBody(tokens, *bodies.back());
    }
  }
  if (bodies.empty()) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSelectEmpty);
  for (const auto& body : bodies) {
    if (HasLoopExit(*body)) RaiseScriptSyntaxError(kCompilerBranchesFile, kLineSelectBreak);
  }
  auto instruction = std::make_unique<CSelectInstruction>();
  CSelectInstruction& select = *instruction;
  method.AppendInstruction(std::move(instruction));
  // No tail and no jump after the last body: with bodies of 3 and 2 entries the choices start at 0
  // and 4, the single jump is 2, and the last body runs on into whatever follows.
  LayOutCaseBodies(bodies, 0, false, method, [&](size_t k, int32_t offset) { select.AddChoice(labels[k], offset); });
}

}  // namespace kvq
