#pragma once

#include <cstdint>
#include <vector>

#include "foundation/point.h"

// The map files of the grid warp: a grid of columns x rows points, each the
// offset in pixels of a grid point from its place on the even grid.
//
//   map <columns> , <rows> { (x, y) (x, y) ... }
//
// Points run row by row; blanks and comments may stand between any two
// tokens, and only they may follow the closing brace.
namespace kvq {

class CFilePath;

struct CGridMap {
  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<CIntPoint> points;  // row by row, columns x rows of them
};

// The most points a row or a column may hold: far beyond any screen's use,
// small enough that a grid never needs an unreasonable allocation.
inline constexpr int32_t kMaxGridMapSide = 1024;

// Reads the text of a map file. A malformed map, a side below 2 or above
// kMaxGridMapSide, or more points than the remaining text can hold is a
// "Sintax Error" box (CException_Internal).
void ParseGridMap(const char* text, int length, CGridMap& map);

// Loads and reads a map file; a file that cannot be read is a load error.
// With sameSizeAs, a map of other columns or rows is a "Sintax Error". Any
// failure is followed by the "Script Error" box.
void LoadGridMap(const CFilePath& path, CGridMap& map, const CGridMap* sameSizeAs = nullptr);

}  // namespace kvq
