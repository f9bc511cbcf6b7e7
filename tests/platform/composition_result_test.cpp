#include "platform/composition_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/japanese_font.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "tests/support/headless_window.h"

namespace kvq {
namespace {

struct Seen {
  UINT message;
  LPARAM lParam;
  std::string result;
};

std::vector<Seen> g_seen;
// Messages sent from inside the handling of a composition, to show nesting.
UINT g_sendInside = 0;

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_IME_COMPOSITION && g_sendInside != 0) SendMessage(window, g_sendInside, 0, 0);
  g_seen.push_back({message, lParam, GetCompositionResult()});
  return DefWindowProc(window, message, wParam, lParam);
}

class CompositionResultTest : public testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_sendInside = 0;
    m_window = CreateMainWindow(CWindowCreateInfo{"TEST", "", 0, nullptr, RecordingProcedure});
    ASSERT_NE(m_window, nullptr);
  }

  CHeadlessWindowScope m_scope;
  CHeadlessBackend& m_backend = m_scope.Backend();
  HWND m_window = nullptr;
};

TEST_F(CompositionResultTest, EachCompositionCarriesItsOwnResultOnlyWhileItIsHandled) {
  const std::string first = "\x93\xfa\x96\x7b";  // two double-byte characters
  m_backend.InjectComposition(first);
  m_backend.InjectMessage(WM_CHAR, 'a', 1);
  m_backend.InjectComposition("xyz");
  PumpWaitingMessages();

  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].message, WM_IME_COMPOSITION);
  EXPECT_EQ(g_seen[0].lParam, GCS_RESULTSTR);
  EXPECT_EQ(g_seen[0].result, first);
  EXPECT_EQ(g_seen[1].message, WM_CHAR);
  EXPECT_EQ(g_seen[1].result, "");
  EXPECT_EQ(g_seen[2].result, "xyz");
  EXPECT_EQ(GetCompositionResult(), "");
}

TEST_F(CompositionResultTest, ANestedSendLeavesTheOuterResultInPlace) {
  g_sendInside = WM_CHAR;
  m_backend.InjectComposition("abc");
  PumpWaitingMessages();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, WM_CHAR);
  EXPECT_EQ(g_seen[0].result, "abc");  // a sent message is no dispatch of its own
  EXPECT_EQ(g_seen[1].result, "abc");
}

TEST_F(CompositionResultTest, WhileTheInputMethodIsOffNothingIsComposed) {
  m_backend.SetInputMethodEnabled(false);
  m_backend.InjectComposition("abc");
  PumpWaitingMessages();
  EXPECT_TRUE(g_seen.empty());
}

// A composition message that carries no waiting result (posted by someone
// else, or whose result was dropped) reads as an empty result.
TEST_F(CompositionResultTest, UnknownTicketsAndDroppedResultsReadEmpty) {
  // Results whose messages were cleared from the queue are dropped once
  // newer ones wait; the newest still arrive.
  for (int i = 0; i < 100; ++i) PostCompositionResult(GetMessageQueue(), m_window, "old");
  GetMessageQueue().Clear();
  PostMessage(m_window, WM_IME_COMPOSITION, 12345, GCS_RESULTSTR);
  for (int i = 0; i < 10; ++i) PostCompositionResult(GetMessageQueue(), m_window, std::to_string(i));
  PumpWaitingMessages();
  ASSERT_EQ(g_seen.size(), 11u);
  EXPECT_EQ(g_seen[0].result, "");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(g_seen[size_t(i) + 1].result, std::to_string(i));
}

TEST_F(CompositionResultTest, TheSpotGoesToTheBackEndOfTheWindowOnly) {
  SetCompositionSpot(m_window, POINT{30, 40}, 24);
  EXPECT_EQ(m_backend.GetCompositionSpot().x, 30);
  EXPECT_EQ(m_backend.GetCompositionSpot().y, 40);
  EXPECT_EQ(m_backend.GetCompositionFontHeight(), 24);
  SetCompositionSpot(nullptr, POINT{1, 2}, 3);
  EXPECT_EQ(m_backend.GetCompositionFontHeight(), 24);
}

// The build machine has the IPA fonts: fontconfig finds a Japanese face.
TEST(JapaneseFontTest, FontconfigFindsAJapaneseFamily) { EXPECT_FALSE(FindJapaneseFontFamily().empty()); }

}  // namespace
}  // namespace kvq
