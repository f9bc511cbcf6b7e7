// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include "platform/fltk_backend.h"
#include "platform/program_icon.h"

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

// Reads the colour shown in the middle of the box's sign, then closes the box.
void ReadSignThenClose(void* data) {
  Fl_Window* box = Fl::modal();
  if (box == nullptr || !box->shown() || !box->visible()) {
    Fl::repeat_timeout(0.05, ReadSignThenClose, data);
    return;
  }
  Fl::flush();
  const Fl_Widget* sign = fl_message_icon();
  box->make_current();
  uchar rgb[3] = {};
  fl_read_image(rgb, sign->x() + sign->w() / 2, sign->y() + sign->h() / 2, 1, 1);
  *static_cast<uint32_t*>(data) = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  static int enter = FL_Enter;
  PressKeyInBox(&enter);
}

// A box with the user icon shows the program's icon in place of its sign,
// and the next box its usual sign again.
TEST(FltkMessageBoxTest, TheUserIconIsTheProgramsIcon) {
  SetProgramIcon({CIconPicture{48, std::vector<uint32_t>(48 * 48, 0xFF20C040u)}});
  CFltkBackend backend;
  uint32_t shown = 0;
  Fl::add_timeout(0.05, ReadSignThenClose, &shown);
  EXPECT_EQ(backend.ShowMessageBox(nullptr, "About", "Knobset", MB_OK | MB_USERICON), IDOK);
  EXPECT_EQ(shown, 0x20C040u);
  EXPECT_EQ(fl_message_icon()->image(), nullptr);
  Fl::add_timeout(0.05, ReadSignThenClose, &shown);
  EXPECT_EQ(backend.ShowMessageBox(nullptr, "Note", "Pavane", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_NE(shown, 0x20C040u);
  SetProgramIcon({});
}

}  // namespace
}  // namespace kvq
