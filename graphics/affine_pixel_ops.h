#pragma once

// Per-pixel arithmetic of the affine span kernels (rotated, sheared and
// mirrored drawing and the textured span fills), one small type per kernel in
// the shape of blit_pixel_ops.h: Plain (d, s) is the plain result set,
// Mmx (s, d) the lane arithmetic of the MMX set.
//
// On the MMX set the nearest-texel, tinted and fill kernels keep the plain
// colour formulas and differ only in the destination's alpha byte (and the
// Overlay fill in its threshold); the bilinear kernels also sample and blend
// with their own rounding. Where a kernel computes exactly what a translation
// kernel computes, it is that kernel's type; where only the MMX set differs,
// it derives from it and replaces Mmx.

#include <cstdint>

#include "graphics/blit_pixel_ops.h"
#include "graphics/bilinear_sample.h"
#include "graphics/pixel_lanes.h"

namespace kvq::affine_ops {

using blit_ops::Alpha;
using blit_ops::Channel;
using blit_ops::MapColour;
using blit_ops::MapColourKeepAlpha;
using blit_ops::MixChannel;
using blit_ops::OverlayLanes;
using blit_ops::Opacity;
using blit_ops::u32;

// A strength of 255 applies the unscaled source, which is weight 256.
inline int WeightOf(int k) { return k == 255 ? 256 : k; }
template <class V>
V WeightLanes(const V& k) {
  return k + (CmpEq(k, V::All(255)) & V::All(1));
}

// A texel's alpha met by an opacity: (a * (o + 1)) >> 8.
inline int Strength(int a, int o) { return (a * (o + 1)) >> 8; }
template <class V>
V StrengthLanes(const V& s, int o) {
  return Srl(BroadcastAlpha(s) * V::All(o + 1), 8);
}

// ---- Nearest texel: Normal --------------------------------------------------

using blit_ops::NormalAlpha;
using blit_ops::NormalOpacity;

struct NormalAlphaOpacity : Opacity {
  using Opacity::Opacity;
  void Plain(u32& d, u32 s) const {
    const int k = Strength(Alpha(s), o);
    if (k == 255) {
      d = s;
    } else if (k != 0) {
      d = MapColour(s, d, [k](int sc, int dc) { return MixChannel(sc, dc, k); });
    }
  }
  // The alpha lane keeps d_A (weight 0) unless k = 255 copies the texel.
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V k = StrengthLanes(s, o);
    return MixLanes(s, d, Select(CmpEq(k, V::All(255)), V::All(256), k & ColourLanes<V>()));
  }
};

// ---- Nearest texel: Add and Sub -----------------------------------------------

using blit_ops::AddSubOpacity;
using blit_ops::AddSubOpaque;

// Plain as the translation kernel; the MMX colour lanes are exact at a = 255
// too, and the alpha lane steps by (a * a) >> 8.
template <class Step>
struct AddSubAlpha : blit_ops::AddSubAlpha<Step> {
  using blit_ops::AddSubAlpha<Step>::AddSubAlpha;
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V a = BroadcastAlpha(s);
    return Step::Lanes(d, Srl(s * (a + (CmpEq(a, V::All(255)) & V::Splat(1, 0))), 8));
  }
};

template <class Step>
struct AddSubAlphaOpacity : Opacity {
  using Opacity::Opacity;
  void Plain(u32& d, u32 s) const { blit_ops::AddSubAtStrength<Step>(d, s, Strength(Alpha(s), o)); }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return Step::Lanes(d, Srl(s * (WeightLanes(StrengthLanes(s, o)) & ColourLanes<V>()), 8));
  }
};

// ---- Nearest texel: Multiply (the translation kernels' arithmetic) -------------

using blit_ops::MultiplyAlpha;
using blit_ops::MultiplyAlphaOpacity;
using blit_ops::MultiplyOpacity;
using blit_ops::MultiplyOpaque;

// ---- Nearest texel: Screen ----------------------------------------------------

using blit_ops::ScreenOpaque;

// 255 - ((256 - t) * (255 - d)) >> 8 in every lane, t the scaled source: the
// plain formula. A lane with t = 0 returns d.
template <class V>
V ScreenScaledLanes(const V& t, const V& d) {
  return V::All(255) - Srl((V::All(256) - t) * (V::All(255) - d), 8);
}

struct ScreenOpacity : blit_ops::ScreenOpacity {
  using blit_ops::ScreenOpacity::ScreenOpacity;
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return ScreenScaledLanes(Srl(s * V::Splat(o, 0), 8), d);
  }
};

