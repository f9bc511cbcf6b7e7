#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace kvq {

class CScriptClass;

// The classes that registries compiled, shared for the whole run. A class compiles differently
// for owners of different script versions, so it is kept under its file's lower-cased full path
// together with that version.
class CSharedClassCache {
 public:
  using Key = std::pair<std::string, int32_t>;

  CSharedClassCache();
  CSharedClassCache(const CSharedClassCache&) = delete;
  CSharedClassCache& operator=(const CSharedClassCache&) = delete;
  // Deletes every class without a word: at program exit no box can be shown any more.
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

 private:
  struct Entry {
    int32_t count;
    std::unique_ptr<CScriptClass> scriptClass;
  };
  std::map<Key, Entry> m_entries;
};

// The one cache of the run.
CSharedClassCache& GetSharedClassCache();

}  // namespace kvq
