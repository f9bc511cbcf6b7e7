/*
 * Plays an action of a cached animation definition as a series of cached pictures. Update only
 * adds up time; UpdateTransform turns that time into a frame index and swaps the picture when the
 * frame changes, and drawing and hit tests then use that picture. The node holds at most one
 * reference to a definition and one to a picture, and gives both back in Finalize or the
 * destructor. A node with its own rate takes the same path, but replaces the interval and repeat
 * flag and ignores flips and commands.
 */
#include "scene/sequence_animation_node.h"

#include <algorithm>
#include <cmath>

#include "foundation/curves.h"
#include "foundation/error_box.h"
#include "graphics/draw_image_blended.h"
#include "graphics/image32.h"
#include "graphics/image_cache.h"
#include "scene/animation_definition.h"
#include "scene/node_constants.h"
#include "script/values/command_value.h"

namespace kvq {
namespace {

// File codes and lines handed to ShowLoadError; the Ex set is used when the node has its own rate.
constexpr int kSequenceAnimationNodeFile = 20005;
constexpr int kResumeLine = 408;
constexpr int kAcquireLine = 526;
constexpr int kExFileCode = 20007;
constexpr int kExResumeLine = 356;
constexpr int kExAcquireLine = 465;

// The frame the elapsed time reaches, trunc(elapsed / interval) taken as an unsigned number: a
// negative interval counts frames below zero, which wrap (a repeating action runs backwards).
// An interval of 0 would divide by zero and never leaves the first frame.
uint32_t FrameNumber(double elapsed, double interval) {
  if (interval == 0) return 0;
  const double frames = std::trunc(elapsed / interval);
  if (!std::isfinite(frames)) return 0;
  constexpr double kWrap = 4294967296.0;
  // With an interval of -100, 250 ms give -2, which wraps to 4294967294; in a repeating action of
  // four frames that is index 2. The wrap also keeps the cast within range.
  double wrapped = std::fmod(frames, kWrap);
  if (wrapped < 0) wrapped += kWrap;
  return static_cast<uint32_t>(wrapped);
}

}  // namespace

CSequenceAnimationNode::CSequenceAnimationNode(double x, double y, int z, const CFilePath& definition, bool keep,
                                               int blend, bool sampling)
    : CPictureNode(x, y, z, blend, sampling), m_path(definition), m_keep(keep) {}

// The definition and picture pointers are left null on purpose: each stands for a cache reference
// that its holder releases, so copying them would release one reference twice. The action name is
// copied, so a clone plays the action last chosen.
CSequenceAnimationNode::CSequenceAnimationNode(const CSequenceAnimationNode& other)
    : CPictureNode(other),
      m_path(other.m_path),
      m_keep(other.m_keep),
      m_actionName(other.m_actionName),
      m_ownRate(other.m_ownRate) {}

CSequenceAnimationNode::~CSequenceAnimationNode() {
  ReleasePicture();
  ReleaseDefinition();
}

std::unique_ptr<CNodeBase> CSequenceAnimationNode::Clone() const {
  return std::make_unique<CSequenceAnimationNode>(*this);
}

void CSequenceAnimationNode::Start() {
  m_ended = false;
  // Giving back a definition still held keeps a restarted node at one reference.
  ReleaseDefinition();
  m_definition = &GetAnimationDefinitionCache().Acquire(m_path);
  UpdateFrame();
  CNode::Start();
}

void CSequenceAnimationNode::ReleasePicture() {
  if (m_picture) GetImageCache().ReleaseImage(m_picture);
  m_picture = nullptr;
}

void CSequenceAnimationNode::ReleaseDefinition() {
  if (!m_definition) return;
  m_definition = nullptr;
  // The image belongs to the definition, so the pointer must not outlive the reference.
  m_image = nullptr;
  GetAnimationDefinitionCache().Release(m_path);
}

void CSequenceAnimationNode::Finalize() {
  ReleasePicture();
  ReleaseDefinition();
  // Without this reset, UpdateFrame could take the first frame after a new Start for the one
  // already shown and load nothing.
  m_shownIndex = -1;
  m_shownAction.clear();
  CPictureNode::Finalize();
}

void CSequenceAnimationNode::Suspend() {
  // m_image stays set, which tells Resume what to load again.
  if (!IsSuspended()) ReleasePicture();
  CPictureNode::Suspend();
}

void CSequenceAnimationNode::Resume() {
  // A frame change during the suspension may already have acquired a picture; the test avoids
  // taking a second reference.
  if (IsSuspended() && !m_picture && m_image) {
    m_picture = GetImageCache().Acquire(m_image->path, true, kNodeCachePriority);
    if (!m_picture) {
      ShowLoadError(m_ownRate ? kExFileCode : kSequenceAnimationNodeFile, m_ownRate ? kExResumeLine : kResumeLine, 0);
      // Leaving before the base call keeps the node suspended when the picture fails to load.
      return;
    }
  }
  CPictureNode::Resume();
}

void CSequenceAnimationNode::Update(uint32_t elapsed) {
  // Time stands still while the node is hidden, so the animation continues where it stopped.
  if (IsEffectivelyVisible()) m_elapsed += elapsed;
  CNode::Update(elapsed);
}

void CSequenceAnimationNode::UpdateTransform(const CDrawTransform& transform) {
  // The frame is chosen first, so the base call works with the new picture and anchor.
  UpdateFrame();
  CNode::UpdateTransform(transform);
}

void CSequenceAnimationNode::OnCommand(const CCommandValue& command) {
  // A command that names no action of the definition leaves the current one playing.
  if (m_ownRate || !m_definition || !m_definition->HasAction(command.GetName())) return;
  m_ended = false;
  m_elapsed = 0;
  // Forces UpdateFrame to show the frame again, even if the same action restarts at the index
  // already shown.
  m_shownIndex = -1;
  m_actionName = command.GetName();
}

const CAnimationAction* CSequenceAnimationNode::CurrentAction() const {
  return m_definition ? m_definition->FindAction(m_actionName) : nullptr;
}

double CSequenceAnimationNode::Interval(const CAnimationAction& action) const {
  return m_ownRate ? m_ownRate->interval : action.interval;
}

bool CSequenceAnimationNode::Repeats(const CAnimationAction& action) const {
  return m_ownRate ? m_ownRate->loop : action.repeat;
}

uint32_t CSequenceAnimationNode::PlayingTime(const CAnimationAction& action) const {
  // Four frames at 62.5 ms give 250.
  const double total = std::trunc(static_cast<double>(action.GetFrameCount()) * Interval(action));
  // A negative interval plays no time at all.
  if (total <= 0) return 0;
  // The cap comes before the cast, because converting a double beyond the range is undefined.
  return total >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

void CSequenceAnimationNode::UpdateFrame() {
  if (m_ended) return;
  const CAnimationAction* action = CurrentAction();
  // The own-rate node waits for a "Main" that is missing.
  if (!action && m_ownRate) return;
  const size_t count = action ? action->GetFrameCount() : 0;
  // A missing action, or one without frames, has nothing to play; an empty one shows nothing.
  if (count == 0) {
    // An action without frames clears the picture, while a missing action leaves the last one
    // showing.
    if (action) ShowBlank();
    m_ended = true;
    return;
  }
  size_t index = FrameNumber(m_elapsed, Interval(*action));
  // With four frames of 100 ms, 450 ms reach index 4: a repeating action goes back to 0, any other
  // stays on 3 and ends.
  if (index >= count) {
    if (Repeats(*action)) {
      index %= count;
    } else {
      m_ended = true;
      index = count - 1;
    }
  }
  // The name is compared too, since the same index in another action is a different frame.
  if (static_cast<int32_t>(index) == m_shownIndex && m_shownAction == m_actionName) return;
  m_shownAction = m_actionName;
  m_shownIndex = static_cast<int32_t>(index);
  const CAnimationFrame& frame = action->frames[index];
  if (frame.GetKind() == CAnimationFrame::kBlank) {
    ShowBlank();
  } else {
    const bool flips = !m_ownRate;
    ShowImage(m_definition->GetImage(frame.GetImage()), flips && frame.GetFlipH(), flips && frame.GetFlipV());
  }
}

void CSequenceAnimationNode::ShowBlank() {
  ReleasePicture();
  // A node that is already blank has not changed and needs no redraw.
  if (!m_image) return;
  SetDirtyFlag();
  m_image = nullptr;
}

void CSequenceAnimationNode::ShowImage(const CAnimationImage* image, bool flipH, bool flipV) {
  // Images are compared by address. If only the mirroring differs, the picture stays acquired and
  // the node is just marked for redrawing.
  if (image == m_image) {
    if (flipH == m_frameFlipH && flipV == m_frameFlipV) return;
    SetDirtyFlag();
    m_frameFlipH = flipH;
    m_frameFlipV = flipV;
    return;
  }
  SetDirtyFlag();
  // Set even if the load below fails, so a frame that repeats this image neither tries again nor
  // repeats the error.
  m_image = image;
  m_frameFlipH = flipH;
  m_frameFlipV = flipV;
  ReleasePicture();
  if (!image) return;
  m_picture = GetImageCache().Acquire(image->path, m_keep, kNodeCachePriority);
  if (!m_picture)
    ShowLoadError(m_ownRate ? kExFileCode : kSequenceAnimationNodeFile, m_ownRate ? kExAcquireLine : kAcquireLine, 0);
}

CIntSize CSequenceAnimationNode::GetPictureSize() const {
  return m_picture ? CIntSize{m_picture->GetWidth(), m_picture->GetHeight()} : CIntSize{};
}

CDoublePoint CSequenceAnimationNode::PlacedAnchor() const {
  const CIntSize size = GetPictureSize();
  const double ax = m_image ? m_image->anchorX : 0;
  const double ay = m_image ? m_image->anchorY : 0;
  // Mirroring moves the anchor to the other side: at a width of 100, an anchor at 30 lies at 70.
  return {m_frameFlipH ? size.width - ax : ax, m_frameFlipV ? size.height - ay : ay};
}

CIntRect CSequenceAnimationNode::GetDrawRect() const {
  if (!m_picture) return {};
  const CIntSize size = GetPictureSize();
  const CDoublePoint anchor = PlacedAnchor();
  // The anchor sits at the node's origin, so the rectangle starts at its negative, cut to whole
  // pixels: 30.7 gives a left edge of -30.
  const int32_t left = -static_cast<int32_t>(anchor.x);
  const int32_t top = -static_cast<int32_t>(anchor.y);
  return {left, top, left + size.width, top + size.height};
}

void CSequenceAnimationNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (!m_picture) return;
  CDrawTransform combined = CombineLocalTransform(transform);
  CDrawTransform anchor;
  const CDoublePoint placed = PlacedAnchor();
  // Shifts the picture inside the local transform, so rotation and scaling turn about the anchor.
  anchor.Translate(-placed.x, -placed.y);
  combined.Combine(anchor);
  DrawImageBlended(target, *m_picture, combined, nullptr, clip, static_cast<BlendMode>(GetBlend()), GetSampling(),
                   m_frameFlipH, m_frameFlipV, GetColor());
}

bool CSequenceAnimationNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  // forced overrides a hit mode of none, but not a hidden node or a missing picture.
  if (!(forced || GetHitMode() != kHitNone) || !IsEffectivelyVisible() || !m_picture) return false;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (!combined.IsVisible()) return false;
  // From here on x and y are in the node's own coordinates.
  combined.InverseTransformPoint(x, y);
  // Floor, not truncation: -0.5 belongs to pixel -1, and truncating would move it to 0.
  const double px = std::floor(x);
  const double py = std::floor(y);
  const CIntRect drawn = GetDrawRect();
  const bool inRect = drawn.left <= px && px < drawn.right && drawn.top <= py && py < drawn.bottom;
  if (forced || GetHitMode() == kHitDetail) {
    if (!inRect) return false;
    // Without an alpha channel the whole rectangle counts as a hit.
    if (!m_picture->HasAlpha()) return true;
    const int32_t w = drawn.right - drawn.left;
    const int32_t h = drawn.bottom - drawn.top;
    // Mirrored onto the last column or row, as the drawing mirrors.
    int32_t column = static_cast<int32_t>(px) - drawn.left;
    int32_t row = static_cast<int32_t>(py) - drawn.top;
    if (m_frameFlipH) column = w - 1 - column;
    if (m_frameFlipV) row = h - 1 - row;
    const uint32_t alpha = m_picture->GetPixel(column, row) >> 24;
    // Opacity weakens the pixel: alpha 200 at 0.5 is compared as 100, and must exceed the
    // threshold.
    return static_cast<int>(alpha * combined.opacity) > kHitAlphaThreshold;
  }
  if (GetHitMode() == kHitEllipse)
    return EllipseContainsPoint(drawn.left, drawn.top, drawn.right, drawn.bottom, px, py);
  return GetHitMode() == kHitRect && inRect;
}

