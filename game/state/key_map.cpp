/*
 * Maps keys, mouse buttons and the wheel to function codes and keeps the map in a small binary
 * file. A key is looked up in two steps, from virtual key to slot and from slot to code. The file
 * holds 8 signature bytes, a 4-byte version and 30 codes of 4 bytes, 132 bytes in all. Reading and
 * writing share the same transfer of the codes, so their order cannot drift apart.
 */
#include "game/state/key_map.h"

#include <cstring>
#include <iterator>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/serial_stream.h"
#include "platform/win_types.h"
#include "script/values/value_record.h"

namespace kvq {
namespace {

constexpr char kSignature[8] = {'K', 'e', 'y', 'M', 'a', 'p', '_', '_'};
constexpr int32_t kVersion = 100;

// The named keys of slots 5 to 17, in slot order; F1 to F12 follow in slots 18 to 29.
constexpr int kNamedKeys[] = {VK_RETURN, VK_SPACE,  VK_CONTROL, VK_SHIFT, VK_PRIOR, VK_NEXT, VK_HOME,
                              VK_END,    VK_INSERT, VK_DELETE,  VK_BACK,  VK_ESCAPE, VK_APPS};
// 5 + 13 = 18. Another named key would move the function keys and so change the meaning of
// existing files.
constexpr int kSlotF1 = CKeyMap::kSlotFirstKey + static_cast<int>(std::size(kNamedKeys));
constexpr int kKeypadDigitCount = 10;

// The slot of a virtual key, or -1.
int SlotOfKey(int key) {
  // The function keys fill the remaining 30 - 18 = 12 slots; F5 lands in 18 + 4 = 22.
  if (key >= VK_F1 && key < VK_F1 + (CKeyMap::kSlotCount - kSlotF1)) return kSlotF1 + (key - VK_F1);
  for (size_t i = 0; i < std::size(kNamedKeys); ++i) {
    if (kNamedKeys[i] == key) return CKeyMap::kSlotFirstKey + static_cast<int>(i);
  }
  return -1;
}

// Indexed by slot: Enter, slot 5, starts with code 2, and F1, slot 18, with code 14.
constexpr int32_t kDefaultCodes[CKeyMap::kSlotCount] = {2, 1,  11, 9,  8,  2,  2,  4,  11, 1, 1, 9, 9, 10, 11,
                                                        3, 9,  9,  14, 13, 16, 15, 19, 20, 21, 18, 17, 1, 1, 1};

// The order is that of display, not of the codes (18 stands before 17), so a code cannot serve as
// an index here.
constexpr std::array<ListedKeyFunction, 19> kListedFunctions = {{
    {1, "なし"},           {2, "決定"},           {3, "キャンセル"},       {4, "オート"},
    {5, "オート(×32)"},    {6, "オート(減速)"},   {8, "ショートスキップ"}, {9, "メニュー"},
    {10, "メッセージ消去"}, {11, "フレーム消去"},   {13, "セーブ"},         {14, "ロード"},
    {15, "クリップセーブ"}, {16, "クリップロード"}, {18, "タイトルに戻る"},   {17, "ゲーム終了"},
    {19, "シーンの頭に戻る"}, {20, "前のシーンに戻る"}, {21, "前の選択肢に戻る"},
}};

}  // namespace

const std::array<ListedKeyFunction, 19>& GetListedKeyFunctions() { return kListedFunctions; }

void CKeyMap::SetDefaults() { std::memcpy(m_codes.data(), kDefaultCodes, sizeof(kDefaultCodes)); }

int32_t CKeyMap::GetFunctionForKey(uint32_t virtualKey) const {
  if (virtualKey > 0xFF) return 0;
  const int key = static_cast<int>(virtualKey);
  // Tested before the slots, so the keypad digits cannot be given another function.
  if (key >= VK_NUMPAD0 && key < VK_NUMPAD0 + kKeypadDigitCount) return kFunctionCancel;
  const int slot = SlotOfKey(key);
  return slot < 0 ? 0 : m_codes[static_cast<size_t>(slot)];
}

void CKeyMap::Transfer(CSerialStream& stream) {
  for (int32_t& code : m_codes) TransferInt32(stream, code);
}

int CKeyMap::Read(const CFilePath& path) {
  CSerialStream stream(false);
  if (stream.LoadFromFile(path, true) != 0) return kReadCannotLoad;
  char signature[sizeof(kSignature)] = {};
  int32_t version = 0;
  // Filled apart from this map, so a file that ends among the codes leaves the current ones
  // unchanged.
  CKeyMap read;
  try {
    stream.TransferBytes(signature, sizeof(signature));
    if (std::memcmp(signature, kSignature, sizeof(kSignature)) != 0) return kReadBadSignature;
    TransferInt32(stream, version);
    if (version != kVersion) return kReadBadVersion;
    read.Transfer(stream);
  } catch (const CException_IO&) {
    // Too short for the signature is no key map at all; cut later, a damaged one.
    return stream.GetCursor() < sizeof(kSignature) ? kReadBadSignature : kReadDamaged;
  }
  m_codes = read.m_codes;
  return kReadOk;
}

int CKeyMap::Write(const CFilePath& path) {
  CSerialStream stream(true);
  stream.WriteBytes(kSignature, sizeof(kSignature));
  // The transfer takes a reference because it may also read, so the constant needs a variable.
  int32_t version = kVersion;
  TransferInt32(stream, version);
  Transfer(stream);
  return stream.SaveToFile(path);
}

}  // namespace kvq
