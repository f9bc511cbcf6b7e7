/*
 * Drives a movie screen through a real screen stack on a manual clock and checks what it draws,
 * when it closes, and how skipping and pausing change its state. The fixture pushes the screen
 * over a base screen, then each test alternates between running frames to a given time and sending
 * window messages. The clip changes colour every 100 ms, so one pixel tells which frame is
 * showing. Clock, stack and elapsed time must advance together, which is why the tests move time
 * only through RunUntil. A last test starts screens directly, without the fixture, to see them
 * refuse bad files.
 */
#include "engine/movie_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/frame_time.h"
#include "engine/screen_stack.h"
#include "engine/system_config.h"
#include "foundation/exception.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "script/runtime/frame_timing.h"
#include "sound/movie_player.h"
#include "tests/support/logged_screen.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/test_movies.h"
#include "tests/support/time_critical_reset.h"

namespace kvq {
namespace {

// The times the tests run to are multiples of this step, so RunUntil stops exactly on them and
// never overshoots.
constexpr uint32_t kStepMs = 20;

// A four-second clip (frame i one colour for 100 ms) played by a movie screen
// pushed over a logged screen, frame by frame on a manual clock, without sound.
class MovieScreenTest : public testing::Test {
 protected:
  // The base screen has to be started first, because the movie is pushed over it and uncovers it
  // on closing. The movie's time zero is this push, with the clock still at its initial value.
  void SetUp() override {
    MovieClip clip;
    clip.frames = 40;
    clip.audio = false;
    test::WriteTestMovie(m_folder, "long.avi", clip);
    m_picture.CreateFilled(800, 600, 0xFF000000u);
    m_stack.Start(std::make_unique<test::CLoggedScreen>("base", m_log));
    auto screen = std::make_unique<CMovieScreen>(CFilePath("long.avi"), true, false);
    // Taken before the move, since the stack owns the screen afterwards.
    m_screen = screen.get();
    m_stack.Push(std::move(screen));
  }
  // The configuration is shared by the whole process, so a changed auto-pause setting would
  // otherwise reach later tests.
  void TearDown() override { GetSystemConfig().SetValues(m_savedConfig); }

  // Runs frames up to the time since the movie started.
  void RunUntil(uint32_t ms) {
    // The clock moves before the frame runs, so the last frame is drawn at exactly the requested
    // time. Times are absolute: RunUntil(1700) after RunUntil(1200) runs 500 ms, and a time
    // already reached runs nothing.
    while (m_now < ms) {
      m_clock.Advance(kStepMs);
      m_now += kStepMs;
      m_stack.PreUpdate();
      m_stack.Update(kStepMs);
      m_stack.UpdateTransform(CDrawTransform());
      m_stack.Present(m_picture, CDrawTransform(), CIntRect{0, 0, 800, 600});
    }
  }
  void Send(UINT message, WPARAM wParam = 0) { m_stack.OnMessage(nullptr, message, wParam, 0); }
  // Only compares the pointers, so it can still be asked once the screen has closed.
  bool MovieShown() const { return m_stack.GetTop() == m_screen; }
  uint32_t Pixel(int x, int y) const { return m_picture.GetPixel(x, y) & 0xFFFFFFu; }
  // The colour of the frame darkened by the factor, as the darkening rounds.
  static uint32_t Darkened(int frame, uint32_t factor) {
    // Each channel is scaled on its own and rounded down: 200 with factor 128 gives 200 * 128 /
    // 256 = 100. Even factor 255 darkens slightly, turning 200 into 199.
    const uint32_t c = MovieFixtureColor(frame);
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) out |= ((((c >> shift) & 0xFFu) * factor) >> 8) << shift;
    return out;
  }

