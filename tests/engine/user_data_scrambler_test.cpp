// The user files' running key walked section by section: both passes in one walk give the two
// passes' bytes and keys, whatever the sections, for both rules.
#include "engine/user_data_scrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_settings.h"
#include "tests/support/user_file_bytes.h"

namespace kvq {
namespace {

TEST(UserDataScrambler, BothPassesInSectionsEqualTheTwoPasses) {
  const uint32_t seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::printf("scrambler sections: seed %u\n", seed);
  std::mt19937 random(seed);
  for (const RunningKeyRule& rule : {PlayDataRule(), SystemDataRule()}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<uint8_t> plain(random() % 3000);
      for (uint8_t& b : plain) b = uint8_t(random());
      const uint32_t start = uint32_t(random());
      std::vector<uint8_t> twoPasses = plain;
      const uint32_t kept = ScrambleTwoPasses(twoPasses.data(), twoPasses.size(), start, rule);

      // The kept key comes from the plain bytes alone, section after section.
      std::vector<size_t> cuts = {0};
      while (cuts.back() < plain.size()) cuts.push_back(std::min(plain.size(), cuts.back() + random() % 700));
      uint32_t key = start;
      for (size_t i = 1; i < cuts.size(); ++i) {
        key = RunFirstPassKey(plain.data() + cuts[i - 1], cuts[i] - cuts[i - 1], key, rule);
      }
      ASSERT_EQ(key, kept) << round;

      std::vector<uint8_t> scrambled(plain.size());
      CTwoPassKeys keys{start, kept};
      for (size_t i = 1; i < cuts.size(); ++i) {
        ScrambleBoth(plain.data() + cuts[i - 1], scrambled.data() + cuts[i - 1], cuts[i] - cuts[i - 1], keys, rule);
      }
      ASSERT_EQ(scrambled, twoPasses) << round;

      std::vector<uint8_t> back(plain.size());
      keys = {start, kept};
      for (size_t i = 1; i < cuts.size(); ++i) {
        UnscrambleBoth(scrambled.data() + cuts[i - 1], back.data() + cuts[i - 1], cuts[i] - cuts[i - 1], keys, rule);
      }
      ASSERT_EQ(back, plain) << round;
      EXPECT_EQ(keys.first, kept) << "the first pass ends on the kept key";
      // In place, as the whole-file reader does.
      EXPECT_EQ(UnscrambleTwoPasses(twoPasses.data(), twoPasses.size(), kept, start, rule), kept);
      EXPECT_EQ(twoPasses, plain);
    }
  }
}

// The walks that take more than one byte a step against the key rule written out byte by byte,
// at every length parity and with addends whose halves carry into each other.
TEST(UserDataScrambler, WalksEqualTheByteByByteRule) {
  const uint32_t seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::printf("scrambler walks: seed %u\n", seed);
  std::mt19937 random(seed);
  const RunningKeyRule rules[] = {PlayDataRule(),
                                  SystemDataRule(),
                                  {RunningKeyRule::kSwapHalves, 0xFFFFFFFFu},
                                  {RunningKeyRule::kSwapHalves, 0x0000FFC0u},
                                  {RunningKeyRule::kSwapHalves, 0xFFFF0000u},
                                  {RunningKeyRule::kSwapHalves, 0u}};
  for (const RunningKeyRule& rule : rules) {
    const bool swapHalves = rule.mix == RunningKeyRule::kSwapHalves;
    for (int round = 0; round < 40; ++round) {
      const std::string what = "addend " + std::to_string(rule.addend) + " round " + std::to_string(round);
      test::Bytes plain(round < 8 ? size_t(round) : random() % 5000);
      for (uint8_t& b : plain) b = uint8_t(random());
      // Keys near the carries as well as anywhere.
      const uint32_t edges[] = {0u, 0xFFFFFFFFu, 0x0000FFFFu, 0xFFFF0000u};
      const uint32_t first = round % 5 == 4 ? edges[random() % 4] : uint32_t(random());
      const uint32_t second = uint32_t(random());

      test::Bytes middle = plain;
      const uint32_t firstEnd = test::ReferencePass(middle, 0, middle.size(), first, swapHalves, rule.addend);
      test::Bytes scrambled = middle;
      const uint32_t secondEnd = test::ReferencePass(scrambled, 0, scrambled.size(), second, swapHalves, rule.addend);

      EXPECT_EQ(RunFirstPassKey(plain.data(), plain.size(), first, rule), firstEnd) << what;
      test::Bytes out(plain.size());
      CTwoPassKeys keys{first, second};
      ScrambleBoth(plain.data(), out.data(), plain.size(), keys, rule);
      EXPECT_EQ(out, scrambled) << what;
      EXPECT_EQ(keys.first, firstEnd) << what;
      EXPECT_EQ(keys.second, secondEnd) << what;
      keys = {first, second};
      UnscrambleBoth(scrambled.data(), out.data(), scrambled.size(), keys, rule);
      EXPECT_EQ(out, plain) << what;
      EXPECT_EQ(keys.first, firstEnd) << what;
      EXPECT_EQ(keys.second, secondEnd) << what;
    }
  }
}

}  // namespace
}  // namespace kvq
