#pragma once

#include <cstdint>

// Colour arithmetic of the 3D renderer's lighting, on 0xAARRGGBB colours.
namespace kvq {

// Red, green and blue times k (0 to 1), truncated; alpha 0.
uint32_t ScaleColour(uint32_t c, double k);
// Every channel a x b / 255.
uint32_t MultiplyColours(uint32_t a, uint32_t b);
// Red, green and blue summed and held at 255; alpha 0.
uint32_t AddColoursSaturated(uint32_t a, uint32_t b);

}  // namespace kvq
