/*
 * Draws a rectangle of one colour and tells the scene whether it shows, covers or is hit. Drawing
 * and these tests start from the same combined transform; a draw effect takes over the filling and
 * can turn a yes of each test into a no. Attached actions go to the effect slot, to the colour
 * motion or on to the base node, and UpdateActions advances the base node's motions first.
 */
#include "scene/color_node.h"

#include <algorithm>
#include <cmath>

#include "foundation/curves.h"
#include "graphics/fill_blended.h"
#include "scene/draw_effect.h"

namespace kvq {
namespace {

constexpr int32_t kLargestUncoveringSide = 31;

double ColorAlpha(uint32_t color) { return static_cast<double>(color >> 24) / 255.0; }

}  // namespace

CColorNode::CColorNode(double x, double y, int z, int32_t width, int32_t height, uint32_t color, BlendMode blend)
    : CNode(x, y, z), m_color(color), m_blend(blend), m_width(width), m_height(height) {}

CColorNode::CColorNode(const CColorNode& other)
    : CNode(other),
      CBlendInterface(),
      CColorInterface(),
      m_color(other.m_color),
      m_blend(other.m_blend),
      m_width(other.m_width),
      m_height(other.m_height) {}

CColorNode::~CColorNode() { Finalize(); }

std::unique_ptr<CNodeBase> CColorNode::Clone() const { return std::make_unique<CColorNode>(*this); }

void CColorNode::Finalize() {
  // The slots are dropped with this node as argument, so they go before the base part is
  // finalized.
  m_drawEffect.Drop(*this);
  m_colorMotion.Drop(*this);
  CNode::Finalize();
}

CIntRect CColorNode::GetDrawRect() const { return m_drawEffect.GetDrawRect({m_width, m_height}); }

void CColorNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  const CDrawTransform combined = CombineLocalTransform(transform);
  const BlendMode blend = static_cast<BlendMode>(m_blend);
  if (m_drawEffect) {
    m_drawEffect->Fill(target, m_color, combined, m_width, m_height, clip, blend);
  } else {
    FillBlended(target, m_color, combined, m_width, m_height, clip, blend);
  }
}

void CColorNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  AddDrawRectIfShown(transform);
}

bool CColorNode::HasContent(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible()) return false;
  CDrawTransform combined = CombineLocalTransform(transform);
  // The colour's alpha scales the node's opacity: 0x80 leaves 128 / 255, about half of it, and 0
  // leaves nothing.
  combined.opacity *= ColorAlpha(m_color);
  if (m_drawEffect && !m_drawEffect->ShowsContent(combined)) return false;
  return combined.IsVisible();
}

// In doubt the answer is false: a wrong yes would keep nodes that show through from being redrawn,
// a wrong no only costs drawing.
bool CColorNode::IsOpaque(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible()) return false;
  // Both sides have to be small for this: 31 by 31 does not count as covering, 32 by 1 still can.
  if (m_width <= kLargestUncoveringSide && m_height <= kLargestUncoveringSide) return false;
  CDrawTransform combined = CombineLocalTransform(transform);
  if (combined.HasRotation()) return false;
  combined.opacity *= ColorAlpha(m_color);
  // Products of fractions can miss 1.0 by a rounding error, hence a tolerance instead of an exact
  // comparison.
  if (std::fabs(combined.opacity - 1.0) >= kTransformEpsilon) return false;
  if (m_drawEffect && !m_drawEffect->Covers(combined)) return false;
  if (m_blend == kBlendNormal) return true;
  // Adding or subtracting white gives the same pixel whatever lies below.
  return (m_blend == kBlendAdd || m_blend == kBlendSub) && (m_color & 0xFFFFFFu) == 0xFFFFFFu;
}

bool CColorNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  // A forced test skips the hit mode but not visibility: a hidden node or a colour of alpha 0 is
  // not hit either way.
  if (!(forced || GetHitMode() != kHitNone) || !IsEffectivelyVisible()) return false;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (!combined.IsVisible() || (m_color >> 24) == 0) return false;
  if (m_drawEffect && !m_drawEffect->AllowsHits(combined)) return false;
  combined.InverseTransformPoint(x, y);
  // The point is now in the node's own coordinates, with the rectangle starting at (0, 0). Floor
  // takes -0.5 to -1 and so outside, where a cast would give 0; at width 10, 9.9 is inside and
  // 10.0 is not.
  const double px = std::floor(x);
  const double py = std::floor(y);
  const bool inRect = 0 <= px && px < m_width && 0 <= py && py < m_height;
  if (forced) return inRect;
  switch (GetHitMode()) {
    case kHitRect:
    case kHitDetail:
      return inRect;
    case kHitEllipse:
      return EllipseContainsPoint(0.0, 0.0, m_width, m_height, px, py);
    default:
      return false;
  }
}

void CColorNode::AttachAction(const CAction& action) {
  switch (action.GetKind()) {
    case kActionDrawEffect:
      if (m_drawEffect.Attach(action, *this)) SetDirtyFlag();
      return;
    case kActionColor:
      m_colorMotion.Attach(action, *this);
      return;
    default:
      CNode::AttachAction(action);
  }
}

void CColorNode::UpdateActions(int ms) {
  CNode::UpdateActions(ms);
  m_drawEffect.Update(*this, ms);
  m_colorMotion.Update(*this, *this, ms);
}

bool CColorNode::IsBusy(int type) const {
  if (CNode::IsBusy(type)) return true;
  return AsksAppearance(type) && (m_drawEffect.IsRunning() || m_colorMotion.IsRunning());
}

uint32_t CColorNode::GetRestTime(int type) const {
  const uint32_t longest = CNode::GetRestTime(type);
  if (!AsksAppearance(type)) return longest;
  // The motions run side by side, so the longest decides: rests of 200, 500 and 300 give 500.
  return std::max({longest, m_drawEffect.GetRestTime(), m_colorMotion.GetRestTime()});
}

void CColorNode::SetBlend(int blend) {
  if (blend == m_blend) return;
  m_blend = blend;
  SetDirtyFlag();
}

void CColorNode::SetColor(uint32_t color) {
  // A colour motion writes on every update; a step that gives the same colour must not cost a
  // redraw.
  if (color == m_color) return;
  m_color = color;
  SetDirtyFlag();
}

}  // namespace kvq
