/*
 * Runs the modal settings dialog on a private copy of the configuration. Run takes the copy, lets
 * the derived class build its pages, creates their windows and hands them to the dialog backend,
 * whose messages come back through OnDialogMessage. That method sends frame messages to the tab,
 * button and menu handlers and control messages to the owning page. The live configuration is not
 * written here: the caller reads GetSettings after IDOK.
 */
#include "engine/tab_dialog.h"

#include <algorithm>

#include "engine/text_viewer_dialog.h"
#include "platform/sjis_utf8.h"
#include "resources/dialogs.h"

namespace kvq {

// The window stays null until Run creates it. The backend is given plain pointers to these
// windows, so the slots must last until the modal run ends.
struct CTabDialog::CPageSlot {
  std::unique_ptr<CSettingsPage> page;
  std::unique_ptr<CDialogWindow> window;
};

CTabDialog::CTabDialog() : m_templateId(kDialogSettingsFrame) {}

// Defined here because destroying m_pages needs the complete CPageSlot, which the header only
// declares.
CTabDialog::~CTabDialog() = default;

// Dialogs that do not override this share one remembered tab.
int& CTabDialog::GetSelectedPageIndex() {
  static int selected = 0;
  return selected;
}

void CTabDialog::AddPage(std::unique_ptr<CSettingsPage> page) { m_pages.push_back({std::move(page), nullptr}); }

int CTabDialog::Run(HWND parent, const CSystemConfig& config) {
  m_settings = config.GetValues();
  m_pages.clear();
  BuildPages();
  // This value survives when a template or the backend is missing, so those cases and a failed
  // RunModal end in the same error box.
  int result = -1;
  const CDialogTemplate* frameTemplate = FindDialogResource(m_templateId);
  IDialogBackend* backend = GetDialogBackend();
  CModalDialog dialog;
  for (CPageSlot& slot : m_pages) {
    const CDialogTemplate* pageTemplate = FindDialogResource(slot.page->GetTemplateId());
    // One missing page template stops the whole dialog, so it is never shown with a tab lacking.
    if (!pageTemplate) frameTemplate = nullptr;
    if (pageTemplate) slot.window = std::make_unique<CDialogWindow>(*pageTemplate);
    if (slot.window) dialog.pages.push_back(slot.window.get());
  }
  if (frameTemplate && backend) {
    CDialogWindow frame(*frameTemplate);
    // The frame lives on this stack, so m_frame is valid only while RunModal runs and is reset
    // right after it.
    m_frame = &frame;
    dialog.frame = &frame;
    dialog.tabControlId = kSettingsTabControl;
    dialog.handler = this;
    DressFrame(dialog);
    result = backend->RunModal(parent, dialog);
    m_frame = nullptr;
  }
  if (result == -1) ShowDialogCreationError(parent);
  // Pages and windows go, but m_settings stays for the caller to read.
  m_pages.clear();
  return result;
}

void CTabDialog::DressFrame(CModalDialog& dialog) {
  // An empty caption keeps the one from the template.
  if (!m_toolFrame.caption.empty()) dialog.frame->SetCaption(m_toolFrame.caption);
  dialog.windowClass = m_toolFrame.windowClass;
  if (m_toolFrame.showAbout) dialog.windowMenu.emplace_back(kAboutCommand, "バージョン情報(&A)");
}

CTabDialog::CPageSlot* CTabDialog::FindSlot(const CDialogWindow& window) {
  auto found = std::find_if(m_pages.begin(), m_pages.end(),
                            [&window](const CPageSlot& slot) { return slot.window.get() == &window; });
  return found == m_pages.end() ? nullptr : &*found;
}

void CTabDialog::OnDialogMessage(CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (&window == m_frame) {
    if (message == WM_INITDIALOG) OnInitDialog();
    if (message == WM_COMMAND) OnFrameCommand(LOWORD(wParam));
    // The backend passes the notification code directly in lParam, and the tab control already
    // holds the new selection.
    if (message == WM_NOTIFY && lParam == TCN_SELCHANGE) SelectPage(m_frame->Find(kSettingsTabControl)->selected);
    // A nonzero high word marks the window menu, as opposed to an ordinary one.
    if (message == WM_INITMENUPOPUP && HIWORD(static_cast<uintptr_t>(lParam)) != 0) OnInitWindowMenu();
    // The window menu's own commands (move, close) stay the window's to handle.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kAboutCommand && m_toolFrame.showAbout) {
      m_toolFrame.showAbout();
    }
    return;
  }
  CPageSlot* slot = FindSlot(window);
  if (!slot || (message != WM_COMMAND && message != WM_HSCROLL && message != WM_VSCROLL)) return;
  // A page reports a changed copy by returning true, and only then are its controls rewritten.
  if (slot->page->OnMessage(*this, window, message, wParam, lParam)) slot->page->OnRefresh(*this, window);
}

