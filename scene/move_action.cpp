/*
 * Works out where a node's move ends and places the node along the line to that point, optionally
 * with a random offset on top. Start reads the reference area and the node's own extent, resolves
 * each axis through AxisEnd and stores both ends; Update advances the tween and sets the position
 * from LinePoint. Start must therefore come before the first Update, and a resize of the reference
 * during the move does not shift the end. The shaking variant reuses Start and LinePoint but
 * writes the position itself.
 */
#include "scene/move_action.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/error_detail.h"
#include "foundation/runtime_random.h"
#include "graphics/int_rect.h"
#include "scene/node_base.h"
#include "scene/target_check.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kMoveFileCode = 20228;
constexpr int kShakeFileCode = 20230;
constexpr double kDegreesPerRadian = 57.29577951308232;
// About 1.2e-7; a move shorter than this on both axes counts as having no direction.
constexpr double kDirectionEpsilon = 0x1p-23;

// The refusals of each axis, for a bad word and for a bad type.
constexpr CTargetRefusals kMoveStartX{kMoveFileCode, 119, 125};
constexpr CTargetRefusals kMoveStartY{kMoveFileCode, 161, 167};
constexpr const char* kBadWordDetail = " is no place word";
constexpr const char* kBadTypeDetail = "a position must be a number, a percent or a place word";
constexpr CTargetRefusals kMoveCheckX{kMoveFileCode, 62, 66, kBadWordDetail, kBadTypeDetail};
constexpr CTargetRefusals kMoveCheckY{kMoveFileCode, 86, 90, kBadWordDetail, kBadTypeDetail};
// The move-shake's refusals, tested in this order.
constexpr int kLinePeriod = 35;
// Same order as the amplitudes array in the CMoveShakeAction constructor, which indexes both
// together.
constexpr int kLineAmplitudes[] = {38, 41, 44, 47};

// What one axis needs to place a node by a layout word: the reference's
// extent W and origin q, the node's own origin o and extent w.
struct Axis {
  double extent;
  double referenceOrigin;
  double ownOrigin;
  double ownExtent;
};

// The eight words of an axis in the order: out-low, in-low, centre, in-high,
// out-high, on-low, on-high; "Intact" is handled by the caller.
struct AxisWords {
  const char* outLow;
  const char* inLow;
  const char* center;
  const char* inHigh;
  const char* outHigh;
  const char* onLow;
  const char* onHigh;
};
constexpr AxisWords kWordsX{"OutLeft", "InLeft", "Center", "InRight", "OutRight", "OnLeft", "OnRight"};
constexpr AxisWords kWordsY{"OutTop", "InTop", "Middle", "InBottom", "OutBottom", "OnTop", "OnBottom"};

// The end on one axis for a layout word; false when the word is not one.
bool WordEnd(const std::string& word, const AxisWords& words, const Axis& a, double& end) {
  // Low and high are the node positions at which its origin offset alone is made up for at either
  // edge of the reference. With extent 800, reference origin 0, own origin 50 and own extent 100,
  // low is 50 and high is 850: "InLeft" gives 50, "OutLeft" -50, "Center" 400, "InRight" 750 and
  // "OnRight" 800.
  const double low = a.ownOrigin - a.referenceOrigin;
  const double high = a.extent - a.referenceOrigin + a.ownOrigin;
  if (word == words.outLow) {
    end = low - a.ownExtent;
  } else if (word == words.inLow) {
    end = low;
  } else if (word == words.center) {
    end = a.extent * 0.5 - a.referenceOrigin + a.ownOrigin - a.ownExtent * 0.5;
  } else if (word == words.inHigh) {
    end = high - a.ownExtent;
  } else if (word == words.outHigh) {
    end = high;
  } else if (word == words.onLow) {
    end = low - a.ownExtent * 0.5;
  } else if (word == words.onHigh) {
    end = high - a.ownExtent * 0.5;
  } else {
    return false;
  }
  return true;
}

bool IsLayoutWord(const std::string& word, const AxisWords& words) {
  double unused = 0.0;
  // Runs the real resolver on an all-zero axis just for its yes or no, so the check and the move
  // accept the same words. "Intact" is added here because WordEnd does not know it.
  return word == "Intact" || WordEnd(word, words, Axis{}, unused);
}

void CheckAxis(const CVariant& value, const AxisWords& words, const CTargetRefusals& refusals) {
  CheckNumberOrWord(value, [&words](const std::string& word) { return IsLayoutWord(word, words); }, refusals);
}

