#include "scene/picture_node.h"

#include <algorithm>
#include <cmath>

#include "foundation/curves.h"
#include "graphics/draw_image_blended.h"
#include "graphics/image32.h"
#include "scene/draw_effect.h"
#include "scene/node_constants.h"
#include "scene/scene_rects.h"

namespace kvq {
namespace {

constexpr int32_t kLargestUncoveringSide = 31;

}  // namespace

CPictureNode::CPictureNode(double x, double y, int z, int blend, bool sampling)
    : CSurfaceNodeBase(x, y, z, blend, sampling) {}

CPictureNode::CPictureNode(const CPictureNode& other)
    : CSurfaceNodeBase(other), CPictureInterface(), m_flipH(other.m_flipH), m_flipV(other.m_flipV) {}

CPictureNode::~CPictureNode() {
  DropEffect();
  m_follower.reset();
}

void CPictureNode::Finalize() {
  DropEffect();
  m_follower.reset();
  CSurfaceNodeBase::Finalize();
}

CIntSize CPictureNode::GetSize() const {
  if (const CIntRect* source = GetSourceRect()) return {source->right - source->left, source->bottom - source->top};
  return GetPictureSize();
}

CIntRect CPictureNode::GetDrawRect() const {
  const CIntSize size = GetSize();
  if (m_drawEffect) return m_drawEffect->GetDrawRect(size.width, size.height);
  return {0, 0, size.width, size.height};
}

CDrawTransform CPictureNode::CombinedTransform(const CDrawTransform& transform) const {
  CDrawTransform combined = transform;
  combined.Combine(GetLocalTransform());
  return combined;
}

void CPictureNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  const CImage32* picture = GetPicture();
  if (!picture) return;
  const CDrawTransform combined = CombinedTransform(transform);
  const BlendMode blend = static_cast<BlendMode>(GetBlend());
  if (m_drawEffect) {
    m_drawEffect->DrawImage(target, picture, combined, GetSourceRect(), clip, blend, GetSampling(), GetColor());
    return;
  }
  const CIntSize size = GetSize();
  // An empty part draws nothing (and never reaches the kernels' size checks).
  if (size.width <= 0 || size.height <= 0) return;
  DrawImageBlended(target, *picture, combined, GetSourceRect(), clip, blend, GetSampling(), m_flipH, m_flipV,
                   GetColor());
}

void CPictureNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  if (HasContent(transform)) AddDirtyRect(MapRectOutward(GetDrawRect(), GetLocalTransform()));
}

bool CPictureNode::HasContent(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible()) return false;
  const CDrawTransform combined = CombinedTransform(transform);
  if (m_drawEffect && !m_drawEffect->ShowsContent(combined)) return false;
  return combined.IsVisible();
}

bool CPictureNode::IsOpaque(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible()) return false;
  const CIntRect drawn = GetDrawRect();
  if (drawn.right - drawn.left <= kLargestUncoveringSide && drawn.bottom - drawn.top <= kLargestUncoveringSide) {
    return false;
  }
  const CDrawTransform combined = CombinedTransform(transform);
  if (combined.HasRotation() || std::fabs(combined.opacity - 1.0) >= kTransformEpsilon) return false;
  const CImage32* picture = GetPicture();
  if (!picture || picture->HasAlpha() || GetBlend() != kBlendNormal) return false;
  return !m_drawEffect || m_drawEffect->Covers(combined);
}

bool CPictureNode::PixelHit(int64_t x, int64_t y, double opacity) const {
  const CImage32* picture = GetPicture();
  if (!picture) return false;
  if (!picture->HasAlpha()) return true;
  const CIntSize size = GetSize();
  const CIntRect* source = GetSourceRect();
  // The mirrored column of x is the last one minus x, so a flip maps the
  // shown part onto itself.
  int64_t px = m_flipH ? size.width - 1 - x : x;
  int64_t py = m_flipV ? size.height - 1 - y : y;
  if (source) {
    px += source->left;
    py += source->top;
  }
  if (px < 0 || py < 0 || px >= picture->GetWidth() || py >= picture->GetHeight()) return false;
  const uint32_t alpha = picture->GetPixel(static_cast<int32_t>(px), static_cast<int32_t>(py)) >> 24;
  return static_cast<int>(alpha * opacity) > kHitAlphaThreshold;
}

bool CPictureNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  if (!(forced || GetHitMode() != kHitNone) || !IsEffectivelyVisible()) return false;
  const CDrawTransform combined = CombinedTransform(transform);
  if (!combined.IsVisible()) return false;
  if (m_drawEffect && !m_drawEffect->AllowsHits(combined)) return false;
  combined.InverseTransformPoint(x, y);
  const double px = std::floor(x);
  const double py = std::floor(y);
  const CIntSize size = GetSize();
  const bool inRect = 0 <= px && px < size.width && 0 <= py && py < size.height;
  if (forced || GetHitMode() == kHitDetail) {
    return inRect && PixelHit(static_cast<int64_t>(px), static_cast<int64_t>(py), combined.opacity);
  }
  switch (GetHitMode()) {
    case kHitEllipse:
      return EllipseContainsPoint(0.0, 0.0, size.width, size.height, px, py);
    case kHitRect:
      return inRect;
    default:
      return false;
  }
}

void CPictureNode::AttachAction(const CAction& action) {
  if (action.GetKind() == kActionDrawEffect) {
    if (m_drawEffect.Attach(action, *this)) SetDirtyFlag();
    return;
  }
  if (action.GetKind() == kActionInstructionLike && action.GetTypeId() == kFlipDirectionTypeId) {
    m_follower = action.Clone();
    m_follower->Apply(*this);
    return;
  }
  CSurfaceNodeBase::AttachAction(action);
}

void CPictureNode::UpdateActions(int ms) {
  m_drawEffect.Update(*this, ms);
  if (m_follower) m_follower->Apply(*this);
  CSurfaceNodeBase::UpdateActions(ms);
}

bool CPictureNode::IsBusy(int type) const {
  if (CSurfaceNodeBase::IsBusy(type)) return true;
  return AsksAppearance(type) && m_drawEffect.IsRunning();
}

uint32_t CPictureNode::GetRestTime(int type) const {
  const uint32_t rest = CSurfaceNodeBase::GetRestTime(type);
  return AsksAppearance(type) ? std::max(rest, m_drawEffect.GetRestTime()) : rest;
}

void CPictureNode::SetFlipH(bool flip) {
  if (flip == m_flipH) return;
  m_flipH = flip;
  SetDirtyFlag();
}

void CPictureNode::SetFlipV(bool flip) {
  if (flip == m_flipV) return;
  m_flipV = flip;
  SetDirtyFlag();
}

}  // namespace kvq
