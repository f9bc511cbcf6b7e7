/*
 * Keeps the records of the saved-game slots and handles what loading and saving have in common.
 * Each file is read into a record when the gallery loads its definitions, and the pictures and
 * texts are then made from the records and the comment table, without going back to the disk.
 * Confirmations and deletions run as states pushed over the idle one, with the pending slot
 * remembering which slot they concern. A derived screen supplies the answer to its own
 * confirmation and the action that follows.
 */
#include "game/screens/slot_gallery_screen.h"

#include <cstdio>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/file_stream.h"
#include "game/screens/gallery_pages.h"
#include "game/screens/save_caution.h"
#include "graphics/image32.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/state_settings.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kClipSlot = 0;
// For 5 March 2024 this ends in 2024/03/05; the balloon's pattern adds the time, with the hour
// padded by a space, as in " 9:07".
constexpr char kCellPattern[] = "%s<BR><FONT shadow='#00000001'>%04lld/%02lld/%02d";
constexpr char kBalloonPattern[] = "%s<BR><FONT shadow='#00000001'>%04lld/%02lld/%02d %2d:%02d";

}  // namespace

int CSlotGalleryScreen::GetSharedPage() { return g_galleryPages[kPageOfSlots]; }
void CSlotGalleryScreen::SetSharedPage(int page) { g_galleryPages[kPageOfSlots] = page; }

// Slots count from 0 and file names from 1: slot 0 is Play0001.dat and slot 59 is Play0060.dat.
CFilePath CSlotGalleryScreen::SlotPath(int slot) {
  char name[32];
  std::snprintf(name, sizeof(name), "UserData/Play%04d.dat", slot + 1);
  return CFilePath(name);
}

namespace {

CGallerySettings SlotSettings(const char* titlePicture) {
  CGallerySettings settings;
  settings.pageTitles = {"System/save_page01.png", "System/save_page02.png", "System/save_page03.png"};
  settings.titlePicture = titlePicture;
  settings.waveMarkers = true;
  settings.tablePath = "UserData/Table_Save.dat";
  settings.tableKeys = kSaveTableKeys;
  return settings;
}

}  // namespace

CSlotGalleryScreen::CSlotGalleryScreen(const char* titlePicture, std::unique_ptr<CImage32> previous,
                                       const CSlotScreenCodes& codes)
    : CGalleryScreen(SlotSettings(titlePicture), std::move(previous)), m_codes(codes) {}

void CSlotGalleryScreen::Start(CScreenStack& stack) {
  // -1 is outside the slot range, so a deletion without a choice raises the internal error instead
  // of touching a file.
  m_pendingSlot = -1;
  CGalleryScreen::Start(stack);
}

// -- The slots ---------------------------------------------------------------------------------

void CSlotGalleryScreen::LoadDefinitions() {
  // A missing or damaged file only marks its own slot, and the loop goes on with the next one.
  for (int slot = 0; slot < kSlotCount; ++slot) ReadSlot(slot);
  ReadSaveComments(CFilePath("System/Save.def"), m_codes.commentLines, m_comments);
}

void CSlotGalleryScreen::ReadSlot(int slot) {
  CSaveSlot& record = Slot(slot);
  // Clearing first means that a second read of the slot keeps no flags or label from the earlier
  // one when the file is now missing or damaged.
  MarkEmpty(slot);
  record.path = SlotPath(slot);
  if (!FileExists(record.path)) return;
  if (!record.playData.LoadForList(record.path)) {
    // The used flag stays false for a damaged file, so the Delete key and the texts treat the slot
    // like an empty one; only the thumbnail tells them apart.
    record.isDamaged = true;
    return;
  }
  record.isUsed = true;
  record.label = record.playData.GetLabel();
  record.saveTime = record.playData.GetSaveTime();
  record.usesSecondPanel = record.playData.GetInts()[kSecondPanelVariable] == 1;
}

