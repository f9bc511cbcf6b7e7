#pragma once

#include "graphics/int_rect.h"

namespace kvq {

class CImage32;

// The page of show and hide effects, 800 x 600: a strip for each of the 23
// entrance styles and the 6 exit styles, each showing a small picture at the
// start, a quarter, the middle, three quarters and the end of a one-second
// effect. Entrance strips are tagged blue, exit strips red.
void MakeShowStyleSheet(CImage32& sheet);

// The number of strips and the area of one (entrances first, in code order).
constexpr int kShowStyleStripCount = 29;
CIntRect ShowStyleStripArea(int index);

}  // namespace kvq
