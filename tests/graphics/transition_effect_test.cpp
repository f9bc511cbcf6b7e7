/*
 * Checks how a transition call starts, which pixels the drawing primitives touch, and where random
 * seeds and table sines come from. The fixture places a 40 x 30 picture, whose pixels tell their
 * own place, at (10, 20) of a cleared destination. A test begins a call, draws pieces through the
 * effect and reads single pixels back. An area position p lands on p + (10, 20) and shows the
 * source pixel at p plus the corner of the source rectangle, so each expected value pairs those
 * two sums. The seed tests depend on the exact order of rand() calls and constructions.
 */
#include "graphics/transition_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/runtime_random.h"
#include "graphics/image32.h"
#include "tests/support/opaque_colours.h"
#include "tests/support/transition_driver.h"

namespace kvq {
namespace {

using test::MakeCodedPicture;
using test::Translation;

using u32 = std::uint32_t;

constexpr u32 kBackground = 0x00000000;
using test::kRed;

// The pixels of the destination that are not the background.
int64_t DrawnCount(const CImage32& image) {
  // Counts final pixel values, so a pixel drawn twice counts once, and a drawn value equal to the
  // background does not count at all.
  int64_t count = 0;
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    for (int32_t x = 0; x < image.GetWidth(); ++x) count += image.GetPixel(x, y) != kBackground;
  }
  return count;
}

// The primitives take no destination or source; they work on what the last successful Begin was
// given. A test that switches to another destination must therefore begin again before it draws.
class TransitionEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeCodedPicture(source, 40, 30);
    // A fatal failure here makes the framework skip the test body, so no test runs on a
    // destination that was not created.
    ASSERT_EQ(destination.CreateFilled(100, 80, kBackground), 0);
  }

  // Begins a picture call at (10, 20) with the given progress.
  bool BeginPicture(double progress, const CIntRect* sourceRect = nullptr, const CIntRect* clip = nullptr) {
    // True means the routine still has pieces to draw; false means the call is already finished or
    // was refused. The last argument is the opacity when there is a source.
    return effect.Begin(&destination, &at, &source, sourceRect, clip, progress, kBlendNormal, 0, 0xFFFFFFFF, 255);
  }

  CImage32 source;
  CImage32 destination;
  CDrawTransform at = Translation(10, 20);
  CTransitionEffect effect;
};

TEST_F(TransitionEffectTest, ProgressZeroDrawsTheWholeAreaAndEndsTheCall) {
  // Right and bottom are exclusive: 25 - 5 = 20 columns and 14 - 4 = 10 rows. The last pixel drawn
  // is thus (10 + 19, 20 + 9) = (29, 29), showing source pixel (24, 13).
  const CIntRect part{5, 4, 25, 14};
  // A refused call returns false as well, so the pixel count below is what shows that this one was
  // accepted and drawn.
  EXPECT_FALSE(BeginPicture(0, &part));
  EXPECT_EQ(DrawnCount(destination), 20 * 10);
  EXPECT_EQ(destination.GetPixel(10, 20), test::CodedPixel(5, 4));
  EXPECT_EQ(destination.GetPixel(29, 29), test::CodedPixel(24, 13));
  EXPECT_EQ(effect.GetWidth(), 20);
  EXPECT_EQ(effect.GetHeight(), 10);
}

TEST_F(TransitionEffectTest, LaterProgressLeavesTheDrawingToTheRoutine) {
  EXPECT_TRUE(BeginPicture(0.5));
  EXPECT_EQ(DrawnCount(destination), 0);
  EXPECT_EQ(effect.GetProgress(), 0.5);
  EXPECT_EQ(effect.GetWidth(), 40);
  EXPECT_EQ(effect.GetHeight(), 30);
  EXPECT_TRUE(BeginPicture(1));
  // At progress 1 Begin still returns true while BeginUnlessDone ends the call, without drawing.
  // Just below 1 it goes on like Begin.
  EXPECT_FALSE(effect.BeginUnlessDone(&destination, &at, &source, nullptr, nullptr, 1, kBlendNormal, 0, 0xFFFFFFFF,
                                      255));
  EXPECT_TRUE(effect.BeginUnlessDone(&destination, &at, &source, nullptr, nullptr, 0.999, kBlendNormal, 0,
                                     0xFFFFFFFF, 255));
  EXPECT_EQ(DrawnCount(destination), 0);
}

