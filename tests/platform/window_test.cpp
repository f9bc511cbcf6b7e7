/*
 * Checks the window layer on a headless backend: message order, menus, painting, message boxes,
 * keys and mouse capture. The fixture's window procedure records each message in g_seen, lets
 * g_react act on it and then falls back to DefWindowProc. Posted messages and injected input wait
 * until PumpWaitingMessages, while SendMessage and UpdateWindow reach the procedure at once. The
 * record and the reaction are globals shared by the tests, so SetUp resets both.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

#include "platform/close_signal.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "tests/support/headless_window.h"

namespace kvq {
namespace {

// The default comparison lets a test match a whole sequence of messages with their parameters in
// one EXPECT_EQ.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Seen&) const = default;
};

// What the test window procedure saw, and what it does besides recording.
std::vector<Seen> g_seen;
// A result other than 0 ends the handling of the message; 0 passes it on to DefWindowProc.
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> g_react;

LRESULT TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before the reaction runs, so a message sent from inside a reaction comes after the
  // one that caused it.
  g_seen.push_back({message, wParam, lParam});
  if (g_react) {
    if (const LRESULT result = g_react(window, message, wParam, lParam)) return result;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// The window is given a pointer to this table. Commands 7 and 8 are the ones the tests choose,
// gray and check.
const std::vector<CMenuItem> kMenu = {
    {0, "File", {{7, "Open", {}}, {}, {8, "Quit", {}}}},
};

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_react = nullptr;
    m_window = CreateMainWindow(CWindowCreateInfo{"TEST", "Title", WS_CAPTION, &kMenu, TestProcedure});
    ASSERT_NE(m_window, nullptr);
    // The outer height includes the menu bar, which leaves a client area of 320 x 240.
    SetWindowPos(m_window, 10, 20, 320, 240 + CHeadlessBackend::kMenuBarHeight, 0);
    ShowWindow(m_window, SW_SHOW);
    PumpWaitingMessages();
    // Drops the messages of creating, moving and showing the window, so each test starts with an
    // empty record and an empty queue.
    g_seen.clear();
  }
  // A reaction may hold references to the test's local variables, which are gone by now.
  void TearDown() override { g_react = nullptr; }

  std::vector<UINT> SeenMessages() const {
    std::vector<UINT> messages;
    for (const Seen& seen : g_seen) messages.push_back(seen.message);
    return messages;
  }

  // Declared first because members are initialised in this order and the reference below is taken
  // from it.
  CHeadlessWindowScope m_scope;
  CHeadlessBackend& m_backend = m_scope.Backend();
  HWND m_window = nullptr;
};

// Posted messages and mouse input share one queue. The mouse position travels in lParam, x in the
// low half and y in the high half.
TEST_F(WindowTest, PostedMessagesAndInputKeepTheirOrder) {
  PostMessage(m_window, 0x8001, 1, 2);
  m_backend.InjectMouse(WM_LBUTTONDOWN, 5, 6, MK_LBUTTON);
  PostMessage(m_window, 0x8002, 3, 4);
  EXPECT_TRUE(g_seen.empty()) << "posting dispatches nothing";
  PumpWaitingMessages();
  EXPECT_EQ(g_seen, (std::vector<Seen>{{0x8001, 1, 2}, {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6)}, {0x8002, 3, 4}}));
}

// The inner send returns 41 before the outer one goes on, so the caller gets 42.
TEST_F(WindowTest, SendRunsTheProcedureAtOnceAndNests) {
  g_react = [](HWND window, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == 0x8001) return SendMessage(window, 0x8002, 0, 0) + 1;
    if (message == 0x8002) return 41;
    return 0;
  };
  EXPECT_EQ(SendMessage(m_window, 0x8001, 0, 0), 42);
  EXPECT_EQ(SeenMessages(), (std::vector<UINT>{0x8001, 0x8002}));
}

// A pump handles only what was queued when it began; the message posted by the reaction is left
// for the second one.
TEST_F(WindowTest, MessagesPostedDuringAPumpWaitForTheNext) {
  g_react = [](HWND window, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == 0x8001) PostMessage(window, 0x8001, 0, 0);  // would never end if taken at once
    return 0;
  };
  PostMessage(m_window, 0x8001, 0, 0);
  PumpWaitingMessages();
  EXPECT_EQ(SeenMessages(), std::vector<UINT>{0x8001});
  PumpWaitingMessages();
  EXPECT_EQ(SeenMessages(), (std::vector<UINT>{0x8001, 0x8001}));
}

// The default handling leads from the click on the menu bar through WM_SYSCOMMAND into the menu
// loop. The chosen command is posted, not sent, so it arrives only with the next pump.
TEST_F(WindowTest, MenuBarClickRunsTheMenuLoopAndPostsTheCommand) {
  HMENU menuAtInit = nullptr;
  g_react = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_INITMENU) {
      menuAtInit = reinterpret_cast<HMENU>(wParam);
      // Returns the state from before the call, which is why the later CheckMenuItem reports this
      // graying. An unknown id gives -1.
      EXPECT_EQ(EnableMenuItem(menuAtInit, 8, MF_GRAYED), static_cast<int>(MF_ENABLED));
    }
    return 0;
  };
  m_backend.ChooseMenuCommand(7);
  PumpWaitingMessages();
  EXPECT_EQ(SeenMessages(),
            (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERMENULOOP, WM_INITMENU, WM_EXITMENULOOP}));
  EXPECT_EQ(menuAtInit, GetMenu(m_window));
  EXPECT_EQ(CheckMenuItem(menuAtInit, 8, MF_CHECKED), static_cast<int>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(menuAtInit, 99, MF_GRAYED), -1);
  g_seen.clear();
  PumpWaitingMessages();
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_COMMAND, 7, 0}}));
}

TEST_F(WindowTest, ASwallowedMenuBarClickOpensNoMenu) {
  // Returning 1 keeps the click from DefWindowProc, which would have opened the menu.
  g_react = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_NCLBUTTONDOWN ? 1 : 0; };
  m_backend.ChooseMenuCommand(7);
  PumpWaitingMessages();
  // A command would be posted during the first pump and seen in the second, so both are needed to
  // show that none came.
  PumpWaitingMessages();
  EXPECT_EQ(SeenMessages(), std::vector<UINT>{WM_NCLBUTTONDOWN});
}

TEST_F(WindowTest, CloseCommandBecomesCloseRequest) {
  PostMessage(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
  PumpWaitingMessages();
  EXPECT_EQ(SeenMessages(), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
  EXPECT_TRUE(IsWindow(m_window)) << "nothing destroys the window by default";
}

// The window keeps its outer size, so without the menu the client area grows by the bar's height.
// With the menu back, the client area starts below the bar, and the screen point (10, 20 + bar
// height) becomes (0, 0).
TEST_F(WindowTest, DetachingTheMenuGivesItsHeightToTheClientArea) {
  RECT client;
  ASSERT_TRUE(GetClientRect(m_window, client));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  const HMENU menu = GetMenu(m_window);
  ASSERT_TRUE(SetMenu(m_window, nullptr));
  EXPECT_EQ(GetMenu(m_window), nullptr);
  GetClientRect(m_window, client);
  EXPECT_EQ(client.bottom, 240 + CHeadlessBackend::kMenuBarHeight);
  PumpWaitingMessages();
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_MOVE, 0, MAKELPARAM(10, 20)},
                                       {WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240 + CHeadlessBackend::kMenuBarHeight)}}));
  ASSERT_TRUE(SetMenu(m_window, menu));
  POINT point{10, 20 + CHeadlessBackend::kMenuBarHeight};
  ScreenToClient(m_window, point);
  EXPECT_EQ(point.x, 0);
  EXPECT_EQ(point.y, 0);
  EXPECT_FALSE(SetMenu(m_window, reinterpret_cast<HMENU>(&point))) << "only the window's own menu attaches";
}

// The two calls merge into one paint, and the request to erase in the second one is kept although
// the first did not ask for it.
TEST_F(WindowTest, InvalidWindowIsPaintedOnceAfterThePostedMessages) {
  InvalidateRect(m_window, false);
  InvalidateRect(m_window, true);
  PostMessage(m_window, 0x8001, 0, 0);
  PumpWaitingMessages();
  EXPECT_EQ(SeenMessages(), (std::vector<UINT>{0x8001, WM_ERASEBKGND, WM_PAINT}));
  g_seen.clear();
  PumpWaitingMessages();
  EXPECT_TRUE(g_seen.empty());
  // Erasing is not requested this time, so WM_PAINT comes alone, and UpdateWindow delivers it
  // without a pump.
  InvalidateRect(nullptr, false);  // every window
  UpdateWindow(m_window);
  EXPECT_EQ(SeenMessages(), std::vector<UINT>{WM_PAINT});
}

TEST_F(WindowTest, HiddenWindowIsNotPainted) {
  ShowWindow(m_window, SW_HIDE);
  InvalidateRect(m_window, true);
  PumpWaitingMessages();
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(WindowTest, BitBltClipsToSourceAndClientArea) {
  // A 4 x 3 source whose pixel (x, y) holds 10 y + x.
  std::vector<uint32_t> pixels(12);
  for (int i = 0; i < 12; ++i) pixels[size_t(i)] = uint32_t(10 * (i / 4) + i % 4);
  const CPixelView source{pixels.data(), 4, 3, 16};
  // Starts at source column 1, so 3 columns and 3 rows are left of the 8 x 8 asked for. The
  // reported rectangle is cut to the source but not to the client area: it runs to column 321,
  // while only columns 318 and 319 are in the picture.
  BitBlt(m_window, 318, -1, 8, 8, source, 1, 0);
  ASSERT_EQ(m_backend.GetPresentedRects().size(), 1u);
  const RECT presented = m_backend.GetPresentedRects()[0];
  EXPECT_EQ(presented.left, 318);
  EXPECT_EQ(presented.top, -1);
  EXPECT_EQ(presented.right, 321);  // the source has 3 columns from column 1
  EXPECT_EQ(presented.bottom, 2);
  const auto& picture = m_backend.GetClientPicture();
  const int width = m_backend.GetPictureWidth();
  // Source row 1 lands on client row 0, so column 318 shows source pixel (1, 1), which is 10 * 1 +
  // 1.
  EXPECT_EQ(picture[size_t(0 * width + 318)], 11u);  // source row 1: row 0 fell above the client area
  EXPECT_EQ(picture[size_t(1 * width + 319)], 22u);
  EXPECT_EQ(picture[size_t(0 * width + 317)], 0u);
  // Column 4 lies just past the source's last column, so nothing is presented and the count stays
  // at 1.
  BitBlt(m_window, 0, 0, 5, 5, source, 4, 0);  // nothing of the source there
  EXPECT_EQ(m_backend.GetPresentedRects().size(), 1u);
}

TEST_F(WindowTest, MessageBoxesGoToTheBackendInUtf8WithTheirOwner) {
  // Used up by the first box. Without a scripted answer a yes/no question gets IDNO and a plain OK
  // box gets IDOK.
  m_backend.AddMessageBoxAnswer(IDYES);
  EXPECT_EQ(ShowMessageBox(m_window, Utf8ToSjis("続行しますか"), Utf8ToSjis("確認"), MB_YESNO), IDYES);
  EXPECT_EQ(ShowMessageBox(nullptr, "a", "b", MB_YESNO), IDNO) << "unscripted questions are declined";
  EXPECT_EQ(ShowMessageBox(nullptr, "c", "d", MB_OK | MB_ICONERROR), IDOK);
  const auto& boxes = m_backend.GetMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, m_window);
  EXPECT_EQ(boxes[0].caption, "確認");
  EXPECT_EQ(boxes[0].text, "続行しますか");
  EXPECT_EQ(boxes[1].owner, nullptr);
  EXPECT_EQ(boxes[2].type, MB_OK | MB_ICONERROR);
  EXPECT_EQ(GetMessageBoxOwner(), nullptr);
}

TEST_F(WindowTest, CloseSignalBecomesCloseMessageAtTheNextPump) {
  InstallCloseSignalHandler();
  std::raise(SIGTERM);
  // Gives SIGTERM its default effect again, so that a later one ends the test program as usual.
  std::signal(SIGTERM, SIG_DFL);
  EXPECT_TRUE(g_seen.empty());
  PumpWaitingMessages();
  EXPECT_EQ(SeenMessages(), std::vector<UINT>{WM_CLOSE});
  g_seen.clear();
  PumpWaitingMessages();
  EXPECT_TRUE(g_seen.empty()) << "one signal, one request";
}

TEST_F(WindowTest, DestroyedWindowTakesNothingAndItsHandleIsNeverReused) {
  // Still queued when the window is destroyed, so the pump below has to drop it.
  PostMessage(m_window, 0x8001, 0, 0);
  DestroyWindow(m_window);
  EXPECT_FALSE(IsWindow(m_window));
  EXPECT_FALSE(PostMessage(m_window, 0x8001, 0, 0));
  EXPECT_EQ(SendMessage(m_window, 0x8001, 0, 0), 0);
  PumpWaitingMessages();
  EXPECT_TRUE(g_seen.empty());
  // A second window is possible only because the first is gone; the last check shows that a third,
  // made beside it, is refused.
  const HWND next = CreateMainWindow(CWindowCreateInfo{"TEST", "", 0, nullptr, TestProcedure});
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, m_window);
  EXPECT_EQ(GetMenu(next), nullptr);
  EXPECT_EQ(CreateMainWindow(CWindowCreateInfo{"TEST", "", 0, nullptr, TestProcedure}), nullptr)
      << "one window at a time";
}

// The key table changes at the moment of injection, the messages wait for the pump. The five
// messages are Shift down, its repeat, Alt down, Shift up and Alt up, so index 3 is the release of
// Shift.
TEST_F(WindowTest, InjectedKeysFillTheKeyTableAtOnceAndMarkRepeats) {
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
  m_backend.InjectKey(VK_SHIFT, true);
  EXPECT_TRUE(IsKeyDown(VK_SHIFT)) << "down before the message is read";
  m_backend.InjectKey(VK_SHIFT, true);
  m_backend.InjectMessage(WM_SYSKEYDOWN, VK_MENU, 1);
  EXPECT_TRUE(IsKeyDown(VK_MENU));
  m_backend.InjectKey(VK_SHIFT, false);
  m_backend.InjectMessage(WM_SYSKEYUP, VK_MENU, 1);
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
  EXPECT_FALSE(IsKeyDown(VK_MENU));
  // Codes that name no key count as not pressed.
  EXPECT_FALSE(IsKeyDown(0));
  EXPECT_FALSE(IsKeyDown(300));
  PumpWaitingMessages();
  ASSERT_EQ(g_seen.size(), 5u);
  EXPECT_EQ(g_seen[0].lParam & KEY_PREVIOUS_STATE, 0);
  EXPECT_NE(g_seen[1].lParam & KEY_PREVIOUS_STATE, 0) << "a held key repeats";
  EXPECT_EQ(g_seen[3].message, UINT(WM_KEYUP));
  EXPECT_NE(g_seen[3].lParam & KEY_TRANSITION, 0);
}

TEST_F(WindowTest, CaptureIsHeldUntilReleasedOrTheWindowGoes) {
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(m_window);
  EXPECT_EQ(GetCapture(), m_window);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(m_window);
  // Destroying the window also ends its capture and closes the backend.
  DestroyWindow(m_window);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(m_backend.IsOpen());
}

// A plain test without the fixture, so no backend is installed: creation gives null, and the
// queries answer 0, false or null.
TEST(WindowWithoutBackendTest, CreatingFailsAndCallsDoNothing) {
  EXPECT_EQ(CreateMainWindow(CWindowCreateInfo{"TEST", "", 0, nullptr, TestProcedure}), nullptr);
  PumpWaitingMessages();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace kvq
