#include <memory>

#include "engine/game_application.h"
#include "platform/close_signal.h"
#include "platform/fltk_backend.h"
#include "platform/window.h"

int main() {
  kvq::InstallCloseSignalHandler();
  kvq::SetWindowBackend(std::make_unique<kvq::CFltkBackend>());
  const int result = kvq::RunGameProgram();
  kvq::SetWindowBackend(nullptr);
  return result;
}
