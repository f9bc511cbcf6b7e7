#include <memory>

#include "platform/close_signal.h"
#include "platform/fltk_backend.h"
#include "platform/window.h"
#include "settings_tool/settings_tool.h"

// Knobset allocates with the standard allocator: the game's memory pool is not linked in.
int main() {
  kvq::InstallCloseSignalHandler();
  kvq::SetWindowBackend(std::make_unique<kvq::CFltkBackend>());
  const int result = kvq::SettingsToolMain();
  kvq::SetWindowBackend(nullptr);
  return result;
}
