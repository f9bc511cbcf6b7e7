// The play screen's system menu: the six panels under the menu items, the settings their
// buttons change, and the confirmations that leaving, restarting or a quick load ask for.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/engine_system.h"
#include "engine/system_config.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "game/screens/play_screen.h"
#include "game/screens/save_caution.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"
#include "game/state/save_comments.h"
#include "graphics/blend_mode.h"
#include "graphics/direct_draw_display.h"
#include "platform/win_types.h"
#include "scene/image_node.h"
#include "scene/node.h"
#include "scene/node_path.h"
#include "script/runtime/button_node.h"
#include "script/runtime/class_node.h"
#include "sound/sound_probe.h"

namespace kvq {
namespace {

// The three paths nest: N lies under Sub and holds a panel's back picture and buttons. BeginPanel
// therefore clears a whole panel by removing Sub alone, and a command sent to kPanelButtons
// addresses everything directly under N, the picture included.
constexpr char kSub[] = "Menu/Sub";
constexpr char kPanel[] = "Menu/Sub/N";
constexpr char kPanelButtons[] = "Menu/Sub/N/*";
constexpr char kCaution[] = "Menu/Caution";
constexpr double kSubY = 480;
constexpr int kSubZ = 100;
// The offset of N from Sub is the same for all panels; only the x given to BeginPanel moves them.
// The exit panel at x 175 thus has its corner at 175 - 151 = 24 and 480 - 363 = 117.
constexpr double kPanelX = -151;
constexpr double kPanelY = -363;

// The quick-load confirmation reads System/Save.def; its missing fields pass as they are.
constexpr SaveCommentErrorLines kCautionSaveCommentLines{30012, 688, 0, 0, 0, 0, 0, 718};

// One row of a panel. The name becomes the last part of the button's path, so code that marks,
// disables or focuses a button must spell it alike. The order is the text the order handlers
// compare. An empty picture string means no picture. The strings are borrowed: AddVolumeButtons
// fills a row from locals, so the pointers must not be kept beyond the AddPanelButton call.
struct CPanelButton {
  const char* name;
  double x;
  double y;
  const char* order;
  const char* normal;
  const char* focus;
  const char* down;
  const char* invalid;
  const char* sound;
};

constexpr char kClick[] = "mn/CA.wav";
constexpr char kPoi[] = "mn/Poi.wav";

constexpr CPanelButton kExitButtons[] = {
    {"Title", 112, 173, "GoTitle", "mn/exit_exit_a.png", "mn/exit_exit_c.png", "mn/exit_exit_b.png", "", kClick},
    {"Exit", 112, 255, "ExitGame", "mn/exit_exit_a.png", "mn/exit_exit_c.png", "mn/exit_exit_b.png", "", kClick},
};

// The sound-effect and music panels: PREFIX names their buttons and orders ("SE_Off", "SE_1" to
// "SE_5"), PICTURES begins the names of their pictures. Their buttons lie alike: Off, then the
// levels 1 to 5 up an arc.
struct CVolumePanel {
  const char* prefix;
  const char* pictures;
};
constexpr CVolumePanel kSEPanel{"SE", "mn/se"};
constexpr CVolumePanel kBGMPanel{"BGM", "mn/bgm"};
constexpr int32_t kVolumeStep = 20;
// Levels run from 0 to 5, so the loudest is 5 * 20 = 100. Raising the count also needs another
// spot below, because a missing entry would silently be {0, 0}, and pictures for the new level.
constexpr int kVolumeLevels = 6;
struct CSpot {
  double x;
  double y;
};
constexpr CSpot kVolumeSpots[kVolumeLevels] = {{15, 266}, {59, 259}, {99, 238}, {130, 210}, {151, 172}, {158, 130}};

constexpr CPanelButton kEffectButtons[] = {
    {"On", 109, 174, "SetGE_On", "mn/graphic_on_a.png", "mn/graphic_on_c.png", "mn/graphic_on_b.png", "", kClick},
    {"Off", 109, 260, "SetGE_Off", "mn/graphic_off_a.png", "mn/graphic_off_c.png", "mn/graphic_off_b.png", "", kClick},
};
// The names must match those in kFullScreenModes and ButtonOfScreenKind, and the orders those that
// OnScreenOrder knows. The full-screen rows have a picture for the invalid look because
// ShowScreenPanel may disable them; the window button is not disabled there and has none.
constexpr CPanelButton kScreenButtons[] = {
    {"Full16", 88, 190, "SetScreen_Full16", "mn/screen_16_a.png", "mn/screen_16_d.png", "mn/screen_16_b.png",
     "mn/screen_bar.png", kClick},
    {"Full24", 88, 166, "SetScreen_Full24", "mn/screen_24_a.png", "mn/screen_24_d.png", "mn/screen_24_b.png",
     "mn/screen_bar.png", kClick},
    {"Full32", 88, 142, "SetScreen_Full32", "mn/screen_32_a.png", "mn/screen_32_d.png", "mn/screen_32_b.png",
     "mn/screen_bar.png", kClick},
    {"Win", 88, 255, "SetScreen_Window", "mn/screen_window_a.png", "mn/screen_window_c.png", "mn/screen_window_b.png",
     "", kClick},
};
constexpr CPanelButton kSaveLoadButtons[] = {
    {"Save", 107, 148, "Save", "mn/saveload_save_a.png", "mn/saveload_save_c.png", "mn/saveload_save_b.png", "", kClick},
    {"Load", 107, 208, "Load", "mn/saveload_load_a.png", "mn/saveload_load_c.png", "mn/saveload_load_b.png", "", kClick},
    {"Clip", 79, 260, "ClipLoad", "mn/saveload_clip_a.png", "mn/saveload_clip_c.png", "mn/saveload_clip_b.png",
     "mn/saveload_clip_d.png", kClick},
};

// The full-screen kinds of the screen panel, with the depth the display must offer.
struct CFullScreenMode {
  const char* button;
  const char* order;
  int32_t bits;
  int32_t kind;
};
// Read in both directions: OnScreenOrder goes from order to kind, ButtonOfScreenKind from kind to
// button. Each kind must therefore stay unique and differ from kWindowKind.
constexpr CFullScreenMode kFullScreenModes[] = {
    {"Full16", "SetScreen_Full16", 16, 6},
    {"Full24", "SetScreen_Full24", 24, 7},
    {"Full32", "SetScreen_Full32", 32, 8},
};
constexpr int32_t kWindowKind = 2;

// The remembered buttons of the exit and save/load panels: 0, 1 and 2.
constexpr const char* kExitFocus[3] = {"Menu/Sub/N/Title", "Menu/Sub/N/Exit", nullptr};
// The index is the value EnterPanelState puts in m_rememberedButton: 0 for the title question, 1
// for ending the game, 2 for the quick load. The exit panel has no third button, hence its
// nullptr, which BeginPanel checks for.
constexpr const char* kSaveLoadFocus[3] = {"Menu/Sub/N/Save", "Menu/Sub/N/Load", "Menu/Sub/N/Clip"};

// The menu items and the panel state each one opens.
struct PanelMenuItem {
  const char* event;
  int state;
};
constexpr PanelMenuItem kMenuItems[] = {
    {"Menu_SE", kPlayStateSEPanel},         {"Menu_BGM", kPlayStateBGMPanel},
    {"Menu_Quality", kPlayStateEffectPanel}, {"Menu_Screen", kPlayStateScreenPanel},
    {"Menu_SaveLoad", kPlayStateSaveLoadPanel}, {"Menu_Exit", kPlayStateExitPanel},
};

// The page each confirmation runs when it is answered No.
struct CCaution {
  int state;
  const char* endPage;
};
// Needs a row for each state that IsCautionState accepts; without one, answering No would do
// nothing. A state listed twice would be popped twice, since OnCautionEvent does not stop at the
// first match.
constexpr CCaution kCautions[] = {
    {kPlayStateCautionTitle, "End_GoTitle"},   {kPlayStateCautionEndGame, "End_EndGame"},
    {kPlayStateCautionRestart, "End_Restart"}, {kPlayStateCautionBefore, "End_Before"},
    {kPlayStateCautionReturn, "End_Return"},   {kPlayStateCautionQuickLoad, "End_ClipLoad"},
};

// Relies on the numeric order of the play states: one inserted between the system menu and the
// exit panel becomes a menu state, with its events and input handled here. The save/load panel is
// tested by itself, so it need not lie in that range.
bool IsMenuState(int state) {
  return (state >= kPlayStateSystemMenu && state <= kPlayStateExitPanel) || state == kPlayStateSaveLoadPanel;
}

// The same dependence on order as in IsMenuState. A state added to this range also needs a case in
// OnCautionEvent, whose default answers Yes with a quick load.
bool IsCautionState(int state) {
  return (state >= kPlayStateCautionTitle && state <= kPlayStateCautionReturn) || state == kPlayStateCautionQuickLoad;
}

// The name and the order of a volume panel's button of the level (0 for Off).
std::string VolumeButtonName(const CVolumePanel& panel, int level) {
  return std::string(panel.prefix) + (level == 0 ? "_Off" : "_" + std::to_string(level));
}

// "SE_Off" gives 0 and "SE_1" to "SE_5" give 20 to 100; -1 for any other order.
int32_t VolumeOfOrder(const std::string& order, const CVolumePanel& panel) {
  // Compares with the generated names instead of parsing digits, so buttons and orders cannot
  // drift apart. With the SE panel "SE_3" gives 3 * 20 = 60, while "BGM_3" and "SE_6" match
  // nothing.
  for (int level = 0; level < kVolumeLevels; ++level) {
    if (order == VolumeButtonName(panel, level)) return level * kVolumeStep;
  }
  return -1;
}

// The button that shows a volume, "" for a volume between the steps.
std::string ButtonOfVolume(int32_t volume, const CVolumePanel& panel) {
  // 60 gives level 3, while 50 leaves a remainder of 10 and has no button. The test for negatives
  // is needed because -20 divides evenly, and the last test turns away 120, which would be level
  // 6.
  if (volume % kVolumeStep != 0 || volume < 0 || volume / kVolumeStep >= kVolumeLevels) return {};
  return VolumeButtonName(panel, volume / kVolumeStep);
}

std::string ButtonOfScreenKind(int32_t kind) {
  if (kind == kWindowKind) return "Win";
  for (const CFullScreenMode& mode : kFullScreenModes) {
    if (mode.kind == kind) return mode.button;
  }
  // A kind without a button gives an empty name, which MarkPanelButton shows as no button pressed.
  return {};
}

// Looks at the first character, so the path may be empty but not null.
CFilePath PathOrNone(const char* path) { return path[0] ? CFilePath(path) : CFilePath(); }

}  // namespace

// -- Building the panels ----------------------------------------------------------------------

bool CPlayScreen::BeginPanel(int state, double x, const char* const focusNames[3]) {
  GetRoot().SendCommandTextByPath("Menu/Config/*", "#Unlock");
  // Only the exit and save/load panels pass focus names. When such a panel is still the open one,
  // as after a No to its question, it is kept: the button locked by its order is released and the
  // remembered one gets the focus back. False tells the caller to build nothing.
  if (focusNames && m_openPanel == state) {
    GetRoot().SendCommandTextByPath(kPanelButtons, "ButtonPressRelease");
    // Guards the index before it is used and skips the empty third place of the exit panel, so an
    // unset or foreign value just leaves the focus alone.
    const bool known = m_rememberedButton >= 0 && m_rememberedButton < 3 && focusNames[m_rememberedButton];
    if (known && GetInputSurroundings()->IsKeyboardInput()) {
      GetRoot().SendCommandTextByPath(focusNames[m_rememberedButton], "ButtonFocus");
    }
    return false;
  }
  // Set for every panel, also those that never reuse theirs. Opening the music panel between two
  // visits to the exit panel thus makes the second visit build it anew.
  m_openPanel = state;
  // The old panel must go first, since the new one takes the same paths. Then Sub is added before
  // N, and N before the callers add buttons, because each is the parent of the next.
  RemoveObjects(kSub);
  AddObject(kSub, std::make_unique<CClassNode>(x, kSubY, kSubZ, CFilePath(kMenuScriptPath), CCommandValue("@Config_Balloon")));
  AddObject(kPanel, std::make_unique<CNode>(kPanelX, kPanelY, 0));
  return true;
}

namespace {

void AddPanelBack(CPlayScreen& screen, const char* picture) {
  screen.AddObject(std::string(kPanel) + "/Back", std::make_unique<CImageNode>(0, 0, 0, CFilePath(picture), kBlendNormal, false));
}

void AddPanelButton(CPlayScreen& screen, const CPanelButton& button) {
  CButtonExLook look;
  look.normal = PathOrNone(button.normal);
  look.focus = PathOrNone(button.focus);
  look.down = PathOrNone(button.down);
  look.invalid = PathOrNone(button.invalid);
  look.sound = PathOrNone(button.sound);
  // This text is what arrives in OnPanelOrder as the event name; the button's own name serves only
  // for its path.
  look.order = CCommandValue(button.order);
  screen.AddObject(std::string(kPanel) + "/" + button.name,
                   std::make_unique<CButtonExNode>(button.x, button.y, 0, CFilePath(CPlayScreen::kMenuScriptPath),
                                                   CCommandValue(), true, 0, 0, 0, look));
}

template <size_t N>
void AddPanelButtons(CPlayScreen& screen, const CPanelButton (&buttons)[N]) {
  for (const CPanelButton& button : buttons) AddPanelButton(screen, button);
}

// Off sounds the click, each level the sample sound.
void AddVolumeButtons(CPlayScreen& screen, const CVolumePanel& panel) {
  for (int level = 0; level < kVolumeLevels; ++level) {
    const std::string name = VolumeButtonName(panel, level);
    // Pictures number the level with two digits, buttons with one: level 3 of the SE panel has the
    // stem "mn/se_03_" but the button "SE_3". The longest stem now, "mn/bgm_05_", takes 10
    // characters; snprintf would cut a longer prefix at 31 and so name a wrong picture.
    char stem[32];
    std::snprintf(stem, sizeof stem, "%s_%02d_", panel.pictures, level);
    const std::string normal = std::string(stem) + "a.png";
    // The letters do not follow the order of the fields: a is normal, c is focus and b is down, as
    // in the tables above.
    const std::string focus = std::string(stem) + "c.png";
    const std::string down = std::string(stem) + "b.png";
    const CSpot& spot = kVolumeSpots[level];
    AddPanelButton(screen, {name.c_str(), spot.x, spot.y, name.c_str(), normal.c_str(), focus.c_str(), down.c_str(),
                            "", level == 0 ? kClick : kPoi});
  }
}

// Without sound a volume panel only says so: it has no buttons.
void AddVolumePanel(CPlayScreen& screen, const CVolumePanel& panel) {
  if (!SoundEnabled) {
    AddPanelBack(screen, (std::string(panel.pictures) + "_cannotuse.png").c_str());
    return;
  }
  AddPanelBack(screen, (std::string(panel.pictures) + "_back.png").c_str());
  AddVolumeButtons(screen, panel);
}

}  // namespace

void CPlayScreen::ShowExitPanel() {
  // False means the panel was kept, so adding its children again would double them. The pause
  // below is skipped as well.
  if (!BeginPanel(kPlayStateExitPanel, 175, kExitFocus)) return;
  AddPanelBack(*this, m_replay ? "mn/exit_back2.png" : "mn/exit_back.png");
  AddPanelButtons(*this, kExitButtons);
  PauseAll();
}

void CPlayScreen::ShowSEPanel() {
  // The result can be ignored: without focus names BeginPanel always rebuilds and returns true.
  // The same holds for the other panels that pass nullptr.
  BeginPanel(kPlayStateSEPanel, 275, nullptr);
  AddVolumePanel(*this, kSEPanel);
  // Has to follow the building, because the mark is a command sent to buttons that must already
  // exist.
  RefreshSEPanel();
  PauseAll();
}

void CPlayScreen::ShowBGMPanel() {
  BeginPanel(kPlayStateBGMPanel, 375, nullptr);
  AddVolumePanel(*this, kBGMPanel);
  RefreshBGMPanel();
  PauseAll();
}

void CPlayScreen::ShowEffectPanel() {
  BeginPanel(kPlayStateEffectPanel, 475, nullptr);
  AddPanelBack(*this, "mn/graphic_back.png");
  AddPanelButtons(*this, kEffectButtons);
  RefreshEffectPanel();
  PauseAll();
}

void CPlayScreen::ShowScreenPanel() {
  BeginPanel(kPlayStateScreenPanel, 575, nullptr);
  AddPanelBack(*this, "mn/screen_back.png");
  AddPanelButtons(*this, kScreenButtons);
  for (const CFullScreenMode& mode : kFullScreenModes) {
    // Disabling comes after the buttons are added, for the same reason. OnScreenOrder repeats this
    // test, so an order that does not come from the button is checked too.
    if (!IsDisplayModeAvailable(800, 600, mode.bits)) {
      GetRoot().SendCommandTextByPath(std::string(kPanel) + "/" + mode.button, "Disable");
    }
  }
  RefreshScreenPanel();
  PauseAll();
}

void CPlayScreen::ShowSaveLoadPanel() {
  if (!BeginPanel(kPlayStateSaveLoadPanel, 675, kSaveLoadFocus)) return;
  // In a replay the panel is only a picture. No buttons are added, so the check for a quick save
  // is needed only in the other branch.
  if (m_replay) {
    AddPanelBack(*this, "mn/saveload_cannotuse2.png");
  } else {
    AddPanelBack(*this, "mn/saveload_back.png");
    AddPanelButtons(*this, kSaveLoadButtons);
    if (!QuickSaveExists()) GetRoot().SendCommandTextByPath(kQuickLoadButton, "Disable");
  }
  PauseAll();
}

// -- Showing the current settings --------------------------------------------------------------

void CPlayScreen::MarkPanelButton(const std::string& name) {
  // Makes the buttons act as one group: all are released before one is locked, or the former
  // choice would stay pressed beside the new one. An empty name leaves them all released.
  GetRoot().SendCommandTextByPath(kPanelButtons, "ButtonPressRelease");
  if (!name.empty()) GetRoot().SendCommandTextByPath(std::string(kPanel) + "/" + name, "ButtonPressLock");
}

void CPlayScreen::RefreshSEPanel() {
  if (SoundEnabled) MarkPanelButton(ButtonOfVolume(GetSystemConfig().GetSEVolume(), kSEPanel));
}

void CPlayScreen::RefreshBGMPanel() {
  if (SoundEnabled) MarkPanelButton(ButtonOfVolume(GetSystemConfig().GetBGMVolume(), kBGMPanel));
}

void CPlayScreen::RefreshEffectPanel() { MarkPanelButton(GameConfig().IsUseEffect() ? "On" : "Off"); }

// Like the other refreshes, this reads the stored setting and not the order just given, so the
// panel shows what really applies even when an order was refused.
void CPlayScreen::RefreshScreenPanel() { MarkPanelButton(ButtonOfScreenKind(GetSystemConfig().GetScreenKind())); }

// -- States and events -------------------------------------------------------------------------

void CPlayScreen::FocusCaution(const char* button) {
  // The focus is moved only for keyboard input; with the mouse no answer is highlighted
  // beforehand.
  if (GetInputSurroundings()->IsKeyboardInput()) GetRoot().SendCommandTextByPath(button, "ButtonFocus");
}

// The work done on entering a panel or confirmation state; other states fall through to the
// default and are left alone. It also runs on the return from a question to its panel, which is
// why BeginPanel can find the panel still open.
void CPlayScreen::EnterPanelState(int state) {
  switch (state) {
    case kPlayStateSystemMenu:
      GetRoot().SendCommandTextByPath("Menu/Config/Item*", "#Unlock");
      PauseAll();
      break;
    case kPlayStateSEPanel: ShowSEPanel(); break;
    case kPlayStateBGMPanel: ShowBGMPanel(); break;
    case kPlayStateEffectPanel: ShowEffectPanel(); break;
    case kPlayStateScreenPanel: ShowScreenPanel(); break;
    case kPlayStateExitPanel: ShowExitPanel(); break;
    case kPlayStateSaveLoadPanel: ShowSaveLoadPanel(); break;
    case kPlayStateCautionTitle:
    case kPlayStateCautionEndGame:
      // Kept for the way back: if the player answers No, BeginPanel uses 0 to focus Title or 1 to
      // focus Exit. Leaving the story starts with the focus on No, while the questions below start
      // on Yes.
      m_rememberedButton = state == kPlayStateCautionTitle ? 0 : 1;
      FocusCaution("Menu/Caution/No");
      PauseAll();
      break;
    // Index 2 is the Clip button in kSaveLoadFocus. The three history questions share the rest but
    // leave the remembered button unchanged, as no panel button opens them.
    case kPlayStateCautionQuickLoad: m_rememberedButton = 2; [[fallthrough]];
    case kPlayStateCautionRestart:
    case kPlayStateCautionBefore:
    case kPlayStateCautionReturn:
      FocusCaution("Menu/Caution/Yes");
      PauseAll();
      break;
    default: break;
  }
}

void CPlayScreen::OnPanelEvent(int state, const std::string& name) {
  // The menu opens only from the story or a choice. During other states the event "Menu" reaches
  // neither branch with an effect, so the menu cannot open over itself or over a question.
  if ((state == kPlayStatePlay || state == kPlayStateChoice) && name == "Menu") {
    ShowMenuAgain();
    PauseAll();
    ChangeStateWithName(kPlayStateSystemMenu, "ToMenu");
  } else if (IsMenuState(state)) {
    OnMenuEvent(state, name);
  } else if (IsCautionState(state)) {
    OnCautionEvent(state, name);
  }
}

void CPlayScreen::OnMenuEvent(int state, const std::string& name) {
  // Tried before anything else and from any menu state, so the player can go from one panel
  // straight to another without closing the menu.
  for (const PanelMenuItem& item : kMenuItems) {
    if (name == item.event) {
      ChangeStateWithName(item.state, "");
      return;
    }
  }
  if (name == "EndMenu" || name == "Cancel") {
    // Closes the whole menu, not just the open panel, and goes back to the state kept in
    // m_returnState.
    ChangeStateWithName(m_returnState, "EndMenu");
    return;
  }
  // What is left can only concern the open panel. In the bare system menu OnPanelOrder falls to
  // its default and ignores it.
  OnPanelOrder(state, name);
}

namespace {

// "Off" is volume 0 with playback on; the system sounds follow the effects.
void OnSEOrder(CPlayScreen& screen, const std::string& name) {
  const int32_t volume = VolumeOfOrder(name, kSEPanel);
  // -1 marks an order that is not of this panel; it must not reach the setters as a volume.
  if (!SoundEnabled || volume < 0) return;
  CSystemConfig& config = GetSystemConfig();
  config.SetPlaySE(true);
  config.SetPlaySystem(true);
  config.SetSEVolume(volume);
  config.SetSystemVolume(volume);
  screen.RefreshSEPanel();
}

void OnBGMOrder(CPlayScreen& screen, const std::string& name) {
  const int32_t volume = VolumeOfOrder(name, kBGMPanel);
  if (!SoundEnabled || volume < 0) return;
  GetSystemConfig().SetPlayBGM(true);
  GetSystemConfig().SetBGMVolume(volume);
  screen.RefreshBGMPanel();
}

void OnEffectOrder(CPlayScreen& screen, const std::string& name) {
  // Without this check any unrelated event would switch the effects off, since the next line
  // treats everything but "SetGE_On" as off.
  if (name != "SetGE_On" && name != "SetGE_Off") return;
  GameConfig().SetUseEffect(name == "SetGE_On");
  screen.RefreshEffectPanel();
}

// A full-screen depth the display does not offer sets nothing.
void OnScreenOrder(CPlayScreen& screen, const std::string& name) {
  const auto mode = std::find_if(std::begin(kFullScreenModes), std::end(kFullScreenModes),
                                 [&name](const CFullScreenMode& m) { return name == m.order; });
  // The window order is not in the table, so it has to be tested before the end of the search is
  // taken as an unknown order.
  if (name == "SetScreen_Window") {
    GetSystemConfig().SetScreenKind(kWindowKind);
  } else if (mode == std::end(kFullScreenModes)) {
    return;
  } else if (IsDisplayModeAvailable(800, 600, mode->bits)) {
    GetSystemConfig().SetScreenKind(mode->kind);
  }
  // Runs after a refused depth as well. If the window kind is set and "SetScreen_Full24" is not
  // available, the mark goes back to Win.
  screen.RefreshScreenPanel();
}

}  // namespace

// The state picks the handler, so an order counts only while its own panel is open: "SE_3" is
// ignored in the music panel.
void CPlayScreen::OnPanelOrder(int state, const std::string& name) {
  switch (state) {
    case kPlayStateSEPanel: OnSEOrder(*this, name); break;
    case kPlayStateBGMPanel: OnBGMOrder(*this, name); break;
    case kPlayStateEffectPanel: OnEffectOrder(*this, name); break;
    case kPlayStateScreenPanel: OnScreenOrder(*this, name); break;
    case kPlayStateExitPanel: OnExitOrder(name); break;
    case kPlayStateSaveLoadPanel: OnSaveLoadOrder(name); break;
    default: break;
  }
}

void CPlayScreen::OnExitOrder(const std::string& name) {
  if (name == "GoTitle") {
    // Keeps the button pressed while the question is shown. BeginPanel releases it when a No leads
    // back to this panel.
    GetRoot().SendCommandTextByPath("Menu/Sub/N/Title", "ButtonPressLock");
    LeaveForTitle();
  } else if (name == "ExitGame") {
    GetRoot().SendCommandTextByPath("Menu/Sub/N/Exit", "ButtonPressLock");
    EndGameWithCaution();
  }
}

void CPlayScreen::OnSaveLoadOrder(const std::string& name) {
  if (name == "Save" || name == "Load") {
    // Pushed rather than changed, so the panel's state stays beneath and can be returned to. The
    // question of a quick load works the same way.
    PushStateWithName(name == "Save" ? kPlayStateSaveScreen : kPlayStateLoadScreen, "");
  } else if (name == "ClipLoad") {
    GetRoot().SendCommandTextByPath(kQuickLoadButton, "ButtonPressLock");
    QuickLoadWithCaution();
  }
}

// Shared by the exit panel and the "Title" event. A replay has its own setting for the question
// and its own pages, but both cases use the same states; only the page name tells the library from
// the title.
void CPlayScreen::LeaveForTitle() {
  if (m_replay) {
    if (GameConfig().IsCautionGoGallery()) {
      PushStateWithName(kPlayStateCautionTitle, "Begin_GoLibrary");
    } else {
      ChangeStateWithName(kPlayStateGoTitle, "GoLibrary");
    }
  } else if (GameConfig().IsCautionGoTitle()) {
    PushStateWithName(kPlayStateCautionTitle, "Begin_GoTitle");
  } else {
    ChangeStateWithName(kPlayStateGoTitle, "GoTitle");
  }
}

void CPlayScreen::EndGameWithCaution() {
  if (GameConfig().IsCautionEndGame()) {
    PushStateWithName(kPlayStateCautionEndGame, "Begin_EndGame");
  } else {
    ChangeStateWithName(kPlayStateEndGame, "EndGame");
  }
}

void CPlayScreen::QuickLoadWithCaution() {
  if (GameConfig().IsCautionQuickLoad()) {
    PushStateWithName(kPlayStateCautionQuickLoad, "Begin_ClipLoad");
    // Adds the saved game's details to a question that is already pushed. If they cannot be read,
    // the question still stands and can be answered.
    BuildQuickLoadCaution();
  } else {
    ChangeStateWithName(kPlayStateQuickLoad, "ClipLoad");
  }
}

void CPlayScreen::OnCautionEvent(int state, const std::string& name) {
  if (name == "Yes") {
    switch (state) {
      // The question does not record where it leads, so m_replay is asked again here and must
      // choose the same way as LeaveForTitle.
      case kPlayStateCautionTitle: ChangeStateWithName(kPlayStateGoTitle, m_replay ? "GoLibrary" : "GoTitle"); break;
      case kPlayStateCautionEndGame: ChangeStateWithName(kPlayStateEndGame, "EndGame"); break;
      case kPlayStateCautionRestart: ChangeStateWithName(kPlayStateRestart, "Restart"); break;
      case kPlayStateCautionBefore: ChangeStateWithName(kPlayStateBefore, "Before"); break;
      case kPlayStateCautionReturn: ChangeStateWithName(kPlayStateReturn, "Return"); break;
      // Stands for the quick load, the one question without a case of its own.
      default: ChangeStateWithName(kPlayStateQuickLoad, "ClipLoad"); break;
    }
    return;
  }
  if (name != "No" && name != "Cancel") return;
  for (const CCaution& caution : kCautions) {
    // Pops instead of changing, which brings back whatever state the question was pushed over, be
    // it a panel, the story or a choice.
    if (caution.state == state) PopStateWithName(caution.endPage);
  }
}

// -- Input -------------------------------------------------------------------------------------

int CPlayScreen::RoutePanelInput(UINT message, WPARAM wParam) {
  const int state = GetState();
  if (IsMenuState(state)) return RouteMenuInput(message, wParam);
  if (IsCautionState(state)) return RouteCautionInput(message, wParam);
  // States that are neither menu nor question, such as a disabled control, take no input here.
  return 0;
}

int CPlayScreen::RouteMenuInput(UINT message, WPARAM wParam) {
  const int state = GetState();
  if (message == WM_ENGINE_CONFIG_CHANGED) {
    // Only the open panel has buttons to mark. The 0 returned leaves the message untaken, so
    // others can still react to the changed setting.
    if (state == kPlayStateSEPanel) RefreshSEPanel();
    if (state == kPlayStateBGMPanel) RefreshBGMPanel();
    if (state == kPlayStateEffectPanel) RefreshEffectPanel();
    if (state == kPlayStateScreenPanel) RefreshScreenPanel();
    return 0;
  }
  if (message == WM_LBUTTONDOWN) {
    const std::string hit = GetHitNameAtMouse();
    // A click on the menu items or the panel is left to their buttons. Passed on, it would become
    // the left button's key function and cancel the menu under the player's hand.
    if (IsSameOrSubPath("Menu/Config", hit) || IsSameOrSubPath(kSub, hit)) return 0;
  }
  const int32_t code = KeyFunctionOfMessage(message, wParam);
  // Any assigned function closes the menu, whatever it does during the story; this includes a left
  // click beside the panel if that button has one.
  return code < 0 ? 0 : CancelOnKeyFunction(code);
}

int CPlayScreen::RouteCautionInput(UINT message, WPARAM wParam) {
  // As in the menu, clicks on the question itself belong to its buttons; elsewhere a click with an
  // assigned function counts as No.
  if (message == WM_LBUTTONDOWN && IsSameOrSubPath(kCaution, GetHitNameAtMouse())) return 0;
  const int32_t code = KeyFunctionOfMessage(message, wParam);
  return code < 0 ? 0 : AnswerCautionNo(code);
}

int CPlayScreen::AnswerCautionNo(int32_t code) {
  if (!IsKeyFunctionAssigned(code)) return 0;
  // Pushes the No button rather than popping the state, so that a key and a click take the same
  // way through OnCautionEvent.
  GetRoot().SendCommandTextByPath("Menu/Caution/No", "ButtonPush");
  return 1;
}

// -- The quick-load confirmation ----------------------------------------------------------------

void CPlayScreen::BuildQuickLoadCaution() {
  // Loaded into a local object, so the running game's play data stays untouched while the player
  // has not yet answered.
  CPlayData saved;
  if (!saved.LoadForList(QuickSavePath())) return;
  SaveCommentTable comments;
  ReadSaveComments(CFilePath("System/Save.def"), kCautionSaveCommentLines, comments);
  // The comment is looked up by the label stored in the save. Without an entry for it nothing is
  // added to the question.
  if (const CSaveComment* entry = FindSaveComment(comments, saved.GetLabel())) {
    AddSavedGameCaution(*this, kCaution, saved, *entry);
  }
}

}  // namespace kvq
