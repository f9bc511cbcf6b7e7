/*
 * Copies the glyph fields one by one, so a field added to the glyph part needs a line here too.
 */
#include "text/font_state.h"

namespace kvq {

void CFontState::CopyGlyphPart(const CFontState& other) {
  size = other.size;
  color = other.color;
  shadow = other.shadow;
  rim = other.rim;
  face = other.face;
  bold = other.bold;
  italic = other.italic;
  strike = other.strike;
  under = other.under;
}

}  // namespace kvq