TEST_F(TransitionEffectTest, RefusedCallsDrawNothing) {
  const CIntRect inverted{10, 0, 5, 10};
  const CIntRect oversized{0, 0, CImage32::kMaxSide + 1, 1};
  struct Case {
    const char* what;
    CImage32* destination;
    const CDrawTransform* transform;
    const CImage32* source;
    const CIntRect* rect;
    double progress;
    // Read as an opacity when the row has a source, and as a fill colour with alpha in the top
    // byte when it has none.
    u32 opacityOrFill;
  };
  // Where the progress is 0, an accepted call would draw at once, so an untouched destination
  // confirms the refusal there.
  const Case cases[] = {
      {"progress below 0", &destination, &at, &source, nullptr, -0.01, 255},
      {"progress above 1", &destination, &at, &source, nullptr, 1.01, 255},
      {"progress not a number", &destination, &at, &source, nullptr, std::numeric_limits<double>::quiet_NaN(), 255},
      {"opacity 0 with a source", &destination, &at, &source, nullptr, 0, 0},
      {"fill colour without alpha", &destination, &at, nullptr, &inverted, 0, 0x00FF0000},
      {"fill colour 0x00FFFFFF", &destination, &at, nullptr, &inverted, 0, 0x00FFFFFF},
      {"neither source nor rectangle", &destination, &at, nullptr, nullptr, 0, kRed},
      {"inverted rectangle", &destination, &at, &source, &inverted, 0, 255},
      {"rectangle beyond any picture", &destination, &at, nullptr, &oversized, 0, kRed},
      {"no destination", nullptr, &at, &source, nullptr, 0, 255},
      {"no transform", &destination, nullptr, &source, nullptr, 0, 255},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(effect.Begin(c.destination, c.transform, c.source, c.rect, nullptr, c.progress, kBlendNormal, 0,
                              0xFFFFFFFF, c.opacityOrFill))
        << c.what;
    // The destination is not cleared between rows, so pixels left by one row would make the later
    // ones fail too; the first row reported is the one to look at.
    EXPECT_EQ(DrawnCount(destination), 0) << c.what;
  }
}

TEST_F(TransitionEffectTest, FillColourNeedsAlphaOnly) {
  const CIntRect area{0, 0, 8, 4};
  // Half-transparent red is accepted and drawn at progress 0.
  EXPECT_FALSE(effect.Begin(&destination, &at, nullptr, &area, nullptr, 0, kBlendNormal, 0, 0x80FF0000, 0x80FF0000));
  EXPECT_GT(DrawnCount(destination), 0);
  // At 0.5 the return value alone tells acceptance from refusal, which it cannot do at progress 0.
  EXPECT_TRUE(effect.Begin(&destination, &at, nullptr, &area, nullptr, 0.5, kBlendNormal, 0, 0x80FF0000, 0x80FF0000));
  EXPECT_FALSE(effect.Begin(&destination, &at, nullptr, &area, nullptr, 0.5, kBlendNormal, 0, 0x00FF0000, 0x00FF0000));
}

