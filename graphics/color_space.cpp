#include "graphics/color_space.h"

#include <algorithm>
#include <cstdint>

namespace kvq {

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// The hue before wrapping, from each channel's distance below the maximum
// scaled by Fraction, with the sector offsets of green and blue.
template <class Fraction>
int SectorHue(int r, int g, int b, int high, Fraction fraction, int greenOffset, int blueOffset) {
  const int rr = fraction(high - r);
  const int gg = fraction(high - g);
  const int bb = fraction(high - b);
  if (r == high) return bb - gg;
  if (g == high) return rr - bb + greenOffset;
  return gg - rr + blueOffset;
}

int LumaOf(int r, int g, int b) { return (19595 * r + 38470 * g + 7471 * b) >> 16; }

// A script's saturation and value reach HsvToRgb unchecked; their products
// wrap as 32-bit integers instead of overflowing.
int WrapMul(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int WrapSub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

}  // namespace

void RgbToHsv(int r, int g, int b, int& hue, int& saturation, int& value) {
  const int high = std::max({r, g, b});
  const int d = high - std::min({r, g, b});
  value = high;
  saturation = high == 0 ? 0 : d * 255 / high;
  if (saturation == 0) {
    hue = 0;
    return;
  }
  // The sector offsets are 512 and 1024, not 510 and 1020.
  const int x = SectorHue(
      r, g, b, high, [d](int v) { return v * 255 / d; }, 512, 1024);
  hue = x / 6;
  if (hue < 0) hue += 256;
}

void HsvToRgb(int hue, int saturation, int value, int& r, int& g, int& b) {
  // A hue outside 0..255 would leave the channels unwritten; held to
  // 0..255 it always names a sector.
  hue = Clamp255(hue);
  if (saturation == 0) {
    r = g = b = value;
    return;
  }
  const int a = hue * 6;
  const int sector = a >> 8;
  const int f = a & 0xFF;
  const int p = WrapMul(WrapSub(255, saturation), value) >> 8;
  const int q = WrapMul(WrapSub(255, WrapMul(f, saturation) >> 8), value) >> 8;
  const int t = WrapMul(value, WrapSub(255, WrapMul(255 - f, saturation) >> 8)) >> 8;
  const int v = value;
  const int sectors[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  r = sectors[sector][0];
  g = sectors[sector][1];
  b = sectors[sector][2];
}

void RgbToHsl(int r, int g, int b, int& hue, int& saturation, int& lightness) {
  const int high = std::max({r, g, b});
  const int low = std::min({r, g, b});
  lightness = (high + low + 1) / 2;
  if (high == low) {
    saturation = 0;
    hue = kGreyHue;
    return;
  }
  const int sum = lightness >= 128 ? 510 - high - low : high + low;
  const int d = high - low;
  saturation = (d * 255 + sum / 2) / sum;
  int h = SectorHue(
      r, g, b, high, [d](int v) { return (v * 42 + d / 2) / d; }, 85, 170);
  if (h < 0) h += 255;
  if (h >= 256) h -= 255;
  hue = h;
}

int HueRamp(int low, int high, int position) {
  // A negative position wraps to a large unsigned one, as the ramp's
  // callers expect for hues below red.
  int pos = static_cast<uint16_t>(position);
  if (pos > 1530) pos -= 1530;
  if (pos < 255) return low + (high - low) * pos / 255;
  if (pos < 765) return high;
  if (pos < 1020) return low + (high - low) * (1020 - pos) / 255;
  return low;
}

void RgbToHueChromaLuma(int r, int g, int b, int& hue, int& chroma, int& luma) {
  int saturation;
  int lightness;
  RgbToHsl(r, g, b, hue, saturation, lightness);
  chroma = std::max({r, g, b}) - std::min({r, g, b});
  luma = LumaOf(r, g, b);
}

void HueChromaLumaToRgb(int hue, int chroma, int luma, int& r, int& g, int& b) {
  if (hue == kGreyHue) {
    r = g = b = 128;
  } else {
    const int a = hue * 6;
    r = HueRamp(1, 255, a + 510);
    g = HueRamp(1, 255, a);
    b = HueRamp(1, 255, a - 510);
  }
  // The pure colour's channels are at least 1, so its luma lies strictly
  // between 0 and 255 and neither limit divides by zero.
  const int pureLuma = LumaOf(r, g, b);
  const int limit = pureLuma >= luma ? luma * 255 / pureLuma : (255 - luma) * 255 / (255 - pureLuma);
  chroma = std::max(std::min(chroma, limit), 0);
  r = r * chroma / 255;
  g = g * chroma / 255;
  b = b * chroma / 255;
  const int shift = ((luma << 16) - 7471 * b - 19595 * r - 38470 * g) >> 16;
  r = Clamp255(r + shift);
  g = Clamp255(g + shift);
  b = Clamp255(b + shift);
}

}  // namespace kvq