// The path, the save time and the play data keep their old values, so code that reads them must
// check the used flag first.
void CSlotGalleryScreen::MarkEmpty(int slot) {
  CSaveSlot& record = Slot(slot);
  record.isUsed = false;
  record.isDamaged = false;
  record.label.clear();
  record.usesSecondPanel = false;
}

const CSaveComment* CSlotGalleryScreen::FindComment(const std::string& label) const {
  return FindSaveComment(m_comments, label);
}

// -- Pictures and texts ------------------------------------------------------------------------

std::string CSlotGalleryScreen::GetPanelPicture(int item) {
  if (!IsSlot(item)) return std::string();
  // Slot 0 has a panel of its own whatever it holds, so the second-panel flag has no effect there.
  if (item == kClipSlot) return "System/save_clippanel.png";
  const CSaveSlot& slot = GetSlot(item);
  return slot.isUsed && slot.usesSecondPanel ? "System/save_panel2.png" : "System/save_panel.png";
}

// A used slot without a thumbnail and without a Save.def picture shows the no-data picture
// rather than stopping the screen.
std::string CSlotGalleryScreen::GetThumbPath(int item) {
  if (!IsSlot(item)) return std::string();
  const CSaveSlot& slot = GetSlot(item);
  // Damage is tested before use because a damaged slot also counts as unused and would otherwise
  // show the no-data picture.
  if (slot.isDamaged) return kDamagedThumb;
  if (!slot.isUsed) return kNoDataThumb;
  const CSaveComment* entry = FindComment(slot.label);
  return entry && !entry->picture.empty() ? entry->picture : std::string(kNoDataThumb);
}

// The pointer leads into the slot's own play data, so it must not outlive the screen. An unused
// slot or a thumbnail of zero width gives null.
const CImage32* CSlotGalleryScreen::GetThumbImage(int item) {
  if (!IsSlot(item)) return nullptr;
  const CSaveSlot& slot = GetSlot(item);
  const CImage32& thumb = slot.playData.GetThumbnail();
  return slot.isUsed && thumb.GetWidth() > 0 ? &thumb : nullptr;
}

std::string CSlotGalleryScreen::FormatSlotText(int item, bool withTime) {
  if (!IsSlot(item)) return std::string();
  const CSaveSlot& slot = GetSlot(item);
  const CSaveComment* entry = slot.isUsed ? FindComment(slot.label) : nullptr;
  // Without a comment entry the whole text is empty, the date included.
  if (!entry) return std::string();
  const CalendarTime& t = slot.saveTime;
  // The limit includes the closing zero: with a limit of 64, at most 63 bytes are shown and the
  // end of a longer text, the date first, is lost.
  std::vector<char> buffer(m_codes.textLimit);
  if (withTime) {
    std::snprintf(buffer.data(), buffer.size(), kBalloonPattern, entry->comment.c_str(), ShownYear(t), ShownMonth(t),
                  t.day, t.hour, t.minute);
  } else {
    std::snprintf(buffer.data(), buffer.size(), kCellPattern, entry->comment.c_str(), ShownYear(t), ShownMonth(t),
                  t.day);
  }
  return buffer.data();
}

std::string CSlotGalleryScreen::GetCellComment(int item) { return FormatSlotText(item, false); }
std::string CSlotGalleryScreen::GetBalloonComment(int item) { return FormatSlotText(item, true); }

// -- Choosing, the panel and deleting ------------------------------------------------------------

void CSlotGalleryScreen::MarkChosen(int slot) {
  m_pendingSlot = slot;
  PlayChoiceSound();
  SetWaveItem(slot);
}

void CSlotGalleryScreen::ShowSlotCaution(int slot) {
  const CSaveSlot& record = GetSlot(slot);
  // A label without an entry leaves the panel unfilled, but the question can still be answered.
  if (const CSaveComment* entry = FindComment(record.label)) {
    AddSavedGameCaution(*this, kCautionPanel, record.playData, *entry);
  }
}

