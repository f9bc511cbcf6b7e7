#pragma once

#include <string>

// The 28 blend modes by number. Scripts name them; BlendModeFromName turns
// a name into its number.
namespace kvq {

enum BlendMode : int {
  kBlendNone = 0,  // what BlendModeFromName answers for a name it does not hold
  kBlendNormal = 1,
  kBlendAdd = 2,
  kBlendSub = 3,
  kBlendMultiply = 4,
  kBlendScreen = 5,
  kBlendOverlay = 6,
  kBlendSoftLight = 7,
  kBlendHardLight = 8,
  kBlendVividLight = 9,
  kBlendLinearLight = 10,
  kBlendPinLight = 11,
  kBlendDodge = 12,
  kBlendDodge5 = 13,
  kBlendLinearDodge = 14,
  kBlendBurn = 15,
  kBlendBurn5 = 16,
  kBlendLinearBurn = 17,
  kBlendDarken = 18,
  kBlendLighten = 19,
  kBlendHardMix = 20,
  kBlendDifference = 21,
  kBlendDifference5 = 22,
  kBlendExclusion = 23,
  kBlendDissolve = 24,
  kBlendHue = 25,
  kBlendSaturation = 26,
  kBlendColor = 27,
  kBlendLuminosity = 28,
};

constexpr int kBlendModeCount = 28;

// Fills the name table once per process; later calls do nothing.
void BuildBlendModeNames();

// The mode of a name, compared whole and case-sensitively ("Normal" is 1,
// "normal" is kBlendNone). Builds the name table first when needed.
BlendMode BlendModeFromName(const std::string& name);

}  // namespace kvq
