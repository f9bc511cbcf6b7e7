#include "text/text_typing.h"

#include <algorithm>
#include <cmath>

#include "foundation/angles.h"
#include "foundation/mersenne_twister.h"
#include "graphics/draw_transform.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kTextTypingFile = 20108;
constexpr int kLineBadEffect = 808;
// Bang shakes the character this long after it has grown to its size.
constexpr int32_t kBangShake = 250;

enum Effect : int32_t {
  kNormal = 1, kSpit, kBang, kJump, kFade, kShutter, kFlicker, kStretch, kOffCenter, kRise, kWave, kSpring, kSplash
};

// What an effect changes at one moment.
struct CEffectChange {
  double dx = 0;
  double dy = 0;
  double sx = 1;
  double sy = 1;
  double alpha = 1;
};

int32_t Trunc(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// A jitter of r mod m - offset from one 31-bit number.
double Jitter(int r, int m, int offset) { return static_cast<double>(r % m - offset); }

void Change(int32_t effect, double q, const CIntRect& rect, const CFontState& font, int r1, int r2,
            CEffectChange& c) {
  switch (effect) {
    case kNormal: break;
    case kSpit: {
      const double cq = std::cos(q * kPi / 2);
      c.alpha = 1 - cq;
      c.sx = c.sy = 2 * cq + 1;
      break;
    }
    case kBang: c.sx = c.sy = 2 - q * q; break;
    case kJump: c.dy = Trunc(std::sin(q * kPi) * -8); break;
    case kFade: c.alpha = 1 - std::cos(q * kPi / 2); break;
    case kShutter: c.sx = std::sin(q * kPi / 2); break;
    case kFlicker: c.sx = c.sy = std::sin(q * 2 * kPi) + 1; break;
    case kStretch: c.sx = c.sy = std::sin(q * 2 * kPi) * 0.5 + 1; break;
    case kOffCenter: {
      c.alpha = q;
      const int m = 1 + Trunc(32 * (1 - q));
      const int l = Trunc(16 * (1 - q));
      c.dx = Jitter(r1, m, l);
      c.dy = Jitter(r2, m, l);
      break;
    }
    case kRise:
      c.alpha = std::sin(q * kPi / 2);
      c.dy = Trunc(std::cos(q * kPi / 2) * (rect.bottom - rect.top));
      break;
    case kWave: c.dy = Trunc(std::sin(q * 2 * kPi) * -3); break;
    case kSpring:
      if (q < 1) {
        const double s = std::sin(q * kPi);
        c.dx = s * font.size * 0.2;
        c.sx = 1.2 * s + 1;
      }
      break;
    case kSplash: {
      const double s = std::sin(q * kPi);
      c.dx = s * font.size * 0.25;
      c.dy = -c.dx;
      c.sx = c.sy = 0.3 * s + 1;
      break;
    }
    default: RaiseScriptInternalError(kTextTypingFile, kLineBadEffect);
  }
}

}  // namespace

const CTextCell* CellOf(const CTextElement& element) {
  switch (element.GetKind()) {
    case CTextElement::kChar: return &static_cast<const CTextCharElement&>(element).cell;
    case CTextElement::kImage: return &static_cast<const CTextImageElement&>(element).cell;
    default: return nullptr;
  }
}

int32_t EffectDuration(int32_t effect, int32_t speed) {
  if (speed <= 0) return 0;
  return effect == kBang ? speed + kBangShake : speed;
}

int32_t ComputeTypingTime(const CTextElementList& elements, const CFontState& base) {
  const CFontState* font = &base;
  int64_t tail = 0;
  int64_t sum = 0;
  for (const auto& element : elements) {
    switch (element->GetKind()) {
      case CTextElement::kFont: font = &static_cast<const CTextFontElement&>(*element).state; break;
      case CTextElement::kWait: sum += static_cast<const CTextWaitElement&>(*element).milliseconds; break;
      case CTextElement::kChar:
      case CTextElement::kImage:
        tail = std::max<int64_t>(tail, EffectDuration(font->effect, font->speed)) - font->interval;
        sum += font->interval;
        break;
      default: break;
    }
  }
  return static_cast<int32_t>(std::clamp<int64_t>(sum + tail, 0, INT32_MAX));
}

int32_t ApplyTypeEffect(int32_t effect, int32_t speed, int32_t t, CDrawTransform& glyph, const CIntRect& rect,
                        const CFontState& font, uint32_t seed) {
  if (effect < kNormal || effect > kSplash) RaiseScriptInternalError(kTextTypingFile, kLineBadEffect);
  if (speed <= 0 || (effect != kBang && t >= speed)) return 0;
  const double q = std::min(1.0, static_cast<double>(t) / speed);
  int64_t remaining = int64_t{speed} - t;
  CMersenneTwister random;
  random.Seed(seed);
  const int r1 = random.Next();
  const int r2 = random.Next();
  CEffectChange c;
  Change(effect, q, rect, font, r1, r2, c);
  if (effect == kBang) {
    if (speed <= t && t < speed + kBangShake) {
      c.dx = -(r1 % 5 - 2);
      c.dy = -(r2 % 5 - 2);
    }
    remaining += kBangShake;
  }
  const double halfWidth = (rect.right - rect.left) / 2.0;
  const double halfHeight = (rect.bottom - rect.top) / 2.0;
  glyph.Combine(CTransformParams(halfWidth, halfHeight, c.alpha, c.sx, c.sy, 0).GetDrawTransform());
  glyph.Combine(CTransformParams(c.dx - halfWidth, c.dy - halfHeight, 1, 1, 1, 0).GetDrawTransform());
  return static_cast<int32_t>(std::max<int64_t>(0, remaining));
}

}  // namespace kvq