void CSlotGalleryScreen::ShowSlotChanged(int slot) {
  ClearWaveItem();
  FlashItem(slot);
  HideWaves();
  FocusItem(slot);
}

void CSlotGalleryScreen::RequireSlot(int slot, int line) const {
  if (!IsSlot(slot)) RaiseScriptInternalError(m_codes.fileCode, line);
}

void CSlotGalleryScreen::ShowFileError(int line, uint32_t systemError) const {
  ShowErrorNotice(m_codes.fileCode, line, systemError, "FileI/O Error",
                  Utf8ToSjis("ファイル処理中に不正な処理を行いました"));
}

bool CSlotGalleryScreen::DeleteSlot(int slot) {
  // The slot lookup does not check its index, so the range has to be tested before the path is
  // taken.
  RequireSlot(slot, m_codes.deleteRangeLine);
  const int error = RemoveFile(GetSlot(slot).path);
  if (error != 0) {
    ShowFileError(m_codes.deleteFailLine, static_cast<uint32_t>(error));
    return false;
  }
  // The record is emptied only once the file is gone; after a failure it still describes the file
  // on the disk.
  MarkEmpty(slot);
  ShowSlotChanged(slot);
  return true;
}

// Expects a used slot to have the focus; the message handler tests this before calling.
void CSlotGalleryScreen::OnDeleteKey() {
  const int slot = GetFocusedItem();
  SetPendingSlot(slot);
  SetWaveItem(slot);
  if (GameConfig().IsCautionDelete()) {
    PushStateWithName(kStateDeleteCaution, "BeginCaution_DataDelete");
    ShowSlotCaution(slot);
  } else {
    DeleteSlot(slot);
    // The deleted state pops itself on entry. With a confirmation it replaces the caution state
    // instead of being pushed, so either way one push is matched by one pop.
    PushState(kStateDeleted);
  }
}

// -- Commands, states and messages ----------------------------------------------------------------

void CSlotGalleryScreen::OnCommand(const CCommandValue& command) {
  const std::string& name = command.GetName();
  const int state = GetState();
  if (state == kStateCaution) {
    if (name == "Yes") OnCautionYes();
    if (name == "No") CancelCaution();
  } else if (state == kStateDeleteCaution) {
    if (name == "Yes") {
      // The pending slot is used because the focus was given to the panel's "Yes" button and no
      // longer names the slot.
      DeleteSlot(m_pendingSlot);
      ChangeStateWithName(kStateDeleted, "OKCaution");
    }
    if (name == "No") CancelCaution();
  } else {
    CGalleryScreen::OnCommand(command);
  }
}

void CSlotGalleryScreen::OnEnterState(int state) {
  CGalleryScreen::OnEnterState(state);
  switch (state) {
    case kStateIdle: RefocusWaveItem(); break;
    case kStateCaution:
    case kStateDeleteCaution: FocusCautionYes(); break;
    case kStateActing: OnActing(); break;
    case kStateDeleted: PopState(); break;
    default: break;
  }
}

int CSlotGalleryScreen::OnMessageAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const int state = GetState();
  // The open confirmation sees the message first, so a key that means "No" does not also act on
  // the gallery below.
  if ((state == kStateCaution || state == kStateDeleteCaution) && AnswerNoByMessage(message, wParam, false)) return 1;
  // 46 is the Delete key. It counts only in the idle state and on a used slot; otherwise the
  // message goes on to the gallery.
  if (state == kStateIdle && message == WM_ENGINE_KEYDOWN && wParam == 46) {
    const int slot = GetFocusedItem();
    if (IsSlot(slot) && GetSlot(slot).isUsed) {
      OnDeleteKey();
      return 1;
    }
  }
  return CGalleryScreen::OnMessageAfter(window, message, wParam, lParam);
}

}  // namespace kvq
