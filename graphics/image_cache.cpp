/*
 * Shares loaded pictures between holders through reference counts. The map, keyed by lower-cased
 * full path, owns the entries, while a list of raw pointers to the same entries gives the order in
 * which idle ones are freed. Acquire counts up or loads, and both release calls end in
 * ReleaseEntry, which frees an idle picture at once unless it is kept and the total is below the
 * budget. Map, list and byte total must change together.
 */
#include "graphics/image_cache.h"

#include <algorithm>

#include "foundation/file_path.h"
#include "graphics/image32.h"
#include "platform/system_info.h"

namespace kvq {

namespace {

constexpr uint64_t kReservedMemory = uint64_t{64} << 20;
constexpr int32_t kMaxBudget = 32 << 20;

int32_t MachineBudget() {
  CMemoryStatus status;
  return CImageCache::BudgetForPhysicalMemory(GetMemoryStatus(status) ? status.totalPhysical : 0);
}

int64_t PixelBytes(const CImage32& picture) { return int64_t{picture.GetWidth()} * picture.GetHeight() * 4; }

}  // namespace

struct CImageCache::CImageCacheEntry {
  int32_t references = 0;  // 0: idle
  std::string path;
  bool keep = false;  // once set, stays set
  int32_t priority = 0;
  std::unique_ptr<CImage32> picture;
  // The entry's own node in m_order, so that moving or erasing it needs no search; list iterators
  // stay valid while other nodes come and go.
  Order::iterator position;
};

CImageCache::CImageCache(int32_t budget) : m_budget(budget) {}

CImageCache::~CImageCache() { Clear(); }

// The early return keeps the unsigned subtraction from wrapping. 80 MiB gives 16 MiB, and 96 MiB
// or more gives the full 32 MiB.
int32_t CImageCache::BudgetForPhysicalMemory(uint64_t physicalBytes) {
  if (physicalBytes < kReservedMemory) return 0;
  return int32_t(std::min<uint64_t>(physicalBytes - kReservedMemory, kMaxBudget));
}

CImage32* CImageCache::Acquire(const CFilePath& path, bool keep, int32_t priority) {
  const std::string& key = path.GetLowerFullPath();
  if (auto found = m_entries.find(key); found != m_entries.end()) {
    CImageCacheEntry& entry = *found->second;
    ++entry.references;
    entry.keep = entry.keep || keep;
    // A hit goes to the back whatever its priority, so the priority only decides where a new entry
    // starts.
    m_order.splice(m_order.end(), m_order, entry.position);
    return entry.picture.get();
  }
  auto picture = std::make_unique<CImage32>();
  if (picture->LoadFile(path) != CImage32::kLoadOk) return nullptr;
  auto entry = std::make_unique<CImageCacheEntry>();
  entry->references = 1;
  entry->path = key;
  entry->keep = keep;
  entry->priority = priority;
  entry->picture = std::move(picture);
  m_total += PixelBytes(*entry->picture);
  InsertByPriority(*entry);
  // Taken before the move below, which leaves entry null.
  CImage32* result = entry->picture.get();
  m_entries.emplace(key, std::move(entry));
  return result;
}

// Before the first entry of a greater priority: equal priorities keep their arrival order.
void CImageCache::InsertByPriority(CImageCacheEntry& entry) {
  const auto after = std::find_if(m_order.begin(), m_order.end(),
                                  [&](const CImageCacheEntry* other) { return other->priority > entry.priority; });
  entry.position = m_order.insert(after, &entry);
}

void CImageCache::Release(const CFilePath& path) {
  if (auto found = m_entries.find(path.GetLowerFullPath()); found != m_entries.end()) ReleaseEntry(*found->second);
}

void CImageCache::ReleaseImage(const CImage32* image) {
  for (auto& [key, entry] : m_entries) {
    if (entry->picture.get() == image) {
      ReleaseEntry(*entry);
      // ReleaseEntry may have erased the map node this loop stands on, so the loop must not
      // advance.
      return;
    }
  }
}

bool CImageCache::Contains(const CFilePath& path) const { return m_entries.count(path.GetLowerFullPath()) != 0; }

// An idle entry ignores a surplus release: a count below 0 would make the
// next holder's picture look idle, and trimming would free it in use.
void CImageCache::ReleaseEntry(CImageCacheEntry& entry) {
  if (entry.references <= 0) return;
  if (--entry.references > 0) return;
  if (entry.keep && m_total < m_budget) return;
  FreeEntry(entry);
}

// The size is read while the picture still exists. Erasing the map node destroys the entry, so
// neither this function nor its callers may touch it afterwards.
void CImageCache::FreeEntry(CImageCacheEntry& entry) {
  m_total -= PixelBytes(*entry.picture);
  m_order.erase(entry.position);
  m_entries.erase(m_entries.find(entry.path));  // the key lives in the entry: erase by position
}

void CImageCache::TrimToBudget() {
  for (auto it = m_order.begin(); it != m_order.end() && m_total >= m_budget;) {
    // Stepping on first keeps the iterator valid when FreeEntry erases this node.
    CImageCacheEntry* entry = *it++;
    if (entry->references <= 0) FreeEntry(*entry);
  }
}

void CImageCache::PurgeUnused() {
  for (auto it = m_order.begin(); it != m_order.end();) {
    CImageCacheEntry* entry = *it++;
    if (entry->references <= 0) FreeEntry(*entry);
  }
}

void CImageCache::Clear() {
  m_order.clear();
  m_entries.clear();
  m_total = 0;
}

CImageCache& GetImageCache() {
  static CImageCache cache(MachineBudget());
  return cache;
}

}  // namespace kvq
