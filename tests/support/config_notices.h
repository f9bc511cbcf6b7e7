#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/message_listener.h"
#include "platform/win_types.h"

namespace kvq {

using ConfigNotices = std::vector<std::pair<int32_t, LPARAM>>;

// Keeps every WM_ENGINE_CONFIG_CHANGED (wParam, lParam) that it hears as a listener.
class CConfigNoticeRecorder : public CMessageListener {
 public:
  int OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override;
  ConfigNotices notices;
};

// Runs body inside a main loop, where the main window exists and hears the
// settings' notices, and returns every WM_ENGINE_CONFIG_CHANGED (wParam,
// lParam) heard during the body. A headless window back end must be installed.
ConfigNotices RecordConfigNotices(const std::function<void()>& body);

}  // namespace kvq
