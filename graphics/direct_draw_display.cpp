/*
 * Provides a display without switching the real screen: drawing goes to a back picture in memory,
 * and Present copies it to the main window, scaled when the window asks for that. ChangeMode
 * records the request, ApplyMode rebuilds the back picture and moves the window in or out of full
 * screen, and FinishModeChange checks that this happened. Availability is shared state: the first
 * CDirectDrawHolder sets it and the last one clears it, so a holder has to exist, or
 * LoadDirectDraw be called, before a mode change can succeed.
 */
#include "graphics/direct_draw_display.h"

#include <array>

#include "foundation/application.h"
#include "foundation/clock.h"
#include "foundation/error_box.h"
#include "foundation/main_window.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "platform/window.h"

namespace kvq {
namespace {

// Source-file code of the display and the lines of its failures.
constexpr int kDisplayFileCode = 10083;
// Fixed numbers that tell the failures apart: a size no picture can have, pixels that could not be
// created, and a mode change still pending at its end.
constexpr int kPictureObjectLine = 195;
constexpr int kPicturePixelsLine = 202;
constexpr int kStillPendingLine = 234;

// EnumModes and IsDisplayModeAvailable both work from these values and so agree. ChangeMode does
// not consult them and takes other sizes as well.
constexpr int32_t kVirtualWidth = 800;
constexpr int32_t kVirtualHeight = 600;
constexpr std::array<int32_t, 3> kVirtualBits = {16, 24, 32};
constexpr int32_t kVirtualRefreshRate = 60;

int g_holders = 0;
bool g_loaded = false;
// Zero cannot mean "not measured", because it is an answer the measurement can give and
// QueryDesktopColorDepth retries on it.
int g_desktopDepth = -1;  // not measured yet

[[noreturn]] void RaiseDisplayError(int line) {
  RaiseFatalInternalError(kDisplayFileCode, line);
}

// The view points at the picture's own pixels, so it must not be kept beyond the picture.
CPixelView ViewOf(const CImage32& picture) {
  return CPixelView{picture.GetPixels(), picture.GetWidth(), picture.GetHeight(), picture.GetStride()};
}

// The 4 is the bytes of one 32-bit pixel. FitScaledPicture creates pictures of the sizes limited
// here.
static_assert(CMainWindow::kMaxScaledPixels * 4 <= CImage32::kMaxBytes && CMainWindow::kMaxClientSide <= CImage32::kMaxSide,
              "every scaled size the window asks for is one a picture can have");

}  // namespace

CDirectDrawHolder::CDirectDrawHolder() {
  if (g_holders++ == 0) LoadDirectDraw();
}

CDirectDrawHolder::~CDirectDrawHolder() {
  if (--g_holders == 0) g_loaded = false;
}

// There is nothing to load or fail: the service is the window back end, when one is installed.
void LoadDirectDraw() { g_loaded = GetWindowBackend() != nullptr; }

// The back end is asked for again because it may have gone since loading; FinishModeChange relies
// on this to report kChangeDirectDrawGone.
bool HasDirectDraw() { return g_loaded && GetWindowBackend() != nullptr; }

CDirectDrawDisplay::CDirectDrawDisplay(int32_t width, int32_t height)
    : m_window(GetMainWindowHandle()), m_width(width), m_height(height) {
  SetCurrentDisplay(this);
}

CDirectDrawDisplay::~CDirectDrawDisplay() {
  m_bits = 16;
  CMainWindow* window = MainWindow();
  if (m_fullScreen && HasDirectDraw() && window) {
    window->SetModeChanging(true);
    m_fullScreen = false;
    window->SetFullScreen(false, m_width, m_height);
    window->SetModeChanging(false);
  }
  m_backPicture.reset();
  // A display created later may have registered itself meanwhile, and that one must stay current.
  if (GetCurrentDisplay() == this) ClearCurrentDisplay();
}

// The display outlives no window: the engine tears it down before the application.
CMainWindow* CDirectDrawDisplay::MainWindow() const {
  // Looked up afresh on each call and matched by handle, so the result is null once the
  // application or its window is gone. Callers have to test it.
  CApplication* application = GetCurrentApplication();
  if (!application || application->GetMainWindow().GetHandle() != m_window) return nullptr;
  return &application->GetMainWindow();
}

// A zero width or height keeps the present one, while zero bits means 16. The values are stored
// even when kChangeNoDirectDraw is returned. The mode-changing mark set here is taken back in
// FinishModeChange.
int CDirectDrawDisplay::ChangeMode(bool fullScreen, int32_t width, int32_t height, int32_t bits) {
  if (width != 0) m_width = width;
  if (height != 0) m_height = height;
  m_bits = bits != 0 ? bits : 16;
  if (!HasDirectDraw()) return kChangeNoDirectDraw;
  m_switchPending = true;
  m_fullScreenRequested = fullScreen;
  if (CMainWindow* window = MainWindow()) window->SetModeChanging(true);
  ApplyMode();
  return FinishModeChange();
}

// The virtual modes need no switch of the screen itself: the window goes to
// the desktop's full screen or back, and the back picture is made anew.
void CDirectDrawDisplay::ApplyMode() {
  // Leaving early keeps m_switchPending set, which FinishModeChange turns into a fatal error.
  if (!m_switchPending || !HasDirectDraw()) return;
  CMainWindow* window = MainWindow();
  // The pointer stays over the same point of the picture however the picture moves and scales.
  double cursorX = 0;
  double cursorY = 0;
  const bool cursorRead = window && window->GetCursorPicturePoint(cursorX, cursorY);
  // Only on the way from a window to full screen, and before SetFullScreen moves the window; a
  // minimised window has no position worth remembering.
  if (m_fullScreenRequested && !m_fullScreen && window && !IsIconic(m_window)) window->RememberWindowPosition();
  m_fullScreen = m_fullScreenRequested;
  // The old picture is released before the new one is allocated, so the two never take memory
  // together. A failure below does not return, so no caller goes on without a picture.
  m_backPicture.reset();
  auto picture = std::make_unique<CImage32>();
  picture->SetUseDibSection(true);
  if (!CImage32::IsCreatableSize(m_width, m_height)) RaiseDisplayError(kPictureObjectLine);
  if (picture->CreateFilled(m_width, m_height, 0) != 0) RaiseDisplayError(kPicturePixelsLine);
  m_backPicture = std::move(picture);
  if (window) window->SetFullScreen(m_fullScreen, m_width, m_height);
  if (cursorRead) window->PutCursorOverPicturePoint(cursorX, cursorY);
  m_switchPending = false;
}

int CDirectDrawDisplay::FinishModeChange() {
  if (CMainWindow* window = MainWindow()) window->SetModeChanging(false);
  if (m_switchPending) RaiseDisplayError(kStillPendingLine);
  QueryDesktopColorDepth();
  return HasDirectDraw() ? kChangeOk : kChangeDirectDrawGone;
}

// Shown at another size than its own, the picture is stretched smoothly onto
// the scaled picture, only over the part that the rectangle covers, and that
// part is copied.
void CDirectDrawDisplay::Present(const CIntRect* rect) {
  if (!m_backPicture) return;
  CMainWindow* window = MainWindow();
  CIntRect clip = m_backPicture->GetRect();
  if (!window || (rect && !IntersectIntRects(clip, clip, *rect))) return;
  // False covers both no scaling wanted and a scaled picture that could not be made; either way
  // the back picture is shown at its own size.
  if (!FitScaledPicture(*window)) {
    window->BlitToWindow(clip.left, clip.top, clip.Width(), clip.Height(), ViewOf(*m_backPicture), clip.left,
                         clip.top);
    return;
  }
  const double fx = double(m_scaledPicture->GetWidth()) / m_backPicture->GetWidth();
  const double fy = double(m_scaledPicture->GetHeight()) / m_backPicture->GetHeight();
  // Rounded outward so that partly covered pixels are redrawn too: at a factor of 1.5, columns 11
  // to 21 become 16.5 to 31.5 and then 16 to 32.
  const CIntRect part{FloorToInt(clip.left * fx), FloorToInt(clip.top * fy), CeilToInt(clip.right * fx),
                      CeilToInt(clip.bottom * fy)};
  StretchImageSmooth(*m_scaledPicture, nullptr, *m_backPicture, nullptr, &part);
  window->BlitToWindow(part.left, part.top, part.Width(), part.Height(), ViewOf(*m_scaledPicture), part.left,
                       part.top);
}

bool CDirectDrawDisplay::FitScaledPicture(const CMainWindow& window) {
  int width = 0;
  int height = 0;
  window.GetScaledSize(width, height);
  if (width == 0 || height == 0) {
    m_scaledPicture.reset();
    return false;
  }
  // The picture is kept between frames and made anew only when the scaled size changes.
  if (m_scaledPicture && m_scaledPicture->GetWidth() == width && m_scaledPicture->GetHeight() == height) return true;
  m_scaledPicture = std::make_unique<CImage32>();
  m_scaledPicture->SetUseDibSection(true);
  if (m_scaledPicture->Create(width, height) != CImage32::kCreateOk) m_scaledPicture.reset();
  return m_scaledPicture != nullptr;
}

void CDirectDrawDisplay::EnumModes(std::vector<CDisplayModeDesc>& modes) const {
  modes.clear();
  if (!HasDirectDraw()) return;
  for (const int32_t bits : kVirtualBits) {
    modes.push_back(CDisplayModeDesc{kVirtualWidth, kVirtualHeight, bits, kVirtualRefreshRate});
  }
}

bool IsDisplayModeAvailable(int32_t width, int32_t height, int32_t bits) {
  if (!HasDirectDraw() || width != kVirtualWidth || height != kVirtualHeight) return false;
  for (const int32_t virtualBits : kVirtualBits) {
    if (bits == virtualBits) return true;
  }
  return false;
}

int GetDesktopColorDepth() {
  if (g_desktopDepth < 0) g_desktopDepth = GetScreenColorDepth();
  return g_desktopDepth;
}

// Measures anew on each call, unlike GetDesktopColorDepth. A zero result blocks the caller for a
// second and is tried once more; the second answer stands even if it is zero.
int QueryDesktopColorDepth() {
  g_desktopDepth = GetScreenColorDepth();
  if (g_desktopDepth == 0) {
    SleepMilliseconds(1000);
    g_desktopDepth = GetScreenColorDepth();
  }
  return g_desktopDepth;
}

// Points outside the picture are ignored, and the value is stored as it is, without blending.
void PutPixel(CImage32& picture, int32_t x, int32_t y, uint32_t pixel) {
  if (picture.IsValid() && picture.GetRect().Contains(x, y)) picture.GetRow(y)[x] = pixel;
}

}  // namespace kvq
