#pragma once

// Per-pixel arithmetic of the translation and stretch kernels of the six
// direct modes, one small type per mode and case. Each type carries
//   Plain (d, s): the plain result set on one pixel, written in place;
//   Mmx (s, d):   the MMX result set as lane arithmetic (pixel_lanes.h);
//   Sse (s, d):   the SSE result set, for the few kernels that have one.
// The stretch kernels reuse the types of the translation kernels.
// Optional markers let the vector rows take shortcuts that change no byte:
//   kLanesStayInBytes: every lane of the formulas stays within 0..255, so
//                      four pixels go through split bytes (LaneSse2Quad);
//   kClearKeeps:       a clear source pixel leaves the destination as it is;
//   kOpaqueCopies:     an opaque source pixel is the result;
//   ForOpaque ():      a cheaper op that gives the same lanes for opaque pixels.

#include <cstdint>

#include "graphics/pixel_lanes.h"

namespace kvq::blit_ops {

using u32 = std::uint32_t;

inline int Channel(u32 pixel, int i) { return (pixel >> (8 * i)) & 0xFF; }
inline int Alpha(u32 pixel) { return pixel >> 24; }

// The three colour channels through f, packed with alpha byte 0.
template <class F>
u32 MapColour(u32 s, u32 d, F f) {
  u32 out = 0;
  for (int i = 0; i < 3; ++i) out |= static_cast<u32>(f(Channel(s, i), Channel(d, i))) << (8 * i);
  return out;
}
// The same, keeping the destination's alpha byte.
template <class F>
u32 MapColourKeepAlpha(u32 s, u32 d, F f) {
  return (d & 0xFF000000u) | MapColour(s, d, f);
}
inline int MixChannel(int s, int d, int w) { return (s * w + d * (256 - w)) >> 8; }

struct Opacity {
  int o;
  explicit Opacity(int opacity) : o(opacity) {}
};

// ---- Normal ---------------------------------------------------------------

struct NormalHalf : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = true;
  static constexpr bool kLanesStayInBytes = true;
  void Plain(u32& d, u32 s) const {
    d = MapColour(s, d, [](int sc, int dc) { return (sc + dc) >> 1; });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return (Srl(s, 1) + Srl(d, 1)) & ColourLanes<V>();
  }
  template <class V>
  V Sse(const V& s, const V& d) const {
    return Avg(s, d);
  }
};

struct NormalOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  // A mix of two bytes with weights summing to 256 lies between them.
  static constexpr bool kLanesStayInBytes = true;
  void Plain(u32& d, u32 s) const {
    d = MapColour(s, d, [this](int sc, int dc) { return MixChannel(sc, dc, o); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return MixLanes(s, d, V::Splat(o, 0));
  }
};

struct NormalAlpha : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  static constexpr bool kLanesStayInBytes = true;
  static constexpr bool kClearKeeps = true;
  static constexpr bool kOpaqueCopies = true;
  void Plain(u32& d, u32 s) const {
    const int a = Alpha(s);
    if (a == 255) {
      d = s;
    } else if (a != 0) {
      d = MapColour(s, d, [a](int sc, int dc) { return MixChannel(sc, dc, a); });
    }
  }
  // A weight of 256 where a = 255 gives the source pixel exactly.
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V a = BroadcastAlpha(s);
    return MixLanes(s, d, a - CmpEq(a, V::All(255)));
  }
};

