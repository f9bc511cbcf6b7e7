#pragma once

#include "platform/headless_backend.h"
#include "platform/message_box.h"

namespace kvq {

// Installs a fresh headless window back end (and its message boxes) while it
// lives; afterwards no back end is installed and the previous box presenter is back.
class CHeadlessWindowScope {
 public:
  CHeadlessWindowScope();
  ~CHeadlessWindowScope();
  CHeadlessWindowScope(const CHeadlessWindowScope&) = delete;
  CHeadlessWindowScope& operator=(const CHeadlessWindowScope&) = delete;

  CHeadlessBackend& Backend() { return *m_backend; }

 private:
  MessageBoxPresenter m_previousPresenter;
  CHeadlessBackend* m_backend = nullptr;
};

}  // namespace kvq
