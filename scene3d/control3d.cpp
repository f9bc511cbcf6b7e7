/*
 * Creates the script object with a zero 2D placement, passing the script and command on.
 */
#include "scene3d/control3d.h"

namespace kvq {

CControl3D::CControl3D(const CFilePath& scriptPath, const CCommandValue& command)
    : CControl3DOn<CObjectNode>(0.0, 0.0, 0, scriptPath, command) {}

}  // namespace kvq
