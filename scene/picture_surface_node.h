#pragma once

#include <cstdint>

#include "graphics/draw_transform.h"
#include "scene/draw_effect_slot.h"
#include "scene/surface_node_base.h"

// The base of the surface nodes that show one picture (picture nodes and the nodes that paint
// their children into a picture of their own): a draw effect may stand in for the plain drawing
// and decides where the node draws, and it counts among the node's appearance actions.
namespace kvq {

class CImage32;

class CPictureSurfaceNode : public CSurfaceNodeBase {
 public:
  CIntRect GetDrawRect() const override;
  void AttachAction(const CAction& action) override;
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;

 protected:
  CPictureSurfaceNode(double x, double y, int z, int blend, bool sampling);
  // The settings; not the draw effect.
  CPictureSurfaceNode(const CPictureSurfaceNode& other);

  const CDrawEffectSlot& DrawEffect() const { return m_drawEffect; }
  void UpdateDrawEffect(int ms) { m_drawEffect.Update(*this, ms); }
  // Tells the attached draw effect that it leaves and deletes it. Kinds call it from their own
  // destructor and Finalize, while the node is still whole.
  void DropEffect() { m_drawEffect.Drop(*this); }
  // Draws the picture with the node's blend, smoothing and tint: through the draw effect when
  // one is attached, else plainly, mirrored as asked.
  void DrawPicture(CImage32& target, const CImage32& picture, const CDrawTransform& combined, const CIntRect* source,
                   const CIntRect* clip, bool flipH, bool flipV) const;

 private:
  CDrawEffectSlot m_drawEffect;
};

}  // namespace kvq
