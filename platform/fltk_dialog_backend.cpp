/*
 * Runs a modal dialog as an FLTK window built from the dialog's control states, and asks for a
 * file with the native chooser. The states are what the widgets and the dialog's own code share: a
 * widget callback first writes the user's input into its state, then sends the matching Windows
 * message, and afterwards the states are copied back to the widgets. Widgets are built first,
 * WM_INITDIALOG follows, and only then is the window shown. An exception from a message is held
 * until the event loop has stopped, then thrown to the caller.
 */
#include "platform/fltk_dialog_backend.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/close_signal.h"
#include "platform/fltk_backend.h"
#include "platform/fltk_icon.h"
#include "platform/fltk_window_names.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

constexpr int kLabelSize = 12;
constexpr int kTabHeight = 24;

int X(int units) { return DialogUnitsToPixelsX(units); }
int Y(int units) { return DialogUnitsToPixelsY(units); }

// A slider that draws a tick mark below itself for every tick of its control.
class CTickSlider : public Fl_Slider {
 public:
  // The state is kept by reference, so draw() sees ticks and ranges set after construction; it
  // must outlive the slider.
  CTickSlider(int x, int y, int w, int h, const CControlState& state)
      : Fl_Slider(FL_HOR_NICE_SLIDER, x, y, w, h, nullptr), m_state(state) {}

  void draw() override {
    Fl_Slider::draw();
    const int span = m_state.rangeMax - m_state.rangeMin;
    // An empty range would divide by zero below.
    if (span <= 0) return;
    fl_color(FL_DARK3);
    for (const int tick : m_state.ticks) {
      // The ends are inset by half the height, as the square knob's centre travels only w - h.
      // With x 10, w 120, h 20 and a range of 0 to 10, tick 5 lands at 10 + 10 + 100 * 5 / 10 =
      // 70.
      const int tx = x() + h() / 2 + (w() - h()) * (tick - m_state.rangeMin) / span;
      fl_line(tx, y() + h() - 4, tx, y() + h() - 1);
    }
  }

 private:
  const CControlState& m_state;
};

class CDialogRun;

// The Japanese faces here are wider than the ones the dialogs were laid out
// with: a label or list text that would not fit its control is set smaller,
// down to a size that still reads.
constexpr int kSmallestTextSize = 9;

// Tries 12, 11 and 10 in turn and returns the first that fits; 9 is returned unmeasured, so text
// may still overflow at that size. A null text gets the full size. Measuring changes the toolkit's
// current drawing font.
int FittingSize(const char* text, int room) {
  int size = kLabelSize;
  for (; size > kSmallestTextSize && text != nullptr; --size) {
    fl_font(FL_HELVETICA, size);
    if (fl_width(text) <= room) break;
  }
  return size;
}

// A multi-line edit holds Windows text, whose lines end in CR LF; the
// toolkit's text view ends them with LF alone and would draw the CR.
std::string ToolkitLineEnds(const std::string& text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines.push_back(text[i]);
  }
  return lines;
}

// The frame's window: a right click opens the dialog's window menu, as the
// window manager offers none to add commands to.
class CFrameWindow : public Fl_Double_Window {
 public:
  CFrameWindow(int w, int h, CDialogRun& run) : Fl_Double_Window(w, h), m_run(run) {}
  int handle(int event) override;

 private:
  CDialogRun& m_run;
};

// What a widget's callback needs: the run, the window and control it shows.
struct CBinding {
  // These pointers own nothing. FLTK gets the binding's address as callback data, so a binding
  // must stay in place for as long as its widgets live.
  CDialogRun* run;
  CDialogWindow* window;
  CControlState* control;
  Fl_Widget* widget;
  Fl_Widget* second;  // the down arrow of an up-down
  Fl_Text_Buffer* buffer;
};

class CDialogRun {
 public:
  CDialogRun(CModalDialog& dialog, bool owned) : m_dialog(dialog), m_owned(owned) {}

