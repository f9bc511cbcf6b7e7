// The blocks and commands with conditions in the game's expression language: if, for, while,
// do and Operate, and the condition argument itself, which is checked here and evaluated only
// when the statement runs.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/text_reader.h"
#include "game/scenario/scenario_file_codes.h"
#include "game/scenario/scenario_instructions.h"
#include "game/scenario/scenario_refusals.h"
#include "game/scenario/script_loader.h"
#include "game/state/expression_evaluator.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"

namespace kvq {

namespace {

// Fixed report lines of the blocks.
enum : int {
  kLineForOpen = 324,
  kLineForInit = 329,
  kLineForCondition = 334,
  kLineForClose = 339,
  kLineDoWhile = 389,
  kLineConditionOpen = 1227,
  kLineConditionClose = 1230,
};

// The largest play or system variable number.
constexpr uint32_t kLastVariable = 1023;

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '@' || c == '#';
}

// Whether the name that ends at the offset is called: a function.
bool IsCall(const std::string& text, size_t end) {
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  return end < text.size() && text[end] == '(';
}

// The variables @N and $N of an expression whose N is past the last one, and the bare names
// that read 0, as the expression's tokens read them: a name runs over letters, digits and
// "$@#", a number over digits alone.
void WarnLargeVariables(const CScriptLoader& loader, const CTextReader& reader, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      continue;
    }
    if (!IsNameCharacter(c)) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && IsNameCharacter(text[i])) ++i;
    if (c != '@' && c != '$') {
      if (c != '#' && !IsCall(text, i)) {
        loader.Warn(reader, text.substr(start, i - start) + " is no variable and reads 0 (the variables are @N and $N)");
      }
      continue;
    }
    uint32_t number = 0;
    for (size_t k = start + 1; k < i && text[k] >= '0' && text[k] <= '9' && number <= kLastVariable; ++k) {
      number = number * 10 + static_cast<uint32_t>(text[k] - '0');
    }
    if (number > kLastVariable) {
      loader.Warn(reader, text.substr(start, i - start) + " is past " + c + std::to_string(kLastVariable) +
                              " and stops the game when it is read");
    }
  }
}

// Whether the "=" at the offset stands alone, as the expression's longest-match tokens read it,
// and is no part of "==", "<=", "+=" and the like.
bool IsLoneEquals(const std::string& text, size_t at) {
  static constexpr std::string_view kBefore = "=<>!+-*/%";
  if (at + 1 < text.size() && text[at + 1] == '=') return false;
  return at == 0 || kBefore.find(text[at - 1]) == std::string_view::npos;
}

bool NextIsOperator(CTextReader& reader, const char* op) {
  std::string token;
  return reader.PeekToken(token) == kTokenOperator && token == op;
}

}  // namespace

std::string ReadConditionText(CTextReader& reader) {
  const std::string rest(reader.GetCursor(), reader.GetTextEnd());
  CExpressionEvaluator evaluator;
  evaluator.SetVariablePrefixes("$@#");
  evaluator.CheckSyntax(rest);
  std::string expression = rest.substr(0, evaluator.GetParsedLength());
  CTokenPosition position = reader.SavePosition();
  position.offset += expression.size();
  for (size_t at = expression.find("\r\n"); at != std::string::npos; at = expression.find("\r\n", at + 2)) {
    ++position.line;
  }
  reader.RestorePosition(position);
  return expression;
}

std::string DescribeAssignmentInCondition(const std::string& condition) {
  for (size_t at = condition.find('='); at != std::string::npos; at = condition.find('=', at + 1)) {
    if (!IsLoneEquals(condition, at)) {
      // "==" and the like are one token: the next "=" starts after it.
      while (at + 1 < condition.size() && condition[at + 1] == '=') ++at;
      continue;
    }
    const size_t first = condition.find_first_not_of(" \t\r\n");
    const size_t last = condition.find_last_not_of(" \t\r\n");
    return "the condition " + QuoteForDetail(condition.substr(first, last - first + 1)) +
           " assigns with \"=\": it sets the variable and reads the value set (to compare, write \"==\")";
  }
  return {};
}

void CScriptLoader::WarnOfAssignment(const CTextReader& reader, const std::string& condition) const {
  const std::string warning = DescribeAssignmentInCondition(condition);
  if (!warning.empty()) Warn(reader, warning);
}

void CScriptLoader::ReadCondition(CTextReader& reader, std::string& text) {
  // The evaluator refuses a malformed expression with its own box: this names what it read.
  const CErrorSubjectScope subject([this, &reader] {
    return (m_command.empty() ? std::string() : m_command + " ") + "expression " + QuoteForDetail(RestOfLine(reader));
  });
  const std::string expression = ReadConditionText(reader);
  text += expression;
  WarnLargeVariables(*this, reader, expression);
}

