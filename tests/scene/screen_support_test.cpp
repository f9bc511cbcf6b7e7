/*
 * Tests when an idle mouse cursor is hidden and shown again, how its place is read in picture
 * coordinates, and how a group of nodes sharing a text opacity marks them for redrawing. The
 * cursor tests run on a headless window whose backend holds the cursor's position and visibility.
 * Time reaches the cursor object through Update and messages through the window's listeners or a
 * direct OnMessage call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/main_window.h"
#include "platform/window.h"
#include "scene/cursor_visibility.h"
#include "scene/node.h"
#include "scene/text_alpha_group.h"
#include "tests/support/game_window_config.h"
#include "tests/support/headless_window.h"

namespace kvq {
namespace {

// The members depend on their order: the headless scope exists before the window, and the window
// before the cursor object that refers to it. They are destroyed the other way round.
class CursorVisibilityTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_window.Create(test::GameWindowConfig()), 0);
    m_window.Show(true);
    m_window.Attach();
    // Without this the messages of Send would reach the window but not the cursor object.
    m_cursor.Attach(m_window.GetListeners());
    RECT outer{};
    GetWindowRect(m_window.GetHandle(), outer);
    // Both points are at the same height, 10 pixels to the right of the window's left and right
    // edges, so one is over it and the other is not.
    m_inside = {outer.left + 10, outer.top + 40};
    m_outside = {outer.right + 10, outer.top + 40};
    m_scope.Backend().SetCursorPos(m_inside);
  }
  bool Shown() { return m_scope.Backend().IsCursorShown(); }
  void Send(UINT message, WPARAM wParam = 0) { SendMessage(m_window.GetHandle(), message, wParam, 0); }

  CHeadlessWindowScope m_scope;
  CMainWindow m_window;
  bool m_hideCursor = true;
  CCursorVisibility m_cursor{m_window, [this] { return m_hideCursor; }};
  POINT m_inside{};
  POINT m_outside{};
};

TEST_F(CursorVisibilityTest, HidesAfterThreeIdleSecondsOverTheWindow) {
  // 2999 ms are one short of the limit, and the next 1 ms reaches 3000, which already hides.
  m_cursor.Update(2999);
  EXPECT_FALSE(m_cursor.IsHidden());
  m_cursor.Update(1);
  EXPECT_TRUE(m_cursor.IsHidden());
  EXPECT_FALSE(Shown());
  // Moving the mouse shows it and restarts the count.
  Send(WM_MOUSEMOVE);
  EXPECT_FALSE(m_cursor.IsHidden());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(m_cursor.GetIdleTime(), 0u);
}

TEST_F(CursorVisibilityTest, NeverHidesOutsideTheWindowOrWithoutTheSetting) {
  m_scope.Backend().SetCursorPos(m_outside);
  m_cursor.Update(100000);
  EXPECT_FALSE(m_cursor.IsHidden());
  m_scope.Backend().SetCursorPos(m_inside);
  // Two steps of 2000 ms would pass the limit together, but the setting is off at the second,
  // which also sets the count back to 0.
  m_cursor.Update(2000);
  m_hideCursor = false;
  m_cursor.Update(2000);
  EXPECT_FALSE(m_cursor.IsHidden());
  EXPECT_EQ(m_cursor.GetIdleTime(), 0u);
}

TEST_F(CursorVisibilityTest, EveryMouseAndActivationMessageRestartsTheCount) {
  for (const UINT message : {WM_LBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDBLCLK, WM_NCLBUTTONDOWN, WM_NCMBUTTONDBLCLK,
                             WM_MOUSEWHEEL, WM_NCMOUSEMOVE, WM_NCACTIVATE, WM_ACTIVATEAPP}) {
    // One step of 3000 ms is enough on every pass, because the message of the pass before put the
    // count back to 0.
    m_cursor.Update(3000);
    EXPECT_TRUE(m_cursor.IsHidden()) << message;
    m_cursor.OnMessage(m_window.GetHandle(), message, 1, 0);
    EXPECT_FALSE(m_cursor.IsHidden()) << message;
    EXPECT_TRUE(Shown()) << message;
  }
  // A key is not mouse activity: the 1000 ms already counted stay.
  m_cursor.Update(1000);
  m_cursor.OnMessage(m_window.GetHandle(), WM_KEYDOWN, 0, 0);
  EXPECT_EQ(m_cursor.GetIdleTime(), 1000u);
  EXPECT_EQ(m_cursor.OnMessage(m_window.GetHandle(), WM_MOUSEMOVE, 0, 0), 0);
}

TEST_F(CursorVisibilityTest, DeactivationShowsTheCursor) {
  // Hidden through the window and not by idle time, yet deactivation must show it too.
  m_window.SetCursorVisible(false);
  m_cursor.OnMessage(m_window.GetHandle(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(Shown());
  m_window.SetCursorVisible(false);
  m_cursor.OnMessage(m_window.GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_FALSE(Shown());  // activation alone leaves a cursor that others hid
  // A wParam of 0 says that the application is losing activation.
  m_cursor.OnMessage(m_window.GetHandle(), WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(Shown());
}

TEST_F(CursorVisibilityTest, CursorPositionInPictureCoordinates) {
  RECT outer{};
  GetWindowRect(m_window.GetHandle(), outer);
  POINT client{0, 0};
  ScreenToClient(m_window.GetHandle(), client);  // the client origin relative to the screen, negated
  // With the client area at (8, 31) on the screen, client is (-8, -31) and the cursor goes to
  // (131, 76), which must read as (123, 45).
  m_scope.Backend().SetCursorPos({-client.x + 123, -client.y + 45});
  const CIntPoint position = GetCursorPosition(m_window);
  EXPECT_EQ(position.x, 123);
  EXPECT_EQ(position.y, 45);
}

TEST(TextAlphaGroupTest, ChangesInvalidateEveryMember) {
  CNode a(0, 0, 0);
  CNode b(0, 0, 0);
  // Declared after the nodes, so it is destroyed first, while its member still exists.
  CTextAlphaGroup group;
  EXPECT_EQ(group.GetAlpha(), 1.0);
  group.Register(&a);
  group.Register(&b);
  // Clears the redraw marks that the nodes have so far, so that a later mark can come only from
  // the group.
  a.CommitDirtyRects();
  b.CommitDirtyRects();
  group.SetAlpha(1.0 - 1e-8);  // less than 2^-23: nothing
  EXPECT_EQ(group.GetAlpha(), 1.0);
  EXPECT_FALSE(a.NeedsRedraw());
  // Leaves before the change, so b must stay unmarked while a is marked.
  group.Unregister(&b);
  group.SetAlpha(0.5);
  EXPECT_EQ(group.GetAlpha(), 0.5);
  EXPECT_TRUE(a.NeedsRedraw());
  EXPECT_FALSE(b.NeedsRedraw());
  EXPECT_EQ(group.GetMemberCount(), 1u);
}

}  // namespace
}  // namespace kvq
