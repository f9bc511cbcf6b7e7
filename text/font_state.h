#pragma once

#include <cstdint>
#include <string>

#include "foundation/file_path.h"

namespace kvq {

// The font and typing state of a run of text. Its glyph part (size to under)
// is what the renderer reads; effect, interval, speed and sound belong to
// typing.
class CFontState {
 public:
  CFontState() : face("M") {}

  bool HasShadow() const { return (shadow >> 24) != 0; }
  bool HasRim() const { return (rim >> 24) != 0; }
  // Copies size to under and leaves the typing part as it is.
  void CopyGlyphPart(const CFontState& other);

  int32_t size = 16;
  uint32_t color = 0xFF000000;
  uint32_t shadow = 0;
  uint32_t rim = 0;
  std::string face;
  uint8_t bold = 0;
  uint8_t italic = 0;
  uint8_t strike = 0;
  uint8_t under = 0;
  int32_t effect = 1;
  int32_t interval = 100;
  int32_t speed = 200;
  CFilePath sound;
};

}  // namespace kvq
