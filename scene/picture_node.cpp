/*
 * Draws one picture or a part of it, mirrored if asked, and answers whether it shows, covers or is
 * hit at a point. Drawing, visibility and hit tests all combine the incoming transform with the
 * node's local one first, and consult the draw effect if one is attached. Sizes come from the
 * shown part, not the whole picture. A direction follower is held apart from the other actions and
 * applied again after them on each update.
 */
#include "scene/picture_node.h"

#include <cmath>

#include "foundation/curves.h"
#include "graphics/image32.h"
#include "scene/draw_effect.h"
#include "scene/node_constants.h"

namespace kvq {
namespace {

constexpr int32_t kLargestUncoveringSide = 31;

}  // namespace

CPictureNode::CPictureNode(double x, double y, int z, int blend, bool sampling)
    : CPictureSurfaceNode(x, y, z, blend, sampling) {}

CPictureNode::CPictureNode(const CPictureNode& other)
    : CPictureSurfaceNode(other), CPictureInterface(), m_flipH(other.m_flipH), m_flipV(other.m_flipV) {}

// The effect is dropped here and not left to the base, since it is handed this node and should
// still find it complete.
CPictureNode::~CPictureNode() {
  DropEffect();
  m_follower.reset();
}

void CPictureNode::Finalize() {
  DropEffect();
  m_follower.reset();
  CPictureSurfaceNode::Finalize();
}

// The shown part decides: a source from 10 to 42 is 32 wide, whatever the picture's width.
CIntSize CPictureNode::GetSize() const {
  if (const CIntRect* source = GetSourceRect()) return {source->right - source->left, source->bottom - source->top};
  return GetPictureSize();
}

void CPictureNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  const CImage32* picture = GetPicture();
  if (!picture) return;
  // The size check applies only to plain drawing; an attached effect is called even for an empty
  // part.
  if (!DrawEffect()) {
    const CIntSize size = GetSize();
    // An empty part draws nothing (and never reaches the kernels' size checks).
    if (size.width <= 0 || size.height <= 0) return;
  }
  DrawPicture(target, *picture, CombineLocalTransform(transform), GetSourceRect(), clip, m_flipH, m_flipV);
}

void CPictureNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  AddDrawRectIfShown(transform);
}

bool CPictureNode::HasContent(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible()) return false;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (DrawEffect() && !DrawEffect()->ShowsContent(combined)) return false;
  return combined.IsVisible();
}

// True only if every condition for full cover holds. A drawn area of at most 31 pixels on both
// sides never counts, while one of 32 by 10 may.
bool CPictureNode::IsOpaque(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible()) return false;
  const CIntRect drawn = GetDrawRect();
  if (drawn.right - drawn.left <= kLargestUncoveringSide && drawn.bottom - drawn.top <= kLargestUncoveringSide) {
    return false;
  }
  const CDrawTransform combined = CombineLocalTransform(transform);
  // A rotated picture does not fill its upright rectangle, and a faded one lets the background
  // through.
  if (combined.HasRotation() || std::fabs(combined.opacity - 1.0) >= kTransformEpsilon) return false;
  const CImage32* picture = GetPicture();
  if (!picture || picture->HasAlpha() || GetBlend() != kBlendNormal) return false;
  return !DrawEffect() || DrawEffect()->Covers(combined);
}

// A picture without alpha is hit before any range check, so the caller must have tested the
// rectangle already.
bool CPictureNode::PixelHit(int64_t x, int64_t y, double opacity) const {
  const CImage32* picture = GetPicture();
  if (!picture) return false;
  if (!picture->HasAlpha()) return true;
  const CIntSize size = GetSize();
  const CIntRect* source = GetSourceRect();
  // The mirrored column of x is the last one minus x, so a flip maps the
  // shown part onto itself.
  int64_t px = m_flipH ? size.width - 1 - x : x;
  // Mirroring comes before the source offset, as x and y count within the shown part. With a width
  // of 32 and a source left of 10, a flipped x of 0 becomes 31 and then 41.
  int64_t py = m_flipV ? size.height - 1 - y : y;
  if (source) {
    px += source->left;
    py += source->top;
  }
  if (px < 0 || py < 0 || px >= picture->GetWidth() || py >= picture->GetHeight()) return false;
  const uint32_t alpha = picture->GetPixel(static_cast<int32_t>(px), static_cast<int32_t>(py)) >> 24;
  // Opacity weakens the alpha, so a pixel of alpha 200 at opacity 0.5 is compared as 100.
  return static_cast<int>(alpha * opacity) > kHitAlphaThreshold;
}

// With forced set, the node's hit mode is ignored and the pixel test is used, but a hidden node is
// still never hit.
bool CPictureNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  if (!(forced || GetHitMode() != kHitNone) || !IsEffectivelyVisible()) return false;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (!combined.IsVisible()) return false;
  if (DrawEffect() && !DrawEffect()->AllowsHits(combined)) return false;
  combined.InverseTransformPoint(x, y);
  // Rounding down puts -0.5 at -1, outside the picture; truncation would make it 0 and a hit.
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

// Takes the follower out of the usual path: a copy replaces any earlier one and is applied at
// once. Other actions go on to the base, which offers them to the draw effect first.
void CPictureNode::AttachAction(const CAction& action) {
  if (action.GetKind() == kActionInstructionLike && action.GetTypeId() == kFlipDirectionTypeId) {
    m_follower = action.Clone();
    m_follower->Apply(*this);
    return;
  }
  CPictureSurfaceNode::AttachAction(action);
}

void CPictureNode::UpdateActions(int ms) {
  UpdateDrawEffect(ms);
  CPictureSurfaceNode::UpdateActions(ms);
  // After the actions, so that the picture faces where this frame's motions turned it.
  if (m_follower) m_follower->Apply(*this);
}

// An unchanged value returns early, so setting the same flip repeatedly does not mark the node
// dirty.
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
