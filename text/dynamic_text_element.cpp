/*
 * Tells the kinds that take room in the text from the marks, and double-byte characters from
 * single-byte ones.
 */
#include "text/dynamic_text_element.h"

#include "foundation/shift_jis.h"

namespace kvq {

bool CDynamicTextPlacedElement::IsPlaced(int32_t kind) {
  return kind == kDynamicCharacter || kind == kDynamicImage || kind == kDynamicObject;
}

bool CDynamicCharacterElement::IsDoubleByte() const {
  return !character.empty() && IsLeadByte(static_cast<unsigned char>(character[0]));
}

}  // namespace kvq
