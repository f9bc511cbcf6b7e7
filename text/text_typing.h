#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/int_rect.h"
#include "text/font_state.h"
#include "text/text_element.h"

// The typing clock of a text node: which elements have shown after how many
// milliseconds of typing, how long the whole text types, and the short
// appearance effect each character plays when it shows.
namespace kvq {

class CDrawTransform;

// The cell of a character or picture element, or null for other kinds.
const CTextCell* CellOf(const CTextElement& element);

// One element the typing clock has reached: its index, the font state in
// force there and, for characters and pictures, how long it has shown.
struct CTypingStep {
  size_t index = 0;
  const CTextElement* element = nullptr;
  const CFontState* font = nullptr;
  int32_t t = 0;
};

// Walks the elements with a clock that starts at the elapsed time: font
// elements change the state, waits take their time off the clock, each
// character or picture takes the interval in force; the walk stops at the
// first element met with the clock below 0. visit(step) answers false to
// stop; the answer tells whether the walk reached the end.
template <typename Visit>
bool WalkTyping(const CTextElementList& elements, const CFontState& base, int32_t elapsed, Visit visit) {
  const CFontState* font = &base;
  int64_t t = elapsed;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (t < 0) return false;
    const CTextElement& element = *elements[i];
    switch (element.GetKind()) {
      case CTextElement::kFont: font = &static_cast<const CTextFontElement&>(element).state; break;
      case CTextElement::kWait: t -= static_cast<const CTextWaitElement&>(element).milliseconds; continue;
      default: break;
    }
    if (!visit(CTypingStep{i, &element, font, static_cast<int32_t>(t)})) return false;
    if (CellOf(element) != nullptr) t -= font->interval;
  }
  return true;
}

// The appearance effects of typed characters.
enum TypeEffect : int32_t {
  kTypeEffectNormal = 1,
  kTypeEffectSpit,
  kTypeEffectBang,
  kTypeEffectJump,
  kTypeEffectFade,
  kTypeEffectShutter,
  kTypeEffectFlicker,
  kTypeEffectStretch,
  kTypeEffectOffCenter,
  kTypeEffectRise,
  kTypeEffectWave,
  kTypeEffectSpring,
  kTypeEffectSplash,
};

inline bool IsTypeEffect(int32_t effect) { return effect >= kTypeEffectNormal && effect <= kTypeEffectSplash; }

// Where an effect plays: the character it changes and the jitter it draws on.
struct CTypeEffectPlace {
  int32_t height = 0;     // of the character: Rise climbs it
  double halfWidth = 0;   // the point it scales about, from the character's corner
  double halfHeight = 0;
  int32_t fontSize = 0;   // Spring and Splash swing in proportion to it
  uint32_t seed = 0;      // the jitter of Bang and OffCenter
};

// Multiplies the scale, offset and opacity of effect (one of TypeEffect) at t
// ms of its duration (the speed) into the glyph transform and answers the
// milliseconds the effect still runs; Bang shakes for 250 ms after its duration.
int32_t CombineTypeEffect(int32_t effect, int32_t duration, int32_t t, const CTypeEffectPlace& place,
                          CDrawTransform& glyph);

// The milliseconds the whole text takes to type: every interval and wait,
// then whatever the last effects still run.
int32_t ComputeTypingTime(const CTextElementList& elements, const CFontState& base);
// How long a character's effect lasts from its start: the speed, 250 ms more
// for Bang, 0 without speed.
int32_t EffectDuration(int32_t effect, int32_t speed);
// CombineTypeEffect of a text node's character while its effect runs, about
// the centre of rect. seed feeds the jitter of Bang and OffCenter. A code
// outside 1 to 13 is an internal error.
int32_t ApplyTypeEffect(int32_t effect, int32_t speed, int32_t t, CDrawTransform& glyph, const CIntRect& rect,
                        const CFontState& font, uint32_t seed);

}  // namespace kvq
