#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/mersenne_twister.h"
#include "graphics/draw_transform.h"
#include "script/values/script_errors.h"
#include "script/values/script_object.h"
#include "script/values/sound_channel_status.h"
#include "text/dynamic_text_node.h"
#include "text/saturated_sum.h"

namespace kvq {
namespace {

constexpr int kEffectFileCode = 20042;
constexpr int kLineBadEffect = 1167;
constexpr int32_t kBangShakeTime = 250;

enum TypeEffect : int32_t {
  kEffectNormal = 1,
  kEffectSpit,
  kEffectBang,
  kEffectJump,
  kEffectFade,
  kEffectShutter,
  kEffectFlicker,
  kEffectStretch,
  kEffectOffCenter,
  kEffectRise,
  kEffectWave,
  kEffectSpring,
  kEffectSplash,
};

struct CEffectValues {
  double dx = 0;
  double dy = 0;
  double sx = 1;
  double sy = 1;
  double alpha = 1;
};

}  // namespace

int32_t CDynamicTextNode::ElementTime(const CDynamicTextElement& element, const CFontState& font) {
  switch (element.GetKind()) {
    case kDynamicCharacter:
    case kDynamicImage:
    case kDynamicObject: return font.interval;
    case kDynamicPause: return static_cast<const CDynamicPauseElement&>(element).milliseconds;
    case kDynamicWaitMark: {
      const auto& mark = static_cast<const CDynamicWaitMarkElement&>(element);
      return mark.released ? mark.waited : 0;
    }
    default: return 0;
  }
}

bool CDynamicTextNode::WalkTimeline(const TimelineVisit& visit) const {
  int32_t b = m_elapsed;
  const CFontState* font = &m_font;
  for (size_t index = 0; index < m_elements.size(); ++index) {
    if (b < 0) return false;
    CDynamicTextElement& element = *m_elements[index];
    if (element.GetKind() == kDynamicFontChange) font = &static_cast<const CDynamicFontElement&>(element).font;
    if (!visit(static_cast<int>(index), element, b, *font)) return false;
    if (element.GetKind() == kDynamicWaitMark && !static_cast<const CDynamicWaitMarkElement&>(element).released) {
      return false;
    }
    b = SaturatedDifference(b, ElementTime(element, *font));
  }
  return true;
}

const CFontState& CDynamicTextNode::GoverningFont(size_t index) const {
  for (size_t i = std::min(index + 1, m_elements.size()); i-- > 0;) {
    if (m_elements[i]->GetKind() == kDynamicFontChange) return static_cast<const CDynamicFontElement&>(*m_elements[i]).font;
  }
  return m_font;
}

void CDynamicTextNode::UpdateTimelineTotals() const {
  CTimelineTotals& totals = m_totals;
  if (totals.font == nullptr) totals.font = &m_font;
  while (!totals.blocked && totals.next < m_elements.size()) {
    const CDynamicTextElement& element = *m_elements[totals.next];
    const int32_t kind = element.GetKind();
    if (kind == kDynamicFontChange) totals.font = &static_cast<const CDynamicFontElement&>(element).font;
    if (kind == kDynamicWaitMark && !static_cast<const CDynamicWaitMarkElement&>(element).released) {
      totals.blocked = true;
      return;
    }
    // Waits and intervals come from the markup: the sums saturate.
    const int32_t time = ElementTime(element, *totals.font);
    totals.sum = SaturatedSum(totals.sum, time);
    if (kind == kDynamicCharacter || kind == kDynamicImage) {
      CDrawTransform scratch;
      const int32_t length = ApplyTypeEffect(totals.font->effect, totals.font->speed, 0, scratch, CIntRect{}, *totals.font);
      totals.tail = SaturatedDifference(std::max(totals.tail, length), time);
    } else {
      totals.tail = SaturatedDifference(totals.tail, time);
    }
    ++totals.next;
  }
}

int32_t CDynamicTextNode::GetTimeUntilWait() const {
  UpdateTimelineTotals();
  return m_totals.sum;
}

// The later of the end of the timeline and the end of the last effect.
int32_t CDynamicTextNode::GetTotalTypingTime() const {
  UpdateTimelineTotals();
  return m_totals.tail > 0 ? SaturatedSum(m_totals.sum, m_totals.tail) : m_totals.sum;
}

int32_t CDynamicTextNode::ApplyTypeEffect(int32_t effect, int32_t duration, int32_t t, CDrawTransform& transform,
                                          const CIntRect& rect, const CFontState& font) const {
  if (duration == 0 || (t >= duration && effect != kEffectBang)) return 0;
  const double r = std::min(1.0, static_cast<double>(t) / duration);
  constexpr double kPi = std::numbers::pi;
  CEffectValues v;
  int32_t remaining = SaturatedDifference(duration, t);
  switch (effect) {
    case kEffectNormal: break;
    case kEffectSpit: {
      const double f = std::cos(r * kPi / 2);
      v.alpha = 1 - f;
      v.sx = v.sy = 2 * f + 1;
      break;
    }
    case kEffectBang:
      v.sx = v.sy = 2 - r * r;
      if (duration <= t && t < SaturatedSum(duration, kBangShakeTime)) {
        CMersenneTwister random;
        random.Seed(static_cast<uint32_t>(t) + static_cast<uint32_t>(m_elapsed));
        v.dx = -((random.Next() % 5) - 2);
        v.dy = -((random.Next() % 5) - 2);
      }
      remaining = SaturatedSum(remaining, kBangShakeTime);
      break;
    case kEffectJump: v.dy = std::trunc(std::sin(r * kPi) * -8); break;
    case kEffectFade: v.alpha = 1 - std::cos(r * kPi / 2); break;
    case kEffectShutter: v.sx = std::sin(r * kPi / 2); break;
    case kEffectFlicker: v.sx = v.sy = std::sin(2 * kPi * r) + 1; break;
    case kEffectStretch: v.sx = v.sy = 0.5 * std::sin(2 * kPi * r) + 1; break;
    case kEffectOffCenter: {
      v.alpha = r;
      CMersenneTwister random;
      random.Seed(static_cast<uint32_t>(m_elapsed));
      const int l = 1 + static_cast<int>((1 - r) * 32);
      const int h = static_cast<int>((1 - r) * 16);
      v.dx = random.Next() % l - h;
      v.dy = random.Next() % l - h;
      break;
    }
    case kEffectRise:
      v.alpha = std::sin(r * kPi / 2);
      v.dy = std::trunc(std::cos(r * kPi / 2) * SaturatedDifference(rect.bottom, rect.top));
      break;
    case kEffectWave: v.dy = std::trunc(std::sin(2 * kPi * r) * -3); break;
    case kEffectSpring:
      if (r < 1) {
        v.dx = std::sin(r * kPi) * font.size * 0.2;
        v.sx = std::sin(r * kPi) * 1.2 + 1;
      }
      break;
    case kEffectSplash: {
      const double g = std::sin(r * kPi) * font.size * 0.25;
      v.dx = g;
      v.dy = -g;
      v.sx = v.sy = 0.3 * std::sin(r * kPi) + 1;
      break;
    }
    default: RaiseScriptInternalError(kEffectFileCode, kLineBadEffect);
  }
  const int32_t hw = SaturatedDifference(rect.right, rect.left) / 2;
  const int32_t hh = SaturatedDifference(rect.bottom, rect.top) / 2;
  transform.Combine(CTransformParams(hw, hh, v.alpha, v.sx, v.sy, 0.0).GetDrawTransform());
  transform.Combine(TranslationTransform(v.dx - hw, v.dy - hh));
  return std::max(remaining, 0);
}

void CDynamicTextNode::FireTypingEvents() {
  if (m_state != kDynamicTextTyping && m_state != kDynamicTextWaiting) return;
  WalkTimeline([this](int index, CDynamicTextElement& element, int32_t b, const CFontState& font) {
    if (element.GetKind() != kDynamicWaitMark) {
      FireElementEvent(index, element, b, font);
      return true;
    }
    auto& mark = static_cast<CDynamicWaitMarkElement&>(element);
    if (mark.released) return true;
    if (mark.index < m_nextCount) {
      // A "Next" that came before typing reached the mark passes it.
      mark.released = true;
      mark.waited = 0;
      ResetTimelineTotals();
      m_totalTime = GetTotalTypingTime();
      return true;
    }
    if (m_state == kDynamicTextTyping) {
      m_state = kDynamicTextWaiting;
      m_waitingIndex = index;
    }
    return false;
  });
}

void CDynamicTextNode::FireElementEvent(int index, CDynamicTextElement& element, int32_t b, const CFontState& font) {
  const int32_t kind = element.GetKind();
  CScriptObject* stage = GetStage();
  const bool once = index > m_eventIndex;
  if (kind == kDynamicObject) {
    if (CNodeBase* child = FindDescendant(static_cast<const CDynamicObjectElement&>(element).childName)) child->Show();
    return;
  }
  if (kind == kDynamicLogEntry) {
    auto& entry = static_cast<CDynamicLogEntryElement&>(element);
    if (entry.done || b < entry.delay) return;
    if (stage && !entry.label.empty()) stage->OnTextLine(entry.label, entry.markup, "", false, entry.sameLabel ? 1 : 0);
    entry.done = true;
    return;
  }
  if (kind == kDynamicSegmentEnd) {
    auto& end = static_cast<CDynamicSegmentEndElement&>(element);
    if (end.done || b < end.delay) return;
    if (stage && m_settings.notifyStage) stage->OnTextPageEnd(this, CIntPoint{end.x, end.y}, end.charCount);
    end.done = true;
    return;
  }
  if (!once) return;
  m_eventIndex = index;
  if ((kind == kDynamicCharacter || kind == kDynamicImage) && !font.sound.GetRawPath().empty()) {
    if (CSoundChannelStatus* sound = stage ? stage->GetSoundChannels() : nullptr) sound->PlayTypingSound(font.sound);
  } else if (kind == kDynamicSound) {
    if (CSoundChannelStatus* sound = stage ? stage->GetSoundChannels() : nullptr) {
      sound->PlaySoundMark(static_cast<const CDynamicSoundElement&>(element).path);
    }
  } else if (kind == kDynamicRubyOpen) {
    if (CNodeBase* child = FindDescendant(static_cast<const CDynamicRubyOpenElement&>(element).childName)) {
      child->SetVisible(true, false);
      child->Enter(b);
      child->Update(0);
    }
  } else if (kind == kDynamicSegmentStart && stage && m_settings.notifyStage) {
    stage->OnTextPageBegin(this);
  }
}

}  // namespace kvq
