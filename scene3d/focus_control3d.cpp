/*
 * Creates the focus control with a zero 2D placement, leaving the focus flag and order to the
 * reused 2D control.
 */
#include "scene3d/focus_control3d.h"

namespace kvq {

CFocusControl3D::CFocusControl3D(const CFilePath& scriptPath, const CCommandValue& command, bool keyFocus,
                                 int focusOrder)
    : CFocusControl3DOn<CControlNode>(0.0, 0.0, 0, scriptPath, command, keyFocus, focusOrder) {}

}  // namespace kvq
