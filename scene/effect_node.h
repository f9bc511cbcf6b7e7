#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/effect_renderer.h"
#include "scene/node.h"
#include "script/values/command_value.h"

// A rectangle of its parent's space covered by one named screen effect
// (kind 2004): weather and particles, texture warps, noise or pixel filters.
// The node makes the effect's renderer when it starts, advances it while
// the node is shown and lets it draw whenever the node is drawn.
namespace kvq {

class CEffectNode : public CNode {
 public:
  // effect: the effect's name and settings; basePath: the creating script's
  // folder, to which a relative picture path in the settings is joined.
  CEffectNode(double x, double y, int z, int32_t width, int32_t height, const CCommandValue& effect,
              const std::string& basePath);
  // The settings; no renderer, not started.
  CEffectNode(const CEffectNode& other);
  ~CEffectNode() override;

  void Start() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void UpdateActions(int ms) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  int GetKind() const override { return kNodeKindEffect; }
  CIntSize GetSize() const override { return {m_width, m_height}; }
  CIntRect GetDrawRect() const override { return {0, 0, m_width, m_height}; }

  EffectKind GetEffectKind() const { return m_kind; }
  // Null before Start and after Finalize.
  CEffectRenderer* GetRenderer() const { return m_renderer.get(); }

 private:
  CCommandValue m_effect;
  std::string m_basePath;
  int32_t m_width;
  int32_t m_height;
  EffectKind m_kind = kEffectUnknown;
  std::unique_ptr<CEffectRenderer> m_renderer;
  bool m_started = false;
};

}  // namespace kvq
