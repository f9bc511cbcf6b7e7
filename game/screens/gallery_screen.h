#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/screens/game_screen.h"
#include "game/state/state_settings.h"
#include "game/state/unlock_table.h"
#include "script/runtime/button_handler.h"

namespace kvq {

class CImage32;

// What each gallery screen sets at construction.
struct CGallerySettings {
  std::array<std::string, 3> pageTitles;  // "PageTitle" of pages 0, 1, 2
  std::string titlePicture;               // the "Logo" node
  bool hasProjector = false;              // a "Projector" button
  bool showsTotal = false;                // the completion total "Total"
  bool waveMarkers = false;               // enabled cells get N/Thumb/Wave
  int pageCount = 3;                      // tabs made
  std::string tablePath;                  // the arrangement file, e.g. "UserData/Table_Save.dat"
  TableKeyWords tableKeys{0, 0};
};

// The record a gallery control carries back to the screen with its events: what it is
// (2 cell frame, 3 cell thumbnail, 4 work piece, 5 page tab) and which one (cell, serial, page).
struct CGalleryControlTag {
  int32_t kind = 0;
  int32_t index = 0;
};

// An image node at (x, y) showing an 84 by 63 copy of the picture, clear where the picture
// is smaller.
std::unique_ptr<CNodeBase> MakeThumbnailCopy(double x, double y, int z, const CImage32& thumb);

// The base of the CG gallery, the music and scene libraries and the load and save screens:
// numbered items shown as thumbnails in 3 pages of 20 cells (5 columns by 4 rows) under page
// tabs, with comment balloons, a wave marker on the chosen item, the Exit and table-save
// buttons, and the arrangement of the items in the cells (the table), which the player changes
// by dragging a cell's frame (onto another cell or the pad at the right) and keeps in the
// screen's table file. The screen script "System/Gallery.txt" supplies the animations
// ("Enter", "Exit", the cautions) and the script classes "@Wave", "@Focus", "@Config_Balloon",
// "@WorkPanel", "@Projector" and the "Caution" panel.
//
// A subclass supplies its items through the hooks below; the base never indexes a subclass's
// list itself: a table entry outside 0 to GetItemCount() - 1 reads as an empty cell.
class CGalleryScreen : public CGameScreen, public CControlListener {
 public:
  static constexpr int kPageCount = 3;
  static constexpr int kCellsPerPage = 20;
  static constexpr int kColumns = 5;
  static constexpr int kRows = 4;
  static constexpr char kScriptPath[] = "System/Gallery.txt";
  static constexpr char kTableSignature[] = "KelpT001";

  enum GalleryState : int {
    kStateIdle = 100,
    kStateDragging = 101,
    kStateClosing = 102,
    kStateTableSaved = 103,
    kStateTableCaution = 104,
    // A subclass's question on the "Caution" panel, answered by its Yes and No buttons.
    kStateCaution = 105,
  };
  enum TagKind : int32_t { kTagFrame = 2, kTagThumb = 3, kTagPiece = 4, kTagTab = 5 };
  enum DragSource : int { kFromNowhere = 0, kFromCell = 1, kFromPad = 4 };

  // previous: the picture of the screen below, shown as "OldVision" at the start; none gives a
  // white plate.
  CGalleryScreen(const CGallerySettings& settings, std::unique_ptr<CImage32> previous);
  CGalleryScreen(const CGalleryScreen& other);
  ~CGalleryScreen() override;

  void Start(CScreenStack& stack) override;
  void Clear() override;
  // Time runs 32 times faster while Ctrl is held.
  void Update(uint32_t ms) override;
  void OnCommand(const CCommandValue& command) override;
  void OnEnterState(int state) override;
  // The listeners first; what they leave goes to OnMessageAfter.
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // -- Hooks of the subclasses -------------------------------------------------------------
  // Reads the items (a definition file, the slots); called at every start.
  virtual void LoadDefinitions() = 0;
  // How many items there are: the table's entries are checked against it.
  virtual int GetItemCount() const = 0;
  // Puts every item that no cell holds into the first empty cell.
  virtual void AfterTableLoaded();
  virtual void OpenItem(int item) = 0;
  virtual void OpenProjector() {}
  virtual std::string GetPanelPicture(int item) = 0;
  // Used when GetThumbImage gives none; an empty path is an internal error.
  virtual std::string GetThumbPath(int item) = 0;
  virtual const CImage32* GetThumbImage(int /*item*/) { return nullptr; }
  virtual std::string GetCellComment(int item) = 0;
  virtual std::string GetBalloonComment(int item) = 0;
  virtual std::string GetBalloonLogo(int cell) = 0;
  virtual bool IsItemEnabled(int item) = 0;
  virtual double GetCompletionRatio() { return 0.0; }
  virtual std::string GetCompletionText() { return std::string(); }
  // Run just before leaving by Exit without a caution.
  virtual void OnExit() {}
  // The page shown at the start, and its record at every page change.
  virtual int GetInitialPage() = 0;
  virtual void SetInitialPage(int page) = 0;
  // The window messages after the listeners, by state; the result of the screen's own.
  virtual int OnMessageAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // -- Control listener ---------------------------------------------------------------------
  void OnFocus(intptr_t tag) override;
  void OnUnFocus(intptr_t tag) override;
  void OnDown(intptr_t tag) override;

