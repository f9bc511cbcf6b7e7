#include "foundation/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>

#include "tests/support/manual_clock.h"

namespace kvq {
namespace {

// The reference generator for the comparison is the standard library's
// MT19937, loaded with the state that the 1998 seeding (multiplier 69069)
// gives: only the seeding is computed here, generation and tempering are the
// library's own.
std::mt19937 ReferenceGenerator(uint32_t seed) {
  std::ostringstream state;
  for (int i = 0; i < 624; ++i) {
    const uint32_t high = seed & 0xFFFF0000;
    seed = seed * 69069 + 1;
    state << (high | (seed >> 16)) << ' ';
    seed = seed * 69069 + 1;
  }
  state << 624;  // position: regenerate before the first draw
  std::mt19937 reference;
  std::istringstream in(state.str());
  in >> reference;
  EXPECT_FALSE(in.fail());
  return reference;
}

TEST(MersenneTwisterTest, MatchesReferenceAcrossRegenerations) {
  for (uint32_t seed : {4357u, 0u, 1u, 0xDEADBEEFu}) {
    CMersenneTwister mt;
    mt.Seed(seed);
    std::mt19937 reference = ReferenceGenerator(seed);
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(static_cast<uint32_t>(mt.Next()), reference() & 0x7FFFFFFF)
          << "seed " << seed << " draw " << i;
    }
  }
}

TEST(MersenneTwisterTest, UnseededGeneratorUsesDefaultSeed) {
  CMersenneTwister unseeded;
  std::mt19937 reference = ReferenceGenerator(4357);
  for (int i = 0; i < 700; ++i) {
    ASSERT_EQ(static_cast<uint32_t>(unseeded.Next()), reference() & 0x7FFFFFFF) << i;
  }
}

TEST(MersenneTwisterTest, SkipStepsWithoutResultAndReseedRestarts) {
  CMersenneTwister a, b;
  a.Seed(99);
  b.Seed(99);
  for (int i = 0; i < 1000; ++i) {
    a.Skip();
    b.Next();
  }
  EXPECT_EQ(a.Next(), b.Next());
  const int first = [] {
    CMersenneTwister fresh;
    fresh.Seed(7);
    return fresh.Next();
  }();
  a.Seed(7);
  EXPECT_EQ(a.Next(), first);
}

TEST(MersenneTwisterTest, SeedFromClockSeedsWithTheTime) {
  CManualClock clock(123456);
  CMersenneTwister fromClock, fromSeed;
  fromClock.SeedFromClock();
  fromSeed.Seed(123456);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fromClock.Next(), fromSeed.Next());
}

TEST(MersenneTwisterTest, NextBelow) {
  CMersenneTwister a, b;
  for (int i = 0; i < 1000; ++i) {
    const int n = 1 + i % 37;
    const int value = a.NextBelow(n);
    EXPECT_EQ(value, b.Next() % n);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, n);
  }
  // A count that is not positive still draws, and gives 0.
  EXPECT_EQ(a.NextBelow(0), 0);
  EXPECT_EQ(a.NextBelow(-5), 0);
  b.Skip();
  b.Skip();
  EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace
}  // namespace kvq
