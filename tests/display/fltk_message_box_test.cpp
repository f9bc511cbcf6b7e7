// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_backend.h"
#include "platform/fltk_backend.h"
#include "platform/fltk_dialog_backend.h"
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

// The labels of the shown buttons of a window, depth first.
void CollectLabels(Fl_Widget& widget, std::vector<std::string>& labels) {
  if (!widget.visible()) return;
  if (dynamic_cast<Fl_Button*>(&widget) != nullptr && widget.label() != nullptr && widget.label()[0] != '\0') {
    labels.emplace_back(widget.label());
  }
  if (Fl_Group* group = widget.as_group()) {
    for (int i = 0; i < group->children(); ++i) CollectLabels(*group->child(i), labels);
  }
}

Fl_Widget* FindButton(Fl_Widget& widget, const char* label) {
  if (dynamic_cast<Fl_Button*>(&widget) != nullptr && widget.visible() && widget.label() != nullptr &&
      std::string(widget.label()) == label) {
    return &widget;
  }
  Fl_Group* group = widget.as_group();
  for (int i = 0; group != nullptr && i < group->children(); ++i) {
    if (Fl_Widget* found = FindButton(*group->child(i), label)) return found;
  }
  return nullptr;
}

// Reads the button labels of the modal window once it shows, then closes it (by its cancel
// button where it has one).
void ReadLabelsThenClose(void* data) {
  Fl_Window* window = Fl::modal();
  if (window == nullptr || !window->shown()) {
    Fl::repeat_timeout(0.05, ReadLabelsThenClose, data);
    return;
  }
  auto& labels = *static_cast<std::vector<std::string>*>(data);
  for (int i = 0; i < window->children(); ++i) CollectLabels(*window->child(i), labels);
  if (Fl_Widget* cancel = FindButton(*window, fl_cancel)) {
    cancel->do_callback();
  } else {
    window->hide();
  }
}

// The boxes' buttons speak Japanese like the rest of the game; a box made with MB_OK shows "OK".
TEST(FltkMessageBoxTest, TheButtonsOfEveryBoxAreThoseOfItsKind) {
  const struct {
    unsigned type;
    std::vector<std::string> buttons;
  } cases[] = {
      {MB_OK | MB_ICONERROR, {"OK"}},
      {MB_OK | MB_ICONINFORMATION, {"OK"}},
      {MB_YESNO | MB_ICONWARNING, {"いいえ", "はい"}},
      {MB_YESNO | MB_DEFBUTTON2, {"いいえ", "はい"}},
  };
  CFltkBackend backend;
  for (const auto& c : cases) {
    std::vector<std::string> labels;
    Fl::add_timeout(0.05, ReadLabelsThenClose, &labels);
    backend.ShowMessageBox(nullptr, "本文", "Pavane", c.type);
    Fl::remove_timeout(ReadLabelsThenClose, &labels);
    std::sort(labels.begin(), labels.end());
    std::vector<std::string> expected = c.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(labels, expected) << std::hex << c.type;
  }
}

// The program-file prompt's chooser is the toolkit's own, in Japanese.
TEST(FltkMessageBoxTest, TheFileChooserIsJapanese) {
  CFltkBackend backend;
  CFltkDialogBackend dialogs;
  std::vector<std::string> labels;
  Fl::add_timeout(0.05, ReadLabelsThenClose, &labels);
  EXPECT_EQ(dialogs.ChooseOpenFile(COpenFileRequest{"プログラムファイルの選択", "プログラム\t*", "/"}), std::nullopt);
  Fl::remove_timeout(ReadLabelsThenClose, &labels);
  for (const char* label : {"OK", "キャンセル", "プレビュー", "隠しファイルを表示"}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
  }
  for (const char* english : {"Cancel", "Preview", "Show hidden files"}) {
    EXPECT_EQ(std::find(labels.begin(), labels.end(), english), labels.end()) << english;
  }
}

}  // namespace
}  // namespace kvq
