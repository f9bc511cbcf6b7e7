// The select and skipable blocks. Each compiles its statements into scratch methods first and
// then lays them out between guarding instructions, so that control flow at run time is nothing
// but relative jumps within one body.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_reader.h"
#include "game/scenario/scenario_file_codes.h"
#include "game/scenario/scenario_refusals.h"
#include "game/scenario/script_loader.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/select_instruction.h"
#include "script/runtime/skippable_region.h"
#include "script/runtime/statement_instructions.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Fixed report lines of the select block.
enum : int {
  kLineSelectOpen = 411,
  kLineCaseEmpty = 436,
  kLineCaseTwice = 438,
  kLineCaseColon = 444,
  kLineSelectEmpty = 453,
  kLineSelectToken = 492,
  kLineSelectEnd = 496,
};

struct SelectCase {
  std::string label;
  std::unique_ptr<CScriptMethod> body;
};

}  // namespace

// select -> "select" "{" { "case" LABEL ":" statement } "}"
void CScriptLoader::CompileSelect(CTextReader& reader, CScriptMethod& method, int32_t) {
  if (reader.ExpectOperator("{") != kReadSuccess)
    RefuseNextToken(kScenarioCompilerFile, kLineSelectOpen, "\"{\" after select", reader);
  std::vector<SelectCase> cases;
  std::set<std::string> labels;
  const std::set<std::string> before = m_createdNames;
  std::set<std::string> reached;
  std::string token;
  for (;;) {
    const int kind = reader.NextToken(token);
    static constexpr const char* kCaseWords = "case or the \"}\" that closes the select";
    if (kind == kReadEndOfText) RefuseToken(kScenarioCompilerFile, kLineSelectEnd, kCaseWords, kind, token);
    if (kind == kTokenOperator && token == "}") break;
    if (kind != kTokenIdentifier || token != "case")
      RefuseToken(kScenarioCompilerFile, kLineSelectToken, kCaseWords, kind, token);
    std::string label;
    const int labelKind = reader.NextToken(label);
    if (labelKind == kReadEndOfText || labelKind == kReadNoMatch || labelKind == kReadBadLiteral) label.clear();
    if (label.empty()) RefuseToken(kScenarioCompilerFile, kLineCaseEmpty, "the label of the case", labelKind, label);
    NoteSelected(reader, label);
    if (!labels.insert(label).second)
      RaiseScriptSyntaxError(kScenarioCompilerFile, kLineCaseTwice,
                             "this select has a case " + QuoteForDetail(label) + " already");
    if (reader.ExpectOperator(":") != kReadSuccess)
      RefuseNextToken(kScenarioCompilerFile, kLineCaseColon, "\":\" after the case label", reader);
    m_createdNames = before;
    cases.push_back({label, CompileScratchStatement(reader)});
    reached.merge(m_createdNames);
  }
  m_createdNames = std::move(reached);
  if (cases.empty()) RaiseScriptSyntaxError(kScenarioCompilerFile, kLineSelectEmpty, "the select has no case");
  // Case i begins F(i) entries after the select; a jump after every case but the last lands
  // on the entry after the last case.
  int32_t total = static_cast<int32_t>(cases.size()) - 1;
  for (const SelectCase& entry : cases) total += entry.body->GetCodeSize();
  auto select = std::make_unique<CSelectInstruction>();
  std::vector<int32_t> starts;
  int32_t start = 0;
  for (const SelectCase& entry : cases) {
    starts.push_back(start);
    select->AddChoice(entry.label, start);
    start += entry.body->GetCodeSize() + 1;
  }
  method.AppendInstruction(std::move(select));
  for (size_t i = 0; i < cases.size(); ++i) {
    const int32_t size = cases[i].body->GetCodeSize();
    cases[i].body->MoveCodeTo(method);
    if (i + 1 < cases.size()) method.AppendInstruction(std::make_unique<CJumpInstruction>(total - starts[i] - size - 1, true));
  }
}

// skipable -> "skipable" statement
void CScriptLoader::CompileSkipable(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::unique_ptr<CScriptMethod> body = CompileScratchStatement(reader);
  method.AppendInstruction(std::make_unique<CSkippableRegion>(body->GetCodeSize()));
  body->MoveCodeTo(method);
  method.AppendInstruction(std::make_unique<CSkippableEndMarker>());
}

}  // namespace kvq
