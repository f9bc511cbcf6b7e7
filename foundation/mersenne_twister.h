#pragma once

#include <cstdint>

namespace kvq {

// MT19937 with the 1998 reference seeding (linear congruence 69069). A
// generator used before any seeding seeds itself with 4357, so unseeded
// generators all give the same sequence. Results are 31-bit.
class CMersenneTwister {
 public:
  static constexpr uint32_t kDefaultSeed = 4357;

  CMersenneTwister() = default;
  virtual ~CMersenneTwister() = default;

  void Seed(uint32_t seed);
  // Seeds with the millisecond clock.
  void SeedFromClock();

  // The next tempered word with its top bit cleared: 0 to 2147483647.
  int Next();
  // Steps the state as Next does, without producing a number.
  void Skip();
  // Next() modulo n; 0 when n is not positive.
  int NextBelow(int n);

 private:
  static constexpr uint32_t kWords = 624;
  static constexpr uint32_t kUnseeded = kWords + 1;

  uint32_t TakeWord();
  void Regenerate();

  uint32_t m_state[kWords] = {};
  uint32_t m_index = kUnseeded;
};

}  // namespace kvq
