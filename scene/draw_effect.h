#pragma once

#include <cstdint>

#include "graphics/blend_mode.h"
#include "graphics/int_rect.h"
#include "scene/action.h"

// An action that changes how a node draws its own content (transitions,
// blurs, warps): the node keeps it in a place of its own and lets it draw in
// place of its plain drawing. The effects themselves come with the script
// runtime.
namespace kvq {

class CDrawTransform;
class CImage32;

class CDrawEffect : public CAction {
 public:
  int GetKind() const override { return kActionDrawEffect; }
  int GetGroup() const override { return kGroupAppearance; }

  // Asked after each update: the effect has done its work and leaves the node.
  virtual bool IsFinished() const = 0;
  // The rectangle the effect draws for content of that size.
  virtual CIntRect GetDrawRect(int32_t width, int32_t height) const = 0;
  // Whether anything shows, whether hits go through and whether the effect
  // covers its area, under the node's combined transform.
  virtual bool ShowsContent(const CDrawTransform& transform) const = 0;
  virtual bool AllowsHits(const CDrawTransform& transform) const = 0;
  virtual bool Covers(const CDrawTransform& transform) const = 0;
  // Draws a picture in place of DrawImageBlended.
  virtual void DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform,
                         const CIntRect* sourceRect, const CIntRect* clip, BlendMode blend, bool smooth,
                         uint32_t tint) = 0;
  // Fills a colour area in place of the node's plain fill.
  virtual void Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width, int32_t height,
                    const CIntRect* clip, BlendMode blend) = 0;
};

}  // namespace kvq
