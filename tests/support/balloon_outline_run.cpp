/*
 * Calls the shape's generator directly on a freshly seeded outline, so equal fields give equal
 * results.
 */
#include "tests/support/balloon_outline_run.h"

#include "text/balloon_shape_table.h"

namespace kvq::test {

std::optional<CRegion> OutlineBalloon::Outline(const CCommandValue& shape, CMersenneTwister* after) const {
  CMersenneTwister random;
  random.Seed(seed);
  CBalloonOutline outline(shape, random, {width, height, tail, angle, 18});
  const BalloonBox box = Box();
  CBalloonShapeTable::Get().GeneratorOf(BalloonShapeCodeFromName(shape.GetName()))(outline, box.x, box.y, box.w, box.h,
                                                                                   2);
  // Copied after the generator has run, so `after` shows the state its draws led to.
  if (after != nullptr) *after = random;
  return outline.TakeOutline();
}

}  // namespace kvq::test
