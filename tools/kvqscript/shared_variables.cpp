/*
 * Reads variable declarations into two tables, m_shared and m_play, and refuses a faulty one with
 * its line number. LoadDefinitions takes one declaration per turn of its loop, token by token, and
 * stores the variable only when all of it has passed. A throw therefore leaves the earlier
 * declarations in the tables and the faulty one out.
 */
#include "tools/kvqscript/shared_variables.h"

#include <stdexcept>
#include <string>

#include "engine/system_functions.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/text_reader.h"
#include "script/compiler/script_compiler.h"
#include "tools/kvqscript/loose_script_loader.h"

namespace kvq {

namespace {

[[noreturn]] void Refuse(const CTextReader& reader, const char* what) {
  throw std::runtime_error("System/Data.def line " + std::to_string(reader.GetLine()) + ": " + what);
}

}  // namespace

CScreenNames::CScreenNames() { RegisterSystemFunctions(); }

void CScreenNames::CallStructFunction(CVariant&, CVariableTable&, const std::string&, const CFunctionCall&) {
  throw CException_Operate();
}

void CScreenNames::LoadDefinitions(const CFilePath& path) {
  std::string text;
  if (!ReadLooseText(path, text)) throw std::runtime_error("cannot read " + path.GetRelativePath());
  CTextReader reader(text, true);
  reader.SetOperators(InitDefaultOperators());
  // The compiler is made just for its ParseLiteral, which reads the constant after "=".
  CScriptCompiler compiler(nullptr, nullptr, 500);
  std::string word;
  while (reader.NextToken(word) != kReadEndOfText) {
    if (word != "share" && word != "play") Refuse(reader, "\"share\" or \"play\" expected");
    CVariableTable& table = word == "share" ? m_shared : m_play;
    std::string typeWord;
    if (reader.ReadIdentifier(typeWord) != kReadSuccess) Refuse(reader, "a type of a single value expected");
    const int32_t kind = CScriptCompiler::TypeNameToKind(typeWord, nullptr);
    // Unknown type names, void and containers are refused, so int passes and vector does not.
    if (kind == kKindNone || kind == kKindVoid || IsContainerKind(kind)) Refuse(reader, "a type of a single value expected");
    std::string name;
    if (reader.ExpectOperator("$") != kReadSuccess) Refuse(reader, "\"$\" expected");
    if (reader.ReadIdentifier(name) != kReadSuccess) Refuse(reader, "a name expected");
    if (reader.ExpectOperator("=") != kReadSuccess) Refuse(reader, "\"=\" expected");
    CVariant value;
    compiler.ParseLiteral(reader, value);
    if (reader.ExpectOperator(";") != kReadSuccess) Refuse(reader, "\";\" expected");
    const CScriptType type(kind);
    // A variant takes a constant of any type that gets this far. Other types must match exactly,
    // with no conversion: an int constant is refused for a float variable.
    if (kind != kKindVariant && !value.GetType().Equals(type)) Refuse(reader, "a type of a single value expected");
    // Both tables are searched, so a name cannot be in "share" and "play" at once.
    // FindOuterVariable answers from m_shared alone, so "play" names are not found through it.
    if (m_shared.HasVariable(name) || m_play.HasVariable(name)) Refuse(reader, "a name declared twice");
    table.SetVariable(name, CVariable(type, value));
  }
}

}  // namespace kvq
