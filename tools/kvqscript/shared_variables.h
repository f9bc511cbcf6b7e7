#pragma once

#include <string>

#include "script/values/script_object.h"
#include "script/values/variable_table.h"

namespace kvq {

class CFilePath;

// What an engine screen offers a script compiled for it: version 500 and, beyond its own names,
// the game's shared variables declared in System/Data.def.
class CScreenNames : public CObjectScope {
 public:
  CVariable* FindVariable(const std::string&) override { return nullptr; }
  const CStructDeclaration* FindStruct(const std::string&) override { return nullptr; }
  CVariable* FindOuterVariable(const std::string& name) override { return m_shared.Find(name); }
  int32_t GetScriptVersion() override { return 500; }

  // Reads the "share" declarations of a definition file:
  //   ("share" | "play") type "$" name "=" constant ";"
  // A value that is not a constant shows the compiler's box; any other fault throws
  // std::runtime_error.
  void LoadDefinitions(const CFilePath& path);

 private:
  CVariableTable m_shared;
  CVariableTable m_play;
};

}  // namespace kvq
