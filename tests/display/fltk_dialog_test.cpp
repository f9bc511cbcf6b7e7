// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/system_config.h"
#include "engine/text_viewer_dialog.h"
#include "foundation/file_path.h"
#include "game/settings/game_settings_sheet.h"
#include "graphics/image32.h"
#include "platform/fltk_backend.h"
#include "platform/fltk_dialog_backend.h"
#include "platform/sjis_utf8.h"
#include "tests/display/window_names.h"
#include "tests/display/window_shot.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"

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

// Takes the text the viewer's text view holds once it shows, then closes the viewer.
void ReadViewerTextThenClose(void* data) {
  Fl_Window* window = Fl::modal();
  if (window == nullptr || !window->shown()) return Fl::repeat_timeout(0.05, ReadViewerTextThenClose, data);
  for (int i = 0; i < window->children(); ++i) {
    if (auto* view = dynamic_cast<Fl_Text_Display*>(window->child(i)); view != nullptr && view->buffer()) {
      char* text = view->buffer()->text();
      *static_cast<std::string*>(data) = text;
      free(text);
    }
  }
  const Window xid = fl_xid(window);
  *static_cast<std::string*>(data) += "|" + Utf8Property(xid, "_NET_WM_NAME") + "|" + DecodedWindowName(xid);
  window->do_callback();
}

// Info.txt is written with CR LF: the viewer shows its lines without the CR. Its window is
// named for window managers that read _NET_WM_NAME and for those that read only WM_NAME.
TEST(FltkDialogTest, TheTextViewerShowsWindowsLinesWithoutTheirCarriageReturns) {
  CFltkBackend windows;
  SetDialogBackend(std::make_unique<CFltkDialogBackend>());
  CTempGameFolder folder;
  folder.WriteFile("UserData/Info.txt", std::string("first line\r\nsecond line\r\nlone\rcarriage\r\n"));
  std::string shown;
  Fl::add_timeout(0.05, ReadViewerTextThenClose, &shown);
  CTextViewerDialog viewer;
  EXPECT_EQ(viewer.Run(nullptr, Utf8ToSjis("診断情報"), CFilePath("UserData\\Info.txt")), IDOK);
  Fl::remove_timeout(ReadViewerTextThenClose, &shown);
  EXPECT_EQ(shown, "first line\nsecond line\nlone\rcarriage\n|診断情報|診断情報");
  SetDialogBackend(nullptr);
}

}  // namespace
}  // namespace kvq