void CTabDialog::OnInitDialog() {
  CControlState* tabs = m_frame->Find(kSettingsTabControl);
  for (const CPageSlot& slot : m_pages) tabs->entries.emplace_back(Utf8ToSjis(slot.page->GetTitle()), 0);
  // Every page is set up before the first refresh fills its controls.
  for (CPageSlot& slot : m_pages) slot.page->OnInit(*this, *slot.window);
  RefreshAll();
  SelectPage(GetSelectedPageIndex());
  // This comes last because SelectPage puts the focus on the tab control.
  m_frame->SetFocus(IDOK);
}

// The dialog keeps its size: it moves and minimises while shown and is restored while minimised.
void CTabDialog::OnInitWindowMenu() {
  const bool minimized = m_frame->IsMinimized();
  m_frame->EnableWindowCommand(SC_RESTORE, minimized);
  m_frame->EnableWindowCommand(SC_MOVE, !minimized);
  m_frame->EnableWindowCommand(SC_MINIMIZE, !minimized);
  m_frame->EnableWindowCommand(SC_SIZE, false);
  m_frame->EnableWindowCommand(SC_MAXIMIZE, false);
}

void CTabDialog::OnFrameCommand(WORD id) {
  switch (id) {
    case IDOK:
      // Hidden pages are applied too, and before the dialog ends, so the copy is complete when Run
      // returns.
      for (CPageSlot& slot : m_pages) slot.page->OnApply(*this, *slot.window);
      m_frame->EndDialog(IDOK);
      break;
    case IDCANCEL:
      // Edits already made remain in the copy, so the caller must ignore it unless the result is
      // IDOK.
      m_frame->EndDialog(IDCANCEL);
      break;
    case kSettingsDefaultsButton:
      ResetToDefaults();
      break;
    default:
      break;
  }
}

// The screen mode is never changed by the defaults.
void CTabDialog::ResetToDefaults() {
  // SetSystemConfigDefaults overwrites the kind, so it is saved first and put back before the
  // pages are redrawn.
  const int32_t kind = m_settings.ScreenKind;
  SetSystemConfigDefaults(m_settings);
  ResetOwnSettings();
  m_settings.ScreenKind = kind;
  RefreshAll();
}

// An index past the pages (a page list that shrank) shows the first page.
void CTabDialog::SelectPage(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_pages.size()) index = 0;
  GetSelectedPageIndex() = index;
  // Needed when the index comes from memory and not from a click, so that the tab matches the
  // visible page.
  m_frame->Find(kSettingsTabControl)->selected = index;
  for (size_t i = 0; i < m_pages.size(); ++i) m_pages[i].window->SetVisible(i == static_cast<size_t>(index));
  m_frame->SetFocus(kSettingsTabControl);
}

void CTabDialog::RefreshAll() {
  for (CPageSlot& slot : m_pages) slot.page->OnRefresh(*this, *slot.window);
}

}  // namespace kvq
