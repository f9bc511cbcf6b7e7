/*
 * Runs screens through a stack one frame at a time and checks which parts of an 800 x 600 picture
 * they draw again. Nearly all of them have an empty script path, so they start with an empty white
 * root and a test adds what it needs. Other tests cover the mark that makes the next frame count
 * 17 ms, closing, the focus when one screen covers another, and two internal errors. The stack
 * owns the screens it was given, so a test's references hold only until the stack deletes them.
 */
#include "engine/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/frame_time.h"
#include "engine/screen_stack.h"
#include "foundation/exception.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "scene/focus_navigator.h"
#include "script/runtime/frame_timing.h"
#include "script/runtime/screen_instructions.h"
#include "script/runtime/statement_instructions.h"
#include "script/values/compiled_expression.h"
#include "sound/sound_channel.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/time_critical_reset.h"

namespace kvq {
namespace {

// Overlap is not looked for: a pixel in two rectangles counts twice. The width is widened before
// the multiplication, so the product is made in 64 bits.
int64_t Area(const std::vector<CIntRect>& rects) {
  int64_t area = 0;
  for (const CIntRect& rect : rects) area += int64_t{rect.Width()} * rect.Height();
  return area;
}

class ScreenTest : public testing::Test {
 protected:
  CScreen& StartScreen() {
    auto screen = std::make_unique<CScreen>(CFilePath(""), "Main");
    // The reference is taken before the move, after which the local pointer is empty.
    CScreen& started = *screen;
    m_stack.Start(std::move(screen));
    return started;
  }
  // One frame as the main loop runs it.
  const std::vector<CIntRect>& Frame(CScreen& screen, uint32_t ms) {
    // The stack runs its top screen, so the screen passed in has to be the top one, or the list
    // returned is from an earlier frame. The list belongs to the screen and should be read before
    // the next frame.
    m_stack.PreUpdate();
    m_stack.Update(ms);
    m_stack.UpdateTransform(CDrawTransform());
    m_stack.Present(m_picture, CDrawTransform(), CIntRect{0, 0, 800, 600});
    return screen.GetPresentedRects();
  }

