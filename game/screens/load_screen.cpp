#include "game/screens/load_screen.h"

#include "game/state/game_config.h"
#include "game/state/game_records.h"

namespace kvq {

namespace {

constexpr CSlotScreenCodes kLoadCodes = {30018, 656, 663, 638, 643, 256, kLoadScreenSaveCommentLines};

}  // namespace

CLoadScreen::CLoadScreen(std::unique_ptr<CImage32> previous)
    : CSlotGalleryScreen("System/load_title.png", std::move(previous), kLoadCodes) {}

CScreenBase* CLoadScreen::Clone() const { return new CLoadScreen(*this); }

void CLoadScreen::OpenItem(int item) {
  MarkChosen(item);
  if (GameConfig().IsCautionLoad()) {
    PushStateWithName(kStateCaution, "BeginCaution_DataLoad");
    ShowSlotCaution(item);
  } else {
    PushState(kStateActing);
  }
}

void CLoadScreen::OnCautionYes() {
  HideWaves();
  ChangeStateWithName(kStateActing, "DataLoad");
}

void CLoadScreen::OnActing() {
  LoadSlot(GetPendingSlot());
  PopState();
}

// A file that fails to read shows a box; the live play data stays as it was (the reader
// replaces it only when the whole file reads).
bool CLoadScreen::LoadSlot(int slot) {
  RequireSlot(slot, kLoadCodes.useRangeLine);
  if (!LivePlayData().Load(GetSlot(slot).path)) {
    ShowFileError(kLoadCodes.useFailLine, 0);
    return false;
  }
  CheckpointPlayData().Assign(LivePlayData());
  Close("LoadGame");
  return true;
}

}  // namespace kvq
