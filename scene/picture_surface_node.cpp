/*
 * Puts a draw effect slot in front of the plain surface node. Attached actions are offered to the
 * slot first, drawing and the drawn rectangle go through it, and busy state and rest time join its
 * answers with the base's.
 */
#include "scene/picture_surface_node.h"

#include <algorithm>

#include "graphics/image32.h"

namespace kvq {

CPictureSurfaceNode::CPictureSurfaceNode(double x, double y, int z, int blend, bool sampling)
    : CSurfaceNodeBase(x, y, z, blend, sampling) {}

CPictureSurfaceNode::CPictureSurfaceNode(const CPictureSurfaceNode& other) : CSurfaceNodeBase(other) {}

CIntRect CPictureSurfaceNode::GetDrawRect() const { return m_drawEffect.GetDrawRect(GetSize()); }

// Only an action the slot reports as another kind reaches the base, so an effect is not stored
// twice.
void CPictureSurfaceNode::AttachAction(const CAction& action) {
  if (m_drawEffect.AttachToNode(action, *this) == CDrawEffectSlot::kOtherKind) CSurfaceNodeBase::AttachAction(action);
}

bool CPictureSurfaceNode::IsBusy(int type) const {
  return CSurfaceNodeBase::IsBusy(type) || m_drawEffect.IsBusy(type);
}

// The longer of the two counts: 300 and 500 give 500.
uint32_t CPictureSurfaceNode::GetRestTime(int type) const {
  return std::max(CSurfaceNodeBase::GetRestTime(type), m_drawEffect.GetRestTime(type));
}

void CPictureSurfaceNode::DrawPicture(CImage32& target, const CImage32& picture, const CDrawTransform& combined,
                                      const CIntRect* source, const CIntRect* clip, bool flipH, bool flipV) const {
  m_drawEffect.DrawImage(target, picture, combined, source, clip, static_cast<BlendMode>(GetBlend()), GetSampling(), flipH,
                         flipV, GetColor());
}

}  // namespace kvq
