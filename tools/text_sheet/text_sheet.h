#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The name of the demo's raster font in the sheet's font definitions.
extern const char* const kSheetRasterFont;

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
