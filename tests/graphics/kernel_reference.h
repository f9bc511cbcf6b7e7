/*
 * Computes with plain integers, one pixel at a time, what a kernel must leave in the destination,
 * and supplies the pixels to try it on. ExpectedPixel splits both pixels into channels, replaces
 * the colours through small lambdas, sets alpha by a rule of its own and joins the result. Join
 * does not mask its channels, so each formula has to end within 0 to 255. MakeSweep returns
 * matching source and destination arrays, to be read index by index.
 */
#pragma once

// The results of the translation and stretch kernels of the six direct
// modes, transcribed channel by channel from their tables: the plain set, and
// for the MMX and SSE sets the colour exceptions and the alpha byte of each
// case. The kernels' lane arithmetic is checked against these.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/kernel_path.h"
#include "graphics/kernel_rows.h"

namespace kvq::test {

struct PixelParts {
  int c[3];  // blue, green, red
  int a;
};

inline PixelParts Split(std::uint32_t p) {
  return {{int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)}, int(p >> 24)};
}
inline std::uint32_t Join(const PixelParts& p) {
  return std::uint32_t(p.c[0]) | std::uint32_t(p.c[1]) << 8 | std::uint32_t(p.c[2]) << 16 |
         std::uint32_t(p.a) << 24;
}

