#pragma once

#include "platform/dialog_backend.h"

namespace kvq {

// Dialogs as FLTK windows: a modal window per dialog, run in a nested event
// loop (the program's other windows are not redrawn meanwhile; sound goes on).
class CFltkDialogBackend : public IDialogBackend {
 public:
  int RunModal(HWND parent, CModalDialog& dialog) override;
  // The toolkit's native file chooser.
  std::optional<std::string> ChooseOpenFile(const COpenFileRequest& request) override;
};

}  // namespace kvq
