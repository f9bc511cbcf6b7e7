// The play screen's input: the window messages that neither stage took become key functions
// through the key map, and what a key function does depends on the state. Most of them end in an
// event, so that keys, the menu bar's buttons and scripts all take the same road.
#include "game/screens/play_screen.h"

#include "game/scenario/script_stage_node.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "graphics/draw_transform.h"
#include "scene/node_path.h"

namespace kvq {

namespace {

// The key functions of the play screen.
enum KeyFunction : int32_t {
  kNext = 2,
  kAuto = 4,
  kAutoMax = 5,
  kAutoSlower = 6,
  kShortSkip = 8,
  kMenu = 9,
  kHideText = 10,
  kHideAll = 11,
  kSave = 13,
  kLoad = 14,
  kQuickSave = 15,
  kQuickLoad = 16,
  kEndGame = 17,
  kTitle = 18,
  kRestart = 19,
  kBefore = 20,
  kReturn = 21,
};

// Functions that send one event whatever the state of the auto mode.
struct CEventFunction {
  int32_t code;
  const char* event;
};
constexpr CEventFunction kEventFunctions[] = {
    {kAutoMax, "AutoMax"}, {kAutoSlower, "RAuto"}, {kSave, "Save"},       {kLoad, "Load"},
    {kQuickLoad, "QuickLoad"}, {kEndGame, "EndGame"}, {kTitle, "Title"},  {kRestart, "Restart"},
    {kBefore, "Before"},   {kReturn, "Return"},
};

// Functions that press a button of the menu bar.
struct CButtonFunction {
  int32_t code;
  const char* path;
};
constexpr CButtonFunction kButtonFunctions[] = {
    {kAuto, "Menu/Menu/Skip"}, {kMenu, "Menu/Menu/System"}, {kQuickSave, "Menu/Menu/Clip"}};

constexpr char kMenuBar[] = "Menu/Menu";
// The game setting whose change the play screen follows at once.
constexpr WPARAM kGameSpeedSetting = 1;

bool IsArrowKey(WPARAM key) { return key >= static_cast<WPARAM>(VK_LEFT) && key <= static_cast<WPARAM>(VK_DOWN); }

}  // namespace

int CPlayScreen::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool activation = message == WM_ACTIVATE || message == WM_ACTIVATEAPP || message == WM_NCACTIVATE;
  const bool mouse = (message >= WM_NCMOUSEMOVE && message <= WM_NCMOUSEMOVE + 9) ||
                     (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
  if (activation || mouse) ShowMenuAgain();
  if (const int result = CGameScreen::OnMessage(window, message, wParam, lParam)) return result;
  return OnMessageAfter(message, wParam, lParam);
}

int CPlayScreen::OnMessageAfter(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (GetState()) {
    case kPlayStatePlay: return RoutePlayInput(message, wParam, lParam);
    case kPlayStateChoice: return RouteChoiceInput(message, wParam, lParam);
    case kPlayStateHideText: return RouteHideTextInput(message, wParam, lParam);
    case kPlayStateHideAll: return RouteHideAllInput(message, wParam, lParam);
    default: return RoutePanelInput(message, wParam);
  }
}

int32_t CPlayScreen::KeyFunctionOfMessage(UINT message, WPARAM wParam) const {
  switch (message) {
    case WM_LBUTTONDOWN: return KeyMap()[CKeyMap::kSlotLeftButton];
    case WM_RBUTTONDOWN: return KeyMap()[CKeyMap::kSlotRightButton];
    case WM_MBUTTONDOWN: return KeyMap()[CKeyMap::kSlotMiddleButton];
    case WM_MOUSEWHEEL: {
      // Truncated toward zero: a turn of less than one notch is no turn.
      const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      if (steps == 0) return -1;
      return KeyMap()[steps < 0 ? CKeyMap::kSlotWheelToward : CKeyMap::kSlotWheelAway];
    }
    case WM_ENGINE_KEYDOWN: return KeyMap().GetFunctionForKey(static_cast<uint32_t>(wParam));
    default: return -1;
  }
}

// The click's own position is where the cursor was when the button went down.
bool CPlayScreen::IsClickOn(UINT message, LPARAM lParam, const std::string& path) {
  if (message != WM_LBUTTONDOWN) return false;
  std::string hit;
  return GetRoot().HitTestPath(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), CDrawTransform(), false, hit) &&
         IsSameOrSubPath(path, hit);
}

