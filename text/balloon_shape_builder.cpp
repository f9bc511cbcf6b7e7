/*
 * Turns a shape request into regions: it picks a working size, lays an inner box on the canvas,
 * lets a generator or a plain ellipse fill the outline, and derives everything else from that
 * outline. The region kind is set first, so even a balloon without an area returns it. Enlargement
 * is undone before the half-size region is taken, and the draw box comes last because it is
 * measured on that region.
 */
#include "text/balloon_shape_builder.h"

#include <algorithm>

#include "foundation/error_box.h"
#include "text/balloon_outline.h"
#include "text/balloon_shape_table.h"

namespace kvq {

namespace {

constexpr int kBalloonShapeBuilderFile = 20012;
constexpr int kLineShapeCode = 204;
constexpr int kScaleToCanvas = 2;
constexpr int32_t kRimFade = 3;
constexpr int32_t kRimShadow = 4;
constexpr int32_t kGlowReach = 8;

int32_t MinimumSideOf(int32_t code) {
  switch (code) {
    case 13: case 14: case 17: case 18: case 49: case 50:
      return 100;
    default:
      return 64;
  }
}

CIntRect DrawBoxOf(const BalloonShape& shape, int32_t rimEffect, int32_t width, int32_t height) {
  // Without a region there are no bounds to measure, so painting may touch the whole balloon.
  if (!shape.nodeRegion) return {0, 0, width, height};
  CIntRect box = shape.nodeRegion->GetBounds();
  if (rimEffect == kRimFade) {
    // Fade reaches 8 pixels out on all four sides, shadow only to the right and bottom; the
    // intersection below cuts the box back to the balloon's own area.
    box.Inflate(kGlowReach, kGlowReach);
  } else if (rimEffect == kRimShadow) {
    box.right += kGlowReach;
    box.bottom += kGlowReach;
  }
  IntersectIntRects(box, box, {0, 0, width, height});
  return box;
}

}  // namespace

int32_t BalloonRegionKindOf(int32_t code) {
  return code >= CBalloonShapeTable::kFirstPaintedCode && code <= CBalloonShapeTable::kLastCode ? 2 : 1;
}

BalloonShape BuildBalloonShape(const BalloonShapeRequest& request, const CCommandValue& shape,
                               CMersenneTwister& random) {
  BalloonShape result;
  result.regionKind = BalloonRegionKindOf(request.code);
  if (request.width < 1 || request.height < 1) return result;
  BalloonOutlineSettings settings{request.width, request.height, request.tail, request.tailAngle, request.tailMargin};
  const int64_t minimum = MinimumSideOf(request.code);
  const int64_t smaller = std::min(request.width, request.height);
  const bool enlarged = smaller < minimum;
  if (enlarged) {
    // Both sides grow by the same ratio, so the proportions hold: 50 by 200 with a minimum of 64
    // becomes 64 by 256. The product is taken in 64 bits and the quotient truncated.
    settings.width = static_cast<int32_t>(int64_t{request.width} * minimum / smaller);
    settings.height = static_cast<int32_t>(int64_t{request.height} * minimum / smaller);
  }
  const int32_t margin = request.scriptVersion == 100 ? 16 : request.tailMargin;
  // With a margin of 18 and a width of 100, the canvas is 200 wide and the box runs from 36 to
  // 164, which leaves 36 free on either side.
  const int32_t x0 = 2 * margin;
  // The canvas arithmetic is 32-bit: a side beyond it wraps to a negative box.
  const auto canvasSide = [margin](int32_t side) { return static_cast<int32_t>(2 * int64_t{side} - 4 * margin); };
  const int32_t boxWidth = canvasSide(settings.width);
  const int32_t boxHeight = canvasSide(settings.height);
  if (request.code < CBalloonShapeTable::kFirstCode || request.code > CBalloonShapeTable::kLastCode) {
    RaiseFatalInternalError(kBalloonShapeBuilderFile, kLineShapeCode);
  }
  CBalloonOutline outline(shape, random, settings);
  if (request.code >= CBalloonShapeTable::kFirstPaintedCode) {
    outline.SetOutline(CRegion::FromEllipse({x0, x0, x0 + boxWidth, x0 + boxHeight}));
  } else {
    CBalloonShapeTable::Get().GeneratorOf(request.code)(outline, x0, x0, boxWidth, boxHeight, kScaleToCanvas);
  }
  result.outline = outline.TakeOutline();
  if (result.outline && enlarged) {
    // The factors come from the truncated sizes actually used, one per axis, so the outline
    // returns to the requested size even where truncation bent the ratio slightly.
    const float sx = static_cast<float>(request.width) / static_cast<float>(settings.width);
    const float sy = static_cast<float>(request.height) / static_cast<float>(settings.height);
    result.outline = result.outline->Scaled(sx, sy);
  }
  if (result.outline) result.nodeRegion = result.outline->Scaled(0.5, 0.5);
  result.drawBox = DrawBoxOf(result, request.rimEffect, request.width, request.height);
  return result;
}

}  // namespace kvq
