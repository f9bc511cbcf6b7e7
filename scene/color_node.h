#pragma once

#include <cstdint>
#include <memory>

#include "graphics/blend_mode.h"
#include "scene/draw_effect_slot.h"
#include "scene/node.h"
#include "scene/node_interfaces.h"

// A rectangle of one colour drawn through a blend mode (kind 1004): every
// screen's background and the commonest opaque node, so its cover test
// decides what below it is never redrawn. It takes a draw effect and a
// colour motion besides the motions of every node.
namespace kvq {

class CDrawEffect;

class CColorNode : public CNode, public CBlendInterface, public CColorInterface {
 public:
  CColorNode(double x, double y, int z, int32_t width, int32_t height, uint32_t color, BlendMode blend);
  // Colour, blend and size; neither the draw effect nor the colour motion.
  CColorNode(const CColorNode& other);
  ~CColorNode() override;

  std::unique_ptr<CNodeBase> Clone() const override;
  void Finalize() override;
  int GetKind() const override { return kNodeKindColor; }
  CIntSize GetSize() const override { return {m_width, m_height}; }
  CIntRect GetDrawRect() const override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool IsOpaque(const CDrawTransform& transform) const override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  void AttachAction(const CAction& action) override;
  void UpdateActions(int ms) override;
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  CBlendInterface* GetBlendInterface() override { return this; }
  CColorInterface* GetColorInterface() override { return this; }

  void SetBlend(int blend) override;
  int GetBlend() const override { return m_blend; }
  uint32_t GetColor() const override { return m_color; }
  void SetColor(uint32_t color) override;

 private:
  uint32_t m_color;
  int m_blend;
  int32_t m_width;
  int32_t m_height;
  CDrawEffectSlot m_drawEffect;
  CColorMotionPlace m_colorMotion;
};

}  // namespace kvq
