/*
 * Builds, combines and inverts 4 x 4 transforms and applies them to 3D vectors and homogeneous
 * points. The appending methods make a one-step matrix and pass it to Multiply, which assigns the
 * result of MultiplyMatrix4 back to this matrix. Determinant and SetInverse share the 2 x 2
 * minors, held in long double until the final conversion to double. CVector3 applies a matrix as a
 * point, with translation, or as a direction through the inverse, without it; TransformHomogeneous
 * is the path that keeps w.
 */
#include "foundation/matrix4.h"

#include <cmath>

#include "foundation/geometry_math.h"
#include "foundation/sine_table.h"

namespace kvq {
namespace {

// The 2 x 2 minors of the first two rows (s) and of the last two rows (c);
// the determinant and the adjugate are both built from them.
struct Minors {
  // Indices 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23, in both sets. Determinant
  // and SetInverse rely on this numbering.
  long double s0, s1, s2, s3, s4, s5;
  long double c0, c1, c2, c3, c4, c5;

  explicit Minors(const CMatrix4& m)
      : s0(Det2(m.m00, m.m01, m.m10, m.m11)), s1(Det2(m.m00, m.m02, m.m10, m.m12)),
        s2(Det2(m.m00, m.m03, m.m10, m.m13)), s3(Det2(m.m01, m.m02, m.m11, m.m12)),
        s4(Det2(m.m01, m.m03, m.m11, m.m13)), s5(Det2(m.m02, m.m03, m.m12, m.m13)),
        c0(Det2(m.m20, m.m21, m.m30, m.m31)), c1(Det2(m.m20, m.m22, m.m30, m.m32)),
        c2(Det2(m.m20, m.m23, m.m30, m.m33)), c3(Det2(m.m21, m.m22, m.m31, m.m32)),
        c4(Det2(m.m21, m.m23, m.m31, m.m33)), c5(Det2(m.m22, m.m23, m.m32, m.m33)) {}