struct ScreenAlpha : blit_ops::ScreenAlpha {
  using blit_ops::ScreenAlpha::ScreenAlpha;
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return ScreenScaledLanes(Srl(s * BroadcastAlpha(s), 8), d);
  }
};

struct ScreenAlphaOpacity : blit_ops::ScreenAlphaOpacity {
  using blit_ops::ScreenAlphaOpacity::ScreenAlphaOpacity;
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return ScreenScaledLanes(Srl(Srl(s * V::Splat(o, 0), 8) * BroadcastAlpha(s), 8), d);
  }
};

// ---- Nearest texel: Overlay -----------------------------------------------------
// The plain formulas divide toward zero and take the dark branch up to d = 128;
// so do these lanes.

template <class V>
V TruncDiv256(const V& x) {
  return Sra(x + (Sra(x, 15) & V::All(255)), 8);
}

// f1 = 128 - ((128 - s) * w) / 256, f2 = 128 - ((s - 128) * w) / 256; a lane of
// weight 0 returns d.
template <class V>
V OverlayTruncLanes(const V& s, const V& d, const V& w) {
  const V mid = V::All(128);
  return OverlayLanes(mid - TruncDiv256((mid - s) * w), mid - TruncDiv256((s - mid) * w), d, V::All(0xFFFF), 128);
}

struct OverlayOpaque : blit_ops::OverlayOpaque {
  using blit_ops::OverlayOpaque::OverlayOpaque;
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return OverlayLanes(s, V::All(255) - s, d, V::All(0xFFFF), 128);
  }
};

struct OverlayOpacity : blit_ops::OverlayOpacity {
  using blit_ops::OverlayOpacity::OverlayOpacity;
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return OverlayTruncLanes(s, d, V::Splat(o, 0));
  }
};

struct OverlayAlpha : blit_ops::OverlayAlpha {
  using blit_ops::OverlayAlpha::OverlayAlpha;
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return OverlayTruncLanes(s, d, BroadcastAlpha(s));
  }
};

// The opacity scales first, then the alpha.
struct OverlayAlphaOpacity : blit_ops::OverlayAlphaOpacity {
  using blit_ops::OverlayAlphaOpacity::OverlayAlphaOpacity;
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V mid = V::All(128), a = BroadcastAlpha(s), o8 = V::Splat(o, 0);
    const V t1 = TruncDiv256(TruncDiv256((mid - s) * o8) * a);
    const V t2 = TruncDiv256(TruncDiv256((s - mid) * o8) * a);
    return OverlayLanes(mid - t1, mid - t2, d, V::All(0xFFFF), 128);
  }
};

// ---- Tinted Normal (the tint's alpha is 255) ---------------------------------------

struct Tint {
  u32 t;  // alpha byte 0, so that the alpha lane of a tinted texel is 0
  explicit Tint(u32 tint) : t(tint & 0x00FFFFFF) {}
  u32 Tinted(u32 s) const { return MapColour(s, t, [](int sc, int tc) { return (sc * tc) >> 8; }); }
};

struct NormalTinted : Tint {
  using Tint::Tint;
  void Plain(u32& d, u32 s) const { d = Tinted(s); }
  template <class V>
  V Mmx(const V& s, const V&) const {
    return Srl(s * V::OfPixel(t), 8);
  }
};

// MMX: the alpha lane becomes (d_A * (256 - a)) >> 8.
struct NormalTintedAlpha : Tint {
  using Tint::Tint;
  void Plain(u32& d, u32 s) const {
    const int a = Alpha(s);
    d = MapColour(Tinted(s), d, [a](int tc, int dc) { return MixChannel(tc, dc, a); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return MixLanes(Srl(s * V::OfPixel(t), 8), d, BroadcastAlpha(s));
  }
};

// ---- Bilinear Normal: combining the sample s with the destination -----------------
// Plain: alpha 0 wherever the pixel is written. MMX: no special strengths.

struct SmoothOpaque : Opacity {
  using Opacity::Opacity;
  void Plain(u32& d, u32 s) const { d = s & 0x00FFFFFF; }
  template <class V>
  V Mmx(const V& s, const V&) const {
    return s;
  }
};

using SmoothOpacity = blit_ops::NormalOpacity;

// Strength 0 keeps the pixel; 255 writes the sample's colour.
inline void MixSample(u32& d, u32 s, int k) {
  if (k == 0) return;
  const int w = WeightOf(k);
  d = MapColour(s, d, [w](int sc, int dc) { return MixChannel(sc, dc, w); });
}

struct SmoothAlpha : Opacity {
  using Opacity::Opacity;
  void Plain(u32& d, u32 s) const { MixSample(d, s, Alpha(s)); }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return MixLanes(s, d, BroadcastAlpha(s));
  }
};

struct SmoothAlphaOpacity : Opacity {
  using Opacity::Opacity;
  void Plain(u32& d, u32 s) const { MixSample(d, s, Strength(Alpha(s), o)); }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return MixLanes(s, d, StrengthLanes(s, o) & ColourLanes<V>());
  }
};

