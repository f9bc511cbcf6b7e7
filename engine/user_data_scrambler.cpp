#include "engine/user_data_scrambler.h"

#include <bit>

#include "engine/engine_settings.h"

namespace kvq {
namespace {

template <RunningKeyRule::Mix mix>
uint32_t Mixed(uint32_t key) {
  if constexpr (mix == RunningKeyRule::kSwapHalves) return std::rotl(key, 16);
  return ((key & 0x00FF00FFu) << 8) | ((key >> 8) & 0x00FF00FFu);
}

// The mix is a template argument so that each loop keeps its key chain to a
// few instructions per byte; a quick save runs these over two megabytes.
template <RunningKeyRule::Mix mix>
uint32_t Scramble(uint8_t* bytes, size_t count, uint32_t key, uint32_t addend) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t plain = bytes[i];
    bytes[i] = static_cast<uint8_t>(plain ^ key);
    key = Mixed<mix>(key) + (plain + addend);
  }
  return key;
}

template <RunningKeyRule::Mix mix>
uint32_t Unscramble(uint8_t* bytes, size_t count, uint32_t key, uint32_t addend) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t plain = static_cast<uint8_t>(bytes[i] ^ key);
    bytes[i] = plain;
    key = Mixed<mix>(key) + (plain + addend);
  }
  return key;
}

// Both passes undone in one walk: the byte that the second pass's undo gives
// is at once the input of the first's, and the two key chains run side by side.
template <RunningKeyRule::Mix mix>
uint32_t UnscrambleBoth(uint8_t* bytes, size_t count, uint32_t keptKey, uint32_t seed, uint32_t addend) {
  uint32_t second = keptKey;
  uint32_t first = seed;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t middle = static_cast<uint8_t>(bytes[i] ^ second);
    second = Mixed<mix>(second) + (middle + addend);
    const uint8_t plain = static_cast<uint8_t>(middle ^ first);
    first = Mixed<mix>(first) + (plain + addend);
    bytes[i] = plain;
  }
  return first;
}

}  // namespace

RunningKeyRule PlayDataRule() { return {RunningKeyRule::kSwapHalves, kPlayDataAddend}; }
RunningKeyRule SystemDataRule() { return {RunningKeyRule::kSwapBytesInHalves, kSystemDataAddend}; }

uint32_t ScramblePass(uint8_t* bytes, size_t count, uint32_t key, const RunningKeyRule& rule) {
  return rule.mix == RunningKeyRule::kSwapHalves ? Scramble<RunningKeyRule::kSwapHalves>(bytes, count, key, rule.addend)
                                                 : Scramble<RunningKeyRule::kSwapBytesInHalves>(bytes, count, key, rule.addend);
}

uint32_t UnscramblePass(uint8_t* bytes, size_t count, uint32_t key, const RunningKeyRule& rule) {
  return rule.mix == RunningKeyRule::kSwapHalves
             ? Unscramble<RunningKeyRule::kSwapHalves>(bytes, count, key, rule.addend)
             : Unscramble<RunningKeyRule::kSwapBytesInHalves>(bytes, count, key, rule.addend);
}

uint32_t ScrambleTwoPasses(uint8_t* bytes, size_t count, uint32_t seed, const RunningKeyRule& rule) {
  const uint32_t key = ScramblePass(bytes, count, seed, rule);
  ScramblePass(bytes, count, key, rule);
  return key;
}

uint32_t UnscrambleTwoPasses(uint8_t* bytes, size_t count, uint32_t keptKey, uint32_t seed, const RunningKeyRule& rule) {
  return rule.mix == RunningKeyRule::kSwapHalves
             ? UnscrambleBoth<RunningKeyRule::kSwapHalves>(bytes, count, keptKey, seed, rule.addend)
             : UnscrambleBoth<RunningKeyRule::kSwapBytesInHalves>(bytes, count, keptKey, seed, rule.addend);
}

}  // namespace kvq
