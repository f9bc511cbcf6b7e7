/*
 * Animates a node's two scale factors between end points fixed when the action starts. Start reads
 * the node's current scale and size and turns each target into an end scale; Update then moves the
 * tween on and writes the blended pair back. Targets stay in their given form until then, so a
 * relative one builds on the scale found at that moment.
 */
#include "scene/zoom_action.h"

#include "scene/node_base.h"
#include "scene/target_check.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kZoomActionFile = 20257;

// Each axis has its own refusal for the start and for the check, so a raised error tells which of
// the four places refused the target.
constexpr CTargetRefusals kZoomStartX{kZoomActionFile, 88, 92};
constexpr CTargetRefusals kZoomStartY{kZoomActionFile, 110, 114};
constexpr CTargetRefusals kZoomCheckX{kZoomActionFile, 44, 48};
constexpr CTargetRefusals kZoomCheckY{kZoomActionFile, 60, 64};

// The end scale of one axis: a size in pixels over the node's own size (no
// change for a size of 0), a percent, or the start for "Intact".
double AxisEnd(const CVariant& target, double start, bool relative, int32_t size, const CTargetRefusals& refusals) {
  // Relative targets add to the start scale. For a size of 200 and a start of 0.5, 100 pixels end
  // at 0.5, or at 1.0 when relative; the pixels are divided by the unscaled size.
  const double base = relative ? start : 0.0;
  switch (target.GetKind()) {
    case kKindInt:
    case kKindFloat: {
      if (size == 0) return start;
      const double pixels = target.GetKind() == kKindInt ? target.GetInt() : target.GetDouble();
      return base + pixels / size;
    }
    case kKindPercent:
      // 150 percent ends at 1.5, or at 2.0 when relative to a start of 0.5.
      return base + target.GetDouble() * 0.01;
    case kKindString:
      if (!IsIntact(target.GetString())) RaiseScriptInternalError(refusals.fileCode, refusals.wordLine);
      return start;
    // The raise must not return, since no value follows it.
    default: RaiseScriptInternalError(refusals.fileCode, refusals.typeLine);
  }
}

}  // namespace

CZoomAction::CZoomAction(uint32_t duration, const CVariant& targetX, const CVariant& targetY, bool relativeX,
                         bool relativeY, EasingFunction easing)
    : CTweenAction<>(duration, easing, 1),
      m_targetX(targetX),
      m_targetY(targetY),
      m_relativeX(relativeX),
      m_relativeY(relativeY) {}

// AxisEnd multiplies percents by 0.01, so 0.5 is stored as 50 and comes back as 0.5, whatever the
// node's size.
CZoomAction::CZoomAction(uint32_t duration, double scaleX, double scaleY, EasingFunction easing)
    : CZoomAction(duration, MakePercentVariant(scaleX * 100.0), MakePercentVariant(scaleY * 100.0), false, false,
                  easing) {}

void CZoomAction::CheckX(const CVariant& value) { CheckNumberOrWord(value, IsIntact, kZoomCheckX); }

void CZoomAction::CheckY(const CVariant& value) { CheckNumberOrWord(value, IsIntact, kZoomCheckY); }

bool CZoomAction::Start(CNodeBase& node) {
  const CDoublePoint scale = node.GetScale();
  const CIntSize size = node.GetSize();
  m_startX = scale.x;
  m_startY = scale.y;
  m_endX = AxisEnd(m_targetX, scale.x, m_relativeX, size.width, kZoomStartX);
  m_endY = AxisEnd(m_targetY, scale.y, m_relativeY, size.height, kZoomStartY);
  return true;
}

void CZoomAction::Update(CNodeBase& node, uint32_t ms) {
  // Advance once, before both reads, so that the two axes share the same progress.
  Tween().Advance(ms);
  node.SetScale(Tween().Interpolate(m_startX, m_endX), Tween().Interpolate(m_startY, m_endY));
}

}  // namespace kvq