// The end of one axis from its target; base is added to numbers only.
double AxisEnd(const CVariant& target, double start, double base, const Axis& a, const AxisWords& words,
               const CTargetRefusals& refusals) {
  switch (target.GetKind()) {
    case kKindInt:
      return base + target.GetInt();
    case kKindFloat:
      return base + target.GetDouble();
    case kKindPercent:
      // The percentage is taken of the reference's extent: 25 percent of 800 is 200, and a
      // relative move from 100 then ends at 300.
      return base + target.GetDouble() * a.extent * 0.01;
    case kKindString: {
      const std::string& word = target.GetString();
      // Neither this nor the layout words look at base, so the relative flag has no effect on
      // them.
      if (word == "Intact") return start;
      double end = 0.0;
      if (!WordEnd(word, words, a, end)) RaiseScriptInternalError(refusals.fileCode, refusals.wordLine);
      return end;
    }
    default:
      RaiseScriptInternalError(refusals.fileCode, refusals.typeLine);
  }
}

// The node in whose coordinates the node is drawn: its parent for the oldest
// scripts, else the nearest ancestor that passes its transform on.
const CNodeBase* FindReference(const CNodeBase& node) {
  const CNodeBase* parent = node.GetParent();
  // The parent counts here whether or not it propagates its transform. It may be null, as may the
  // result of the search below; Start then falls back to an 800 by 600 area with its origin at 0,
  // 0.
  if (node.GetScriptVersion() == 100) return parent;
  for (const CNodeBase* up = parent; up; up = up->GetParent()) {
    if (up->IsPropagating()) return up;
  }
  return nullptr;
}

// A new offset in -a..a that differs from the last one unless ten draws in a row repeat it.
int32_t DrawOffset(int32_t amplitude, int32_t last) {
  if (amplitude == 0) return 0;
  // Amplitude 3 gives a range of 7, so remainders 0..6 become -3..3. The 64-bit type keeps the
  // doubling from overflowing for large amplitudes.
  const int64_t range = 2 * int64_t{amplitude} + 1;
  int32_t offset = last;
  for (int draw = 0; draw < 10 && offset == last; ++draw) {
    offset = static_cast<int32_t>(kvq::rand() % range - amplitude);
  }
  return offset;
}

}  // namespace

void SetPathDirectionFrom(CNodeBase& node, double dx, double dy) {
  if (std::fabs(dx) < kDirectionEpsilon && std::fabs(dy) < kDirectionEpsilon) return;
  // Screen y grows downward, so dy is negated: a move by (0, -10) gives atan2(10, 0), which is 90
  // degrees.
  node.SetPathDirection(std::atan2(-dy, dx) * kDegreesPerRadian);
}

CMoveAction::CMoveAction(uint32_t duration, const CVariant& targetX, const CVariant& targetY, bool relativeX,
                         bool relativeY, int step, bool useBounds, EasingFunction easing)
    : CTweenAction(duration, easing, step),
      m_targetX(targetX),
      m_targetY(targetY),
      m_relativeX(relativeX),
      m_relativeY(relativeY),
      m_useBounds(useBounds) {}

CMoveAction CMoveAction::CMoveActionTo(uint32_t duration, int32_t x, int32_t y, EasingFunction easing) {
  return CMoveAction(duration, MakeIntVariant(x), MakeIntVariant(y), false, false, 1, false, easing);
}

void CMoveAction::CheckX(const CVariant& value) { CheckAxis(value, kWordsX, kMoveCheckX); }

void CMoveAction::CheckY(const CVariant& value) { CheckAxis(value, kWordsY, kMoveCheckY); }

