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

// The byte and the addend summed off the key chain where the byte does not
// hang on the key: left to itself the compiler adds the addend to the mixed
// key first, one more add on the chain of every byte.
inline uint32_t OffChain(uint32_t step) {
  asm("" : "+r"(step));
  return step;
}

// The mix is a template argument so that each loop keeps its key chain to a
// few instructions per byte; a quick save runs these over two megabytes.
template <RunningKeyRule::Mix mix>
uint32_t Scramble(uint8_t* bytes, size_t count, uint32_t key, uint32_t addend) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t plain = bytes[i];
    bytes[i] = static_cast<uint8_t>(plain ^ key);
    key = Mixed<mix>(key) + OffChain(plain + addend);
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

// The swap-halves key two steps on with the halves still exchanged after the
// second mix: rotl(rotl(key) + step) by halves, H + step's low half on top,
// whose carry the 16-bit add-with-carry takes into L + step's high half below.
// Two dependent instructions where rotate, add, rotate take three; the next
// step is then one add, so two bytes cost three instructions on the chain.
inline uint32_t SwapHalvesTwiceMixed(uint32_t key, uint32_t step) {
#if defined(__x86_64__)
  const uint32_t high = step << 16;
  const auto low = static_cast<uint16_t>(step >> 16);
  asm("addl %[high], %[key]\n\tadcw %[low], %w[key]" : [key] "+r"(key) : [high] "r"(high), [low] "r"(low) : "cc");
  return key;
#else
  return std::rotl(std::rotl(key, 16) + step, 16);
#endif
}

template <RunningKeyRule::Mix mix>
uint32_t RunKey(const uint8_t* bytes, size_t count, uint32_t key, uint32_t addend) {
  size_t i = 0;
  if constexpr (mix == RunningKeyRule::kSwapHalves) {
    for (; i + 2 <= count; i += 2) {
      key = SwapHalvesTwiceMixed(key, bytes[i] + addend) + OffChain(bytes[i + 1] + addend);
    }
  }
  for (; i < count; ++i) key = Mixed<mix>(key) + OffChain(bytes[i] + addend);
  return key;
}

// A byte below 256 XORed with the key's low byte, left zero-extended by one
// instruction where XOR and zero-extension take two: the chains that take
// the middle pass's byte run through it every byte.
inline uint32_t XorLowByte(uint32_t byte, uint32_t key) {
#if defined(__x86_64__)
  asm("xorb %b1, %b0" : "+r"(byte) : "r"(key));
  return byte;
#else
  return (byte ^ key) & 0xFFu;
#endif
}

// The byte that one pass gives is at once the input of the other, so the two
// key chains run side by side.
template <RunningKeyRule::Mix mix>
void ScrambleBothAs(const uint8_t* bytes, uint8_t* out, size_t count, CTwoPassKeys& keys, uint32_t addend) {
  uint32_t first = keys.first;
  uint32_t second = keys.second;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t plain = bytes[i];
    const uint32_t middle = XorLowByte(plain, first);
    first = Mixed<mix>(first) + OffChain(plain + addend);
    out[i] = static_cast<uint8_t>(middle ^ second);
    second = Mixed<mix>(second) + OffChain(middle + addend);
  }
  keys = {first, second};
}

template <RunningKeyRule::Mix mix>
void UnscrambleBothAs(const uint8_t* bytes, uint8_t* out, size_t count, CTwoPassKeys& keys, uint32_t addend) {
  uint32_t first = keys.first;
  uint32_t second = keys.second;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t middle = XorLowByte(bytes[i], second);
    second = Mixed<mix>(second) + (middle + addend);
    const uint32_t plain = XorLowByte(middle, first);
    first = Mixed<mix>(first) + (plain + addend);
    out[i] = static_cast<uint8_t>(plain);
  }
  keys = {first, second};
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
  CTwoPassKeys keys{seed, keptKey};
  UnscrambleBoth(bytes, bytes, count, keys, rule);
  return keys.first;
}

uint32_t RunFirstPassKey(const uint8_t* bytes, size_t count, uint32_t key, const RunningKeyRule& rule) {
  return rule.mix == RunningKeyRule::kSwapHalves ? RunKey<RunningKeyRule::kSwapHalves>(bytes, count, key, rule.addend)
                                                 : RunKey<RunningKeyRule::kSwapBytesInHalves>(bytes, count, key, rule.addend);
}

void ScrambleBoth(const uint8_t* bytes, uint8_t* out, size_t count, CTwoPassKeys& keys, const RunningKeyRule& rule) {
  rule.mix == RunningKeyRule::kSwapHalves
      ? ScrambleBothAs<RunningKeyRule::kSwapHalves>(bytes, out, count, keys, rule.addend)
      : ScrambleBothAs<RunningKeyRule::kSwapBytesInHalves>(bytes, out, count, keys, rule.addend);
}

void UnscrambleBoth(const uint8_t* bytes, uint8_t* out, size_t count, CTwoPassKeys& keys, const RunningKeyRule& rule) {
  rule.mix == RunningKeyRule::kSwapHalves
      ? UnscrambleBothAs<RunningKeyRule::kSwapHalves>(bytes, out, count, keys, rule.addend)
      : UnscrambleBothAs<RunningKeyRule::kSwapBytesInHalves>(bytes, out, count, keys, rule.addend);
}

}  // namespace kvq