TEST_F(TransitionEffectTest, DrawRectCutsToTheArea) {
  ASSERT_TRUE(BeginPicture(0.5));
  // Columns -3 to 6 are asked for and 0 to 6 remain, 7 wide. The cut does not move the picture:
  // area column 0 still shows source column 0.
  effect.DrawRect(-3, 0, 10, 5);
  EXPECT_EQ(DrawnCount(destination), 7 * 5);
  EXPECT_EQ(destination.GetPixel(10, 20), test::CodedPixel(0, 0));
  EXPECT_EQ(destination.GetPixel(16, 24), test::CodedPixel(6, 4));

  destination.Fill(kBackground, nullptr);
  // Columns 35 to 44 end at 39 and rows 28 to 37 end at 29, which leaves 5 x 2 pixels.
  effect.DrawRect(35, 28, 10, 10);
  EXPECT_EQ(DrawnCount(destination), 5 * 2);
  EXPECT_EQ(destination.GetPixel(49, 49), test::CodedPixel(39, 29));

  destination.Fill(kBackground, nullptr);
  // These rectangles only touch the area's edges: -10 + 10 = 0 is an exclusive right edge, and
  // column 40 is the first one past the area.
  effect.DrawRect(-10, 0, 10, 5);
  effect.DrawRect(40, 0, 5, 5);
  effect.DrawRect(0, -1, 5, 1);
  // The right edge is the minimum plus the maximum, -1, so the rectangle ends left of the area
  // although both numbers are extreme.
  effect.DrawRect(std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 5);
  EXPECT_EQ(DrawnCount(destination), 0);
}

TEST_F(TransitionEffectTest, SourceRectangleOffsetsEveryPrimitive) {
  const CIntRect part{10, 5, 30, 25};
  ASSERT_TRUE(BeginPicture(0.5, &part));
  effect.DrawPixel(2, 3);
  EXPECT_EQ(destination.GetPixel(12, 23), test::CodedPixel(12, 8));
  // The target row comes first, the source row second: row 19 of the part is source row 5 + 19 =
  // 24, shown at destination row 20.
  effect.DrawRowTo(0, 19);
  EXPECT_EQ(destination.GetPixel(10, 20), test::CodedPixel(10, 24));
  EXPECT_EQ(destination.GetPixel(29, 20), test::CodedPixel(29, 24));
  EXPECT_EQ(destination.GetPixel(30, 20), kBackground);
  effect.DrawColumnTo(19, 0);
  EXPECT_EQ(destination.GetPixel(29, 21), test::CodedPixel(10, 6));
  EXPECT_EQ(destination.GetPixel(29, 39), test::CodedPixel(10, 24));
  // Unlike DrawRect, the shifted primitives may leave the area: the row starts at 10 - 4 = 6, with
  // the part's first column.
  effect.DrawRowShifted(5, -4);
  EXPECT_EQ(destination.GetPixel(6, 25), test::CodedPixel(10, 10));
  effect.DrawColumnShifted(3, 30);
  EXPECT_EQ(destination.GetPixel(13, 50), test::CodedPixel(13, 5));
  // The span covers columns -2 to 2 and is cut to 0 to 2, so destination columns 10 to 12 are
  // drawn and 9 and 13 stay clear.
  effect.DrawRowSpan(7, -2, 5);
  EXPECT_EQ(destination.GetPixel(9, 27), kBackground);
  EXPECT_EQ(destination.GetPixel(10, 27), test::CodedPixel(10, 12));
  EXPECT_EQ(destination.GetPixel(12, 27), test::CodedPixel(12, 12));
  EXPECT_EQ(destination.GetPixel(13, 27), kBackground);
}

TEST_F(TransitionEffectTest, RowsAndColumnsStretchAboutTheCentre) {
  // 800 wide, 1.5 times: 1200 pixels from -200, seen through a wide destination.
  CImage32 wide;
  ASSERT_EQ(wide.CreateFilled(1400, 3, kBackground), 0);
  const CIntRect area{0, 0, 800, 2};
  const CDrawTransform shifted = Translation(300, 0);
  ASSERT_TRUE(effect.Begin(&wide, &shifted, nullptr, &area, nullptr, 0.5, kBlendNormal, 0, kRed, kRed));
  // The extra 400 pixels are split evenly, so the row starts at 300 - 200 = 100 and ends before
  // 1300.
  effect.DrawRowStretched(1, 1.5);
  EXPECT_EQ(wide.GetPixel(99, 1), kBackground);
  EXPECT_EQ(wide.GetPixel(100, 1), kRed);
  EXPECT_EQ(wide.GetPixel(1299, 1), kRed);
  EXPECT_EQ(wide.GetPixel(1300, 1), kBackground);
  EXPECT_EQ(DrawnCount(wide), 1200);

  // 30 high, 0.5 times: 15 pixels from trunc(-0.5 x -15) = 7.
  ASSERT_TRUE(BeginPicture(0.5));
  // Area rows 7 to 21 are covered, which are destination rows 27 to 41 in column 10 + 4 = 14.
  effect.DrawColumnStretched(4, 0.5);
  EXPECT_EQ(DrawnCount(destination), 15);
  EXPECT_EQ(destination.GetPixel(14, 26), kBackground);
  EXPECT_NE(destination.GetPixel(14, 27), kBackground);
  EXPECT_NE(destination.GetPixel(14, 41), kBackground);
  EXPECT_EQ(destination.GetPixel(14, 42), kBackground);
}

