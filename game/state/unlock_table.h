#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/state_settings.h"

namespace kvq {

class CFilePath;

// The arrangement of a gallery's items in its 60 cells (3 pages of 20, rows
// of 5), kept in UserData/Table_CG.dat, Table_Music.dat, Table_Scene.dat or
// Table_Save.dat: the signature "KelpT001" and a zero byte, then 60 int32
// scrambled with the gallery's key words. A cell holds an item number or -1.
class CUnlockTable {
 public:
  static constexpr int kCellCount = 60;
  static constexpr size_t kFileSize = 249;
  using Cells = std::array<int32_t, kCellCount>;

  enum LoadResult : int {
    kLoaded = 0,
    kMissing = 1,  // no such file
    // A wrong signature or a file cut short: the caller treats it as missing,
    // fills the default order and writes the file anew.
    kDamaged = 2,
  };

  explicit CUnlockTable(const TableKeyWords& keys) : m_keys(keys) { Clear(); }

  void Clear() { m_cells.fill(-1); }
  Cells& GetCells() { return m_cells; }
  const Cells& GetCells() const { return m_cells; }

  // One of LoadResult; only kLoaded changes the cells. Entries that name no
  // item (outside 0 to itemCount - 1) and repeats of an item read as -1.
  int Load(const CFilePath& path, int itemCount);
  int FromFileBytes(std::vector<uint8_t> bytes, int itemCount);
  // Replaces the file whole; false after the save-error box when it cannot.
  bool Save(const CFilePath& path) const;
  std::vector<uint8_t> ToFileBytes() const;

 private:
  TableKeyWords m_keys;
  Cells m_cells;
};

// The tables' running key over the bytes after the signature: whole 32-bit
// words only, bytes after the last whole word left as they are.
void ScrambleTable(uint8_t* bytes, size_t count, uint32_t firstKey, uint32_t secondKey);
void UnscrambleTable(uint8_t* bytes, size_t count, uint32_t firstKey, uint32_t secondKey);

}  // namespace kvq
