/*
 * Runs the game program with FLTK windows and dialogs behind it: the display must open first, or
 * the process ends with code 1.
 */
#include <iostream>
#include <memory>

#include "engine/game_application.h"
#include "game/screens/first_screen.h"
#include "game/settings/game_settings_command.h"
#include "platform/close_signal.h"
#include "platform/fltk_backend.h"
#include "platform/fltk_dialog_backend.h"
#include "platform/window.h"

int main() {
  if (!kvq::OpenToolkitDisplay()) {
    std::cerr << "Pavane: no display can be opened (is DISPLAY set and the X server running?)\n";
    return 1;
  }
  kvq::InstallCloseSignalHandler();
  kvq::SetWindowBackend(std::make_unique<kvq::CFltkBackend>());
  // The settings command shows the game's sheet in FLTK dialogs.
  kvq::SetDialogBackend(std::make_unique<kvq::CFltkDialogBackend>());
  // The sheet and the first screen are put in place before RunGameProgram, which is handed neither
  // as an argument.
  kvq::InstallSettingsSheet();
  kvq::InstallFirstScreen();
  const int result = kvq::RunGameProgram();
  kvq::SetDialogBackend(nullptr);
  kvq::SetWindowBackend(nullptr);
  return result;
}
