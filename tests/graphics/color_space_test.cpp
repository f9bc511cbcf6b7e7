/*
 * Pins the integer results of the conversions between RGB and HSV, HSL and hue-chroma-luma, where
 * rounding and wrapping matter as much as the colour. Small wrappers gather the three output
 * arguments in a Triple, so that a result can be compared and printed as one value. Hues run from
 * 0 to 255 rather than in degrees.
 */
#include "graphics/color_space.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kvq {
namespace {

struct Triple {
  int a;
  int b;
  int c;
  bool operator==(const Triple&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Triple& t) {
  return out << "(" << t.a << ", " << t.b << ", " << t.c << ")";
}

Triple Hsv(int r, int g, int b) {
  Triple t;
  RgbToHsv(r, g, b, t.a, t.b, t.c);
  return t;
}

Triple Rgb(int hue, int saturation, int value) {
  // Starts from -1 so that an output left unset does not pass for a black channel.
  Triple t{-1, -1, -1};
  HsvToRgb(hue, saturation, value, t.a, t.b, t.c);
  return t;
}

Triple Hsl(int r, int g, int b) {
  Triple t;
  RgbToHsl(r, g, b, t.a, t.b, t.c);
  return t;
}

TEST(ColorSpaceTest, RgbToHsvUsesSectorOffsets512And1024) {
  EXPECT_EQ(Hsv(255, 0, 0), (Triple{0, 255, 255}));
  EXPECT_EQ(Hsv(0, 255, 0), (Triple{85, 255, 255}));
  EXPECT_EQ(Hsv(0, 0, 255), (Triple{170, 255, 255}));
  EXPECT_EQ(Hsv(255, 0, 255), (Triple{214, 255, 255}));  // -255 / 6 = -42, plus 256
  // The spread is 150: 50 * 255 / 150 = 85 and 85 / 6 = 14 for the hue, 150 * 255 / 200 = 191 for
  // the saturation.
  EXPECT_EQ(Hsv(200, 100, 50), (Triple{14, 191, 200}));
  EXPECT_EQ(Hsv(0, 0, 0), (Triple{0, 0, 0}));
  EXPECT_EQ(Hsv(100, 100, 100), (Triple{0, 0, 100}));
}

TEST(ColorSpaceTest, HsvToRgbSectors) {
  EXPECT_EQ(Rgb(0, 255, 255), (Triple{255, 0, 0}));
  // Pure green does not come back exactly: 85 * 6 = 510 falls 2 short of the sector start at 512,
  // which leaves 1 in red.
  EXPECT_EQ(Rgb(85, 255, 255), (Triple{1, 255, 0}));
  EXPECT_EQ(Rgb(170, 255, 255), (Triple{0, 3, 255}));
  EXPECT_EQ(Rgb(14, 191, 200), (Triple{200, 100, 50}));
  EXPECT_EQ(Rgb(77, 0, 90), (Triple{90, 90, 90}));
}

TEST(ColorSpaceTest, HsvToRgbClampsTheHueButTakesSaturationAndValueAsTheyCome) {
  // A hue out of range would name no sector: it is clamped into 0..255.
  EXPECT_EQ(Rgb(300, 255, 255), Rgb(255, 255, 255));
  // The clamped hue gives 255 * 6 = 1530, 6 short of the full circle of 1536, hence the trace of
  // blue.
  EXPECT_EQ(Rgb(300, 255, 255), (Triple{255, 0, 5}));
  EXPECT_EQ(Rgb(-10, 255, 255), (Triple{255, 0, 0}));
  // Saturation and value go through the same arithmetic unclamped.
  EXPECT_EQ(Rgb(0, 0, 300), (Triple{300, 300, 300}));
  EXPECT_EQ(Rgb(0, 255, 300), (Triple{300, 1, 0}));
  EXPECT_EQ(Rgb(40, 200, 1000), (Triple{1000, 953, 214}));
  EXPECT_EQ(Rgb(0, 300, 255), (Triple{255, -43, -45}));  // shifts are arithmetic
  EXPECT_EQ(Rgb(0, 255, -40), (Triple{-40, -1, 0}));
  // Products of huge inputs wrap as 32-bit integers.
  EXPECT_EQ(Rgb(1 << 30, 1 << 30, 1 << 30), (Triple{1 << 30, -4194304, -4194304}));
  EXPECT_EQ(Rgb(100, INT32_MIN, INT32_MAX), (Triple{-1, INT32_MAX, 8355839}));
}

TEST(ColorSpaceTest, RgbToHslRoundsSaturationAndHue) {
  EXPECT_EQ(Hsl(255, 0, 0), (Triple{0, 255, 128}));
  EXPECT_EQ(Hsl(200, 100, 50), (Triple{14, 153, 125}));
  // Five sixths of 255 is 212.5, rounded up to 213, where HSV gives 214 for the same colour.
  EXPECT_EQ(Hsl(255, 0, 255), (Triple{213, 255, 128}));
  EXPECT_EQ(Hsl(0, 0, 255), (Triple{170, 255, 128}));
  EXPECT_EQ(Hsl(0, 0, 0), (Triple{kGreyHue, 0, 0}));
  EXPECT_EQ(Hsl(77, 77, 77), (Triple{kGreyHue, 0, 77}));
}

TEST(ColorSpaceTest, HueRampRisesHoldsFallsAndWraps) {
  struct Case {
    int position;
    int expected;
  };
  // The ramp rises up to 255, holds to 765, falls until 1020, then stays low until it repeats at
  // 1530. At 900, 120 steps remain: 1 + 254 * 120 / 255 = 120.
  const Case cases[] = {
      {0, 1},    {127, 127}, {255, 255}, {764, 255},  {765, 255}, {900, 120}, {1019, 1},
      {1020, 1}, {1530, 1},  {1531, 1},  {1785, 255}, {-510, 1},  {-1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(HueRamp(1, 255, c.position), c.expected) << c.position;
}

TEST(ColorSpaceTest, HueChromaLumaRoundTrip) {
  int hue;
  int chroma;
  int luma;
  RgbToHueChromaLuma(120, 80, 80, hue, chroma, luma);
  EXPECT_EQ(hue, 0);
  EXPECT_EQ(chroma, 40);
  EXPECT_EQ(luma, 91);
  int r;
  int g;
  int b;
  HueChromaLumaToRgb(0, 40, 150, r, g, b);
  // Chroma is the distance between the largest and smallest channel: 178 - 138 = 40.
  EXPECT_EQ((Triple{r, g, b}), (Triple{178, 138, 138}));
  // Chroma beyond what the luma allows is lowered to the limit.
  HueChromaLumaToRgb(0, 200, 50, r, g, b);
  // The smaller channels are already 0, so at this luma red stops at 167 instead of reaching 200.
  EXPECT_EQ((Triple{r, g, b}), (Triple{167, 0, 0}));
}

TEST(ColorSpaceTest, GreyHueGivesGreyOfTheLumaWhateverTheChroma) {
  for (int chroma : {0, 100, 255}) {
    for (int luma : {0, 77, 255}) {
      int r;
      int g;
      int b;
      HueChromaLumaToRgb(kGreyHue, chroma, luma, r, g, b);
      EXPECT_EQ((Triple{r, g, b}), (Triple{luma, luma, luma}));
    }
  }
}

}  // namespace
}  // namespace kvq
