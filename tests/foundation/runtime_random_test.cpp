#include "foundation/runtime_random.h"

#include <gtest/gtest.h>

namespace kvq {
namespace {

TEST(RuntimeRandomTest, KnownSequencesOfTheLinearCongruence) {
  // Seed 1 and seed 0 give the sequences every program built on this
  // congruence has produced.
  srand(1);
  EXPECT_EQ(rand(), 41);
  EXPECT_EQ(rand(), 18467);
  EXPECT_EQ(rand(), 6334);
  EXPECT_EQ(rand(), 26500);
  srand(0);
  EXPECT_EQ(rand(), 38);
  EXPECT_EQ(rand(), 7719);
  EXPECT_EQ(rand(), 21238);
}

TEST(RuntimeRandomTest, ReseedingRepeatsAndResultsStayIn15Bits) {
  srand(0xDEADBEEF);
  int first[64];
  for (int& v : first) v = rand();
  srand(0xDEADBEEF);
  for (int v : first) EXPECT_EQ(rand(), v);
  // The top bit of the state never reaches the result.
  srand(0x7FFFFFFF);
  for (int i = 0; i < 100000; ++i) {
    const int v = rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

}  // namespace
}  // namespace kvq
