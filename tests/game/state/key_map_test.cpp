// The key map: its defaults and key look-up, and UserData/KXKeyMap.dat byte for byte, with the
// faults of a foreign or cut file answered by a code that leaves the map as it was.
#include "game/state/key_map.h"

#include <gtest/gtest.h>

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "platform/win_types.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

using test::Bytes;

// Checks the table that turns keys and mouse buttons into function codes, first in memory and then
// through its small binary file. The file is a signature, a version word and one word for each
// slot, and the reader answers with a code for the first thing it finds wrong. A failed read must
// leave the map alone, so the fault test keeps using one map and compares it with the defaults
// after each attempt.
const CFilePath kKeyMapPath("UserData\\KXKeyMap.dat");

class GameStateKeyMap : public testing::Test {
 protected:
  GameStateKeyMap() { folder.WriteFile("UserData/.keep", ""); }
  CTempGameFolder folder;
};

TEST_F(GameStateKeyMap, DefaultsAndKeysFollowTheSlots) {
  CKeyMap map;
  struct Case {
    uint32_t key;
    int32_t code;
  };
  // The function keys have consecutive codes, so VK_F1 + 8 is F9 and VK_F1 + 11 is F12. F13, the
  // arrows, letters and plain digits have no slot and give 0, as does a value that is no key at
  // all.
  const Case cases[] = {{VK_RETURN, 2}, {VK_SPACE, 2}, {VK_BACK, 3},   {VK_ESCAPE, 9}, {VK_HOME, 9}, {VK_END, 9},
                        {VK_APPS, 9},   {VK_CONTROL, 4}, {VK_SHIFT, 11}, {VK_F1, 14},   {VK_F1 + 8, 17},  {VK_F10, 1},
                        {VK_F1 + 11, 1}, {VK_F1 + 12, 0}, {VK_LEFT, 0},  {'A', 0},      {'1', 0},     {0x1234, 0}};
  for (const Case& c : cases) EXPECT_EQ(map.GetFunctionForKey(c.key), c.code) << c.key;
  EXPECT_EQ(map[CKeyMap::kSlotLeftButton], 2);
  EXPECT_EQ(map[CKeyMap::kSlotWheelAway], 9);
  // The keypad's digits cancel whatever the map holds.
  for (int slot = 0; slot < CKeyMap::kSlotCount; ++slot) map[slot] = 21;
  for (uint32_t key = VK_NUMPAD0; key < VK_NUMPAD0 + 10; ++key) EXPECT_EQ(map.GetFunctionForKey(key), 3) << key;
  // Return has a slot and follows the new value, which shows that the keypad's 3 above does not
  // come from the map.
  EXPECT_EQ(map.GetFunctionForKey(VK_RETURN), 21);
}

TEST_F(GameStateKeyMap, TheFileIsTheHandWrittenLayoutAndReadsBack) {
  CKeyMap map;
  map[3] = 7;
  map[29] = 99;
  ASSERT_EQ(map.Write(kKeyMapPath), 0);
  Bytes expected;
  test::AppendText(expected, "KeyMap__");
  // The version word the reader insists on; a file with 101 is refused below.
  test::AppendU32(expected, 100);
  for (int slot = 0; slot < CKeyMap::kSlotCount; ++slot) test::AppendU32(expected, static_cast<uint32_t>(map[slot]));
  EXPECT_EQ(folder.ReadFile("UserData/KXKeyMap.dat"), expected);
  // 8 bytes of signature, 4 of version and 30 slots of 4 bytes each: 8 + 4 + 120 = 132.
  EXPECT_EQ(expected.size(), 132u);
  // Bytes behind the codes are ignored.
  Bytes longer = expected;
  longer.resize(200, 0xEE);
  folder.WriteFile("UserData/KXKeyMap.dat", longer);
  CKeyMap read;
  ASSERT_EQ(read.Read(kKeyMapPath), CKeyMap::kReadOk);
  EXPECT_EQ(read.GetCodes(), map.GetCodes());
}

TEST_F(GameStateKeyMap, FaultsGiveACodeAndKeepTheMap) {
  CKeyMap source;
  source[0] = 5;
  ASSERT_EQ(source.Write(kKeyMapPath), 0);
  const Bytes file = folder.ReadFile("UserData/KXKeyMap.dat");
  const CKeyMap defaults;
  CKeyMap map;
  EXPECT_EQ(map.Read(CFilePath("UserData\\None.dat")), CKeyMap::kReadCannotLoad);
  // Below 8 bytes the signature is incomplete. From 8 on it matches, and the rest is reported as
  // damaged, even where the cut falls inside the version word.
  for (size_t size = 0; size < file.size(); ++size) {
    folder.WriteFile("UserData/KXKeyMap.dat", test::Truncated(file, size));
    const int expected = size < 8 ? CKeyMap::kReadBadSignature : CKeyMap::kReadDamaged;
    EXPECT_EQ(map.Read(kKeyMapPath), expected) << size;
    ASSERT_EQ(map.GetCodes(), defaults.GetCodes()) << size;
  }
  Bytes foreign = file;
  foreign[0] = 'k';
  folder.WriteFile("UserData/KXKeyMap.dat", foreign);
  EXPECT_EQ(map.Read(kKeyMapPath), CKeyMap::kReadBadSignature);
  Bytes newer = file;
  // Byte 8 is the lowest byte of the little-endian version, so this turns 100 into 101 and leaves
  // the length and the signature right.
  newer[8] = 101;
  folder.WriteFile("UserData/KXKeyMap.dat", newer);
  EXPECT_EQ(map.Read(kKeyMapPath), CKeyMap::kReadBadVersion);
  EXPECT_EQ(map.GetCodes(), defaults.GetCodes());
}

}  // namespace
}  // namespace kvq
