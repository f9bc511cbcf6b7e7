#include <memory>

#include "foundation/application.h"
#include "foundation/clock.h"
#include "foundation/exception.h"
#include "graphics/image32.h"
#include "platform/close_signal.h"
#include "platform/fltk_backend.h"
#include "platform/window.h"
#include "resources/menus.h"

namespace kvq {
namespace {

// The game's window until the engine system takes over: it shows a black
// picture and pumps messages until a close request.
class CPavaneApplication : public CApplication {
 protected:
  int Configure(CWindowConfig& config) override {
    config.title = "Pavane";
    config.className = "QD47_GAME";
    config.clientWidth = 800;
    config.clientHeight = 600;
    config.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    config.largeIconId = 186;
    config.smallIconId = 192;
    config.menuId = kGameMenuId;
    return 0;
  }

  void MainLoop() override {
    CImage32 backPicture;
    backPicture.CreateFilled(800, 600, 0xFF000000);
    GetMainWindow().BlitToWindow(0, 0, 800, 600, backPicture, 0, 0);
    while (PumpMessages()) SleepMilliseconds(16);
  }
};

}  // namespace
}  // namespace kvq

int main() {
  kvq::InstallCloseSignalHandler();
  kvq::SetWindowBackend(std::make_unique<kvq::CFltkBackend>());
  int result = 0;
  try {
    kvq::CPavaneApplication application;
    result = application.Run();
  } catch (const kvq::CException&) {
    result = 1;  // the failure box has been shown
  }
  kvq::SetWindowBackend(nullptr);
  return result;
}
