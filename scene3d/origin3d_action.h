#pragma once

#include <memory>

#include "scene/action.h"
#include "script/values/variant.h"

// Places a 3D node's pivot at once from a number, a percentage of its local
// bounds or a word ("Center", "Left", "Right", "Middle", "Top", "Bottom",
// "Intact"); with the keep flag the node moves so that it stays in place.
namespace kvq {

class COrigin3DAction : public CAction {
 public:
  static constexpr int kTypeId = 50009;

  COrigin3DAction(const CVariant& x, const CVariant& y, bool keep);
  COrigin3DAction(const COrigin3DAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<COrigin3DAction>(*this); }
  int GetKind() const override { return kActionInstant; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupAny; }
  // Nothing for a node that is not 3D.
  void Apply(CNodeBase& node) const override;

 private:
  CVariant m_x;
  CVariant m_y;
  bool m_keep;
};

}  // namespace kvq
