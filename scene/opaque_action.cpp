#include "scene/opaque_action.h"

#include "scene/node_base.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kOpaqueActionFile = 20235;
constexpr int kLineStartWord = 64;
constexpr int kLineStartType = 68;
constexpr int kLineCheckWord = 38;
constexpr int kLineCheckType = 42;

}  // namespace

COpaqueAction::COpaqueAction(uint32_t duration, const CVariant& target, bool relative, EasingFunction easing)
    : CTweenAction<>(duration, easing, 1), m_target(target), m_relative(relative) {}

COpaqueAction::COpaqueAction(uint32_t duration, double opacity, bool relative, EasingFunction easing)
    : COpaqueAction(duration, MakePercentVariant(opacity * 100.0), relative, easing) {}

void COpaqueAction::CheckValue(const CVariant& value) {
  if (value.GetKind() == kKindPercent) return;
  if (value.GetKind() != kKindString) RaiseScriptSyntaxError(kOpaqueActionFile, kLineCheckType);
  if (value.GetString() != "Intact") RaiseScriptSyntaxError(kOpaqueActionFile, kLineCheckWord);
}

bool COpaqueAction::Start(CNodeBase& node) {
  m_start = node.GetAlpha();
  if (m_target.GetKind() == kKindPercent) {
    m_end = m_target.GetDouble() * 0.01 + (m_relative ? m_start : 0.0);
  } else if (m_target.GetKind() != kKindString) {
    RaiseScriptInternalError(kOpaqueActionFile, kLineStartType);
  } else if (m_target.GetString() != "Intact") {
    RaiseScriptInternalError(kOpaqueActionFile, kLineStartWord);
  } else {
    m_end = m_start;
  }
  return true;
}

void COpaqueAction::Update(CNodeBase& node, uint32_t ms) {
  node.SetAlpha(AdvanceBetween(ms, m_start, m_end));
}

}  // namespace kvq
