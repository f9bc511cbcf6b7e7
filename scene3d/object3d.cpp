#include "scene3d/object3d.h"

namespace kvq {

CObject3D::CObject3D(const CFilePath& scriptPath, const CCommandValue& command)
    : CScriptNode3D<CClassNode>(0.0, 0.0, 0, scriptPath, command) {}

}  // namespace kvq
