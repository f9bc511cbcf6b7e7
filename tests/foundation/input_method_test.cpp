#include "foundation/input_method.h"

#include <gtest/gtest.h>

#include "foundation/main_window.h"
#include "platform/window.h"
#include "tests/support/headless_window.h"

namespace kvq {
namespace {

LRESULT QuietProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

class InputMethodTest : public testing::Test {
 protected:
  void SetUp() override {
    m_window = CreateMainWindow(CWindowCreateInfo{"TEST", "", 0, nullptr, QuietProcedure});
    ASSERT_NE(m_window, nullptr);
  }

  CHeadlessWindowScope m_scope;
  CHeadlessBackend& m_backend = m_scope.Backend();
  HWND m_window = nullptr;
};

TEST_F(InputMethodTest, DisableSwitchesOffOnceAndRestoreSwitchesOnOnce) {
  EXPECT_TRUE(m_backend.IsInputMethodEnabled());
  EXPECT_TRUE(DisableIme(m_window));
  EXPECT_FALSE(m_backend.IsInputMethodEnabled());

  // A second DisableIme keeps the first switch and does not switch again.
  m_backend.SetInputMethodEnabled(true);
  EXPECT_TRUE(DisableIme(m_window));
  EXPECT_TRUE(m_backend.IsInputMethodEnabled());

  m_backend.SetInputMethodEnabled(false);
  RestoreIme(m_window);
  EXPECT_TRUE(m_backend.IsInputMethodEnabled());

  // Nothing is remembered any more: RestoreIme does nothing.
  m_backend.SetInputMethodEnabled(false);
  RestoreIme(m_window);
  EXPECT_FALSE(m_backend.IsInputMethodEnabled());
}

TEST_F(InputMethodTest, NoWindowNothingToSwitch) {
  EXPECT_FALSE(DisableIme(nullptr));
  EXPECT_TRUE(m_backend.IsInputMethodEnabled());
  RestoreIme(nullptr);
  EXPECT_TRUE(m_backend.IsInputMethodEnabled());
}

// A window gone while the input method was off leaves nothing to switch on;
// the next window starts with it on and can be switched off again.
TEST_F(InputMethodTest, WindowDestroyedWhileOffIsForgottenByRestore) {
  EXPECT_TRUE(DisableIme(m_window));
  DestroyWindow(m_window);
  RestoreIme(m_window);
  const HWND next = CreateMainWindow(CWindowCreateInfo{"TEST", "", 0, nullptr, QuietProcedure});
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(m_backend.IsInputMethodEnabled());
  EXPECT_TRUE(DisableIme(next));
  EXPECT_FALSE(m_backend.IsInputMethodEnabled());
  RestoreIme(next);
}

// The composition shows where the picture point is shown, in a font scaled
// as the picture is.
TEST(ImeCompositionSpotTest, PicturePointsAreShownWhereTheWindowShowsThem) {
  CHeadlessWindowScope scope;
  CWindowConfig config;
  config.className = "TEST";
  config.clientWidth = 800;
  config.clientHeight = 600;
  config.style = WS_CAPTION | WS_THICKFRAME;
  CMainWindow window;
  ASSERT_EQ(window.Create(config), 0);
  const struct {
    int clientWidth, clientHeight;
    int x, y, height;
  } cases[] = {
      {800, 600, 100, 50, 16},
      {1600, 1200, 200, 100, 32},
      {400, 300, 50, 25, 8},
  };
  for (const auto& c : cases) {
    window.SetClientSize(c.clientWidth, c.clientHeight);
    SetImeCompositionSpot(window, 100, 50, 16);
    EXPECT_EQ(scope.Backend().GetCompositionSpot().x, c.x) << c.clientWidth;
    EXPECT_EQ(scope.Backend().GetCompositionSpot().y, c.y) << c.clientWidth;
    EXPECT_EQ(scope.Backend().GetCompositionFontHeight(), c.height) << c.clientWidth;
  }
}

}  // namespace
}  // namespace kvq
