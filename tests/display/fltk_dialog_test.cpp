// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <memory>
#include <string>

#include "engine/system_config.h"
#include "engine/tab_dialog.h"
#include "game/settings/game_settings_sheet.h"
#include "graphics/image32.h"
#include "platform/fltk_backend.h"
#include "platform/fltk_dialog_backend.h"
#include "tests/display/window_shot.h"
#include "tests/support/golden_picture.h"

namespace kvq {
namespace {

struct CShot {
  CImage32 picture;
  bool taken = false;
  int passes = 0;
};

// Shoots the dialog's window once it is shown, then closes it as its close box would.
void ShootAndClose(void* data) {
  CShot& shot = *static_cast<CShot*>(data);
  Fl_Window* window = Fl::first_window();
  if (!window || !window->modal() || !window->visible() || ++shot.passes < 3) {
    return Fl::repeat_timeout(0.1, ShootAndClose, data);
  }
  ShootWindow(*window, shot.picture);
  shot.taken = true;
  window->do_callback();
}

TEST(FltkDialogTest, ShowsTheSystemPageOfTheSettingsDialog) {
  CFltkBackend windows;  // sets the toolkit's Japanese faces
  SetDialogBackend(std::make_unique<CFltkDialogBackend>());
  CSystemConfig config;
  SystemConfigValues values = config.GetValues();
  values.IsLockWindowSize = false;
  values.Width = 800;
  values.Height = 600;
  config.SetValues(values);
  CShot shot;
  Fl::add_timeout(0.3, ShootAndClose, &shot);
  CGameSettingsSheet sheet;
  EXPECT_EQ(sheet.Run(nullptr, config), IDCANCEL);
  Fl::remove_timeout(ShootAndClose, &shot);
  SetDialogBackend(nullptr);
  ASSERT_TRUE(shot.taken);
  test::CheckGoldenPicture(shot.picture, std::string(KVQ_GOLDEN_DIR) + "/settings_system_page.png");
}

}  // namespace
}  // namespace kvq
