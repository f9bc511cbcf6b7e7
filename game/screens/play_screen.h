#pragma once

#include <cstdint>
#include <string>

#include "game/screens/game_screen.h"

namespace kvq {

class CScriptStageNode;

// The states of the play screen; 0 and 1 are the state machine's own.
enum PlayScreenState : int {
  kPlayStatePlay = 100,
  kPlayStateControlDisabled = 101,
  kPlayStateShortSkip = 102,
  kPlayStateChoice = 108,
  kPlayStateGoTitle = 124,
  kPlayStateEndGame = 125,
  kPlayStateSaveScreen = 129,
  kPlayStateLoadScreen = 130,
};

// The auto reading mode and its speed, shared by every play screen and kept across them.
void SetPlayAutoMode(bool on, float speed);
bool GetPlayAutoMode();
float GetPlayAutoSpeed();

// The screen on which the story plays: the scenario file runs on the stage "Game" (z 100) and
// the menu script mn/Menu.txt on the stage "Menu" (z 200) above it, over a black "Back". Its
// numbered states decide how the scenario's waits and choices are answered, and each change of
// state may first run the page of the same name in the menu script.
class CPlayScreen : public CGameScreen {
 public:
  static constexpr char kMenuScriptPath[] = "mn/Menu.txt";
  // How long the menu may rest without mouse or activation before it fades out.
  static constexpr uint32_t kMenuIdleMs = 3000;
  // While Ctrl is held with the controls disabled everything runs this many times faster.
  static constexpr uint32_t kFastForward = 32;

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
  void EnterControlDisabled();
  // The save or load screen over a picture of this one; back in its state when it closes.
  void OpenSlotScreen(int state);
  // The checkpoint gets an 84 x 63 picture of the scenario stage, for the save screen.
  void MakeCheckpointThumbnail();
  // Closes the screen; the system data is written first when it changed.
  void CloseWith(const std::string& result);

  CFilePath m_scenarioPath;
  bool m_replay = false;
  bool m_keyWaiting = false;
  float m_speedFactor = 1.0f;
  bool m_absoluteSpeed = false;
  int m_returnState = kPlayStatePlay;
  bool m_waitSeen = false;
  uint32_t m_idleMs = 0;
  bool m_menuHidden = false;
};

}  // namespace kvq
