#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/system_config.h"
#include "platform/dialog_backend.h"

namespace kvq {

class CTabDialog;

// One tab of the settings dialog: a page of controls that edits the frame's
// copies of the settings.
class CSettingsPage {
 public:
  // The title is the tab's text (UTF-8).
  CSettingsPage(int templateId, std::string titleUtf8) : m_templateId(templateId), m_title(std::move(titleUtf8)) {}
  virtual ~CSettingsPage() = default;

  int GetTemplateId() const { return m_templateId; }
  const std::string& GetTitle() const { return m_title; }

  // Once, after the page's window exists.
  virtual void OnInit(CTabDialog& frame, CDialogWindow& window) = 0;
  // Shows the copies' values in the controls.
  virtual void OnRefresh(CTabDialog& frame, CDialogWindow& window) = 0;
  // Takes the values that are read only on OK into the copies.
  virtual void OnApply(CTabDialog& frame, CDialogWindow& window) = 0;
  // A control's message; true when a copy changed (the page is then refreshed).
  virtual bool OnMessage(CTabDialog& frame, CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  int m_templateId;
  std::string m_title;
};

// The modal settings dialog: a tab per page, OK (1), Cancel (2) and the
// defaults button (3), editing a copy of the system configuration that the
// caller takes over on OK. Derived dialogs add their pages and copies.
class CTabDialog : public IDialogHandler {
 public:
  // The command of the About item on the settings tool's frame.
  static constexpr int kAboutCommand = 2000;

  // How the settings tool dresses the frame: its caption and window class
  // (UTF-8), and the About item on the frame's window menu, which calls showAbout.
  struct CToolFrame {
    std::string caption;
    std::string windowClass;
    std::function<void()> showAbout;
  };

  CTabDialog();
  CTabDialog(const CTabDialog&) = delete;
  CTabDialog& operator=(const CTabDialog&) = delete;
  ~CTabDialog() override;

  // Copies the configuration, builds the pages and runs the dialog over the
  // parent: IDOK, IDCANCEL, or -1 after an error box when it cannot be shown.
  int Run(HWND parent, const CSystemConfig& config);

  SystemConfigValues& GetSettings() { return m_settings; }

  // From the next run on, the frame is the settings tool's.
  void DressAsTool(CToolFrame frame) { m_toolFrame = std::move(frame); }

 protected:
  // Fills the page list.
  virtual void BuildPages() = 0;
  // Resets the derived dialog's own copies to their defaults.
  virtual void ResetOwnSettings() = 0;
  // Where the selected tab's index is kept: once for the program's run, so
  // the dialog reopens on the last tab shown.
  virtual int& GetSelectedPageIndex();

  void AddPage(std::unique_ptr<CSettingsPage> page);

 private:
  struct CPageSlot;

  void OnDialogMessage(CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void DressFrame(CModalDialog& dialog);
  void OnInitDialog();
  void OnInitWindowMenu();
  void OnFrameCommand(WORD id);
  void ResetToDefaults();
  void SelectPage(int index);
  void RefreshAll();
  CPageSlot* FindSlot(const CDialogWindow& window);

  std::vector<CPageSlot> m_pages;
  int m_templateId;
  SystemConfigValues m_settings{};
  CDialogWindow* m_frame = nullptr;
  CToolFrame m_toolFrame;
};

}  // namespace kvq
