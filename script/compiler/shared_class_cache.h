#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kvq {

class CScriptClass;

// The classes that registries compiled, shared for the whole run under the lower-cased full path
// of their file: a file compiles once per run, against the owner of the registry that asked first.
class CSharedClassCache {
 public:
  using Key = std::string;

  CSharedClassCache();
  CSharedClassCache(const CSharedClassCache&) = delete;
  CSharedClassCache& operator=(const CSharedClassCache&) = delete;
  // Ends the cache as Close does.
  virtual ~CSharedClassCache();

  // The class, or null; a found entry counts one more holder.
  CScriptClass* Find(const Key& key);
  // A new entry with one holder; a key already cached is an internal error.
  void Add(const Key& key, std::unique_ptr<CScriptClass> scriptClass);
  // One holder less; the class stays cached at zero. A key not cached, or a count going below
  // zero, is an internal error.
  void Release(const Key& key);
  // The holders of a cached class; -1 when it is not cached.
  int32_t GetReferenceCount(const Key& key) const;
  // Deletes the classes no registry holds (compiled against names a new run no longer has).
  void DropUnheld();
  // The end of the run: deletes every class; a class some registry still holds is an internal
  // error, reported once the cache is empty.
  void Close();

 private:
  struct Entry {
    int32_t count;
    std::unique_ptr<CScriptClass> scriptClass;
  };
  std::map<Key, Entry> m_entries;
};

// The one cache of the run. The game program closes it when its run ends, while a box can still
// be shown.
CSharedClassCache& GetSharedClassCache();

}  // namespace kvq
