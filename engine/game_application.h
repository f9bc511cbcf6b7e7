#pragma once

#include "foundation/application.h"

namespace kvq {

// The game program's application: the window of "Pavane", the system
// configuration from UserData/Config.ini, and the game system's run.
class CGameApplication : public CApplication {
 protected:
  void MainLoop() override;
  int Configure(CWindowConfig& config) override;
  int Initialize() override;
  int Terminate() override;

 private:
  void PlaceWindowFromConfig();
};

// The program entry: one running copy, the application run under a guard
// that shows every escaping failure. Always 0.
int RunGameProgram();

}  // namespace kvq