  int Run();
  void OnWidget(CBinding& binding, Fl_Widget* widget);
  // Replaces the toolkit's default of hiding the window on a close request. The dialog's code
  // receives IDCANCEL as from a Cancel button, and the window stays until the frame is ended.
  void Cancel() { Send(*m_dialog.frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }
  // True when the dialog has a window menu, after it was shown and its choice sent.
  bool PopUpWindowMenu();
  void SetMinimized(bool minimized) { m_dialog.frame->SetMinimized(minimized); }

 private:
  void Build(CDialogWindow& window, int originX, int originY);
  void BuildControl(CDialogWindow& window, CControlState& control, int originX, int originY);
  void Send(CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam);
  void Sync();
  void SyncControl(CBinding& binding);
  void ApplyFocus();

  CModalDialog& m_dialog;
  bool m_owned;
  // Held by pointer so that growing the vector leaves the addresses given to the callbacks valid.
  std::vector<std::unique_ptr<CBinding>> m_bindings;
  // A text display does not own its buffer. These outlive the displays, which go with the window
  // at the end of Run().
  std::vector<std::unique_ptr<Fl_Text_Buffer>> m_buffers;
  Fl_Tabs* m_tabs = nullptr;
  std::vector<Fl_Group*> m_pageGroups;
  Fl_Window* m_window = nullptr;
  int m_focused = 0;
  std::exception_ptr m_pending;
};

void WidgetCallback(Fl_Widget* widget, void* data) {
  CBinding* binding = static_cast<CBinding*>(data);
  binding->run->OnWidget(*binding, widget);
}

void CloseCallback(Fl_Widget*, void* data) { static_cast<CDialogRun*>(data)->Cancel(); }

void CDialogRun::Send(CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
  // After a first exception no further message is delivered, so a later one cannot replace it.
  // Callbacks still waiting in the toolkit then have no effect on the dialog's code.
  if (m_pending) return;
  try {
    SendDialogMessage(m_dialog, window, message, wParam, lParam);
  } catch (...) {
    m_pending = std::current_exception();
  }
  // A handler may change controls other than the one that sent the message, so the whole dialog is
  // brought up to date.
  Sync();
}

void CDialogRun::BuildControl(CDialogWindow& window, CControlState& control, int originX, int originY) {
  const CDialogItem& item = *control.item;
  const int x = originX + X(item.x);
  const int y = originY + Y(item.y);
  const int w = X(item.width);
  const int h = Y(item.height);
  // Made before the widget, so the callbacks below can take its address; moving the unique_ptr
  // into m_bindings later does not move the binding itself.
  auto binding = std::make_unique<CBinding>(CBinding{this, &window, &control, nullptr, nullptr, nullptr});
  Fl_Widget* widget = nullptr;
  switch (item.kind) {
    case DialogItemKind::Button:
      widget = new Fl_Button(x, y, w, h, item.label);
      break;
    case DialogItemKind::DefaultButton:
      widget = new Fl_Return_Button(x, y, w, h, item.label);
      break;
    case DialogItemKind::CheckBox:
      widget = new Fl_Check_Button(x, y, w, h, item.label);
      widget->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
      break;
    case DialogItemKind::GroupBox:
      widget = new Fl_Box(FL_ENGRAVED_FRAME, x, y + 6, w, h - 6, item.label);
      widget->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
      break;
    case DialogItemKind::Label:
      widget = new Fl_Box(x, y, w, h, item.label);
      widget->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
      break;
    case DialogItemKind::Edit:
      widget = new Fl_Input(x, y, w, h);
      // The toolkit's default would report an edit only when the field is left or Enter is
      // pressed; EN_CHANGE is due while the user types.
      widget->when(FL_WHEN_CHANGED);
      break;
    case DialogItemKind::UpDown:
      widget = new Fl_Button(x, y, w, h / 2, "@-18>");
      // The lower button takes the odd pixel: a height of 15 splits into 7 and 8.
      binding->second = new Fl_Button(x, y + h / 2, w, h - h / 2, "@-12>");
      binding->second->labelsize(8);
      binding->second->callback(WidgetCallback, binding.get());
      widget->labelsize(8);
      break;
    case DialogItemKind::TrackBar:
      widget = new CTickSlider(x, y, w, h, control);
      break;
    case DialogItemKind::ComboBox:
      widget = new Fl_Choice(x, y, w, h);
      static_cast<Fl_Choice*>(widget)->textsize(kLabelSize);
      break;
    case DialogItemKind::TextView: {
      auto* display = new Fl_Text_Display(x, y, w, h);
      m_buffers.push_back(std::make_unique<Fl_Text_Buffer>());
      binding->buffer = m_buffers.back().get();
      display->buffer(binding->buffer);
      display->textfont(FL_COURIER);
      display->textsize(kLabelSize);
      widget = display;
      break;
    }
    case DialogItemKind::Tab:
      return;  // built with the pages
  }
  const bool fitsLabel = item.kind == DialogItemKind::Label || item.kind == DialogItemKind::GroupBox;
  // The toolkit keeps the pointer to item.label without copying it, so the template's text must
  // outlive the widget.
  widget->labelsize(fitsLabel ? FittingSize(item.label, w - 4) : kLabelSize);
  widget->callback(WidgetCallback, binding.get());
  binding->widget = widget;
  m_bindings.push_back(std::move(binding));
}

// The widgets join whichever FLTK group is open at the time, so the caller must have the right
// window or page group open.
void CDialogRun::Build(CDialogWindow& window, int originX, int originY) {
  for (CControlState& control : window.GetControls()) {
    BuildControl(window, control, originX, originY);
  }
}

int CFrameWindow::handle(int event) {
  // The toolkit hides and shows a window that is iconified and restored.
  if (event == FL_HIDE || event == FL_SHOW) m_run.SetMinimized(event == FL_HIDE);
  // The click is used up only when a menu was shown; otherwise the window handles it as usual.
  if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE && m_run.PopUpWindowMenu()) return 1;
  return Fl_Double_Window::handle(event);
}

