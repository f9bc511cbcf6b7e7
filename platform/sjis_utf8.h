#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Conversion between the engine's Shift_JIS (code page 932) text and the
// UTF-8 of the toolkit and the file system. Used only at those boundaries.
namespace kvq {

// Bytes that do not convert become "?" so that a bad name never loses the rest of the text.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);
// The Unicode code point of one Shift_JIS character (a byte, or lead * 256 + trail); 0 when
// the code has no character.
uint32_t SjisCodeToCodePoint(uint16_t code);

}  // namespace kvq
