/*
 * Maps script paths to compiled classes for one owner. GetClass looks in the registry's own
 * entries, then in the shared cache, and compiles only when both miss. Shared classes are held by
 * the cache and given back by key, while unshared ones live in their entry. SetOwner has to come
 * before the first compile for the owner's names to be seen.
 */
#include "script/compiler/class_registry.h"

#include <utility>

#include "foundation/file_path.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/shared_class_cache.h"
#include "script/values/script_object.h"

namespace kvq {

CClassRegistry::CClassRegistry(CSharedClassCache* cache) : m_cache(cache ? *cache : GetSharedClassCache()) {}

CClassRegistry::~CClassRegistry() { Clear(); }

void CClassRegistry::SetOwner(CObjectScope* variables, CFunctionResolver* functions) {
  m_ownerVariables = variables;
  m_ownerFunctions = functions;
}

CScriptClass* CClassRegistry::Find(const CFilePath& path) const {
  const auto it = m_entries.find(path.GetLowerFullPath());
  return it == m_entries.end() ? nullptr : it->second.scriptClass;
}

CScriptClass* CClassRegistry::GetClass(const CFilePath& path) {
  const std::string& key = path.GetLowerFullPath();
  // This inserts an empty entry at once. The reference survives further insertions because
  // std::map does not move its elements. If compiling throws, the null class remains, Find still
  // answers null and the next call tries again.
  Entry& entry = m_entries[key];
  if (entry.scriptClass) return entry.scriptClass;
  if (CScriptClass* cached = m_cache.Find(key)) {
    // Marking the entry shared makes ReleaseEntry give the class back to the cache later.
    entry = Entry{true, cached, nullptr};
    return cached;
  }
  auto compiled = std::make_unique<CScriptClass>();
  CScriptCompiler compiler(m_ownerVariables, m_ownerFunctions,
                           m_ownerVariables ? m_ownerVariables->GetScriptVersion() : 0);
  compiler.Compile(path, *compiled);
  // The plain pointer is taken before ownership moves into the cache.
  CScriptClass* result = compiled.get();
  m_cache.Add(key, std::move(compiled));
  entry = Entry{true, result, nullptr};
  return result;
}

void CClassRegistry::Add(const CFilePath& path, std::unique_ptr<CScriptClass> scriptClass, bool shared) {
  const std::string& key = path.GetLowerFullPath();
  const auto it = m_entries.find(key);
  if (it != m_entries.end()) {
    // The old class is released before the new one enters the cache; the other way round, the
    // release by key would hit the newcomer.
    ReleaseEntry(key, it->second);
    m_entries.erase(it);
  }
  Entry entry;
  entry.shared = shared;
  entry.scriptClass = scriptClass.get();
  if (shared) {
    m_cache.Add(key, std::move(scriptClass));
  } else {
    entry.own = std::move(scriptClass);
  }
  m_entries[key] = std::move(entry);
}

void CClassRegistry::ReleaseEntry(const std::string& key, Entry& entry) {
  // An entry left empty by a failed compile has no class, so nothing is released for it.
  if (entry.shared && entry.scriptClass) m_cache.Release(key);
  entry.own.reset();
  entry.scriptClass = nullptr;
}

void CClassRegistry::Clear() {
  for (auto& [key, entry] : m_entries) ReleaseEntry(key, entry);
  m_entries.clear();
}

const CCodeEntry* CClassRegistry::FetchCodeEntry(const CFilePath& scriptPath, const std::string& methodName, int32_t pc) {
  const CScriptClass* scriptClass = GetClass(scriptPath);
  // A shift or call to a page the file lacks fails here; the file is known only here.
  if (!scriptClass->GetMembers().HasMethod(methodName)) scriptClass->NoteMissingStart(scriptPath, methodName);
  return scriptClass->GetMembers().GetCodeEntry(methodName, pc);
}

}  // namespace kvq
