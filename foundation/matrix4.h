#pragma once

namespace kvq {

class CVector3;

// 4 x 4 matrix of the software 3D renderer, row-vector convention: a point
// (x, y, z) maps to (x, y, z, 1) x M, and A x B applies A first.
class CMatrix4 {
 public:
  CMatrix4();
  CMatrix4(double a00, double a01, double a02, double a03,
           double a10, double a11, double a12, double a13,
           double a20, double a21, double a22, double a23,
           double a30, double a31, double a32, double a33);
  CMatrix4(const CMatrix4& other);
  CMatrix4& operator=(const CMatrix4& other);
  virtual ~CMatrix4() = default;

  void SetIdentity();
  // Each setter makes a rotation about one axis (previous content dropped).
  void SetRotationX(double radians);
  void SetRotationY(double radians);
  void SetRotationZ(double radians);
  // this := this x m.
  void Multiply(const CMatrix4& m);
  // Each appends its transform to this matrix.
  void Translate(double x, double y, double z);
  void Translate(const CVector3& v);
  void Scale(double sx, double sy, double sz);
  void Scale(const CVector3& v);
  // this := this x (Rz x Rx x Ry).
  void Rotate(double ax, double ay, double az);
  void Rotate(const CVector3& angles);
  double Determinant() const;
  // this := inverse of m; a singular m (determinant exactly 0) is copied.
  void SetInverse(const CMatrix4& m);

  double m00, m01, m02, m03;
  double m10, m11, m12, m13;
  double m20, m21, m22, m23;
  double m30, m31, m32, m33;
};

// a x b.
CMatrix4 MultiplyMatrix4(const CMatrix4& a, const CMatrix4& b);

class CVector3 {
 public:
  CVector3();
  CVector3(double x, double y, double z);
  CVector3(const CVector3& other);
  CVector3& operator=(const CVector3& other);
  virtual ~CVector3() = default;

  void Set(double x, double y, double z);
  void SetZero();
  CVector3& operator+=(const CVector3& v);
  CVector3 operator-(const CVector3& v) const;
  CVector3 Negated() const;
  bool operator!=(const CVector3& v) const;

  double Dot(const CVector3& v) const;
  // this x v.
  CVector3 Cross(const CVector3& v) const;
  void CrossAssign(const CVector3& v);
  // Unit length; nothing when the vector is (nearly) zero.
  void Normalize();
  // (x, y, z, 1) x m.
  void TransformPoint(const CMatrix4& m);
  // (x, y, z, 0) x inverse(m).
  void InverseTransformDirection(const CMatrix4& m);

  double x, y, z;
};

// Homogeneous point: a plain record.
struct CVector4 {
  double x, y, z, w;
};

// (x, y, z, w) x m.
CVector4 TransformHomogeneous(const CVector4& v, const CMatrix4& m);

}  // namespace kvq
