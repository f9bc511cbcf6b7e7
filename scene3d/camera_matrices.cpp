/*
 * Builds the matrices that take a row vector from world to camera space, then to clip space, then
 * to screen pixels. Both projections map depth from near to far onto 0 to 1, which the viewport
 * stretches to its own depth range.
 */
#include "scene3d/camera_matrices.h"

#include <cmath>

namespace kvq {

namespace {

CMatrix4 Zero() {
  CMatrix4 m;
  // Relies on a new matrix having zeros everywhere off the diagonal.
  m.m00 = m.m11 = m.m22 = m.m33 = 0;
  return m;
}

}  // namespace

CMatrix4 MakePerspectiveMatrix(double nearZ, double farZ, double fov, double aspect) {
  const double c = 1 / std::tan(fov * 0.5);
  // The angle is in radians, and near and far must differ. With near 1 and far 101, q is 1.01:
  // depth 1 gives 0, and depth 101 gives 101, which the divide by w (the depth, through m23) makes
  // 1.
  const double q = farZ / (farZ - nearZ);
  CMatrix4 m = Zero();
  m.m00 = c / aspect;
  m.m11 = c;
  m.m22 = q;
  m.m23 = 1;
  m.m32 = -nearZ * q;
  return m;
}

CMatrix4 MakeOrthoMatrix(double width, double height, double nearZ, double farZ) {
  CMatrix4 m = Zero();
  m.m00 = 2 / width;
  m.m11 = 2 / height;
  m.m22 = 1 / (farZ - nearZ);
  m.m32 = nearZ / (nearZ - farZ);
  m.m33 = 1;
  return m;
}

CMatrix4 MakeLookAtMatrix(const CVector3& eye, const CVector3& target, const CVector3& up) {
  CVector3 zaxis = target - eye;
  zaxis.Normalize();
  // Up must not be parallel to the view direction, nor eye equal target, or an axis has no length
  // to normalize.
  CVector3 xaxis = up.Cross(zaxis);
  xaxis.Normalize();
  const CVector3 yaxis = zaxis.Cross(xaxis);
  return CMatrix4(xaxis.x, yaxis.x, zaxis.x, 0,
                  xaxis.y, yaxis.y, zaxis.y, 0,
                  xaxis.z, yaxis.z, zaxis.z, 0,
                  -xaxis.Dot(eye), -yaxis.Dot(eye), -zaxis.Dot(eye), 1);
}

CMatrix4 MakeViewportMatrix(double x, double y, double width, double height, double minZ, double maxZ) {
  CMatrix4 m = Zero();
  m.m00 = width * 0.5;
  // For 800 by 600 at (0, 0), the centre lands on (400, 300) and projected y 1 on row 0.
  m.m11 = -height * 0.5;
  m.m22 = maxZ - minZ;
  m.m30 = x + width * 0.5;
  m.m31 = y + height * 0.5;
  m.m32 = minZ;
  m.m33 = 1;
  return m;
}

}  // namespace kvq
