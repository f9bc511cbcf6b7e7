#pragma once

#include <gtest/gtest.h>

#include "foundation/matrix4.h"

namespace kvq::test {

// Each coordinate within 1e-6 of the one expected.
inline void ExpectVector(const CVector3& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, 1e-6);
  EXPECT_NEAR(v.y, y, 1e-6);
  EXPECT_NEAR(v.z, z, 1e-6);
}

}  // namespace kvq::test
