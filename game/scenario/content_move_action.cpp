/*
 * Moves a node along a tweened line, adding however far its origin has shifted since Start
 * recorded it.
 */
#include "game/scenario/content_move_action.h"

#include "scene/node_base.h"

namespace kvq {

bool CContentMoveAction::Start(CNodeBase& node) {
  m_startOrigin = node.GetOrigin();
  return CMoveAction::Start(node);
}

void CContentMoveAction::Update(CNodeBase& node, uint32_t ms) {
  Tween().Advance(ms);
  const CDoublePoint at = LinePoint();
  const CDoublePoint origin = node.GetOrigin();
  // Origin 10 at Start and 14 now puts line point 50 at 54.
  node.SetPosition(at.x + origin.x - m_startOrigin.x, at.y + origin.y - m_startOrigin.y);
}

}  // namespace kvq
