/*
 * Computes how long a text takes to type and how a character is changed while its appearance
 * effect plays. ApplyTypeEffect checks the code and the speed, then CombineTypeEffect turns the
 * elapsed time into a progress q that ends at 1, asks Change for offsets, scales and opacity and
 * multiplies them into the glyph transform. Nothing is kept between calls, so the result depends
 * on the arguments alone.
 */
#include "text/text_typing.h"

#include <algorithm>
#include <cmath>

#include "foundation/angles.h"
#include "foundation/mersenne_twister.h"
#include "graphics/draw_transform.h"
#include "script/values/script_errors.h"
#include "text/saturated_sum.h"

namespace kvq {
namespace {

constexpr int kTextTypingFile = 20108;
constexpr int kLineBadEffect = 808;
// Bang shakes the character this long after it has grown to its size.
constexpr int32_t kBangShake = 250;

// What an effect changes at one moment.
struct CEffectChange {
  double dx = 0;
  double dy = 0;
  double sx = 1;
  double sy = 1;
  double alpha = 1;
};

// The first two numbers of the jitter's generator.
struct CJitter {
  int first = 0;
  int second = 0;
};

// Seeding a new generator on each call fixes both draws for a given seed. Bang therefore moves
// during its shake only if the caller changes the seed, while OffCenter also moves with q.
CJitter SeededJitter(uint32_t seed) {
  CMersenneTwister random;
  random.Seed(seed);
  CJitter jitter;
  jitter.first = random.Next();
  jitter.second = random.Next();
  return jitter;
}

CEffectChange Change(int32_t effect, double q, const CTypeEffectPlace& place) {
  CEffectChange c;
  switch (effect) {
    case kTypeEffectSpit: {
      const double cq = std::cos(q * kPi / 2);
      c.alpha = 1 - cq;
      // Shrinks from three times the size at q 0 to the normal size at q 1, while the opacity
      // rises from 0 to 1.
      c.sx = c.sy = 2 * cq + 1;
      break;
    }
    case kTypeEffectBang: c.sx = c.sy = 2 - q * q; break;
    case kTypeEffectJump: c.dy = std::trunc(std::sin(q * kPi) * -8); break;
    case kTypeEffectFade: c.alpha = 1 - std::cos(q * kPi / 2); break;
    case kTypeEffectShutter: c.sx = std::sin(q * kPi / 2); break;
    case kTypeEffectFlicker: c.sx = c.sy = std::sin(q * 2 * kPi) + 1; break;
    case kTypeEffectStretch: c.sx = c.sy = std::sin(q * 2 * kPi) * 0.5 + 1; break;
    case kTypeEffectOffCenter: {
      c.alpha = q;
      // Both bounds shrink with q: at 0.5, m is 17 and l is 8, so a non-negative draw lands
      // between -8 and 8; at 1 the offset is 0. The added 1 keeps the modulus from reaching zero.
      const int m = 1 + static_cast<int>(32 * (1 - q));
      const int l = static_cast<int>(16 * (1 - q));
      const CJitter jitter = SeededJitter(place.seed);
      c.dx = jitter.first % m - l;
      c.dy = jitter.second % m - l;
      break;
    }
    case kTypeEffectRise:
      c.alpha = std::sin(q * kPi / 2);
      c.dy = std::trunc(std::cos(q * kPi / 2) * place.height);
      break;
    case kTypeEffectWave: c.dy = std::trunc(std::sin(q * 2 * kPi) * -3); break;
    case kTypeEffectSpring:
      if (q < 1) {
        const double s = std::sin(q * kPi);
        c.dx = s * place.fontSize * 0.2;
        c.sx = 1.2 * s + 1;
      }
      break;
    case kTypeEffectSplash: {
      const double s = std::sin(q * kPi);
      c.dx = s * place.fontSize * 0.25;
      c.dy = -c.dx;
      c.sx = c.sy = 0.3 * s + 1;
      break;
    }
    default: break;  // Normal changes nothing
  }
  return c;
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
  return effect == kTypeEffectBang ? speed + kBangShake : speed;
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
        // The tail is what the longest effect still runs once the interval has passed. Two
        // characters at speed 100 and interval 30 leave a tail of 70 each time and a sum of 60, so
        // 130 in all: the second starts at 30 and plays for 100.
        tail = std::max<int64_t>(tail, EffectDuration(font->effect, font->speed)) - font->interval;
        sum += font->interval;
        break;
      default: break;
    }
  }
  // The sums are kept in 64 bits so that long texts cannot overflow before this clamp.
  return static_cast<int32_t>(std::clamp<int64_t>(sum + tail, 0, INT32_MAX));
}

int32_t CombineTypeEffect(int32_t effect, int32_t duration, int32_t t, const CTypeEffectPlace& place,
                          CDrawTransform& glyph) {
  // The duration must be above 0, which ApplyTypeEffect ensures for its own calls. The cap holds q
  // at 1 while Bang shakes on after its duration.
  const double q = std::min(1.0, static_cast<double>(t) / duration);
  CEffectChange c = Change(effect, q, place);
  int32_t remaining = SaturatedDifference(duration, t);
  if (effect == kTypeEffectBang) {
    if (duration <= t && t < SaturatedSum(duration, kBangShake)) {
      const CJitter jitter = SeededJitter(place.seed);
      c.dx = -(jitter.first % 5 - 2);
      c.dy = -(jitter.second % 5 - 2);
    }
    // For a duration of 100 at t 150 the difference is -50, and the shake brings it to 200 ms
    // left.
    remaining = SaturatedSum(remaining, kBangShake);
  }
  glyph.Combine(CTransformParams(place.halfWidth, place.halfHeight, c.alpha, c.sx, c.sy, 0).GetDrawTransform());
  glyph.Combine(TranslationTransform(c.dx - place.halfWidth, c.dy - place.halfHeight));
  return std::max(remaining, 0);
}

int32_t ApplyTypeEffect(int32_t effect, int32_t speed, int32_t t, CDrawTransform& glyph, const CIntRect& rect,
                        const CFontState& font, uint32_t seed) {
  if (!IsTypeEffect(effect)) RaiseScriptInternalError(kTextTypingFile, kLineBadEffect);
  // Bang passes even when t has reached the speed, because its shake starts there;
  // CombineTypeEffect answers 0 once that is over.
  if (speed <= 0 || (effect != kTypeEffectBang && t >= speed)) return 0;
  const CTypeEffectPlace place{.height = SaturatedDifference(rect.bottom, rect.top),
                               .halfWidth = (rect.right - rect.left) / 2.0,
                               .halfHeight = (rect.bottom - rect.top) / 2.0,
                               .fontSize = font.size,
                               .seed = seed};
  return CombineTypeEffect(effect, speed, t, place, glyph);
}

}  // namespace kvq
