/*
 * Checks the easing curves through the lookups that find them by name and by save ID. One table
 * gives each curve's name, ID and hand-computed values, and the tests walk it for end points,
 * interior values, monotony and the round trip between function and ID. A few direct calls cover
 * the second half of the split curves, which the table does not reach.
 */
#include "foundation/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace kvq {
namespace {

struct EasingCase {
  std::string name;
  int saveId;
  // For the power curves this is 0.25^n when accelerating and 1 - 0.75^n when decelerating: Acc3
  // gives 0.015625 and Dec3 gives 0.578125. The split AccDec3 gives 0.5 * 0.5^3 = 0.0625.
  double atQuarter;  // value at t = 0.25
  double atHalf;  // where the two halves of the split curves meet
};

// Interior values worked out by hand from each curve's formula.
const EasingCase kEasings[] = {
    {"Linear", 100, 0.25, 0.5},
    {"AccSin", 200, 1 - std::cos(std::numbers::pi / 8), 1 - std::sqrt(0.5)},
    {"Acc2", 201, 0.0625, 0.25},
    {"Acc3", 202, 0.015625, 0.125},
    {"Acc4", 203, 0.00390625, 0.0625},
    {"Acc5", 204, 0.0009765625, 0.03125},
    {"DecSin", 300, std::sin(std::numbers::pi / 8), std::sqrt(0.5)},
    {"Dec2", 301, 0.4375, 0.75},
    {"Dec3", 302, 0.578125, 0.875},
    {"Dec4", 303, 0.68359375, 0.9375},
    {"Dec5", 304, 0.7626953125, 0.96875},
    {"AccSig", 400, 0.5 - std::sqrt(0.5) / 2, 0.5},
    {"AccDec2", 401, 0.125, 0.5},
    {"AccDec3", 402, 0.0625, 0.5},
    {"AccDec4", 403, 0.03125, 0.5},
    {"AccDec5", 404, 0.015625, 0.5},
    {"DecSig", 500, std::sqrt(0.5) / 2, 0.5},
    {"DecAcc2", 501, 0.375, 0.5},
    {"DecAcc3", 502, 0.4375, 0.5},
    {"DecAcc4", 503, 0.46875, 0.5},
    {"DecAcc5", 504, 0.484375, 0.5},
};

TEST(EasingTest, EndPointsAndInteriorValues) {
  for (const EasingCase& c : kEasings) {
    const EasingFunction curve = EasingFromName(c.name);
    ASSERT_NE(curve, nullptr) << c.name;
    EXPECT_NEAR(curve(0), 0, 1e-15) << c.name;
    EXPECT_NEAR(curve(1), 1, 1e-15) << c.name;
    EXPECT_NEAR(curve(0.25), c.atQuarter, 1e-15) << c.name;
    EXPECT_NEAR(curve(0.5), c.atHalf, 1e-15) << c.name;
  }
  // The second half of DecSig mirrors the first.
  EXPECT_NEAR(EaseDecSig(0.75), 1 - std::sqrt(0.5) / 2, 1e-15);
  // The second half is one minus the mirrored first half: 1 - 0.0625 for this curve and 1 - 0.4375
  // for the next.
  EXPECT_NEAR(EaseAccDecN<3>(0.75), 0.9375, 1e-15);
  EXPECT_NEAR(EaseDecAccN<3>(0.75), 0.5625, 1e-15);
}

// Samples 1001 points per curve; equal neighbours are accepted, a drop of any size is not.
TEST(EasingTest, CurvesNeverFall) {
  for (const EasingCase& c : kEasings) {
    const EasingFunction curve = EasingFromName(c.name);
    double previous = curve(0);
    for (int i = 1; i <= 1000; ++i) {
      const double value = curve(i / 1000.0);
      ASSERT_GE(value, previous) << c.name << " at " << i / 1000.0;
      previous = value;
    }
  }
}

TEST(EasingTest, SaveIdsAndNames) {
  for (const EasingCase& c : kEasings) {
    const EasingFunction curve = EasingFromName(c.name);
    EXPECT_EQ(EasingToSaveId(curve), c.saveId) << c.name;
    EXPECT_EQ(EasingFromSaveId(c.saveId), curve) << c.name;
  }
  EXPECT_EQ(EasingFromName("AccDec3"), &EaseAccDecN<3>);
  EXPECT_EQ(EasingToSaveId(nullptr), 0);
  // This lambda computes the same values as Acc2 but still gets 0, because curves are recognised
  // by function address and not by what they return.
  EXPECT_EQ(EasingToSaveId([](double t) { return t * t; }), 0);
  // An unknown ID falls back to the linear curve, so the caller always gets something to call. An
  // unknown name gives null instead and must be checked before use; names have to match exactly,
  // including case and trailing spaces.
  for (int id : {0, 99, 205, 600, -1}) EXPECT_EQ(EasingFromSaveId(id), &EaseLinear) << id;
  for (const char* name : {"linear", "accdec3", "Acc6", "", "Linear "}) {
    EXPECT_EQ(EasingFromName(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace kvq
