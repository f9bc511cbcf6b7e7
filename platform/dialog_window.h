#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

namespace kvq {

// The kinds of controls a dialog template places.
enum class DialogItemKind {
  Button,
  DefaultButton,
  CheckBox,
  GroupBox,
  Label,
  Edit,      // one line of text
  UpDown,    // a vertical scroll bar of two arrows beside an edit
  TrackBar,  // a horizontal slider with ticks
  ComboBox,  // a drop-down list of entries with item data
  Tab,       // the tab strip whose display area holds the pages
  TextView,  // multi-line read-only text with a vertical scroll bar
};

// One control of a template: its rectangle is in dialog units, its label UTF-8
// ("\n" breaks a label into lines).
struct CDialogItem {
  int id = 0;
  DialogItemKind kind = DialogItemKind::Label;
  const char* label = "";
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A dialog as its resource describes it; caption UTF-8, size in dialog units.
struct CDialogTemplate {
  int id = 0;
  const char* caption = "";
  int width = 0;
  int height = 0;
  std::vector<CDialogItem> items;
};

// Dialog units to pixels (the dialog font's average character is about 6 by 13 pixels).
constexpr int DialogUnitsToPixelsX(int units) { return units * 3 / 2; }
constexpr int DialogUnitsToPixelsY(int units) { return units * 13 / 8; }

// What a control shows now. Texts set by the program are Shift_JIS.
struct CControlState {
  const CDialogItem* item = nullptr;
  bool enabled = true;
  bool checked = false;
  std::string text;
  size_t textLimit = 0;  // 0: no limit
  int rangeMin = 0;
  int rangeMax = 100;
  int position = 0;
  int lineSize = 1;
  int pageSize = 10;
  std::vector<int> ticks;
  std::vector<std::pair<std::string, intptr_t>> entries;  // combo entries or tab titles, with item data
  int selected = -1;
};

// One dialog window (a frame or a page of it): the state of every control of
// its template, which the program sets and the back end shows and changes as
// the user works the controls.
class CDialogWindow {
 public:
  explicit CDialogWindow(const CDialogTemplate& dialogTemplate);

  const CDialogTemplate& GetTemplate() const { return *m_template; }
  // Null when the template has no control of that id.
  CControlState* Find(int id);
  const CControlState* Find(int id) const;
  const std::vector<CControlState>& GetControls() const { return m_controls; }
  std::vector<CControlState>& GetControls() { return m_controls; }

  // UTF-8; the template's caption at first.
  const std::string& GetCaption() const { return m_caption; }
  void SetCaption(std::string captionUtf8) { m_caption = std::move(captionUtf8); }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  // The control that takes the keyboard focus (0: the toolkit's choice).
  int GetFocus() const { return m_focus; }
  void SetFocus(int id) { m_focus = id; }

  // The commands of the window menu (SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE), all
  // enabled until the program says otherwise; the back end keeps the minimised state.
  bool IsWindowCommandEnabled(WPARAM command) const;
  void EnableWindowCommand(WPARAM command, bool enabled);
  bool IsMinimized() const { return m_minimized; }
  void SetMinimized(bool minimized) { m_minimized = minimized; }

  // Asks the modal loop to end with the result once the present message is handled.
  void EndDialog(int result);
  bool IsEnded() const { return m_ended; }
  int GetResult() const { return m_result; }

 private:
  const CDialogTemplate* m_template;
  std::vector<CControlState> m_controls;
  std::string m_caption;
  bool m_visible = true;
  int m_focus = 0;
  std::vector<WPARAM> m_disabledCommands;
  bool m_minimized = false;
  bool m_ended = false;
  int m_result = 0;
};

}  // namespace kvq