  CFrameTime m_frameTime;
  CScreenStack m_stack{m_frameTime};
  CImage32 m_picture;
  // Opaque black, so a white pixel later on proves that the screen drew there.
  void SetUp() override { m_picture.CreateFilled(800, 600, 0xFF000000u); }
};

TEST_F(ScreenTest, TheFirstFrameDrawsTheWholePictureAndAStillFrameNothing) {
  CScreen& screen = StartScreen();
  EXPECT_EQ(screen.GetRoot().GetChildCount(), 0u) << "no script path: an empty root";
  EXPECT_TRUE(m_frameTime.IsScreenChanged()) << "a started screen's first frame counts 17 ms";
  EXPECT_EQ(Area(Frame(screen, 16)), 800 * 600);
  EXPECT_EQ(m_picture.GetPixel(799, 599), 0xFFFFFFFFu) << "the root is white";
  EXPECT_TRUE(Frame(screen, 16).empty());
  EXPECT_TRUE(Frame(screen, 0).empty());
}

TEST_F(ScreenTest, ANewObjectRedrawsOnlyTheTilesItTouchesAndSnapshotsSeeIt) {
  CScreen& screen = StartScreen();
  Frame(screen, 16);
  // The box covers x 110 to 159 and y 80 to 119. A tile is 800 / 8 = 100 by 600 / 8 = 75 pixels,
  // so the box lies within the one from (100, 75) to (199, 149), and at most 7500 pixels may be
  // drawn again.
  screen.AddObject("box", std::make_unique<CColorNode>(110, 80, 1, 50, 40, 0xFF00FF00u, kBlendNormal));
  const std::vector<CIntRect>& rects = Frame(screen, 16);
  ASSERT_FALSE(rects.empty());
  EXPECT_LE(Area(rects), 100 * 75) << "one tile of the 8 x 8 grid holds the box";
  EXPECT_EQ(m_picture.GetPixel(120, 90), 0xFF00FF00u);
  // This pixel is outside the box's tile and still shows the white of the first frame.
  EXPECT_EQ(m_picture.GetPixel(300, 300), 0xFFFFFFFFu);
  const std::unique_ptr<CImage32> snapshot = screen.TakeSnapshot();
  EXPECT_EQ(snapshot->GetPixel(120, 90), 0xFF00FF00u);

  // The pattern matches "box". Its place has to be drawn once more to bring the white root back,
  // and the frame after that is still again.
  screen.RemoveObjects("b*");
  EXPECT_FALSE(Frame(screen, 16).empty());
  EXPECT_EQ(m_picture.GetPixel(120, 90), 0xFFFFFFFFu);
  EXPECT_TRUE(Frame(screen, 16).empty());
}

TEST_F(ScreenTest, APoppedScreenRedrawsTheScreenBelowInFull) {
  CScreen& lower = StartScreen();
  Frame(lower, 16);
  auto upper = std::make_unique<CScreen>(CFilePath(""), "Main");
  CScreen& pushed = *upper;
  ASSERT_EQ(lower.PushScreen(std::move(upper)), 0);
  EXPECT_EQ(Area(Frame(pushed, 16)), 800 * 600);
  EXPECT_EQ(pushed.Close("ok"), CScreenStack::kPopDone);
  EXPECT_EQ(Area(Frame(lower, 16)), 800 * 600) << "the resumed screen is invalidated";
  // Close passes on the stack's code: lower is now the only screen, so nothing is popped.
  EXPECT_EQ(lower.Close("none"), CScreenStack::kPopNothingBelow);
}

// A frame break makes the next frame count 17 ms, except in the main loop's timing modes.
TEST_F(ScreenTest, FrameBreakHasNoEffectInTheTimingModes) {
  struct Case {
    const char* mode;
    bool sound;
    bool timeCritical;  // a playing movie or SetTimeCritical
  };
  for (const Case& c : {Case{"none", false, false}, Case{"sound sync", true, false},
                        Case{"movie or time-critical", false, true}}) {
    SCOPED_TRACE(c.mode);
    CScreen& screen = StartScreen();
    m_frameTime.GetFrameTime();  // takes the start's 17 ms frame
    // The mark must be clear here, or the check below could not tell whether RestartFrameClock set
    // it.
    ASSERT_FALSE(m_frameTime.IsScreenChanged());
    test::CTimeCriticalReset reset;
    SoundSyncState.active = c.sound ? 1 : 0;
    SetTimeCritical(c.timeCritical);
    // Either mode alone fixes the clock. RestartFrameClock then answers false and leaves the mark
    // clear.
    const bool fixed = c.sound || c.timeCritical;
    EXPECT_EQ(screen.IsFrameClockFixed(), fixed);
    EXPECT_EQ(screen.RestartFrameClock(), !fixed);
    EXPECT_EQ(m_frameTime.IsScreenChanged(), !fixed);
    // SoundSyncState is not part of the fixture, so it would carry over into the next case and
    // later tests.
    SoundSyncState.active = 0;
    // Ends this case's screen, so that the next one starts on an empty stack.
    m_stack.Shutdown();
  }
}

TEST_F(ScreenTest, AnEndOfASkippableRegionThatNoneOpenedIsFatal) {
  CScreen& screen = StartScreen();
  CSkippableEndMarker marker;
  // The end marker is run by itself, with no start of a region before it.
  ExpectInternalError([&] { screen.Execute(marker); }, 20529, 978);
}

TEST_F(ScreenTest, AValueWithoutATypeIsAnInternalErrorOfTheScreensNames) {
  CScreen& screen = StartScreen();
  ExpectInternalError([&] { screen.Evaluate(CCompiledExpression()); }, 20529, 1345);
}

TEST_F(ScreenTest, SceneReturnLeavesTheScreenThatRunsIt) {
  CScreen& lower = StartScreen();
  auto upper = std::make_unique<CScreen>(CFilePath(""), "Main");
  CScreen& pushed = *upper;
  ASSERT_EQ(lower.PushScreen(std::move(upper)), 0);
  // The instruction pops the screen it runs on. That screen is only left, not deleted, until the
  // next update, so the reference stays good during the call.
  CSceneReturnInstruction().Execute(pushed);
  EXPECT_EQ(m_stack.GetTop(), &lower);
  EXPECT_EQ(m_stack.GetDepth(), 0u);
}

// A control of the screen as the focus navigator sees it.
class CFakeTarget : public CFocusTarget {
 public:
  // The path is all that a target is given. It can take the focus at any time and ignores both
  // focus calls, so a test asks the navigator where the focus is.
  explicit CFakeTarget(std::string path) : m_path(std::move(path)) {}
  int GetFocusOrder() const override { return 1; }
  std::string GetPath() const override { return m_path; }
  bool CanFocus() const override { return true; }
  CDoublePoint GetGlobalPosition() const override { return {}; }
  void OnFocus() override {}
  void OnUnFocus() override {}
  bool OnKeyDown(CFocusNavigator&, int) override { return false; }
  bool OnKeyUp(int) override { return false; }

