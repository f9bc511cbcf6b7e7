#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "foundation/mersenne_twister.h"
#include "graphics/image32.h"
#include "script/values/command_value.h"
#include "tests/support/balloon_outline_probe.h"
#include "tests/support/golden_picture.h"
#include "tests/support/region_print.h"
#include "tests/support/source_paths.h"

namespace kvq {
namespace {

using test::OutlineBalloon;

// The default balloon's box is 528 by 328 at (36, 36): its diagonal D is 621.
constexpr int32_t kDiagonal = 621;

constexpr const char* kToothed[] = {
    "RippleEllipse", "RippleRect",   "Explode",    "Strike",      "PlosiveEllipse", "PlosiveRect",  "PrickleEllipse",
    "SpineEllipse",  "SpineRect",    "SawEllipse", "SawRect",     "FlowerEllipse",  "FlowerRect",   "HollyEllipse",
    "HollyRect",     "BlockEllipse", "BlockRect",  "StepEllipse", "StepRect",       "JaggedCircle", "JaggedRect",
};

CCommandValue WithAmplitude(const char* name, int32_t amplitude) {
  CCommandValue shape(name);
  shape.AddParam("Amplitude", amplitude);
  return shape;
}

// How many separate stretches of the outline a closed ring at radius r
// (against D, on the default box's inscribed ellipse) runs through. Each
// sample takes the majority of its neighbours within about a pixel, so that
// an edge running along the ring does not count as many stretches.
int CountRunsOnRing(const CRegion& outline, double r) {
  const BalloonBox box = OutlineBalloon{}.Box();
  constexpr int kSamples = 8192;
  constexpr int kReach = 6;
  std::vector<int> inside;
  for (int k = 0; k < kSamples; ++k) {
    const double theta = 2 * std::numbers::pi * k / kSamples;
    const double share = r / kDiagonal;
    inside.push_back(outline.Contains(int32_t(std::floor(box.CenterX() + box.w / 2 * share * std::cos(theta))),
                                      int32_t(std::floor(box.CenterY() + box.h / 2 * share * std::sin(theta)))));
  }
  std::vector<bool> smooth;
  for (int k = 0; k < kSamples; ++k) {
    int count = 0;
    for (int j = -kReach; j <= kReach; ++j) count += inside[(k + j + kSamples) % kSamples];
    smooth.push_back(count > kReach);
  }
  int runs = 0;
  for (int k = 0; k < kSamples; ++k) runs += smooth[k] && !smooth[(k + kSamples - 1) % kSamples];
  return runs;
}

// How many separate stretches of the outline row y crosses from x = left to right - 1.
int CountRunsOnRow(const CRegion& outline, int32_t y, int32_t left, int32_t right) {
  int runs = 0;
  bool was = false;
  for (int32_t x = left; x < right; ++x) {
    const bool is = outline.Contains(x, y);
    runs += is && !was;
    was = is;
  }
  return runs;
}

// Whether the generator left the random generator exactly `draws` draws on from the seed.
bool TookDraws(const CMersenneTwister& after, uint32_t seed, int draws) {
  CMersenneTwister expected;
  expected.Seed(seed);
  for (int k = 0; k < draws; ++k) expected.Next();
  CMersenneTwister left = after;
  for (int k = 0; k < 4; ++k) {
    if (left.Next() != expected.Next()) return false;
  }
  return true;
}

TEST(BalloonToothedOutlineTest, EveryToothedOutlineIsBuiltAndItsSeedRepeatsIt) {
  for (const char* name : kToothed) {
    for (const bool tail : {false, true}) {
      const OutlineBalloon b{.tail = tail, .angle = 200, .seed = 7};
      const std::optional<CRegion> first = b.Outline(name);
      ASSERT_TRUE(first.has_value()) << name;
      EXPECT_FALSE(first->IsEmpty()) << name;
      EXPECT_EQ(*first, *b.Outline(name)) << name << " tail " << tail;
    }
  }
}

TEST(BalloonToothedOutlineTest, DrawsAreTakenOnlyByTheRipplesAndTheOrientationOfSpikes) {
  struct Case {
    const char* name;
    int withoutTail;
    int withTail;
  };
  const Case cases[] = {
      {"RippleEllipse", 1, 1},  {"RippleRect", 0, 0},   {"Explode", 1, 0},        {"Strike", 1, 0},
      {"PlosiveEllipse", 0, 0}, {"PlosiveRect", 0, 0},  {"PrickleEllipse", 0, 0}, {"SpineEllipse", 0, 0},
      {"SpineRect", 0, 0},      {"SawEllipse", 0, 0},   {"SawRect", 0, 0},        {"FlowerEllipse", 0, 0},
      {"FlowerRect", 0, 0},     {"HollyEllipse", 0, 0}, {"HollyRect", 0, 0},      {"BlockEllipse", 0, 0},
      {"BlockRect", 0, 0},      {"JaggedCircle", 0, 0}, {"JaggedRect", 0, 0},
  };
  for (const Case& c : cases) {
    for (const bool tail : {false, true}) {
      CMersenneTwister after;
      OutlineBalloon{.tail = tail, .angle = 30, .seed = 9}.Outline(CCommandValue(c.name), &after);
      EXPECT_TRUE(TookDraws(after, 9, tail ? c.withTail : c.withoutTail)) << c.name << " tail " << tail;
    }
  }
  // The steps take one draw per station, so their outline follows the seed.
  for (const char* name : {"StepEllipse", "StepRect", "RippleEllipse", "Explode", "Strike"}) {
    EXPECT_NE(*OutlineBalloon{.seed = 1}.Outline(name), *OutlineBalloon{.seed = 2}.Outline(name)) << name;
  }
  EXPECT_EQ(*(OutlineBalloon{.tail = true, .seed = 1}.Outline("Explode")),
            *(OutlineBalloon{.tail = true, .seed = 2}.Outline("Explode")));
}

// A ring point is (trunc(cx + rx·cos θ·R / D), ...) in that order of operations: on this box
// the 35th point of the zigzag lies at x 47, where rx·cos θ·(R / D) would give 46.
TEST(BalloonToothedOutlineTest, RingPointsAreReckonedInTheOrderOfTheirFormula) {
  const OutlineBalloon balloon{.width = 58, .height = 240};
  const BalloonBox box = balloon.Box();
  const double cx = box.CenterX(), cy = box.CenterY(), rx = box.w / 2, ry = box.h / 2;
  const int32_t d = static_cast<int32_t>(std::hypot(box.w, box.h));
  const int32_t n = d / 4 / 2 * 2;
  std::vector<CIntPoint> ring;
  for (int32_t i = 0; i < n; ++i) {
    const double theta = 2 * std::numbers::pi * i / n;
    const double r = i % 2 == 0 ? d : d - 16;
    ring.push_back({static_cast<int32_t>(cx + rx * std::cos(theta) * r / d),
                    static_cast<int32_t>(cy + ry * std::sin(theta) * r / d)});
  }
  ASSERT_GT(ring.size(), 34u);
  EXPECT_EQ(ring[34].x, 47);
  EXPECT_EQ(*balloon.Outline("JaggedCircle"), CRegion::FromPolygon(ring));
}

TEST(BalloonToothedOutlineTest, RingsCarryTheirNumberOfTeeth) {
  struct Case {
    CCommandValue shape;
    double radius;  // against D
    int teeth;
  };
  const Case cases[] = {
      // D / 48 spikes swinging 64 either side of D, sharp outside and round inside.
      {CCommandValue("Explode"), kDiagonal + 32, 12},
      {CCommandValue("Explode"), kDiagonal - 32, 12},
      // even(D / 32) teeth, alternately reaching D + 48 and D - 32, all dipping to D - 80.
      {CCommandValue("Strike"), kDiagonal + 16, 9},
      {CCommandValue("Strike"), kDiagonal - 56, 18},
      // even(D / 16) teeth of the same two depths.
      {CCommandValue("PlosiveEllipse"), kDiagonal + 16, 19},
      {CCommandValue("PlosiveEllipse"), kDiagonal - 56, 38},
      // 2 even(D / 32) scallops, the deep ones rising to prickles near D at both ends.
      {CCommandValue("PrickleEllipse"), kDiagonal - 24, 36},
      // 2 even(D / 32) leaf points at D.
      {CCommandValue("HollyEllipse"), kDiagonal - 16, 36},
      // 2 (D / 32) scallops 64 deep between spines at D.
      {CCommandValue("SpineEllipse"), kDiagonal - 32, 38},
      // 2 even(D / 32) teeth falling from D + 32 to D - 32.
      {CCommandValue("SawEllipse"), kDiagonal, 36},
      // 2 (D / 64) petals rising from D - 32 to D.
      {CCommandValue("FlowerEllipse"), kDiagonal - 16, 18},
      // D / 32 ripples of 8 Amplitude either side of D.
      {WithAmplitude("RippleEllipse", 4), kDiagonal, 19},
      // even(D / 4) points, every other one 16 in.
      {CCommandValue("JaggedCircle"), kDiagonal - 8, 77},
      {CCommandValue("BlockEllipse"), kDiagonal - 8, 77},
  };
  for (const Case& c : cases) {
    const std::optional<CRegion> outline = OutlineBalloon{.seed = 3}.Outline(c.shape);
    ASSERT_TRUE(outline.has_value()) << c.shape.GetName();
    EXPECT_EQ(CountRunsOnRing(*outline, c.radius), c.teeth) << c.shape.GetName() << " at " << c.radius;
  }
}

TEST(BalloonToothedOutlineTest, EdgesCarryTheirNumberOfTeeth) {
  // Rows just outside the inset top edge of the default box (36, 36, 528, 328).
  struct Case {
    const char* name;
    int32_t y, left, right;
    int teeth;
  };
  const Case cases[] = {
      // Spines and saw teeth every 8 of 128 stations on the edge inset by 16.
      {"SpineRect", 44, 67, 531, 15},
      {"SawRect", 44, 67, 531, 15},
      // Teeth every 16 of 272 stations, alternately 12 and 24 out of the edge inset by 24.
      {"PlosiveRect", 54, 61, 563, 17},
      {"PlosiveRect", 42, 61, 563, 8},
      // Leaf points every 17 of 289 stations along the box's own edge, away from the corners.
      {"HollyRect", 40, 60, 540, 15},
      // Petals every 16 of 128 stations, between the corners.
      {"FlowerRect", 48, 92, 508, 7},
      // A zigzag of 66 steps and a square wave of 34 battlements, 4 deep.
      {"JaggedRect", 42, 41, 559, 33},
      {"BlockRect", 42, 41, 559, 34},
  };
  for (const Case& c : cases) {
    const std::optional<CRegion> outline = OutlineBalloon{}.Outline(c.name);
    ASSERT_TRUE(outline.has_value()) << c.name;
    EXPECT_EQ(CountRunsOnRow(*outline, c.y, c.left, c.right), c.teeth) << c.name << " at " << c.y;
  }
  // Ripples of 8 stations bulge out of the box inset by 2 Amplitude.
  const std::optional<CRegion> ripples = OutlineBalloon{}.Outline(WithAmplitude("RippleRect", 8));
  EXPECT_EQ(CountRunsOnRow(*ripples, 48, 53, 547), 8);
}

TEST(BalloonToothedOutlineTest, TeethStayWithinTheirAmplitudes) {
  const OutlineBalloon balloon;
  const BalloonBox box = balloon.Box();
  struct Case {
    CCommandValue shape;
    int32_t inset;  // of the outline's bounds against the box, on every side
  };
  const Case cases[] = {
      {CCommandValue("StepRect"), 2},  {CCommandValue("JaggedRect"), 4},  {CCommandValue("BlockRect"), 4},
      {CCommandValue("HollyRect"), 0}, {CCommandValue("FlowerRect"), 0},  {CCommandValue("SpineRect"), 0},
      {CCommandValue("SawRect"), 0},   {CCommandValue("PlosiveRect"), 0}, {WithAmplitude("RippleRect", 8), 0},
  };
  for (const Case& c : cases) {
    const CIntRect bounds = OutlineBalloon{}.Outline(c.shape)->GetBounds();
    // A tooth whose tip lies on a pixel's edge may leave that pixel out.
    EXPECT_NEAR(bounds.left, box.x + c.inset, 1) << c.shape.GetName();
    EXPECT_NEAR(bounds.top, box.y + c.inset, 1) << c.shape.GetName();
    EXPECT_NEAR(bounds.right, box.x + box.w - c.inset, 2) << c.shape.GetName();
    EXPECT_NEAR(bounds.bottom, box.y + box.h - c.inset, 2) << c.shape.GetName();
  }
  // A ripple of Amplitude a reaches 8a / D of the radius beyond the ellipse.
  for (const int32_t amplitude : {0, 1, 6}) {
    const CIntRect bounds = OutlineBalloon{}.Outline(WithAmplitude("RippleEllipse", amplitude))->GetBounds();
    const double reach = (box.w / 2) * (1 + 8.0 * amplitude / kDiagonal);
    EXPECT_NEAR(bounds.right - box.CenterX(), reach, 1.5) << amplitude;
  }
}

TEST(BalloonToothedOutlineTest, OrientedTeethTurnWithTheTailAndTheOthersShowNoTail) {
  for (const char* name : {"Explode", "Strike", "SpineEllipse", "SawEllipse", "FlowerEllipse"}) {
    EXPECT_NE(*(OutlineBalloon{.tail = true, .angle = 0}.Outline(name)),
              *(OutlineBalloon{.tail = true, .angle = 7}.Outline(name)))
        << name;
  }
  // A tail to the right would reach the canvas edge at 600; these keep within their teeth, D + 48.
  const BalloonBox box = OutlineBalloon{}.Box();
  for (const char* name : {"Strike", "SawEllipse", "PlosiveEllipse"}) {
    const CIntRect bounds = OutlineBalloon{.tail = true, .angle = 0}.Outline(name)->GetBounds();
    EXPECT_LE(bounds.right, box.CenterX() + (box.w / 2) * (kDiagonal + 48) / kDiagonal + 1) << name;
  }
  EXPECT_EQ(*(OutlineBalloon{.tail = true, .angle = 45}.Outline("SawEllipse")),
            *(OutlineBalloon{.tail = false, .angle = 45}.Outline("SawEllipse")));
  // A tail to the right reaches beyond the teeth of every other shape.
  for (const char* name : kToothed) {
    const std::string shape = name;
    if (shape == "Strike" || shape == "SawEllipse" || shape == "PlosiveEllipse") continue;
    const CIntRect plain = OutlineBalloon{.angle = 0}.Outline(name)->GetBounds();
    const CIntRect tailed = OutlineBalloon{.tail = true, .angle = 0}.Outline(name)->GetBounds();
    EXPECT_GT(tailed.right, plain.right) << name;
  }
}

TEST(BalloonToothedOutlineTest, ValuesAndBoxesOutsideTheFormulasDomainsAreHeld) {
  // Negative amplitudes are none; huge ones stay finite.
  for (const char* name : {"RippleEllipse", "RippleRect"}) {
    EXPECT_EQ(*OutlineBalloon{}.Outline(WithAmplitude(name, -5)), *OutlineBalloon{}.Outline(WithAmplitude(name, 0)))
        << name;
    for (const int32_t amplitude : {INT32_MIN, INT32_MAX}) {
      EXPECT_TRUE(OutlineBalloon{.tail = true}.Outline(WithAmplitude(name, amplitude)).has_value()) << name;
    }
  }
  // No cap: a larger amplitude is a larger ripple.
  for (const char* name : {"RippleEllipse", "RippleRect"}) {
    EXPECT_NE(*OutlineBalloon{}.Outline(WithAmplitude(name, 70000)), *OutlineBalloon{}.Outline(WithAmplitude(name, 65536)))
        << name;
  }
  // Explode has no spikes, and so no outline, below a diagonal of 48.
  EXPECT_FALSE((OutlineBalloon{.width = 50, .height = 50, .tail = true}.Outline("Explode").has_value()));
  EXPECT_TRUE((OutlineBalloon{.width = 54, .height = 54}.Outline("Explode").has_value()));
  // Without stations on the top and bottom a narrow ripple box keeps only its sides.
  const CIntRect narrow = OutlineBalloon{.width = 60, .height = 200}.Outline("RippleRect")->GetBounds();
  EXPECT_GT(narrow.bottom - narrow.top, 300);
  // Boxes of 0, 2 and 4 pixels: no outline, or only what lies at the box and its tail.
  for (const char* name : kToothed) {
    for (const int32_t side : {36, 37, 38}) {
      const std::optional<CRegion> outline = OutlineBalloon{.width = side, .height = side, .tail = true}.Outline(name);
      EXPECT_TRUE(!outline.has_value() || outline->GetBounds().right < 2 * side) << name << " side " << side;
    }
  }
}

TEST(BalloonToothedOutlineTest, HollyRectKeepsSixteenLeavesOnANarrowEdge) {
  // 17 steps on the top edge of a box 40 wide: the leaf point between
  // stations 8 and 9 reaches nearly to the edge, stations 5 and 11 lie 7 in.
  const OutlineBalloon balloon{.width = 56, .height = 200};
  const BalloonBox box = balloon.Box();
  ASSERT_EQ(box.w, 40);
  const CRegion holly = *balloon.Outline("HollyRect");
  EXPECT_TRUE(holly.Contains(box.x + 20, box.y + 2));
  EXPECT_FALSE(holly.Contains(box.x + 12, box.y + 2));
  EXPECT_FALSE(holly.Contains(box.x + 26, box.y + 2));
}

TEST(BalloonToothedOutlineTest, TheSheetOfWavesTeethAndDrops) {
  const char* const shapes[] = {
      "Dumpling",       "Clay",         "Potato",         "ThinkDumpling", "ThinkPotato",  "ThinkClay",  "DropEllipse",
      "DropDumpling",   "DropPotato",   "DropClay",       "RippleEllipse", "RippleRect",   "Explode",    "Strike",
      "PlosiveEllipse", "PlosiveRect",  "PrickleEllipse", "SpineEllipse",  "SpineRect",    "SawEllipse", "SawRect",
      "FlowerEllipse",  "FlowerRect",   "HollyEllipse",   "HollyRect",     "BlockEllipse", "BlockRect",  "StepEllipse",
      "StepRect",       "JaggedCircle", "JaggedRect",
  };
  CImage32 sheet;
  test::DrawOutlineSheet(shapes, sheet);
  test::CheckGoldenPicture(sheet, std::string(test::GoldenDir()) + "/balloon_outlines_waves_teeth.png",
                           {.strayPixels = 40});
}

}  // namespace
}  // namespace kvq
