#pragma once

// Integer colour-space conversions. Channels are 0..255 and every division
// truncates toward zero. Hues run 0..255 for a full turn with red at 0,
// green at 85 and blue at 170.
namespace kvq {

// Hue given to a grey colour by the hue, chroma and luma model.
constexpr int kGreyHue = -1000;

void RgbToHsv(int r, int g, int b, int& hue, int& saturation, int& value);

// A hue outside 0..255 is clamped into it. Saturation and value are taken
// as they come, so channels may fall outside 0..255.
void HsvToRgb(int hue, int saturation, int value, int& r, int& g, int& b);

// Hue kGreyHue and saturation 0 for a grey colour.
void RgbToHsl(int r, int g, int b, int& hue, int& saturation, int& lightness);

// One channel of a pure hue at a position of 0..1530 (hue times six).
int HueRamp(int low, int high, int position);

// The model of the hue blend modes: hue as RgbToHsl gives it, chroma =
// max - min, luma = (19595 r + 38470 g + 7471 b) >> 16.
void RgbToHueChromaLuma(int r, int g, int b, int& hue, int& chroma, int& luma);
void HueChromaLumaToRgb(int hue, int chroma, int luma, int& r, int& g, int& b);

}  // namespace kvq
