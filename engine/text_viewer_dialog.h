#pragma once

#include <string>

#include "platform/dialog_backend.h"

namespace kvq {

class CFilePath;

// Shows a text file read-only in a modal dialog with a close button.
class CTextViewerDialog : public IDialogHandler {
 public:
  // The title is Shift_JIS. IDOK when closed; -1 after an error box when the
  // dialog cannot be shown. A file that cannot be loaded shows empty.
  int Run(HWND parent, const std::string& titleSjis, const CFilePath& path);

 private:
  void OnDialogMessage(CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) override;

  std::string m_titleSjis;
  std::string m_text;
};

// The box of a settings or viewer dialog that cannot be shown.
void ShowDialogCreationError(HWND parent);

}  // namespace kvq