// The expected destination pixel after one kernel on one pixel.
inline std::uint32_t ExpectedPixel(KernelMode mode, KernelCase kc, KernelPath set, std::uint32_t src,
                                   std::uint32_t dst, int o) {
  const PixelParts s = Split(src), d = Split(dst);
  const bool plain = set == KernelPath::Plain;
  // Asking for SSE where the kernel has no SSE set leaves both flags false, which selects the MMX
  // formulas.
  const bool sse = set == KernelPath::Sse && HasSseSet(mode, kc);
  const int sa = s.a, da = d.a;
  // The result starts as the destination, so a case that never assigns r.a keeps the destination
  // alpha.
  PixelParts r = d;
  auto colours = [&](auto f) {
    for (int i = 0; i < 3; ++i) r.c[i] = f(s.c[i], d.c[i]);
  };
  // The weights add up to 256, so w = 255 is not a full copy: white over black gives (255 * 255)
  // >> 8 = 254.
  auto mix = [](int sc, int dc, int w) { return (sc * w + dc * (256 - w)) >> 8; };
  auto add = [](int dc, int x) { return std::min(dc + x, 255); };
  auto sub = [](int dc, int x) { return std::max(dc - x, 0); };
  auto step = [&](int dc, int x) { return mode == KernelMode::Add ? add(dc, x) : sub(dc, x); };
  // f1 is the factor for dark destinations and f2 the one for light ones. On the plain set 128
  // still counts as dark, the last value that fits: (255 * 128) >> 7 = 255, whereas 129 would give
  // 256.
  auto overlay = [&](int f1, int f2, int dc) {
    const bool dark = plain ? dc <= 128 : dc <= 127;
    return dark ? (f1 * dc) >> 7 : 255 - (f2 * (255 - dc)) / 128;
  };

  switch (mode) {
    case KernelMode::Normal:
      switch (kc) {
        case KernelCase::Opaque:
          return src;
        case KernelCase::Half:
          if (sse) {
            for (int i = 0; i < 3; ++i) r.c[i] = (s.c[i] + d.c[i] + 1) >> 1;
            r.a = (sa + da + 1) >> 1;
          } else {
            // Adding before the shift keeps the low bits: 1 and 1 give 1 on the plain set, but 0 +
            // 0 = 0 when each is halved first.
            colours([&](int sc, int dc) { return plain ? (sc + dc) >> 1 : (sc >> 1) + (dc >> 1); });
            r.a = 0;
          }
          return Join(r);
        case KernelCase::Opacity:
          colours([&](int sc, int dc) { return mix(sc, dc, o); });
          r.a = plain ? 0 : da;
          return Join(r);
        case KernelCase::Alpha:
          // Alpha 255 and 0 need their own exits: mixing would lose a level at 255, and it would
          // replace the destination alpha at 0.
          if (sa == 255) return src;
          if (sa == 0) return dst;
          colours([&](int sc, int dc) { return mix(sc, dc, sa); });
          // The source alpha is its own weight here: 200 over 100 gives (200 * 200 + 100 * 56) >>
          // 8 = 178.
          r.a = plain ? 0 : (sa * sa + da * (256 - sa)) >> 8;
          return Join(r);
        case KernelCase::AlphaOpacity: {
          // The plain set adds 1 to alpha so that full alpha keeps the whole opacity: 255 at
          // opacity 254 gives 254, against 253 without it.
          const int k = plain ? ((sa + 1) * o) >> 8 : (sa * o) >> 8;
          // At k = 0 mixing would leave the colours alone anyway; the early return is what saves
          // the destination alpha from being cleared.
          if (plain && k == 0) return dst;
          colours([&](int sc, int dc) { return mix(sc, dc, k); });
          r.a = plain ? 0 : da;
          return Join(r);
        }
      }
      break;
    case KernelMode::Add:
    case KernelMode::Sub:
      switch (kc) {
        case KernelCase::Opaque:
          colours([&](int sc, int dc) { return step(dc, sc); });
          r.a = plain ? da : step(da, sa);
          return Join(r);
        case KernelCase::Half:
          if (sse) {
            // The SSE half rounds up, so a channel of 255 contributes 128 rather than 127, and
            // alpha is stepped as well.
            colours([&](int sc, int dc) { return step(dc, (sc + 1) >> 1); });
            r.a = step(da, (sa + 1) >> 1);
          } else {
            colours([&](int sc, int dc) { return step(dc, sc >> 1); });
          }
          return Join(r);
        case KernelCase::Opacity:
          colours([&](int sc, int dc) { return step(dc, (sc * o) >> 8); });
          return Join(r);
        case KernelCase::Alpha:
          if (plain) {
            if (sa == 0) return dst;
            // The plain set applies the exact value at alpha 255. The scaled form below turns 200
            // into (200 * 255) >> 8 = 199.
            colours([&](int sc, int dc) { return step(dc, sa == 255 ? sc : (sc * sa) >> 8); });
          } else {
            colours([&](int sc, int dc) { return step(dc, (sc * sa) >> 8); });
            r.a = step(da, (sa * sa) >> 8);
          }
          return Join(r);
        case KernelCase::AlphaOpacity: {
          const int k = plain ? ((sa + 1) * o) >> 8 : (sa * o) >> 8;
          if (plain && k == 0) return dst;
          // On the plain set k reaches 255 only when alpha and opacity are both 255, so this exact
          // branch is rare.
          colours([&](int sc, int dc) { return step(dc, plain && k == 255 ? sc : (sc * k) >> 8); });
          return Join(r);
        }
      }
      break;
    case KernelMode::Multiply:
      switch (kc) {
        case KernelCase::Opaque:
          colours([](int sc, int dc) { return (sc * dc) >> 8; });
          r.a = plain ? da : (sa * da) >> 8;
          return Join(r);
        case KernelCase::Half:
          // Half opacity moves the factor halfway to white: a black source gives 128, so 200
          // becomes 100. The alpha below omits the 128.
          colours([](int sc, int dc) { return (((sc >> 1) + 128) * dc) >> 8; });
          r.a = plain ? da : ((sa >> 1) * da) >> 8;
          return Join(r);
        case KernelCase::Opacity:
          // Opacity scales the distance from white. The factor never exceeds 255 of 256, so even
          // opacity 0 lowers a nonzero channel by one: 200 becomes 199.
          colours([&](int sc, int dc) { return ((255 - ((255 - sc) * o) / 256) * dc) >> 8; });
          r.a = plain ? da : 0;
          return Join(r);
        case KernelCase::Alpha:
          colours([&](int sc, int dc) { return ((255 - ((255 - sc) * sa) / 256) * dc) >> 8; });
          r.a = plain ? da : (((sa * sa) >> 8) * da) >> 8;
          return Join(r);
        case KernelCase::AlphaOpacity:
          colours([&](int sc, int dc) {
            // Each division drops its remainder before the next step: a distance of 3 with o = 170
            // and sa = 255 gives 1, then 0, where a single division would give 1.
            const int t = (((255 - sc) * o) / 256) * sa / 256;
            return ((255 - t) * dc) >> 8;
          });
          r.a = plain ? da : 0;
          return Join(r);
      }
      break;
    case KernelMode::Screen: {
      // c - t: 255 - s unscaled; 256 - t (plain) or 255 - t (MMX) when scaled.
      auto screen = [](int top, int dc) { return 255 - (top * (255 - dc)) / 256; };
      // With 256, a scaled source of 0 returns the destination unchanged; with 255, a destination
      // of 100 becomes 255 - (255 * 155) / 256 = 101.
      const int lift = plain ? 256 : 255;
      switch (kc) {
        case KernelCase::Opaque:
          colours([&](int sc, int dc) { return screen(255 - sc, dc); });
          r.a = plain ? 0 : (sa * da) >> 8;
          return Join(r);
        case KernelCase::Half:
          colours([&](int sc, int dc) { return screen(255 - (sc >> 1), dc); });
          r.a = plain ? 0 : ((sa >> 1) * da) >> 8;
          return Join(r);
        case KernelCase::Opacity:
          colours([&](int sc, int dc) { return screen(lift - ((sc * o) >> 8), dc); });
          r.a = 0;
          return Join(r);
        case KernelCase::Alpha:
          colours([&](int sc, int dc) { return screen(lift - ((sc * sa) >> 8), dc); });
          r.a = plain ? 0 : (((sa * sa) >> 8) * da) >> 8;
          return Join(r);
        case KernelCase::AlphaOpacity:
          colours([&](int sc, int dc) { return screen(lift - ((((sc * o) >> 8) * sa) >> 8), dc); });
          r.a = 0;
          return Join(r);
      }
      break;
    }
    case KernelMode::Overlay: {
      // Scaled toward 128: truncating divisions on the plain set, floored on MMX.
      auto scale = [&](int x, int w) { return plain ? x * w / 256 : (x * w) >> 8; };
      // At weight 0 both factors are 128, and both branches of overlay then return dc unchanged.
      auto scaled = [&](int sc, int dc, int w) { return overlay(128 - scale(128 - sc, w), 128 - scale(sc - 128, w), dc); };
      switch (kc) {
        case KernelCase::Opaque:
          colours([&](int sc, int dc) { return overlay(sc, 255 - sc, dc); });
          // The clamp is needed because two alphas of 255 give (255 * 255) >> 7 = 508.
          r.a = plain ? 0 : std::min((sa * da) >> 7, 255);
          return Join(r);
        case KernelCase::Half: {
          auto half = [&](int sc, int dc) {
            // The two forms differ for odd sources: 1 gives 128 - 63 = 65 on the plain set and 129
            // >> 1 = 64 on MMX.
            const int f1 = plain ? 128 - ((128 - sc) >> 1) : (128 + sc) >> 1;
            return overlay(f1, 128 - ((sc - 128) >> 1), dc);
          };
          colours(half);
          r.a = plain ? 0 : half(sa, da);
          return Join(r);
        }
        case KernelCase::Opacity:
          colours([&](int sc, int dc) { return scaled(sc, dc, o); });
          r.a = plain ? 0 : da;
          return Join(r);
        case KernelCase::Alpha:
          colours([&](int sc, int dc) { return scaled(sc, dc, sa); });
          r.a = plain ? 0 : scaled(sa, da, sa);
          return Join(r);
        case KernelCase::AlphaOpacity: {
          // Plain: opacity then alpha; MMX: alpha then opacity.
          auto twice = [&](int x) { return plain ? scale(scale(x, o), sa) : scale(scale(x, sa), o); };
          colours([&](int sc, int dc) { return overlay(128 - twice(128 - sc), 128 - twice(sc - 128), dc); });
          r.a = plain ? 0 : da;
          return Join(r);
        }
      }
      break;
    }
  }
  return dst;
}

// Every source channel value against every destination channel value in
// blue; green and red take other pairings; both alpha bytes run through
// every value, so that each source alpha meets 256 destination values.
struct Sweep {
  std::vector<std::uint32_t> src, dst;
};

inline Sweep MakeSweep() {
  Sweep sw;
  for (std::uint32_t dv = 0; dv < 256; ++dv) {
    for (std::uint32_t sv = 0; sv < 256; ++sv) {
      // The factors are odd and so invertible modulo 256: along one row of fixed dv, each alpha
      // byte takes all 256 values once. An even factor would skip some.
      const std::uint32_t sa = (sv * 31 + dv * 17) & 0xFF, da = (dv * 5 + sv * 3) & 0xFF;
      sw.src.push_back(sa << 24 | ((sv * 7 + 3) & 0xFF) << 16 | (255 - sv) << 8 | sv);
      sw.dst.push_back(da << 24 | (255 - dv) << 16 | ((dv * 11 + 5) & 0xFF) << 8 | dv);
    }
  }
  return sw;
}

}  // namespace kvq::test
