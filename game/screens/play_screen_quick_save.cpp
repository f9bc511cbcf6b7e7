// The quick-save slot of the play screen (UserData/Play0001.dat, slot 1 of the save screen) and
// the thumbnails that saved games show.
#include "game/screens/play_screen.h"

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "game/scenario/script_stage_node.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "graphics/blit_kernels.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/win_types.h"

namespace kvq {

namespace {

constexpr int kPlayScreenQuickSaveFile = 30012;
constexpr int kLineQuickSave = 649;
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
constexpr char kQuickLoadFailedText[] = "クイックセーブデータを読み込めませんでした。\nゲームはこのまま続きます。";

}  // namespace

void RenderNode(CNodeBase& node, CImage32& picture) {
  const CDrawTransform identity;
  node.AssignRedrawRect(identity, CIntRect{0, 0, CScreen::kWidth, CScreen::kHeight}, nullptr);
  node.DrawRedrawRects(picture, identity);
  node.ClearRedrawRects();
}

const CFilePath& QuickSavePath() {
  static const CFilePath path("UserData\\Play0001.dat");
  return path;
}

bool QuickLoadPlayData() {
  // The live record is replaced only by a whole file.
  CPlayData read;
  if (!read.Load(QuickSavePath())) return false;
  LivePlayData().Assign(read);
  CheckpointPlayData().Assign(LivePlayData());
  return true;
}

void MakeThumbnail(CNodeBase& node, CImage32& picture, int32_t width, int32_t height) {
  picture.Create(width, height);
  CImage32 full;
  full.CreateFilled(CScreen::kWidth, CScreen::kHeight, kClearWhite);
  RenderNode(node, full);
  // Halving steps keep the bilinear reduction from skipping pixels.
  CImage32 half;
  half.Create(CScreen::kWidth / 2, CScreen::kHeight / 2);
  StretchImageSmooth(half, nullptr, full, nullptr, nullptr);
  CImage32 quarter;
  quarter.Create(CScreen::kWidth / 4, CScreen::kHeight / 4);
  StretchImageSmooth(quarter, nullptr, half, nullptr, nullptr);
  StretchImageSmooth(picture, nullptr, quarter, nullptr, nullptr);
}

void CPlayScreen::MakeCheckpointThumbnail() {
  CScriptStageNode* game = GetGameStage();
  if (!game) return;
  MakeThumbnail(*game, CheckpointPlayData().GetThumbnail(), kThumbnailWidth, kThumbnailHeight);
}

bool CPlayScreen::QuickSave() {
  MakeCheckpointThumbnail();
  const bool saved = CheckpointPlayData().Save(QuickSavePath());
  if (!saved) ShowSaveError(kPlayScreenQuickSaveFile, kLineQuickSave, 0, QuickSavePath());
  if (CScriptStageNode* menu = GetMenuStage()) menu->SendCommandTextByPath(Utf8ToSjis("Menu/波紋"), saved ? "#Unlock" : "#Lock");
  return saved;
}

bool CPlayScreen::QuickSaveExists() { return FileExists(QuickSavePath()); }

// A quick save that cannot be read leaves the story where it is, with a box, instead of
// starting it again from its first entry with cleared variables.
void CPlayScreen::EnterQuickLoad() {
  if (QuickLoadPlayData()) {
    CloseWith("LoadGame");
    PauseAll();
    return;
  }
  static const std::string text = Utf8ToSjis(kQuickLoadFailedText);
  ShowMessageBox(GetMessageBoxOwner(), text, std::string(kGameTitle) + " - Load Error", MB_OK | MB_ICONWARNING);
  if (GetStateDepth() > 0) {
    PopStateWithName("End_ClipLoad");
  } else {
    ChangeStateWithName(m_returnState, "End_ClipLoad");
  }
}

}  // namespace kvq
