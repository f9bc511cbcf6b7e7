#include "scene/picture_surface_node.h"

#include <algorithm>

#include "graphics/image32.h"

namespace kvq {

CPictureSurfaceNode::CPictureSurfaceNode(double x, double y, int z, int blend, bool sampling)
    : CSurfaceNodeBase(x, y, z, blend, sampling) {}

CPictureSurfaceNode::CPictureSurfaceNode(const CPictureSurfaceNode& other) : CSurfaceNodeBase(other) {}

CIntRect CPictureSurfaceNode::GetDrawRect() const { return m_drawEffect.GetDrawRect(GetSize()); }

void CPictureSurfaceNode::AttachAction(const CAction& action) {
  if (action.GetKind() != kActionDrawEffect) {
    CSurfaceNodeBase::AttachAction(action);
    return;
  }
  if (m_drawEffect.Attach(action, *this)) SetDirtyFlag();
}

bool CPictureSurfaceNode::IsBusy(int type) const {
  if (CSurfaceNodeBase::IsBusy(type)) return true;
  return AsksAppearance(type) && m_drawEffect.IsRunning();
}

uint32_t CPictureSurfaceNode::GetRestTime(int type) const {
  const uint32_t rest = CSurfaceNodeBase::GetRestTime(type);
  return AsksAppearance(type) ? std::max(rest, m_drawEffect.GetRestTime()) : rest;
}

void CPictureSurfaceNode::DrawPicture(CImage32& target, const CImage32& picture, const CDrawTransform& combined,
                                      const CIntRect* source, const CIntRect* clip, bool flipH, bool flipV) const {
  m_drawEffect.DrawImage(target, picture, combined, source, clip, static_cast<BlendMode>(GetBlend()), GetSampling(), flipH,
                         flipV, GetColor());
}

}  // namespace kvq
