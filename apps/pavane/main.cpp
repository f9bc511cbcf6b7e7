#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/application.h"
#include "foundation/clock.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "graphics/direct_draw_display.h"
#include "graphics/draw_image_blended.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/image_cache.h"
#include "platform/close_signal.h"
#include "platform/fltk_backend.h"
#include "platform/window.h"
#include "resources/menus.h"

namespace kvq {
namespace {

// How the demo shows its picture until the configuration decides: windowed
// at 800 x 600, at another client size ("--client-size=WIDTHxHEIGHT") or in
// full screen ("--full-screen").
struct CDemoOptions {
  int clientWidth = 800;
  int clientHeight = 600;
  bool fullScreen = false;
};

CDemoOptions ParseDemoOptions(const std::vector<std::string>& args) {
  CDemoOptions options;
  const std::string sizeFlag = "--client-size=";
  for (const std::string& arg : args) {
    if (arg == "--full-screen") options.fullScreen = true;
    if (arg.rfind(sizeFlag, 0) != 0) continue;
    int width = 0;
    int height = 0;
    if (std::sscanf(arg.c_str() + sizeFlag.size(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
      options.clientWidth = width;
      options.clientHeight = height;
    }
  }
  return options;
}

// The game's window until the engine system takes over: it draws the demo's
// first picture, read from its archive through the picture cache, into the
// back picture and presents it every frame until a close request.
class CPavaneApplication : public CApplication {
 public:
  explicit CPavaneApplication(const CDemoOptions& options) : m_options(options) {}

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SIZE) GetMainWindow().SyncClientSize();
    return CApplication::OnMessage(window, message, wParam, lParam);
  }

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
    GetMainWindow().SetClientSize(m_options.clientWidth, m_options.clientHeight);
    CDirectDrawDisplay display(800, 600);
    display.ChangeMode(m_options.fullScreen, 800, 600, 32);
    DrawTitle(*display.GetBackPicture());
    while (PumpMessages()) {
      display.Present(nullptr);
      SleepMilliseconds(16);
    }
  }

 private:
  static void DrawTitle(CImage32& backPicture) {
    const CFilePath path("cg\\title.png");
    CImage32* title = GetImageCache().Acquire(path, true, 1000);
    if (!title) {
      std::fprintf(stderr, "Pavane: the picture cg\\title.png could not be read from cg.dat\n");
      return;
    }
    DrawImageBlended(backPicture, *title, CDrawTransform(), nullptr, nullptr, kBlendNormal, false, false, false,
                     0xFFFFFFFFu);
    GetImageCache().Release(path);
  }

  CDemoOptions m_options;
};

}  // namespace
}  // namespace kvq

int main(int argc, char** argv) {
  kvq::InstallCloseSignalHandler();
  kvq::SetWindowBackend(std::make_unique<kvq::CFltkBackend>());
  int result = 0;
  try {
    kvq::CPavaneApplication application(kvq::ParseDemoOptions(std::vector<std::string>(argv + 1, argv + argc)));
    result = application.Run();
  } catch (const kvq::CException&) {
    result = 1;  // the failure box has been shown
  }
  kvq::SetWindowBackend(nullptr);
  return result;
}
