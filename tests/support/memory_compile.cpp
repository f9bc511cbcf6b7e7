/*
 * Compiles scripts straight from strings, with a loader that lives only as long as one
 * compilation. The overload that returns a class allocates it and hands it to the one that fills a
 * class given by the caller; ShareClass puts such a class into the shared cache.
 */
#include "tests/support/memory_compile.h"

#include "foundation/file_path.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/shared_class_cache.h"
#include "tests/support/memory_script_loader.h"

namespace kvq::test {

void CompileFromMemory(const std::map<std::string, std::string>& files, const std::string& name,
                       CObjectScope* variables, CFunctionResolver* functions, int32_t version, CScriptClass& compiled) {
  CMemoryScriptLoader loader;
  for (const auto& [file, text] : files) loader.Add(file, text);
  CScriptCompiler compiler(variables, functions, version);
  compiler.SetFileLoader(&loader);
  compiler.Compile(CFilePath(name), compiled);
}

std::unique_ptr<CScriptClass> CompileFromMemory(const std::map<std::string, std::string>& files, const std::string& name,
                                                CObjectScope* variables, CFunctionResolver* functions, int32_t version) {
  auto compiled = std::make_unique<CScriptClass>();
  CompileFromMemory(files, name, variables, functions, version, *compiled);
  return compiled;
}

void ShareClass(const CFilePath& path, const std::function<std::unique_ptr<CScriptClass>()>& compile) {
  CSharedClassCache& cache = GetSharedClassCache();
  const CSharedClassCache::Key& key = path.GetLowerFullPath();
  // A negative count means the path isn't cached; zero means cached but held by nobody, so compile
  // doesn't run again for it.
  if (cache.GetReferenceCount(key) >= 0) return;
  cache.Add(key, compile());
  // Gives back the reference that Add took, so the class stays cached with no holder.
  cache.Release(key);
}

}  // namespace kvq::test
