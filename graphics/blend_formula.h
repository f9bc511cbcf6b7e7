#pragma once

#include <algorithm>
#include <cstdint>

// The per-channel arithmetic of the blend modes: for each mode the result
// at full strength (Full) and at a strength a of 1..254 (Partial), on one
// colour byte d of the destination and s of the source. The operators
// (blend_op.h) and every pixel kernel compute through these, so a mode's
// arithmetic lives here once. Shifts of negative values round toward minus
// infinity and divisions truncate toward zero, as the results depend on it.
namespace kvq {

// The two ways partial results are mixed back into the destination: weights
// a and 256 - a with one shift, or weights a and 255 - a with two shifts.
constexpr int Mix(int f, int d, int a) { return (f * a + d * (256 - a)) >> 8; }
constexpr int Mix255(int f, int d, int a) { return ((d * (255 - a)) >> 8) + ((f * a) >> 8); }

// Moves s toward 0 in proportion to a (the value that leaves additive modes neutral).
constexpr int ScaleTowardBlack(int s, int a) { return (s * a) >> 8; }
// Moves s toward 255 in proportion to a.
constexpr int ScaleTowardWhite(int s, int a) { return 255 - (((255 - s) * a) >> 8); }
// Moves s toward 128 in proportion to a.
constexpr int ScaleTowardGrey(int s, int a) { return 128 - (((128 - s) * a) >> 8); }

// Normal's full form copies the whole pixel; Full here is its colour part.
struct NormalFormula {
  static constexpr int Full(int, int s) { return s; }
  static constexpr int Partial(int d, int s, int a) { return Mix(s, d, a); }
};

struct AddFormula {
  static constexpr int Full(int d, int s) { return std::min(255, d + s); }
  static constexpr int Partial(int d, int s, int a) { return Full(d, ScaleTowardBlack(s, a)); }
};

struct SubFormula {
  static constexpr int Full(int d, int s) { return std::max(0, d - s); }
  static constexpr int Partial(int d, int s, int a) { return Full(d, ScaleTowardBlack(s, a)); }
};

struct MultiplyFormula {
  static constexpr int Full(int d, int s) { return (d * s) >> 8; }
  static constexpr int Partial(int d, int s, int a) { return Full(ScaleTowardWhite(s, a), d); }
};

struct ScreenFormula {
  static constexpr int Full(int d, int s) { return 255 - (((255 - d) * (255 - s)) >> 8); }
  static constexpr int Partial(int d, int s, int a) { return Full(d, ScaleTowardBlack(s, a)); }
};

struct OverlayFormula {
  static constexpr int Full(int d, int s) { return d < 128 ? (s * d) >> 7 : 255 - (((255 - s) * (255 - d)) >> 7); }
  // Not Full at a scaled source: the light half scales s - 128 with its own sign.
  static constexpr int Partial(int d, int s, int a) {
    if (d < 128) return (d * ScaleTowardGrey(s, a)) >> 7;
    return 255 - (((128 - (((s - 128) * a) >> 8)) * (255 - d)) >> 7);
  }
};

// SoftLight raises d to a power taken from s, read from a table that
// CSoftLightTable::Build fills before the first SoftLight operator exists.
class CSoftLightTable {
 public:
  static void Build();
  // 255 x (i / 255)^(e / 255), truncated.
  static int At(int i, int e) { return s_table[i][e]; }
  // The exponent index of a source byte: 128 / x for light sources,
  // 2 x (255 - x) / 255 for dark ones.
  static constexpr int ExponentIndex(int x) { return x >= 128 ? 32640 / x : 2 * (255 - x); }

