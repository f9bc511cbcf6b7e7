// The load and save screens on the demo's gallery script, driven directly: damaged slot and
// table files, failures to load and to delete, and commands that name no slot. Each of these
// stopped the program once; now the screen stays, shows what it can and loses nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "game/screens/load_screen.h"
#include "game/screens/save_screen.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "game/state/state_settings.h"
#include "game/state/unlock_table.h"
#include "tests/support/game_screen_fixture.h"
#include "tests/support/source_paths.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

// Each test runs on the demo game packed into the temporary folder. The shared page and the pack
// index caches outlive a single test, so both are reset before and after; otherwise a screen could
// open on a page that an earlier test had left.
class SlotGalleryScreenTest : public test::GameScreenFixture {
 protected:
  void SetUp() override {
    PackGame(test::DemoDir(), m_folder.GetPath(), CPackFolderOptions());
    // Must follow the packing: a lookup made before the archives existed may still be cached under
    // their names.
    ClearPackIndexCaches();
    CSlotGalleryScreen::SetSharedPage(0);
  }
  void TearDown() override {
    ClearPackIndexCaches();
    CSlotGalleryScreen::SetSharedPage(0);
    test::GameScreenFixture::TearDown();
  }
  // File numbers start at 1 and the screen's slots at 0: SlotFile(7) gives
  // "UserData/Play0007.dat", which the tests address as slot 6 and as "SelectPanel06".
  static std::string SlotFile(int number) {
    char name[32];
    std::snprintf(name, sizeof(name), "UserData/Play%04d.dat", number);
    return name;
  }
  // A saved game of the label, without a thumbnail, in the slot's file.
  void WriteSlot(int number, const std::string& label) {
    CPlayData data;
    data.SetLabel(label);
    m_folder.WriteFile(SlotFile(number), data.ToFileBytes());
  }
  const std::vector<CMessageBoxRecord>& Boxes() { return m_window.Backend().GetMessageBoxes(); }
  // Reads the arrangement back from disk, not from the screen. A file that is missing or not whole
  // fails the EXPECT inside, so a caller that looks at one cell also checks that a complete table
  // of 60 was written.
  CUnlockTable ReadTable() {
    CUnlockTable table(kSaveTableKeys);
    EXPECT_EQ(table.FromFileBytes(m_folder.ReadFile("UserData/Table_Save.dat"), 60), CUnlockTable::kLoaded);
    return table;
  }
};

TEST_F(SlotGalleryScreenTest, ADamagedSlotIsShownDisabledForLoadingAndNothingStops) {
  // File 7 is slot 6 and file 3 is slot 2; slot 3 has no file, so the three checks of
  // IsItemEnabled cover damaged, used and empty.
  m_folder.WriteFile(SlotFile(7), std::string("garbage, not a saved game"));
  WriteSlot(3, "prologue");
  CLoadScreen& screen = Open<CLoadScreen>();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(screen.GetState(), CGalleryScreen::kStateIdle);
  EXPECT_TRUE(screen.GetSlot(6).isDamaged);
  EXPECT_FALSE(screen.IsItemEnabled(6));
  EXPECT_EQ(screen.GetThumbPath(6), CSlotGalleryScreen::kDamagedThumb);
  EXPECT_TRUE(screen.IsItemEnabled(2));
  EXPECT_FALSE(screen.IsItemEnabled(3)) << "an empty slot";
}

TEST_F(SlotGalleryScreenTest, ADamagedSlotCanBeOverwrittenOnTheSaveScreen) {
  m_folder.WriteFile(SlotFile(7), std::string("garbage"));
  CSaveScreen& screen = Open<CSaveScreen>();
  // The save takes the checkpoint record, not the live one: this label is the one read back from
  // the slot's file below.
  CheckpointPlayData().SetLabel("night");
  EXPECT_TRUE(screen.IsItemEnabled(6));
  screen.OnCommand(CCommandValue("SelectPanel06"));
  // The slot is pending as soon as the command returns, while the question is looked for only
  // after some frames have run.
  EXPECT_EQ(screen.GetPendingSlot(), 6);
  Frames(5, 17);
  ASSERT_EQ(screen.GetState(), CSlotGalleryScreen::kStateCaution) << "it asks before overwriting";
  screen.OnCommand(CCommandValue("Yes"));
  Frames(5, 17);
  CPlayData saved;
  ASSERT_TRUE(saved.FromFileBytes(m_folder.ReadFile(SlotFile(7)), true));
  EXPECT_EQ(saved.GetLabel(), "night");
  EXPECT_TRUE(screen.GetSlot(6).isUsed);
  EXPECT_FALSE(screen.GetSlot(6).isDamaged);
  EXPECT_EQ(screen.GetState(), CGalleryScreen::kStateIdle);
}

