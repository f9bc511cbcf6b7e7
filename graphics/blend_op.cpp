/*
 * Blends single pixels: one operator object per mode, plus wrappers that change the source pixel
 * or scale the strength before an operator runs. A caller takes an operator from GetBlendOp and a
 * strength source from GetAlphaSource, then hands the resulting strength to ApplyBlendOp, which
 * picks the full or the partial form. The wrappers keep references to the operators and strength
 * sources they are given, so those must outlive them; the ones returned here are statics. Shared
 * state is the Dissolve origin and the opacity inside two of the strength sources, both set before
 * the pixels are drawn.
 */
#include "graphics/blend_op.h"

#include "foundation/error_box.h"
#include "graphics/blend_formula.h"
#include "graphics/color_space.h"

namespace kvq {

namespace {

// Error code of the blend engine's source file and the line of the mode check.
constexpr int kBlendFileCode = 10066;
constexpr int kInvalidModeLine = 182;

constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;

// The shift is done on an unsigned word, so the result is 0..255 and never negative as an int.
int AlphaOf(uint32_t pixel) { return pixel >> 24; }

// Progresses outside 0..1 (NaN included) are held to the ends, so that no
// weight or offset comes from an undefined conversion.
double ClampProgress(double progress) {
  // The test is negated because NaN fails every comparison: it ends up here as 0.
  if (!(progress > 0.0)) return 0.0;
  return progress < 1.0 ? progress : 1.0;
}

// A progress as a weight of 0..255.
int ProgressWeight(double progress) { return static_cast<int>(ClampProgress(progress) * 255); }

// Applies a formula to the three colour bytes; the alpha byte stays.
template <class Formula>
class CChannelBlendOp : public CBlendOp {
 public:
  void BlendAlpha(uint32_t* destination, const uint32_t* source, int strength) const override {
    uint8_t* d = PixelBytes(destination);
    const uint8_t* s = PixelBytes(source);
    for (int c = 0; c < 3; ++c) d[c] = Formula::Partial(d[c], s[c], strength);
  }
  void BlendOpaque(uint32_t* destination, const uint32_t* source) const override {
    uint8_t* d = PixelBytes(destination);
    const uint8_t* s = PixelBytes(source);
    for (int c = 0; c < 3; ++c) d[c] = Formula::Full(d[c], s[c]);
  }
};

// The full form copies the whole word, so the destination also takes the source's alpha byte; the
// inherited partial form leaves the destination's alpha alone.
class CNormalBlendOp : public CChannelBlendOp<NormalFormula> {
 public:
  void BlendOpaque(uint32_t* destination, const uint32_t* source) const override { *destination = *source; }
};

class CSoftLightBlendOp : public CChannelBlendOp<SoftLightFormula> {
 public:
  // Building the table in the constructor means that whoever holds the operator also has a filled
  // table.
  CSoftLightBlendOp() { CSoftLightTable::Build(); }
};

// Shared by all Dissolve drawing. While it is null, the offsets below are plain addresses, and the
// pattern depends on where the picture lies in memory.
const uint32_t* g_dissolveOrigin = nullptr;

class CDissolveBlendOp : public CBlendOp {
 public:
  CDissolveBlendOp() { CDissolveTable::Build(); }
  void BlendAlpha(uint32_t* destination, const uint32_t* source, int strength) const override {
    // The offset counts bytes, so pixel 10 of the picture has offset 40. It is cut to 32 bits.
    const auto offset =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(destination) - reinterpret_cast<uintptr_t>(g_dissolveOrigin));
    // A pixel is replaced whole, alpha included, or not touched; the strength decides whether it
    // passes, not how far it is mixed.
    if (CDissolveTable::At(offset) < strength) *destination = *source;
  }
  void BlendOpaque(uint32_t* destination, const uint32_t* source) const override { *destination = *source; }
};

struct HueChromaLuma {
  int hue;
  int chroma;
  int luma;
};

HueChromaLuma HueChromaLumaOf(const uint32_t* pixel) {
  const uint8_t* bytes = PixelBytes(pixel);
  HueChromaLuma hcl;
  RgbToHueChromaLuma(bytes[kRed], bytes[kGreen], bytes[kBlue], hcl.hue, hcl.chroma, hcl.luma);
  return hcl;
}

// The hue modes take some of hue, chroma and luma from the source and the
// rest from the destination, convert back, and mix like the other modes.
template <bool kSourceHue, bool kSourceChroma, bool kSourceLuma>
class CHueChromaLumaBlendOp : public CBlendOp {
 public:
  void BlendAlpha(uint32_t* destination, const uint32_t* source, int strength) const override {
    uint8_t full[3];
    // The combined colour goes to a temporary because Mix still needs the destination's old bytes.
    Combine(destination, source, full);
    uint8_t* d = PixelBytes(destination);
    for (int c = 0; c < 3; ++c) d[c] = Mix(full[c], d[c], strength);
  }
  void BlendOpaque(uint32_t* destination, const uint32_t* source) const override {
    // Writing in place works because Combine has read both pixels into locals before it stores the
    // first byte.
    Combine(destination, source, PixelBytes(destination));
  }

