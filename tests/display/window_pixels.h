#pragma once

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/main_window.h"
#include "platform/window_backend.h"

namespace kvq {

// The colour the window shows at (x, y), as 0xRRGGBB.
inline uint32_t ShownPixel(Fl_Window& window, int x, int y) {
  window.make_current();
  uchar rgb[3] = {};
  fl_read_image(rgb, x, y, 1, 1);
  return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

// Shows a picture of one colour at the size the window shows the picture at.
inline void ShowFlatPicture(CMainWindow& window, uint32_t colour) {
  int width = 0;
  int height = 0;
  window.GetScaledSize(width, height);
  if (width == 0) {
    width = 800;
    height = 600;
  }
  const std::vector<uint32_t> pixels(size_t(width) * size_t(height), colour);
  window.BlitToWindow(0, 0, width, height, CPixelView{pixels.data(), width, height, 4 * width}, 0, 0);
}

}  // namespace kvq
