#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kvq {

class CCodeEntry;
class CFilePath;
class CFunctionResolver;
class CObjectScope;
class CScriptClass;
class CSharedClassCache;

// The classes of one script-running owner (a screen or a sub-stage): compiled on first use
// against the names and script version of the owner that asked first in the run, and shared
// with every other registry through the shared class cache.
class CClassRegistry {
 public:
  // Without a cache, the run's one cache.
  explicit CClassRegistry(CSharedClassCache* cache = nullptr);
  CClassRegistry(const CClassRegistry&) = delete;
  CClassRegistry& operator=(const CClassRegistry&) = delete;
  virtual ~CClassRegistry();

  // The owner whose names the classes compile against; until it is set, no lookups and version 0.
  void SetOwner(CObjectScope* variables, CFunctionResolver* functions);

  // The class registered under the path, or null; never compiles.
  CScriptClass* Find(const CFilePath& path) const;
  // The class of the path, compiled on first use; never null.
  CScriptClass* GetClass(const CFilePath& path);
  // Registers a class compiled elsewhere; an unshared class belongs to the registry.
  void Add(const CFilePath& path, std::unique_ptr<CScriptClass> scriptClass, bool shared);
  // Releases every shared class and deletes every own class.
  void Clear();
  // The entry of a method of the class of a script path at a program counter; null past the end.
  const CCodeEntry* FetchCodeEntry(const CFilePath& scriptPath, const std::string& methodName, int32_t pc);

 private:
  struct Entry {
    bool shared = false;
    CScriptClass* scriptClass = nullptr;
    std::unique_ptr<CScriptClass> own;
  };
  void ReleaseEntry(const std::string& key, Entry& entry);

  CSharedClassCache& m_cache;
  std::map<std::string, Entry> m_entries;
  CObjectScope* m_ownerVariables = nullptr;
  CFunctionResolver* m_ownerFunctions = nullptr;
};

}  // namespace kvq
