#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/int_rect.h"
#include "text/balloon_shape_table.h"

namespace kvq {

class CImage32;

// A sheet of every balloon shape for review by eye, in code order, four to a
// row: each labelled with its name and code, drawn once without and once with
// a tail, every balloon with the same seed, painted with a dark rim.
constexpr int32_t kBalloonSheetShapes = CBalloonShapeTable::kLastCode;
constexpr uint32_t kBalloonSheetPaper = 0xFFD8DEE4;

// False when the picture cannot be made.
bool DrawBalloonSheet(CImage32& sheet);

// Where the balloon of the code (1 to kBalloonSheetShapes) lies on the sheet.
CIntRect BalloonSheetCell(int32_t code, bool tail);

// balloon_sheet OUT.png
int RunBalloonSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
