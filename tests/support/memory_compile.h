#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "script/compiler/script_class.h"

namespace kvq {
class CFilePath;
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
// Puts the class that compile makes into the run's shared classes under the path, held by no
// registry, unless the path is cached already: registries that ask for the path find it there.
void ShareClass(const CFilePath& path, const std::function<std::unique_ptr<CScriptClass>()>& compile);

}  // namespace kvq::test
