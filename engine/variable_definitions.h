#pragma once

#include "script/values/variable_table.h"

namespace kvq {

class CFilePath;
class CTextReader;

// The script variables that System/Data.def declares: the shared ones, which
// seed the shared data, and the play ones, which are checked and kept. One
// name has one declaration across both scopes.
class CVariableDefinitions {
 public:
  CVariableDefinitions() = default;
  CVariableDefinitions(const CVariableDefinitions&) = delete;
  CVariableDefinitions& operator=(const CVariableDefinitions&) = delete;
  virtual ~CVariableDefinitions() = default;

  void Clear();
  // Empties both tables, then reads the file from the System archive (never a
  // loose file). A file that cannot be read and every error in its text end
  // the program after their boxes.
  void Load(const CFilePath& path);

  const CVariableTable& GetShareDeclarations() const { return m_share; }
  const CVariableTable& GetPlayDeclarations() const { return m_play; }

 private:
  void Parse(CTextReader& reader);
  // One declaration after its scope word.
  void ParseDeclaration(CTextReader& reader, CVariableTable& table);

  CVariableTable m_share;
  CVariableTable m_play;
};

}  // namespace kvq
