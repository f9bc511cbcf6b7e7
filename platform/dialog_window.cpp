/*
 * Keeps a dialog window's state in memory: one record per template item, looked up by control id,
 * beside the disabled menu commands and the end result.
 */
#include "platform/dialog_window.h"

#include <algorithm>

namespace kvq {

CDialogWindow::CDialogWindow(const CDialogTemplate& dialogTemplate)
    : m_template(&dialogTemplate), m_caption(dialogTemplate.caption) {
  m_controls.reserve(dialogTemplate.items.size());
  for (const CDialogItem& item : dialogTemplate.items) {
    CControlState state;
    // Points into the template's own item list, so the template must outlive the window and its
    // items must not move.
    state.item = &item;
    m_controls.push_back(std::move(state));
  }
}

CControlState* CDialogWindow::Find(int id) {
  auto found = std::find_if(m_controls.begin(), m_controls.end(),
                            [id](const CControlState& control) { return control.item->id == id; });
  return found == m_controls.end() ? nullptr : &*found;
}

const CControlState* CDialogWindow::Find(int id) const { return const_cast<CDialogWindow*>(this)->Find(id); }

bool CDialogWindow::IsWindowCommandEnabled(WPARAM command) const {
  return std::find(m_disabledCommands.begin(), m_disabledCommands.end(), command) == m_disabledCommands.end();
}

void CDialogWindow::EnableWindowCommand(WPARAM command, bool enabled) {
  // Erasing first keeps a command in the list at most once, however often it is disabled.
  std::erase(m_disabledCommands, command);
  if (!enabled) m_disabledCommands.push_back(command);
}

void CDialogWindow::EndDialog(int result) {
  m_ended = true;
  m_result = result;
}

}  // namespace kvq
