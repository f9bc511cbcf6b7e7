#pragma once

#include <cstdint>

// The scrambler settings of the data archives, chosen once for this engine.
// The archive packer (tools/kvqpack) and the readers use these same values;
// archives made with other values do not read.
namespace kvq {

struct CPackScramblerSettings {
  uint32_t nameStart;    // start value of the key over the stored archive name
  uint32_t recordStart;  // start value of the key over each index record (and version-2 method-1 data)
  uint32_t mixing;       // mixing constant of the index word scrambler
};

inline constexpr CPackScramblerSettings kPackSettingsV2 = {0x6A3C91E5u, 0x2F7D4B13u, 0xC3A5E871u};
inline constexpr CPackScramblerSettings kPackSettingsV5 = {0x91D2B7C4u, 0x5E18F26Bu, 0x7B3E4D29u};
// The byte that version-2 method-2 data is XORed with after its rotation.
inline constexpr uint8_t kPackFixedByteV2 = 0xA7;

}  // namespace kvq
