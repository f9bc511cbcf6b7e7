/*
 * Checks IsErrorCode on both sides of its limits: 99 and -1 are errors, 0 and 100 are not.
 */
#include "foundation/result_code.h"

#include <gtest/gtest.h>

namespace kvq {
namespace {

TEST(ResultCodeTest, OnlyNonzeroCodesBelowOneHundredAreErrors) {
  for (const int code : {1, 2, 11, 99, -1, -100}) EXPECT_TRUE(IsErrorCode(code)) << code;
  for (const int code : {0, 100, 128, 133, 256}) EXPECT_FALSE(IsErrorCode(code)) << code;
}

}  // namespace
}  // namespace kvq
