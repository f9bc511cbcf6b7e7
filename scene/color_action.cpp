/*
 * Fades a node's colour: Start takes the colour found at that moment as the beginning, and Update
 * advances the tween and writes the mix back.
 */
#include "scene/color_action.h"

#include "scene/node_base.h"
#include "scene/node_interfaces.h"

namespace kvq {

CColorAction::CColorAction(uint32_t duration, uint32_t color, EasingFunction easing)
    : CTweenAction<>(duration, easing, 1), m_target(color) {}

bool CColorAction::Start(CNodeBase& node) {
  CColorInterface* color = node.GetColorInterface();
  if (!color) return true;
  m_start = color->GetColor();
  m_end = m_target;
  if (!IsRunning()) color->SetColor(m_end);
  return true;
}

void CColorAction::Update(CNodeBase& node, uint32_t ms) {
  Tween().Advance(ms);
  CColorInterface* color = node.GetColorInterface();
  if (!color) return;
  uint32_t mixed = 0;
  // Interpolating the whole 32-bit value would carry from one channel into the next; the mask
  // keeps each result within its own byte.
  for (int shift = 0; shift < 32; shift += 8) {
    const int from = static_cast<int>((m_start >> shift) & 0xFFu);
    const int to = static_cast<int>((m_end >> shift) & 0xFFu);
    mixed |= static_cast<uint32_t>(Tween().InterpolateInt(from, to) & 0xFF) << shift;
  }
  color->SetColor(mixed);
}

}  // namespace kvq