// "(" condition ")"
void CScriptLoader::ReadParenthesizedCondition(CTextReader& reader, std::string& condition) {
  ExpectOperator(reader, kScenarioCompilerFile, kLineConditionOpen, "(", "before the condition");
  ReadCondition(reader, condition);
  WarnOfAssignment(reader, condition);
  ExpectOperator(reader, kScenarioCompilerFile, kLineConditionClose, ")", "after the condition");
}

// if -> "if" "(" condition ")" statement [ "else" statement ]
void CScriptLoader::CompileIf(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string condition;
  ReadParenthesizedCondition(reader, condition);
  const std::set<std::string> before = m_createdNames;
  std::unique_ptr<CScriptMethod> then = CompileScratchStatement(reader);
  std::set<std::string> reached = std::exchange(m_createdNames, before);
  std::unique_ptr<CScriptMethod> otherwise;
  std::string token;
  if (reader.PeekToken(token) == kTokenIdentifier && token == "else") {
    reader.SkipToken();
    // The statement after "else" stands at the level of the "if": a chain of "else if" is no nesting.
    struct CSameLevel {
      int& depth;
      ~CSameLevel() { ++depth; }
    } level{--m_nesting};
    otherwise = CompileScratchStatement(reader);
  }
  m_createdNames.merge(reached);
  const int32_t n = then->GetCodeSize();
  const int32_t m = otherwise ? otherwise->GetCodeSize() : 0;
  method.AppendInstruction(std::make_unique<CScenarioConditionalSkip>(condition, m > 0 ? n + 1 : n));
  then->MoveCodeTo(method);
  if (m == 0) return;
  method.AppendInstruction(std::make_unique<CJumpInstruction>(m, true));
  otherwise->MoveCodeTo(method);
}

// for -> "for" "(" [init] ";" [condition] ";" [step] ")" statement
void CScriptLoader::CompileFor(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string init, condition, step;
  ExpectOperator(reader, kScenarioCompilerFile, kLineForOpen, "(", "after for");
  if (!NextIsOperator(reader, ";")) ReadCondition(reader, init);
  ExpectOperator(reader, kScenarioCompilerFile, kLineForInit, ";", "after the start of the for");
  if (!NextIsOperator(reader, ";")) ReadCondition(reader, condition);
  WarnOfAssignment(reader, condition);
  ExpectOperator(reader, kScenarioCompilerFile, kLineForCondition, ";", "after the condition of the for");
  if (!NextIsOperator(reader, ")")) ReadCondition(reader, step);
  ExpectOperator(reader, kScenarioCompilerFile, kLineForClose, ")", "after the step of the for");
  std::unique_ptr<CScriptMethod> body = CompileScratchStatement(reader);
  const int32_t n = body->GetCodeSize();
  method.AppendInstruction(std::make_unique<CScenarioOperateInstruction>(init));
  method.AppendInstruction(std::make_unique<CScenarioConditionalSkip>(condition, n + 2));
  body->MoveCodeTo(method);
  method.AppendInstruction(std::make_unique<CScenarioOperateInstruction>(step));
  method.AppendInstruction(std::make_unique<CJumpInstruction>(-(n + 3), true));
}

// while -> "while" "(" condition ")" statement
void CScriptLoader::CompileWhile(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string condition;
  ReadParenthesizedCondition(reader, condition);
  std::unique_ptr<CScriptMethod> body = CompileScratchStatement(reader);
  const int32_t n = body->GetCodeSize();
  body->AppendInstruction(std::make_unique<CJumpInstruction>(-(n + 2), true));
  method.AppendInstruction(std::make_unique<CScenarioConditionalSkip>(condition, n + 1));
  body->MoveCodeTo(method);
}

// do -> "do" statement "while" "(" condition ")"
void CScriptLoader::CompileDoWhile(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::unique_ptr<CScriptMethod> body = CompileScratchStatement(reader);
  std::string word;
  const int kind = reader.NextToken(word);
  if (kind != kTokenIdentifier || word != "while")
    RefuseToken(kScenarioCompilerFile, kLineDoWhile, "while after the statement of the do", kind, word);
  std::string condition;
  ReadParenthesizedCondition(reader, condition);
  const int32_t n = body->GetCodeSize();
  body->MoveCodeTo(method);
  method.AppendInstruction(std::make_unique<CScenarioConditionalSkip>(condition, 1));
  method.AppendInstruction(std::make_unique<CJumpInstruction>(-(n + 2), true));
}

// Operate "(" EXPRESSION ")" ";"
void CScriptLoader::CompileOperate(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string expression;
  ReadScenarioArguments(*this, reader, {{ArgCondition, "EXPRESSION", expression}});
  method.AppendInstruction(std::make_unique<CScenarioOperateInstruction>(expression));
}

}  // namespace kvq
