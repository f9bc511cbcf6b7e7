// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/composition_result.h"
#include "platform/fltk_backend.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"

namespace kvq {
namespace {

struct Seen {
  UINT message;
  WPARAM wParam;
  std::string result;
};

std::vector<Seen> g_seen;

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR || message == WM_IME_COMPOSITION) g_seen.push_back({message, wParam, GetCompositionResult()});
  return DefWindowProc(window, message, wParam, lParam);
}

// A key event whose text the toolkit took from the input method (or from the key itself).
void SendKeyText(Fl_Window& window, const char* utf8) {
  static char text[64];
  std::strncpy(text, utf8, sizeof(text) - 1);
  Fl::e_keysym = 0;
  Fl::e_state = 0;
  Fl::e_text = text;
  Fl::e_length = int(std::strlen(text));
  Fl::handle(FL_KEYDOWN, &window);
}

TEST(FltkCompositionTest, ComposedTextReachesTheWindowAsOneResultAndKeysAsCharacters) {
  SetWindowBackend(std::make_unique<CFltkBackend>());
  const HWND handle = CreateMainWindow(CWindowCreateInfo{"TEST", "", WS_CAPTION, nullptr, RecordingProcedure});
  ASSERT_NE(handle, nullptr);
  SetWindowPos(handle, 0, 0, 320, 240, 0);
  ShowWindow(handle, SW_SHOW);
  Fl_Window* shown = Fl::first_window();
  ASSERT_NE(shown, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!shown->visible() && std::chrono::steady_clock::now() < deadline) {
    PumpWaitingMessages();
    Fl::wait(0.05);
  }
  ASSERT_TRUE(shown->visible());
  SetFocus(handle);
  SetCompositionSpot(handle, POINT{10, 20}, 16);  // without an input method server, nothing to place
  PumpWaitingMessages();
  g_seen.clear();

  SendKeyText(*shown, "日本語");
  SendKeyText(*shown, "a");
  PumpWaitingMessages();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, WM_IME_COMPOSITION);
  EXPECT_EQ(g_seen[0].result, Utf8ToSjis("日本語"));
  EXPECT_EQ(g_seen[1].message, WM_CHAR);
  EXPECT_EQ(g_seen[1].wParam, WPARAM{'a'});

  // With the input method off a composition never reaches the window.
  GetWindowBackend()->SetInputMethodEnabled(false);
  g_seen.clear();
  SendKeyText(*shown, "日本語");
  PumpWaitingMessages();
  EXPECT_TRUE(g_seen.empty());

  SetWindowBackend(nullptr);
}

}  // namespace
}  // namespace kvq