  test::CTimeCriticalReset m_timeCriticalReset;
  CTempGameFolder m_folder;
  CManualClock m_clock{5000};
  // Copied while the fixture is constructed, before a test can change the settings.
  SystemConfigValues m_savedConfig = GetSystemConfig().GetValues();
  std::vector<std::string> m_log;  // outlives the stack, whose screens log into it
  CFrameTime m_frameTime;
  CScreenStack m_stack{m_frameTime};
  // Not owned; it must not be dereferenced after the movie has closed.
  CMovieScreen* m_screen = nullptr;
  CImage32 m_picture;
  uint32_t m_now = 0;
};

TEST_F(MovieScreenTest, PlaysOverTheWholeWindowAndClosesAtTheEnd) {
  EXPECT_TRUE(IsTimeCritical()) << "the movie-playing flag";
  // 1240 ms lies within frame 12, which covers 1200 to 1299 ms. Two opposite corners show that the
  // picture fills the window.
  RunUntil(1240);
  EXPECT_EQ(Pixel(0, 0), MovieFixtureColor(12) & 0xFFFFFFu);
  EXPECT_EQ(Pixel(799, 599), MovieFixtureColor(12) & 0xFFFFFFu);
  // The 40 frames end at 4000 ms, so these two times lie just before and just after the end.
  RunUntil(3980);
  EXPECT_TRUE(MovieShown());
  RunUntil(4040);
  EXPECT_FALSE(MovieShown());
  EXPECT_FALSE(IsTimeCritical());
}

TEST_F(MovieScreenTest, ASkipFadesToBlackAndThenCloses) {
  RunUntil(500);
  Send(WM_LBUTTONDOWN);
  EXPECT_EQ(m_screen->GetState(), CMovieScreen::kPlaying) << "no skip in the first second";
  RunUntil(1200);
  Send(WM_ENGINE_KEYDOWN);
  EXPECT_EQ(m_screen->GetState(), CMovieScreen::kFadingOut);
  // The movie keeps running beneath the fade, so frame 17 is the one darkened, not the frame at
  // which the skip began.
  RunUntil(1700);
  // 500 ms into the fade: the factor is 255 - 500 * 255 / 1000.
  EXPECT_EQ(Pixel(400, 300), Darkened(17, 128));
  // The fade began at 1200 ms: this is 980 ms into it, and 2240 ms is 1040 ms into it.
  RunUntil(2180);
  EXPECT_TRUE(MovieShown());
  RunUntil(2240);
  EXPECT_FALSE(MovieShown()) << "closed when the fade passed a second";
}

TEST_F(MovieScreenTest, ARightClickOrAWheelTurnAwayTakesTheSkipBack) {
  RunUntil(1200);
  // The wheel delta travels in the high word of wParam. Going through uint16_t keeps -120 as
  // 0xFF88 instead of extending its sign over the upper bits.
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16);
  EXPECT_EQ(m_screen->GetState(), CMovieScreen::kFadingOut);
  RunUntil(1600);
  Send(WM_LBUTTONDOWN);
  EXPECT_EQ(m_screen->GetState(), CMovieScreen::kFadingOut) << "a click during the fade does nothing";
  Send(WM_RBUTTONDOWN);
  EXPECT_EQ(m_screen->GetState(), CMovieScreen::kFadingIn);
  // The fade had reached 400 ms at 1600 and runs back at the same speed, so 200 ms later 200
  // remain. It reaches zero at 2000 ms, before the next check.
  RunUntil(1800);
  EXPECT_EQ(m_screen->GetFade(), 200);
  RunUntil(2040);
  EXPECT_EQ(m_screen->GetState(), CMovieScreen::kPlaying);
  EXPECT_EQ(Pixel(400, 300), MovieFixtureColor(20) & 0xFFFFFFu);
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16);
  EXPECT_EQ(m_screen->GetState(), CMovieScreen::kPlaying) << "a turn towards the player skips only while fading";
}

TEST_F(MovieScreenTest, AnInactiveWindowPausesTheMovieAndItsFadeWithAutoPause) {
  SystemConfigValues values = GetSystemConfig().GetValues();
  values.IsAutoPause = true;
  GetSystemConfig().SetValues(values);
  RunUntil(1200);
  Send(WM_LBUTTONDOWN);
  RunUntil(1400);
  // Fade and movie stand at 200 ms and 1400 ms here. The 2000 ms spent inactive must not count for
  // either; a running fade would have closed the screen by 2200 ms.
  Send(WM_ACTIVATE, 0);
  RunUntil(3400);
  EXPECT_TRUE(MovieShown());
  EXPECT_EQ(m_screen->GetFade(), 200);
  EXPECT_EQ(m_screen->GetPlayer().GetPosition(), 1400);
  Send(WM_ACTIVATE, WA_ACTIVE);
  // Both go on from where they stopped, each gaining just the 200 ms since activation.
  RunUntil(3600);
  EXPECT_EQ(m_screen->GetFade(), 400);
  EXPECT_EQ(m_screen->GetPlayer().GetPosition(), 1600);
}

TEST_F(MovieScreenTest, TheMenuPausesTheMovie) {
  RunUntil(600);
  Send(WM_INITMENU);
  // The second spent in the menu is left out, so the position resumes from 600 and reaches 800
  // after 200 ms more.
  RunUntil(1600);
  EXPECT_EQ(m_screen->GetPlayer().GetPosition(), 600);
  Send(WM_EXITMENULOOP);
  RunUntil(1800);
  EXPECT_EQ(m_screen->GetPlayer().GetPosition(), 800);
}

TEST(MovieScreenAlone, AMovieThatCannotBeOpenedThrowsFromStart) {
  CTempGameFolder folder;
  folder.WriteFile("list.avi", "#EXTM3U\nhttp://127.0.0.1:9/x.avi\n");
  for (const char* path : {"", "list.avi", "missing.avi"}) {
    // Refusal must not depend on this flag, so each path is tried with both values.
    for (bool general : {true, false}) {
      CFrameTime frameTime;
      CScreenStack stack(frameTime);
      CMovieScreen screen{CFilePath(path), general, true};
      EXPECT_THROW(screen.Start(stack), CException_Movie) << path;
    }
  }
}

}  // namespace
}  // namespace kvq
