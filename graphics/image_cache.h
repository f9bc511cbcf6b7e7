#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace kvq {

class CFilePath;
class CImage32;

// Shares loaded pictures by path. A picture stays while anyone holds it and,
// when a holder passed the keep flag, while idle kept pictures fit in the
// budget, so that pictures used again soon are not read twice.
class CImageCache {
 public:
  // budget: bytes of pixel memory that idle kept pictures may fill.
  explicit CImageCache(int32_t budget);
  CImageCache(const CImageCache&) = delete;
  CImageCache& operator=(const CImageCache&) = delete;
  virtual ~CImageCache();

  // The budget on a machine with this much physical memory: all of it beyond
  // 64 MiB, at most 32 MiB.
  static int32_t BudgetForPhysicalMemory(uint64_t physicalBytes);

  // The picture of the path, loaded on a miss; one more reference. Null when
  // the file cannot be loaded (no entry is left; the caller reports).
  // Priority places a new entry in the eviction order (callers pass 1000).
  CImage32* Acquire(const CFilePath& path, bool keep, int32_t priority);
  // One reference less; nothing for a path that is not cached.
  void Release(const CFilePath& path);
  void ReleaseImage(const CImage32* image);
  bool Contains(const CFilePath& path) const;

  // Frees idle pictures, those acquired longest ago first, until the total is below the budget.
  void TrimToBudget();
  // Frees every idle picture.
  void PurgeUnused();
  // Frees every picture, used or not.
  void Clear();

  int32_t GetBudget() const { return m_budget; }
  // Bytes of pixel memory of all cached pictures.
  int64_t GetTotal() const { return m_total; }

 private:
  struct CImageCacheEntry;
  using Order = std::list<CImageCacheEntry*>;

  void ReleaseEntry(CImageCacheEntry& entry);
  void FreeEntry(CImageCacheEntry& entry);
  void InsertByPriority(CImageCacheEntry& entry);

  int32_t m_budget;
  int64_t m_total = 0;
  std::map<std::string, std::unique_ptr<CImageCacheEntry>> m_entries;  // by lower-cased full path
  Order m_order;  // the front goes first
};

// The one cache of the process, with the budget of the machine's physical
// memory; it lives until the program ends.
CImageCache& GetImageCache();

}  // namespace kvq