bool CDialogRun::PopUpWindowMenu() {
  if (m_dialog.windowMenu.empty()) return false;
  std::vector<Fl_Menu_Item> items;
  for (const auto& [id, label] : m_dialog.windowMenu) {
    Fl_Menu_Item item{};
    // The text is borrowed from the dialog's menu, which must stay unchanged while the popup is
    // open. The command id travels in the user data pointer.
    item.text = label.c_str();
    item.user_data_ = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    item.labelsize_ = kLabelSize;
    items.push_back(item);
  }
  // A zeroed item ends the menu array; popup() would read past the vector without it.
  items.push_back(Fl_Menu_Item{});
  const Fl_Menu_Item* chosen = items.front().popup(Fl::event_x(), Fl::event_y());
  // Closing the menu without a choice gives null and sends nothing, yet the click still counts as
  // handled.
  if (chosen) Send(*m_dialog.frame, WM_SYSCOMMAND, static_cast<WPARAM>(reinterpret_cast<intptr_t>(chosen->user_data())), 0);
  return true;
}

int CDialogRun::Run() {
  CDialogWindow& frame = *m_dialog.frame;
  const CDialogTemplate& frameTemplate = frame.GetTemplate();
  // Constructing the window opens it as the current group, and it deletes the child widgets when
  // it goes out of scope.
  CFrameWindow window(X(frameTemplate.width), Y(frameTemplate.height), *this);
  window.callback(CloseCallback, this);
  if (const CControlState* tab = m_dialog.tabControlId ? frame.Find(m_dialog.tabControlId) : nullptr) {
    const CDialogItem& item = *tab->item;
    m_tabs = new Fl_Tabs(X(item.x), Y(item.y), X(item.width), Y(item.height));
    m_tabs->labelsize(kLabelSize);
    auto binding = std::make_unique<CBinding>(CBinding{this, &frame, frame.Find(m_dialog.tabControlId), m_tabs, nullptr, nullptr});
    m_tabs->callback(WidgetCallback, binding.get());
    m_bindings.push_back(std::move(binding));
    // Page groups are made in the order of the pages, so the index of a tab is also the index of
    // its page. Each end() reopens the enclosing group for what is built next.
    for (CDialogWindow* page : m_dialog.pages) {
      auto* group = new Fl_Group(m_tabs->x(), m_tabs->y() + kTabHeight, m_tabs->w(), m_tabs->h() - kTabHeight);
      group->labelsize(kLabelSize);
      Build(*page, group->x() + 4, group->y() + 4);
      group->end();
      m_pageGroups.push_back(group);
    }
    m_tabs->end();
  }
  // Built after the tabs are closed, so the frame's own controls become direct children of the
  // window.
  Build(frame, 0, 0);
  window.end();
  window.set_modal();
  // Sent before the window is shown, so it first appears with the values the dialog's code has
  // set.
  Send(frame, WM_INITDIALOG, 0, 0);
  // The 1 in the high word marks the window menu. The dialog's code can enable or disable its
  // commands here, which has to happen before the test below reads them.
  Send(frame, WM_INITMENUPOPUP, 0, MAKELPARAM(0, 1));
  // The window manager's own menu offers sizing and maximising only to a window that may change size.
  if (!frame.IsWindowCommandEnabled(SC_SIZE) && !frame.IsWindowCommandEnabled(SC_MAXIMIZE)) {
    window.size_range(window.w(), window.h(), window.w(), window.h());
  }
  window.label(frame.GetCaption().c_str());
  // The class has to be set before show(), which creates the X window with it.
  if (!m_dialog.windowClass.empty()) window.xclass(m_dialog.windowClass.c_str());
  m_window = &window;
  window.show();
  NameToolkitWindow(window);
  // Earlier synchronisations could not move the focus, as m_window was still null; a focus chosen
  // during WM_INITDIALOG takes effect here.
  ApplyFocus();
  // A timer callback that ends the dialog does not wake an endless wait: look again now and then.
  // A dialog without an owner is its program's only window: a close request cancels it.
  while (window.shown() && !frame.IsEnded() && !m_pending) {
    Fl::wait(0.25);
    // For an owned dialog TakeCloseRequest() is not called at all, so the request is not taken
    // here.
    if (!m_owned && TakeCloseRequest()) Cancel();
  }
  window.hide();
  m_window = nullptr;
  // Thrown only here, outside the toolkit's callbacks.
  if (m_pending) std::rethrow_exception(m_pending);
  return frame.IsEnded() ? frame.GetResult() : IDCANCEL;
}