TEST_F(TransitionEffectTest, ScaledPieces) {
  ASSERT_TRUE(BeginPicture(0.5));
  const CIntRect pixel{3, 4, 4, 5};
  const CIntSize block{5, 3};
  // One source pixel is enlarged to 5 x 3, so all of columns 12 to 16 and rows 26 to 28 carry the
  // same value.
  effect.DrawPieceScaled(2, 6, pixel, &block);
  EXPECT_EQ(DrawnCount(destination), 15);
  EXPECT_EQ(destination.GetPixel(12, 26), test::CodedPixel(3, 4));
  EXPECT_EQ(destination.GetPixel(16, 28), test::CodedPixel(3, 4));

  // Without a target the position is truncated; an empty piece or target draws nothing.
  destination.Fill(kBackground, nullptr);
  effect.DrawPieceScaled(2.9, 6.9, pixel, nullptr);
  EXPECT_EQ(destination.GetPixel(12, 26), test::CodedPixel(3, 4));
  const CIntRect empty{3, 4, 3, 9};
  const CIntSize flat{5, 0};
  effect.DrawPieceScaled(0, 0, empty, &block);
  effect.DrawPieceScaled(0, 0, pixel, &flat);
  // The one pixel is from the call without a target; the empty piece and the flat target added
  // nothing.
  EXPECT_EQ(DrawnCount(destination), 1);
}

TEST_F(TransitionEffectTest, VisibleAreaFollowsAClipUnderATranslation) {
  const CIntRect clip{15, 25, 30, 90};
  ASSERT_TRUE(BeginPicture(0.5, nullptr, &clip));
  // The result is in area coordinates: columns 15 - 10 = 5 to 30 - 10 = 20, and rows 25 - 20 = 5
  // to 90 - 20 = 70, cut to the height of 30.
  EXPECT_EQ(effect.GetVisibleArea(), (CIntRect{5, 5, 20, 30}));

  // Left of the area: nothing can be seen.
  const CIntRect leftOfIt{0, 0, 8, 80};
  ASSERT_TRUE(BeginPicture(0.5, nullptr, &leftOfIt));
  EXPECT_TRUE(effect.GetVisibleArea().IsEmpty());

  // Under a scale every part may reach the clip.
  CTransformParams scaled(10, 20, 1, 2, 2, 0);
  const CDrawTransform transform = scaled.GetDrawTransform();
  ASSERT_TRUE(effect.Begin(&destination, &transform, &source, nullptr, &clip, 0.5, kBlendNormal, 0, 0xFFFFFFFF,
                           255));
  EXPECT_EQ(effect.GetVisibleArea(), (CIntRect{0, 0, 40, 30}));
}

TEST_F(TransitionEffectTest, ClipLimitsEveryPiece) {
  const CIntRect clip{15, 25, 30, 90};
  ASSERT_TRUE(BeginPicture(0.5, nullptr, &clip));
  effect.DrawRect(0, 0, 40, 30);
  // The whole area is asked for, and the clip leaves columns 15 to 29 and rows 25 to 49, where the
  // picture ends.
  EXPECT_EQ(DrawnCount(destination), 15 * 25);
}