 private:
  static uint8_t s_table[256][512];
  static bool s_built;
};

struct SoftLightFormula {
  static int Full(int d, int s) { return CSoftLightTable::At(d, CSoftLightTable::ExponentIndex(s)); }
  static int Partial(int d, int s, int a) { return Full(d, ScaleTowardGrey(s, a)); }
};

struct HardLightFormula {
  static constexpr int Full(int d, int s) { return s < 128 ? (d * s) >> 7 : 255 - (((255 - d) * (255 - s)) >> 7); }
  static constexpr int Partial(int d, int s, int a) { return Full(d, ScaleTowardGrey(s, a)); }
};

// Modes whose partial form mixes the full result into the destination.
template <class Formula>
struct MixedFormula {
  static constexpr int Partial(int d, int s, int a) { return Mix(Formula::Full(d, s), d, a); }
};
template <class Formula>
struct Mixed255Formula {
  static constexpr int Partial(int d, int s, int a) { return Mix255(Formula::Full(d, s), d, a); }
};

struct VividLightFormula : MixedFormula<VividLightFormula> {
  static constexpr int Full(int d, int s) {
    if (s >= 128) return d < 510 - 2 * s ? d * 255 / (510 - 2 * s) : 255;
    return d > 255 - 2 * s ? (d + 2 * s - 255) * 255 / (2 * s) : 0;
  }
};

struct LinearLightFormula : MixedFormula<LinearLightFormula> {
  static constexpr int Full(int d, int s) { return std::clamp(d + 2 * s - 255, 0, 255); }
};

struct PinLightFormula : MixedFormula<PinLightFormula> {
  static constexpr int Full(int d, int s) { return s >= 128 ? std::max(d, 2 * s - 255) : std::min(d, 2 * s); }
};

struct DodgeFormula : Mixed255Formula<DodgeFormula> {
  static constexpr int Full(int d, int s) { return s == 255 ? 255 : std::min(255, d * 255 / (255 - s)); }
};

struct Dodge5Formula {
  static constexpr int Full(int d, int s) { return DodgeFormula::Full(d, s); }
  static constexpr int Partial(int d, int s, int a) { return Full(d, ScaleTowardBlack(s, a)); }
};

struct LinearDodgeFormula : Mixed255Formula<LinearDodgeFormula> {
  static constexpr int Full(int d, int s) { return AddFormula::Full(d, s); }
};

struct BurnFormula : Mixed255Formula<BurnFormula> {
  static constexpr int Full(int d, int s) { return s == 0 ? 0 : std::max(0, (d - 255) * 255 / s + 255); }
};

struct Burn5Formula {
  static constexpr int Full(int d, int s) { return BurnFormula::Full(d, s); }
  static constexpr int Partial(int d, int s, int a) { return Full(d, ScaleTowardWhite(s, a)); }
};

struct LinearBurnFormula : Mixed255Formula<LinearBurnFormula> {
  static constexpr int Full(int d, int s) { return std::max(0, d + s - 255); }
};

struct DarkenFormula {
  static constexpr int Full(int d, int s) { return std::min(d, s); }
  static constexpr int Partial(int d, int s, int a) { return std::min(d, d - (((d - s) * a) >> 8)); }
};

struct LightenFormula {
  static constexpr int Full(int d, int s) { return std::max(d, s); }
  static constexpr int Partial(int d, int s, int a) { return std::max(d, d - (((d - s) * a) >> 8)); }
};

struct HardMixFormula : MixedFormula<HardMixFormula> {
  static constexpr int Full(int d, int s) { return s >= 255 - d ? 255 : 0; }
};

struct DifferenceFormula {
  static constexpr int Full(int d, int s) { return d > s ? d - s : s - d; }
  static constexpr int Partial(int d, int s, int a) {
    const int t = s < d ? ScaleTowardBlack(s, a) : s + (((2 * d - s) * (255 - a)) >> 8);
    return Full(d, t);
  }
};

struct Difference5Formula {
  static constexpr int Full(int d, int s) { return DifferenceFormula::Full(d, s); }
  static constexpr int Partial(int d, int s, int a) { return Full(d, ScaleTowardBlack(s, a)); }
};

struct ExclusionFormula {
  static constexpr int Full(int d, int s) { return 128 - (((128 - d) * (128 - s)) >> 7); }
  static constexpr int Partial(int d, int s, int a) { return Full(d, ScaleTowardBlack(s, a)); }
};

// Dissolve's per-pixel threshold: 65536 bytes drawn from the runtime's
// generator when the first Dissolve operator is made, keyed by the low 16
// bits of a pixel's byte offset in its picture.
class CDissolveTable {
 public:
  // Draws 65536 numbers from the runtime generator, once per process.
  static void Build();
  static int At(uint32_t key) { return s_table[key & 0xFFFF]; }

 private:
  static uint8_t s_table[65536];
  static bool s_built;
};

}  // namespace kvq
