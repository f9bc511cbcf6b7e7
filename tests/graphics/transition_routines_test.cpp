#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "foundation/runtime_random.h"
#include "graphics/image32.h"
#include "graphics/transition_bounds.h"
#include "graphics/transition_catalogue.h"
#include "tests/support/transition_driver.h"

// Single routines checked pixel by pixel against their formulas, worked
// out by hand for the sizes used.
namespace kvq {
namespace {

using test::CTransitionDriver;
using u32 = std::uint32_t;

constexpr u32 kClearBackground = 0x00000000;
constexpr u32 kFill = 0xFF3060F0;

class TransitionRoutineTest : public ::testing::Test {
 protected:
  // A colour area of w x h at (0, 0) of a destination of the same size.
  void DrawColour(const char* name, int32_t w, int32_t h, double progress) {
    ASSERT_EQ(destination.CreateFilled(w, h, kClearBackground), 0);
    CTransitionDriver driver(name);
    driver.DrawColor(destination, identity, kFill, w, h, nullptr, progress);
  }

  // The source of w x h whose pixels tell their place, drawn at (0, 0) into a
  // destination of dw x dh.
  void DrawPicture(CTransitionDriver& driver, int32_t w, int32_t h, int32_t dw, int32_t dh, double progress) {
    test::MakeCodedPicture(source, w, h);
    ASSERT_EQ(destination.CreateFilled(dw, dh, kClearBackground), 0);
    driver.DrawImage(destination, identity, source, nullptr, nullptr, progress);
  }

  bool Kept(int32_t x, int32_t y) const { return destination.GetPixel(x, y) != kClearBackground; }

  // The kept columns of a row, as half-open runs.
  std::vector<std::pair<int32_t, int32_t>> Runs(int32_t y) const {
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t x = 0; x < destination.GetWidth(); ++x) {
      if (!Kept(x, y)) continue;
      if (!runs.empty() && runs.back().second == x) {
        ++runs.back().second;
      } else {
        runs.push_back({x, x + 1});
      }
    }
    return runs;
  }

  int64_t KeptCount() const {
    int64_t count = 0;
    for (int32_t y = 0; y < destination.GetHeight(); ++y) {
      for (int32_t x = 0; x < destination.GetWidth(); ++x) count += Kept(x, y);
    }
    return count;
  }

