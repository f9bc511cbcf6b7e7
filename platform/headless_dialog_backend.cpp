/*
 * Plays a scripted user against a modal dialog by changing control state and sending the matching
 * messages through SendDialogMessage. RunModal takes one script per run, initialises the dialog,
 * feeds each step to RunStep until the frame ends, and cancels if it is still open. RunStep
 * changes a control before it sends the notification, so a handler reads the new value. Steps that
 * cannot be carried out are added to an error list that runs share, and the script goes on.
 */
#include "platform/headless_dialog_backend.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace kvq {
namespace {

// The visible window (a shown page first, then the frame) that holds a usable control.
CDialogWindow* FindOwner(CModalDialog& dialog, int id) {
  for (CDialogWindow* page : dialog.pages) {
    if (page->IsVisible() && page->Find(id)) return page;
  }
  return dialog.frame->Find(id) ? dialog.frame : nullptr;
}

bool IsKind(const CControlState& control, DialogItemKind kind) { return control.item->kind == kind; }

bool IsButton(const CControlState& control) {
  return IsKind(control, DialogItemKind::Button) || IsKind(control, DialogItemKind::DefaultButton);
}

// The commands that every frame's window menu has.
constexpr WPARAM kWindowCommands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};

// The high word 1 marks the popup as the window menu, which is how a handler tells it from other
// menus.
void InitWindowMenu(CModalDialog& dialog) {
  SendDialogMessage(dialog, *dialog.frame, WM_INITMENUPOPUP, 0, MAKELPARAM(0, 1));
}

}  // namespace