// The slot read well when the screen started and is damaged by the time it loads.
TEST_F(SlotGalleryScreenTest, ALoadThatFailsShowsABoxAndKeepsTheLiveGameAndTheScreen) {
  WriteSlot(3, "prologue");
  CLoadScreen& screen = Open<CLoadScreen>();
  LivePlayData().SetLabel("live");
  // Replaced after the screen has read its slots, so slot 2 still counts as used and the fault is
  // met only by the load itself.
  m_folder.WriteFile(SlotFile(3), std::string("cut"));
  EXPECT_FALSE(screen.LoadSlot(2));
  // ASSERT, since the next lines index the first box.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].caption.find("FileI/O Error"), std::string::npos);
  // The space after the code belongs to the search: without it a longer number with the same
  // beginning would match too.
  EXPECT_NE(Boxes()[0].text.find("-30018-643 "), std::string::npos) << Boxes()[0].text;
  EXPECT_EQ(LivePlayData().GetLabel(), "live");
  EXPECT_EQ(Top<CLoadScreen>(), &screen);
}

TEST_F(SlotGalleryScreenTest, ADeleteThatFailsShowsABoxAndKeepsTheSlot) {
  WriteSlot(3, "prologue");
  CLoadScreen& screen = Open<CLoadScreen>();
  // A folder in the file's place cannot be removed as a file.
  std::filesystem::remove(m_folder.GetPath() + SlotFile(3));
  // The file inside keeps the folder from being empty, because std::filesystem::remove, for one,
  // would delete an empty folder.
  m_folder.WriteFile(SlotFile(3) + "/inside", std::string("x"));
  EXPECT_FALSE(screen.DeleteSlot(2));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("-30018-663 "), std::string::npos) << Boxes()[0].text;
  // The slot may be emptied only after its file is gone; otherwise a saved game still on disk
  // would vanish from the screen.
  EXPECT_TRUE(screen.GetSlot(2).isUsed);
  EXPECT_EQ(Top<CLoadScreen>(), &screen);
}

TEST_F(SlotGalleryScreenTest, DeleteRemovesTheFileAndEmptiesTheSlot) {
  WriteSlot(3, "prologue");
  CLoadScreen& screen = Open<CLoadScreen>();
  EXPECT_TRUE(screen.DeleteSlot(2));
  EXPECT_FALSE(m_folder.Exists(SlotFile(3)));
  EXPECT_FALSE(screen.GetSlot(2).isUsed);
  EXPECT_FALSE(screen.IsItemEnabled(2));
  EXPECT_TRUE(Boxes().empty());
}