  CImage32 source;
  CImage32 destination;
  const CDrawTransform identity;
};

TEST_F(TransitionRoutineTest, LinearDownKeepsTheLowerRows) {
  DrawColour("LinearDown", 800, 600, 0.5);
  EXPECT_FALSE(Kept(0, 299));
  EXPECT_TRUE(Kept(0, 300));
  EXPECT_TRUE(Kept(799, 599));
  EXPECT_EQ(KeptCount(), 800 * 300);
}

TEST_F(TransitionRoutineTest, RectCenterKeepsACentredSquare) {
  // s = trunc(0.5 x 800) = 400 at (400 - 200, 300 - 200).
  DrawColour("RectCenter", 800, 600, 0.5);
  EXPECT_EQ(KeptCount(), 400 * 400);
  EXPECT_TRUE(Kept(200, 100));
  EXPECT_TRUE(Kept(599, 499));
  EXPECT_FALSE(Kept(199, 100));
  EXPECT_FALSE(Kept(600, 499));
}

TEST_F(TransitionRoutineTest, BoxCenterLeavesNothingNearTheEnd) {
  DrawColour("BoxCenter", 800, 600, 1);
  EXPECT_EQ(KeptCount(), 0);
  // r = trunc(0.999 x 500) = 499, t = -199: every piece is empty.
  DrawColour("BoxCenter", 800, 600, 0.999);
  EXPECT_EQ(KeptCount(), 0);
  // At 0.5: r = 250, t = 50; the hole is 300 wide and 500 high.
  DrawColour("BoxCenter", 800, 600, 0.5);
  EXPECT_EQ(Runs(49), (std::vector<std::pair<int32_t, int32_t>>{{0, 800}}));
  EXPECT_EQ(Runs(50), (std::vector<std::pair<int32_t, int32_t>>{{0, 150}, {650, 800}}));
  EXPECT_EQ(Runs(549), (std::vector<std::pair<int32_t, int32_t>>{{0, 150}, {650, 800}}));
  EXPECT_EQ(Runs(550), (std::vector<std::pair<int32_t, int32_t>>{{0, 800}}));
}

TEST_F(TransitionRoutineTest, BlindsOpenOneColumnPerPeriodFirst) {
  // trunc(0.99 x 16) = 15 columns of each 16 stay; for the right blinds
  // every column past trunc(0.01 x 16) = 0.
  DrawColour("BlindLeft", 64, 4, 0.01);
  EXPECT_EQ(Runs(0), (std::vector<std::pair<int32_t, int32_t>>{{0, 15}, {16, 31}, {32, 47}, {48, 63}}));
  DrawColour("BlindRight", 64, 4, 0.01);
  EXPECT_EQ(Runs(3), (std::vector<std::pair<int32_t, int32_t>>{{1, 16}, {17, 32}, {33, 48}, {49, 64}}));
}

TEST_F(TransitionRoutineTest, CurtainStripsRetractOneAfterAnother) {
  // 51 strips; r = trunc(67 x 0.5) = 33: strips 0 to 17 whole, 18 to 32
  // narrowing from 15 pixels to 1, the rest gone.
  DrawColour("CurtainLeft", 800, 2, 0.5);
  std::vector<std::pair<int32_t, int32_t>> expected{{0, 18 * 16 + 15}};
  for (int32_t i = 19; i <= 32; ++i) expected.push_back({16 * i, 16 * i + 33 - i});
  EXPECT_EQ(Runs(1), expected);
}

TEST_F(TransitionRoutineTest, CircleCenterKeepsRowsOfTheShrinkingDisc) {
  // D = trunc(hypot(50, 40)) = 64, R = 32 at 0.5; row 40 (the centre) keeps
  // 2 x 32 pixels from 50 - 32, row 20 keeps 2 x sqrt(1024 - 400) = 48,
  // row 9 keeps 2 x sqrt(63) = 14 and row 8 nothing.
  DrawColour("CircleCenter", 100, 80, 0.5);
  EXPECT_EQ(Runs(40), (std::vector<std::pair<int32_t, int32_t>>{{18, 82}}));
  EXPECT_EQ(Runs(20), (std::vector<std::pair<int32_t, int32_t>>{{26, 74}}));
  EXPECT_TRUE(Runs(8).empty());
  EXPECT_EQ(Runs(9), (std::vector<std::pair<int32_t, int32_t>>{{43, 57}}));
}

TEST_F(TransitionRoutineTest, FanCenterAtHalfKeepsTheLeftHalf) {
  DrawColour("FanCenter", 800, 600, 0.5);
  EXPECT_EQ(KeptCount(), 400 * 600);
  EXPECT_TRUE(Kept(399, 599));
  EXPECT_FALSE(Kept(400, 0));
  // At 0.125 the line points up and to the right at 45 degrees.
  DrawColour("FanCenter", 800, 600, 0.125);
  EXPECT_EQ(Runs(0), (std::vector<std::pair<int32_t, int32_t>>{{0, 400}, {700, 800}}));
  EXPECT_EQ(Runs(299), (std::vector<std::pair<int32_t, int32_t>>{{0, 400}, {401, 800}}));
}

TEST_F(TransitionRoutineTest, DitherRegularFollowsItsThresholds) {
  // threshold = 16 x B[(y mod 4) x 4 + x mod 4] + B[(x / 4) mod 4 + (y / 4) mod 4]:
  // (0, 0) 0; (1, 0) 128; (2, 1) 240; (5, 6) 16 x 10 + 3 = 163; (7, 7) 16 x 5 + 3 = 83.
  struct Case {
    double progress;
    bool at00, at10, at21, at56, at77;
  };
  const Case cases[] = {
      {0.001, false, true, true, true, true},    // level 0
      {0.3, false, true, true, true, true},      // level 76
      {0.33, false, true, true, true, false},    // level 84
      {0.499, false, true, true, true, false},   // level 127
      {0.5, false, false, true, true, false},    // level 128
      {0.64, false, false, true, false, false},  // level 163
  };
  for (const Case& c : cases) {
    DrawColour("DitherRegular", 8, 8, c.progress);
    EXPECT_EQ(Kept(0, 0), c.at00) << c.progress;
    EXPECT_EQ(Kept(1, 0), c.at10) << c.progress;
    EXPECT_EQ(Kept(2, 1), c.at21) << c.progress;
    EXPECT_EQ(Kept(5, 6), c.at56) << c.progress;
    EXPECT_EQ(Kept(7, 7), c.at77) << c.progress;
  }
}

// The rows kept by one SlashH effect at each progress.
std::vector<std::set<int32_t>> SlashRows(CTransitionDriver& driver, const std::vector<double>& progresses) {
  CImage32 picture;
  picture.CreateFilled(4, 200, kClearBackground);
  const CDrawTransform identity;
  std::vector<std::set<int32_t>> rows;
  for (double progress : progresses) {
    picture.Fill(kClearBackground, nullptr);
    driver.DrawColor(picture, identity, kFill, 4, 200, nullptr, progress);
    std::set<int32_t> kept;
    for (int32_t y = 0; y < 200; ++y) {
      if (picture.GetPixel(0, y) == kFill) kept.insert(y);
    }
    rows.push_back(kept);
  }
  return rows;
}

TEST_F(TransitionRoutineTest, SlashRowsVanishForGood) {
  srand(7);
  CTransitionDriver driver("SlashH");
  const std::vector<double> progresses = {0.1, 0.3, 0.3, 0.5, 0.7, 0.5, 0.9};
  const auto rows = SlashRows(driver, progresses);
  EXPECT_EQ(rows[1], rows[2]);
  EXPECT_EQ(rows[3], rows[5]);
  for (size_t i = 1; i < rows.size(); ++i) {
    if (progresses[i] < progresses[i - 1]) continue;
    for (int32_t y : rows[i]) EXPECT_TRUE(rows[i - 1].count(y)) << "row " << y << " came back at " << progresses[i];
  }
  // About half the rows at 0.5; a row's threshold is its number's low 16 bits.
  EXPECT_GT(rows[3].size(), 70u);
  EXPECT_LT(rows[3].size(), 130u);
  CMersenneTwister generator;
  generator.Seed(driver.Effect().GetSeed());
  for (int32_t y = 0; y < 200; ++y) {
    EXPECT_EQ(rows[3].count(y) == 1, 32767 < (generator.Next() & 0xFFFF)) << y;
  }
}

TEST_F(TransitionRoutineTest, DitherRandomRepeatsAtOneProgressOnly) {
  srand(11);
  CTransitionDriver driver("DitherRandom");
  CImage32 first;
  auto frame = [&](double progress) {
    destination.CreateFilled(32, 32, kClearBackground);
    driver.DrawColor(destination, identity, kFill, 32, 32, nullptr, progress);
  };
  frame(0.5);
  first.CreateFilled(32, 32, kClearBackground);
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) first.GetRow(y)[x] = destination.GetPixel(x, y);
  }
  frame(0.501);
  frame(0.5);
  int64_t same = 0;
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) same += first.GetPixel(x, y) == destination.GetPixel(x, y);
  }
  EXPECT_EQ(same, 32 * 32);
  // A pixel gone at 0.5 may be back at 0.501.
  frame(0.501);
  int64_t back = 0;
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) back += first.GetPixel(x, y) == kClearBackground && Kept(x, y);
  }
  EXPECT_GT(back, 0);
}

