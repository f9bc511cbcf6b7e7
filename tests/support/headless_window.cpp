#include "tests/support/headless_window.h"

#include <memory>

#include "foundation/input_method.h"
#include "platform/window.h"

namespace kvq {

CHeadlessWindowScope::CHeadlessWindowScope() : m_previousPresenter(SetMessageBoxPresenter(nullptr)) {
  // The input method's switch is remembered for the whole process: one that a test before
  // this one left belongs to a window that is gone.
  RestoreIme(nullptr);
  auto backend = std::make_unique<CHeadlessBackend>();
  m_backend = backend.get();
  SetWindowBackend(std::move(backend));
}

CHeadlessWindowScope::~CHeadlessWindowScope() {
  SetWindowBackend(nullptr);
  SetMessageBoxPresenter(m_previousPresenter);
}

}  // namespace kvq
