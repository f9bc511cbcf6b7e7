#pragma once

#include <cstdint>

// Constants of this engine's own choosing for the files the engine system
// writes. Reader and writer take them from here; files are only exchanged
// between programs built with the same values.
namespace kvq {

// The user files that keep the player's progress. UserData/Play%04d.dat (the
// play rule) and UserData/System.dat and UserData/Share.dat (the system rule)
// scramble their bodies with a running byte key (engine/user_data_scrambler.h):
// seeds start the first pass, addends drive the key, and a check word opens
// each body so that a bad unscramble shows at once.
inline constexpr uint32_t kPlayDataSeed = 0x4B1D8E23u;
inline constexpr uint32_t kPlayDataAddend = 0x9E3779B9u;
inline constexpr uint32_t kPlayDataCheckWord = 0x3150444Bu;
inline constexpr uint32_t kSystemDataSeed = 0x71C3A5E9u;
inline constexpr uint32_t kSystemDataAddend = 0x6C8E9CF5u;
inline constexpr uint32_t kSystemDataCheckWord = 0x3153444Bu;
// UserData/Share.dat: the system rule and addend with a seed and check word of its own.
inline constexpr uint32_t kShareCheckWord = 0x5A3C96E1u;
inline constexpr uint32_t kShareScrambleSeed = 0x2F6B1D47u;

// The maker's web site that the menu opens.
inline constexpr char kMakerWebAddress[] = "https://pavane.example.org/";

}  // namespace kvq
