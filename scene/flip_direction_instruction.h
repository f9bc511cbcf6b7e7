#pragma once

#include <memory>
#include <string>

#include "scene/action.h"

// FlipDirection: a picture node keeps a copy and, at once and after every
// update of its actions, mirrors its picture to face the direction of the
// last curve motion of a reference node: horizontally while that direction
// points left, vertically while it points down (-180..0 degrees).
namespace kvq {

class CFlipDirectionInstruction : public CAction {
 public:
  static constexpr int kTypeId = 50015;

  // The reference path is resolved from the node the base mode names; an
  // empty path takes the picture node itself.
  CFlipDirectionInstruction(const std::string& referencePath, int baseMode, bool flipH, bool flipV)
      : m_referencePath(referencePath), m_baseMode(baseMode), m_flipH(flipH), m_flipV(flipV) {}
  CFlipDirectionInstruction(const CFlipDirectionInstruction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CFlipDirectionInstruction>(*this); }
  int GetKind() const override { return kActionInstructionLike; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupAny; }
  // A path that names no node, also once its node has been deleted, is an
  // "Internal Error".
  void Apply(CNodeBase& node) const override;

 private:
  std::string m_referencePath;
  int m_baseMode;
  bool m_flipH;
  bool m_flipV;
};

}  // namespace kvq
