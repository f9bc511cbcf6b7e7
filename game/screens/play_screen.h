#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/error_detail.h"
#include "game/screens/game_screen.h"

namespace kvq {

class CImage32;
class CNodeBase;
class CPlayData;
class CScriptStageNode;

// The states of the play screen; 0 and 1 are the state machine's own.
enum PlayScreenState : int {
  kPlayStatePlay = 100,
  kPlayStateControlDisabled = 101,
  kPlayStateShortSkip = 102,
  kPlayStateChoice = 108,
  kPlayStateHideText = 109,
  kPlayStateHideAll = 110,
  kPlayStateSystemMenu = 111,
  kPlayStateSEPanel = 112,
  kPlayStateBGMPanel = 113,
  kPlayStateEffectPanel = 114,
  kPlayStateScreenPanel = 115,
  kPlayStateExitPanel = 116,
  kPlayStateCautionTitle = 117,
  kPlayStateCautionEndGame = 118,
  kPlayStateCautionRestart = 119,
  kPlayStateCautionBefore = 120,
  kPlayStateCautionReturn = 121,
  kPlayStateSaveLoadPanel = 122,
  kPlayStateCautionQuickLoad = 123,
  kPlayStateGoTitle = 124,
  kPlayStateEndGame = 125,
  kPlayStateRestart = 126,
  kPlayStateBefore = 127,
  kPlayStateReturn = 128,
  kPlayStateSaveScreen = 129,
  kPlayStateLoadScreen = 130,
  kPlayStateQuickLoad = 131,
};

// The auto reading mode and its speed, shared by every play screen and kept across them.
void SetPlayAutoMode(bool on, float speed);
bool GetPlayAutoMode();
float GetPlayAutoSpeed();

// UserData/Play0001.dat, the quick-save slot.
const CFilePath& QuickSavePath();
// Reads the quick-save slot into the live and the checkpoint play data; a missing or damaged
// file gives false and leaves both as they were.
bool QuickLoadPlayData();
// Draws the node's subtree over the whole 800 x 600 picture, as the screen would.
void RenderNode(CNodeBase& node, CImage32& picture);
// Draws the node's subtree, as the screen shows it, reduced to width x height into picture.
void MakeThumbnail(CNodeBase& node, CImage32& picture, int32_t width, int32_t height);

// The screen on which the story plays: the scenario file runs on the stage "Game" (z 100) and
// the menu script mn/Menu.txt on the stage "Menu" (z 200) above it, over a black "Back". Its
// numbered states decide how the scenario's waits and choices are answered, and each change of
// state may first run the page of the same name in the menu script.
class CPlayScreen : public CGameScreen {
 public:
  static constexpr char kMenuScriptPath[] = "mn/Menu.txt";
  // The save and load panel's quick-load button, from the screen's root.
  static constexpr char kQuickLoadButton[] = "Menu/Sub/N/Clip";
  // How long the menu may rest without mouse or activation before it fades out.
  static constexpr uint32_t kMenuIdleMs = 3000;
  // The scenario's speed factor while it races to the next wait.
  static constexpr float kShortSkipSpeed = 256.0f;
  static constexpr float kTopAutoSpeed = 32.0f;
  static constexpr int32_t kThumbnailWidth = 84;
  static constexpr int32_t kThumbnailHeight = 63;

  explicit CPlayScreen(const CFilePath& scenarioPath);
  CScreenBase* Clone() const override;

  int GetKind() const override { return 7; }
  void Start(CScreenStack& stack) override;
  void Update(uint32_t ms) override;
  void OnLeave() override;
  void OnResumedWithResult(CScreenBase& screen, const std::string& result) override;
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // A state change's command runs the menu script's page of that name, if it has one.
  bool RunScreenCommand(const CCommandValue& command) override;
  bool IsCommandFinished() override;
  void OnEnterState(int state) override;
  void OnCommand(const CCommandValue& event) override;

  // -- What the stages report -------------------------------------------------------
  // The scenario's script has finished.
  bool IsFinished() override;
  void BeginKeyWait() override;
  void EndKeyWait() override;
  void BeginSelect() override;
  void EndSelectChosen() override;
  // A button, wheel turn or key ends a wait when its key function is "next" (2).
  bool AcceptsMouseMessage(int message) override;
  bool AcceptsKey(int key) override;
  bool AcceptsSelectMouseMessage(int message) override { return AcceptsMouseMessage(message); }
  bool AcceptsSelectKey(int key) override { return AcceptsKey(key); }
  bool AcceptsControlMouseMessage(int message) override { return AcceptsMouseMessage(message); }
  bool AcceptsControlKey(int key) override { return AcceptsKey(key); }

  // -- Used by the flow player and the menu ------------------------------------------------
  // The next scenario file runs on the open screen, which keeps its menu and its state.
  void ContinueWithScenario(const CFilePath& scenarioPath);
  // The flow file's line of the entry that plays the scenario: a scenario that cannot be read is
  // told at that line.
  void SetEntryPlace(std::optional<CSourceLine> place) { m_entryPlace = std::move(place); }
  void SetReplay(bool replay) { m_replay = replay; }
  bool IsReplay() const { return m_replay; }
  void SetGameSpeed(float factor);
  void SetGameSpeedAbsolute(float factor);
  void StopAll();
  void PauseAll();
  void EnableMenuButtons();
  void DisableMenuButtons();
  void UnlockGame(bool unlocked);
  void ShowWaitIcon(bool on);
  void ShowMenuAgain();
  void ReapplyGameSpeed();

