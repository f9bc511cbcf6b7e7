/*
 * Keeps the process's one dialog back end and passes window messages on to a dialog's handler.
 */
#include "platform/dialog_backend.h"

#include <utility>

namespace kvq {
namespace {

// Built at the first call, so a back end can be installed whatever the order of static
// initialisation.
std::unique_ptr<IDialogBackend>& Backend() {
  static std::unique_ptr<IDialogBackend> backend;
  return backend;
}

}  // namespace

void SetDialogBackend(std::unique_ptr<IDialogBackend> backend) { Backend() = std::move(backend); }

IDialogBackend* GetDialogBackend() { return Backend().get(); }

void SendDialogMessage(const CModalDialog& dialog, CDialogWindow& window, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  if (dialog.handler) dialog.handler->OnDialogMessage(window, message, wParam, lParam);
}

}  // namespace kvq
