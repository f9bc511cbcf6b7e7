/*
 * Finds pictures and actions by name, and shares parsed definitions under their lower-cased full
 * path. Each Acquire must be paired with a Release; a count of 0 only makes an entry removable,
 * and Purge then deletes it. A definition reference is therefore good only while its holder's
 * count stands.
 */
#include "scene/animation_definition.h"

#include "foundation/error_box.h"

namespace kvq {
namespace {

constexpr int kCacheFileCode = 20547;
constexpr int kUnknownEntryLine = 52;
constexpr int kNegativeCountLine = 58;

}  // namespace

const CAnimationAction* CAnimationDefinition::FindAction(const std::string& name) const {
  const auto found = m_actions.find(name);
  return found == m_actions.end() ? nullptr : &found->second;
}

const CAnimationImage* CAnimationDefinition::GetImage(const std::string& name) const {
  const auto found = m_images.find(name);
  return found == m_images.end() ? nullptr : &found->second;
}

const CAnimationDefinition& CAnimationDefinitionCache::Acquire(const CFilePath& path) {
  Entry& entry = m_entries[path.GetLowerFullPath()];
  if (!entry.definition) {
    try {
      entry.definition = LoadAnimationDefinition(path);
    } catch (...) {
      // A fatal parse leaves no half-made entry behind.
      m_entries.erase(path.GetLowerFullPath());
      throw;
    }
  }
  // Counted only after a successful load, so a caller that gets an exception owes no Release.
  ++entry.count;
  return *entry.definition;
}

void CAnimationDefinitionCache::Release(const CFilePath& path) {
  const auto found = m_entries.find(path.GetLowerFullPath());
  if (found == m_entries.end()) {
    RaiseFatalInternalError(kCacheFileCode, kUnknownEntryLine);
  }
  if (--found->second.count < 0) {
    // Put back to 0 before raising, because Purge removes only entries whose count is exactly 0.
    found->second.count = 0;
    RaiseFatalInternalError(kCacheFileCode, kNegativeCountLine);
  }
}

void CAnimationDefinitionCache::Purge() {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    // erase returns the following iterator, which keeps the loop valid after a removal.
    it = it->second.count == 0 ? m_entries.erase(it) : std::next(it);
  }
}

int CAnimationDefinitionCache::GetCount(const CFilePath& path) const {
  const auto found = m_entries.find(path.GetLowerFullPath());
  return found == m_entries.end() ? -1 : found->second.count;
}

CAnimationDefinitionCache& GetAnimationDefinitionCache() {
  static CAnimationDefinitionCache cache;
  return cache;
}

}  // namespace kvq