// Without a thumbnail and without a Save.def picture a used slot still has a picture.
TEST_F(SlotGalleryScreenTest, AUsedSlotWithoutAnyPictureShowsTheNoDataPicture) {
  // Slots 2 and 3 differ only in their label: "prologue" has an entry in Save.def and "unlisted"
  // has none. Neither file holds a thumbnail, so the picture comes from Save.def if it can and
  // from the no-data picture if not.
  WriteSlot(3, "unlisted");
  WriteSlot(4, "prologue");
  CLoadScreen& screen = Open<CLoadScreen>();
  EXPECT_EQ(screen.GetThumbImage(2), nullptr);
  EXPECT_EQ(screen.GetThumbPath(2), CSlotGalleryScreen::kNoDataThumb);
  EXPECT_EQ(screen.GetThumbPath(3), "System/thumb_prologue.png") << "Save.def's picture";
  EXPECT_EQ(screen.GetCellComment(2), "") << "no entry, no text";
  EXPECT_EQ(screen.GetBalloonComment(2), "");
  // rfind with start position 0 can match only at the beginning, so this checks the prefix and
  // leaves the text after the FONT tag open.
  EXPECT_EQ(screen.GetCellComment(3).rfind("The room at dusk<BR><FONT shadow='#00000001'>", 0), 0u)
      << screen.GetCellComment(3);
  // Slot 59 is the last one and empty, so it still has a picture; 60 is the first number past the
  // end and gives an empty path.
  EXPECT_EQ(screen.GetThumbPath(59), CSlotGalleryScreen::kNoDataThumb);
  EXPECT_EQ(screen.GetThumbPath(60), "") << "no slot";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SlotGalleryScreenTest, SelectPanelNumbersThatNameNoSlotAreIgnored) {
  WriteSlot(3, "prologue");
  CLoadScreen& screen = Open<CLoadScreen>();
  // In turn: the first number past the 60 slots, a larger one, none at all, a negative one and
  // letters. A pending slot of -1 means that nothing was chosen.
  for (const char* command : {"SelectPanel60", "SelectPanel99", "SelectPanel", "SelectPanel-1", "SelectPanelAB"}) {
    screen.OnCommand(CCommandValue(command));
    EXPECT_EQ(screen.GetPendingSlot(), -1) << command;
    EXPECT_EQ(screen.GetState(), CGalleryScreen::kStateIdle) << command;
  }
  // A valid number still works afterwards, so the ignored commands did not leave the screen stuck.
  screen.OnCommand(CCommandValue("SelectPanel02"));
  EXPECT_EQ(screen.GetPendingSlot(), 2);
}

// A table that does not read whole gives the default order and is written anew.
TEST_F(SlotGalleryScreenTest, ADamagedTableGivesTheDefaultArrangement) {
  struct CCase {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  CUnlockTable good(kSaveTableKeys);
  // The reverse of the default order: if any cell of a damaged file were used, it would show, as
  // cell 0 would hold 59 instead of 0.
  for (int i = 0; i < 60; ++i) good.GetCells()[static_cast<size_t>(i)] = 59 - i;
  std::vector<uint8_t> wrongSignature = good.ToFileBytes();
  wrongSignature[4] = 'X';
  std::vector<uint8_t> cutShort = good.ToFileBytes();
  cutShort.resize(100);
  for (const CCase& c : {CCase{"wrong signature", wrongSignature}, CCase{"cut short", cutShort}}) {
    SCOPED_TRACE(c.name);
    m_folder.WriteFile("UserData/Table_Save.dat", c.bytes);
    CLoadScreen& screen = Open<CLoadScreen>();
    EXPECT_TRUE(Boxes().empty());
    for (int i = 0; i < 60; ++i) EXPECT_EQ(screen.GetTable()[static_cast<size_t>(i)], i);
    // No command was sent, so the table was written anew by opening the screen alone.
    EXPECT_EQ(ReadTable().GetCells()[0], 0) << "written anew";
    // Closes the screen so that the next case opens a new one, which reads the next damaged file.
    m_stack.ClearAll();
  }
}

// Entries that name no slot and repeats are dropped; the slots they left out fill the gaps.
TEST_F(SlotGalleryScreenTest, BadAndRepeatedTableEntriesAreDropped) {
  CUnlockTable table(kSaveTableKeys);
  for (int i = 0; i < 60; ++i) table.GetCells()[static_cast<size_t>(i)] = i;
  // After the drops, cells 1, 2 and 5 are empty and slots 0, 1 and 2 have no cell. They are filled
  // in ascending order: slot 0 into cell 1, slot 1 into cell 2, slot 2 into cell 5.
  table.GetCells()[0] = 5;    // 5 again at cell 5
  table.GetCells()[1] = 99;   // no such slot
  table.GetCells()[2] = -7;   // nor this
  m_folder.WriteFile("UserData/Table_Save.dat", table.ToFileBytes());
  CLoadScreen& screen = Open<CLoadScreen>();
  const CGalleryScreen::Table& cells = screen.GetTable();
  EXPECT_EQ(cells[0], 5);
  EXPECT_EQ(cells[1], 0) << "slot 0 into the first empty cell";
  EXPECT_EQ(cells[2], 1);
  EXPECT_EQ(cells[5], 2) << "the repeat dropped";
  // The arrangement must hold each slot exactly once; a slot without a cell would be a saved game
  // that no panel shows.
  for (int slot = 0; slot < 60; ++slot) EXPECT_EQ(std::count(cells.begin(), cells.end(), slot), 1) << slot;
  EXPECT_TRUE(Boxes().empty());
}

// The page last shown on either screen is where the next one opens.
TEST_F(SlotGalleryScreenTest, TheLoadAndSaveScreensShareTheirPage) {
  CLoadScreen& load = Open<CLoadScreen>();
  load.OnCommand(CCommandValue("Page02"));
  EXPECT_EQ(load.GetCurrentPage(), 2);
  // The load screen is gone before the save screen opens, so the page can only come through the
  // shared value.
  m_stack.ClearAll();
  CSaveScreen& save = Open<CSaveScreen>();
  EXPECT_EQ(save.GetCurrentPage(), 2);
}

}  // namespace
}  // namespace kvq

