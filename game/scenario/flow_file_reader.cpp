#include "game/scenario/flow_file_reader.h"

#include <cstdint>
#include <utility>

#include "foundation/error_box.h"
#include "foundation/file_stream.h"
#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "game/scenario/script_loader.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kFlowFile = 30024;

// Fixed report lines of the flow file.
enum : int {
  kLineLoad = 424,
  kLineTopReader = 451,
  kLineSceneOpen = 457,
  kLineDirectiveEnd = 463,
  kLineDirectiveReader = 464,
  kLineBasePathEmpty = 470,
  kLineDirectiveWord = 475,
  kLineTopToken = 480,
  kLineBlockEnd = 492,
  kLineNesting = 493,
  kLineIfEmpty = 505,
  kLineWhileEmpty = 543,
  kLineOperateEmpty = 570,
  kLineStraySemicolon = 601,
  kLineStrayComma = 605,
  kLineLabelWord = 632,
  kLineLabelClose = 636,
  kLineMovieCommaClose = 673,
  kLineMovieComma = 674,
  kLineSemicolon = 679,
  kLineArgumentsOpen = 684,
  kLineArgumentsClose = 726,
  kLineBasePathString = 782,
  kLinePathString = 790,
  kLineFlowConditionOpen = 800,
  kLineFlowConditionClose = 802,
};

bool IsOperator(int kind, const std::string& text, const char* op) { return kind == kTokenOperator && text == op; }

bool IsWord(int kind, const std::string& text, const char* word) { return kind == kTokenIdentifier && text == word; }

bool IsReaderError(int kind) { return kind == kReadNoMatch || kind == kReadBadLiteral; }

bool PeekIsOperator(CTextReader& reader, const char* op) {
  std::string token;
  return IsOperator(reader.PeekToken(token), token, op);
}

// Counts the nesting of blocks and block statements for as long as it lives.
class CNestingScope {
 public:
  CNestingScope(int& depth, int limit) : m_depth(depth) {
    if (++m_depth > limit) RaiseScriptSyntaxError(kFlowFile, kLineNesting);
  }
  ~CNestingScope() { --m_depth; }
  CNestingScope(const CNestingScope&) = delete;
  CNestingScope& operator=(const CNestingScope&) = delete;

 private:
  int& m_depth;
};

}  // namespace

