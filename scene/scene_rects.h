#pragma once

#include <vector>

#include "graphics/int_rect.h"

// Rectangle arithmetic of the scene's dirty and redraw bookkeeping.
namespace kvq {

class CDrawTransform;

// out = the smallest rectangle holding a and b; an empty operand is ignored,
// two empty ones give (0, 0, 0, 0). Out may alias a or b.
void RectUnion(CIntRect& out, const CIntRect& a, const CIntRect& b);

// Appends the parts of r outside s: r itself when they do not overlap, else
// up to four pieces (below, above, left, right).
void SubtractRect(const CIntRect& r, const CIntRect& s, std::vector<CIntRect>& out);

// The smallest integer rectangle around rect mapped by the transform: left
// and top floored, right and bottom ceiled. An empty rect stays empty.
CIntRect MapRectOutward(const CIntRect& rect, const CDrawTransform& transform);

// The pixels that a fill or a picture drawn without rotation paints over rect mapped by the
// transform: every edge rounded half up, as the drawing rounds it. It lies inside
// MapRectOutward's rectangle; an empty rect stays empty.
CIntRect MapRectPainted(const CIntRect& rect, const CDrawTransform& transform);

// rect cut to the clip when there is one.
CIntRect ClipRect(const CIntRect& rect, const CIntRect* clip);

}  // namespace kvq