namespace kvq {
namespace {

// What the gallery base does with the keys, the wheel and the arrangement, on the load screen.
class GalleryInputTest : public SlotGalleryScreenTest {
 protected:
  // Nothing is queued: the screen handles the message before this returns. The 25 frames of 17 ms
  // then give it 425 ms to finish a page turn or to close a question.
  void Post(UINT message, WPARAM wParam) {
    m_screen->OnMessage(nullptr, message, wParam, 0);
    Frames(25, 17);
  }
  // Positive steps turn the wheel up, towards the first page. The distance is in the high word:
  // one step down is -120, stored as 0xFF88.
  void Wheel(int steps) { Post(WM_MOUSEWHEEL, MAKEWPARAM(0, steps * WHEEL_DELTA)); }
  void SetUp() override {
    // The game must be packed before the load screen opens on it.
    SlotGalleryScreenTest::SetUp();
    m_screen = &Open<CLoadScreen>();
  }

  // Owned by the stack. After ClearAll it points to a destroyed screen until it is set to a newly
  // opened one.
  CLoadScreen* m_screen = nullptr;
};

// Digits count from 1 and pages from 0: '2' shows page 1 and pad 3 shows page 2. '4' would be page
// 3, which does not exist, so page 2 stays.
TEST_F(GalleryInputTest, DigitKeysChooseTheirPageAndDigitsPastThePagesDoNothing) {
  Post(WM_ENGINE_KEYDOWN, '2');
  EXPECT_EQ(m_screen->GetCurrentPage(), 1);
  Post(WM_ENGINE_KEYDOWN, 97 + 2);  // numeric pad 3
  EXPECT_EQ(m_screen->GetCurrentPage(), 2);
  Post(WM_ENGINE_KEYDOWN, '4');
  EXPECT_EQ(m_screen->GetCurrentPage(), 2);
  EXPECT_EQ(m_screen->GetState(), CGalleryScreen::kStateIdle);
}

TEST_F(GalleryInputTest, TheWheelTurnsPagesAndFourStepsPastTheFirstLeave) {
  // The upward step that returns from page 1 to page 0 is not counted towards leaving; if it were,
  // the third step of the loop would already close the screen.
  Wheel(-1);
  EXPECT_EQ(m_screen->GetCurrentPage(), 1);
  Wheel(1);
  EXPECT_EQ(m_screen->GetCurrentPage(), 0);
  for (int step = 0; step < 3; ++step) Wheel(1);
  EXPECT_EQ(m_screen->GetState(), CGalleryScreen::kStateIdle) << "three steps past the first page stay";
  Wheel(1);
  EXPECT_EQ(m_screen->GetState(), CGalleryScreen::kStateClosing) << "the fourth leaves";
}

TEST_F(GalleryInputTest, EscLeavesWithoutWritingTheTable) {
  // Taken after the screen has opened, so anything written on opening is already in it and only a
  // write caused by the key would show.
  const std::vector<uint8_t> before = m_folder.ReadFile("UserData/Table_Save.dat");
  Post(WM_ENGINE_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(m_screen->GetState(), CGalleryScreen::kStateClosing);
  EXPECT_EQ(m_folder.ReadFile("UserData/Table_Save.dat"), before);
}

// A question answered No by a message: the slot screens keep Delete for deleting, so it answers
// the table's question only.
TEST_F(GalleryInputTest, TheMessagesThatAnswerAQuestionNo) {
  // Each message is tried on two questions, the one before loading and the one about the
  // arrangement, with the expected effect on each.
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    bool answersLoadQuestion;
    bool answersTableQuestion;
  };
  const Case cases[] = {
      {"right button", WM_RBUTTONDOWN, 0, true, true},
      {"click away from the panel", WM_LBUTTONDOWN, 0, true, true},
      {"wheel down", WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), true, true},
      {"wheel up", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), false, false},
      {"Esc", WM_ENGINE_KEYDOWN, VK_ESCAPE, true, true},
      {"F1", WM_ENGINE_KEYDOWN, 112, true, true},
      {"Delete", WM_ENGINE_KEYDOWN, 46, false, true},
      {"A", WM_ENGINE_KEYDOWN, 'A', false, false},
  };
  WriteSlot(3, "prologue");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case ended with a closing screen and swapped cells; a new screen starts idle
    // with the arrangement from the file.
    m_stack.ClearAll();
    m_screen = &Open<CLoadScreen>();
    m_screen->OnCommand(CCommandValue("SelectPanel02"));
    Frames(10, 17);
    ASSERT_EQ(m_screen->GetState(), CSlotGalleryScreen::kStateCaution);
    Post(c.message, c.wParam);
    EXPECT_EQ(m_screen->GetState(),
              c.answersLoadQuestion ? CGalleryScreen::kStateIdle : CSlotGalleryScreen::kStateCaution);
    // A question that the message left open is closed by a right click, so that the second half
    // starts idle in every case.
    if (!c.answersLoadQuestion) Post(WM_RBUTTONDOWN, 0);
    ASSERT_EQ(m_screen->GetState(), CGalleryScreen::kStateIdle);

