#pragma once

#include <cstdint>

// Opaque colours as the engine's 0xAARRGGBB pixels.
namespace kvq::test {

inline constexpr uint32_t kBlack = 0xFF000000u;
inline constexpr uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr uint32_t kRed = 0xFFFF0000u;
inline constexpr uint32_t kGreen = 0xFF00FF00u;
inline constexpr uint32_t kBlue = 0xFF0000FFu;

}  // namespace kvq::test
