/*
 * Copies the text once, prefixing markup characters and stepping over double-byte pairs.
 */
#include "foundation/markup_escape.h"

#include <cstring>

#include "foundation/shift_jis.h"

namespace kvq {

std::string EscapeMarkup(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      escaped += c;
      escaped += text[++i];
      continue;
    }
    // strchr also matches its list's terminator, so without the first test a NUL would gain an
    // ampersand.
    if (c != '\0' && std::strchr("&,.<>()", c)) escaped += '&';
    escaped += c;
  }
  return escaped;
}

}  // namespace kvq
