#include "scene3d/button3d.h"

namespace kvq {
namespace {

constexpr int kRepeatDelay = 500;
constexpr int kRepeatInterval = 100;

}  // namespace

CButton3D::CButton3D(const CFilePath& scriptPath, const CCommandValue& command, const std::string& groups)
    : CFocusControl3DOn<CButtonNode>(0.0, 0.0, 0, scriptPath, command, true, 0, kRepeatDelay, kRepeatInterval) {
  SetGroup(groups);
}

// A wheel step that pressed the button lets it go at once: nothing will come up.
int CButton3D::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = CFocusControl3DOn<CButtonNode>::OnMessage(window, message, wParam, lParam);
  if (message == WM_MOUSEWHEEL && handled != 0) Release();
  return handled;
}

}  // namespace kvq