// Dither pixels drawn in runs, or as whole rows whose gaps are put back,
// give what the pixels drawn one by one give: each placement once as a
// plain translation and once flagged as a general matrix (so that each
// pixel is drawn alone), in a mode that reads the destination.
TEST_F(TransitionRoutineTest, DitherRowsDrawWhatSinglePixelsDraw) {
  struct Placement {
    double x, y;
    CIntRect clip;
  };
  const Placement placements[] = {
      {10.5, 3.25, {0, 0, 60, 40}},  // runs
      {-3, 5, {2, 8, 30, 25}},       // whole rows, clipped
      {25, -4, {0, 0, 60, 40}},      // whole rows, past the destination's edges
  };
  test::MakeCodedPicture(source, 40, 30);
  for (const Placement& at : placements) {
    const CDrawTransform joined = test::Translation(at.x, at.y);
    CDrawTransform single = joined;
    single.translateOnly = false;
    for (const char* name : {"DitherRegular", "DitherRandom"}) {
      for (double progress : {0.2, 0.5, 0.8}) {
        CImage32 expected;
        ASSERT_EQ(expected.CreateFilled(60, 40, 0xFF405060), 0);
        ASSERT_EQ(destination.CreateFilled(60, 40, 0xFF405060), 0);
        srand(3);
        CTransitionDriver(name).DrawImage(expected, single, source, nullptr, &at.clip, progress, 0xFFFFFFFF,
                                          kBlendDifference);
        srand(3);
        CTransitionDriver(name).DrawImage(destination, joined, source, nullptr, &at.clip, progress, 0xFFFFFFFF,
                                          kBlendDifference);
        int64_t differences = 0;
        int64_t drawn = 0;
        for (int32_t y = 0; y < 40; ++y) {
          for (int32_t x = 0; x < 60; ++x) {
            differences += expected.GetPixel(x, y) != destination.GetPixel(x, y);
            drawn += destination.GetPixel(x, y) != 0xFF405060;
          }
        }
        EXPECT_EQ(differences, 0) << name << " at " << progress << " placed at " << at.x << ", " << at.y;
        EXPECT_GT(drawn, 0) << name << " at " << progress << " placed at " << at.x << ", " << at.y;
      }
    }
  }
}