// The state must be written before the message is sent: the handler reads it, and Sync() then
// copies it back to the widget, which would otherwise undo the user's input.
void CDialogRun::OnWidget(CBinding& binding, Fl_Widget* widget) {
  CControlState& control = *binding.control;
  const int id = control.item->id;
  switch (control.item->kind) {
    case DialogItemKind::Tab: {
      const int index = m_tabs->find(m_tabs->value());
      control.selected = index;
      Send(*binding.window, WM_NOTIFY, static_cast<WPARAM>(id), TCN_SELCHANGE);
      return;
    }
    case DialogItemKind::CheckBox:
      control.checked = static_cast<Fl_Check_Button*>(widget)->value() != 0;
      break;
    case DialogItemKind::Edit:
      control.text = Utf8ToSjis(static_cast<Fl_Input*>(widget)->value());
      Send(*binding.window, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 0);
      return;
    case DialogItemKind::UpDown:
      // The arrows hold no value of their own; applying the step is left to the handler. The
      // lParam of both scroll messages carries the control's id, where Windows passes a window
      // handle.
      Send(*binding.window, WM_VSCROLL, MAKEWPARAM(widget == binding.second ? SB_LINEDOWN : SB_LINEUP, 0), id);
      return;
    case DialogItemKind::TrackBar:
      control.position = static_cast<int>(static_cast<Fl_Slider*>(widget)->value());
      Send(*binding.window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, control.position), id);
      return;
    case DialogItemKind::ComboBox:
      control.selected = static_cast<Fl_Choice*>(widget)->value();
      Send(*binding.window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
      return;
    default:
      break;
  }
  // Push buttons and check boxes arrive here; the other kinds handled above have returned after
  // their own message.
  Send(*binding.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// Setting a widget's value from code does not run its callback, so copying the states back cannot
// start another round of messages.
void CDialogRun::SyncControl(CBinding& binding) {
  const CControlState& control = *binding.control;
  Fl_Widget* widget = binding.widget;
  if (control.enabled) {
    widget->activate();
  } else {
    widget->deactivate();
  }
  if (binding.second) control.enabled ? binding.second->activate() : binding.second->deactivate();
  switch (control.item->kind) {
    case DialogItemKind::CheckBox:
      static_cast<Fl_Check_Button*>(widget)->value(control.checked ? 1 : 0);
      break;
    case DialogItemKind::Edit: {
      auto* input = static_cast<Fl_Input*>(widget);
      if (control.textLimit != 0) input->maximum_size(static_cast<int>(control.textLimit));
      const std::string text = SjisToUtf8(control.text);
      // Setting the value moves the cursor to the end, so text that already matches is left alone;
      // otherwise typing in the middle of a field would lose its place.
      if (text != input->value()) input->value(text.c_str());
      break;
    }
    case DialogItemKind::TrackBar: {
      auto* slider = static_cast<Fl_Slider*>(widget);
      slider->bounds(control.rangeMin, control.rangeMax);
      slider->step(control.lineSize > 0 ? control.lineSize : 1);
      slider->value(control.position);
      break;
    }
    case DialogItemKind::ComboBox: {
      auto* choice = static_cast<Fl_Choice*>(widget);
      // The menu's size counts its end marker: three entries give 4.
      if (choice->size() - 1 != static_cast<int>(control.entries.size())) {
        choice->clear();
        // add() reads "/" and "&" in a label as menu syntax: place each entry, then set its text as it stands.
        int size = kLabelSize;
        for (size_t i = 0; i < control.entries.size(); ++i) {
          // The numbers also keep the labels distinct, as add() replaces an item of the same name
          // and two equal entries would become one.
          const int index = choice->add(std::to_string(i).c_str());
          const std::string entry = SjisToUtf8(control.entries[i].first);
          choice->replace(index, entry.c_str());
          // The room leaves out the square arrow and a margin: a list 100 wide and 20 high has 74
          // pixels. The smallest size that an entry needs serves for the whole list.
          size = std::min(size, FittingSize(entry.c_str(), choice->w() - choice->h() - 6));
        }
        choice->textsize(size);
      }
      // A negative selection leaves the list's shown entry as it is.
      if (control.selected >= 0) choice->value(control.selected);
      break;
    }
    case DialogItemKind::Label: {
      // A label the program writes (a bar's value) shows that text; the others keep the template's.
      const std::string text = SjisToUtf8(control.text);
      // The text is a local string, so the widget must take its own copy.
      if (!text.empty() && text != (widget->label() ? widget->label() : "")) widget->copy_label(text.c_str());
      break;
    }
    case DialogItemKind::TextView: {
      const std::string text = ToolkitLineEnds(SjisToUtf8(control.text));
      if (binding.buffer->length() != static_cast<int>(text.size())) binding.buffer->text(text.c_str());
      break;
    }
    default:
      break;
  }
}

// The frame's control that the program gave the focus, once the window is shown.
void CDialogRun::ApplyFocus() {
  const int id = m_dialog.frame->GetFocus();
  // Remembering the last id applied keeps a later Sync() from pulling the focus back after the
  // user has moved it. While the window is not shown nothing is recorded, so the request stays
  // open.
  if (!m_window || !m_window->shown() || id == m_focused) return;
  m_focused = id;
  for (const auto& binding : m_bindings) {
    // The window is compared as well as the id, so a page's control with the same id is not taken
    // for the frame's.
    if (binding->window == m_dialog.frame && binding->control->item->id == id) binding->widget->take_focus();
  }
}

void CDialogRun::Sync() {
  for (auto& binding : m_bindings) SyncControl(*binding);
  ApplyFocus();
  if (!m_tabs) return;
  // Not null here, as m_tabs is created only when the frame has this control.
  const CControlState* tab = m_dialog.frame->Find(m_dialog.tabControlId);
  for (size_t i = 0; i < m_pageGroups.size(); ++i) {
    if (i < tab->entries.size()) m_pageGroups[i]->copy_label(SjisToUtf8(tab->entries[i].first).c_str());
    // The dialog's own visibility flags decide which tab is in front; if several pages are
    // visible, the last one wins.
    if (m_dialog.pages[i]->IsVisible()) m_tabs->value(m_pageGroups[i]);
  }
  m_tabs->redraw();
}

}  // namespace

int CFltkDialogBackend::RunModal(HWND parent, CModalDialog& dialog) {
  // The display is checked before a widget exists; -1 reports that no dialog was run.
  if (!dialog.frame || !OpenToolkitDisplay()) return -1;
  CFltkIconImages().UseForWindows();
  CDialogRun run(dialog, parent != nullptr);
  return run.Run();
}

std::optional<std::string> CFltkDialogBackend::ChooseOpenFile(const COpenFileRequest& request) {
  Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_FILE);
  chooser.title(request.title.c_str());
  chooser.filter(request.filter.c_str());
  chooser.directory(request.startFolder.c_str());
  // Cancelling and a chooser error both give a nonzero result and end as no file.
  if (chooser.show() != 0 || chooser.filename() == nullptr || chooser.filename()[0] == '\0') return std::nullopt;
  return std::string(chooser.filename());
}

}  // namespace kvq
