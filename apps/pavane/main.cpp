#include <memory>

#include "engine/game_application.h"
#include "game/screens/first_screen.h"
#include "game/settings/game_settings_command.h"
#include "platform/close_signal.h"
#include "platform/fltk_backend.h"
#include "platform/window.h"

int main() {
  kvq::InstallCloseSignalHandler();
  kvq::SetWindowBackend(std::make_unique<kvq::CFltkBackend>());
  kvq::InstallFirstScreen();
  kvq::InstallSettingsSheet();
  const int result = kvq::RunGameProgram();
  kvq::SetWindowBackend(nullptr);
  return result;
}