// A failed run still counts, but it leaves its script queued for the next run and the last windows
// as they were.
int CHeadlessDialogBackend::RunModal(HWND, CModalDialog& dialog) {
  ++m_runs;
  if (m_failNext || !dialog.frame) {
    m_failNext = false;
    return -1;
  }
  std::vector<std::string> steps;
  if (!m_scripts.empty()) {
    steps = std::move(m_scripts.front());
    m_scripts.pop_front();
  }
  SendDialogMessage(dialog, *dialog.frame, WM_INITDIALOG, 0, 0);
  InitWindowMenu(dialog);
  for (const std::string& step : steps) {
    if (dialog.frame->IsEnded()) break;
    RunStep(dialog, step);
  }
  // A handler may decline to end the dialog here; the return below then answers IDCANCEL all the
  // same.
  if (!dialog.frame->IsEnded()) SendDialogMessage(dialog, *dialog.frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  m_lastWindows.clear();
  // Copies, so the state can be read after the run: the frame is at index 0 and page i at i + 1.
  m_lastWindows.push_back(*dialog.frame);
  for (const CDialogWindow* page : dialog.pages) m_lastWindows.push_back(*page);
  return dialog.frame->IsEnded() ? dialog.frame->GetResult() : IDCANCEL;
}

void CHeadlessDialogBackend::RunStep(CModalDialog& dialog, const std::string& step) {
  std::istringstream in(step);
  std::string verb;
  int id = 0;
  in >> verb >> id;
  // Menu and tab steps come before the control lookup because their number is a command or a page
  // index from 0, not a control ID.
  if (verb == "menu") {
    if (!in) return m_errors.push_back(step);
    return ChooseMenuCommand(dialog, step, id);
  }
  if (verb == "tab") {
    const CDialogWindow* frame = dialog.frame;
    if (in && id >= 0 && static_cast<size_t>(id) < dialog.pages.size() && frame->Find(dialog.tabControlId)) {
      dialog.frame->Find(dialog.tabControlId)->selected = id;
      SendDialogMessage(dialog, *dialog.frame, WM_NOTIFY, static_cast<WPARAM>(dialog.tabControlId), TCN_SELCHANGE);
      return;
    }
    m_errors.push_back(step);
    return;
  }
  CDialogWindow* owner = in ? FindOwner(dialog, id) : nullptr;
  CControlState* control = owner ? owner->Find(id) : nullptr;
  if (!control || !control->enabled) {
    m_errors.push_back(step);
    return;
  }
  // The message goes to the window that holds the control, a page or the frame, with the ID in the
  // low word and the code in the high word.
  const auto command = [&](WORD code) { SendDialogMessage(dialog, *owner, WM_COMMAND, MAKEWPARAM(id, code), 0); };
  if (verb == "check" && IsKind(*control, DialogItemKind::CheckBox)) {
    control->checked = !control->checked;
    command(BN_CLICKED);
  } else if (verb == "press" && IsButton(*control)) {
    command(BN_CLICKED);
  } else if (verb == "slide" && IsKind(*control, DialogItemKind::TrackBar)) {
    int position = 0;
    if (!(in >> position)) return m_errors.push_back(step);
    // A position outside the range stops at its end: 99 on a range of 0 to 10 gives 10.
    control->position = std::clamp(position, control->rangeMin, control->rangeMax);
    SendDialogMessage(dialog, *owner, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, control->position), id);
  } else if (verb == "choose" && IsKind(*control, DialogItemKind::ComboBox)) {
    std::string word;
    intptr_t data = 0;
    if (!(in >> word >> data) || word != "data") return m_errors.push_back(step);
    for (size_t i = 0; i < control->entries.size(); ++i) {
      // The first entry with the data wins when several share it; without a match the selection
      // stays and the step is an error.
      if (control->entries[i].second != data) continue;
      control->selected = static_cast<int>(i);
      return command(CBN_SELCHANGE);
    }
    m_errors.push_back(step);
  } else if (verb == "type" && IsKind(*control, DialogItemKind::Edit)) {
    std::string text;
    in >> std::ws;
    // Takes the rest of the line, so the text may contain spaces; a step without text empties the
    // edit. A limit of 0 means none.
    std::getline(in, text);
    if (control->textLimit != 0 && text.size() > control->textLimit) text.resize(control->textLimit);
    control->text = text;
    command(EN_CHANGE);
  } else if (verb == "scroll" && IsKind(*control, DialogItemKind::UpDown)) {
    std::string direction;
    in >> direction;
    if (direction != "up" && direction != "down") return m_errors.push_back(step);
    // Nothing is stored for an arrow click; what it changes is up to the handler.
    SendDialogMessage(dialog, *owner, WM_VSCROLL, MAKEWPARAM(direction == "up" ? SB_LINEUP : SB_LINEDOWN, 0), id);
  } else {
    // Reached by an unknown verb and by one that does not fit the control's kind, such as "check"
    // on a button.
    m_errors.push_back(step);
  }
}

void CHeadlessDialogBackend::ChooseMenuCommand(CModalDialog& dialog, const std::string& step, int id) {
  CDialogWindow& frame = *dialog.frame;
  // Sent before the lookup below, so that changes a handler makes to the menu at this point count.
  // RunModal's own call covers the opening of the dialog.
  InitWindowMenu(dialog);
  const auto command = static_cast<WPARAM>(id);
  const auto& menu = dialog.windowMenu;
  // Standard commands are judged by the frame's enabled state, others by the entries the program
  // added. Steps give them in decimal: SC_CLOSE, 0xF060, is "menu 61536".
  const bool own = std::find(std::begin(kWindowCommands), std::end(kWindowCommands), command) != std::end(kWindowCommands);
  const bool offered = own ? frame.IsWindowCommandEnabled(command)
                           : std::any_of(menu.begin(), menu.end(), [id](const auto& item) { return item.first == id; });
  if (!offered) return m_errors.push_back(step);
  SendDialogMessage(dialog, frame, WM_SYSCOMMAND, command, 0);
  // The handler sees WM_SYSCOMMAND first, while the frame still has its old state. Moving, sizing
  // and maximising send the message and change nothing here.
  if (command == SC_MINIMIZE || command == SC_RESTORE) frame.SetMinimized(command == SC_MINIMIZE);
  if (command == SC_CLOSE) SendDialogMessage(dialog, frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

}  // namespace kvq
