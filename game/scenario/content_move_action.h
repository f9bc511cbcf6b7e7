#pragma once

#include <cstdint>
#include <memory>

#include "foundation/point.h"
#include "scene/move_action.h"

namespace kvq {

// The scenario's straight move, whose path belongs to the node's content rather than to its
// origin: when the origin shifts while the move runs (the reset after a "#" placement, which
// keeps the content in place), the path shifts with it. A timed "#" move thus puts the centre
// where the same move without time puts it.
class CContentMoveAction : public CMoveAction {
 public:
  using CMoveAction::CMoveAction;
  CContentMoveAction(const CContentMoveAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CContentMoveAction>(*this); }
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;

 private:
  CDoublePoint m_startOrigin;
};

}  // namespace kvq