  // -- Input: window messages that no listener took, by state --------------------------------
  int RoutePlayInput(UINT message, WPARAM wParam, LPARAM lParam);
  int RouteChoiceInput(UINT message, WPARAM wParam, LPARAM lParam);
  int RouteHideTextInput(UINT message, WPARAM wParam, LPARAM lParam);
  int RouteHideAllInput(UINT message, WPARAM wParam, LPARAM lParam);
  // What a key function does in each state; 1 when it was handled.
  int RunKeyFunction(int32_t code);
  int RunChoiceKeyFunction(int32_t code);
  int RunHideTextKeyFunction(int32_t code);
  int CancelOnKeyFunction(int32_t code);

  // -- Reading modes, history and the quick-save slot ---------------------------------------
  // Sets the auto mode and its speed; a command names the menu page that shows the mode.
  void SetAutoState(bool on, float speed, const std::string& command);
  void BeginShortSkip();
  void EndShortSkip();
  // The screen without text and menu (all: without the scenario's picture too), 800 x 600.
  std::unique_ptr<CImage32> CreateHideImage(bool all);
  bool QuickSave();
  static bool QuickSaveExists();
  void MakeCheckpointThumbnail();

  // -- The system menu's panels and the confirmations ---------------------------------------
  void ShowExitPanel();
  void ShowSEPanel();
  void ShowBGMPanel();
  void ShowEffectPanel();
  void ShowScreenPanel();
  void ShowSaveLoadPanel();
  // Each shows the current setting pressed on its open panel.
  void RefreshSEPanel();
  void RefreshBGMPanel();
  void RefreshEffectPanel();
  void RefreshScreenPanel();
  // Adds the quick save's picture, comment and date to the open confirmation.
  void BuildQuickLoadCaution();
  int GetOpenPanel() const { return m_openPanel; }
  int GetRememberedButton() const { return m_rememberedButton; }

  const CFilePath& GetScenarioPath() const { return m_scenarioPath; }
  CScriptStageNode* GetGameStage();
  CScriptStageNode* GetMenuStage();
  bool IsKeyWaiting() const { return m_keyWaiting; }
  bool IsMenuHidden() const { return m_menuHidden; }
  float GetSpeedFactor() const { return m_speedFactor; }

 private:
  void Begin();
  void AddStages();
  // The tempo of the arrow and the wait icon of the menu bar.
  void SetMenuTempo(double tempo);
  void SetClipButton();
  void FadeAll(const std::string& path, double target);
  void UpdateMenuIdle(uint32_t ms);
  // The menu bar of the idle hiding fades to the opacity over the time.
  void FadeMenuBar(uint32_t ms, double opacity);
  void EnterControlDisabled();
  // The save or load screen over a picture of this one; back in its state when it closes.
  void OpenSlotScreen(int state);
  int OnMessageAfter(UINT message, WPARAM wParam, LPARAM lParam);
  // The key function of a button, wheel or key message; -1 for any other message.
  int32_t KeyFunctionOfMessage(UINT message, WPARAM wParam) const;
  // The left click falls on the node at the path or below it.
  bool IsClickOn(UINT message, LPARAM lParam, const std::string& path);
  // The events of the play and choice states, and of the states that pass them on.
  void OnPlayEvent(const std::string& name);
  void OnReadingModeEvent(const std::string& name);
  void OnHistoryEvent(const std::string& name);
  void OnLeaveEvent(const std::string& name);
  void OnTransitionEvent(const std::string& name);
  void OnHideEvent(int state, const std::string& name);
  // Pushes the question's state when the settings ask first, else changes to the state.
  void AskOrChange(bool asks, int question, const std::string& questionPage, int state, const std::string& page);
  void ShowHideImage(bool all);
  // The scenario's pending key wait ends, when there is one.
  void AnswerKeyWait();
  // At the start: the auto mode that the last screen left, shown by its menu page.
  void ResumeAutoMode();
  void EnterHistory(int state);
  void EnterQuickLoad();
  // The menu's and the confirmations' part of entering a state, of events and of input.
  void EnterPanelState(int state);
  void OnPanelEvent(int state, const std::string& name);
  void OnMenuEvent(int state, const std::string& name);
  void OnPanelOrder(int state, const std::string& name);
  void OnExitOrder(const std::string& name);
  void OnSaveLoadOrder(const std::string& name);
  void OnCautionEvent(int state, const std::string& name);
  // The routers of the menu's and the confirmations' states: 1 when the input was taken.
  int RoutePanelInput(UINT message, WPARAM wParam);
  int RouteMenuInput(UINT message, WPARAM wParam);
  int RouteCautionInput(UINT message, WPARAM wParam);
  int AnswerCautionNo(int32_t code);
  // Title or library from the exit panel or a key, with its confirmation when asked for.
  void LeaveForTitle();
  void EndGameWithCaution();
  void QuickLoadWithCaution();
  // Builds the panel frame under its menu item; false when the panel stays as it is.
  bool BeginPanel(int state, double x, const char* const focusNames[3]);
  void FocusCaution(const char* button);
  void MarkPanelButton(const std::string& name);
  // Closes the screen; the system data is written first when it changed.
  void CloseWith(const std::string& result);

  CFilePath m_scenarioPath;
  std::optional<CSourceLine> m_entryPlace;
  bool m_replay = false;
  bool m_keyWaiting = false;
  float m_speedFactor = 1.0f;
  bool m_absoluteSpeed = false;
  int m_returnState = kPlayStatePlay;
  bool m_waitSeen = false;
  uint32_t m_idleMs = 0;
  bool m_menuHidden = false;
  int m_openPanel = 0;
  int m_rememberedButton = 0;
};

}  // namespace kvq
