/*
 * Checks the per-byte arithmetic of the blend modes against literal results. Each table row passes
 * through ExpectCases into Blended, which runs one pixel through the mode's operator by way of
 * ApplyBlendOp, so the strength rule is tested together with the formula. Many rows sit at
 * thresholds, clamps and truncation points, where a rewritten formula would first differ by one.
 * The hue modes derive a channel from all three, so they go through ExpectHueMode with whole RGB
 * pixels instead.
 */
#include "graphics/blend_formula.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "graphics/blend_op.h"

namespace kvq {
namespace {

using testing::ElementsAre;

// One destination byte d, source byte s and strength a (255 = full form)
// with the result the mode's formula gives, worked out by hand.
struct ChannelCase {
  int d;
  int s;
  int a;
  int expected;
};

// The destination bytes B, G, R, A after the operator's application rule at a strength.
std::array<uint8_t, 4> Blended(BlendMode mode, std::array<uint8_t, 4> destination, std::array<uint8_t, 4> source,
                               int strength) {
  // The operators work on 32-bit pixels while the tests state bytes in memory order. Copying
  // through memcpy avoids alignment and aliasing trouble, and since the destination array is
  // passed by value, the caller's bytes stay unchanged.
  uint32_t d;
  uint32_t s;
  std::memcpy(&d, destination.data(), 4);
  std::memcpy(&s, source.data(), 4);
  ApplyBlendOp(GetBlendOp(mode), &d, &s, strength);
  std::memcpy(destination.data(), &d, 4);
  return destination;
}

// Runs each case through the mode's operator on all three colour bytes and
// checks that the destination's alpha byte stays.
void ExpectCases(BlendMode mode, std::initializer_list<ChannelCase> cases) {
  for (const ChannelCase& c : cases) {
    // The three colour bytes are equal, so a row cannot show channels being swapped or leaking
    // into each other. ChannelsAreBlendedIndependently covers that.
    const uint8_t d = c.d;
    const uint8_t s = c.s;
    EXPECT_THAT(Blended(mode, {d, d, d, 0x5A}, {s, s, s, 0xA5}, c.a),
                ElementsAre(c.expected, c.expected, c.expected, 0x5A))
        << "mode " << mode << " d=" << c.d << " s=" << c.s << " a=" << c.a;
  }
}

TEST(BlendModeFormulaTest, Normal) {
  // Every row stays below strength 255, because the full form of Normal copies the alpha byte too
  // and would break the 0x5A check. The shift rounds down: 255 toward 0 at strength 1 is (255 x
  // 255) >> 8 = 254.
  ExpectCases(kBlendNormal, {
                                {0, 255, 128, 127},
                                {200, 100, 64, 175},
                                {255, 0, 1, 254},
                                {10, 10, 254, 10},
                            });
}

TEST(BlendModeFormulaTest, NormalAndDissolveCopyTheWholePixelAtFullStrength) {
  for (BlendMode mode : {kBlendNormal, kBlendDissolve}) {
    EXPECT_THAT(Blended(mode, {1, 2, 3, 4}, {10, 20, 30, 40}, 255), ElementsAre(10, 20, 30, 40));
  }
}

TEST(BlendModeFormulaTest, ChannelsAreBlendedIndependently) {
  // Red overflows to 280 and must be clamped without carrying into alpha, which stays 99 even
  // though the source's alpha is 7.
  EXPECT_THAT(Blended(kBlendAdd, {10, 20, 30, 99}, {40, 50, 250, 7}, 255), ElementsAre(50, 70, 255, 99));
}

TEST(BlendModeFormulaTest, StrengthZeroOrBelowLeavesTheDestination) {
  for (int mode = 1; mode <= kBlendModeCount; ++mode) {
    for (int strength : {0, -5}) {
      EXPECT_THAT(Blended(BlendMode(mode), {10, 20, 30, 40}, {200, 100, 50, 255}, strength),
                  ElementsAre(10, 20, 30, 40));
    }
  }
}

TEST(BlendModeFormulaTest, Add) {
  // A partial strength scales the source before the addition: (100 x 128) >> 8 = 50, and 10 + 50 =
  // 60. At strength 1 even 255 scales to 0, so the destination does not move.
  ExpectCases(kBlendAdd, {
                             {200, 100, 255, 255},
                             {10, 20, 255, 30},
                             {0, 0, 255, 0},
                             {200, 255, 128, 255},
                             {10, 100, 128, 60},
                             {0, 255, 1, 0},
                         });
}

TEST(BlendModeFormulaTest, Sub) {
  ExpectCases(kBlendSub, {
                             {100, 30, 255, 70},
                             {30, 100, 255, 0},
                             {255, 255, 255, 0},
                             {100, 255, 1, 100},
                             {100, 200, 128, 0},
                             {100, 60, 200, 54},
                         });
}

TEST(BlendModeFormulaTest, Multiply) {
  // A partial strength moves the source toward white before multiplying, rather than mixing the
  // finished product. For the last row the source becomes 255 - ((200 x 254) >> 8) = 57, and (100
  // x 57) >> 8 = 22. Mixing the full product 21 back in would give 21.
  ExpectCases(kBlendMultiply, {
                                  {255, 255, 255, 254},  // white darkens one step
                                  {100, 128, 255, 50},
                                  {0, 200, 255, 0},
                                  {200, 0, 255, 0},
                                  {200, 0, 128, 100},
                                  {255, 255, 1, 254},
                                  {100, 55, 254, 22},
                              });
}

TEST(BlendModeFormulaTest, Screen) {
  // The product of the inverted bytes is shifted by 8, not divided by 255, so black on black gives
  // 255 - ((255 x 255) >> 8) = 1.
  ExpectCases(kBlendScreen, {
                                {255, 0, 255, 255},
                                {254, 0, 255, 255},
                                {0, 0, 255, 1},
                                {100, 100, 255, 162},
                                {0, 255, 128, 128},
                                {0, 0, 200, 1},
                                {100, 200, 100, 148},
                            });
}

TEST(BlendModeFormulaTest, OverlaySwitchesAtDestination128) {
  // The two branches do not meet smoothly. With source 0, destination 127 gives (2 x 127 x 0) >> 8
  // = 0, while 128 gives 255 - ((2 x 127 x 255) >> 8) = 2.
  ExpectCases(kBlendOverlay, {
                                 {128, 0, 255, 2},
                                 {127, 0, 255, 0},
                                 {127, 255, 255, 253},
                                 {64, 128, 255, 64},
                                 {200, 128, 255, 201},
                                 {255, 255, 255, 255},
                                 {100, 0, 128, 50},
                                 {100, 255, 128, 150},
                                 {127, 255, 1, 127},
                                 {128, 0, 128, 65},
                                 {128, 0, 254, 2},
                                 {200, 255, 200, 243},
                                 {255, 0, 254, 255},
                             });
}

TEST(BlendModeFormulaTest, SoftLight) {
  // A partial strength pulls the source toward 128 and takes the power again. For 100 under source
  // 0 at 128 that gives 62, where mixing the full result 39 with 100 would give 69.
  ExpectCases(kBlendSoftLight, {
                                   {128, 255, 255, 180},  // exponent 128/255
                                   {100, 255, 255, 159},
                                   {128, 0, 255, 64},  // exponent 2
                                   {100, 0, 255, 39},
                                   {255, 0, 255, 255},
                                   {0, 0, 255, 0},
                                   {100, 0, 128, 62},  // source moved to 64: exponent 382/255
                                   {200, 0, 128, 177},
                               });
}

TEST(BlendModeFormulaTest, SoftLightAtMidGreyLosesOneStepOn24Values) {
  // Exponent 1 computed in doubles and truncated: 232 values stay, 24 drop by one.
  int lowered = 0;
  for (int d = 0; d < 256; ++d) {
    // Only the blue byte is read. The count below pins the truncation: rounding to the nearest
    // value would leave all 256 values alone, and the test would fail.
    const int result = Blended(kBlendSoftLight, {uint8_t(d), 0, 0, 0}, {128, 128, 128, 255}, 255)[0];
    ASSERT_TRUE(result == d || result == d - 1) << d;
    if (result != d) ++lowered;
    if (d == 33) {
      EXPECT_EQ(result, 32);
    }
  }
  EXPECT_EQ(lowered, 24);
}

TEST(BlendModeFormulaTest, HardLightSwitchesAtSource128) {
  // The branch depends on the source here, not on the destination as in Overlay. For destination
  // 200, source 127 gives (2 x 200 x 127) >> 8 = 198 and source 128 gives 255 - ((2 x 55 x 127) >>
  // 8) = 201.
  ExpectCases(kBlendHardLight, {
                                   {200, 127, 255, 198},
                                   {200, 128, 255, 201},
                                   {0, 255, 255, 255},
                                   {255, 0, 255, 0},
                                   {200, 0, 128, 100},
                                   {100, 255, 128, 179},
                                   {50, 128, 77, 52},
                               });
}

TEST(BlendModeFormulaTest, VividLightNeverDividesByZero) {
  // The divisor is twice the source below 128 and twice its inverse from 128 on, so sources 0 and
  // 255 need answers of their own. Black gives 0 even on a white destination, and white gives 255
  // even on black. In between, (100 x 255) / (2 x 63) = 202.
  ExpectCases(kBlendVividLight, {
                                    {0, 0, 255, 0},
                                    {255, 0, 255, 0},
                                    {0, 255, 255, 255},
                                    {100, 255, 255, 255},
                                    {100, 192, 255, 202},
                                    {200, 192, 255, 255},
                                    {100, 64, 255, 0},
                                    {200, 64, 255, 145},
                                    {0, 128, 255, 0},
                                    {255, 127, 255, 255},
                                    {100, 192, 128, 151},
                                });
}

TEST(BlendModeFormulaTest, LinearLight) {
  // The full result is d + 2s - 255, clamped to a byte, then mixed in by strength: 100 + 400 - 255
  // = 245, and at strength 64 the step is (145 x 64) >> 8 = 36.
  ExpectCases(kBlendLinearLight, {
                                     {100, 200, 255, 245},
                                     {100, 255, 255, 255},
                                     {100, 50, 255, 0},
                                     {128, 128, 255, 129},
                                     {100, 200, 64, 136},
                                 });
}

TEST(BlendModeFormulaTest, PinLight) {
  // The upper half takes the larger of d and 2s - 255, the lower half the smaller of d and 2s.
  // Sources 127 and 128 therefore both leave 100 unchanged.
  ExpectCases(kBlendPinLight, {
                                  {100, 200, 255, 145},
                                  {100, 128, 255, 100},
                                  {100, 127, 255, 100},
                                  {100, 30, 255, 60},
                                  {100, 30, 128, 80},
                              });
}

TEST(BlendModeFormulaTest, DodgeMixesWithWeights255) {
  // The weights are a and 255 - a, and each product is truncated by itself. The last row is ((255
  // x 128) >> 8) + ((100 x 127) >> 8) = 127 + 49 = 176, where shifting the sum once would give
  // 177.
  ExpectCases(kBlendDodge, {
                               {0, 255, 255, 255},
                               {100, 128, 255, 200},
                               {200, 128, 255, 255},
                               {0, 100, 255, 0},
                               {100, 128, 254, 198},
                               {255, 0, 254, 253},  // even a = 254 loses brightness
                               {100, 255, 128, 176},
                           });
}

TEST(BlendModeFormulaTest, Dodge5ScalesTheSource) {
  // Scaling comes before the division: 255 at strength 128 becomes 127, and (100 x 255) / (255 -
  // 127) = 199.
  ExpectCases(kBlendDodge5, {
                                {0, 255, 255, 255},
                                {100, 128, 255, 200},
                                {100, 255, 128, 199},
                                {100, 255, 254, 255},
                                {50, 100, 1, 50},
                            });
}

TEST(BlendModeFormulaTest, LinearDodgeDiffersFromAddOnlyWhenPartial) {
  ExpectCases(kBlendLinearDodge, {
                                     {100, 100, 255, 200},
                                     {200, 100, 255, 255},
                                     {100, 100, 128, 149},
                                 });
  // Add scales only the source, 100 + 50 = 150, while LinearDodge mixes with weights 128 and 127
  // and truncates twice, 100 + 49 = 149.
  ExpectCases(kBlendAdd, {{100, 100, 128, 150}});
}

TEST(BlendModeFormulaTest, BurnTruncatesTowardZero) {
  // The quotient is cut before it is subtracted: (55 x 255) / 128 is 109, so the result is 146,
  // and (1 x 255) / 2 is 127, which gives 128. A source of 0 cannot divide and gives 0.
  ExpectCases(kBlendBurn, {
                              {200, 0, 255, 0},
                              {255, 1, 255, 255},
                              {255, 200, 255, 255},
                              {200, 128, 255, 146},
                              {100, 100, 255, 0},
                              {0, 255, 255, 0},
                              {254, 2, 255, 128},
                              {200, 128, 128, 172},
                          });
}

TEST(BlendModeFormulaTest, Burn5ScalesTheSourceTowardWhite) {
  // Black at strength 128 becomes 255 - 127 = 128, so the second row must equal the first. At
  // strength 1 the source is still 255, which leaves the destination alone.
  ExpectCases(kBlendBurn5, {
                               {200, 128, 255, 146},
                               {200, 0, 128, 146},
                               {200, 0, 1, 200},
                           });
}

TEST(BlendModeFormulaTest, LinearBurn) {
  ExpectCases(kBlendLinearBurn, {
                                    {200, 100, 255, 45},
                                    {100, 100, 255, 0},
                                    {200, 100, 128, 121},
                                });
}

TEST(BlendModeFormulaTest, Darken) {
  // The step (100 x 1) >> 8 is 0, so strength 1 keeps 100, unlike Normal, which would drop to 99.
  ExpectCases(kBlendDarken, {
                                {100, 50, 255, 50},
                                {50, 100, 255, 50},
                                {100, 50, 128, 75},
                                {50, 100, 128, 50},
                                {100, 0, 1, 100},
                            });
}

TEST(BlendModeFormulaTest, Lighten) {
  ExpectCases(kBlendLighten, {
                                 {100, 50, 255, 100},
                                 {50, 100, 255, 100},
                                 {50, 100, 128, 75},
                                 {50, 51, 1, 51},  // the shift rounds the negative step down
                                 {100, 50, 200, 100},
                             });
}

TEST(BlendModeFormulaTest, HardMixThreshold) {
  // The sum has to reach 255: 128 + 127 does, 127 + 127 does not.
  ExpectCases(kBlendHardMix, {
                                 {128, 127, 255, 255},
                                 {127, 127, 255, 0},
                                 {0, 255, 255, 255},
                                 {0, 254, 255, 0},
                                 {128, 127, 128, 191},
                             });
}

TEST(BlendModeFormulaTest, Difference) {
  // Where both bytes are equal, the partial form lands one below a plain mix toward 0: 49 instead
  // of 50, and 253 instead of 254. Zero stays 0 and must not wrap to 255.
  ExpectCases(kBlendDifference, {
                                    {100, 30, 255, 70},
                                    {30, 100, 255, 70},
                                    {100, 30, 128, 85},
                                    {30, 100, 128, 50},
                                    {255, 255, 1, 253},
                                    {100, 100, 128, 49},
                                    {0, 0, 128, 0},
                                });
}

TEST(BlendModeFormulaTest, DifferenceAtStrengthOneStaysWithinTwoOfTheDestination) {
  for (int d = 0; d < 256; ++d) {
    for (int s = 0; s < 256; ++s) {
      // Runs all 65536 byte pairs, since a wrapped byte would show up as a jump of nearly 256. The
      // bound is 2 because equal bytes of 255 already fall to 253.
      const int result = Blended(kBlendDifference, {uint8_t(d), 0, 0, 0}, {uint8_t(s), 0, 0, 0}, 1)[0];
      ASSERT_LE(std::abs(result - d), 2) << "d=" << d << " s=" << s;
    }
  }
}

TEST(BlendModeFormulaTest, Difference5) {
  // The source is scaled first and the difference taken afterwards: |30 - 50| = 20 and |100 - 15|
  // = 85.
  ExpectCases(kBlendDifference5, {
                                     {30, 100, 255, 70},
                                     {30, 100, 128, 20},
                                     {100, 30, 128, 85},
                                 });
}

TEST(BlendModeFormulaTest, Exclusion) {
  // The full result is d + s - ((2 x d x s) >> 8), so white on white leaves 510 - 508 = 2, not 0.
  ExpectCases(kBlendExclusion, {
                                   {0, 255, 255, 255},
                                   {255, 255, 255, 2},
                                   {0, 0, 255, 0},
                                   {128, 77, 255, 128},
                                   {100, 200, 255, 144},
                                   {100, 200, 128, 122},
                               });
}

// Pixels for the hue modes, given as R, G, B.
struct Rgb {
  int r;
  int g;
  int b;
};

void ExpectHueMode(BlendMode mode, Rgb destination, Rgb source, int strength, Rgb expected) {
  SCOPED_TRACE(testing::Message() << "mode " << mode << " strength " << strength);
  // The pixel is laid out as B, G, R, A. The differing alpha bytes 77 and 255 show that the
  // destination keeps its own.
  const std::array<uint8_t, 4> d = {uint8_t(destination.b), uint8_t(destination.g), uint8_t(destination.r), 77};
  const std::array<uint8_t, 4> s = {uint8_t(source.b), uint8_t(source.g), uint8_t(source.r), 255};
  EXPECT_THAT(Blended(mode, d, s, strength), ElementsAre(expected.b, expected.g, expected.r, 77));
}

TEST(BlendModeFormulaTest, HueChromaLumaModes) {
  // Destination: a dull red, hue 0, chroma 40, luma 91. Source: pure green,
  // hue 85, chroma 255.
  const Rgb dullRed = {120, 80, 80};
  const Rgb green = {0, 255, 0};
  // Takes green's hue but keeps the red's spread of 40 between highest and lowest channel.
  ExpectHueMode(kBlendHue, dullRed, green, 255, {67, 107, 67});
  ExpectHueMode(kBlendSaturation, dullRed, green, 255, {254, 21, 21});  // chroma held to the luma's limit
  // Green's chroma of 255 does not fit a luma of 91, so red and blue stop at 0 and green at 154.
  ExpectHueMode(kBlendColor, dullRed, green, 255, {0, 154, 0});
  // A grey source of luma 150 keeps the red hue and chroma 40 at its own luma.
  ExpectHueMode(kBlendLuminosity, dullRed, {150, 150, 150}, 255, {178, 138, 138});
  // Half strength mixes each channel toward the full result: 120 + ((58 x 128) >> 8) = 149.
  ExpectHueMode(kBlendLuminosity, dullRed, {150, 150, 150}, 128, {149, 109, 109});
  // A grey destination has no hue, so it stays grey.
  ExpectHueMode(kBlendHue, {100, 100, 100}, green, 255, {100, 100, 100});
}

}  // namespace
}  // namespace kvq
