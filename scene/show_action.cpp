/*
 * Plays appearance effects by turning a tween's progress into a scale, an opacity or a
 * displacement of the node. A style code picks a shape from one of two static tables, Start calls
 * Begin to take the node's size and origin, and Update advances the tween and passes the progress
 * to ApplyShape, which gets its values from FrameOf. Entrances pass the progress as it is and
 * exits pass 1 minus it, so both use the same shape functions. When the tween ends, Update
 * switches the extra transform off and reports the end to the node.
 */
#include "scene/show_action.h"

#include <cmath>

#include "foundation/angles.h"
#include "foundation/mersenne_twister.h"
#include "foundation/runtime_random.h"
#include "graphics/draw_transform.h"
#include "scene/node_base.h"

namespace kvq {

// What a, b and c mean depends on kind: pixels for kTap and kShake, scale amounts for kShock,
// kBound and kExpand. kNone and kFade read none of them.
struct ShowShape {
  enum class Kind { kNone, kFade, kTap, kShock, kBound, kExpand, kShake };
  Kind kind;
  double a, b, c;
};

namespace {

using ShapeKind = ShowShape::Kind;

struct NamedStyle {
  const char* name;
  int code;
  ShowShape shape;
};

// A lookup returns the first match, so codes and names must be unique within a table. The Push
// styles are taps with negative amounts: they begin larger than the node instead of smaller.
const NamedStyle kEnterStyles[] = {
    {"Instant", kEnterInstant, {ShapeKind::kNone, 0, 0, 0}},
    {"Fade", kEnterFade, {ShapeKind::kFade, 0, 0, 0}},
    {"Tap", kEnterTap, {ShapeKind::kTap, 8, 24, 0}},
    {"TapSoft", kEnterTapSoft, {ShapeKind::kTap, 4, 12, 0}},
    {"TapHard", kEnterTapHard, {ShapeKind::kTap, 12, 48, 0}},
    {"Shock", kEnterShock, {ShapeKind::kShock, 0.6, 0.15, 0}},
    {"ShockSoft", kEnterShockSoft, {ShapeKind::kShock, 0.3, 0.1, 0}},
    {"ShockHard", kEnterShockHard, {ShapeKind::kShock, 0.9, 0.2, 0}},
    {"Bound", kEnterBound, {ShapeKind::kBound, 0.5, 0.15, -0.01}},
    {"BoundSoft", kEnterBoundSoft, {ShapeKind::kBound, 0.25, 0.075, -0.01}},
    {"BoundHard", kEnterBoundHard, {ShapeKind::kBound, 0.75, 0.3, -0.01}},
    {"Expand", kEnterExpand, {ShapeKind::kExpand, 0.5, 0, 0}},
    {"ExpandSoft", kEnterExpandSoft, {ShapeKind::kExpand, 0.75, 0, 0}},
    {"ExpandHard", kEnterExpandHard, {ShapeKind::kExpand, 0.25, 0, 0}},
    {"Shrink", kEnterShrink, {ShapeKind::kExpand, 1.5, 0, 0}},
    {"ShrinkSoft", kEnterShrinkSoft, {ShapeKind::kExpand, 1.25, 0, 0}},
    {"ShrinkHard", kEnterShrinkHard, {ShapeKind::kExpand, 1.75, 0, 0}},
    {"Push", kEnterPush, {ShapeKind::kTap, -8, -24, 0}},
    {"PushSoft", kEnterPushSoft, {ShapeKind::kTap, -4, -12, 0}},
    {"PushHard", kEnterPushHard, {ShapeKind::kTap, -12, -48, 0}},
    {"Shake", kEnterShake, {ShapeKind::kShake, 12, 0, 0}},
    {"ShakeSoft", kEnterShakeSoft, {ShapeKind::kShake, 4, 0, 0}},
    {"ShakeHard", kEnterShakeHard, {ShapeKind::kShake, 36, 0, 0}},
};

// The exits play entrance shapes backwards in time.
const NamedStyle kExitStyles[] = {
    {"Instant", kExitInstant, {ShapeKind::kNone, 0, 0, 0}},
    {"Fade", kExitFade, {ShapeKind::kFade, 0, 0, 0}},
    {"Expand", kExitExpand, {ShapeKind::kExpand, 0.5, 0, 0}},
    {"Bound", kExitBound, {ShapeKind::kBound, 0.5, 0.15, -0.1}},
    {"Tap", kExitTap, {ShapeKind::kTap, 8, 16, 0}},
    {"Shock", kExitShock, {ShapeKind::kShock, 0.5, 0.2, 0}},
};

// The shape of a code without a table entry; it leaves scale and opacity at 1.
constexpr ShowShape kNoShape{ShapeKind::kNone, 0, 0, 0};

template <size_t N>
const NamedStyle* FindStyle(const NamedStyle (&styles)[N], int code) {
  for (const NamedStyle& style : styles) {
    if (style.code == code) return &style;
  }
  return nullptr;
}

template <size_t N>
int FindCode(const NamedStyle (&styles)[N], const std::string& name) {
  for (const NamedStyle& style : styles) {
    if (name == style.name) return style.code;
  }
  return 0;
}

// The result refers to static storage, because the action keeps its address and its copies share
// it.
template <size_t N>
const ShowShape& ShapeOf(const NamedStyle (&styles)[N], int code) {
  const NamedStyle* style = FindStyle(styles, code);
  return style ? style->shape : kNoShape;
}

// What a shape does to the node at one progress.
struct ShapeFrame {
  double sx = 1.0;
  double sy = 1.0;
  double alpha = 1.0;
  double dx = 0.0;
  double dy = 0.0;
  // Selects the branch in ApplyShape: dx and dy count only when this is set, sx and sy only when
  // it is not.
  bool displaces = false;
};

// Grows from b pixels smaller to a pixels larger than the size and settles with a rebound.
void Tap(const ShowShape& s, double x, int32_t width, int32_t height, ShapeFrame& f) {
  // A zero size would be a divisor below; the frame then keeps scale and opacity 1.
  if (width == 0 || height == 0 || x >= 1.0) return;
  const double aw = s.a / width, ah = s.a / height, bw = s.b / width, bh = s.b / height;
  if (x < 0.66) {
    const double v = x * 1.5151515151515151;
    f.alpha = v;
    // With a = 8, b = 24 and width 100 the scale starts at 0.76, is about 1.01 at v = 0.5 and
    // reaches 1 at v = 1.
    f.sx = aw * std::sin(v * kPi) + bw * std::sin(v * kPi / 2) + 1 - bw;
    f.sy = ah * std::sin(v * kPi) + bh * std::sin(v * kPi / 2) + 1 - bh;
  } else {
    // The last 0.34 of the progress spans half a sine wave, so the scale dips and returns to 1; a
    // = 8 on width 100 dips to 0.96.
    const double w = std::sin((x - 0.66) * 2.941176470588235 * kPi);
    f.sx = 1 - w * aw / 2;
    f.sy = 1 - w * ah / 2;
  }
}

void Shock(const ShowShape& s, double x, ShapeFrame& f) {
  if (x >= 1.0) return;
  if (x < 0.5) {
    f.alpha = 2 * x;
    // One full sine wave: a = 0.6 gives 1.6 at x = 0.125, 0.4 at x = 0.375 and 1 again at x = 0.5.
    f.sx = f.sy = 1 + s.a * std::sin(4 * kPi * x);
  } else {
    const double r = (x - 0.5) * 2;
    // r * (1 - r) is 0 at both ends, so this swing joins the first half at scale 1 and also ends
    // there.
    f.sx = f.sy = 1 + s.b * r * std::cos(4 * kPi * r) * (1 - r);
  }
}

void Bound(const ShowShape& s, double x, ShapeFrame& f) {
  if (x >= 1.0) return;
  if (x < 0.6) {
    const double v = x * 1.6666666666666667;
    f.alpha = v;
    // Runs from 1 - a at v = 0 to 1 at v = 1; the b term swells the middle and vanishes at both
    // ends.
    f.sx = f.sy = s.a * std::sin(v * kPi / 2) + s.b * std::sin(v * kPi) + 1 - s.a;
  } else {
    // c is negative in both tables, so the scale dips once and returns: -0.01 gives 0.99 at x =
    // 0.8.
    f.sx = f.sy = 1 + s.c * std::sin((x - 0.6) * 2.5 * kPi);
  }
}

// Random offsets that shrink to nothing, drawn afresh for every progress value.
void Shake(const ShowShape& s, double x, uint32_t seed, ShapeFrame& f) {
  const double amplitude = (1 - x) * s.a;
  CMersenneTwister twister;
  // The seed depends only on the progress in thousandths and the seed of this run, so applying the
  // same progress again gives the same offsets.
  twister.Seed(static_cast<uint32_t>(static_cast<int64_t>(x * 1000)) + seed);
  // At x = 0.5 with a = 12 the amplitude is 6 and n is 13, for offsets from -6 to 6.
  const int n = static_cast<int>(2 * amplitude + 1);
  f.dx = twister.NextBelow(n) - amplitude;
  f.dy = twister.NextBelow(n) - amplitude;
  f.alpha = x;
  f.displaces = true;
}

ShapeFrame FrameOf(const ShowShape& s, double x, int32_t width, int32_t height, uint32_t seed) {
  ShapeFrame f;
  switch (s.kind) {
    case ShapeKind::kNone: break;
    case ShapeKind::kFade: f.alpha = x; break;
    case ShapeKind::kTap: Tap(s, x, width, height, f); break;
    case ShapeKind::kShock: Shock(s, x, f); break;
    case ShapeKind::kBound: Bound(s, x, f); break;
    case ShapeKind::kExpand:
      f.alpha = x;
      // With a = 0.5 the scale is 0.5 at x = 0, 0.75 at x = 1/3 and 1 at x = 1; an a above 1 comes
      // down to 1 instead.
      f.sx = f.sy = s.a + std::sin(x * kPi / 2) * (1 - s.a);
      break;
    case ShapeKind::kShake: Shake(s, x, seed, f); break;
  }
  return f;
}

}  // namespace

CShowActionBase::CShowActionBase(uint32_t duration, int style, const ShowShape& shape, bool subjectGroup,
                                 EasingFunction easing)
    : m_style(style),
      m_subjectGroup(subjectGroup),
      // Both style lists give "Instant" the code 1.
      m_tween(style == kEnterInstant ? 0 : duration, easing, 1),
      m_shape(&shape) {}

void CShowActionBase::Begin(CNodeBase& node) {
  node.EnableExtraTransform(true);
  const CIntSize size = node.GetSize();
  const CDoublePoint origin = node.GetOrigin();
  // Taken once per run, so a size or origin that changes during the effect does not move the
  // centre of scaling.
  m_width = size.width;
  m_height = size.height;
  m_originX = origin.x;
  m_originY = origin.y;
  if (m_shape->kind == ShapeKind::kShake) m_shakeSeed = static_cast<uint32_t>(kvq::rand());
}

void CShowActionBase::ApplyShape(CNodeBase& node, double x) const {
  const ShapeFrame f = FrameOf(*m_shape, x, m_width, m_height, m_shakeSeed);
  if (f.displaces) {
    node.SetExtraTransform(CTransformParams(f.dx, f.dy, f.alpha, 1, 1, 0).GetDrawTransform());
    return;
  }
  // Scales about the centre of the content: to the centre, the scale, and back.
  const double cx = m_width / 2 - m_originX;
  const double cy = m_height / 2 - m_originY;
  // The centre is measured from the origin: width 100 and origin 20 give cx = 30. Only this
  // transform carries the alpha; the one that moves back has opacity 1.
  CDrawTransform transform = CTransformParams(cx, cy, f.alpha, f.sx, f.sy, 0).GetDrawTransform();
  transform.Combine(CTransformParams(-cx, -cy, 1, 1, 1, 0).GetDrawTransform());
  node.SetExtraTransform(transform);
}

CEnterAction::CEnterAction(uint32_t duration, int style, bool subjectGroup, EasingFunction easing)
    : CShowActionBase(duration, style, ShapeOf(kEnterStyles, style), subjectGroup, easing) {}

int CEnterAction::StyleFromName(const std::string& name) { return FindCode(kEnterStyles, name); }

bool CEnterAction::Start(CNodeBase& node) {
  // Must be read before SetVisible changes the answer. A node still on its way out counts as
  // hidden, so an entrance can take over from a running exit.
  m_running = !node.IsVisible() || node.IsHiding();
  // Called even when the effect is then refused, so the subject group setting is passed on for a
  // shown node too.
  node.SetVisible(true, m_subjectGroup);
  if (!m_running) return false;
  node.Enter(0);
  Begin(node);
  return true;
}

void CEnterAction::Update(CNodeBase& node, uint32_t ms) {
  if (!m_running) return;
  m_tween.Advance(ms);
  if (!m_tween.IsRunning()) {
    node.EnableExtraTransform(false);
    node.EnterDone(0);
    return;
  }
  ApplyShape(node, m_tween.GetProgress());
}

CExitAction::CExitAction(uint32_t duration, int style, bool subjectGroup, EasingFunction easing)
    : CShowActionBase(duration, style, ShapeOf(kExitStyles, style), subjectGroup, easing) {}

int CExitAction::StyleFromName(const std::string& name) { return FindCode(kExitStyles, name); }

bool CExitAction::Start(CNodeBase& node) {
  m_running = node.IsVisible();
  if (!m_running) {
    node.SetVisible(false, m_subjectGroup);
    return false;
  }
  // The node stays visible until the effect ends; this flag is how CEnterAction::Start can tell
  // that it is leaving.
  node.SetHiding(true);
  node.Exit();
  Begin(node);
  return true;
}

void CExitAction::Update(CNodeBase& node, uint32_t ms) {
  if (!m_running) return;
  m_tween.Advance(ms);
  if (!m_tween.IsRunning()) {
    node.EnableExtraTransform(false);
    // ExitDone comes before the hiding flag and the visibility are cleared, so it finds the node
    // in the state it had during the effect.
    node.ExitDone();
    node.SetHiding(false);
    node.SetVisible(false, m_subjectGroup);
    return;
  }
  // Progress 0.25 gives x = 0.75, so an Expand exit begins at full size and opacity and moves
  // towards half size and opacity 0.
  ApplyShape(node, 1.0 - m_tween.GetProgress());
}

}  // namespace kvq
