/*
 * Supplies the tween base class with its opacity end points, reading the node's current alpha and
 * writing each new one, while duration, easing and target are handed to the base.
 */
#include "scene/opaque_action.h"

#include "scene/node_base.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kOpaqueActionFile = 20235;
constexpr CTargetRefusals kOpaqueStart{kOpaqueActionFile, 64, 68};
constexpr CTargetRefusals kOpaqueCheck{kOpaqueActionFile, 38, 42};

}  // namespace

COpaqueAction::COpaqueAction(uint32_t duration, const CVariant& target, bool relative, EasingFunction easing)
    : CTargetTweenAction(duration, easing, target, relative, {false, true, 0.01}, kOpaqueStart) {}

// The fraction becomes a percent so both constructors share one path: 0.25 is passed on as 25
// percent.
COpaqueAction::COpaqueAction(uint32_t duration, double opacity, bool relative, EasingFunction easing)
    : COpaqueAction(duration, MakePercentVariant(opacity * 100.0), relative, easing) {}

// A plain number is refused, and the word must match exactly, so "intact" fails.
void COpaqueAction::CheckValue(const CVariant& value) {
  if (value.GetKind() == kKindPercent) return;
  if (value.GetKind() != kKindString) RaiseScriptSyntaxError(kOpaqueActionFile, kOpaqueCheck.typeLine);
  if (value.GetString() != "Intact") RaiseScriptSyntaxError(kOpaqueActionFile, kOpaqueCheck.wordLine);
}

double COpaqueAction::ReadValue(CNodeBase& node) const { return node.GetAlpha(); }

void COpaqueAction::WriteValue(CNodeBase& node, double value) const { node.SetAlpha(value); }

}  // namespace kvq