bool CSequenceAnimationNode::IsBusy(int type) const {
  if (CPictureNode::IsBusy(type)) return true;
  if (!AsksAppearance(type) || !IsVisible()) return false;
  const CAnimationAction* action = CurrentAction();
  // A looping own-rate node counts as busy even while its "Main" is missing.
  if (!action) return m_ownRate && m_ownRate->loop;
  return Repeats(*action) || (!m_ended && m_elapsed < PlayingTime(*action));
}

uint32_t CSequenceAnimationNode::GetRestTime(int type) const {
  const uint32_t rest = CPictureNode::GetRestTime(type);
  if (!AsksAppearance(type) || !IsVisible()) return rest;
  const CAnimationAction* action = CurrentAction();
  if (!action) return rest;
  // A repeating action has no end to count down to.
  if (Repeats(*action)) return kEndlessRestTime;
  const uint32_t total = PlayingTime(*action);
  // After 250 ms of a 400 ms action 150 remain, unless the base reports a longer rest. Testing
  // total > m_elapsed first keeps the unsigned difference from wrapping.
  return !m_ended && total > m_elapsed ? std::max(rest, total - m_elapsed) : rest;
}

CSequenceAnimationExNode::CSequenceAnimationExNode(double x, double y, int z, const CFilePath& definition,
                                                   double interval, bool loop, bool keep, int blend, bool sampling)
    : CSequenceAnimationNode(x, y, z, definition, keep, blend, sampling) {
  // The base copy constructor carries this rate over, so Clone needs no further setup.
  SetOwnRate({interval, loop});
}

std::unique_ptr<CNodeBase> CSequenceAnimationExNode::Clone() const {
  return std::make_unique<CSequenceAnimationExNode>(*this);
}

}  // namespace kvq
