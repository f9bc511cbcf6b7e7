#include "tests/support/headless_window.h"

#include <memory>

#include "platform/window.h"

namespace kvq {

CHeadlessWindowScope::CHeadlessWindowScope() : m_previousPresenter(SetMessageBoxPresenter(nullptr)) {
  auto backend = std::make_unique<CHeadlessBackend>();
  m_backend = backend.get();
  SetWindowBackend(std::move(backend));
}

CHeadlessWindowScope::~CHeadlessWindowScope() {
  SetWindowBackend(nullptr);
  SetMessageBoxPresenter(m_previousPresenter);
}

}  // namespace kvq
