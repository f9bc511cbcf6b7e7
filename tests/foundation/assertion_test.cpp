/*
 * Checks that the assertion macro aborts with file, line and condition text when its condition is
 * false, and evaluates a true condition exactly once.
 */
#include "foundation/assertion.h"

#include <gtest/gtest.h>

namespace kvq {
namespace {

int g_evaluations = 0;

bool Counted(bool value) {
  ++g_evaluations;
  return value;
}

TEST(AssertionDeathTest, BrokenContractNamesTheConditionAndAborts) {
  const int width = 3;
  EXPECT_DEATH(KVQ_ASSERT(width > 4), "assertion_test.cpp:[0-9]+: assertion failed: width > 4");
}

TEST(AssertionTest, KeptContractEvaluatesItsConditionOnce) {
  g_evaluations = 0;
  KVQ_ASSERT(Counted(true));
  EXPECT_EQ(g_evaluations, 1);
}

}  // namespace
}  // namespace kvq
