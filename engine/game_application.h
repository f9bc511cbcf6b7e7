#pragma once

#include <functional>
#include <memory>

#include "foundation/application.h"

namespace kvq {

// The game program's application: the window of "Pavane", the system
// configuration from UserData/Config.ini, and the game system's run.
class CGameSystem;

class CGameApplication : public CApplication {
 public:
  // What Initialize returns for a folder without game data.
  static constexpr int kNoGameData = 1;

 protected:
  // The game system that MainLoop runs; a runner on a virtual clock makes its own kind.
  virtual std::unique_ptr<CGameSystem> MakeGameSystem();
  void MainLoop() override;
  int Configure(CWindowConfig& config) override;
  int Initialize() override;
  int Terminate() override;

 private:
  void PlaceWindowFromConfig();
};

// Builds and runs an application under the guard that shows every escaping failure.
// 0 once the game has run (whatever ended it); otherwise what CApplication::Run
// returned when the game could not start (a folder without game data, after its box).
int RunGameApplication(const std::function<std::unique_ptr<CGameApplication>()>& make);

// The program entry: one running copy of the game application. 0, or 1 when
// the game could not start.
int RunGameProgram();

}  // namespace kvq
