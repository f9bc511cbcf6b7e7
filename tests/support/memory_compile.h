#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "script/compiler/script_class.h"

namespace kvq {
class CFunctionResolver;
class CObjectScope;
}  // namespace kvq

namespace kvq::test {

// Compiles one of the files (name, UTF-8 text) into compiled, as a registry of an owner with
// those names and that script version would; the other files are there to be included. A
// refusal leaves in compiled what was compiled before it.
void CompileFromMemory(const std::map<std::string, std::string>& files, const std::string& name,
                       CObjectScope* variables, CFunctionResolver* functions, int32_t version, CScriptClass& compiled);
std::unique_ptr<CScriptClass> CompileFromMemory(const std::map<std::string, std::string>& files, const std::string& name,
                                                CObjectScope* variables, CFunctionResolver* functions, int32_t version);

}  // namespace kvq::test
