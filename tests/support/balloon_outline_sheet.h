#pragma once

#include <span>
#include <string>
#include <vector>

#include "graphics/image32.h"

namespace kvq::test {

// A sheet of balloon outlines to look at, eight to a row in cells of 160 by
// 110: each shape built with seed 1 and a tail turning by 45 degrees from
// column to column, filled light and framed red on a dark ground. Gives the
// shapes that made no outline, in sheet order.
std::vector<std::string> DrawBalloonOutlineSheet(std::span<const char* const> shapes, CImage32& picture);

}  // namespace kvq::test
