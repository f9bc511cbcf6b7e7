/*
 * Checks the 4x4 matrix together with the 3D and homogeneous vectors that pass through it. Vectors
 * are rows, so transforms called on a matrix act on a point in call order, and the fourth row
 * carries the translation. The expected points follow from quarter turns and small whole numbers;
 * a tolerance is allowed where a rounded cosine or a division comes in.
 */
#include "foundation/angles.h"
#include "foundation/matrix4.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kvq {
namespace {

void ExpectSame(const CMatrix4& a, const CMatrix4& b, double tolerance = 0) {
  const double av[] = {a.m00, a.m01, a.m02, a.m03, a.m10, a.m11, a.m12, a.m13,
                       a.m20, a.m21, a.m22, a.m23, a.m30, a.m31, a.m32, a.m33};
  const double bv[] = {b.m00, b.m01, b.m02, b.m03, b.m10, b.m11, b.m12, b.m13,
                       b.m20, b.m21, b.m22, b.m23, b.m30, b.m31, b.m32, b.m33};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(av[i], bv[i], tolerance) << "element " << i;
}

// The default tolerance absorbs the cosine of a quarter turn, which need not be exactly 0; tests
// on whole numbers pass 0.
void ExpectPoint(const CVector3& v, double x, double y, double z, double tolerance = 1e-15) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// An invertible matrix with a filled last column and last row, so code that assumes an affine
// matrix gives wrong results with it. Its determinant is 332.
const CMatrix4 kGeneral(2, 1, 0, 3, -1, 4, 2, 0, 0, 5, -2, 1, 7, -3, 6, 1);

TEST(Matrix4Test, RotateByZeroLeavesMatrixUnchanged) {
  CMatrix4 m = kGeneral;
  m.Rotate(0, 0, 0);
  ExpectSame(m, kGeneral);
}

// Each half fixes the order of one pair. With Y before X the first point would end at (0, 0, 1),
// and with X before Z the second would end at (0, 1, 0).
TEST(Matrix4Test, RotationsApplyZThenXThenY) {
  CMatrix4 m;
  m.Rotate(kPi / 2, kPi / 2, 0);
  CVector3 p(0, 1, 0);
  p.TransformPoint(m);
  ExpectPoint(p, 1, 0, 0);  // X takes y to z, then Y takes z to x

  CMatrix4 n;
  n.Rotate(CVector3(kPi / 2, 0, kPi / 2));
  CVector3 q(1, 0, 0);
  q.TransformPoint(n);
  ExpectPoint(q, 0, 0, 1);  // Z takes x to y, then X takes y to z
}

TEST(Matrix4Test, QuarterTurnAboutEachAxis) {
  struct Case {
    void (CMatrix4::*set)(double);
    CVector3 from, to;
  } const cases[] = {
      {&CMatrix4::SetRotationX, {0, 1, 0}, {0, 0, 1}}, {&CMatrix4::SetRotationX, {0, 0, 1}, {0, -1, 0}},
      {&CMatrix4::SetRotationY, {0, 0, 1}, {1, 0, 0}}, {&CMatrix4::SetRotationY, {1, 0, 0}, {0, 0, -1}},
      {&CMatrix4::SetRotationZ, {1, 0, 0}, {0, 1, 0}}, {&CMatrix4::SetRotationZ, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starting from a filled matrix shows that the setter replaces the old contents instead of
    // multiplying into them.
    CMatrix4 m = kGeneral;
    (m.*c.set)(kPi / 2);
    CVector3 p = c.from;
    p.TransformPoint(m);
    ExpectPoint(p, c.to.x, c.to.y, c.to.z);
  }
}

TEST(Matrix4Test, TranslateThenScale) {
  CMatrix4 m;
  m.Translate(CVector3(1, 2, 3));
  m.Scale(2, 3, 4);
  CVector3 p(1, 1, 1);
  p.TransformPoint(m);
  // (1 + 1) * 2, (1 + 2) * 3 and (1 + 3) * 4.
  ExpectPoint(p, 4, 9, 16, 0);
}

TEST(Matrix4Test, DeterminantAndInverse) {
  EXPECT_NEAR(kGeneral.Determinant(), 332, 1e-12);
  CMatrix4 inverse;
  inverse.SetInverse(kGeneral);
  ExpectSame(MultiplyMatrix4(kGeneral, inverse), CMatrix4(), 1e-15);
  ExpectSame(MultiplyMatrix4(inverse, kGeneral), CMatrix4(), 1e-15);

  // The second row is twice the first, so the determinant is 0 and the inverse falls back to a
  // copy.
  const CMatrix4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5);
  EXPECT_EQ(singular.Determinant(), 0);
  CMatrix4 copy;
  copy.SetInverse(singular);
  ExpectSame(copy, singular);
}

TEST(Matrix4Test, HomogeneousAndDirectionTransforms) {
  CMatrix4 m;
  m.Scale(2, 2, 2);
  m.Translate(10, 0, 0);
  // w weights the translation: x = 1 * 2 + 0.5 * 10 = 7. The result is not divided by w.
  const CVector4 h = TransformHomogeneous({1, 1, 1, 0.5}, m);
  EXPECT_EQ(h.x, 7);
  EXPECT_EQ(h.y, 2);
  EXPECT_EQ(h.z, 2);
  EXPECT_EQ(h.w, 0.5);

  CVector3 d(4, 6, 8);
  d.InverseTransformDirection(m);  // translation does not reach a direction
  ExpectPoint(d, 2, 3, 4);
}

TEST(Vector3Test, Arithmetic) {
  const CVector3 x(1, 0, 0), y(0, 1, 0);
  ExpectPoint(x.Cross(y), 0, 0, 1, 0);
  CVector3 c(2, 3, 4);
  // The product is written over its own left operand, so the old components must be kept until the
  // last one is computed.
  c.CrossAssign(CVector3(5, 6, 7));
  ExpectPoint(c, -3, 6, -3, 0);
  EXPECT_EQ(CVector3(1, 2, 3).Dot(CVector3(4, -5, 6)), 12);

  CVector3 sum(1, 2, 3);
  sum += CVector3(1, 1, 1);
  ExpectPoint(sum - CVector3(2, 3, 4), 0, 0, 0, 0);
  ExpectPoint(sum.Negated(), -2, -3, -4, 0);
  EXPECT_FALSE(sum != CVector3(2, 3, 4));
  EXPECT_TRUE(sum != CVector3(2, 3, 4.5));

  // A vector this short is left unscaled instead of being blown up to unit length.
  CVector3 tiny(1e-8, 0, 0);
  tiny.Normalize();
  ExpectPoint(tiny, 1e-8, 0, 0, 0);
  CVector3 v(0, 3, 4);
  v.Normalize();
  ExpectPoint(v, 0, 0.6, 0.8);
}

}  // namespace
}  // namespace kvq