bool CMoveAction::Start(CNodeBase& node) {
  double width = 800.0, height = 600.0, qx = 0.0, qy = 0.0;
  if (const CNodeBase* reference = FindReference(node)) {
    const CIntSize size = reference->GetSize();
    const CDoublePoint origin = reference->GetOrigin();
    width = size.width;
    height = size.height;
    qx = origin.x;
    qy = origin.y;
  }
  const CDoublePoint start = node.GetPosition();
  m_startX = start.x;
  m_startY = start.y;
  double ox = 0.0, oy = 0.0, w = 0.0, h = 0.0;
  if (m_useBounds) {
    CIntRect bounds;
    node.GetTreeBounds(bounds);
    // Bounds are turned into an origin and an extent, the same form the other branch supplies.
    // Bounds from -20 to 80 give origin 20 and extent 100, so "InLeft" ends at 20 and puts the
    // left bound on the reference's edge.
    ox = -bounds.left;
    oy = -bounds.top;
    w = bounds.right - bounds.left;
    h = bounds.bottom - bounds.top;
  } else {
    const CDoublePoint origin = node.GetOrigin();
    const CIntSize size = node.GetSize();
    ox = origin.x;
    oy = origin.y;
    w = size.width;
    h = size.height;
  }
  m_endX = AxisEnd(m_targetX, start.x, m_relativeX ? start.x : 0.0, Axis{width, qx, ox, w}, kWordsX, kMoveStartX);
  m_endY = AxisEnd(m_targetY, start.y, m_relativeY ? start.y : 0.0, Axis{height, qy, oy, h}, kWordsY, kMoveStartY);
  // The direction follows from the resolved ends, so it has to come after both AxisEnd calls; an
  // action that is not running leaves the node's direction alone.
  if (IsRunning()) SetPathDirectionFrom(node, m_endX - m_startX, m_endY - m_startY);
  return true;
}

CDoublePoint CMoveAction::LinePoint() const {
  return {Tween().Interpolate(m_startX, m_endX), Tween().Interpolate(m_startY, m_endY)};
}

void CMoveAction::Update(CNodeBase& node, uint32_t ms) {
  Tween().Advance(ms);
  const CDoublePoint at = LinePoint();
  // The position is recomputed from the stored ends each time, so rounding does not add up, and a
  // position set from elsewhere is overwritten by the next update.
  node.SetPosition(at.x, at.y);
}

CMoveShakeAction::CMoveShakeAction(uint32_t duration, const CVariant& targetX, const CVariant& targetY,
                                   bool relativeX, bool relativeY, int32_t widthBegin, int32_t widthEnd,
                                   int32_t heightBegin, int32_t heightEnd, int32_t period, bool settle,
                                   EasingFunction easing)
    : CMoveAction(duration, targetX, targetY, relativeX, relativeY, 1, false, easing),
      m_period(period),
      m_settle(settle),
      m_widthBegin(widthBegin),
      m_widthEnd(widthEnd),
      m_heightBegin(heightBegin),
      m_heightEnd(heightEnd) {
  // Update takes the elapsed time modulo the period, so zero must not get through.
  if (period < 1) RaiseScriptInternalError(kShakeFileCode, kLinePeriod);
  const int32_t amplitudes[] = {widthBegin, widthEnd, heightBegin, heightEnd};
  for (int i = 0; i < 4; ++i) {
    if (amplitudes[i] < 0) RaiseScriptInternalError(kShakeFileCode, kLineAmplitudes[i]);
  }
}

bool CMoveShakeAction::Start(CNodeBase& node) {
  // A full period counts as already elapsed, so the first update of a running shake draws an
  // offset at once, even with 0 ms.
  m_sinceOffset = m_period;
  m_offsetX = 0;
  m_offsetY = 0;
  return CMoveAction::Start(node);
}

void CMoveShakeAction::Update(CNodeBase& node, uint32_t ms) {
  // Advances the tween itself instead of calling CMoveAction::Update, which would first put the
  // node on the bare line. Once the tween has ended, the node lands there without an offset.
  Tween().Advance(ms);
  const CDoublePoint at = LinePoint();
  if (!IsRunning()) {
    node.SetPosition(at.x, at.y);
    return;
  }
  m_sinceOffset = static_cast<int32_t>(std::min<int64_t>(int64_t{m_sinceOffset} + ms, INT32_MAX));
  if (m_sinceOffset >= m_period) {
    // Several missed periods still give one new offset: with period 50, 30 ms waiting and 90 ms
    // more make 120, so one draw follows and 20 ms carry over. Between draws the old offset stays
    // and rides along the moving line.
    m_sinceOffset %= m_period;
    m_offsetX = DrawOffset(Tween().InterpolateInt(m_widthBegin, m_widthEnd), m_offsetX);
    m_offsetY = DrawOffset(Tween().InterpolateInt(m_heightBegin, m_heightEnd), m_offsetY);
  }
  node.SetPosition(at.x + m_offsetX, at.y + m_offsetY);
}

void CMoveShakeAction::Detach(CNodeBase& node) {
  if (m_settle) {
    // This is the line at the current progress, not the target, so a shake cut off halfway settles
    // halfway. Without settle the node keeps its last shaken position.
    const CDoublePoint at = LinePoint();
    node.SetPosition(at.x, at.y);
  }
  CMoveAction::Detach(node);
}

}  // namespace kvq
