#pragma once

#include <cstdint>

// Constants of this engine's own choosing for the files the engine system
// writes. Reader and writer take them from here; files are only exchanged
// between programs built with the same values.
namespace kvq {

// UserData/Share.dat: the check word at offset 12 and the byte scrambler.
// Each byte is XORed with the low byte of a running key; after it the key
// becomes rotl((rotl(key, 8) ^ plain byte) * kShareScrambleMix +
// kShareScrambleAddend, kShareScrambleRotation). The last rotation brings the
// multiply's high bits down into the byte that is used next.
inline constexpr uint32_t kShareCheckWord = 0x5A3C96E1u;
inline constexpr uint32_t kShareScrambleSeed = 0x2F6B1D47u;
inline constexpr uint32_t kShareScrambleMix = 0x01000193u;
inline constexpr uint32_t kShareScrambleAddend = 0x7F4A7C15u;
inline constexpr int kShareScrambleRotation = 13;

// The maker's web site that the menu opens.
inline constexpr char kMakerWebAddress[] = "https://pavane.example.org/";

}  // namespace kvq
