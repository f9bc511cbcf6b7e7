#pragma once

#include "foundation/point.h"

namespace kvq {

// 3 x 3 matrix of the 2D draw transforms, row-vector convention: a point
// (x, y) maps to (x m00 + y m10 + m20, x m01 + y m11 + m21), so translation
// sits in the last row and A x B applies A first.
class CMatrix3 {
 public:
  CMatrix3();
  CMatrix3(const CMatrix3& other);
  CMatrix3& operator=(const CMatrix3& other);
  virtual ~CMatrix3() = default;

  void SetIdentity();
  // this := this x m.
  void Multiply(const CMatrix3& m);
  // this := m x this.
  void PreMultiply(const CMatrix3& m);
  // Each appends its transform: this := this x R (or T, or S).
  void Rotate(double radians);
  void Translate(double x, double y);
  void Scale(double sx, double sy);
  void ClearTranslation();
  // Identity linear part, translation kept.
  void ResetLinear();
  // this := inverse of m; a singular m (determinant exactly 0) is copied.
  void SetInverse(const CMatrix3& m);
  // Scales both axes to unit length; nothing when either is (nearly) zero.
  void NormalizeAxes();

  double m00, m01, m02;
  double m10, m11, m12;
  double m20, m21, m22;

 private:
  void SetProduct(const CMatrix3& a, const CMatrix3& b);
};

class CVector2 {
 public:
  CVector2();
  CVector2(double x, double y);
  // From an integer point.
  explicit CVector2(CIntPoint p);
  CVector2(const CVector2&) = default;
  CVector2& operator=(const CVector2&) = default;
  virtual ~CVector2() = default;

  double Dot(const CVector2& v) const;
  // Unit length; a zero vector stays zero.
  void Normalize();
  CVector2 Transformed(const CMatrix3& m) const;
  void Transform(const CMatrix3& m);
  // By the linear part only.
  void TransformDirection(const CMatrix3& m);
  // By the inverse of m (CMatrix3::SetInverse, so a singular m maps by m).
  void InverseTransform(const CMatrix3& m);

  double x, y;
};

}  // namespace kvq
