#include "foundation/menu_flags.h"

#include <gtest/gtest.h>

namespace kvq {
namespace {

// The Win32 numbers: the menu calls of the window layer read them as such.
TEST(MenuFlagsTest, ConditionsBecomeTheMenuStateFlags) {
  EXPECT_EQ(MenuEnableFlag(true), 0u);
  EXPECT_EQ(MenuEnableFlag(false), 1u);
  EXPECT_EQ(MenuCheckFlag(true), 8u);
  EXPECT_EQ(MenuCheckFlag(false), 0u);
}

}  // namespace
}  // namespace kvq
