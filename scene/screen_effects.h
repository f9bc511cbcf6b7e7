#pragma once

#include <cstdint>

#include "graphics/image32.h"
#include "scene/effect_renderer.h"

// The effects of the effect node that paint or rewrite its whole area: three
// texture warps (a 3D view of a built-in picture that moves with time), an
// animated noise added to or subtracted from what lies below, and four
// filters that rewrite the pixels already drawn under the node.
namespace kvq {

// Elapsed time that wraps as an unsigned 32-bit value; Init zeroes it.
class CTimedEffect : public CEffectRenderer {
 public:
  using CEffectRenderer::CEffectRenderer;
  void Clear() override {}
  void Update(uint32_t elapsed) override { m_elapsed += elapsed; }
  bool NeedsRedraw() const override { return true; }
  uint32_t GetElapsed() const { return m_elapsed; }

 protected:
  void ResetClock() { m_elapsed = 0; }

 private:
  uint32_t m_elapsed = 0;
};

class CWarpEffect : public CTimedEffect {
 public:
  using CTimedEffect::CTimedEffect;
  void Init() override;
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;

 protected:
  struct PictureSource {
    const char* path;
    int fileCode;
    int line;
  };
  virtual PictureSource GetPictureSource() const = 0;
  // Warps the texture into the clip; e is the elapsed time in hundredths of a second.
  virtual void Warp(CImage32& target, const CIntRect& clip, const CImage32& texture, int32_t e) const = 0;

 private:
  CImage32 m_texture;
};

class CLandscapeEffect : public CWarpEffect {
 public:
  using CWarpEffect::CWarpEffect;

 protected:
  PictureSource GetPictureSource() const override;
  void Warp(CImage32& target, const CIntRect& clip, const CImage32& texture, int32_t e) const override;
};

class CTunnelEffect : public CWarpEffect {
 public:
  using CWarpEffect::CWarpEffect;

 protected:
  PictureSource GetPictureSource() const override;
  void Warp(CImage32& target, const CIntRect& clip, const CImage32& texture, int32_t e) const override;
};

class CSphereEffect : public CWarpEffect {
 public:
  using CWarpEffect::CWarpEffect;

 protected:
  PictureSource GetPictureSource() const override;
  void Warp(CImage32& target, const CIntRect& clip, const CImage32& texture, int32_t e) const override;
};

// Sixteen 64 by 64 tiles side by side, a new one every 100 ms, repeated over the area.
class CNoiseEffect : public CTimedEffect {
 public:
  CNoiseEffect(int32_t width, int32_t height, bool adding) : CTimedEffect(width, height), m_adding(adding) {}
  void Init() override;
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;

 private:
  CImage32 m_strip;
  bool m_adding;
};

// Rewrites each pixel of its area on the target once per drawing; it changes
// nothing by itself, so it needs no redraw of its own. The filters ignore
// the transform's opacity.
class CPixelFilterEffect : public CEffectRenderer {
 public:
  using CEffectRenderer::CEffectRenderer;
  void Init() override {}
  void Clear() override {}
  void Update(uint32_t /*elapsed*/) override {}
  bool NeedsRedraw() const override { return false; }

 protected:
  // The visible area, also cut to the target's bounds.
  CIntRect FilterArea(const CDrawTransform& transform, const CImage32& target, const CIntRect& area) const;
};

// Target rows 0, 3, 6... keep red, 1, 4... green, 2, 5... blue; alpha becomes 0.
class CTVRasterEffect : public CPixelFilterEffect {
 public:
  using CPixelFilterEffect::CPixelFilterEffect;
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;
};

// Each colour channel cut to its top three bits; alpha kept.
class CPosterizationEffect : public CPixelFilterEffect {
 public:
  using CPixelFilterEffect::CPixelFilterEffect;
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;
};

// All 32 bits inverted, alpha included.
class CNegativeEffect : public CPixelFilterEffect {
 public:
  using CPixelFilterEffect::CPixelFilterEffect;
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;
};

// Grey (77 R + 151 G + 28 B) / 256 in each colour channel; alpha kept.
class CMonochromeEffect : public CPixelFilterEffect {
 public:
  using CPixelFilterEffect::CPixelFilterEffect;
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;
};

}  // namespace kvq
