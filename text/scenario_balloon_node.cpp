/*
 * Animates a balloon in response to named commands. Two states run side by side: the appearance,
 * which covers entrances and departures, and the focus, which covers zooming and floating, each
 * timed by its own clocks. OnCommand switches the states, UpdateActions advances the clocks and
 * moves finished phases on, and GetEffect computes opacity, scale and drop afresh from both. That
 * effect is added to the balloon's own transform and to its children's. A finished departure ends
 * in kBalloonGone, and the following update removes the node from its parent.
 */
#include "text/scenario_balloon_node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/angles.h"
#include "foundation/runtime_random.h"
#include "foundation/word_table.h"
#include "scene/action.h"
#include "script/values/command_value.h"

namespace kvq {

namespace {

// Spans are in milliseconds, as the clocks are. The tap entrance swells for the first 200 of its
// 300 and settles in the rest, so kTapSwell must stay below kTapSpan or Progress would divide by
// zero.
constexpr int32_t kTapSpan = 300;
constexpr int32_t kTapSwell = 200;
constexpr int32_t kEntranceSpan = 500;
constexpr int32_t kLeaveSpan = 500;
constexpr int32_t kVanishSpan = 1500;
// Tied to the zoom curves in FocusEffect, whose sine and cosine have a period of 1000 and finish a
// quarter wave at 250. Change both together.
constexpr int32_t kZoomSpan = 250;
constexpr int32_t kFloatFadeIn = 1000;
// Compared with m_softClock once a balloon is no longer soft: full floating up to the start, none
// from the end on.
constexpr int32_t kFloatFadeOutStart = 3000;
constexpr int32_t kFloatFadeOutEnd = 6000;
// Progress counts from 0 to 256. Dividing by this gives 0 to 1, while an angle of q * pi / 512
// covers a quarter wave and q * pi / 256 a half.
constexpr double kFullProgress = 256.0;

// Overrides these four settings whatever the caller chose; the rest pass through unchanged.
// Working on a copy leaves the caller's settings alone.
BalloonSettings ScenarioSettings(BalloonSettings settings) {
  settings.blend = 1;
  settings.sampling = false;
  settings.tail = false;
  settings.textPlacement = kBalloonTextAfter;
  return settings;
}

// The clocks stop at their largest value instead of wrapping.
void Advance(int32_t& clock, int ms) {
  // A negative step counts as 0, so clocks never run backwards.
  const int64_t sum = int64_t{clock} + std::max(ms, 0);
  clock = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// A zoom turned round halfway continues from the size it has reached.
int32_t TurnedZoomClock(int32_t clock) {
  // Works because the two zoom curves mirror each other. Turned at 100, the zoom has reached about
  // 1.29; the opposite curve at 150 gives the same value. A finished zoom starts the other curve
  // from 0.
  return clock >= kZoomSpan ? 0 : kZoomSpan - clock;
}

}  // namespace

// The balloon's commands; the first word that matches acts, every other is ignored.
const CScenarioBalloonNode::Command CScenarioBalloonNode::kCommands[] = {
    {"Exit", kAppear, kBalloonExit, ""},
    {"Show", kShowText, kBalloonShow, "TypeOut"},
    {"Enter", kAppear, kBalloonEnter, ""},
    {"Erase", kAppear, kBalloonErase, "Erase"},
    {"TapEnter", kAppear, kBalloonTapEnter, ""},
    {"ExpandEnter", kAppear, kBalloonExpandEnter, ""},
    {"BoundEnter", kAppear, kBalloonBoundEnter, ""},
    {"ShockEnter", kAppear, kBalloonShockEnter, ""},
    {"Soft", kSoften, 0, ""},
    {"UnSoft", kUnsoften, 0, ""},
    {"OnSelect_UnFocus", kUnfocus, 0, ""},
    {"KillFocus", kUnfocus, 0, ""},
    {"UnZoom", kUnfocus, 0, ""},
    {"OnSelect_Focus", kFocus, 0, ""},
    {"SetFocus", kFocus, 0, ""},
    {"Zoom", kFocus, 0, ""},
    {"OnSelect_Select", kRestart, kBalloonVanish, ""},
    {"Select", kRestart, kBalloonVanish, ""},
    {"Vanish", kRestart, kBalloonVanish, ""},
    {"OnSelect_UnSelect", kRestart, kBalloonDrop, ""},
    {"Unselect", kRestart, kBalloonDrop, ""},
    {"Drop", kRestart, kBalloonDrop, ""},
};

CScenarioBalloonNode::CScenarioBalloonNode(const BalloonSettings& settings)
    : CBalloonNode(ScenarioSettings(settings)) {}

std::unique_ptr<CNodeBase> CScenarioBalloonNode::Clone() const {
  return std::make_unique<CScenarioBalloonNode>(*this);
}

// Every start replays the tap entrance, with focus and floating cleared before the base class
// starts.
void CScenarioBalloonNode::Start() {
  m_appearance = kBalloonTapEnter;
  m_focus = kBalloonFocusNone;
  m_appearanceClock = 0;
  m_focusClock = 0;
  m_softClock = 0;
  CBalloonNode::Start();
}

// Scales the time since start to 0 to 256, so 125 of 500 gives 64. It stays 0 before the start and
// 256 after the end. Testing against the span first also keeps the multiplication small; the span
// must not be 0.
int32_t CScenarioBalloonNode::Progress(int32_t span, int32_t start) const {
  const int32_t b = m_appearanceClock - start;
  if (b < 0) return 0;
  if (b > span) return 256;
  return b * 256 / span;
}

// Also drops the focus, so a zoomed or floating balloon returns to its plain size at once. The
// text child is told only when the table entry carries a word for it.
void CScenarioBalloonNode::SetAppearance(int32_t appearance, const std::string& textCommand) {
  m_appearance = appearance;
  m_focus = kBalloonFocusNone;
  m_appearanceClock = 0;
  m_focusClock = 0;
  m_softClock = 0;
  SetDirtyFlag();
  if (CTextNode* text = FindTextChild(); text != nullptr && !textCommand.empty()) {
    text->OnCommand(CCommandValue(textCommand));
  }
}

// Selection and dropping keep the focus and its floating.
void CScenarioBalloonNode::Restart(int32_t appearance) {
  m_appearanceClock = 0;
  m_appearance = appearance;
}

// Repeating the command on a focused balloon changes nothing, so the zoom does not start over.
// Soft balloons switch to the zoom, but m_softClock is left alone and their floating carries on.
void CScenarioBalloonNode::Focus() {
  if (m_focus == kBalloonUnfocusing) {
    m_focus = kBalloonFocused;
    m_focusClock = TurnedZoomClock(m_focusClock);
  } else if (m_focus != kBalloonFocused) {
    m_focus = kBalloonFocused;
    m_focusClock = 0;
  }
}

// Only a focused balloon reacts, so this cannot end a soft state. The unfocusing state is kept
// after the zoom has run back, which lets the floating continue.
void CScenarioBalloonNode::Unfocus() {
  if (m_focus != kBalloonFocused) return;
  m_focus = kBalloonUnfocusing;
  m_focusClock = TurnedZoomClock(m_focusClock);
}

// The soft clock starts between -999 and 0, and FocusEffect adds no floating while it is negative,
// so the random part acts as a delay of up to a second.
void CScenarioBalloonNode::Soften() {
  if (m_focus == kBalloonSoft) return;
  m_focus = kBalloonSoft;
  m_focusClock = 0;
  // Balloons softened together float out of step.
  m_softClock = -(rand() % 1000);
}

void CScenarioBalloonNode::Unsoften() {
  if (m_focus != kBalloonSoft) return;
  m_focus = kBalloonUnsoft;
  // The soft clock is cut to one full bob of 4000, which also holds four whole swells, so the
  // motion does not jump. It also brings the clock near the fade-out: 9500 becomes 1500, leaving
  // 1500 more at full strength before the fade starts.
  m_focusClock %= 3000;
  m_softClock %= 4000;
}

void CScenarioBalloonNode::OnCommand(const CCommandValue& command) {
  const Command* entry = FindWordEntry(kCommands, command.GetName());
  if (!entry) return;
  switch (entry->act) {
    case kAppear:
      SetAppearance(entry->appearance, entry->textCommand);
      break;
    case kShowText:
      // The text is made visible before SetAppearance passes it the command to type itself out.
      if (CTextNode* text = FindTextChild()) text->SetVisible(true, false);
      SetAppearance(entry->appearance, entry->textCommand);
      break;
    case kSoften:
      Soften();
      break;
    case kUnsoften:
      Unsoften();
      break;
    case kUnfocus:
      Unfocus();
      break;
    case kFocus:
      Focus();
      break;
    case kRestart:
      Restart(entry->appearance);
      break;
  }
}

// Dropping and vanishing do not count as leaving until they have run out and become kBalloonGone.
bool CScenarioBalloonNode::IsLeaving() const { return m_appearance == kBalloonExit || m_appearance == kBalloonGone; }

// Taken from the table OnCommand searches, so the list always matches the words that act.
std::vector<std::string> CScenarioBalloonNode::GetCommandWords() { return TableWords(kCommands); }

// A range test on the enumerators: every entrance must stay between these two, and nothing else
// may be placed there.
bool CScenarioBalloonNode::IsEntering() const {
  return m_appearance >= kBalloonEnter && m_appearance <= kBalloonShockEnter;
}

// The children share the balloon's effect and move with it, so their areas are gathered as well as
// its own.
void CScenarioBalloonNode::RedrawMoving() {
  GatherChildDirtyRects(nullptr);
  Invalidate();
}

void CScenarioBalloonNode::UpdateActions(int ms) {
  Advance(m_appearanceClock, ms);
  CBalloonNode::UpdateActions(ms);
  switch (m_appearance) {
    case kBalloonTapEnter:
      Invalidate();
      // The state changes only after the clock has covered the span; from then on AppearanceEffect
      // adds nothing, and the text is started.
      if (m_appearanceClock >= kTapSpan) {
        m_appearance = kBalloonShown;
        ShowText(0);
      }
      break;
    case kBalloonEnter:
    case kBalloonExpandEnter:
    case kBalloonBoundEnter:
    case kBalloonShockEnter:
      RedrawMoving();
      if (m_appearanceClock >= kEntranceSpan) {
        m_appearance = kBalloonShown;
        ShowText(0);
      }
      break;
    case kBalloonExit:
    case kBalloonDrop:
    case kBalloonVanish:
      RedrawMoving();
      // The comparison is strict, so the last step at full progress can still be drawn. Vanishing
      // takes longer because its fade begins only after 1000.
      if (m_appearanceClock > (m_appearance == kBalloonVanish ? kVanishSpan : kLeaveSpan)) {
        m_appearance = kBalloonGone;
        m_appearanceClock = 0;
      }
      break;
    case kBalloonGone:
      // Returns right after the removal, since the parent may have released this node and its
      // members must not be touched any more.
      if (CNodeBase* parent = GetParent()) parent->RemoveChildNode(*this);
      return;
    default:
      break;
  }
  // Without a focus state the two remaining clocks stand still and no floating is redrawn.
  if (m_focus == kBalloonFocusNone) return;
  // The clocks run on after the floating has faded out: a later zoom floats in the same step.
  SetDirtyFlag();
  GatherChildDirtyRects(nullptr);
  Advance(m_focusClock, ms);
  Advance(m_softClock, ms);
}

void CScenarioBalloonNode::TapEnterEffect(BalloonEffect& effect) const {
  const CIntSize size = GetSize();
  // A balloon narrower or lower than a pixel keeps its plain scale: the bulge
  // is a few pixels divided by its size.
  const bool bulges = size.width >= 1 && size.height >= 1;
  // Dividing by the size makes the bulge a fixed number of pixels: at width 400, 8 pixels are 0.02
  // of the scale.
  const double bulgeX = bulges ? 8.0 / size.width : 0.0;
  const double bulgeY = bulges ? 6.0 / size.height : 0.0;
  if (m_appearanceClock < kTapSwell) {
    const int32_t q = Progress(kTapSwell, 0);
    effect.opacity = q / kFullProgress;
    // The base grows from 0.9 to 1 while the bulge rises and falls on top of it. With width 400 at
    // clock 100, q is 128 and scaleX is about 0.971 + 0.02 = 0.991. At 200 the bulge is back to 0,
    // so the next phase joins without a jump.
    const double base = std::sin(q * kPi / 512) * 0.1 + 0.9;
    const double e = std::sin(q * kPi / 256);
    effect.scaleX = base + e * bulgeX;
    effect.scaleY = base + e * bulgeY;
  } else if (m_appearanceClock < kTapSpan) {
    const int32_t q = Progress(kTapSpan - kTapSwell, kTapSwell);
    const double e = std::sin(q / kFullProgress * kPi);
    // Dips inward by half the bulge and returns to 1: at clock 250 a width of 400 is scaled by
    // 0.99.
    effect.scaleX = 1 - e * bulgeX * 0.5;
    effect.scaleY = 1 - e * bulgeY * 0.5;
  }
}

void CScenarioBalloonNode::AppearanceEffect(BalloonEffect& effect) const {
  switch (m_appearance) {
    case kBalloonEnter:
      effect.opacity = Progress(kEntranceSpan, 0) / kFullProgress;
      break;
    case kBalloonTapEnter:
      TapEnterEffect(effect);
      break;
    case kBalloonExpandEnter: {
      const int32_t q = Progress(kEntranceSpan, 0);
      effect.opacity = q / kFullProgress;
      // Opens from half size to full size, fast at first and slowing toward the end.
      effect.scaleX = effect.scaleY = (std::sin(q * kPi / 512) + 1) * 0.5;
      break;
    }
    case kBalloonBoundEnter:
      if (m_appearanceClock < 300) {
        const int32_t q = Progress(300, 0);
        effect.opacity = q / kFullProgress;
        // The added half wave makes the balloon overshoot, to about 1.06 at clock 200, before it
        // reaches 1 at 300. The next phase dips to 0.99 at clock 400 and comes back.
        effect.scaleX = effect.scaleY = (std::sin(q * kPi / 512) + 1) * 0.5 + std::sin(q * kPi / 256) * 0.15;
      } else if (m_appearanceClock < kEntranceSpan) {
        const int32_t q = Progress(200, 300);
        effect.scaleX = effect.scaleY = 1 - std::sin(q / kFullProgress * kPi) * 0.01;
      }
      break;
    case kBalloonShockEnter:
      if (m_appearanceClock < 250) {
        const int32_t q = Progress(250, 0);
        // Runs from 1 up to 2 a third of the way through, then down to 0. The second half starts
        // from 1 again and wobbles by at most 0.05, ending at 1.
        effect.scaleX = effect.scaleY = std::sin(q / kFullProgress * 3 * kPi / 2) + 1;
      } else {
        const double u = Progress(250, 250) / kFullProgress;
        effect.scaleX = effect.scaleY = u * std::cos(4 * kPi * u) * (1 - u) * 0.2 + 1;
      }
      break;
    case kBalloonExit:
      effect.opacity = 1 - Progress(kLeaveSpan, 0) / kFullProgress;
      break;
    case kBalloonGone:
      effect.opacity = 0;
      effect.scaleX = effect.scaleY = 0;
      break;
    case kBalloonVanish:
      // Stays opaque for the first 1000 and fades over the next 500, which together make up
      // kVanishSpan.
      effect.opacity = 1 - Progress(500, 1000) / kFullProgress;
      break;
    case kBalloonDrop: {
      const int32_t q = Progress(kLeaveSpan, 0);
      effect.opacity = 1 - q / kFullProgress;
      // The factor is 100 / 65536, so the fall speeds up and ends 100 down at q 256; halfway
      // through it is only 25.
      effect.drop = double(q) * q * 0.00152587890625;
      break;
    }
    default:
      break;
  }
}

void CScenarioBalloonNode::FocusEffect(BalloonEffect& effect) const {
  const double s = m_softClock;
  const double f = m_focusClock;
  const double swell = std::sin(2 * kPi * s / 1000) * 0.025;
  const double bob = std::sin(kPi * s / 2000) * 8;
  // The share of swell and bob that is applied, in every focus state and not just the soft one. It
  // rises over the first second; after unsoftening it follows a quarter cosine, about 0.71 at
  // clock 4500, and stays 0 from 6000 on.
  double floating = 0;
  if (m_focus == kBalloonUnsoft) {
    if (s < kFloatFadeOutStart) {
      floating = 1;
    } else if (s < kFloatFadeOutEnd) {
      const float part = static_cast<float>(s - kFloatFadeOutStart) / (kFloatFadeOutEnd - kFloatFadeOutStart);
      floating = std::cos(part * kPi / 2);
    }
  } else if (s >= 0) {
    floating = s >= kFloatFadeIn ? 1 : s * 0.001;
  }
  effect.scaleX += swell * floating;
  effect.scaleY += swell * floating;
  effect.drop += bob * floating;
  double zoom = 1;
  // Shrinks from 1.5 to 1 and then keeps 1. A focused balloon grows the other way and holds 1.5
  // until it is told otherwise.
  if (m_focus == kBalloonUnfocusing && f < kZoomSpan) zoom = std::cos(2 * kPi * f / 1000) * 0.5 + 1;
  if (m_focus == kBalloonFocused) zoom = f < kZoomSpan ? std::sin(2 * kPi * f / 1000) * 0.5 + 1 : 1.5;
  effect.scaleX *= zoom;
  effect.scaleY *= zoom;
}

BalloonEffect CScenarioBalloonNode::GetEffect() const {
  BalloonEffect effect;
  // Must come first: the appearance assigns its values, while the focus adds to them and
  // multiplies them.
  AppearanceEffect(effect);
  if (m_focus != kBalloonFocusNone) FocusEffect(effect);
  return effect;
}

// Scales about the centre, fades, and moves the balloon down by the drop.
void CScenarioBalloonNode::AppendEffect(CDrawTransform& transform) const {
  const BalloonEffect effect = GetEffect();
  const CIntSize size = GetSize();
  // Halves are whole numbers, so a width of 101 gives 50. The same halves are subtracted again
  // below, so at scale 1 and drop 0 the two steps cancel out.
  const double cx = size.width / 2;
  const double cy = size.height / 2;
  transform.Combine(CTransformParams(cx, cy, effect.opacity, effect.scaleX, effect.scaleY, 0).GetDrawTransform());
  transform.Combine(CTransformParams(-cx, effect.drop - cy, 1, 1, 1, 0).GetDrawTransform());
}

// Children get the same effect as the balloon itself, so the text scales and fades along with it.
CDrawTransform CScenarioBalloonNode::GetChildTransform() const {
  CDrawTransform transform = CBalloonNode::GetChildTransform();
  AppendEffect(transform);
  return transform;
}

CDrawTransform CScenarioBalloonNode::GetLocalTransform() const {
  CDrawTransform transform = CBalloonNode::GetLocalTransform();
  AppendEffect(transform);
  return transform;
}

// An erased balloon stays in the tree, ready for a later command, but has no content, catches no
// point and draws nothing. HasContent, ContainsPoint and DrawSelf must agree on this.
bool CScenarioBalloonNode::HasContent(const CDrawTransform& transform) const {
  return m_appearance != kBalloonErase && CBalloonNode::HasContent(transform);
}

// Only entrances keep the balloon busy; departures and focus zooms do not.
bool CScenarioBalloonNode::IsBusy(int type) const {
  if (CBalloonNode::IsBusy(type)) return true;
  return AsksAppearance(type) && IsEntering();
}

uint32_t CScenarioBalloonNode::GetRestTime(int type) const {
  uint32_t rest = CBalloonNode::GetRestTime(type);
  if (!AsksAppearance(type) || !IsEntering()) return rest;
  // At clock 120 a tap entrance has 180 left and any other 380. The difference is held at 0 before
  // the unsigned cast, and a longer rest from the base class wins.
  const int32_t span = m_appearance == kBalloonTapEnter ? kTapSpan : kEntranceSpan;
  return std::max(rest, static_cast<uint32_t>(std::max(span - m_appearanceClock, 0)));
}

bool CScenarioBalloonNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  return m_appearance != kBalloonErase && CBalloonNode::ContainsPoint(x, y, transform, forced);
}

void CScenarioBalloonNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (m_appearance != kBalloonErase) CBalloonNode::DrawSelf(target, transform, clip);
}

}  // namespace kvq
