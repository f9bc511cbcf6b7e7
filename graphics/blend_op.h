#pragma once

#include <bit>
#include <cstdint>

#include "graphics/blend_mode.h"

// Per-pixel operators of the blend modes, the strength sources that turn a
// source pixel's alpha and the drawing opacity into a strength, and the
// wrappers that put a tint, a colour fade, a cross-fade or a rule-image
// threshold in front of a mode. Pixels are those of CImage32: 0xAARRGGBB
// words, the bytes B, G, R, A in memory. Main thread only: the strength
// sources and Dissolve's origin are shared.
namespace kvq {

static_assert(std::endian::native == std::endian::little, "pixels are read as bytes B, G, R, A");

// The bytes B, G, R, A of a pixel.
inline uint8_t* PixelBytes(uint32_t* pixel) { return reinterpret_cast<uint8_t*>(pixel); }
inline const uint8_t* PixelBytes(const uint32_t* pixel) { return reinterpret_cast<const uint8_t*>(pixel); }

class CBlendOp {
 public:
  // The partial form at a strength of 1..254.
  virtual void BlendAlpha(uint32_t* destination, const uint32_t* source, int strength) const = 0;
  // The full form.
  virtual void BlendOpaque(uint32_t* destination, const uint32_t* source) const = 0;

 protected:
  ~CBlendOp() = default;
};

// The one rule by which every loop and wrapper applies an operator: full
// form at 255, partial form at 1..254, nothing at 0 or below.
inline void ApplyBlendOp(const CBlendOp& op, uint32_t* destination, const uint32_t* source, int strength) {
  if (strength >= 255) {
    op.BlendOpaque(destination, source);
  } else if (strength > 0) {
    op.BlendAlpha(destination, source, strength);
  }
}

// The operator of a mode. The first call makes all 28 in mode order, which
// fills the SoftLight table and draws the Dissolve table from the runtime
// generator. A number outside 1..28 is an internal error and does not return.
const CBlendOp& GetBlendOp(int mode);

// Dissolve keys each pixel by its byte offset within its picture, so the
// pattern is the same in every run. Every drawing call that applies an
// operator to a picture names the picture's first pixel here first.
void SetDissolveOrigin(const uint32_t* firstPixel);

class CAlphaSource {
 public:
  // The strength for a source pixel; the destination is never read.
  virtual int GetAlpha(const uint32_t* destination, const uint32_t* source) const = 0;

 protected:
  ~CAlphaSource() = default;
};

// One of four shared strength sources: opaque source or per-pixel alpha, at
// full opacity (255 or more) or at the given one. The opacity is stored in
// the shared object, so the result holds until the next call of the same kind.
const CAlphaSource& GetAlphaSource(bool sourceHasAlpha, int opacity);

// Wrappers that change each source pixel (into a temporary) before the
// mode's operator; Derived::Filter makes the temporary.
template <class Derived>
class CSourceFilterBlendOp : public CBlendOp {
 public:
  explicit CSourceFilterBlendOp(const CBlendOp& mode) : m_mode(mode) {}
  void BlendAlpha(uint32_t* destination, const uint32_t* source, int strength) const override {
    uint32_t filtered;
    static_cast<const Derived*>(this)->Filter(*source, filtered);
    ApplyBlendOp(m_mode, destination, &filtered, strength);
  }
  void BlendOpaque(uint32_t* destination, const uint32_t* source) const override {
    uint32_t filtered;
    static_cast<const Derived*>(this)->Filter(*source, filtered);
    m_mode.BlendOpaque(destination, &filtered);
  }

 private:
  const CBlendOp& m_mode;
};

// Multiplies each source pixel by a tint colour (0xAARRGGBB) before the
// mode; the source's alpha byte stays.
class CTintBlendOp : public CSourceFilterBlendOp<CTintBlendOp> {
 public:
  CTintBlendOp(uint32_t tint, const CBlendOp& mode);
  void Filter(uint32_t source, uint32_t& tinted) const;

 private:
  uint32_t m_tint;
  int m_tintAlpha;
  const CBlendOp& m_multiply;
};

// Mixes each source pixel toward a colour (0x..RRGGBB) by a progress of 0..1
// before the mode, with alpha byte 0; the caller takes the strength from the
// unmixed source.
class CColorFadeBlendOp : public CSourceFilterBlendOp<CColorFadeBlendOp> {
 public:
  CColorFadeBlendOp(const CBlendOp& mode, double progress, uint32_t color);
  void Filter(uint32_t source, uint32_t& faded) const;

 private:
  int m_sourceWeight;
  int m_weightedColor[3];  // B, G, R times the colour weight
};

// The threshold of a rule-image transition: a soft edge of width W rule
// levels that moves from above the highest rule value at progress 0 to
// below the lowest at progress 1.
class CRuleThreshold {
 public:
  CRuleThreshold(int softEdgeWidth, double progress);
  // The level of a rule pixel: 0 or less hidden, 255 or more fully drawn.
  int Level(const uint32_t* rulePixel) const;
  // A strength scaled down inside the soft edge.
  static int Scale(int strength, int level);

 private:
  int m_step;
  int m_offset;
};

// Draws one colour (0x..RRGGBB, passed with alpha 0) where a rule picture,
// given in the source position, lets it through.
class CColorRuleBlendOp : public CBlendOp {
 public:
  CColorRuleBlendOp(const CBlendOp& mode, int softEdgeWidth, double progress, uint32_t color);
  void BlendAlpha(uint32_t* destination, const uint32_t* rulePixel, int strength) const override;
  void BlendOpaque(uint32_t* destination, const uint32_t* rulePixel) const override;

 private:
  const CBlendOp& m_mode;
  CRuleThreshold m_threshold;
  uint32_t m_color;
};

// Operators over two source pixels that compute their own strength.
class CCrossBlendOp {
 public:
  virtual void Blend(uint32_t* destination, const uint32_t* first, const uint32_t* second) const = 0;

 protected:
  ~CCrossBlendOp() = default;
};

// Cross-fades picture A into picture B as the progress goes from 0 to 1.
class CCrossFadeOp : public CCrossBlendOp {
 public:
  CCrossFadeOp(const CBlendOp& mode, const CAlphaSource& strength, double progress, bool aHasAlpha, bool bHasAlpha);
  void Blend(uint32_t* destination, const uint32_t* a, const uint32_t* b) const override;

 private:
  const CBlendOp& m_mode;
  const CAlphaSource& m_strength;
  int m_weightA;
  int m_weightB;
  uint8_t m_alphaMaskA;  // 0 reads the pixel's alpha, 255 takes it as opaque
  uint8_t m_alphaMaskB;
};

// Draws the source where the rule pixel's blue byte lets it through.
class CRuleFadeOp : public CCrossBlendOp {
 public:
  CRuleFadeOp(const CBlendOp& mode, const CAlphaSource& strength, int softEdgeWidth, double progress);
  void Blend(uint32_t* destination, const uint32_t* source, const uint32_t* rulePixel) const override;

 private:
  const CBlendOp& m_mode;
  const CAlphaSource& m_strength;
  CRuleThreshold m_threshold;
};

}  // namespace kvq