TEST_F(TransitionRoutineTest, TurnHMirrorsAtHalfAndRestoresAtOne) {
  CTransitionDriver driver("TurnH");
  DrawPicture(driver, 30, 5, 30, 5, 0.5);
  for (int32_t x = 0; x < 30; ++x) EXPECT_EQ(destination.GetPixel(x, 2), test::CodedPixel(29 - x, 2)) << x;
  DrawPicture(driver, 30, 5, 30, 5, 1);
  for (int32_t x = 0; x < 30; ++x) EXPECT_EQ(destination.GetPixel(x, 4), test::CodedPixel(x, 4)) << x;
  // Edge-on at 0.25: an even width shows nothing.
  DrawPicture(driver, 30, 5, 30, 5, 0.25);
  EXPECT_EQ(KeptCount(), 0);
}

TEST_F(TransitionRoutineTest, TensileRightStretchesItsEdgeColumn) {
  // t = trunc(0.25 x 800) = 200: columns 0 to 199 in place, column 200 over the rest.
  CTransitionDriver driver("TensileRight");
  DrawPicture(driver, 800, 3, 1000, 3, 0.75);
  for (int32_t x : {0, 150, 199}) EXPECT_EQ(destination.GetPixel(x, 1), test::CodedPixel(x, 1)) << x;
  for (int32_t x : {200, 201, 600, 999}) EXPECT_EQ(destination.GetPixel(x, 1), test::CodedPixel(200, 1)) << x;
}

TEST_F(TransitionRoutineTest, ShakeHLineShiftsEachRowByItsNumber) {
  // At 1, a = 65: row y is shifted by Next() mod 65 - 32 of the generator
  // seeded with trunc(1000 + seed).
  srand(5);
  CTransitionDriver driver("ShakeHLine");
  test::MakeCodedPicture(source, 100, 20);
  ASSERT_EQ(destination.CreateFilled(200, 20, kClearBackground), 0);
  const CDrawTransform at = test::Translation(50, 0);
  driver.DrawImage(destination, at, source, nullptr, nullptr, 1);
  CMersenneTwister generator;
  generator.Seed(1000 + driver.Effect().GetSeed());
  std::set<int32_t> shifts;
  for (int32_t y = 0; y < 20; ++y) {
    const int32_t shift = generator.Next() % 65 - 32;
    shifts.insert(shift);
    EXPECT_EQ(destination.GetPixel(50 + shift, y), test::CodedPixel(0, y)) << y;
    EXPECT_EQ(destination.GetPixel(50 + shift + 99, y), test::CodedPixel(99, y)) << y;
    EXPECT_EQ(destination.GetPixel(50 + shift - 1, y), kClearBackground) << y;
  }
  EXPECT_GT(shifts.size(), 10u);
}

TEST_F(TransitionRoutineTest, MosaicCellsShowTheirCentreSample) {
  // At 1 the cells are 64 pixels, anchored at (100, 50): the first column of
  // cells starts at 100 - 2 x 64 = -28, the first row at 50 - 64 = -14.
  CTransitionDriver driver("Mosaic");
  DrawPicture(driver, 200, 100, 200, 100, 1);
  EXPECT_EQ(destination.GetPixel(0, 0), test::CodedPixel(4, 18));
  EXPECT_EQ(destination.GetPixel(35, 49), test::CodedPixel(4, 18));
  EXPECT_EQ(destination.GetPixel(36, 50), test::CodedPixel(68, 82));
  EXPECT_EQ(destination.GetPixel(199, 99), test::CodedPixel(196, 82));
  EXPECT_EQ(destination.GetPixel(164, 0), test::CodedPixel(196, 18));
}

