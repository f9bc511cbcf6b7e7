#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "game/scenario/flow_statement.h"

namespace kvq {

class CTextReader;

// Reads the flow file (System/Scene.txt) into its flat list of nodes: any number of "scene"
// blocks of entries, if/else, while, operate and end, and "#base_path" directives that set the
// folder that entry paths are taken from. Every mistake is a fatal "Sintax Error" box with the
// flow's file code and the line of the rule that refused it, and a detail line that says what.
class CFlowFileReader : public IErrorPlace {
 public:
  // Blocks and block statements nest at most this deep, so that hostile text cannot exhaust
  // the stack: a level takes under 500 bytes of it, under 2 KB in sanitizer builds, so the
  // deepest file uses at most half of the usual 8 MB main thread's stack. An else-if chain is
  // one level however long.
  static constexpr int kMaxNesting = 2048;
  // What CompileFlowStatement met.
  enum StatementResult : int { kStatementDone = 0, kBlockClosed = 1, kEndOfText = 2 };

  // Reads the file from the data archives (a failed read is the fatal load error) and parses it.
  void Load(const CFilePath& path, FlowStatements& nodes);
  // Parses Shift_JIS text as the file at the directory (which ends with "\\") would be parsed;
  // refusals name the file as fileName.
  void Parse(const std::string& text, const std::string& directory, FlowStatements& nodes,
             const std::string& fileName = "System/Scene.txt");
  bool GetErrorPlace(std::string& file, int& line) const override;
  // Hears what the game accepts but a game maker almost never means: the line and the text (UTF-8).
  void SetWarningSink(std::function<void(int line, const std::string& text)> sink) { m_warnings = std::move(sink); }

 private:
  void ParseFlowFile(CTextReader& reader, FlowStatements& nodes);
  void ReadBasePath(CTextReader& reader);
  // The statements up to the "}" that closes a block whose "{" was read.
  void ReadBlockBody(CTextReader& reader, FlowStatements& nodes);
  StatementResult CompileFlowStatement(CTextReader& reader, FlowStatements& nodes);
  void CompileEntry(CTextReader& reader, FlowStatements& nodes);
  StatementResult CompileIf(CTextReader& reader, FlowStatements& nodes);
  StatementResult CompileWhile(CTextReader& reader, FlowStatements& nodes);
  void CompileOperate(CTextReader& reader, FlowStatements& nodes);
  // "(" condition ")" after the word; an empty condition is the line given.
  std::string ReadParenthesizedCondition(CTextReader& reader, const char* word, int emptyLine);
  // A double-quoted path as written: the entry's argument of that name.
  std::string ReadPath(CTextReader& reader, const std::string& argument);
  // A path as written joined to the current base path.
  CFilePath FromBasePath(const std::string& written) const;
  // Warns of a label that an earlier entry has.
  void NoteLabel(const std::string& label, int line);
  void ExpectSemicolon(CTextReader& reader);

  std::string m_fileName;
  const CTextReader* m_reader = nullptr;
  std::string m_directory;
  std::string m_basePath;
  int m_nesting = 0;
  std::function<void(int line, const std::string& text)> m_warnings;
  // The labels of the entries read so far, with their lines.
  std::map<std::string, int> m_labels;
};

}  // namespace kvq
