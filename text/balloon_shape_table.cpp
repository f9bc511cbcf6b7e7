/*
 * Maps balloon shape names to codes and codes to outline generators. One static list feeds both
 * lookups: the constructor, run once through Get, copies names into an ordered map and generators
 * into an array indexed by code. After that the lookups only read, so callers can share the single
 * instance. A name is normally turned into a code first, and the code is then used to fetch the
 * generator.
 */
#include "text/balloon_shape_table.h"

#include "text/balloon_outline_generators.h"

namespace kvq {

namespace {

// One registration: the code doubles as the index into the generator array, so it must lie within
// 0 to kLastCode.
struct ShapeEntry {
  int32_t code;
  const char* name;
  BalloonOutlineGenerator generator;
};

// A shape whose generator is still to come draws the dispatcher's fallback.
constexpr BalloonOutlineGenerator kNotBuilt = nullptr;

// The codes, not the order of the rows, decide where a generator is stored. Adding a code above 92
// also means raising kLastCode, which sizes the array and bounds the range checks, here and in the
// shape builder.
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
    {23, "RippleEllipse", kNotBuilt},
    {24, "RippleRect", kNotBuilt},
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
    {49, "Explode", kNotBuilt},
    {50, "Strike", kNotBuilt},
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
    {64, "BlockEllipse", kNotBuilt},
    {65, "BlockRect", kNotBuilt},
    {66, "StepEllipse", kNotBuilt},
    {67, "StepRect", kNotBuilt},
    {68, "JaggedCircle", kNotBuilt},
    {69, "JaggedRect", kNotBuilt},
    {70, "Wart", &MakeOutlineWart},
    {71, "PrickleEllipse", kNotBuilt},
    {72, "PlosiveEllipse", kNotBuilt},
    {73, "PlosiveRect", kNotBuilt},
    {74, "SpineEllipse", kNotBuilt},
    {75, "SpineRect", kNotBuilt},
    {76, "SawEllipse", kNotBuilt},
    {77, "SawRect", kNotBuilt},
    {78, "FlowerEllipse", kNotBuilt},
    {79, "FlowerRect", kNotBuilt},
    {80, "HollyEllipse", kNotBuilt},
    {81, "HollyRect", kNotBuilt},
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
    // emplace leaves an existing key alone, so the first row for a name wins and the repeated
    // "Urchin" row adds nothing.
    m_codes.emplace(entry.name, entry.code);
    // The store is not range-checked; it relies on the codes in the list. Rows without a generator
    // leave the slot at the null it was initialised with.
    if (entry.generator != nullptr) m_generators[entry.code] = entry.generator;
  }
}

const CBalloonShapeTable& CBalloonShapeTable::Get() {
  // A local static is constructed on the first call, and the language makes concurrent first calls
  // wait until it is complete. Later calls return the same object.
  static const CBalloonShapeTable table;
  return table;
}

int32_t CBalloonShapeTable::CodeOf(const std::string& name) const {
  // find is used because operator[] would insert missing names and cannot be called on a const
  // map. The match is exact: "Rectangle" gives 9, while "rectangle" gives 0. As 0 lies below
  // kFirstCode, it can't be confused with a real shape, and BuildBalloonShape treats it as out of
  // range.
  const auto found = m_codes.find(name);
  return found == m_codes.end() ? 0 : found->second;
}

BalloonOutlineGenerator CBalloonShapeTable::GeneratorOf(int32_t code) const {
  // The range test comes before the array access, so 0, negative codes and 93 answer null instead
  // of reading outside the array. Slot 0 exists only so that a code can index the array directly.
  return code >= kFirstCode && code <= kLastCode ? m_generators[code] : nullptr;
}

int32_t BalloonShapeCodeFromName(const std::string& name) {
  return CBalloonShapeTable::Get().CodeOf(name);
}

}  // namespace kvq
