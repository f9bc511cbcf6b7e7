/*
 * Edits the frame rate, game speed, skip wait and a table of switches, some held in the frame's
 * system settings and the others in the game settings passed in by reference. OnInit sets the
 * bars' ranges in steps, OnRefresh turns values into steps and texts, and OnMessage turns steps
 * back into values. Since OnMessage stores changes at once, nothing remains for OnApply to do.
 */
#include "game/settings/extended_page.h"

#include <cmath>

#include "engine/dialog_controls.h"
#include "engine/system_config.h"
#include "platform/sjis_utf8.h"
#include "resources/dialogs.h"

namespace kvq {
namespace {

constexpr int kFpsBar = 1210;
constexpr int kFpsText = 1211;
constexpr int kSpeedBar = 1295;
constexpr int kSpeedText = 1296;
constexpr int kSkipWaitBar = 1297;
constexpr int kSkipWaitText = 1298;

constexpr int32_t kFpsStep = 15;
constexpr int32_t kSkipWaitStep = 100;
constexpr float kSpeedStep = 0.1f;

// A check box and the switch it shows: in the system configuration's copy or in the game settings.
struct CSwitchCheck {
  int id;
  // Each row sets exactly one of the two member pointers. SwitchOf follows the game pointer
  // whenever this one is null, so a row with neither would dereference a null member pointer.
  bool SystemConfigValues::*system;
  bool GameConfigData::*game;
};

constexpr CSwitchCheck kSwitchChecks[] = {
    {1287, &SystemConfigValues::IsHideCursor, nullptr},
    {1288, nullptr, &GameConfigData::IsHideControl},
    {1294, &SystemConfigValues::IsPlayMovie, nullptr},
    {1299, nullptr, &GameConfigData::IsSaveAuto},
    {1293, nullptr, &GameConfigData::IsValidShortSkip},
    {1275, nullptr, &GameConfigData::IsCautionEndGame},
    {1277, nullptr, &GameConfigData::IsCautionGoTitle},
    {1278, nullptr, &GameConfigData::IsCautionRestart},
    {1279, nullptr, &GameConfigData::IsCautionBefore},
    {1280, nullptr, &GameConfigData::IsCautionReturn},
    {1281, nullptr, &GameConfigData::IsCautionSave},
    {1282, nullptr, &GameConfigData::IsCautionOverwrite},
    {1283, nullptr, &GameConfigData::IsCautionLoad},
    {1284, nullptr, &GameConfigData::IsCautionQuickLoad},
    {1285, nullptr, &GameConfigData::IsCautionDelete},
    {1286, nullptr, &GameConfigData::IsCautionPlayScene},
    {1289, nullptr, &GameConfigData::IsCautionPlaySerial},
    {1276, nullptr, &GameConfigData::IsCautionGoGallery},
};

bool& SwitchOf(const CSwitchCheck& check, SystemConfigValues& settings, GameConfigData& game) {
  return check.system != nullptr ? settings.*check.system : game.*check.game;
}

}  // namespace

CExtendedPage::CExtendedPage(GameConfigData& game) : CSettingsPage(kDialogExtendedPage, "拡張設定"), m_game(game) {}

void CExtendedPage::OnInit(CTabDialog&, CDialogWindow& window) {
  // The bars count steps, not values: 1 to 4 stands for 15 to 60 FPS, 10 to 160 for a speed of 1.0
  // to 16.0, and 0 to 50 for a wait of 0 to 5000 milliseconds.
  SetupTrackBar(window, kFpsBar, 1, 4, 1, 1, 1);
  SetupTrackBar(window, kSpeedBar, 10, 160, 1, 10, 10);
  SetupTrackBar(window, kSkipWaitBar, 0, 50, 1, 10, 10);
}

// The bars show the values as near as their steps allow; the texts show the values themselves.
void CExtendedPage::OnRefresh(CTabDialog& frame, CDialogWindow& window) {
  SystemConfigValues& settings = frame.GetSettings();
  // Integer division rounds down: a stored 50 puts the bar at 3, the place of 45, while the text
  // still reads 50FPS.
  SetTrackBarPos(window, kFpsBar, settings.BaseFPS / kFpsStep);
  // Adding a half before the floor rounds to the nearest tenth: 1.26 becomes 13.1 and so position
  // 13, where plain truncation would give 12.
  SetTrackBarPos(window, kSpeedBar, static_cast<int>(std::floor(m_game.GameSpeed * 10.0f + 0.5f)));
  SetTrackBarPos(window, kSkipWaitBar, m_game.SkipWait / kSkipWaitStep);
  SetDlgItemTextFormat(window, kFpsText, "%dFPS", settings.BaseFPS);
  // The unit is Japanese text, so the format needs converting to Shift-JIS; being static, it is
  // converted only on the first refresh.
  static const std::string speedFormat = Utf8ToSjis("%3.1f倍");
  static const std::string skipWaitFormat = Utf8ToSjis("%3.1f秒");
  SetDlgItemTextFormat(window, kSpeedText, speedFormat.c_str(), static_cast<double>(m_game.GameSpeed));
  // SkipWait is in milliseconds and the text in seconds: 1500 shows as 1.5.
  SetDlgItemTextFormat(window, kSkipWaitText, skipWaitFormat.c_str(), m_game.SkipWait * 0.001);
  for (const CSwitchCheck& check : kSwitchChecks) {
    SetCheckBox(window, check.id, SwitchOf(check, settings, m_game));
  }
}

// A bar changes only its own value: the others show their values rounded to
// their steps, and taking them too would lose what the file held.
bool CExtendedPage::OnMessage(CTabDialog& frame, CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
  SystemConfigValues& settings = frame.GetSettings();
  if (message == WM_HSCROLL) {
    const int position = GetTrackBarPos(window, static_cast<int>(lParam));
    switch (lParam) {
      // The inverse of OnRefresh's division: position 3 stores 45. From here on the value is a
      // multiple of the step.
      case kFpsBar: settings.BaseFPS = position * kFpsStep; return true;
      case kSpeedBar: m_game.GameSpeed = static_cast<float>(position) * kSpeedStep; return true;
      case kSkipWaitBar: m_game.SkipWait = position * kSkipWaitStep; return true;
      default: return false;
    }
  }
  if (message != WM_COMMAND) return false;
  for (const CSwitchCheck& check : kSwitchChecks) {
    if (check.id != LOWORD(wParam)) continue;
    // A reference into whichever structure owns the switch, so the flip below changes the setting
    // itself.
    bool& value = SwitchOf(check, settings, m_game);
    value = !value;
    return true;
  }
  return false;
}

}  // namespace kvq
