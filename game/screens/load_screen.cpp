#include "game/screens/load_screen.h"

#include "foundation/error_box.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "platform/sjis_utf8.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr CSlotScreenCodes kCodes = {30018, 656, 663, 256, kLoadScreenSaveCommentLines};
constexpr int kLineLoadRange = 638;
constexpr int kLineLoadFailed = 643;

}  // namespace

CLoadScreen::CLoadScreen(std::unique_ptr<CImage32> previous)
    : CSlotGalleryScreen(MakeSettings("System/load_title.png"), std::move(previous), kCodes) {}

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
  if (!IsSlot(slot)) RaiseScriptInternalError(kCodes.fileCode, kLineLoadRange);
  if (!LivePlayData().Load(GetSlot(slot).path)) {
    ShowErrorNotice(kCodes.fileCode, kLineLoadFailed, 0, "FileI/O Error",
                    Utf8ToSjis("ファイル処理中に不正な処理を行いました"));
    return false;
  }
  CheckpointPlayData().Assign(LivePlayData());
  Close("LoadGame");
  return true;
}

}  // namespace kvq
