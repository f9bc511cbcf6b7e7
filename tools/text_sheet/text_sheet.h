#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;
class CFontState;

// The name of the demo's raster font in the sheet's font definitions.
extern const char* const kSheetRasterFont;

// Draws the text with its top left at (x, y) character by character as a text node would, in
// render mode 0, 1 or 2 (plain, 2x or 4x); answers its extent along the line.
int32_t DrawTextRun(CImage32& sheet, int32_t x, int32_t y, const std::string& utf8, const CFontState& state, int mode,
                    bool horizontal);

// A sheet of the text renderer for review by eye: the Gothic and Mincho
// stand-in faces in render modes 1, 2 and 3, plain, with rim and shadow, bold,
// italic, underlined and struck out, horizontal and vertical, then the demo's
// raster font at a stored and two scaled sizes; each row labelled. Writes the
// raster font into a temporary game folder while it draws. False when the
// picture cannot be made.
bool DrawTextSheet(CImage32& sheet);

// text_sheet OUT.png
int RunTextSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
