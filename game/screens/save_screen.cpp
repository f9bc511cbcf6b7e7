/*
 * Decides whether a chosen slot is written at once or after a question, and writes the checkpoint
 * play data to the slot's file. OpenItem leads either straight to SaveSlot or through the caution
 * state to OnCautionYes, which calls it. After a successful write the slot is read back from its
 * file before its display is refreshed.
 */
#include "game/screens/save_screen.h"

#include "foundation/error_box.h"
#include "game/screens/save_caution.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"

namespace kvq {

namespace {

constexpr CSlotScreenCodes kSaveCodes = {30022, 735, 742, 699, 705, 512, kSaveScreenSaveCommentLines};
// The new game's comment sits lower: there is no date under it.
constexpr int kNewSaveCommentY = 28;

}  // namespace

CSaveScreen::CSaveScreen(std::unique_ptr<CImage32> previous)
    : CSlotGalleryScreen("System/save_title.png", std::move(previous), kSaveCodes) {}

CScreenBase* CSaveScreen::Clone() const { return new CSaveScreen(*this); }

void CSaveScreen::OpenItem(int item) {
  MarkChosen(item);
  const CSaveSlot& slot = GetSlot(item);
  if (slot.isUsed || slot.isDamaged) {
    // With the overwrite question off, a used or damaged slot is written at once, even if the
    // question for new saves is on.
    if (GameConfig().IsCautionOverwrite()) {
      PushStateWithName(kStateCaution, "BeginCaution_DataOverwrite");
      return;
    }
  } else if (GameConfig().IsCautionSave()) {
    PushStateWithName(kStateCaution, "BeginCaution_DataSave");
    // The panel is filled after the caution state is pushed, and only for an empty slot.
    ShowNewSaveCaution();
    return;
  }
  SaveSlot(item);
  PushState(kStateActing);
}

void CSaveScreen::ShowNewSaveCaution() {
  const CSaveComment* entry = FindComment(CheckpointPlayData().GetLabel());
  // A label without a comment entry leaves the question without picture and comment.
  if (!entry) return;
  AddSaveCautionThumb(*this, kCautionPanel, CheckpointPlayData(), *entry);
  AddSaveCautionComment(*this, kCautionPanel, kNewSaveCommentY, entry->comment);
}

void CSaveScreen::OnCautionYes() {
  SaveSlot(GetPendingSlot());
  ChangeStateWithName(kStateActing, "OKCaution");
}

bool CSaveScreen::SaveSlot(int slot) {
  RequireSlot(slot, kSaveCodes.useRangeLine);
  CSaveSlot& record = Slot(slot);
  if (!CheckpointPlayData().Save(record.path)) {
    ShowSaveError(kSaveCodes.fileCode, kSaveCodes.useFailLine, 0, record.path);
    // Leaving here skips the reading and the refresh, so a failed save does not change what the
    // slot shows.
    return false;
  }
  // The slot shows what the file now holds, read as the list reads it (without the history).
  ReadSlot(slot);
  ShowSlotChanged(slot);
  return true;
}

}  // namespace kvq
