/*
 * Checks that the game begins with the title screen in its long form, set to run Main of the title
 * script; the screen is made but not started.
 */
#include "game/screens/first_screen.h"

#include <gtest/gtest.h>

#include "game/screens/title_screen.h"
#include "tests/support/game_screen_fixture.h"

namespace kvq {
namespace {

using FirstScreenTest = test::GameScreenFixture;

TEST_F(FirstScreenTest, IsTheLongTitle) {
  const std::unique_ptr<CScreenBase> first = MakeFirstScreen();
  const auto* title = dynamic_cast<const CTitleScreen*>(first.get());
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->IsShortForm());
  EXPECT_EQ(title->GetScriptPath().GetRawPath(), kTitleScriptPath);
  EXPECT_EQ(title->GetStartCommand(), "Main");
}

}  // namespace
}  // namespace kvq