  // -- Helpers for the subclasses -----------------------------------------------------------
  void SetWaveItem(int item);
  void HideWaves();
  // -1 for item -1, 0 when no cell holds it, the page when its first cell is on another page,
  // else gives its thumbnail the focus and answers 1.
  int FocusItem(int item);
  // Rebuilds the cells of the current page holding the item, each with a flash.
  void FlashItem(int item);
  void LockControls();
  void UnlockControls();
  void SelectPage(int page);
  void BuildCell(int column, int row, int item);
  void ShowBalloon(int cell);

  // -- The table -------------------------------------------------------------------------
  using Table = CUnlockTable::Cells;  // page-major, cells row by row, -1 empty
  const Table& GetTable() const { return m_table.GetCells(); }
  Table& GetTable() { return m_table.GetCells(); }
  bool ContainsItem(int item) const;
  // Page and cell of the first cell holding the item; false when none does.
  bool FindItem(int item, int& page, int& cell) const;
  int FindFirstEmptyCell() const;
  void PutInFirstEmptyCell(int item);
  void SyncSavedTable() { m_savedTable = m_table.GetCells(); }
  bool IsTableChanged() const { return m_savedTable != m_table.GetCells(); }
  // Writes the table; false after the save-error box.
  bool SaveTable();
  // The file's arrangement when it reads whole (true); otherwise an empty table, which the
  // start fills in the default order and writes anew.
  bool LoadTable();

  int GetCurrentPage() const { return m_currentPage; }
  int GetWaveItem() const { return m_waveItem; }
  void ClearWaveItem() { m_waveItem = -1; }
  int GetFocusedItem() const { return m_focusedItem; }
  // The item of a cell of the current page; -1 for an empty cell or one outside 0..19.
  int GetCellItem(int cell) const;
  const CGallerySettings& GetSettings() const { return m_settings; }
  // A text node of the gallery's look: width from the text, shown at once, anti-aliased; the
  // confirmation panels of saved games use it too.
  static std::unique_ptr<CNodeBase> MakeText(double x, double y, int z, const std::string& markup, float size);

 protected:
  // Cell c's node "Data%02d" and its balloon "Info%02d".
  static std::string CellName(int cell);
  static std::string BalloonName(int cell);
  // Adds the node under the root unshown, measures it and centres it on (cx, cy).
  void AddCentred(const std::string& path, std::unique_ptr<CNodeBase> node, int cx, int cy);
  bool IsItem(int item) const { return item >= 0 && item < GetItemCount(); }
  // The click of an item chosen, on the system sounds.
  void PlayChoiceSound();
  // -- Questions on the "Caution" panel --
  // A click away from the panel, the right button, the wheel turned down or a leaving key
  // pushes the panel's No button (true). Delete counts as a leaving key only where
  // deleteKeyAnswers: the slot screens keep it for deleting.
  bool AnswerNoByMessage(UINT message, WPARAM wParam, bool deleteKeyAnswers);
  // The question was answered No: the wave marker goes and the question closes.
  void CancelCaution();
  // The Yes button takes the focus when the player uses the keyboard.
  void FocusCautionYes();
  // Back from a question or what it led to: the item under the wave marker takes the focus again
  // and the marker is forgotten.
  void RefocusWaveItem();

 private:
  void AddButtons();
  void AddTotal();
  void AddOldVision();
  void HandleCommand(const std::string& name);
  void HandleTableCaution(const std::string& name);
  void OnExitCommand();
  void OnSelectPanel(const std::string& name);
  bool HasWorkPieces();
  void EnableSideButtons(bool enable);
  // -- Drag and drop --
  void PickUpFromCell(int cell);
  void PickUpFromPad(int serial);
  void BeginDrag();
  void FollowMouse(int x, int y);
  void EndDrag();
  void DropIntoCell(int cell);
  void ReturnPiece();
  int HitTestCell();
  int FindEmptyCellAt(int x, int y) const;
  void AddPieceThumb(const std::string& piece, int item);
  // -- Messages --
  int OnIdleMessage(UINT message, WPARAM wParam);
  void OnWheelInIdle(int steps);
  bool IsHitInCaution();
  void PushButton(const std::string& path);
  void PlayClick();

  CGallerySettings m_settings;
  CUnlockTable m_table;
  Table m_savedTable;
  std::unique_ptr<CImage32> m_previous;
  int m_currentPage = -1;
  int m_waveItem = -1;
  int m_focusedItem = -1;
  int m_workSerial = 100;
  std::string m_draggedPiece;  // path of the piece under the mouse; empty for none
  int m_draggedSerial = -1;
  int m_dragSource = kFromNowhere;
  int m_sourceCell = -1;
  int m_padX = 0;
  int m_padY = 0;
  int m_offsetX = 0;
  int m_offsetY = 0;
  int m_overscroll = 0;
  bool m_captured = false;
  // The item each work piece carries, by serial.
  std::map<int, int> m_pieceItems;
};

// Packs a gallery control's tag into the number a button hands back, and back.
intptr_t PackGalleryTag(const CGalleryControlTag& tag);
CGalleryControlTag UnpackGalleryTag(intptr_t packed);

}  // namespace kvq
