/*
 * Holds a node's single draw effect from attaching to leaving. Attach clones the action, drops the
 * old effect and starts the new one; Update runs it and drops it once finished. Drawing goes
 * through the effect while there is one and falls back to the plain drawing otherwise.
 */
#include "scene/draw_effect_slot.h"

#include "graphics/draw_image_blended.h"
#include "scene/node_base.h"

namespace kvq {

bool CDrawEffectSlot::Attach(const CAction& action, CNodeBase& node) {
  std::unique_ptr<CAction> copy = action.Clone();
  auto* effect = dynamic_cast<CDrawEffect*>(copy.get());
  // Checked before Drop, so that a refused action leaves the current effect in place.
  if (!effect) return false;
  Drop(node);
  // Ownership passes from the action pointer to the slot, so the clone is deleted only once.
  copy.release();
  m_effect.reset(effect);
  m_effect->Start(node);
  return true;
}

CDrawEffectSlot::AttachAnswer CDrawEffectSlot::AttachToNode(const CAction& action, CNodeBase& node) {
  if (action.GetKind() != kActionDrawEffect) return kOtherKind;
  if (!Attach(action, node)) return kRefused;
  node.SetDirtyFlag();
  return kStarted;
}

void CDrawEffectSlot::Update(CNodeBase& node, int ms) {
  if (!m_effect) return;
  // A negative time counts as 0; cast directly, -1 would become 4294967295 ms.
  m_effect->Update(node, ms < 0 ? 0u : static_cast<uint32_t>(ms));
  // The update may have replaced or dropped the effect itself.
  if (m_effect && m_effect->IsFinished()) Drop(node);
}

void CDrawEffectSlot::UpdateAndRedrawWhenGone(CNodeBase& node, int ms) {
  if (!m_effect) return;
  Update(node, ms);
  if (!m_effect) node.SetDirtyFlag();
}

void CDrawEffectSlot::Drop(CNodeBase& node) {
  // The slot is emptied before Detach runs, so code called from there finds no effect, while the
  // local pointer keeps the object alive until the call returns.
  std::unique_ptr<CDrawEffect> leaving = std::move(m_effect);
  if (leaving) leaving->Detach(node);
}

CIntRect CDrawEffectSlot::GetDrawRect(CIntSize size) const {
  if (m_effect) return m_effect->GetDrawRect(size.width, size.height);
  return {0, 0, size.width, size.height};
}

void CDrawEffectSlot::DrawImage(CImage32& target, const CImage32& picture, const CDrawTransform& transform,
                                const CIntRect* source, const CIntRect* clip, BlendMode blend, bool sampling,
                                bool flipH, bool flipV, uint32_t tint) const {
  if (m_effect) {
    m_effect->DrawImage(target, &picture, transform, source, clip, blend, sampling, tint);
    return;
  }
  DrawImageBlended(target, picture, transform, source, clip, blend, sampling, flipH, flipV, tint);
}

}  // namespace kvq
