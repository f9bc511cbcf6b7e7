#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/int_rect.h"
#include "platform/win_types.h"

// The display: the back picture that every frame is drawn into, and the
// switch between windowed and full-screen display. There is no exclusive
// display mode here: the 800 x 600 modes at 16, 24 and 32 bits per pixel are
// virtual and always exist while a window back end does, and full screen is
// the desktop's, with the picture scaled to fit (CMainWindow). "DirectDraw"
// stands for that service: it is there while a holder lives and a window back
// end is installed.
namespace kvq {

class CImage32;
class CMainWindow;

// Keeps the display service alive by reference count.
class CDirectDrawHolder {
 public:
  CDirectDrawHolder();
  virtual ~CDirectDrawHolder();
  CDirectDrawHolder(const CDirectDrawHolder&) = delete;
  CDirectDrawHolder& operator=(const CDirectDrawHolder&) = delete;
};

// Takes the display service anew (the installed window back end).
void LoadDirectDraw();
bool HasDirectDraw();

// One display mode as the enumeration reports it.
struct CDisplayModeDesc {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t refreshRate = 0;
};

class CDirectDrawDisplay {
 public:
  // Results of ChangeMode.
  static constexpr int kChangeOk = 0;
  static constexpr int kChangeNoDirectDraw = 1;
  static constexpr int kChangeDirectDrawGone = 2;

  // Windowed, 32 bits, no back picture yet; becomes the current display.
  CDirectDrawDisplay(int32_t width, int32_t height);
  // Back to windowed, then no longer the current display.
  virtual ~CDirectDrawDisplay();
  CDirectDrawDisplay(const CDirectDrawDisplay&) = delete;
  CDirectDrawDisplay& operator=(const CDirectDrawDisplay&) = delete;

  // Width and height of 0 keep the current ones; bits of 0 mean 16. The back
  // picture is made anew (black) at the size; the main window's mode-changing
  // flag is set for exactly the duration of the switch.
  int ChangeMode(bool fullScreen, int32_t width, int32_t height, int32_t bits);
  // Shows the part of the back picture within the rectangle (all of it
  // without one) in the main window.
  void Present(const CIntRect* rect);
  void EnumModes(std::vector<CDisplayModeDesc>& modes) const;

  CImage32* GetBackPicture() { return m_backPicture.get(); }
  bool IsFullScreen() const { return m_fullScreen; }
  bool IsSwitchPending() const { return m_switchPending; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetBitsPerPixel() const { return m_bits; }

 private:
  CMainWindow* MainWindow() const;
  // Fits the scaled picture to the size the window shows the picture at;
  // false when it shows it at its own size (or no scaled picture could be made).
  bool FitScaledPicture(const CMainWindow& window);
  void ApplyMode();
  int FinishModeChange();

  CDirectDrawHolder m_holder;
  HWND m_window;
  std::unique_ptr<CImage32> m_backPicture;
  std::unique_ptr<CImage32> m_scaledPicture;
  bool m_fullScreen = false;
  int32_t m_width;
  int32_t m_height;
  int32_t m_bits = 32;
  bool m_switchPending = false;
  bool m_fullScreenRequested = false;
};

// True for the virtual modes, and only while the display service exists.
bool IsDisplayModeAvailable(int32_t width, int32_t height, int32_t bits);
// The desktop's bits per pixel, measured on first use.
int GetDesktopColorDepth();
// Measures again; a first answer of 0 is measured once more after a second.
int QueryDesktopColorDepth();

// Writes one pixel when (x, y) lies inside the picture.
void PutPixel(CImage32& picture, int32_t x, int32_t y, uint32_t pixel);

}  // namespace kvq
