/*
 * Turns a seed into a repeatable sequence of random numbers. Seeding fills the state and marks it
 * used up, so the first draw regenerates the whole block; each later draw takes one word and
 * tempers it.
 */
#include "foundation/mersenne_twister.h"

#include "foundation/clock.h"

namespace kvq {
namespace {

constexpr uint32_t kShift = 397;
constexpr uint32_t kMatrixA = 0x9908B0DF;
constexpr uint32_t kUpperMask = 0x80000000;
constexpr uint32_t kLowerMask = 0x7FFFFFFF;

uint32_t Twist(uint32_t word, uint32_t next, uint32_t far) {
  const uint32_t y = (word & kUpperMask) | (next & kLowerMask);
  return far ^ (y >> 1) ^ ((y & 1) ? kMatrixA : 0);
}

uint32_t Temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680;
  y ^= (y << 15) & 0xEFC60000;
  y ^= y >> 18;
  return y;
}

}  // namespace

void CMersenneTwister::Seed(uint32_t seed) {
  for (uint32_t& word : m_state) {
    // Each word joins the high halves of two successive generator values, because the low bits of
    // such a generator repeat quickly.
    word = seed & 0xFFFF0000;
    seed = 69069 * seed + 1;
    word |= seed >> 16;
    seed = 69069 * seed + 1;
  }
  m_index = kWords;
}

void CMersenneTwister::Regenerate() {
  for (uint32_t k = 0; k < kWords; ++k) {
    // Works in place and in ascending order: from k = 227 on, the word at k + 397 wraps to index 0
    // and is already a new one, which the sequence depends on.
    m_state[k] = Twist(m_state[k], m_state[(k + 1) % kWords], m_state[(k + kShift) % kWords]);
  }
  m_index = 0;
}

void CMersenneTwister::SeedFromClock() { Seed(GetMilliseconds()); }

uint32_t CMersenneTwister::TakeWord() {
  if (m_index == kUnseeded) Seed(kDefaultSeed);
  if (m_index >= kWords) Regenerate();
  return m_state[m_index++];
}

int CMersenneTwister::Next() { return static_cast<int>(Temper(TakeWord()) & kLowerMask); }

void CMersenneTwister::Skip() { TakeWord(); }

// A count that is not positive would divide by zero (or give negative
// numbers); such a caller gets 0 after the draw.
int CMersenneTwister::NextBelow(int n) {
  const int value = Next();
  return n > 0 ? value % n : 0;
}

}  // namespace kvq
