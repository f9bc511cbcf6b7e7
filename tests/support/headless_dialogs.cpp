/*
 * Gives ownership of a new back end to the dialog layer, keeping a plain pointer for tests until
 * destruction uninstalls it.
 */
#include "tests/support/headless_dialogs.h"

#include <memory>

namespace kvq {

CHeadlessDialogScope::CHeadlessDialogScope() {
  auto backend = std::make_unique<CHeadlessDialogBackend>();
  m_backend = backend.get();
  SetDialogBackend(std::move(backend));
}

CHeadlessDialogScope::~CHeadlessDialogScope() { SetDialogBackend(nullptr); }

}  // namespace kvq
