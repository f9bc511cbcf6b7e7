#include "text/balloon_shape_table.h"

#include "text/balloon_outline_generators.h"

namespace kvq {

namespace {

struct ShapeEntry {
  int32_t code;
  const char* name;
  BalloonOutlineGenerator generator;
};

const ShapeEntry kShapes[] = {
    {1, "None", &MakeOutlineNone},
    {2, "Ellipse", &MakeOutlineEllipse},
    {3, "Dumpling", &MakeOutlineDumpling},
    {4, "Clay", &MakeOutlineClay},
    {5, "Potato", &MakeOutlinePotato},
    {6, "Ball", &MakeOutlineBall},
    {7, "Cocoon", &MakeOutlineCocoon},
    {8, "Bale", &MakeOutlineBale},
    {9, "Rectangle", &MakeOutlineRectangle},
    {10, "Pentagon", &MakeOutlinePentagon},
    {11, "Octagon", &MakeOutlineOctagon},
    {12, "Polygon", &MakeOutlinePolygon},
    {13, "AngleRect", &MakeOutlineAngleRect},
    {14, "Emerald", &MakeOutlineEmerald},
    {15, "Ice", &MakeOutlineIce},
    {16, "PolyRect", &MakeOutlinePolyRect},
    {17, "RoundRect", &MakeOutlineRoundRect},
    {18, "StrainRect", &MakeOutlineStrainRect},
    {19, "FlickerEllipse", &MakeOutlineFlickerEllipse},
    {20, "FlickerRect", &MakeOutlineFlickerRect},
    {21, "TearEllipse", &MakeOutlineTearEllipse},
    {22, "TearRect", &MakeOutlineTearRect},
    {23, "RippleEllipse", &MakeOutlineRippleEllipse},
    {24, "RippleRect", &MakeOutlineRippleRect},
    {25, "Pool", &MakeOutlinePool},
    {26, "Cloud", &MakeOutlineCloud},
    {27, "Rock", &MakeOutlineRock},
    {28, "Lump", &MakeOutlineLump},
    {29, "LackEllipse", &MakeOutlineLackEllipse},
    {30, "LackRect", &MakeOutlineLackRect},
    {31, "NumbEllipse", &MakeOutlineNumbEllipse},
    {32, "NumbRect", &MakeOutlineNumbRect},
    {33, "WormEllipse", &MakeOutlineWormEllipse},
    {34, "WormRect", &MakeOutlineWormRect},
    {35, "NoiseEllipse", &MakeOutlineNoiseEllipse},
    {36, "HNoiseEllipse", &MakeOutlineHNoiseEllipse},
    {37, "VNoiseEllipse", &MakeOutlineVNoiseEllipse},
    {38, "HNoiseRect", &MakeOutlineHNoiseRect},
    {39, "VNoiseRect", &MakeOutlineVNoiseRect},
    {40, "ShockEllipse", &MakeOutlineShockEllipse},
    {41, "HShockEllipse", &MakeOutlineHShockEllipse},
    {42, "VShockEllipse", &MakeOutlineVShockEllipse},
    {43, "HShockRect", &MakeOutlineHShockRect},
    {44, "VShockRect", &MakeOutlineVShockRect},
    {45, "ExactNoiseEllipse", &MakeOutlineExactNoiseEllipse},
    {46, "ExactNoiseRect", &MakeOutlineExactNoiseRect},
    {47, "ExactShockEllipse", &MakeOutlineExactShockEllipse},
    {48, "ExactShockRect", &MakeOutlineExactShockRect},
    {49, "Explode", &MakeOutlineExplode},
    {50, "Strike", &MakeOutlineStrike},
    {51, "Star", &MakeOutlineStar},
    {52, "FatStar", &MakeOutlineFatStar},
    {53, "Punch", &MakeOutlinePunch},
    {54, "SplashEllipse", &MakeOutlineSplashEllipse},
    {55, "DropEllipse", &MakeOutlineDropEllipse},
    {56, "DropDumpling", &MakeOutlineDropDumpling},
    {57, "DropPotato", &MakeOutlineDropPotato},
    {58, "DropClay", &MakeOutlineDropClay},
    {59, "ThinkEllipse", &MakeOutlineThinkEllipse},
    {60, "ThinkDumpling", &MakeOutlineThinkDumpling},
    {61, "ThinkPotato", &MakeOutlineThinkPotato},
    {62, "ThinkClay", &MakeOutlineThinkClay},
    {63, "ThinkCloud", &MakeOutlineThinkCloud},
    {64, "BlockEllipse", &MakeOutlineBlockEllipse},
    {65, "BlockRect", &MakeOutlineBlockRect},
    {66, "StepEllipse", &MakeOutlineStepEllipse},
    {67, "StepRect", &MakeOutlineStepRect},
    {68, "JaggedCircle", &MakeOutlineJaggedCircle},
    {69, "JaggedRect", &MakeOutlineJaggedRect},
    {70, "Wart", &MakeOutlineWart},
    {71, "PrickleEllipse", &MakeOutlinePrickleEllipse},
    {72, "PlosiveEllipse", &MakeOutlinePlosiveEllipse},
    {73, "PlosiveRect", &MakeOutlinePlosiveRect},
    {74, "SpineEllipse", &MakeOutlineSpineEllipse},
    {75, "SpineRect", &MakeOutlineSpineRect},
    {76, "SawEllipse", &MakeOutlineSawEllipse},
    {77, "SawRect", &MakeOutlineSawRect},
    {78, "FlowerEllipse", &MakeOutlineFlowerEllipse},
    {79, "FlowerRect", &MakeOutlineFlowerRect},
    {80, "HollyEllipse", &MakeOutlineHollyEllipse},
    {81, "HollyRect", &MakeOutlineHollyRect},
    {82, "RimEllipse", &MakeOutlineRimEllipse},
    {83, "RimRect", &MakeOutlineRimRect},
    {84, "DoubleEllipse", &MakeOutlineDoubleEllipse},
    {85, "DoubleRect", &MakeOutlineDoubleRect},
    {86, "PopUrchin", nullptr},
    {87, "HuskyUrchin", nullptr},
    {88, "PeakedUrchin", nullptr},
    {89, "Gas", nullptr},
    {90, "Urchin", nullptr},
    {91, "Burst", nullptr},
    {92, "Mist", nullptr},
    // A second registration of one name: the table keeps one code per name.
    {90, "Urchin", nullptr},
};

}  // namespace

CBalloonShapeTable::CBalloonShapeTable() {
  for (const ShapeEntry& entry : kShapes) {
    m_codes.emplace(entry.name, entry.code);
    if (entry.generator != nullptr) m_generators[entry.code] = entry.generator;
  }
}

const CBalloonShapeTable& CBalloonShapeTable::Get() {
  static const CBalloonShapeTable table;
  return table;
}

int32_t CBalloonShapeTable::CodeOf(const std::string& name) const {
  const auto found = m_codes.find(name);
  return found == m_codes.end() ? 0 : found->second;
}

BalloonOutlineGenerator CBalloonShapeTable::GeneratorOf(int32_t code) const {
  return code >= kFirstCode && code <= kLastCode ? m_generators[code] : nullptr;
}

int32_t BalloonShapeCodeFromName(const std::string& name) {
  return CBalloonShapeTable::Get().CodeOf(name);
}

}  // namespace kvq