    // The swap makes the arrangement differ from the kept one; that is what makes Exit ask.
    std::swap(m_screen->GetTable()[0], m_screen->GetTable()[1]);
    m_screen->OnCommand(CCommandValue("Exit"));
    Frames(10, 17);
    ASSERT_EQ(m_screen->GetState(), CGalleryScreen::kStateTableCaution);
    Post(c.message, c.wParam);
    // No to this question gives up the arrangement, not the leaving, so the screen closes instead
    // of going idle.
    EXPECT_EQ(m_screen->GetState(),
              c.answersTableQuestion ? CGalleryScreen::kStateClosing : CGalleryScreen::kStateTableCaution);
  }
  EXPECT_EQ(LivePlayData().GetLabel(), "") << "nothing was loaded";
  EXPECT_EQ(ReadTable().GetCells()[0], 0) << "nor the arrangement written";
}

// An unkept arrangement asks; No leaves it unwritten, Yes writes it.
TEST_F(GalleryInputTest, LeavingWithAnUnkeptArrangementAsksFirst) {
  // No has to come first. After Yes the file would begin with slot 1, and the following No would
  // leave that 1 where 0 is expected.
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    std::swap(m_screen->GetTable()[0], m_screen->GetTable()[1]);
    m_screen->OnCommand(CCommandValue("Exit"));
    Frames(10, 17);
    ASSERT_EQ(m_screen->GetState(), CGalleryScreen::kStateTableCaution);
    m_screen->OnCommand(CCommandValue(answer));
    Frames(40, 17);
    EXPECT_EQ(m_screen->GetState(), CGalleryScreen::kStateClosing);
    EXPECT_EQ(ReadTable().GetCells()[0], std::string(answer) == "Yes" ? 1 : 0);
    m_stack.ClearAll();
    m_screen = &Open<CLoadScreen>();
  }
}

}  // namespace
}  // namespace kvq
