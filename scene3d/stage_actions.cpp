/*
 * Drives a sub-stage over time. The fades plug into the value tween through ReadValue and
 * WriteValue, which pass the opacity to the subclass's getter and setter, while the hold stops the
 * script at Start and resumes it from Update.
 */
#include "scene3d/stage_actions.h"

namespace kvq {

CStageFadeAction::CStageFadeAction(uint32_t duration, double target, EasingFunction curve)
    : CValueTweenAction(duration, curve), m_target(target) {}

double CStageFadeAction::ReadValue(CNodeBase& node) const {
  auto* stage = dynamic_cast<CSubStageNode*>(&node);
  return stage ? GetOpacity(*stage) : 1.0;
}

void CStageFadeAction::WriteValue(CNodeBase& node, double value) const {
  if (auto* stage = dynamic_cast<CSubStageNode*>(&node)) SetOpacity(*stage, value);
}

double CTextAlphaAction::GetOpacity(CSubStageNode& stage) const {
  const CTextAlphaGroup* group = stage.GetTextAlphaGroup();
  // A stage without a text group reads as opaque, and SetOpacity drops the value.
  return group ? group->GetAlpha() : 1.0;
}

void CTextAlphaAction::SetOpacity(CSubStageNode& stage, double opacity) const {
  if (CTextAlphaGroup* group = stage.GetTextAlphaGroup()) group->SetAlpha(opacity);
}

bool CStageHoldAction::Start(CNodeBase& node) {
  if (auto* stage = dynamic_cast<CSubStageNode*>(&node)) stage->SetRunning(false);
  m_done = false;
  return true;
}

void CStageHoldAction::Update(CNodeBase& node, uint32_t ms) {
  Tween().Advance(ms);
  // m_done lets the script be resumed once per Start, so later updates cannot undo another stop.
  if (IsRunning() || m_done) return;
  if (auto* stage = dynamic_cast<CSubStageNode*>(&node)) stage->SetRunning(true);
  m_done = true;
}

}  // namespace kvq