struct NormalAlphaOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  static constexpr bool kLanesStayInBytes = true;
  // Alpha 0 gives weight 0 in every lane.
  static constexpr bool kClearKeeps = true;
  // Alpha 255 gives every colour lane the weight (255 * o) >> 8 and the alpha
  // lane 0: the opacity kernel's formula at that opacity.
  NormalOpacity ForOpaque() const { return NormalOpacity((255 * o) >> 8); }
  void Plain(u32& d, u32 s) const {
    const int k = ((Alpha(s) + 1) * o) >> 8;
    if (k != 0) d = MapColour(s, d, [k](int sc, int dc) { return MixChannel(sc, dc, k); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V k = Srl(BroadcastAlpha(s) * V::All(o), 8) & ColourLanes<V>();
    return MixLanes(s, d, k);
  }
};

// ---- Add and Sub ----------------------------------------------------------
// The two modes differ only in the direction of the saturating step.

struct AddStep {
  static int Plain(int d, int x) { return d + x > 255 ? 255 : d + x; }
  template <class V>
  static V Lanes(const V& d, const V& x) {
    return d + x;  // the pack saturates at 255
  }
};
struct SubStep {
  static int Plain(int d, int x) { return d - x < 0 ? 0 : d - x; }
  template <class V>
  static V Lanes(const V& d, const V& x) {
    return SubSat(d, x);
  }
};

template <class Step>
struct AddSubOpaque : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = true;
  void Plain(u32& d, u32 s) const {
    d = MapColourKeepAlpha(s, d, [](int sc, int dc) { return Step::Plain(dc, sc); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return Step::Lanes(d, s);
  }
  template <class V>
  V Sse(const V& s, const V& d) const {
    return Mmx(s, d);
  }
};

template <class Step>
struct AddSubHalf : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = true;
  void Plain(u32& d, u32 s) const {
    d = MapColourKeepAlpha(s, d, [](int sc, int dc) { return Step::Plain(dc, sc >> 1); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return Step::Lanes(d, Srl(s, 1) & ColourLanes<V>());
  }
  template <class V>
  V Sse(const V& s, const V& d) const {
    return Step::Lanes(d, Avg(s, V::All(0)));
  }
};

template <class Step>
struct AddSubOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColourKeepAlpha(s, d, [this](int sc, int dc) { return Step::Plain(dc, (sc * o) >> 8); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return Step::Lanes(d, Srl(s * V::Splat(o, 0), 8));
  }
};

// Shared by the alpha cases: k = 255 the unscaled source, 0 nothing.
template <class Step>
void AddSubAtStrength(u32& d, u32 s, int k) {
  if (k == 0) return;
  d = MapColourKeepAlpha(s, d, [k](int sc, int dc) { return Step::Plain(dc, k == 255 ? sc : (sc * k) >> 8); });
}

template <class Step>
struct AddSubAlpha : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const { AddSubAtStrength<Step>(d, s, Alpha(s)); }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return Step::Lanes(d, Srl(s * BroadcastAlpha(s), 8));
  }
};

template <class Step>
struct AddSubAlphaOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const { AddSubAtStrength<Step>(d, s, ((Alpha(s) + 1) * o) >> 8); }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V k = Srl(BroadcastAlpha(s) * V::All(o), 8) & ColourLanes<V>();
    return Step::Lanes(d, Srl(s * k, 8));
  }
};

// ---- Multiply -------------------------------------------------------------

struct MultiplyOpaque : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColourKeepAlpha(s, d, [](int sc, int dc) { return (sc * dc) >> 8; });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return Srl(s * d, 8);
  }
};

struct MultiplyHalf : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColourKeepAlpha(s, d, [](int sc, int dc) { return (((sc >> 1) + 128) * dc) >> 8; });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    // The alpha lane gets no lift: (s_A >> 1) * d_A.
    return Srl((Srl(s, 1) + V::Splat(128, 0)) * d, 8);
  }
};

// 255 - ((255 - s) * w) >> 8: the source moved toward white by the strength.
inline int TowardWhite(int s, int w) { return 255 - (((255 - s) * w) >> 8); }

struct MultiplyOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColourKeepAlpha(s, d, [this](int sc, int dc) { return (TowardWhite(sc, o) * dc) >> 8; });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V t = V::All(255) - Srl((V::All(255) - s) * V::All(o), 8);
    return Srl(t * d, 8) & ColourLanes<V>();
  }
};

struct MultiplyAlpha : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    const int a = Alpha(s);
    d = MapColourKeepAlpha(s, d, [a](int sc, int dc) { return (TowardWhite(sc, a) * dc) >> 8; });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    // XOR with 255 turns s into 255 - s in the colour lanes only; the alpha
    // lane thus scales toward 0: ((s_A * s_A) >> 8) * d_A >> 8.
    const V flip = V::Splat(255, 0);
    const V t = Srl((s ^ flip) * BroadcastAlpha(s), 8) ^ flip;
    return Srl(t * d, 8);
  }
};

struct MultiplyAlphaOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    const int a = Alpha(s);
    d = MapColourKeepAlpha(s, d, [this, a](int sc, int dc) {
      const int t = ((((255 - sc) * o) >> 8) * a) >> 8;
      return ((255 - t) * dc) >> 8;
    });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V t = Srl(Srl((V::All(255) - s) * V::All(o), 8) * BroadcastAlpha(s), 8);
    return Srl((V::All(255) - t) * d, 8) & ColourLanes<V>();
  }
};

// ---- Screen ---------------------------------------------------------------
// Plain: 255 - ((c - t) * (255 - d)) / 256 with c = 255 for the unscaled
// source and c = 256 for a scaled one. MMX: always 255 - t, and in the alpha
// lane the product of the scaled source alpha and d_A (as Multiply).

inline int ScreenChannel(int c, int t, int d) { return 255 - (((c - t) * (255 - d)) >> 8); }

template <class V>
V ScreenLanes(const V& t, const V& d) {
  const V flip = V::Splat(255, 0);
  return Srl((t ^ flip) * (d ^ flip), 8) ^ flip;
}

struct ScreenOpaque : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColour(s, d, [](int sc, int dc) { return ScreenChannel(255, sc, dc); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return ScreenLanes(s, d);
  }
};

