#pragma once

#include <string>

#include "engine/screen.h"
#include "foundation/file_path.h"
#include "script/values/script_object.h"
#include "script/values/variable_table.h"

namespace kvq {

// What an engine screen offers a script compiled for it: version 500 and, beyond its own names,
// the game's shared variables declared in System/Data.def and the system functions, answered by
// a screen that is never started.
class CScreenNames : public CObjectScope, public CFunctionResolver {
 public:
  CScreenNames();

  CVariable* FindVariable(const std::string&) override { return nullptr; }
  const CStructDeclaration* FindStruct(const std::string&) override { return nullptr; }
  CVariable* FindOuterVariable(const std::string& name) override { return m_shared.Find(name); }
  int32_t GetScriptVersion() override { return 500; }

  bool HasFunction(const std::string& name) override { return m_screen.HasSystemFunction(name); }
  CScriptType GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) override {
    return m_screen.GetSystemFunctionType(name, argumentTypes);
  }
  bool GetSideEffect(const std::string& name, bool& flag) override { return m_screen.GetSystemFunctionFlag(name, flag); }
  void CallFunction(CVariant& result, const CFunctionCall& call) override {
    m_screen.CallSystemFunction(result, call.name, call.arguments);
  }
  // A screen has no struct functions of its own.
  void CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                          const CFunctionCall& call) override;

  // Reads the "share" declarations of a definition file:
  //   ("share" | "play") type "$" name "=" constant ";"
  // A value that is not a constant shows the compiler's box; any other fault throws
  // std::runtime_error.
  void LoadDefinitions(const CFilePath& path);

 private:
  CScreen m_screen{CFilePath(""), ""};
  CVariableTable m_shared;
  CVariableTable m_play;
};

}  // namespace kvq
