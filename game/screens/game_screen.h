#pragma once

#include <cstdint>
#include <string>

#include "engine/script_screen.h"
#include "script/values/command_value.h"

namespace kvq {

// The base of the game's screens: a numbered-state screen whose script is written in the
// scenario language. The first game screen that exists reads the game settings, the key map and
// the system data; the last one to go writes them back.
class CGameScreen : public CScriptScreen {
 public:
  static constexpr int32_t kGameScriptVersion = 100;
  // While Ctrl is held a game screen runs this many times faster (where the screen allows it).
  static constexpr uint32_t kFastForward = 32;

  explicit CGameScreen(const CFilePath& scriptPath);
  CGameScreen(const CGameScreen& other);
  ~CGameScreen() override;

  int GetKind() const override { return 6; }
  int32_t GetScriptVersion() override { return kGameScriptVersion; }
  // A scenario instruction runs on the screen itself, whatever it targets.
  void Execute(const std::string& target, CInstruction& instruction) override;
  using CScriptScreen::Execute;

  // The screen's event hook: what scripts send with their System command and what key
  // functions send through SendEvent. Nothing by default.
  using CScreen::OnCommand;
  virtual void OnCommand(const CCommandValue& /*event*/) {}
  void PostCommand(const CCommandValue& command) override { OnCommand(command); }
  void SendEvent(const std::string& name) { OnCommand(CCommandValue(name)); }

  // How many game screens exist now.
  static int GetLiveCount();
  static void LoadSharedSettings();
  static void SaveSharedSettings();

 protected:
  // The scenario file is compiled into the screen's registry before its first page runs.
  const CScriptMethod& FindMethod(const CFilePath& scriptPath, const std::string& name) override;

 private:
  void Join();
};

}  // namespace kvq
