// The galleries' unlock tables: 249 bytes laid out by hand, the running key's reach, and a
// foreign, cut or hostile file answered without indexing past the items.
#include "game/state/unlock_table.h"

#include <gtest/gtest.h>

#include <bit>

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

using test::Bytes;

const CFilePath kPath("UserData\\Table_CG.dat");

class GameStateUnlockTable : public testing::Test {
 protected:
  // Writing a placeholder file creates UserData, the folder that kPath points into.
  GameStateUnlockTable() { folder.WriteFile("UserData/.keep", ""); }

  // A table of the first items in order, the rest empty.
  static CUnlockTable Sample(int items, const TableKeyWords& keys = kCgTableKeys) {
    // A new table has -1 in its cells, so those past the given items stay empty.
    CUnlockTable table(keys);
    for (int cell = 0; cell < items; ++cell) table.GetCells()[static_cast<size_t>(cell)] = cell;
    return table;
  }

  CTempGameFolder folder;
};

TEST_F(GameStateUnlockTable, TheFileIsTheHandWrittenLayout) {
  const CUnlockTable table = Sample(25);
  ASSERT_TRUE(table.Save(kPath));
  Bytes expected;
  test::AppendText(expected, "KelpT001");
  // The zero ends the eight letters, so the entries begin at byte 9 and the file is 9 + 60 * 4 =
  // 249 bytes.
  expected.push_back(0);
  uint32_t key = kCgTableKeys.first;
  for (int cell = 0; cell < 60; ++cell) {
    const uint32_t plain = cell < 25 ? static_cast<uint32_t>(cell) : 0xFFFFFFFFu;
    test::AppendU32(expected, plain ^ key);
    // The key moves on by the plain entry, not the stored word, so a reader must decode each cell
    // before it can decode the next. Cell 0 holds 0, so its word is the first key word itself, and
    // the key then grows by the second. The sum wraps at 32 bits.
    key += kCgTableKeys.second ^ std::rotl(plain, kTableKeyRotation);
  }
  EXPECT_EQ(folder.ReadFile("UserData/Table_CG.dat"), expected);
  EXPECT_EQ(expected.size(), CUnlockTable::kFileSize);

  CUnlockTable read(kCgTableKeys);
  ASSERT_EQ(read.Load(kPath, 60), CUnlockTable::kLoaded);
  EXPECT_EQ(read.GetCells(), table.GetCells());
  // Another gallery's key words read other numbers, which name no item or repeat one.
  CUnlockTable other(kMusicTableKeys);
  // The file carries no mark of whose keys wrote it, so wrong keys still load and only the cells
  // differ.
  ASSERT_EQ(other.Load(kPath, 60), CUnlockTable::kLoaded);
  EXPECT_NE(other.GetCells(), table.GetCells());
}

TEST_F(GameStateUnlockTable, OneChangedEntryChangesEveryLaterWord) {
  const Bytes a = Sample(10).ToFileBytes();
  CUnlockTable changed = Sample(10);
  // Cell 4 held 4. Its own word changes, and the key after it is off by a fixed amount that later
  // equal entries never cancel.
  changed.GetCells()[4] = 44;
  const Bytes b = changed.ToFileBytes();
  for (size_t cell = 0; cell < 60; ++cell) {
    // Compares the four bytes of one cell; cell 4 is bytes 25 to 28.
    const bool same = std::equal(a.begin() + 9 + 4 * cell, a.begin() + 13 + 4 * cell, b.begin() + 9 + 4 * cell);
    EXPECT_EQ(same, cell < 4) << cell;
  }
}

TEST_F(GameStateUnlockTable, EntriesThatNameNoItemOrRepeatOneAreEmptied) {
  CUnlockTable table(kSceneTableKeys);
  // This fills the cells with 0, not -1, so the cells from 7 on all name item 0 and only the first
  // of them may keep it.
  table.GetCells() = {};
  table.GetCells()[0] = 3;
  table.GetCells()[1] = 3;     // repeated
  table.GetCells()[2] = 12;    // past the 12 items
  table.GetCells()[3] = -7;    // below -1
  table.GetCells()[4] = 11;
  table.GetCells()[5] = -1;
  table.GetCells()[6] = 0x7FFFFFFF;
  CUnlockTable read(kSceneTableKeys);
  // With 12 items the valid numbers are 0 to 11.
  ASSERT_EQ(read.FromFileBytes(table.ToFileBytes(), 12), CUnlockTable::kLoaded);
  const CUnlockTable::Cells& cells = read.GetCells();
  EXPECT_EQ(cells[0], 3);
  EXPECT_EQ(cells[1], -1);
  EXPECT_EQ(cells[2], -1);
  EXPECT_EQ(cells[3], -1);
  EXPECT_EQ(cells[4], 11);
  EXPECT_EQ(cells[5], -1);
  EXPECT_EQ(cells[6], -1);
  EXPECT_EQ(cells[7], 0);  // item 0, once
  EXPECT_EQ(cells[8], -1);
}

TEST_F(GameStateUnlockTable, ForeignCutOrMissingFilesLeaveTheTable) {
  const Bytes file = Sample(60, kSaveTableKeys).ToFileBytes();
  CUnlockTable table = Sample(3, kSaveTableKeys);
  const CUnlockTable::Cells before = table.GetCells();
  EXPECT_EQ(table.Load(CFilePath("UserData\\Table_Save.dat"), 60), CUnlockTable::kMissing);
  // Sizes 0 to 248 all fall short, even when just the last byte is missing.
  for (size_t size = 0; size < file.size(); ++size) {
    EXPECT_EQ(table.FromFileBytes(test::Truncated(file, size), 60), CUnlockTable::kDamaged) << size;
  }
  Bytes foreign = file;
  // Changes the last letter of the mark, giving "KelpT002".
  foreign[7] = '2';
  EXPECT_EQ(table.FromFileBytes(foreign, 60), CUnlockTable::kDamaged);
  // None of the refused loads above may have touched a cell.
  EXPECT_EQ(table.GetCells(), before);
  // Bytes behind the entries are ignored.
  Bytes longer = file;
  longer.resize(300, 0xAB);
  ASSERT_EQ(table.FromFileBytes(longer, 60), CUnlockTable::kLoaded);
  // Sample uses other keys here, which does not matter because only the plain cells are compared.
  EXPECT_EQ(table.GetCells(), Sample(60).GetCells());
}

}  // namespace
}  // namespace kvq
