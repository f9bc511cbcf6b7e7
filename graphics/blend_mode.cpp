/*
 * Turns a script's blend mode name into its number through a map that is filled from one constant
 * array by the first lookup, or earlier by an explicit build call; a name that is not in the array
 * gives kBlendNone.
 */
#include "graphics/blend_mode.h"

#include <map>

namespace kvq {

namespace {

struct BlendModeName {
  const char* name;
  BlendMode mode;
};

// The one list of the names scripts use for the modes.
constexpr BlendModeName kBlendModeNames[kBlendModeCount] = {
    {"Normal", kBlendNormal},
    {"Add", kBlendAdd},
    {"Sub", kBlendSub},
    {"Multiply", kBlendMultiply},
    {"Screen", kBlendScreen},
    {"Overlay", kBlendOverlay},
    {"SoftLight", kBlendSoftLight},
    {"HardLight", kBlendHardLight},
    {"VividLight", kBlendVividLight},
    {"LinearLight", kBlendLinearLight},
    {"PinLight", kBlendPinLight},
    {"Dodge", kBlendDodge},
    {"Dodge5", kBlendDodge5},
    {"LinearDodge", kBlendLinearDodge},
    {"Burn", kBlendBurn},
    {"Burn5", kBlendBurn5},
    {"LinearBurn", kBlendLinearBurn},
    {"Darken", kBlendDarken},
    {"Lighten", kBlendLighten},
    {"HardMix", kBlendHardMix},
    {"Difference", kBlendDifference},
    {"Difference5", kBlendDifference5},
    {"Exclusion", kBlendExclusion},
    {"Dissolve", kBlendDissolve},
    {"Hue", kBlendHue},
    {"Saturation", kBlendSaturation},
    {"Color", kBlendColor},
    {"Luminosity", kBlendLuminosity},
};

// A function-local static is constructed on first use, so a lookup made during another file's
// static initialization still meets a constructed map.
std::map<std::string, BlendMode>& NameTable() {
  static std::map<std::string, BlendMode> table;
  return table;
}

}  // namespace

void BuildBlendModeNames() {
  std::map<std::string, BlendMode>& table = NameTable();
  // A filled table is the sign that the work is done, which lets each lookup call this at the cost
  // of one test.
  if (!table.empty()) return;
  for (const BlendModeName& entry : kBlendModeNames) table.emplace(entry.name, entry.mode);
}

BlendMode BlendModeFromName(const std::string& name) {
  BuildBlendModeNames();
  const std::map<std::string, BlendMode>& table = NameTable();
  // find leaves the table as it is when the name is unknown.
  const auto it = table.find(name);
  return it == table.end() ? kBlendNone : it->second;
}

}  // namespace kvq