struct ScreenHalf : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColour(s, d, [](int sc, int dc) { return ScreenChannel(255, sc >> 1, dc); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return ScreenLanes(Srl(s, 1), d);
  }
};

struct ScreenOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColour(s, d, [this](int sc, int dc) { return ScreenChannel(256, (sc * o) >> 8, dc); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return ScreenLanes(Srl(s * V::All(o), 8), d) & ColourLanes<V>();
  }
};

struct ScreenAlpha : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    const int a = Alpha(s);
    d = MapColour(s, d, [a](int sc, int dc) { return ScreenChannel(256, (sc * a) >> 8, dc); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return ScreenLanes(Srl(s * BroadcastAlpha(s), 8), d);
  }
};

struct ScreenAlphaOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    const int a = Alpha(s);
    d = MapColour(s, d, [this, a](int sc, int dc) { return ScreenChannel(256, (((sc * o) >> 8) * a) >> 8, dc); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V t = Srl(Srl(s * V::All(o), 8) * BroadcastAlpha(s), 8);
    return ScreenLanes(t, d) & ColourLanes<V>();
  }
};

// ---- Overlay --------------------------------------------------------------
// V(f1, f2): dark (f1 * d) >> 7, light 255 - (f2 * (255 - d)) / 128. The plain
// set takes the dark branch up to d = 128, the MMX set up to d = 127 (the
// affine kernels' MMX set up to 128 as well, darkMax).

inline int OverlayChannel(int f1, int f2, int d) {
  return d <= 128 ? (f1 * d) >> 7 : 255 - ((f2 * (255 - d)) >> 7);
}

template <class V>
V OverlayLanes(const V& f1, const V& f2, const V& d, const V& lightLanes, int darkMax = 127) {
  const V light = CmpGt(d, V::All(darkMax)) & lightLanes;
  const V dark = Srl(f1 * d, 7);
  const V lit = V::All(255) - Srl(f2 * (V::All(255) - d), 7);
  return Select(light, lit, dark);
}
// f1 = 128 - ((128 - s) * w) >> 8 and f2 = 128 - ((s - 128) * w) >> 8,
// floored; a lane of weight 0 gives 128 twice, which returns d unchanged.
template <class V>
V OverlayScaled(const V& s, const V& d, const V& w) {
  const V mid = V::All(128);
  return OverlayLanes(mid - Sra((mid - s) * w, 8), mid - Sra((s - mid) * w, 8), d, V::All(0xFFFF));
}
// Plain form of the same, with divisions truncating toward zero.
inline int OverlayScaledChannel(int s, int d, int w) {
  return OverlayChannel(128 - (128 - s) * w / 256, 128 - (s - 128) * w / 256, d);
}

struct OverlayOpaque : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColour(s, d, [](int sc, int dc) { return OverlayChannel(sc, 255 - sc, dc); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    // The alpha lane always takes the dark branch: min((s_A * d_A) >> 7, 255).
    return OverlayLanes(s, V::All(255) - s, d, ColourLanes<V>());
  }
};

struct OverlayHalf : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColour(s, d, [](int sc, int dc) { return OverlayChannel(128 - ((128 - sc) >> 1), 128 - ((sc - 128) >> 1), dc); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    const V mid = V::All(128);
    return OverlayLanes(Srl(mid + s, 1), mid - Sra(s - mid, 1), d, V::All(0xFFFF));
  }
};

struct OverlayOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    d = MapColour(s, d, [this](int sc, int dc) { return OverlayScaledChannel(sc, dc, o); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return OverlayScaled(s, d, V::Splat(o, 0));
  }
};

struct OverlayAlpha : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    const int a = Alpha(s);
    d = MapColour(s, d, [a](int sc, int dc) { return OverlayScaledChannel(sc, dc, a); });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    return OverlayScaled(s, d, BroadcastAlpha(s));
  }
};

struct OverlayAlphaOpacity : Opacity {
  using Opacity::Opacity;
  static constexpr bool kHasSse = false;
  void Plain(u32& d, u32 s) const {
    const int a = Alpha(s);
    d = MapColour(s, d, [this, a](int sc, int dc) {
      const int t1 = (128 - sc) * o / 256 * a / 256;
      const int t2 = (sc - 128) * o / 256 * a / 256;
      return OverlayChannel(128 - t1, 128 - t2, dc);
    });
  }
  template <class V>
  V Mmx(const V& s, const V& d) const {
    // The alpha applies first; the opacity's zero alpha lane keeps d_A.
    const V mid = V::All(128), a = BroadcastAlpha(s), o8 = V::Splat(o, 0);
    const V t1 = Sra(Sra((mid - s) * a, 8) * o8, 8);
    const V t2 = Sra(Sra((s - mid) * a, 8) * o8, 8);
    return OverlayLanes(mid - t1, mid - t2, d, V::All(0xFFFF));
  }
};

}  // namespace kvq::blit_ops
