#pragma once

#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Window.H>

#include <memory>

#include "graphics/image32.h"

namespace kvq {

// The window's picture as its widgets draw it, taken offscreen: the true
// picture, whatever the X server has or has not copied to the screen yet.
// The rows from top down to the window's bottom.
inline void ShootWindow(Fl_Window& window, CImage32& picture, int top = 0) {
  Fl_Image_Surface surface(window.w(), window.h());
  surface.set_current();
  surface.draw(&window);
  std::unique_ptr<Fl_RGB_Image> image(surface.image());
  Fl_Display_Device::display_device()->set_current();
  picture.Create(image->w(), image->h() - top);
  const auto* rgb = reinterpret_cast<const uchar*>(image->data()[0]);
  const size_t depth = static_cast<size_t>(image->d());
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const uchar* p = &rgb[(size_t(y + top) * size_t(image->w()) + size_t(x)) * depth];
      picture.GetRow(y)[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
}

}  // namespace kvq