 private:
  // Writes the full form's B, G, R to out.
  static void Combine(const uint32_t* destination, const uint32_t* source, uint8_t* out) {
    const HueChromaLuma d = HueChromaLumaOf(destination);
    const HueChromaLuma s = HueChromaLumaOf(source);
    int r;
    int g;
    int b;
    // For example <true, true, false>, the Color mode, puts the source's hue and chroma on the
    // destination's luma. The results are stored as bytes without a clamp.
    HueChromaLumaToRgb(kSourceHue ? s.hue : d.hue, kSourceChroma ? s.chroma : d.chroma, kSourceLuma ? s.luma : d.luma,
                       r, g, b);
    out[kBlue] = b;
    out[kGreen] = g;
    out[kRed] = r;
  }
};

// All 28 operators, made together in mode order.
struct BlendOps {
  // Members are constructed in the order they are declared, so the SoftLight table is built before
  // the Dissolve table. Moving a member can change that order.
  CNormalBlendOp normal;
  CChannelBlendOp<AddFormula> add;
  CChannelBlendOp<SubFormula> sub;
  CChannelBlendOp<MultiplyFormula> multiply;
  CChannelBlendOp<ScreenFormula> screen;
  CChannelBlendOp<OverlayFormula> overlay;
  CSoftLightBlendOp softLight;
  CChannelBlendOp<HardLightFormula> hardLight;
  CChannelBlendOp<VividLightFormula> vividLight;
  CChannelBlendOp<LinearLightFormula> linearLight;
  CChannelBlendOp<PinLightFormula> pinLight;
  CChannelBlendOp<DodgeFormula> dodge;
  CChannelBlendOp<Dodge5Formula> dodge5;
  CChannelBlendOp<LinearDodgeFormula> linearDodge;
  CChannelBlendOp<BurnFormula> burn;
  CChannelBlendOp<Burn5Formula> burn5;
  CChannelBlendOp<LinearBurnFormula> linearBurn;
  CChannelBlendOp<DarkenFormula> darken;
  CChannelBlendOp<LightenFormula> lighten;
  CChannelBlendOp<HardMixFormula> hardMix;
  CChannelBlendOp<DifferenceFormula> difference;
  CChannelBlendOp<Difference5Formula> difference5;
  CChannelBlendOp<ExclusionFormula> exclusion;
  CDissolveBlendOp dissolve;
  CHueChromaLumaBlendOp<true, false, false> hue;
  CHueChromaLumaBlendOp<false, true, false> saturation;
  CHueChromaLumaBlendOp<true, true, false> color;
  CHueChromaLumaBlendOp<false, false, true> luminosity;

  // Indexed by mode number minus 1, so the order must follow the BlendMode enum. The pointers lead
  // to this object's own members; a copy would still point into the original.
  const CBlendOp* byMode[kBlendModeCount] = {
      &normal,      &add,        &sub,         &multiply, &screen,     &overlay, &softLight,
      &hardLight,   &vividLight, &linearLight, &pinLight, &dodge,      &dodge5,  &linearDodge,
      &burn,        &burn5,      &linearBurn,  &darken,   &lighten,    &hardMix, &difference,
      &difference5, &exclusion,  &dissolve,    &hue,      &saturation, &color,   &luminosity,
  };
};

class COpaqueFullSource : public CAlphaSource {
 public:
  int GetAlpha(const uint32_t*, const uint32_t*) const override { return 255; }
};

class COpaqueOpacitySource : public CAlphaSource {
 public:
  int GetAlpha(const uint32_t*, const uint32_t*) const override { return opacity; }
  int opacity = 255;
};

class CAlphaFullSource : public CAlphaSource {
 public:
  int GetAlpha(const uint32_t*, const uint32_t* source) const override { return AlphaOf(*source); }
};

class CAlphaOpacitySource : public CAlphaSource {
 public:
  int GetAlpha(const uint32_t*, const uint32_t* source) const override {
    // The added 1 lets opacity 255 return the alpha unchanged (a * 256 >> 8). Alpha 255 at opacity
    // 128 gives 255 * 129 >> 8 = 128.
    return (AlphaOf(*source) * (opacity + 1)) >> 8;
  }
  int opacity = 255;
};

}  // namespace

