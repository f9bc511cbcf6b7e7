// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "platform/fltk_backend.h"

namespace kvq {
namespace {

// Presses a key in the modal box as soon as it shows.
void PressKeyInBox(void* data) {
  Fl_Window* box = Fl::modal();
  if (box == nullptr || !box->shown()) {
    Fl::repeat_timeout(0.05, PressKeyInBox, data);
    return;
  }
  static char noText[] = "";
  Fl::e_keysym = *static_cast<int*>(data);
  Fl::e_text = noText;
  Fl::e_length = 0;
  Fl::e_state = 0;
  Fl::handle(FL_KEYBOARD, box);
}

struct KeyCase {
  const char* name;
  unsigned type;
  int key;
  int answer;
};

// Return takes the default button and Escape answers No, whichever is the default.
TEST(FltkMessageBoxTest, ReturnTakesTheDefaultButtonAndEscapeAnswersNo) {
  const KeyCase cases[] = {
      {"Yes default, Return", MB_YESNO, FL_Enter, IDYES},
      {"Yes default, Escape", MB_YESNO, FL_Escape, IDNO},
      {"No default, Return", MB_YESNO | MB_DEFBUTTON2, FL_Enter, IDNO},
      {"No default, Escape", MB_YESNO | MB_DEFBUTTON2, FL_Escape, IDNO},
  };
  CFltkBackend backend;
  for (const KeyCase& c : cases) {
    int key = c.key;
    Fl::add_timeout(0.05, PressKeyInBox, &key);
    EXPECT_EQ(backend.ShowMessageBox(nullptr, "Quit?", "Pavane", c.type), c.answer) << c.name;
    Fl::remove_timeout(PressKeyInBox, &key);
  }
}

}  // namespace
}  // namespace kvq
