/*
 * Registers a recorder from inside a running application's main loop, calls the body there once
 * and hands back what was heard.
 */
#include "tests/support/config_notices.h"

#include "foundation/application.h"

namespace kvq {
namespace {

class CRunningApplication : public CApplication {
 public:
  std::function<void()> body;

 protected:
  void MainLoop() override { body(); }
};

}  // namespace

int CConfigNoticeRecorder::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENGINE_CONFIG_CHANGED) notices.push_back({static_cast<int32_t>(wParam), lParam});
  return 0;
}

ConfigNotices RecordConfigNotices(const std::function<void()>& body) {
  CConfigNoticeRecorder recorder;
  CRunningApplication application;
  application.body = [&] {
    AddMessageListener(&recorder, 0);
    body();
    // Removed before the main loop returns, so notices sent during shutdown are not recorded.
    RemoveMessageListener(&recorder);
  };
  application.Run();
  return recorder.notices;
}

}  // namespace kvq