const CBlendOp& GetBlendOp(int mode) {
  static const BlendOps ops;
  // Must come before the array access: kBlendNone, which an unknown name yields, would index
  // element -1.
  if (mode < 1 || mode > kBlendModeCount) {
    RaiseFatalInternalError(kBlendFileCode, kInvalidModeLine);
  }
  // Modes count from 1 and the array from 0: Dissolve, mode 24, is byMode[23].
  return *ops.byMode[mode - 1];
}

void SetDissolveOrigin(const uint32_t* firstPixel) { g_dissolveOrigin = firstPixel; }

const CAlphaSource& GetAlphaSource(bool sourceHasAlpha, int opacity) {
  static const COpaqueFullSource opaqueFull;
  static COpaqueOpacitySource opaqueOpacity;
  static const CAlphaFullSource alphaFull;
  static CAlphaOpacitySource alphaOpacity;
  // At full opacity the scaling would change nothing, so the sources without a stored opacity
  // serve.
  if (opacity >= 255) {
    if (sourceHasAlpha) return alphaFull;
    return opaqueFull;
  }
  if (sourceHasAlpha) {
    // The alpha and the opaque kind have separate objects, so a request for one leaves the other's
    // opacity as it was.
    alphaOpacity.opacity = opacity;
    return alphaOpacity;
  }
  opaqueOpacity.opacity = opacity;
  return opaqueOpacity;
}

// The Multiply operator is looked up once here, which spares Filter a GetBlendOp call for each
// pixel.
CTintBlendOp::CTintBlendOp(uint32_t tint, const CBlendOp& mode)
    : CSourceFilterBlendOp(mode), m_tint(tint), m_tintAlpha(AlphaOf(tint)), m_multiply(GetBlendOp(kBlendMultiply)) {}

void CTintBlendOp::Filter(uint32_t source, uint32_t& tinted) const {
  tinted = source;
  // The operator mixes into its destination, hence the copy made first. The tint's alpha is the
  // strength: 0 leaves the source as it is, 255 multiplies in full.
  ApplyBlendOp(m_multiply, &tinted, &m_tint, m_tintAlpha);
}

CColorFadeBlendOp::CColorFadeBlendOp(const CBlendOp& mode, double progress, uint32_t color)
    : CSourceFilterBlendOp(mode) {
  const int weight = ProgressWeight(progress);
  // The two weights add up to 256, so progress 0 returns the source exactly. At progress 1 they
  // are 1 and 255, and white over a black source reaches 254.
  m_sourceWeight = 256 - weight;
  const uint8_t* c = PixelBytes(&color);
  // The colour's share is the same for each pixel, so it is multiplied out once.
  for (int i = 0; i < 3; ++i) m_weightedColor[i] = weight * c[i];
}

void CColorFadeBlendOp::Filter(uint32_t source, uint32_t& faded) const {
  const uint8_t* s = PixelBytes(&source);
  uint8_t* f = PixelBytes(&faded);
  // At progress 0.5 the weights are 129 and 127: source 200 and colour 100 give (25800 + 12700) >>
  // 8 = 150. The sum stays below 65536, so the byte cannot overflow.
  for (int c = 0; c < 3; ++c) f[c] = (m_sourceWeight * s[c] + m_weightedColor[c]) >> 8;
  f[3] = 0;
}

CRuleThreshold::CRuleThreshold(int softEdgeWidth, double progress) {
  // A width below one level would divide by zero; it is a hard edge.
  const int width = softEdgeWidth < 1 ? 1 : softEdgeWidth;
  // The rise of the level, in 1/256 units, per rule value: width 64 gives 1024, so the level
  // climbs from 0 to 256 across 64 values.
  m_step = 65536 / width;
  // Width 64 at progress 0.5 gives 320 * 0.5 * 1024 - 65536 = 98304, so rule value 96 has level 0,
  // 128 has 128 and 160 has 256. Progress 0 gives -65536, which puts each rule value at level 256
  // or above.
  m_offset = static_cast<int>((static_cast<double>(width) + 256) * ClampProgress(progress) * m_step - 65536);
}

