#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/rastfont/raster_font_writer.h"

namespace kvq {

// The kanji of the demo's texts, which its raster font carries besides ASCII and kana.
extern const char* const kDemoRasterKanji;

// The characters of the demo's raster font: ASCII, hiragana, katakana and the demo's kanji.
std::vector<uint16_t> DemoRasterCharacters();

// A font from a bitmap description, text of lines:
//   depth 1|4          compact yes|no          (optional, before the first size)
//   size N ASCENT DESCENT
//   glyph CODE WIDTH   followed by N rows of WIDTH characters: "." and "#" at
//                      depth 1, hexadecimal digits at depth 4
// CODE is one ASCII character or 0xNNNN. Throws std::runtime_error naming the
// line of a description it cannot take.
CRasterFontSource ParseBitmapDescription(const std::string& text);

// rastfont [--face NAME] [--sizes 16,24] [--depth 1|4] [--compact] [--chars UTF8] OUT.rft
// rastfont --bitmap DESCRIPTION.txt OUT.rft
int RunRastfont(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
