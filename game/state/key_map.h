#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvq {

class CFilePath;
class CSerialStream;

// What each of 30 inputs does while a story plays: the mouse buttons, the
// wheel, thirteen named keys and F1 to F12, each holding a key-function code.
// Kept in UserData/KXKeyMap.dat.
class CKeyMap {
 public:
  enum KeySlot : int {
    kSlotLeftButton = 0,
    kSlotMiddleButton = 1,
    kSlotRightButton = 2,
    kSlotWheelAway = 3,
    kSlotWheelToward = 4,
    kSlotFirstKey = 5,  // Enter; the named keys, then F1 to F12 from slot 18
    kSlotCount = 30,
  };
  // The cancel function, which the numeric keypad's digits always give.
  static constexpr int32_t kFunctionCancel = 3;

  enum ReadResult : int {
    kReadOk = 0,
    kReadCannotLoad = 1,
    kReadBadSignature = 2,
    kReadBadVersion = 3,
    // Cut inside the codes; the map keeps what it had.
    kReadDamaged = 4,
  };

  CKeyMap() { SetDefaults(); }

  void SetDefaults();
  // The code of a named key's or function key's slot; 3 for the keypad
  // digits; 0 for every other key.
  int32_t GetFunctionForKey(uint32_t virtualKey) const;
  // The 30 codes in slot order, 4 bytes each, as the stream's direction says.
  void Transfer(CSerialStream& stream);

  // One of ReadResult; only kReadOk changes the map. Bytes behind the codes are ignored.
  int Read(const CFilePath& path);
  // The whole-file writer's code: 0, 1 cannot create, 2 write failed, 3 close failed.
  int Write(const CFilePath& path);

  int32_t& operator[](int slot) { return m_codes[static_cast<size_t>(slot)]; }
  int32_t operator[](int slot) const { return m_codes[static_cast<size_t>(slot)]; }
  const std::array<int32_t, kSlotCount>& GetCodes() const { return m_codes; }

 private:
  std::array<int32_t, kSlotCount> m_codes{};
};

// A key function that a player can choose for an input, with its display name (UTF-8).
struct ListedKeyFunction {
  int32_t code;
  const char* name;
};

// The 19 functions a player can choose, in the order the lists show them
// (0, 7 and 12 are not among them).
const std::array<ListedKeyFunction, 19>& GetListedKeyFunctions();

// True for every key-function code but 0.
inline bool IsKeyFunctionAssigned(int32_t code) { return code != 0; }

}  // namespace kvq
