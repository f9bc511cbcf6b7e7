#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/calendar_time.h"
#include "foundation/file_path.h"
#include "game/screens/gallery_screen.h"
#include "game/state/play_data.h"
#include "game/state/save_comments.h"

namespace kvq {

// One saved game's slot: UserData/Play%04d.dat read without its history.
struct CSaveSlot {
  CFilePath path;
  std::string label;  // empty for an empty slot
  CalendarTime saveTime;
  bool isUsed = false;
  // The file exists but does not read as a saved game.
  bool isDamaged = false;
  bool usesSecondPanel = false;  // play variable 116 is 1
  CPlayData playData;
};

// The numbers a slot screen's boxes carry.
struct CSlotScreenCodes {
  int fileCode;
  int deleteRangeLine;  // a slot outside 0 to 59 to delete
  int deleteFailLine;   // the file could not be deleted
  int useRangeLine;     // a slot outside 0 to 59 to load or to save
  int useFailLine;      // the slot could not be loaded or saved
  size_t textLimit;     // the cell and balloon texts are cut to fit this many bytes
  SaveCommentErrorLines commentLines;  // the boxes of System/Save.def
};

// What the load and the save screen share: the 60 slots of UserData/Play0001.dat to
// Play0060.dat on the gallery's three pages, the shared table UserData/Table_Save.dat, the page
// last shown on either, the pictures and texts of a slot, the Delete key and the confirmation
// panel "Caution" of the screen script (Yes and No buttons sending "Yes" and "No").
//
// A damaged slot file never stops the screen: the slot shows "System/thumb_save_broken.png",
// cannot be loaded or deleted here and may be overwritten by a save.
class CSlotGalleryScreen : public CGalleryScreen {
 public:
  static constexpr int kSlotCount = 60;
  static constexpr int kSecondPanelVariable = 116;
  static constexpr char kNoDataThumb[] = "System/thumb_save_nodata.png";
  static constexpr char kDamagedThumb[] = "System/thumb_save_broken.png";

  enum SlotState : int {
    kStateActing = 106,
    kStateDeleteCaution = 107,
    kStateDeleted = 108,
  };

  // The page that the next load or save screen opens on; the first until one is shown.
  static int GetSharedPage();
  static void SetSharedPage(int page);
  static CFilePath SlotPath(int slot);

  const CSlotScreenCodes& GetCodes() const { return m_codes; }
  const CSaveSlot& GetSlot(int slot) const { return m_slots[static_cast<size_t>(slot)]; }
  // Removes the slot's file; a file that cannot be removed shows a box and leaves the slot as
  // it was (false).
  bool DeleteSlot(int slot);
  int GetPendingSlot() const { return m_pendingSlot; }

  // -- Gallery hooks -------------------------------------------------------------------------
  void Start(CScreenStack& stack) override;
  void LoadDefinitions() override;
  int GetItemCount() const override { return kSlotCount; }
  std::string GetPanelPicture(int item) override;
  std::string GetThumbPath(int item) override;
  const CImage32* GetThumbImage(int item) override;
  std::string GetCellComment(int item) override;
  std::string GetBalloonComment(int item) override;
  std::string GetBalloonLogo(int /*cell*/) override { return "System/playdata_logo.png"; }
  int GetInitialPage() override { return GetSharedPage(); }
  void SetInitialPage(int page) override { SetSharedPage(page); }
  void OnCommand(const CCommandValue& command) override;
  void OnEnterState(int state) override;
  int OnMessageAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // titlePicture: the screen's "Logo".
  CSlotGalleryScreen(const char* titlePicture, std::unique_ptr<CImage32> previous, const CSlotScreenCodes& codes);
  CSlotGalleryScreen(const CSlotGalleryScreen& other) = default;

  // The script's confirmation panel, which the screen fills with a saved game.
  static constexpr char kCautionPanel[] = "Caution";

  CSaveSlot& Slot(int slot) { return m_slots[static_cast<size_t>(slot)]; }
  bool IsSlot(int item) const { return item >= 0 && item < kSlotCount; }
  // A number that names no slot is an internal error reported at the line.
  void RequireSlot(int slot, int line) const;
  // The box of a slot file that could not be read or removed.
  void ShowFileError(int line, uint32_t systemError) const;
  // The Save.def entry of a label; none for an empty label or one without an entry.
  const CSaveComment* FindComment(const std::string& label) const;
  void SetPendingSlot(int slot) { m_pendingSlot = slot; }
  // The click of a choice and the wave marker on the slot's cells.
  void MarkChosen(int slot);
  // Fills the confirmation panel with the slot's picture, comment and date.
  void ShowSlotCaution(int slot);
  // The slot's cells flash and take the focus after a change of its file.
  void ShowSlotChanged(int slot);
  // The slot reads as one whose file is missing.
  void MarkEmpty(int slot);
  void ReadSlot(int slot);
  // The answers to "Yes" in the save or load confirmation.
  virtual void OnCautionYes() = 0;
  // State 106 entered.
  virtual void OnActing() = 0;

 private:
  std::string FormatSlotText(int item, bool withTime);
  void OnDeleteKey();

  CSlotScreenCodes m_codes;
  std::array<CSaveSlot, kSlotCount> m_slots;
  SaveCommentTable m_comments;
  int m_pendingSlot = -1;
};

}  // namespace kvq
