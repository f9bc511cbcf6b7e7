/*
 * Shows and edits part of the settings dialog's configuration copy. Two tables tie control ids to
 * fields through member pointers, and refreshing, applying and message handling all walk them, so
 * a control and its field are paired in one place. Clicks and typed sizes go into the copy at
 * once, and the controls are then redrawn from it; the live configuration is not touched here.
 */
#include "engine/system_page.h"

#include <algorithm>

#include "engine/dialog_controls.h"
#include "resources/dialogs.h"

namespace kvq {
namespace {

constexpr int kWidthEdit = 1289;
constexpr int kWidthArrows = 1290;
constexpr int kHeightEdit = 1226;
constexpr int kHeightArrows = 1224;
constexpr int kNoSoundCheck = 1015;
constexpr int32_t kSizeMax = 9999;
// Four digits match kSizeMax: the longest entry, 9999, is also the largest value accepted.
constexpr size_t kSizeDigits = 4;

// A new plain check box needs only a row in kFlagChecks; drawing and toggling follow from it.
struct CFlagCheck {
  int id;
  bool SystemConfigValues::*field;
};

// 1015 is missing: it shows IsUseSound inverted.
constexpr CFlagCheck kFlagChecks[] = {
    {1013, &SystemConfigValues::IsDiagnosis},        {1012, &SystemConfigValues::IsAutoPause},
    {1011, &SystemConfigValues::IsAutoMute},         {1010, &SystemConfigValues::IsCancelScreenSave},
    {1009, &SystemConfigValues::IsCancelMonitorOff}, {1008, &SystemConfigValues::IsCancelSleep},
    {1006, &SystemConfigValues::IsValidExitDialog},  {1016, &SystemConfigValues::IsLockWindowSize},
    {1003, &SystemConfigValues::IsUseSSE},           {1004, &SystemConfigValues::IsUseMMX},
    {1005, &SystemConfigValues::IsReadyable},        {1007, &SystemConfigValues::IsSyncable},
    {1014, &SystemConfigValues::IsNoiseCut},
};

struct CSizeControls {
  int edit;
  int arrows;
  int32_t SystemConfigValues::*field;
};

constexpr CSizeControls kSizeControls[] = {
    {kWidthEdit, kWidthArrows, &SystemConfigValues::Width},
    {kHeightEdit, kHeightArrows, &SystemConfigValues::Height},
};

}  // namespace

CSystemPage::CSystemPage() : CSettingsPage(kDialogSystemPage, "システム設定") {}

void CSystemPage::OnInit(CTabDialog&, CDialogWindow& window) {
  for (const CSizeControls& size : kSizeControls) LimitDlgItemText(window, size.edit, kSizeDigits);
}

void CSystemPage::OnRefresh(CTabDialog& frame, CDialogWindow& window) {
  const SystemConfigValues& settings = frame.GetSettings();
  for (const CFlagCheck& check : kFlagChecks) SetCheckBox(window, check.id, settings.*check.field);
  // The box means "no sound", so it is ticked while IsUseSound is false.
  SetCheckBox(window, kNoSoundCheck, !settings.IsUseSound);
  for (const CSizeControls& size : kSizeControls) {
    SetDlgItemTextFormat(window, size.edit, "%d", settings.*size.field);
    // The lock greys out both the number and its arrows. Toggling it makes OnMessage return true,
    // so the refresh shows this straight away.
    EnableDlgItem(window, size.edit, !settings.IsLockWindowSize);
    EnableDlgItem(window, size.arrows, !settings.IsLockWindowSize);
  }
}

// Only the sizes are read on OK, since the check boxes have already stored their fields in
// OnMessage.
void CSystemPage::OnApply(CTabDialog& frame, CDialogWindow& window) {
  for (const CSizeControls& size : kSizeControls) {
    ReadDialogInt(window, size.edit, frame.GetSettings().*size.field, 0, kSizeMax);
  }
}

bool CSystemPage::OnMessage(CTabDialog& frame, CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
  SystemConfigValues& settings = frame.GetSettings();
  const int id = LOWORD(wParam);
  if (message == WM_COMMAND) {
    for (const CFlagCheck& check : kFlagChecks) {
      if (check.id != id) continue;
      // The field is flipped without reading the control; the refresh after the true result then
      // brings the box into line with it.
      settings.*check.field = !(settings.*check.field);
      return true;
    }
    if (id == kNoSoundCheck) {
      settings.IsUseSound = !settings.IsUseSound;
      return true;
    }
    for (const CSizeControls& size : kSizeControls) {
      if (size.edit != id) continue;
      // An edit emptied by the player is on its way to a new number: writing the last value
      // back would leave a digit that can never be deleted. The value stays the last one.
      const CControlState* edit = window.Find(size.edit);
      // False also prevents the refresh, which would write the old number back into the box.
      if (edit != nullptr && edit->text.empty()) return false;
      ReadDialogInt(window, size.edit, settings.*size.field, 0, kSizeMax);
      return true;
    }
    return false;
  }
  if (message != WM_VSCROLL) return false;
  const WORD code = LOWORD(wParam);
  for (const CSizeControls& size : kSizeControls) {
    // The arrows are recognised by their control id in lParam. Other scroll codes, such as the end
    // of scrolling, change nothing.
    if (size.arrows != lParam || (code != SB_LINEUP && code != SB_LINEDOWN)) continue;
    int32_t& value = settings.*size.field;
    // The clamp holds the value at the ends: a step below 0 stays at 0 and one above 9999 stays at
    // 9999.
    value = std::clamp(value + (code == SB_LINEUP ? -1 : 1), 0, kSizeMax);
    // The page redraws itself here, because the false returned below tells the frame not to.
    OnRefresh(frame, window);
  }
  return false;
}

}  // namespace kvq