TEST_F(TransitionEffectTest, PiecesJoinUnderPlainTranslations) {
  const CDrawTransform fractional = Translation(10.25, 20.5);
  CTransformParams scaledParams(10, 20, 1, 2, 1, 0);
  const CDrawTransform scaled = scaledParams.GetDrawTransform();
  const CIntRect area{0, 0, 8, 8};
  struct Case {
    const char* what;
    const CDrawTransform* transform;
    const CImage32* picture;
    uint8_t smooth;
    bool join;
  };
  // Smoothing at a fractional offset prevents joining for a picture but not for a fill, which has
  // one colour everywhere. A scale prevents it even without smoothing.
  const Case cases[] = {
      {"whole pixels, smooth", &at, &source, 1, true},
      {"fractional, nearest", &fractional, &source, 0, true},
      {"fractional, smooth", &fractional, &source, 1, false},
      {"fractional fill, smooth", &fractional, nullptr, 1, true},
      {"scaled", &scaled, &source, 0, false},
  };
  for (const Case& c : cases) {
    // A row without a picture must pass a rectangle, since a call with neither is refused.
    ASSERT_TRUE(effect.Begin(&destination, c.transform, c.picture, c.picture ? nullptr : &area, nullptr, 0.5,
                             kBlendNormal, c.smooth, 0xFFFFFFFF, c.picture ? 255 : kRed))
        << c.what;
    EXPECT_EQ(effect.PiecesJoin(), c.join) << c.what;
  }
}

TEST(TransitionSeedTest, SeedComesFromTheRuntimeGenerator) {
  srand(1234);
  const int first = rand();
  const int second = rand();
  // Restarting the generator replays the two numbers just noted. Each constructor takes one, so a
  // must be built before b, with no other rand() call in between.
  srand(1234);
  CTransitionEffect a;
  CTransitionEffect b;
  EXPECT_EQ(a.GetSeed(), u32(first));
  EXPECT_EQ(b.GetSeed(), u32(second));
}

TEST(TransitionSeedTest, GeneratorIsSeededFromProgressAndSeed) {
  CImage32 destination;
  ASSERT_EQ(destination.CreateFilled(4, 4, kBackground), 0);
  const CIntRect area{0, 0, 4, 4};
  const CDrawTransform identity;
  srand(99);
  CTransitionEffect effect;
  ASSERT_TRUE(effect.Begin(&destination, &identity, nullptr, &area, nullptr, 0.4567, kBlendNormal, 0, kRed, kRed));
  effect.SeedForProgress();
  CMersenneTwister expected;
  // 0.4567 x 1000 is cut to 456; rounding would give 457 and another sequence. The sum is unsigned
  // and may wrap.
  expected.Seed(u32(456 + effect.GetSeed()));
  EXPECT_EQ(effect.GetRandom().Next(), expected.Next());
  // Reseeds from the seed alone, so this sequence does not depend on the progress.
  effect.SeedForEffect();
  expected.Seed(effect.GetSeed());
  EXPECT_EQ(effect.GetRandom().Next(), expected.Next());
}

TEST(TransitionSineTest, TableAnglesLandOnTheirEntries) {
  constexpr double kPi = std::numbers::pi;
  EXPECT_EQ(TransitionSine(kPi / 2), 1.0);
  EXPECT_EQ(TransitionCosine(0), 1.0);
  EXPECT_EQ(TransitionCosine(kPi), -1.0);
  EXPECT_EQ(TransitionSine(-kPi / 2), -1.0);
  // One step is 2 pi / 4096; an angle just short of it is entry 0.
  EXPECT_EQ(TransitionSine(2 * kPi / 4096 * 0.999), 0.0);
  EXPECT_EQ(TransitionTurnCosine(0), 1.0);
  // The argument counts whole turns, not radians, so 0.5 is half a turn.
  EXPECT_EQ(TransitionTurnCosine(0.5), -1.0);
  EXPECT_EQ(TransitionTurnCosine(1), 1.0);
  // A tolerance is needed because pi / 2 has no exact double, so its computed cosine is tiny
  // rather than 0.
  EXPECT_LT(std::fabs(TransitionTurnCosine(0.25)), 1e-15);
}

}  // namespace
}  // namespace kvq
