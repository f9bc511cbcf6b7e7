/*
 * Composes 2D affine transforms and applies them to vectors. Rotate, Translate and Scale each
 * build a one-step matrix and append it through Multiply, which, like PreMultiply, ends in
 * SetProduct. Vectors read the finished matrix by columns, with a third component of 1 for points
 * and 0 for directions. Every CMatrix3 constructor calls BuildSineTable, so that call comes before
 * Rotate's LookupSineCosine.
 */
#include "foundation/matrix3.h"

#include <cmath>

#include "foundation/geometry_math.h"
#include "foundation/sine_table.h"

namespace kvq {

CMatrix3::CMatrix3() {
  BuildSineTable();
  SetIdentity();
}

CMatrix3::CMatrix3(const CMatrix3& other) {
  BuildSineTable();
  *this = other;
}

CMatrix3& CMatrix3::operator=(const CMatrix3& other) {
  if (this == &other) return *this;
  m00 = other.m00; m01 = other.m01; m02 = other.m02;
  m10 = other.m10; m11 = other.m11; m12 = other.m12;
  m20 = other.m20; m21 = other.m21; m22 = other.m22;
  return *this;
}

void CMatrix3::SetIdentity() {
  m00 = 1; m01 = 0; m02 = 0;
  m10 = 0; m11 = 1; m12 = 0;
  m20 = 0; m21 = 0; m22 = 1;
}

// Computes into locals first, so a or b may be this matrix.
void CMatrix3::SetProduct(const CMatrix3& a, const CMatrix3& b) {
  const double r00 = Dot3(a.m00, a.m01, a.m02, b.m00, b.m10, b.m20);
  const double r01 = Dot3(a.m00, a.m01, a.m02, b.m01, b.m11, b.m21);
  const double r02 = Dot3(a.m00, a.m01, a.m02, b.m02, b.m12, b.m22);
  const double r10 = Dot3(a.m10, a.m11, a.m12, b.m00, b.m10, b.m20);
  const double r11 = Dot3(a.m10, a.m11, a.m12, b.m01, b.m11, b.m21);
  const double r12 = Dot3(a.m10, a.m11, a.m12, b.m02, b.m12, b.m22);
  const double r20 = Dot3(a.m20, a.m21, a.m22, b.m00, b.m10, b.m20);
  const double r21 = Dot3(a.m20, a.m21, a.m22, b.m01, b.m11, b.m21);
  const double r22 = Dot3(a.m20, a.m21, a.m22, b.m02, b.m12, b.m22);
  m00 = r00; m01 = r01; m02 = r02;
  m10 = r10; m11 = r11; m12 = r12;
  m20 = r20; m21 = r21; m22 = r22;
}

void CMatrix3::Multiply(const CMatrix3& m) { SetProduct(*this, m); }

void CMatrix3::PreMultiply(const CMatrix3& m) { SetProduct(m, *this); }

// A positive angle takes (1, 0) to (c, -s), so a quarter turn gives (0, -1). This is the opposite
// sense to CMatrix4::SetRotationZ.
void CMatrix3::Rotate(double radians) {
  double s, c;
  LookupSineCosine(radians, s, c);
  CMatrix3 r;
  r.m00 = c; r.m01 = -s;
  r.m10 = s; r.m11 = c;
  Multiply(r);
}

// The offset is added after what the matrix already does: Scale(2, 2) then Translate(3, 0) takes
// (1, 0) to (5, 0), while the reverse order gives (8, 0).
void CMatrix3::Translate(double x, double y) {
  CMatrix3 t;
  t.m20 = x;
  t.m21 = y;
  Multiply(t);
}

void CMatrix3::Scale(double sx, double sy) {
  CMatrix3 s;
  s.m00 = sx;
  s.m11 = sy;
  Multiply(s);
}

void CMatrix3::ClearTranslation() { m20 = m21 = 0; }

void CMatrix3::ResetLinear() {
  m00 = m11 = 1;
  m01 = m10 = 0;
}

void CMatrix3::SetInverse(const CMatrix3& m) {
  // Cofactors of the first row give the determinant.
  const long double c00 = Det2(m.m11, m.m12, m.m21, m.m22);
  const long double c01 = -Det2(m.m10, m.m12, m.m20, m.m22);
  const long double c02 = Det2(m.m10, m.m11, m.m20, m.m21);
  const long double det = m.m00 * c00 + m.m01 * c01 + m.m02 * c02;
  // Only an exact zero is caught; a nearly singular matrix is still divided and can give very
  // large elements.
  if (det == 0) {
    *this = m;
    return;
  }
  // The first row's cofactors fill the first column, since the adjugate is transposed. All nine
  // results wait in locals, so m may be this matrix.
  const double r00 = c00 / det;
  const double r01 = -Det2(m.m01, m.m02, m.m21, m.m22) / det;
  const double r02 = Det2(m.m01, m.m02, m.m11, m.m12) / det;
  const double r10 = c01 / det;
  const double r11 = Det2(m.m00, m.m02, m.m20, m.m22) / det;
  const double r12 = -Det2(m.m00, m.m02, m.m10, m.m12) / det;
  const double r20 = c02 / det;
  const double r21 = -Det2(m.m00, m.m01, m.m20, m.m21) / det;
  const double r22 = Det2(m.m00, m.m01, m.m10, m.m11) / det;
  m00 = r00; m01 = r01; m02 = r02;
  m10 = r10; m11 = r11; m12 = r12;
  m20 = r20; m21 = r21; m22 = r22;
}

// The axes are the rows of the linear part: (3, 4) has length 5 and becomes (0.6, 0.8). Both
// lengths are tested before either row changes, so the matrix is never left half normalized.
void CMatrix3::NormalizeAxes() {
  const double lx = std::hypot(m00, m01);
  const double ly = std::hypot(m10, m11);
  if (lx < kGeometryEpsilon || ly < kGeometryEpsilon) return;
  m00 /= lx; m01 /= lx;
  m10 /= ly; m11 /= ly;
}

CVector2::CVector2() : CVector2(0.0, 0.0) {}

CVector2::CVector2(double x, double y) : x(x), y(y) { BuildSineTable(); }

CVector2::CVector2(CIntPoint p) : CVector2(static_cast<double>(p.x), static_cast<double>(p.y)) {}

double CVector2::Dot(const CVector2& v) const { return x * v.x + y * v.y; }

void CVector2::Normalize() {
  const double length = std::hypot(x, y);
  if (length == 0) return;
  x /= length;
  y /= length;
}

// The 1 brings in the translation row. The matrix's third column is not read, so there is no
// perspective divide.
CVector2 CVector2::Transformed(const CMatrix3& m) const {
  return CVector2(Dot3(x, y, 1, m.m00, m.m10, m.m20), Dot3(x, y, 1, m.m01, m.m11, m.m21));
}

void CVector2::Transform(const CMatrix3& m) { *this = Transformed(m); }

void CVector2::TransformDirection(const CMatrix3& m) {
  // The new x is held back because the y line still needs the old one.
  const double nx = Dot3(x, y, 0, m.m00, m.m10, m.m20);
  y = Dot3(x, y, 0, m.m01, m.m11, m.m21);
  x = nx;
}

void CVector2::InverseTransform(const CMatrix3& m) {
  CMatrix3 inverse;
  inverse.SetInverse(m);
  Transform(inverse);
}

}  // namespace kvq
