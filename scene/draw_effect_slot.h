#pragma once

#include <cstdint>
#include <memory>

#include "foundation/point.h"
#include "graphics/blend_mode.h"
#include "graphics/draw_transform.h"
#include "graphics/int_rect.h"
#include "scene/draw_effect.h"

// The one draw effect a node holds. A new effect replaces the old one, which first hears that
// it left; an effect that has done its work leaves after the update that finished it. A copy
// of a node starts without an effect, so the slot is not copied.
namespace kvq {

class CImage32;
class CNodeBase;

class CDrawEffectSlot {
 public:
  CDrawEffectSlot() = default;
  CDrawEffectSlot(const CDrawEffectSlot&) = delete;
  CDrawEffectSlot& operator=(const CDrawEffectSlot&) = delete;

  // Takes a copy of the action and starts it on the node; false when it is no draw effect.
  bool Attach(const CAction& action, CNodeBase& node);
  // What a node's AttachAction does with an action through the slot.
  enum AttachAnswer { kOtherKind, kRefused, kStarted };
  // An action of the draw effect kind goes to the slot, and the node redraws once it started;
  // the node attaches the other kinds itself.
  AttachAnswer AttachToNode(const CAction& action, CNodeBase& node);
  void Update(CNodeBase& node, int ms);
  // Update for the nodes that redraw once their effect has left.
  void UpdateAndRedrawWhenGone(CNodeBase& node, int ms);
  void Drop(CNodeBase& node);

  explicit operator bool() const { return m_effect != nullptr; }
  CDrawEffect* operator->() const { return m_effect.get(); }
  bool IsRunning() const { return m_effect && m_effect->IsRunning(); }
  // 0 without an effect.
  uint32_t GetRestTime() const { return m_effect ? m_effect->GetRestTime() : 0; }
  // The effect's share of a node's busy and rest-time answers: it is one of the appearance
  // actions, which only some queries ask about.
  bool IsBusy(int type) const { return AsksAppearance(type) && IsRunning(); }
  uint32_t GetRestTime(int type) const { return AsksAppearance(type) ? GetRestTime() : 0; }
  // Where a node of that size draws: where the effect draws it, else its own rectangle.
  CIntRect GetDrawRect(CIntSize size) const;
  // Draws the picture as DrawImageBlended would, through the effect when there is one (which
  // does its own mirroring, if any).
  void DrawImage(CImage32& target, const CImage32& picture, const CDrawTransform& transform, const CIntRect* source,
                 const CIntRect* clip, BlendMode blend, bool sampling, bool flipH, bool flipV, uint32_t tint) const;

 private:
  std::unique_ptr<CDrawEffect> m_effect;
};

}  // namespace kvq
