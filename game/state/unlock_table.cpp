/*
 * Converts an unlock table between its cells in memory and the bytes of its file: a plain
 * signature, then one scrambled little-endian word for each cell. Loading checks size and
 * signature, unscrambles the words in place and filters them against the number of items; saving
 * builds the same layout and scrambles it last. Both directions take the object's one key pair, so
 * a table must be read with the keys it was written with.
 */
#include "game/state/unlock_table.h"

#include <cstring>

#include "foundation/byte_order.h"
#include "foundation/chained_words.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"

namespace kvq {
namespace {

constexpr char kTableSignature[] = "KelpT001";  // stored with its zero byte
// 9 bytes with the zero, so cell 2 starts at byte 9 + 4 * 2 = 17 and the words are not aligned.
constexpr size_t kTableSignatureSize = sizeof(kTableSignature);
constexpr int kUnlockTableFile = 30010;
constexpr int kLineCannotSave = 976;

}  // namespace

void ScrambleTable(uint8_t* bytes, size_t count, uint32_t firstKey, uint32_t secondKey) {
  ScrambleChainedWords(bytes, count, {firstKey, secondKey, kTableKeyRotation});
}

void UnscrambleTable(uint8_t* bytes, size_t count, uint32_t firstKey, uint32_t secondKey) {
  UnscrambleChainedWords(bytes, count, {firstKey, secondKey, kTableKeyRotation});
}

int CUnlockTable::Load(const CFilePath& path, int itemCount) {
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(path, bytes, true) != 0) return kMissing;
  return FromFileBytes(std::move(bytes), itemCount);
}

int CUnlockTable::FromFileBytes(std::vector<uint8_t> bytes, int itemCount) {
  // The size comes first so that the compare and the cell reads stay inside the buffer. A longer
  // file passes, and a refusal leaves the cells as they were.
  if (bytes.size() < kFileSize || std::memcmp(bytes.data(), kTableSignature, kTableSignatureSize) != 0) return kDamaged;
  UnscrambleTable(bytes.data() + kTableSignatureSize, bytes.size() - kTableSignatureSize, m_keys.first, m_keys.second);
  std::vector<bool> placed(static_cast<size_t>(itemCount > 0 ? itemCount : 0), false);
  for (int cell = 0; cell < kCellCount; ++cell) {
    const int32_t item = static_cast<int32_t>(LoadLittleEndian32(bytes.data() + kTableSignatureSize + 4 * cell));
    // The first cell that names an item keeps it. With itemCount 3, the words 2, 2, 5, 0 become 2,
    // -1, -1, 0, and the table still counts as loaded.
    const bool named = item >= 0 && item < itemCount && !placed[static_cast<size_t>(item)];
    if (named) placed[static_cast<size_t>(item)] = true;
    m_cells[static_cast<size_t>(cell)] = named ? item : -1;
  }
  return kLoaded;
}

std::vector<uint8_t> CUnlockTable::ToFileBytes() const {
  std::vector<uint8_t> bytes(kFileSize);
  std::memcpy(bytes.data(), kTableSignature, kTableSignatureSize);
  for (int cell = 0; cell < kCellCount; ++cell) {
    StoreLittleEndian32(bytes.data() + kTableSignatureSize + 4 * cell, static_cast<uint32_t>(m_cells[static_cast<size_t>(cell)]));
  }
  ScrambleTable(bytes.data() + kTableSignatureSize, bytes.size() - kTableSignatureSize, m_keys.first, m_keys.second);
  return bytes;
}

bool CUnlockTable::Save(const CFilePath& path) const {
  const std::vector<uint8_t> bytes = ToFileBytes();
  const int code = WriteWholeFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (code == 0) return true;
  ShowSaveError(kUnlockTableFile, kLineCannotSave, static_cast<uint32_t>(code), path);
  return false;
}

}  // namespace kvq