// ---- Colour fills ---------------------------------------------------------------
// The colour q with alpha a is fixed per call; the source handed in is ignored.

// ((q * a) >> 8) per channel, alpha 0.
inline u32 ScaledColour(u32 colour) {
  const int a = Alpha(colour);
  return MapColour(colour, 0, [a](int q, int) { return (q * a) >> 8; });
}

// Plain keeps d_A, MMX writes alpha 0.
struct FillNormalAlpha {
  int a;
  u32 scaled;
  explicit FillNormalAlpha(u32 colour) : a(Alpha(colour)), scaled(ScaledColour(colour)) {}
  void Plain(u32& d, u32) const {
    d = MapColourKeepAlpha(scaled, d, [this](int x, int dc) { return ((dc * (256 - a)) >> 8) + x; });
  }
  template <class V>
  V Mmx(const V&, const V& d) const {
    return Srl(d * V::Splat(256 - a, 0), 8) + V::OfPixel(scaled);
  }
};

// Both sets keep d_A.
template <class Step>
struct FillAddSub {
  u32 scaled;
  explicit FillAddSub(u32 colour) : scaled(ScaledColour(colour)) {}
  void Plain(u32& d, u32) const {
    d = MapColourKeepAlpha(scaled, d, [](int x, int dc) { return Step::Plain(dc, x); });
  }
  template <class V>
  V Mmx(const V&, const V& d) const {
    return Step::Lanes(d, V::OfPixel(scaled));
  }
};

// (d * f) >> 8 with f = 255 - (((256 - ((q * a) >> 8)) * a) >> 8); alpha 0.
struct FillMultiply {
  u32 f;
  explicit FillMultiply(u32 colour) {
    const int a = Alpha(colour);
    f = MapColour(ScaledColour(colour), 0, [a](int x, int) { return 255 - (((256 - x) * a) >> 8); });
  }
  void Plain(u32& d, u32) const {
    d = MapColour(f, d, [](int fc, int dc) { return (dc * fc) >> 8; });
  }
  template <class V>
  V Mmx(const V&, const V& d) const {
    return Srl(d * V::OfPixel(f), 8);
  }
};

// 255 - ((255 - d) * (255 - x)) >> 8 with x = (q * a) >> 8; alpha 0.
struct FillScreen {
  u32 scaled;
  explicit FillScreen(u32 colour) : scaled(ScaledColour(colour)) {}
  void Plain(u32& d, u32) const {
    d = MapColour(scaled, d, [](int x, int dc) { return blit_ops::ScreenChannel(255, x, dc); });
  }
  template <class V>
  V Mmx(const V&, const V& d) const {
    return (V::All(255) - Srl((V::All(255) - V::OfPixel(scaled)) * (V::All(255) - d), 8)) & ColourLanes<V>();
  }
};

// f1 = 128 - ((128 - q) * a) / 256, f2 = 128 - ((q - 128) * a) / 256; the plain
// set is dark up to d = 128, the MMX set up to 127; alpha 0.
struct FillOverlay {
  u32 f1;
  u32 f2;
  explicit FillOverlay(u32 colour) {
    const int a = Alpha(colour);
    f1 = MapColour(colour, 0, [a](int q, int) { return 128 - (128 - q) * a / 256; });
    f2 = MapColour(colour, 0, [a](int q, int) { return 128 - (q - 128) * a / 256; });
  }
  void Plain(u32& d, u32) const {
    u32 out = 0;
    for (int i = 0; i < 3; ++i) out |= u32(blit_ops::OverlayChannel(Channel(f1, i), Channel(f2, i), Channel(d, i))) << (8 * i);
    d = out;
  }
  template <class V>
  V Mmx(const V&, const V& d) const {
    return OverlayLanes(V::OfPixel(f1), V::OfPixel(f2), d, ColourLanes<V>(), 127) & ColourLanes<V>();
  }
};

}  // namespace kvq::affine_ops