 private:
  std::string m_path;
};

// The focus leaves with a push and comes back when a screen with its own picture returns; a
// cleared screen's navigator forgets its controls.
TEST_F(ScreenTest, TheFocusIsKeptOverAPushedScreenAndDroppedWhenTheScreenClears) {
  CScreen& lower = StartScreen();
  CFocusNavigator& navigator = *lower.GetFocusNavigator();
  // The navigator keeps a plain pointer to this local, and the screen outlives the test body. The
  // Clear at the end drops the pointer before the target goes away.
  CFakeTarget start("start");
  navigator.Add(&start);
  navigator.SetFocus(&start);
  auto upper = std::make_unique<CScreen>(CFilePath(""), "Main");
  CScreen& pushed = *upper;
  ASSERT_EQ(lower.PushScreen(std::move(upper)), 0);
  // The push takes the focus away but leaves the target in the navigator, so that closing the
  // upper screen can give it back.
  EXPECT_EQ(navigator.GetFocus(), nullptr);
  EXPECT_NE(pushed.GetFocusNavigator(), &navigator) << "each screen has its own";
  EXPECT_EQ(pushed.Close("ok"), CScreenStack::kPopDone);
  EXPECT_EQ(navigator.GetFocus(), &start);
  EXPECT_NE(lower.GetInputSurroundings(), nullptr);
  EXPECT_NE(lower.GetControlGroupRegistry(), nullptr);

  lower.Clear();
  EXPECT_TRUE(navigator.GetTargets().empty());
  EXPECT_EQ(navigator.GetFocus(), nullptr);
}

TEST(ScreenAlone, CloseOffAStackAndAScriptWithoutARuntime) {
  CScreen loose(CFilePath(""), "Main");
  // A screen that is in no stack answers -1 itself, since there is no stack to ask for a pop code.
  EXPECT_EQ(loose.Close("x"), -1);
  EXPECT_EQ(loose.GetScreenStack(), nullptr);
  EXPECT_EQ(loose.GetKind(), 1);
  EXPECT_TRUE(loose.HasRootNode());

  CFrameTime frameTime;
  CScreenStack stack(frameTime);
  // Unlike the empty paths used before, this one names a script. The failure reaches the caller as
  // an exception, not as a code.
  EXPECT_THROW(stack.Start(std::make_unique<CScreen>(CFilePath("sc/title.txt"), "Main")), CException);
}

}  // namespace
}  // namespace kvq
