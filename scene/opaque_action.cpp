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
    : CTargetTweenAction(duration, easing, target, relative, {false, 0.01},
                         {kOpaqueActionFile, kLineStartWord, kLineStartType}) {}

COpaqueAction::COpaqueAction(uint32_t duration, double opacity, bool relative, EasingFunction easing)
    : COpaqueAction(duration, MakePercentVariant(opacity * 100.0), relative, easing) {}

void COpaqueAction::CheckValue(const CVariant& value) {
  if (value.GetKind() == kKindPercent) return;
  if (value.GetKind() != kKindString) RaiseScriptSyntaxError(kOpaqueActionFile, kLineCheckType);
  if (value.GetString() != "Intact") RaiseScriptSyntaxError(kOpaqueActionFile, kLineCheckWord);
}

double COpaqueAction::ReadValue(CNodeBase& node) const { return node.GetAlpha(); }

void COpaqueAction::WriteValue(CNodeBase& node, double value) const { node.SetAlpha(value); }

}  // namespace kvq
