/*
 * Drives typing by walking the element list with a time budget: it starts at the elapsed time,
 * each element's time is taken off, and the walk stops at an element whose budget is negative or
 * at an unreleased wait mark. Event firing runs on this walk and may release marks or put the node
 * into its waiting state. The total times come from a separate running sum, which is kept between
 * calls and must be reset when an element already summed or blocking it changes.
 */
#include <algorithm>

#include "graphics/draw_transform.h"
#include "script/values/script_errors.h"
#include "script/values/script_object.h"
#include "script/values/sound_channel_status.h"
#include "text/dynamic_text_node.h"
#include "text/saturated_sum.h"
#include "text/text_typing.h"

namespace kvq {
namespace {

constexpr int kEffectFileCode = 20042;
constexpr int kLineBadEffect = 1167;

}  // namespace

// The font must be the one governing the element, since characters, images and objects take their
// time from its interval. Elements of time 0 start together with the one after them.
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
    // A budget of exactly 0 counts as started. With an interval of 50 and 120 ms elapsed, four
    // characters get 120, 70, 20 and -30, so three are visited.
    if (b < 0) return false;
    CDynamicTextElement& element = *m_elements[index];
    // The switch comes before the visit, so a font element is itself visited with its new font.
    if (element.GetKind() == kDynamicFontChange) font = &static_cast<const CDynamicFontElement&>(element).font;
    if (!visit(static_cast<int>(index), element, b, *font)) return false;
    // Tested after the visit because the visitor may release the mark, and then the walk goes on
    // in the same pass.
    if (element.GetKind() == kDynamicWaitMark && !static_cast<const CDynamicWaitMarkElement&>(element).released) {
      return false;
    }
    b = SaturatedDifference(b, ElementTime(element, *font));
  }
  // The budget may be negative here: the last element has started, but its interval need not be
  // over.
  return true;
}

const CFontState& CDynamicTextNode::GoverningFont(size_t index) const {
  // The search runs backwards and includes the element at index itself; an index past the end
  // gives the last font of the list.
  for (size_t i = std::min(index + 1, m_elements.size()); i-- > 0;) {
    if (m_elements[i]->GetKind() == kDynamicFontChange) return static_cast<const CDynamicFontElement&>(*m_elements[i]).font;
  }
  return m_font;
}

// The tail is how far the longest running effect outlasts the sum. With intervals of 50 and
// effects of 200, one character leaves sum 50 and tail 150, two leave 100 and 150: the total of
// 250 is the second start at 50 plus 200.
void CDynamicTextNode::UpdateTimelineTotals() const {
  CTimelineTotals& totals = m_totals;
  if (totals.font == nullptr) totals.font = &m_font;
  while (!totals.blocked && totals.next < m_elements.size()) {
    const CDynamicTextElement& element = *m_elements[totals.next];
    const int32_t kind = element.GetKind();
    if (kind == kDynamicFontChange) totals.font = &static_cast<const CDynamicFontElement&>(element).font;
    if (kind == kDynamicWaitMark && !static_cast<const CDynamicWaitMarkElement&>(element).released) {
      // The mark stays unsummed and the block holds until the totals are reset; releasing the mark
      // alone does not lift it.
      totals.blocked = true;
      return;
    }
    // Waits and intervals come from the markup: the sums saturate.
    const int32_t time = ElementTime(element, *totals.font);
    totals.sum = SaturatedSum(totals.sum, time);
    if (kind == kDynamicCharacter || kind == kDynamicImage) {
      // Only the effect's length at time 0 is wanted, so the transform is thrown away and the
      // rectangle is empty.
      CDrawTransform scratch;
      const int32_t length = ApplyTypeEffect(totals.font->effect, totals.font->speed, 0, scratch, CIntRect{}, *totals.font);
      totals.tail = SaturatedDifference(std::max(totals.tail, length), time);
    } else {
      // The tail may fall below 0 here; the maximum above and the test in GetTotalTypingTime keep
      // that from shortening the total.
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
  // A finished effect or one without duration leaves the transform alone, and its number is not
  // checked. Bang is passed on even after its duration.
  if (duration == 0 || (t >= duration && effect != kTypeEffectBang)) return 0;
  if (!IsTypeEffect(effect)) RaiseScriptInternalError(kEffectFileCode, kLineBadEffect);
  // Bang's shake changes every millisecond; OffCenter's jitter with the node's clock.
  const uint32_t seed = static_cast<uint32_t>(m_elapsed) + (effect == kTypeEffectBang ? static_cast<uint32_t>(t) : 0u);
  const CTypeEffectPlace place{.height = SaturatedDifference(rect.bottom, rect.top),
                               .halfWidth = static_cast<double>(SaturatedDifference(rect.right, rect.left) / 2),
                               .halfHeight = static_cast<double>(SaturatedDifference(rect.bottom, rect.top) / 2),
                               .fontSize = font.size,
                               .seed = seed};
  return CombineTypeEffect(effect, duration, t, place, transform);
}

// Each call walks again from the first element, so the once-only events rely on marks left by
// earlier calls.
void CDynamicTextNode::FireTypingEvents() {
  if (m_state != kDynamicTextTyping && m_state != kDynamicTextWaiting) return;
  WalkTimeline([this](int index, CDynamicTextElement& element, int32_t b, const CFontState& font) {
    if (element.GetKind() != kDynamicWaitMark) {
      FireElementEvent(index, element, b, font);
      return true;
    }
    auto& mark = static_cast<CDynamicWaitMarkElement&>(element);
    if (mark.released) return true;
    // With a next count of 1, the mark of index 0 is passed and the mark of index 1 still stops
    // typing.
    if (mark.index < m_nextCount) {
      // A "Next" that came before typing reached the mark passes it.
      mark.released = true;
      mark.waited = 0;
      // The sums had stopped at this mark, so they are dropped after its release and before the
      // total is taken again.
      ResetTimelineTotals();
      m_totalTime = GetTotalTypingTime();
      return true;
    }
    // Later calls in the waiting state stop at the mark without setting the index again.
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
    // A delayed entry can come due after later elements have fired, so it keeps its own done flag
    // instead of relying on the event index.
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
  // The walk goes in list order, so one highest index is enough to keep sounds, rubies and segment
  // starts from firing twice.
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
      // The child is given the time already gone since its element started, so a late pass does
      // not enter it at 0.
      child->Enter(b);
      child->Update(0);
    }
  } else if (kind == kDynamicSegmentStart && stage && m_settings.notifyStage) {
    stage->OnTextPageBegin(this);
  }
}

}  // namespace kvq