TEST(TransitionBoundsTest, RectanglesFromTheirFormulas) {
  struct Case {
    const char* what;
    TransitionBoundsCallback bounds;
    int32_t width, height;
    double progress;
    CIntRect expected;
  };
  const Case cases[] = {
      {"shake rows at 1", ShakeRowBounds, 100, 50, 1, {-33, 0, 133, 50}},
      {"shake columns at 0.5", ShakeColumnBounds, 100, 50, 0.5, {0, -17, 100, 67}},
      {"shake cells at 0.5", ShakeCellBounds, 100, 50, 0.5, {-8, -8, 108, 58}},
      {"scratch rows", ScratchRowBounds, 101, 50, 0.3, {-26, 0, 127, 50}},
      {"scratch columns, by the width", ScratchColumnBounds, 101, 50, 0.3, {0, -26, 101, 76}},
      {"fat rows", FatRowBounds, 100, 50, 0.25, {-13, 0, 113, 50}},
      {"fat columns", FatColumnBounds, 100, 50, 0.25, {0, -7, 100, 57}},
      {"plain", PlainBounds, 100, 50, 0.7, {0, 0, 100, 50}},
      {"wave", WaveBounds, 100, 50, 0.5, {-128, 0, 228, 50}},
      {"tensile left", TensileLeftBounds, 100, 50, 1, {-32768, 0, 100, 50}},
      {"tensile right", TensileRightBounds, 100, 50, 0.5, {0, 0, 32767, 50}},
      {"tensile right at 1", TensileRightBounds, 100, 50, 1, {0, 0, 0, 0}},
      {"tensile down", TensileDownBounds, 100, 50, 0.5, {0, 0, 100, 32767}},
      {"tensile down at 1", TensileDownBounds, 100, 50, 1, {0, 0, 0, 0}},
      {"tensile up", TensileUpBounds, 100, 50, 0.5, {0, -32768, 100, 50}},
      {"tensile up at 1", TensileUpBounds, 100, 50, 1, {0, 0, 0, 0}},
      // d = 50 x cos(0.2 pi) = 40.45: from floor(9.55) through floor(90.45).
      {"turn columns at 0.1", TurnHorizontalBounds, 100, 50, 0.1, {9, 0, 91, 50}},
      {"turn columns mirrored", TurnHorizontalBounds, 100, 50, 0.5, {0, 0, 101, 50}},
      {"turn columns without height", TurnHorizontalBounds, 100, 0, 0.5, {0, 0, 101, 0}},
      {"turn rows at 0.9", TurnVerticalBounds, 100, 50, 0.9, {0, 4, 100, 46}},
      {"turn rows without width", TurnVerticalBounds, -3, 50, 0.9, {-3, 4, 0, 46}},
  };
  for (const Case& c : cases) {
    CIntRect out{1, 2, 3, 4};
    c.bounds(out, c.width, c.height, c.progress);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

// Extreme sizes and progresses never wrap a sum; a size not below 0 at a
// progress within 0..1 (all that the draw effect passes) gives an ordered
// rectangle.
TEST(TransitionBoundsTest, ExtremeArgumentsStayDefined) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const TransitionRoutine& routine : GetTransitionRoutines()) {
    if (routine.bounds == nullptr) continue;
    for (double progress : {-kInf, -1.0, 0.0, 0.5, 1.0, 2.0, kInf, std::numeric_limits<double>::quiet_NaN()}) {
      for (int32_t size : {kMax, std::numeric_limits<int32_t>::min(), 0}) {
        CIntRect out;
        routine.bounds(out, size, size, progress);
        if (size < 0 || !(progress >= 0 && progress <= 1)) continue;
        EXPECT_LE(out.left, out.right) << routine.name << " at " << progress;
        EXPECT_LE(out.top, out.bottom) << routine.name << " at " << progress;
      }
    }
  }
}

}  // namespace
}  // namespace kvq
