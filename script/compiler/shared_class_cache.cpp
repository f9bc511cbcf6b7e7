/*
 * Keeps compiled classes under a key with a count of their holders. Add and each successful Find
 * take one hold, and Release gives one back. Add, Find and two Releases count 1, 2, 1, 0; the
 * class then waits for another Find or for DropUnheld or Close to delete it.
 */
#include "script/compiler/shared_class_cache.h"

#include <algorithm>

#include "foundation/exception.h"
#include "script/compiler/script_class.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kSharedClassCacheFile = 20497;
constexpr int kLineAddTwice = 1;
constexpr int kLineReleaseMissing = 2;
constexpr int kLineReleaseNegative = 3;
constexpr int kLineHeldAtEnd = 4;

}  // namespace

CSharedClassCache::CSharedClassCache() = default;

// An exception leaving a destructor would end the program at once, so the report stops here. After
// an earlier Close the map is empty and nothing is raised.
CSharedClassCache::~CSharedClassCache() {
  try {
    Close();
  } catch (const CException&) {
    // The box has been shown; a destructor ends nothing more.
  }
}

CScriptClass* CSharedClassCache::Find(const Key& key) {
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) return nullptr;
  ++it->second.count;
  // The cache keeps ownership; the pointer holds until the entry is erased.
  return it->second.scriptClass.get();
}

void CSharedClassCache::Add(const Key& key, std::unique_ptr<CScriptClass> scriptClass) {
  if (m_entries.count(key) != 0) RaiseScriptInternalError(kSharedClassCacheFile, kLineAddTwice);
  m_entries.emplace(key, Entry{1, std::move(scriptClass)});
}

void CSharedClassCache::Release(const Key& key) {
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) RaiseScriptInternalError(kSharedClassCacheFile, kLineReleaseMissing);
  // Tested before the decrement, so a refused release leaves the count at zero.
  if (it->second.count <= 0) RaiseScriptInternalError(kSharedClassCacheFile, kLineReleaseNegative);
  --it->second.count;
}

int32_t CSharedClassCache::GetReferenceCount(const Key& key) const {
  const auto it = m_entries.find(key);
  return it == m_entries.end() ? -1 : it->second.count;
}

void CSharedClassCache::DropUnheld() {
  std::erase_if(m_entries, [](const auto& entry) { return entry.second.count == 0; });
}

void CSharedClassCache::Close() {
  // Worked out before clear, which discards the counts.
  const bool held = std::any_of(m_entries.begin(), m_entries.end(), [](const auto& entry) { return entry.second.count != 0; });
  m_entries.clear();
  if (held) RaiseScriptInternalError(kSharedClassCacheFile, kLineHeldAtEnd);
}

CSharedClassCache& GetSharedClassCache() {
  static CSharedClassCache cache;
  return cache;
}

}  // namespace kvq
