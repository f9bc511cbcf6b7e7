/*
 * Compares the camera matrix builders with hand-worked values, then drives a renderer through its
 * setters to see when its combined matrix changes. Points are row vectors, so translation sits in
 * the last row and products read left to right: view, projection, viewport. A combined matrix is
 * current only after UpdateTransforms.
 */
#include "scene3d/camera_matrices.h"

#include <gtest/gtest.h>

#include <numbers>

#include "scene3d/renderer3d.h"

namespace kvq {
namespace {

// Walks 16 doubles on from m00, so CMatrix4 must store its elements contiguously, row by row. A
// failure at i = 14 prints "element 32": row 3, column 2.
void ExpectMatrix(const CMatrix4& m, const CMatrix4& expected) {
  const double* a = &m.m00;
  const double* b = &expected.m00;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << "element " << i / 4 << i % 4;
}

TEST(CameraMatrices, Builders) {
  struct Case {
    const char* name;
    CMatrix4 actual;
    CMatrix4 expected;
  } cases[] = {
      {"perspective", MakePerspectiveMatrix(0, 1000, std::numbers::pi / 2, 4.0 / 3),
       CMatrix4(0.75, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0)},
      {"perspective with near", MakePerspectiveMatrix(1, 3, std::numbers::pi / 2, 1),
       CMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5, 1, 0, 0, -1.5, 0)},
      {"ortho", MakeOrthoMatrix(800, 600, 0, 1000),
       CMatrix4(0.0025, 0, 0, 0, 0, 2.0 / 600, 0, 0, 0, 0, 0.001, 0, 0, 0, 0, 1)},
      {"look-at default camera", MakeLookAtMatrix({0, 0, -1}, {0, 0, 0}, {0, 1, 0}),
       CMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1)},
      {"look-at from the side", MakeLookAtMatrix({5, 0, 0}, {0, 0, 0}, {0, 1, 0}),
       CMatrix4(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1)},
      {"viewport", MakeViewportMatrix(10, 20, 800, 600, 0, 1),
       CMatrix4(400, 0, 0, 0, 0, -300, 0, 0, 0, 0, 1, 0, 410, 320, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectMatrix(c.actual, c.expected);
  }
}

TEST(CameraMatrices, ViewportMapsProjectedCornersToPixels) {
  const CMatrix4 m = MakeViewportMatrix(0, 0, 800, 600, 0, 1);
  const CVector4 centre = TransformHomogeneous({0, 0, 0, 1}, m);
  // The viewport flips y: 300 - 1 * 300 = 0 puts the upper edge at pixel row 0.
  const CVector4 corner = TransformHomogeneous({1, 1, 0, 1}, m);
  EXPECT_EQ(centre.x, 400);
  EXPECT_EQ(centre.y, 300);
  EXPECT_EQ(corner.x, 800);
  EXPECT_EQ(corner.y, 0);
}

TEST(CameraMatrices, RendererKeepsTheCombinedMatrixUntilTheNextUpdate) {
  CRenderer3D renderer;
  renderer.SetViewport(0, 0, 800, 600);
  renderer.SetOrtho(800, 600, 0, 1000);
  renderer.SetLookAt({0, 0, -1}, {0, 0, 0}, {0, 1, 0});
  ExpectMatrix(renderer.GetCombinedMatrix(), CMatrix4());
  renderer.UpdateTransforms();
  const CMatrix4 expected = MultiplyMatrix4(
      MultiplyMatrix4(renderer.GetViewMatrix(), renderer.GetProjectionMatrix()), renderer.GetViewportMatrix());
  ExpectMatrix(renderer.GetCombinedMatrix(), expected);
  // No update follows, so the earlier product must survive the new projection.
  renderer.SetPerspective(0, 1000, std::numbers::pi / 2, 4.0 / 3);
  ExpectMatrix(renderer.GetCombinedMatrix(), expected);
}

}  // namespace
}  // namespace kvq
