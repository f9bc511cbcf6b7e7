#pragma once

#include <ostream>

namespace kvq {

class CScriptClass;
class CScriptType;

// The type as a script declares it: int, vector<string>, a struct's name.
std::string ScriptTypeText(const CScriptType& type);
// Lists the class's version, member declarations, motions and functions with their code
// entries, then its structs and nested classes.
void DumpScriptClass(const CScriptClass& scriptClass, std::ostream& out);

}  // namespace kvq
