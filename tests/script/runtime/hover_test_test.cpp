// The hover test that controls and hit areas share: when a request is due, and the guard that
// keeps a test from running inside itself.
#include <gtest/gtest.h>

#include "script/runtime/hover_test.h"
#include "script/values/input_surroundings.h"

namespace kvq {
namespace {

struct CKeyboardInput : public CInputSurroundings {
  bool IsWindowActive() override { return true; }
  bool IsAutoPause() override { return false; }
  bool IsKeyDown(int) override { return false; }
  void GetCursorPosition(int& x, int& y) override { x = y = 0; }
  bool IsCursorHidden() override { return false; }
  bool IsKeyboardInput() override { return keyboard; }
  bool keyboard = false;
};

TEST(HoverTests, TakeARequestOnlyWhenItIsDue) {
  const struct {
    bool requested;
    bool hasInput;
    bool keyboard;
    bool needsInput;
    bool taken;
  } cases[] = {
      {false, true, false, false, false},  // nothing asked
      {true, true, false, false, true},    // the mouse was the last input
      {true, true, true, false, false},    // the keyboard was
      {true, true, true, true, false},
      {true, true, false, true, true},
      {true, false, false, false, true},   // no surroundings: a test that does without them runs
      {true, false, false, true, false},   // and one that needs them waits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.requested << c.hasInput << c.keyboard << c.needsInput);
    CKeyboardInput input;
    input.keyboard = c.keyboard;
    CHoverTest hover;
    if (c.requested) hover.Request();
    EXPECT_EQ(hover.TakeDue(c.hasInput ? &input : nullptr, c.needsInput), c.taken);
    // A request that is not taken stands.
    EXPECT_EQ(hover.IsRequested(), c.requested && !c.taken);
  }
}

TEST(HoverTests, NeverRunInsideThemselvesAndResetClearsTheRequest) {
  CHoverTest hover;
  int runs = 0;
  hover.Run([&] {
    ++runs;
    hover.Run([&] { ++runs; });
  });
  hover.Run([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  hover.Request();
  hover.Reset();
  EXPECT_FALSE(hover.IsRequested());
}

}  // namespace
}  // namespace kvq