int CPlayScreen::RoutePlayInput(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENGINE_CONFIG_CHANGED) {
    if (wParam != kGameSpeedSetting) return 0;
    ReapplyGameSpeed();
    return 1;
  }
  if (message == WM_ENGINE_KEYDOWN && IsArrowKey(wParam)) {
    RunKeyFunction(kNext);
    return 1;
  }
  if (IsClickOn(message, lParam, kMenuBar)) return 0;
  const int32_t code = KeyFunctionOfMessage(message, wParam);
  return code < 0 ? 0 : RunKeyFunction(code);
}

int CPlayScreen::RouteChoiceInput(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsClickOn(message, lParam, kMenuBar)) return 0;
  const int32_t code = KeyFunctionOfMessage(message, wParam);
  return code < 0 ? 0 : RunChoiceKeyFunction(code);
}

int CPlayScreen::RouteHideTextInput(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  const int32_t code = KeyFunctionOfMessage(message, wParam);
  return code < 0 ? 0 : RunHideTextKeyFunction(code);
}

int CPlayScreen::RouteHideAllInput(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  const int32_t code = KeyFunctionOfMessage(message, wParam);
  return code < 0 ? 0 : CancelOnKeyFunction(code);
}

int CPlayScreen::RunKeyFunction(int32_t code) {
  // Without the auto mode three functions do more here than during a choice; in it they end it.
  if (GetPlayAutoMode()) return RunChoiceKeyFunction(code);
  switch (code) {
    case kNext:
      if (!GameConfig().IsValidShortSkip()) return 0;
      BeginShortSkip();
      return 1;
    case kShortSkip:
      if (m_keyWaiting) return RunChoiceKeyFunction(code);
      BeginShortSkip();
      return 1;
    case kHideText: SendEvent("HideText"); return 1;
    default: return RunChoiceKeyFunction(code);
  }
}

// The table of the play state without short skips and without a function of its own for
// hiding the text: what both states share.
int CPlayScreen::RunChoiceKeyFunction(int32_t code) {
  if (!IsKeyFunctionAssigned(code)) return 0;
  const bool autoMode = GetPlayAutoMode();
  for (const CEventFunction& function : kEventFunctions) {
    if (function.code != code) continue;
    SendEvent(function.event);
    return 1;
  }
  for (const CButtonFunction& function : kButtonFunctions) {
    if (function.code != code) continue;
    GetRoot().SendCommandTextByPath(function.path, "ButtonPush");
    return 1;
  }
  if (code == kShortSkip) {
    if (m_keyWaiting) {
      AnswerKeyWait();
    } else if (autoMode) {
      SendEvent("Cancel");
    }
    return 1;
  }
  if (code == kHideAll && !autoMode) {
    SendEvent("HideAll");
    return 1;
  }
  if (!autoMode) return 0;
  SendEvent("Cancel");
  return 1;
}

int CPlayScreen::RunHideTextKeyFunction(int32_t code) {
  if (!IsKeyFunctionAssigned(code)) return 0;
  SendEvent(code == kHideText || code == kHideAll ? "HideAll" : "Cancel");
  return 1;
}

int CPlayScreen::CancelOnKeyFunction(int32_t code) {
  if (!IsKeyFunctionAssigned(code)) return 0;
  SendEvent("Cancel");
  return 1;
}

void CPlayScreen::AnswerKeyWait() {
  if (CScriptStageNode* game = GetGameStage()) game->EndPendingWait();
}

}  // namespace kvq
