/*
 * Opens the display, installs the window and dialog backends, runs the settings tool between those
 * steps and their removal, and returns the tool's result as the exit code.
 */
#include <iostream>
#include <memory>

#include "platform/close_signal.h"
#include "platform/dialog_backend.h"
#include "platform/fltk_backend.h"
#include "platform/fltk_dialog_backend.h"
#include "platform/window.h"
#include "settings_tool/settings_tool.h"

// Knobset allocates with the standard allocator: the game's memory pool is not linked in.
int main() {
  if (!kvq::OpenToolkitDisplay()) {
    std::cerr << "Knobset: no display can be opened (is DISPLAY set and the X server running?)\n";
    return 1;
  }
  kvq::InstallCloseSignalHandler();
  kvq::SetWindowBackend(std::make_unique<kvq::CFltkBackend>());
  kvq::SetDialogBackend(std::make_unique<kvq::CFltkDialogBackend>());
  const int result = kvq::SettingsToolMain();
  // Backends go in reverse order of installation, while main is still running.
  kvq::SetDialogBackend(nullptr);
  kvq::SetWindowBackend(nullptr);
  return result;
}