int CRuleThreshold::Level(const uint32_t* rulePixel) const {
  // The shift rounds down, so a negative difference stays negative. The result is not clamped;
  // callers test for 0 or less, and 255 or more counts as full.
  return (PixelBytes(rulePixel)[kBlue] * m_step - m_offset) >> 8;
}

// With strength 255 the result is the level itself; strength 128 at level 128 gives 129 * 128 >> 8
// = 64.
int CRuleThreshold::Scale(int strength, int level) { return level < 255 ? ((strength + 1) * level) >> 8 : strength; }

CColorRuleBlendOp::CColorRuleBlendOp(const CBlendOp& mode, int softEdgeWidth, double progress, uint32_t color)
    : m_mode(mode), m_threshold(softEdgeWidth, progress), m_color(color & 0xFFFFFF) {}

void CColorRuleBlendOp::BlendAlpha(uint32_t* destination, const uint32_t* rulePixel, int strength) const {
  const int level = m_threshold.Level(rulePixel);
  if (level <= 0) return;
  ApplyBlendOp(m_mode, destination, &m_color, CRuleThreshold::Scale(strength, level));
}

void CColorRuleBlendOp::BlendOpaque(uint32_t* destination, const uint32_t* rulePixel) const {
  const int level = m_threshold.Level(rulePixel);
  if (level <= 0) return;
  // A level above 255 needs no clamp, since ApplyBlendOp takes it as the full form.
  ApplyBlendOp(m_mode, destination, &m_color, level);
}

// m_weightB is computed from m_weightA, so m_weightA must stay declared before it in the class.
// Progress 0 gives the weights 255 and 1, progress 1 gives 0 and 256.
CCrossFadeOp::CCrossFadeOp(const CBlendOp& mode, const CAlphaSource& strength, double progress, bool aHasAlpha,
                           bool bHasAlpha)
    : m_mode(mode),
      m_strength(strength),
      m_weightA(ProgressWeight(1.0 - progress)),
      m_weightB(256 - m_weightA),
      m_alphaMaskA(aHasAlpha ? 0 : 255),
      m_alphaMaskB(bHasAlpha ? 0 : 255) {}

void CCrossFadeOp::Blend(uint32_t* destination, const uint32_t* a, const uint32_t* b) const {
  // Or-ing with 255 makes the alpha 255 whatever the pixel holds; or-ing with 0 keeps it.
  const unsigned wA = (AlphaOf(*a) | m_alphaMaskA) * m_weightA;
  const unsigned wB = (AlphaOf(*b) | m_alphaMaskB) * m_weightB;
  const unsigned w = wA + wB;
  // Below 256 the mixed alpha would be 0. The return also keeps the division below from dividing
  // by zero.
  if (w < 256) return;
  const uint8_t* aBytes = PixelBytes(a);
  const uint8_t* bBytes = PixelBytes(b);
  uint32_t mixed;
  uint8_t* m = PixelBytes(&mixed);
  // Each colour counts by alpha times weight, so a transparent pixel adds none of its colour. At
  // progress 0.5, an opaque A over a B of alpha 0 gives A's colour with alpha 32385 >> 8 = 126.
  for (int c = 0; c < 3; ++c) m[c] = (wB * bBytes[c] + wA * aBytes[c]) / w;
  m[3] = w >> 8;
  // The strength is read from the mixed pixel, so its alpha byte must be stored before this call.
  ApplyBlendOp(m_mode, destination, &mixed, m_strength.GetAlpha(destination, &mixed));
}

CRuleFadeOp::CRuleFadeOp(const CBlendOp& mode, const CAlphaSource& strength, int softEdgeWidth, double progress)
    : m_mode(mode), m_strength(strength), m_threshold(softEdgeWidth, progress) {}

void CRuleFadeOp::Blend(uint32_t* destination, const uint32_t* source, const uint32_t* rulePixel) const {
  const int level = m_threshold.Level(rulePixel);
  if (level <= 0) return;
  // The source's own strength is found first and then reduced by the rule level, so alpha, opacity
  // and soft edge all take part.
  const int strength = CRuleThreshold::Scale(m_strength.GetAlpha(destination, source), level);
  ApplyBlendOp(m_mode, destination, source, strength);
}

}  // namespace kvq
