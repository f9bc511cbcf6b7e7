#pragma once

#include "platform/headless_dialog_backend.h"

namespace kvq {

// Installs a scripted dialog back end for the scope's life.
class CHeadlessDialogScope {
 public:
  CHeadlessDialogScope();
  ~CHeadlessDialogScope();
  CHeadlessDialogScope(const CHeadlessDialogScope&) = delete;
  CHeadlessDialogScope& operator=(const CHeadlessDialogScope&) = delete;

  CHeadlessDialogBackend& Backend() { return *m_backend; }

 private:
  CHeadlessDialogBackend* m_backend = nullptr;
};

}  // namespace kvq