void CFlowFileReader::Load(const CFilePath& path, FlowStatements& nodes) {
  CFileStream stream;
  const int result = stream.Load(path, false);
  if (result != 0) RaiseLoadError(kFlowFile, kLineLoad, static_cast<uint32_t>(result));
  const std::string text(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
  Parse(text, path.GetDirectory() + "\\", nodes);
}

void CFlowFileReader::Parse(const std::string& text, const std::string& directory, FlowStatements& nodes) {
  m_directory = directory;
  m_basePath = directory;
  m_nesting = 0;
  CTextReader reader(text, true);
  reader.SetOperators(InitDefaultOperators());
  ParseFlowFile(reader, nodes);
}

// file -> { "scene" "{" statements "}" | "#" "base_path" STRING }
void CFlowFileReader::ParseFlowFile(CTextReader& reader, FlowStatements& nodes) {
  for (;;) {
    std::string token;
    const int kind = reader.NextToken(token);
    if (kind == kReadEndOfText) return;
    if (IsReaderError(kind)) RaiseScriptSyntaxError(kFlowFile, kLineTopReader);
    if (IsWord(kind, token, "scene")) {
      if (reader.ExpectOperator("{") != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineSceneOpen);
      ReadBlockBody(reader, nodes);
    } else if (IsOperator(kind, token, "#")) {
      ReadBasePath(reader);
    } else {
      RaiseScriptSyntaxError(kFlowFile, kLineTopToken);
    }
  }
}

void CFlowFileReader::ReadBasePath(CTextReader& reader) {
  std::string word;
  const int kind = reader.NextToken(word);
  if (kind == kReadEndOfText) RaiseScriptSyntaxError(kFlowFile, kLineDirectiveEnd);
  if (IsReaderError(kind)) RaiseScriptSyntaxError(kFlowFile, kLineDirectiveReader);
  if (!IsWord(kind, word, "base_path")) RaiseScriptSyntaxError(kFlowFile, kLineDirectiveWord);
  std::string directory;
  if (reader.ReadStringLiteral(directory) != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineBasePathString);
  if (directory.empty()) RaiseScriptSyntaxError(kFlowFile, kLineBasePathEmpty);
  m_basePath = CombinePath(m_directory, directory);
}

void CFlowFileReader::ReadBlockBody(CTextReader& reader, FlowStatements& nodes) {
  const CNestingScope nesting(m_nesting, kMaxNesting);
  for (;;) {
    const StatementResult result = CompileFlowStatement(reader, nodes);
    if (result == kBlockClosed) return;
    if (result == kEndOfText) RaiseScriptSyntaxError(kFlowFile, kLineBlockEnd);
  }
}

CFlowFileReader::StatementResult CFlowFileReader::CompileFlowStatement(CTextReader& reader, FlowStatements& nodes) {
  std::string token;
  const int kind = reader.NextToken(token);
  if (kind == kReadEndOfText) return kEndOfText;
  if (IsReaderError(kind)) RaiseScriptSyntaxError(kFlowFile, kLineTopReader);
  if (IsOperator(kind, token, "}")) return kBlockClosed;
  if (IsOperator(kind, token, "{")) {
    ReadBlockBody(reader, nodes);
  } else if (IsOperator(kind, token, "[")) {
    CompileEntry(reader, nodes);
  } else if (IsWord(kind, token, "if")) {
    return CompileIf(reader, nodes);
  } else if (IsWord(kind, token, "while")) {
    return CompileWhile(reader, nodes);
  } else if (IsWord(kind, token, "operate")) {
    CompileOperate(reader, nodes);
  } else if (IsWord(kind, token, "end")) {
    ExpectSemicolon(reader);
    nodes.push_back(std::make_unique<CFlowEnd>());
  } else if (IsOperator(kind, token, ";")) {
    RaiseScriptSyntaxError(kFlowFile, kLineStraySemicolon);
  } else if (IsOperator(kind, token, ",")) {
    RaiseScriptSyntaxError(kFlowFile, kLineStrayComma);
  }
  // "goto" is reserved: the word, like any other token, is passed over.
  return kStatementDone;
}

// entry -> "[" [LABEL] "]" ( "KVQ" "(" PATH ")" | "Movie" "(" PATH "," PATH ")" ) ";"
void CFlowFileReader::CompileEntry(CTextReader& reader, FlowStatements& nodes) {
  std::string label;
  if (!PeekIsOperator(reader, "]")) {
    if (reader.ReadIdentifier(label) != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineLabelWord);
  }
  if (reader.ExpectOperator("]") != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineLabelClose);
  std::string word;
  const int kind = reader.NextToken(word);
  const bool scenario = IsWord(kind, word, "KVQ");
  if (!scenario && !IsWord(kind, word, "Movie")) return;
  if (reader.ExpectOperator("(") != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineArgumentsOpen);
  const CFilePath first = ReadPath(reader);
  if (scenario) {
    if (reader.ExpectOperator(")") != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineArgumentsClose);
    ExpectSemicolon(reader);
    nodes.push_back(std::make_unique<CFlowScenarioEntry>(label, first));
    return;
  }
  std::string comma;
  const int commaKind = reader.NextToken(comma);
  if (IsOperator(commaKind, comma, ")")) RaiseScriptSyntaxError(kFlowFile, kLineMovieCommaClose);
  if (!IsOperator(commaKind, comma, ",")) RaiseScriptSyntaxError(kFlowFile, kLineMovieComma);
  const CFilePath second = ReadPath(reader);
  if (reader.ExpectOperator(")") != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineArgumentsClose);
  ExpectSemicolon(reader);
  nodes.push_back(std::make_unique<CFlowMovieEntry>(label, first, second));
}

// if -> "if" "(" condition ")" statement [ "else" statement ]
CFlowFileReader::StatementResult CFlowFileReader::CompileIf(CTextReader& reader, FlowStatements& nodes) {
  const CNestingScope nesting(m_nesting, kMaxNesting);
  std::string condition = ReadParenthesizedCondition(reader, kLineIfEmpty);
  FlowStatements then;
  StatementResult result = CompileFlowStatement(reader, then);
  FlowStatements otherwise;
  std::string word;
  if (result == kStatementDone && IsWord(reader.PeekToken(word), word, "else")) {
    reader.SkipToken();
    result = CompileFlowStatement(reader, otherwise);
  }
  const auto n = static_cast<int32_t>(then.size());
  const auto m = static_cast<int32_t>(otherwise.size());
  nodes.push_back(std::make_unique<CFlowConditionalSkip>(std::move(condition), m > 0 ? n + 1 : n));
  for (auto& node : then) nodes.push_back(std::move(node));
  if (m > 0) {
    nodes.push_back(std::make_unique<CFlowJump>(m, true));
    for (auto& node : otherwise) nodes.push_back(std::move(node));
  }
  return result;
}

// while -> "while" "(" condition ")" statement
CFlowFileReader::StatementResult CFlowFileReader::CompileWhile(CTextReader& reader, FlowStatements& nodes) {
  const CNestingScope nesting(m_nesting, kMaxNesting);
  std::string condition = ReadParenthesizedCondition(reader, kLineWhileEmpty);
  FlowStatements body;
  const StatementResult result = CompileFlowStatement(reader, body);
  const auto n = static_cast<int32_t>(body.size());
  nodes.push_back(std::make_unique<CFlowConditionalSkip>(std::move(condition), n + 1));
  for (auto& node : body) nodes.push_back(std::move(node));
  nodes.push_back(std::make_unique<CFlowJump>(-(n + 2), true));
  return result;
}

// operate -> "operate" EXPRESSION ";"
void CFlowFileReader::CompileOperate(CTextReader& reader, FlowStatements& nodes) {
  if (PeekIsOperator(reader, ";")) RaiseScriptSyntaxError(kFlowFile, kLineOperateEmpty);
  std::string expression = ReadConditionText(reader);
  ExpectSemicolon(reader);
  nodes.push_back(std::make_unique<CFlowOperate>(std::move(expression)));
}

std::string CFlowFileReader::ReadParenthesizedCondition(CTextReader& reader, int emptyLine) {
  if (reader.ExpectOperator("(") != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineFlowConditionOpen);
  if (PeekIsOperator(reader, ")")) RaiseScriptSyntaxError(kFlowFile, emptyLine);
  std::string condition = ReadConditionText(reader);
  if (reader.ExpectOperator(")") != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineFlowConditionClose);
  return condition;
}

CFilePath CFlowFileReader::ReadPath(CTextReader& reader) {
  std::string text;
  if (reader.ReadStringLiteral(text) != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLinePathString);
  return CFilePath(CombinePath(m_basePath, text));
}

void CFlowFileReader::ExpectSemicolon(CTextReader& reader) {
  if (reader.ExpectOperator(";") != kReadSuccess) RaiseScriptSyntaxError(kFlowFile, kLineSemicolon);
}

}  // namespace kvq
