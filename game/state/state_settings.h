#pragma once

#include <cstdint>

// Constants of this game's own choosing for the unlock tables
// (UserData/Table_*.dat). Reader and writer take them from here; changing one
// makes the tables written before unreadable. The saved games' and the system
// data's constants live with the engine's (engine/engine_settings.h), whose
// shared data uses the system data's rule.
namespace kvq {

// Each gallery's pair of key words for its table's running key.
struct TableKeyWords {
  uint32_t first;   // the key's start
  uint32_t second;  // mixed into the key with each plain word
};

inline constexpr TableKeyWords kCgTableKeys = {0x2E7A91C3u, 0x5B14D6F8u};
inline constexpr TableKeyWords kMusicTableKeys = {0x83C05A2Du, 0x1F9E6B47u};
inline constexpr TableKeyWords kSceneTableKeys = {0x4D2B7E19u, 0xC6358AF1u};
// The load screen and the save screen share one table and its keys.
inline constexpr TableKeyWords kSaveTableKeys = {0x97E1432Bu, 0x6A0DF5C9u};
// How far each plain word is rotated left before it joins the key.
inline constexpr int kTableKeyRotation = 11;

}  // namespace kvq
