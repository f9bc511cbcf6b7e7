#pragma once

#include <cstdint>
#include <string>

namespace kvq {

// The main window's parameters, filled by the application's subclass and
// copied into the window when it is created.
struct CWindowConfig {
  std::string title;  // Shift_JIS
  std::string className;
  int32_t clientWidth = 640;
  int32_t clientHeight = 480;
  uint32_t style = 0x10CA0000;  // WS_VISIBLE, caption, system menu, minimise box
  uint16_t largeIconId = 0;
  uint16_t smallIconId = 0;
  uint16_t menuId = 0;
  bool arrowCursor = true;
};

}  // namespace kvq
