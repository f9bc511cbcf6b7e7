// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <chrono>
#include <memory>
#include <string>

#include "engine/startup_check.h"
#include "foundation/application.h"
#include "graphics/image32.h"
#include "platform/fltk_backend.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "tests/display/window_shot.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"

namespace kvq {
namespace {

// A check screen of fixed lines, as a machine with findings of every kind shows it.
class CShownCheck : public CStartupCheck {
 public:
  // CreatePicture comes first, then the lines in the order given; the Japanese ones are turned
  // from UTF-8 into Shift_JIS before they are handed over.
  void Fill() {
    CreatePicture();
    AddHeading("Please Wait ...");
    AddHeading("[CPU]");
    AddWarning(Utf8ToSjis("MMXがサポートされていません"));
    AddWarning(Utf8ToSjis("プログラムの動作が著しく遅くなる可能性があります"));
    AddText("GenuineIntel (SSE2,SSE)");
    AddHeading("[Memoy]");
    AddText("Total 4096 MB");
    AddText("Free  2048 MB");
    AddHeading("[Graphics]");
    AddError(Utf8ToSjis("画面の表示機能(DirectDraw)を初期化できませんでした"));
    AddText(Utf8ToSjis("ディスプレイの設定を確認してください"));
    AddHeading("");
    AddText(Utf8ToSjis("フルスクリーンに切り替えます"));
  }
};

class CCheckApplication : public CApplication {
 public:
  CImage32 shot;
  // Stays false when the window is missing or not visible in time, so the test can stop before it
  // compares an empty shot.
  bool shown = false;

 protected:
  void MainLoop() override {
    // Lives until MainLoop returns, so the check still exists when the shot is taken.
    CShownCheck check;
    check.Fill();
    Fl_Window* window = Fl::first_window();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Mapping is asynchronous, so events are pumped for up to 5 s; with no window the loop is
    // skipped.
    while (window && !window->visible() && std::chrono::steady_clock::now() < deadline) {
      PumpWaitingMessages();
      Fl::wait(0.05);
    }
    if (!window || !window->visible()) return;
    // Five more passes, each waiting at most 0.05 s, leave time for drawing after the window turns
    // visible.
    for (int pass = 0; pass < 5; ++pass) {
      PumpWaitingMessages();
      Fl::wait(0.05);
    }
    shown = true;
    ShootWindow(*window, shot);
  }
};

TEST(StartupCheckScreenTest, TheCheckScreenShowsItsLinesInTheMainWindow) {
  SetWindowBackend(std::make_unique<CFltkBackend>());
  CCheckApplication application;
  application.Run();
  // Unset before the assertion, which on failure returns at once and would leave the backend in
  // place for later tests.
  SetWindowBackend(nullptr);
  ASSERT_TRUE(application.shown);
  test::CheckGoldenPicture(application.shot, std::string(test::GoldenDir()) + "/startup_check_screen.png");
}

}  // namespace
}  // namespace kvq
