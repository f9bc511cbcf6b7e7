// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Window.H>

#include <memory>
#include <string>

#include "engine/system_config.h"
#include "game/settings/game_settings_sheet.h"
#include "graphics/image32.h"
#include "platform/fltk_backend.h"
#include "platform/fltk_dialog_backend.h"
#include "tests/display/window_shot.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"

namespace kvq {
namespace {

struct CShot {
  int tab = 0;
  CImage32 picture;
  bool taken = false;
  int passes = 0;
  std::string focusedAtStart;  // the label of the widget that had the focus when the dialog showed
};

// Selects the tab as a click on it would, shoots the dialog's window once it
// is drawn, then closes it as its close box would.
void ShootAndClose(void* data) {
  CShot& shot = *static_cast<CShot*>(data);
  Fl_Window* window = Fl::first_window();
  if (!window || !window->modal() || !window->visible() || ++shot.passes < 3) {
    if (window && window->modal() && window->visible() && shot.passes == 1 && Fl::focus()) {
      shot.focusedAtStart = Fl::focus()->label() ? Fl::focus()->label() : "";
    }
    return Fl::repeat_timeout(0.1, ShootAndClose, data);
  }
  if (shot.passes == 3) {
    auto* tabs = static_cast<Fl_Tabs*>(window->child(0));
    tabs->value(tabs->child(shot.tab));
    tabs->do_callback();
    return Fl::repeat_timeout(0.1, ShootAndClose, data);
  }
  ShootWindow(*window, shot.picture);
  shot.taken = true;
  window->do_callback();
}

// The four pages of the game's settings dialog in Japanese, as Knobset shows them.
TEST(FltkDialogTest, ShowsEachPageOfTheSettingsDialog) {
  CFltkBackend windows;  // sets the toolkit's Japanese faces
  SetDialogBackend(std::make_unique<CFltkDialogBackend>());
  CSystemConfig config;
  SystemConfigValues values = config.GetValues();
  values.IsLockWindowSize = false;
  values.Width = 800;
  values.Height = 600;
  config.SetValues(values);
  const char* const names[] = {"settings_basic_page", "settings_extended_page", "settings_control_page",
                               "settings_system_page"};
  for (int tab = 0; tab < 4; ++tab) {
    CShot shot;
    shot.tab = tab;
    Fl::add_timeout(0.3, ShootAndClose, &shot);
    CGameSettingsSheet sheet;
    sheet.OfferEveryScreenMode();
    EXPECT_EQ(sheet.Run(nullptr, config, CGameConfig(), CKeyMap()), IDCANCEL) << names[tab];
    Fl::remove_timeout(ShootAndClose, &shot);
    ASSERT_TRUE(shot.taken) << names[tab];
    EXPECT_EQ(shot.focusedAtStart, "適用") << "button 1 has the focus";
    test::CheckGoldenPicture(shot.picture, std::string(test::GoldenDir()) + "/" + names[tab] + ".png");
  }
  SetDialogBackend(nullptr);
}

}  // namespace
}  // namespace kvq
