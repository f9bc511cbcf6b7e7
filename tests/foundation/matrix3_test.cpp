/*
 * Pins down the numeric behaviour of the sine table, the 3x3 matrix and the 2D vector. Angles are
 * cut down to one of 4096 table steps a turn, so the tests space their angles in steps and compare
 * exactly where the table holds 0 or 1. Points are row vectors with the translation in the third
 * row, so a transform called on a matrix acts after those called before it. Tolerances appear
 * where a division or a rounded sine takes part.
 */
#include "foundation/angles.h"
#include "foundation/matrix3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/sine_table.h"

namespace kvq {
namespace {

// One table step in radians, about 0.001534; a quarter turn is 1024 steps.
constexpr double kStep = 2 * kPi / 4096;

CMatrix3 MakeMatrix(double a00, double a01, double a02, double a10, double a11, double a12,
                    double a20, double a21, double a22) {
  CMatrix3 m;
  m.m00 = a00; m.m01 = a01; m.m02 = a02;
  m.m10 = a10; m.m11 = a11; m.m12 = a12;
  m.m20 = a20; m.m21 = a21; m.m22 = a22;
  return m;
}

// With the default tolerance of 0 the elements must be equal, though 0 and -0 still match; a NaN
// fails.
void ExpectSame(const CMatrix3& a, const CMatrix3& b, double tolerance = 0) {
  const double av[] = {a.m00, a.m01, a.m02, a.m10, a.m11, a.m12, a.m20, a.m21, a.m22};
  const double bv[] = {b.m00, b.m01, b.m02, b.m10, b.m11, b.m12, b.m20, b.m21, b.m22};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(av[i], bv[i], tolerance) << "element " << i;
}

// The cosine is read 1024 entries after the sine, so index 4095 needs entry 5119. The table
// therefore repeats its first quarter past the full turn: 5119 - 4096 = 1023.
TEST(SineTableTest, QuarterPointsAndCosineOffset) {
  const double* table = GetSineTable();
  EXPECT_EQ(table[0], 0.0);
  EXPECT_EQ(table[1024], 1.0);
  EXPECT_NEAR(table[2048], 0.0, 1e-15);
  EXPECT_EQ(table[5119], table[1023]);
  EXPECT_NEAR(table[300], std::sin(300 * kStep), 1e-15);
}

TEST(SineTableTest, LookupQuantisesAndWraps) {
  double s, c;
  LookupSineCosine(0.0, s, c);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(c, 1.0);
  // Less than one step truncates to index 0, in both directions.
  LookupSineCosine(0.9 * kStep, s, c);
  EXPECT_EQ(s, 0.0);
  LookupSineCosine(-0.9 * kStep, s, c);
  EXPECT_EQ(s, 0.0);
  // Minus one step wraps to the last index of the turn.
  LookupSineCosine(-1.5 * kStep, s, c);
  EXPECT_EQ(s, GetSineTable()[4095]);
  EXPECT_EQ(c, GetSineTable()[4095 + 1024]);
  // Whole turns wrap to the same index.
  double s2, c2;
  // 4 * kPi is 8192 steps, so this is step 8193.25, which truncates to 8193 and wraps to 1, the
  // index 1.25 gives. The quarter step keeps rounding in the sum from crossing a step boundary.
  LookupSineCosine(1.25 * kStep + 4 * kPi, s2, c2);
  LookupSineCosine(1.25 * kStep, s, c);
  EXPECT_EQ(s, s2);
  EXPECT_EQ(c, c2);
}

TEST(SineTableTest, AnglesBeyondIntegerRangeStayInTheTable) {
  const double angles[] = {1e300, -1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double angle : angles) {
    // Starting at 2 makes the test fail if the lookup leaves an output unwritten; a NaN result
    // fails the comparisons too.
    double s = 2, c = 2;
    LookupSineCosine(angle, s, c);
    EXPECT_LE(std::fabs(s), 1.0) << angle;
    EXPECT_LE(std::fabs(c), 1.0) << angle;
  }
}

TEST(Matrix3Test, RotateByZeroLeavesMatrixUnchanged) {
  CMatrix3 m = MakeMatrix(1.5, 2, 0, -3, 4, 0, 7, 8, 1);
  const CMatrix3 before = m;
  m.Rotate(0);
  ExpectSame(m, before);
  // Angles less than a step apart give the same matrix.
  CMatrix3 a, b;
  // 10.1 and 10.8 steps both truncate to index 10.
  a.Rotate(10 * kStep + 0.1 * kStep);
  b.Rotate(10 * kStep + 0.8 * kStep);
  ExpectSame(a, b);
}

TEST(Matrix3Test, RotationMapsRowVectorClockwiseInMathSense) {
  CMatrix3 m;
  m.Rotate(kPi / 2);
  const CVector2 p = CVector2(1, 0).Transformed(m);
  // The cosine comes from entry 2048, which is only near 0, while the sine is exactly 1.
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_EQ(p.y, -1);
}

TEST(Matrix3Test, TransformsApplyInCallOrder) {
  CMatrix3 m;
  m.Translate(10, 20);
  m.Scale(2, 2);
  const CVector2 p = CVector2(1, 1).Transformed(m);
  // (1 + 10) * 2 = 22 and (1 + 20) * 2 = 42: the scale reaches the translation as well.
  EXPECT_EQ(p.x, 22);
  EXPECT_EQ(p.y, 42);

  CMatrix3 scale, translate;
  scale.Scale(2, 2);
  translate.Translate(10, 20);
  CMatrix3 post = scale, pre = scale;
  post.Multiply(translate);    // scale, then translate
  pre.PreMultiply(translate);  // translate, then scale
  const CVector2 a = CVector2(1, 1).Transformed(post);
  const CVector2 b = CVector2(1, 1).Transformed(pre);
  EXPECT_EQ(a.x, 12);
  EXPECT_EQ(a.y, 22);
  EXPECT_EQ(b.x, 22);
  EXPECT_EQ(b.y, 42);
}

TEST(Matrix3Test, InverseUndoesTheMatrix) {
  const CMatrix3 m = MakeMatrix(2, 1, 0, -1, 3, 0, 5, -7, 1);
  CMatrix3 inverse;
  inverse.SetInverse(m);
  CMatrix3 product = m;
  product.Multiply(inverse);
  ExpectSame(product, CMatrix3(), 1e-15);
  // Inverting in place gives the same.
  CMatrix3 self = m;
  // Source and destination are one object here, so the inverse must not read elements it has
  // already overwritten.
  self.SetInverse(self);
  ExpectSame(self, inverse);
}

TEST(Matrix3Test, SingularMatrixIsCopiedByInverse) {
  // The row of zeros makes the determinant 0.
  const CMatrix3 singular = MakeMatrix(1, 2, 3, 0, 0, 0, 4, 5, 6);
  CMatrix3 inverse;
  inverse.SetInverse(singular);
  ExpectSame(inverse, singular);
  // So the inverse transform of a point maps it by the matrix itself.
  CVector2 p(1, 1);
  p.InverseTransform(singular);
  const CVector2 q = CVector2(1, 1).Transformed(singular);
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
}

TEST(Matrix3Test, NormalizeAxesRemovesScaleOnly) {
  CMatrix3 m;
  m.Scale(3, 0.5);
  // Rotating after scaling keeps the row lengths at 3 and 0.5; these are what the normalisation
  // must bring to 1.
  m.Rotate(0.7);
  m.Translate(4, 5);
  m.NormalizeAxes();
  EXPECT_NEAR(std::hypot(m.m00, m.m01), 1, 1e-15);
  EXPECT_NEAR(std::hypot(m.m10, m.m11), 1, 1e-15);
  EXPECT_EQ(m.m20, 4);
  EXPECT_EQ(m.m21, 5);

  CMatrix3 flat;
  // The first axis has length 0 and cannot be normalised. The second, of length 2, must then stay
  // as it is too.
  flat.Scale(0, 2);
  const CMatrix3 before = flat;
  flat.NormalizeAxes();
  ExpectSame(flat, before);
}

TEST(Vector2Test, TransformsAndNormalize) {
  CMatrix3 m;
  m.Scale(2, 3);
  m.Rotate(1.0);
  m.Translate(-4, 9);
  CVector2 p(CIntPoint{5, -2});
  p.Transform(m);
  p.InverseTransform(m);
  EXPECT_NEAR(p.x, 5, 1e-12);
  EXPECT_NEAR(p.y, -2, 1e-12);

  // A direction is moved without the translation, so it equals the difference of two transformed
  // points.
  CVector2 d(1, 1);
  d.TransformDirection(m);
  const CVector2 moved = CVector2(1, 1).Transformed(m);
  const CVector2 origin = CVector2(0, 0).Transformed(m);
  EXPECT_NEAR(d.x, moved.x - origin.x, 1e-12);
  EXPECT_NEAR(d.y, moved.y - origin.y, 1e-12);

  CVector2 zero;
  zero.Normalize();
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  CVector2 v(3, -4);
  v.Normalize();
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(v.y, -0.8);
  // 0.6 * 10 - 0.8 * 5 = 2.
  EXPECT_DOUBLE_EQ(v.Dot(CVector2(10, 5)), 2);
}

}  // namespace
}  // namespace kvq
