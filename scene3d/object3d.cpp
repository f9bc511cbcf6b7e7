/*
 * Gives the class node's shared script machinery the error codes and decor queries it uses when it
 * runs as a 3D object. Both tables are built on first use and shared by all objects.
 */
#include "scene3d/object3d.h"

namespace kvq {

namespace {

// The 3D object reports every failure under its own source-file code.
constexpr int kObject3DCode = 20135;

}  // namespace

// The zeros fill the node class's own leading arguments; the place in the scene is set through the
// 3D side.
CObject3D::CObject3D(const CFilePath& scriptPath, const CCommandValue& command)
    : CScriptNode3D<CClassNode>(0.0, 0.0, 0, scriptPath, command) {}

const CClassNodeErrorSites& CObject3D::GetErrorSites() const {
  // The two endless-loop entries carry the same pair, so their reports look alike.
  static const CClassNodeErrorSites sites = {
      .attachNoRegistry = {kObject3DCode, 357},
      .attachNoFile = {kObject3DCode, 360},
      .attachNoClass = {kObject3DCode, 363},
      .evaluateNoRegistry = {kObject3DCode, 860},
      .evaluateNoValue = {kObject3DCode, 866},
      .runAtPath = {kObject3DCode, 620},
      .methodNoClass = {kObject3DCode, 1057},
      .methodMissing = {kObject3DCode, 1061},
      .startNoRegistry = {kObject3DCode, 1073},
      .startNoFile = {kObject3DCode, 1076},
      .startNoClass = {kObject3DCode, 1079},
      .endlessUpdate = {kObject3DCode, 1027},
      .endlessConstructor = {kObject3DCode, 1027},
  };
  return sites;
}

const CDecorBuiltins& CObject3D::GetBuiltins() const {
  static const std::unique_ptr<CDecorBuiltins> table = MakeDecorBuiltins(kObject3DCode, 160, 184);
  return *table;
}

}  // namespace kvq
