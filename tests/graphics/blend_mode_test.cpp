/*
 * Checks that the lookup from mode name to number accepts just the exact spellings and answers
 * kBlendNone for other text.
 */
#include "graphics/blend_mode.h"

#include <gtest/gtest.h>

#include <set>

namespace kvq {
namespace {

TEST(BlendModeNameTest, EveryNameGivesItsNumber) {
  // The numbers are written out rather than taken from the constants, so renumbering the modes
  // fails here.
  const struct {
    const char* name;
    int number;
  } names[] = {
      {"Normal", 1},      {"Add", 2},          {"Sub", 3},         {"Multiply", 4},     {"Screen", 5},
      {"Overlay", 6},     {"SoftLight", 7},    {"HardLight", 8},   {"VividLight", 9},   {"LinearLight", 10},
      {"PinLight", 11},   {"Dodge", 12},       {"Dodge5", 13},     {"LinearDodge", 14}, {"Burn", 15},
      {"Burn5", 16},      {"LinearBurn", 17},  {"Darken", 18},     {"Lighten", 19},     {"HardMix", 20},
      {"Difference", 21}, {"Difference5", 22}, {"Exclusion", 23},  {"Dissolve", 24},    {"Hue", 25},
      {"Saturation", 26}, {"Color", 27},       {"Luminosity", 28},
  };
  std::set<int> seen;
  for (const auto& entry : names) {
    EXPECT_EQ(BlendModeFromName(entry.name), entry.number) << entry.name;
    seen.insert(BlendModeFromName(entry.name));
  }
  // The set drops duplicates, so its size matches only if the table covers as many distinct
  // numbers as there are modes.
  EXPECT_EQ(seen.size(), size_t(kBlendModeCount));
}

TEST(BlendModeNameTest, NamesAreWholeAndCaseSensitive) {
  // Covers changed case, stray spaces, a prefix and the empty string.
  for (const char* text : {"normal", "NORMAL", "Normal ", " Normal", "Norm", "Dodge6", "", "Colour"}) {
    EXPECT_EQ(BlendModeFromName(text), kBlendNone) << '"' << text << '"';
  }
  BuildBlendModeNames();  // a second build changes nothing
  EXPECT_EQ(BlendModeFromName("Luminosity"), kBlendLuminosity);
}

}  // namespace
}  // namespace kvq
