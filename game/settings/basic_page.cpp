/*
 * Shows the volumes, the screen mode and the skip-effects box, and writes edits to two places:
 * volumes and mode go to the frame's settings, the effects switch to the game settings passed in
 * by reference. OnInit must come first, because OnRefresh selects by item data in the mode list
 * that OnInit fills. OnMessage stores each change as it arrives, and OnApply reads the mode list
 * once more.
 */
#include "game/settings/basic_page.h"

#include "engine/dialog_controls.h"
#include "engine/system_config.h"
#include "graphics/direct_draw_display.h"
#include "platform/sjis_utf8.h"
#include "resources/dialogs.h"

namespace kvq {
namespace {

constexpr int kSEVolumeBar = 1214;
constexpr int kBGMVolumeBar = 1215;
constexpr int kSEVolumeText = 1216;
constexpr int kBGMVolumeText = 1217;
constexpr int kModeList = 1212;
constexpr int kSkipEffectsCheck = 1213;

struct CScreenMode {
  // Travels through the list as item data and comes back as the settings' ScreenKind.
  int32_t kind;
  int32_t bits;  // 0: the window, always offered
  const char* name;
};

constexpr CScreenMode kScreenModes[] = {
    {kScreenWindow800, 0, "ウィンドウ"},
    {kScreenFull800x16, 16, "フルスクリーン(16bpp)"},
    {kScreenFull800x24, 24, "フルスクリーン(24bpp)"},
    {kScreenFull800x32, 32, "フルスクリーン(32bpp)"},
};

bool IsListedKind(int32_t kind) {
  for (const CScreenMode& mode : kScreenModes) {
    if (mode.kind == kind) return true;
  }
  return false;
}

// The selected entry's kind. With none selected (a kind the list lacks) the
// present kind stays when the configuration can write it as one of this
// list's modes; any other becomes the window.
int32_t ScreenKindFromModeList(const CDialogWindow& window, int32_t present) {
  // The check is against the whole table, not the entries on show: a stored 16-bit mode that the
  // display lacks is missing from the list, yet it counts as listed and is kept.
  intptr_t kind = IsListedKind(present) ? present : kScreenWindow800;
  GetComboBoxSelectedData(window, kModeList, kind);
  return static_cast<int32_t>(kind);
}

}  // namespace

CBasicPage::CBasicPage(GameConfigData& game, bool allScreenModes)
    : CSettingsPage(kDialogBasicPage, "基本設定"), m_game(game), m_allScreenModes(allScreenModes) {}

void CBasicPage::OnInit(CTabDialog&, CDialogWindow& window) {
  for (const int bar : {kSEVolumeBar, kBGMVolumeBar}) SetupTrackBar(window, bar, 0, 100, 1, 10, 10);
  for (const CScreenMode& mode : kScreenModes) {
    // The display is asked only about full-screen modes, and not at all when every mode is to be
    // offered.
    if (mode.bits != 0 && !m_allScreenModes && !IsDisplayModeAvailable(800, 600, mode.bits)) continue;
    AddComboBoxItem(window, kModeList, Utf8ToSjis(mode.name), mode.kind);
  }
}

void CBasicPage::OnRefresh(CTabDialog& frame, CDialogWindow& window) {
  const SystemConfigValues& settings = frame.GetSettings();
  SetTrackBarPos(window, kSEVolumeBar, settings.SEVolume);
  SetTrackBarPos(window, kBGMVolumeBar, settings.BGMVolume);
  SetDlgItemTextFormat(window, kSEVolumeText, "%d%%", settings.SEVolume);
  SetDlgItemTextFormat(window, kBGMVolumeText, "%d%%", settings.BGMVolume);
  SelectComboBoxItemByData(window, kModeList, settings.ScreenKind);
  // The box means "skip effects" while the flag means "use effects", hence the negation.
  SetCheckBox(window, kSkipEffectsCheck, !m_game.IsUseEffect);
}

void CBasicPage::OnApply(CTabDialog& frame, CDialogWindow& window) {
  frame.GetSettings().ScreenKind = ScreenKindFromModeList(window, frame.GetSettings().ScreenKind);
}

// The system sounds follow the sound-effect volume: the page has no bar of their own.
bool CBasicPage::OnMessage(CTabDialog& frame, CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
  SystemConfigValues& settings = frame.GetSettings();
  // lParam is compared with control ids here. A move of either bar stores both positions, which
  // loses nothing for volumes within 0 to 100, since the bars step by single percents.
  if (message == WM_HSCROLL && (lParam == kSEVolumeBar || lParam == kBGMVolumeBar)) {
    settings.SEVolume = GetTrackBarPos(window, kSEVolumeBar);
    settings.SystemVolume = settings.SEVolume;
    settings.BGMVolume = GetTrackBarPos(window, kBGMVolumeBar);
    return true;
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  if (id == kModeList) {
    settings.ScreenKind = ScreenKindFromModeList(window, settings.ScreenKind);
    return true;
  }
  if (id == kSkipEffectsCheck) {
    // The flag is turned over without reading the box, so the negation in OnRefresh has no
    // counterpart here.
    m_game.IsUseEffect = !m_game.IsUseEffect;
    return true;
  }
  return false;
}

}  // namespace kvq