  // Expands along the first two rows: each s minor meets the c minor of the two columns it leaves
  // out, so the indices add up to 5. The pairs 02 and 13 have an odd column sum and take the minus
  // sign.
  long double Determinant() const {
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  }
};

// Writes the plane rotation (c, s; -s, c) into the four given elements.
void PlaceRotation(double radians, double& c1, double& s, double& minusS, double& c2) {
  double sine, cosine;
  LookupSineCosine(radians, sine, cosine);
  // The two cosine elements are equal; only the position of s and minusS decides the direction of
  // the turn.
  c1 = c2 = cosine;
  s = sine;
  minusS = -sine;
}

}  // namespace

CMatrix4::CMatrix4() {
  BuildSineTable();
  SetIdentity();
}

CMatrix4::CMatrix4(double a00, double a01, double a02, double a03,
                   double a10, double a11, double a12, double a13,
                   double a20, double a21, double a22, double a23,
                   double a30, double a31, double a32, double a33)
    : m00(a00), m01(a01), m02(a02), m03(a03),
      m10(a10), m11(a11), m12(a12), m13(a13),
      m20(a20), m21(a21), m22(a22), m23(a23),
      m30(a30), m31(a31), m32(a32), m33(a33) {
  BuildSineTable();
}

CMatrix4::CMatrix4(const CMatrix4& other) {
  BuildSineTable();
  *this = other;
}

CMatrix4& CMatrix4::operator=(const CMatrix4& other) {
  if (this == &other) return *this;
  m00 = other.m00; m01 = other.m01; m02 = other.m02; m03 = other.m03;
  m10 = other.m10; m11 = other.m11; m12 = other.m12; m13 = other.m13;
  m20 = other.m20; m21 = other.m21; m22 = other.m22; m23 = other.m23;
  m30 = other.m30; m31 = other.m31; m32 = other.m32; m33 = other.m33;
  return *this;
}

void CMatrix4::SetIdentity() {
  *this = CMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void CMatrix4::SetRotationX(double radians) {
  // PlaceRotation writes four elements only, so the other twelve must be set to identity first. A
  // quarter turn about x takes +y to +z.
  SetIdentity();
  PlaceRotation(radians, m11, m12, m21, m22);
}

void CMatrix4::SetRotationY(double radians) {
  SetIdentity();
  // The sine goes to m20 and its negative to m02, the reverse of the other two axes' layout. This
  // keeps the cyclic sense: a quarter turn takes +z to +x.
  PlaceRotation(radians, m00, m20, m02, m22);
}

void CMatrix4::SetRotationZ(double radians) {
  SetIdentity();
  // A quarter turn takes +x to +y.
  PlaceRotation(radians, m00, m01, m10, m11);
}

CMatrix4 MultiplyMatrix4(const CMatrix4& a, const CMatrix4& b) {
  // All sixteen products are computed into a new matrix before a caller can assign it, so a, b and
  // the target may be the same object.
  return CMatrix4(
      Dot4(a.m00, a.m01, a.m02, a.m03, b.m00, b.m10, b.m20, b.m30),
      Dot4(a.m00, a.m01, a.m02, a.m03, b.m01, b.m11, b.m21, b.m31),
      Dot4(a.m00, a.m01, a.m02, a.m03, b.m02, b.m12, b.m22, b.m32),
      Dot4(a.m00, a.m01, a.m02, a.m03, b.m03, b.m13, b.m23, b.m33),
      Dot4(a.m10, a.m11, a.m12, a.m13, b.m00, b.m10, b.m20, b.m30),
      Dot4(a.m10, a.m11, a.m12, a.m13, b.m01, b.m11, b.m21, b.m31),
      Dot4(a.m10, a.m11, a.m12, a.m13, b.m02, b.m12, b.m22, b.m32),
      Dot4(a.m10, a.m11, a.m12, a.m13, b.m03, b.m13, b.m23, b.m33),
      Dot4(a.m20, a.m21, a.m22, a.m23, b.m00, b.m10, b.m20, b.m30),
      Dot4(a.m20, a.m21, a.m22, a.m23, b.m01, b.m11, b.m21, b.m31),
      Dot4(a.m20, a.m21, a.m22, a.m23, b.m02, b.m12, b.m22, b.m32),
      Dot4(a.m20, a.m21, a.m22, a.m23, b.m03, b.m13, b.m23, b.m33),
      Dot4(a.m30, a.m31, a.m32, a.m33, b.m00, b.m10, b.m20, b.m30),
      Dot4(a.m30, a.m31, a.m32, a.m33, b.m01, b.m11, b.m21, b.m31),
      Dot4(a.m30, a.m31, a.m32, a.m33, b.m02, b.m12, b.m22, b.m32),
      Dot4(a.m30, a.m31, a.m32, a.m33, b.m03, b.m13, b.m23, b.m33));
}

void CMatrix4::Multiply(const CMatrix4& m) { *this = MultiplyMatrix4(*this, m); }

void CMatrix4::Translate(double x, double y, double z) {
  CMatrix4 t;
  t.m30 = x; t.m31 = y; t.m32 = z;
  Multiply(t);
}

void CMatrix4::Translate(const CVector3& v) { Translate(v.x, v.y, v.z); }

void CMatrix4::Scale(double sx, double sy, double sz) {
  CMatrix4 s;
  s.m00 = sx; s.m11 = sy; s.m22 = sz;
  Multiply(s);
}

void CMatrix4::Scale(const CVector3& v) { Scale(v.x, v.y, v.z); }

void CMatrix4::Rotate(double ax, double ay, double az) {
  CMatrix4 rx, ry, rz;
  rx.SetRotationX(ax);
  ry.SetRotationY(ay);
  rz.SetRotationZ(az);
  // After the existing transform, the z turn acts first, then x, then y; changing the order
  // changes the result. With quarter turns for ax and az and ay zero, +x goes to +y by the z turn
  // and on to +z by the x turn.
  Multiply(MultiplyMatrix4(MultiplyMatrix4(rz, rx), ry));
}

void CMatrix4::Rotate(const CVector3& angles) { Rotate(angles.x, angles.y, angles.z); }

double CMatrix4::Determinant() const { return static_cast<double>(Minors(*this).Determinant()); }

void CMatrix4::SetInverse(const CMatrix4& m) {
  const Minors k(m);
  const long double det = k.Determinant();
  // The test is for exact zero, so a nearly singular matrix is still divided. Callers get no sign
  // that m was copied instead of inverted.
  if (det == 0) {
    *this = m;
    return;
  }
  // Adjugate from the minors, divided by the determinant.
  const auto adj = [det](long double a, long double ka, long double b, long double kb,
                         long double c, long double kc) {
    // The middle term carries the alternating sign; calls that negate a, b and c produce the
    // cofactors with a negative sign. For a diagonal of 2, 1, 1, 1, s0 is 2 and c5 is 1, so det is
    // 2 and the first element is 1 * 1 / 2 = 0.5.
    return static_cast<double>((a * ka - b * kb + c * kc) / det);
  };
  *this = CMatrix4(
      adj(m.m11, k.c5, m.m12, k.c4, m.m13, k.c3), adj(-m.m01, k.c5, -m.m02, k.c4, -m.m03, k.c3),
      adj(m.m31, k.s5, m.m32, k.s4, m.m33, k.s3), adj(-m.m21, k.s5, -m.m22, k.s4, -m.m23, k.s3),
      adj(-m.m10, k.c5, -m.m12, k.c2, -m.m13, k.c1), adj(m.m00, k.c5, m.m02, k.c2, m.m03, k.c1),
      adj(-m.m30, k.s5, -m.m32, k.s2, -m.m33, k.s1), adj(m.m20, k.s5, m.m22, k.s2, m.m23, k.s1),
      adj(m.m10, k.c4, m.m11, k.c2, m.m13, k.c0), adj(-m.m00, k.c4, -m.m01, k.c2, -m.m03, k.c0),
      adj(m.m30, k.s4, m.m31, k.s2, m.m33, k.s0), adj(-m.m20, k.s4, -m.m21, k.s2, -m.m23, k.s0),
      adj(-m.m10, k.c3, -m.m11, k.c1, -m.m12, k.c0), adj(m.m00, k.c3, m.m01, k.c1, m.m02, k.c0),
      adj(-m.m30, k.s3, -m.m31, k.s1, -m.m32, k.s0), adj(m.m20, k.s3, m.m21, k.s1, m.m22, k.s0));
}

CVector3::CVector3() : CVector3(0, 0, 0) {}

CVector3::CVector3(double x, double y, double z) : x(x), y(y), z(z) { BuildSineTable(); }

// Delegates to the component constructor, so copies also call BuildSineTable.
CVector3::CVector3(const CVector3& other) : CVector3(other.x, other.y, other.z) {}

CVector3& CVector3::operator=(const CVector3& other) {
  Set(other.x, other.y, other.z);
  return *this;
}

void CVector3::Set(double nx, double ny, double nz) {
  x = nx;
  y = ny;
  z = nz;
}

void CVector3::SetZero() { Set(0, 0, 0); }

CVector3& CVector3::operator+=(const CVector3& v) {
  Set(x + v.x, y + v.y, z + v.z);
  return *this;
}

CVector3 CVector3::operator-(const CVector3& v) const { return CVector3(x - v.x, y - v.y, z - v.z); }

CVector3 CVector3::Negated() const { return CVector3(-x, -y, -z); }

// Compares exactly, without a tolerance; a vector with a NaN component differs even from itself.
bool CVector3::operator!=(const CVector3& v) const { return x != v.x || y != v.y || z != v.z; }

double CVector3::Dot(const CVector3& v) const { return Dot3(x, y, z, v.x, v.y, v.z); }

CVector3 CVector3::Cross(const CVector3& v) const {
  // The middle component takes its columns as z, x instead of x, z, which supplies the minus sign
  // of the cross product. For example, (1, 0, 0) x (0, 1, 0) gives (0, 0, 1).
  return CVector3(static_cast<double>(Det2(y, z, v.y, v.z)),
                  static_cast<double>(Det2(z, x, v.z, v.x)),
                  static_cast<double>(Det2(x, y, v.x, v.y)));
}

void CVector3::CrossAssign(const CVector3& v) { *this = Cross(v); }

void CVector3::Normalize() {
  const double length = std::sqrt(Dot(*this));
  // Avoids dividing by a tiny length; such a vector keeps its value, so callers can't assume unit
  // length afterwards.
  if (length < kGeometryEpsilon) return;
  Set(x / length, y / length, z / length);
}

void CVector3::TransformPoint(const CMatrix4& m) {
  // The three arguments are evaluated before Set stores any of them, so each uses the old x, y and
  // z. The matrix's fourth column is ignored; a projection needs TransformHomogeneous.
  Set(Dot4(x, y, z, 1, m.m00, m.m10, m.m20, m.m30),
      Dot4(x, y, z, 1, m.m01, m.m11, m.m21, m.m31),
      Dot4(x, y, z, 1, m.m02, m.m12, m.m22, m.m32));
}

void CVector3::InverseTransformDirection(const CMatrix4& m) {
  CMatrix4 inverse;
  inverse.SetInverse(m);
  // Leaving out the inverse's last row drops its translation. When m is singular, SetInverse has
  // copied it, so the direction is mapped by m itself. The inverse is worked out anew on each
  // call.
  Set(Dot3(x, y, z, inverse.m00, inverse.m10, inverse.m20),
      Dot3(x, y, z, inverse.m01, inverse.m11, inverse.m21),
      Dot3(x, y, z, inverse.m02, inverse.m12, inverse.m22));
}

// Returns w undivided, so any perspective divide is left to the caller.
CVector4 TransformHomogeneous(const CVector4& v, const CMatrix4& m) {
  return {Dot4(v.x, v.y, v.z, v.w, m.m00, m.m10, m.m20, m.m30),
          Dot4(v.x, v.y, v.z, v.w, m.m01, m.m11, m.m21, m.m31),
          Dot4(v.x, v.y, v.z, v.w, m.m02, m.m12, m.m22, m.m32),
          Dot4(v.x, v.y, v.z, v.w, m.m03, m.m13, m.m23, m.m33)};
}

}  // namespace kvq
