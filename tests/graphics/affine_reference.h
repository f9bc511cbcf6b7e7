/*
 * Works out, one pixel at a time in plain integer arithmetic, what a drawing kernel should leave
 * in the destination. Each function splits packed pixels into channels, computes colour and alpha
 * by separate rules and joins them again. ExpectedSample filters four taps into one texel, which
 * ExpectedSmooth then blends; the others take the texel or colour directly. The mmx flag picks the
 * result set, which changes mostly the alpha byte and now and then the rounding. Nothing is kept
 * between calls.
 */
#pragma once

// The results of the affine span kernels, transcribed from their tables
// channel by channel: the plain set, and the MMX set's colour and alpha byte.
// Where the MMX alpha byte is only a by-product of the lane arithmetic the
// mask leaves it out.

#include <algorithm>
#include <cstdint>

#include "graphics/affine_span_kernels.h"
#include "tests/graphics/kernel_reference.h"

namespace kvq::test {

// Both the drawn pixel and this one are to be ANDed with mask before they are compared.
struct AffineExpected {
  std::uint32_t pixel;
  std::uint32_t mask;
};

constexpr std::uint32_t kWhole = 0xFFFFFFFF;
constexpr std::uint32_t kColourOnly = 0x00FFFFFF;

// The weights add up to 256, so w = 255 still leaves a trace of d: 200 over 100 gives (200 * 255 +
// 100) >> 8 = 199. A w of 256 returns s exactly.
inline int Mix(int s, int d, int w) { return (s * w + d * (256 - w)) >> 8; }

// Factors of 128 are neutral in both branches and return d. darkMax decides which branch takes d =
// 128.
inline int OverlayOf(int f1, int f2, int d, int darkMax) {
  return d <= darkMax ? (f1 * d) >> 7 : 255 - f2 * (255 - d) / 128;
}

inline AffineExpected ExpectedNearest(KernelMode mode, KernelCase kc, bool mmx, std::uint32_t src,
                                      std::uint32_t dst, int o) {
  const PixelParts s = Split(src), d = Split(dst);
  const int a = s.a;
  const bool alpha = kc == KernelCase::Alpha || kc == KernelCase::AlphaOpacity;
  // The o + 1 makes opacity 255 return a unchanged, while a = 255 at o = 254 gives (255 * 255) >>
  // 8 = 254, short of the full-strength shortcuts below.
  const int k = kc == KernelCase::Opaque    ? 255
                : kc == KernelCase::Opacity ? o
                : kc == KernelCase::Alpha   ? a
                                            : (a * (o + 1)) >> 8;
  PixelParts r = d;
  const auto colours = [&](auto f) {
    for (int i = 0; i < 3; ++i) r.c[i] = f(s.c[i], d.c[i]);
  };
  const auto done = [&](int alphaByte, bool byProduct) {
    r.a = alphaByte;
    return AffineExpected{Join(r), byProduct ? kColourOnly : kWhole};
  };

  switch (mode) {
    case KernelMode::Normal:
      // Mix at 255 would not reproduce the source, so full alpha has to copy. Plain opacity has no
      // such shortcut and mixes even at o = 255.
      if (kc == KernelCase::Opaque || (alpha && k == 255)) return {src, kWhole};
      // Without this the plain set would clear the alpha byte of a pixel that ought to stay
      // untouched.
      if (alpha && k == 0) return {dst, kWhole};
      colours([&](int sc, int dc) { return Mix(sc, dc, k); });
      if (!mmx) return done(0, false);
      return done(kc == KernelCase::Alpha ? (a * a + d.a * (256 - a)) >> 8 : d.a, false);
    case KernelMode::Add:
    case KernelMode::Sub: {
      if (alpha && k == 0) return {dst, kWhole};
      // Scaling by 255 would lose a step, (200 * 255) >> 8 = 199, so full alpha takes the texel
      // unscaled. The MMX alpha byte below is scaled all the same.
      const bool full = kc == KernelCase::Opaque || (alpha && k == 255);
      const auto step = [&](int dc, int x) { return mode == KernelMode::Add ? std::min(dc + x, 255) : std::max(dc - x, 0); };
      colours([&](int sc, int dc) { return step(dc, full ? sc : (sc * k) >> 8); });
      if (!mmx) return done(d.a, false);
      if (kc == KernelCase::Opaque) return done(step(d.a, s.a), false);
      if (kc == KernelCase::Alpha) return done(step(d.a, (s.a * a) >> 8), false);
      return done(d.a, false);
    }
    case KernelMode::Multiply:
      // Strength pulls the source towards 255, not 256, so strength 0 still darkens: (255 * 100)
      // >> 8 = 99.
      colours([&](int sc, int dc) {
        switch (kc) {
          case KernelCase::Opaque:
            return (sc * dc) >> 8;
          case KernelCase::Alpha:
            return ((255 - (((255 - sc) * a) >> 8)) * dc) >> 8;
          case KernelCase::AlphaOpacity:
            return ((255 - a * ((255 - sc) * o / 256) / 256) * dc) >> 8;
          default:
            return ((255 - (255 - sc) * o / 256) * dc) >> 8;
        }
      });
      if (!mmx) return done(d.a, false);
      return done(kc == KernelCase::Opaque ? (s.a * d.a) >> 8 : 0, kc != KernelCase::Opaque);
    case KernelMode::Screen:
      colours([&](int sc, int dc) {
        switch (kc) {
          case KernelCase::Opaque:
            return 255 - (255 - sc) * (255 - dc) / 256;
          case KernelCase::Alpha:
            // With 256 here, strength 0 gives 255 - (255 - dc) and leaves the colour as it was.
            return 255 - (256 - ((sc * a) >> 8)) * (255 - dc) / 256;
          case KernelCase::AlphaOpacity:
            return 255 - (256 - ((a * ((sc * o) >> 8)) >> 8)) * (255 - dc) / 256;
          default:
            return 255 - (256 - ((o * sc) >> 8)) * (255 - dc) / 256;
        }
      });
      if (!mmx) return done(0, false);
      return done(kc == KernelCase::Opaque ? (s.a * d.a) >> 8 : 0, kc != KernelCase::Opaque);
    case KernelMode::Overlay:
      colours([&](int sc, int dc) {
        if (kc == KernelCase::Opaque) return OverlayOf(sc, 255 - sc, dc, 128);
        if (kc == KernelCase::AlphaOpacity) {
          // One of the two differences can be negative, and division rounds it towards zero: -128
          // * 1 / 256 is 0, where a shift would give -1.
          return OverlayOf(128 - a * ((128 - sc) * o / 256) / 256, 128 - a * ((sc - 128) * o / 256) / 256, dc, 128);
        }
        return OverlayOf(128 - (128 - sc) * k / 256, 128 - (sc - 128) * k / 256, dc, 128);
      });
      return done(0, mmx);
  }
  return {dst, kWhole};
}

// The two bilinear samples over the taps tl, tr, bl, br with weights fx, fy.
inline std::uint32_t ExpectedSample(bool mmx, std::uint32_t tl, std::uint32_t tr, std::uint32_t bl,
                                    std::uint32_t br, int fx, int fy) {
  const PixelParts t[4] = {Split(tl), Split(tr), Split(bl), Split(br)};
  const auto channel = [](const PixelParts& p, int i) { return i < 3 ? p.c[i] : p.a; };
  PixelParts r{};
  for (int i = 0; i < 4; ++i) {
    const int top = channel(t[0], i) * (256 - fx) + channel(t[1], i) * fx;
    const int bottom = channel(t[2], i) * (256 - fx) + channel(t[3], i) * fx;
    // MMX drops the fraction after the horizontal pass. Rows of 1.5 and 2.5 at fy = 128 give (1 *
    // 128 + 2 * 128) >> 8 = 1, while the plain set keeps the fraction and gets 2.
    const int v = mmx ? ((top >> 8) * (256 - fy) + (bottom >> 8) * fy) >> 8 : (top * (256 - fy) + bottom * fy) >> 16;
    (i < 3 ? r.c[i] : r.a) = v;
  }
  return Join(r);
}

// A bilinear kernel's sample met with the destination pixel.
inline std::uint32_t ExpectedSmooth(KernelCase kc, bool mmx, std::uint32_t sample, std::uint32_t dst, int o) {
  const PixelParts s = Split(sample), d = Split(dst);
  PixelParts r = d;
  const auto mixColours = [&](int w) {
    for (int i = 0; i < 3; ++i) r.c[i] = Mix(s.c[i], d.c[i], w);
  };
  switch (kc) {
    case KernelCase::Opaque:
      return mmx ? sample : sample & 0x00FFFFFF;
    case KernelCase::Alpha:
    case KernelCase::AlphaOpacity: {
      const int k = kc == KernelCase::Alpha ? s.a : (s.a * (o + 1)) >> 8;
      if (mmx) {
        mixColours(k);
        r.a = kc == KernelCase::Alpha ? Mix(s.a, d.a, k) : d.a;
        return Join(r);
      }
      if (k == 0) return dst;
      // Weight 256 copies the colours exactly. The MMX branch above has no such step, so its k =
      // 255 keeps 1/256 of the destination.
      mixColours(k == 255 ? 256 : k);
      r.a = 0;
      return Join(r);
    }
    default:
      mixColours(o);
      r.a = mmx ? d.a : 0;
      return Join(r);
  }
}

inline std::uint32_t ExpectedTinted(bool sourceAlpha, bool mmx, std::uint32_t src, std::uint32_t dst,
                                    std::uint32_t tint) {
  const PixelParts s = Split(src), d = Split(dst), t = Split(tint);
  PixelParts r{};
  for (int i = 0; i < 3; ++i) {
    const int tinted = (s.c[i] * t.c[i]) >> 8;
    r.c[i] = sourceAlpha ? (d.c[i] * (256 - s.a) + s.a * tinted) >> 8 : tinted;
  }
  // The source's alpha is not added, so an opaque texel leaves 0 here.
  r.a = sourceAlpha && mmx ? (d.a * (256 - s.a)) >> 8 : 0;
  return Join(r);
}

inline std::uint32_t ExpectedFill(AffineFill fill, bool mmx, std::uint32_t color, std::uint32_t dst) {
  const PixelParts q = Split(color), d = Split(dst);
  const int a = q.a;
  PixelParts r{};
  r.a = 0;
  for (int i = 0; i < 3; ++i) {
    const int x = (q.c[i] * a) >> 8;
    switch (fill) {
      case AffineFill::Normal:
        return color;
      case AffineFill::NormalAlpha:
        // The two products are shifted separately, unlike in Mix: 1 over 1 at a = 128 gives 0 + 0,
        // not 1.
        r.c[i] = ((d.c[i] * (256 - a)) >> 8) + x;
        r.a = mmx ? 0 : d.a;
        break;
      case AffineFill::Add:
        r.c[i] = std::min(d.c[i] + x, 255);
        r.a = d.a;
        break;
      case AffineFill::Sub:
        r.c[i] = std::max(d.c[i] - x, 0);
        r.a = d.a;
        break;
      case AffineFill::Multiply:
        // The alpha enters twice, once scaling the colour and once scaling the resulting
        // darkening.
        r.c[i] = (d.c[i] * (255 - (((256 - q.c[i] * a / 256) * a) >> 8))) >> 8;
        break;
      case AffineFill::Screen:
        r.c[i] = 255 - (255 - d.c[i]) * (255 - q.c[i] * a / 256) / 256;
        break;
      case AffineFill::Overlay:
        r.c[i] = OverlayOf(128 - (128 - q.c[i]) * a / 256, 128 - (q.c[i] - 128) * a / 256, d.c[i], mmx ? 127 : 128);
        break;
    }
  }
  return Join(r);
}

}  // namespace kvq::test
