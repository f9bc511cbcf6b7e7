#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/easing.h"
#include "foundation/file_path.h"

namespace kvq {

class CAction;
class CCommandValue;
class CNodeBase;
class CVariant;
struct CNumberSettings;

// The 3D placement every 3D creation command sets on its node, in the node's units (radians
// and factors).
struct CPlacement3D {
  double x = 0, y = 0, z = 0;
  double sx = 1, sy = 1, sz = 1;
  double rx = 0, ry = 0, rz = 0;
  bool sorted = false;
  int32_t sortKey = 0;
  int32_t hitDetail = 1;
};

// Makes the 3D stage, the 3D nodes and their motions for the 3D commands; the 3D layer
// provides it, so that the compiler never depends on the renderer the nodes feed.
class CNode3DMaker {
 public:
  virtual ~CNode3DMaker() = default;
  virtual std::unique_ptr<CNodeBase> MakeStage(int32_t z, int32_t width, int32_t height, int32_t originX,
                                               int32_t originY, bool orthographic, int32_t renderMode) const = 0;
  virtual std::unique_ptr<CNodeBase> MakeNode() const = 0;
  // The class the command names runs on the node, looked up in the script of the path.
  virtual std::unique_ptr<CNodeBase> MakeObject(const CFilePath& scriptPath, const CCommandValue& command) const = 0;
  virtual std::unique_ptr<CNodeBase> MakeButton(const CFilePath& scriptPath, const CCommandValue& command,
                                                const std::string& groups) const = 0;
  virtual std::unique_ptr<CNodeBase> MakeImage(const CFilePath& image, int32_t renderMode, int32_t blend,
                                               bool sampling, bool backShown) const = 0;
  virtual std::unique_ptr<CNodeBase> MakeColor(float width, float height, uint32_t colour, int32_t renderMode,
                                               int32_t blend) const = 0;
  virtual std::unique_ptr<CNodeBase> MakeModel(const CFilePath& model, int32_t renderMode, int32_t blend) const = 0;
  virtual std::unique_ptr<CNodeBase> MakeAnimation(const CFilePath& definition, int32_t interval, bool loop,
                                                   int32_t blend, bool sampling, bool silent) const = 0;
  virtual std::unique_ptr<CNodeBase> MakeNumber(const CNumberSettings& settings, int32_t blend,
                                                bool sampling) const = 0;
  // Sets the placement on a node the maker made.
  virtual void Place(CNodeBase& node, const CPlacement3D& placement) const = 0;
  // The origin action of a new 3D picture.
  virtual std::unique_ptr<CAction> MakeOrigin(const CVariant& x, const CVariant& y) const = 0;
  virtual std::unique_ptr<CAction> MakeMove(uint32_t time, const CVariant& x, const CVariant& y, const CVariant& z,
                                            bool relative, EasingFunction step) const = 0;
  // Factors.
  virtual std::unique_ptr<CAction> MakeZoom(uint32_t time, double sx, double sy, double sz, bool relative,
                                            EasingFunction step) const = 0;
  // Degrees.
  virtual std::unique_ptr<CAction> MakeRotate(uint32_t time, double rx, double ry, double rz, bool relative,
                                              EasingFunction step) const = 0;
};

// Without a maker the 3D commands check their arguments, make plain nodes and no motions.
void SetNode3DMaker(const CNode3DMaker* maker);
const CNode3DMaker* GetNode3DMaker();

}  // namespace kvq
