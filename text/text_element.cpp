/*
 * Tests the first byte alone; an empty character counts as single-byte.
 */
#include "text/text_element.h"

#include "foundation/shift_jis.h"

namespace kvq {

bool CTextCharElement::IsDoubleByte() const {
  return !character.empty() && IsLeadByte(static_cast<unsigned char>(character[0]));
}

}  // namespace kvq
