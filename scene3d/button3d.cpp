#include "scene3d/button3d.h"

namespace kvq {
namespace {

constexpr int kRepeatDelay = 500;
constexpr int kRepeatInterval = 100;

}  // namespace

CButton3D::CButton3D(const CFilePath& scriptPath, const CCommandValue& command, const std::string& groups)
    : CFocusControl3DOn<CButtonNode>(0.0, 0.0, 0, scriptPath, command, true, 0, kRepeatDelay, kRepeatInterval) {
  SetGroup(groups);
}

}  // namespace kvq
