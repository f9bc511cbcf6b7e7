#pragma once

#include "foundation/matrix4.h"

// The builders of the renderer's view, projection and viewport matrices
// (row-vector convention). Camera space is left-handed, looking along +z;
// projected y points up and the viewport turns it down the screen.
namespace kvq {

CMatrix4 MakePerspectiveMatrix(double nearZ, double farZ, double fov, double aspect);
CMatrix4 MakeOrthoMatrix(double width, double height, double nearZ, double farZ);
CMatrix4 MakeLookAtMatrix(const CVector3& eye, const CVector3& target, const CVector3& up);
CMatrix4 MakeViewportMatrix(double x, double y, double width, double height, double minZ, double maxZ);

}  // namespace kvq
