#pragma once

#include <gtest/gtest.h>

#include "foundation/matrix4.h"

namespace kvq::test {

// Each coordinate within the tolerance of the one expected.
inline void ExpectVector(const CVector3& v, double x, double y, double z, double tolerance = 1e-6) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

}  // namespace kvq::test
