/*
 * Runs one named screen effect as a scene node by passing the node's life cycle on to a renderer.
 * Start turns the name into a kind and creates the renderer, updates advance it and mark the node
 * dirty when it asks for a redraw, and Finalize destroys it. The calls that use the renderer test
 * for null, so they may come before Start or after Finalize.
 */
#include "scene/effect_node.h"

#include <cmath>

#include "foundation/curves.h"
#include "foundation/error_box.h"
#include "foundation/error_detail.h"

namespace kvq {
namespace {

constexpr int kEffectNodeFile = 20047;
constexpr int kUnknownEffectLine = 183;

}  // namespace

CEffectNode::CEffectNode(double x, double y, int z, int32_t width, int32_t height, const CCommandValue& effect,
                         const std::string& basePath)
    : CNode(x, y, z), m_effect(effect), m_basePath(basePath), m_width(width), m_height(height) {}

// The renderer is owned through a unique_ptr and cannot be copied, so a clone needs its own Start
// before it draws. The kind is copied and may therefore be set without a renderer.
CEffectNode::CEffectNode(const CEffectNode& other)
    : CNode(other),
      m_effect(other.m_effect),
      m_basePath(other.m_basePath),
      m_width(other.m_width),
      m_height(other.m_height),
      m_kind(other.m_kind) {}

CEffectNode::~CEffectNode() = default;

std::unique_ptr<CNodeBase> CEffectNode::Clone() const { return std::make_unique<CEffectNode>(*this); }

void CEffectNode::Start() {
  m_kind = EffectKindFromName(m_effect.GetName());
  m_renderer = MakeEffectRenderer(m_kind, m_width, m_height, m_effect, m_basePath);
  if (!m_renderer) {
    // The detail is noted before the error is raised, so that it is there when the error is
    // reported.
    NoteErrorDetail(DescribeUnknownEffect(m_effect.GetName()));
    RaiseFatalInternalError(kEffectNodeFile, kUnknownEffectLine);
  }
  m_renderer->Init();
  m_started = true;
  CNode::Start();
}

void CEffectNode::Finalize() {
  m_renderer.reset();
  m_started = false;
  CNode::Finalize();
}

void CEffectNode::UpdateActions(int ms) {
  // A hidden effect stands still and goes on from there when shown again.
  if (IsEffectivelyVisible() && m_started && m_renderer) {
    // Negative time counts as zero; cast directly, -1 ms would become 4294967295 ms.
    m_renderer->Update(ms < 0 ? 0u : static_cast<uint32_t>(ms));
    if (m_renderer->NeedsRedraw()) SetDirtyFlag();
  }
  CNode::UpdateActions(ms);
}

void CEffectNode::UpdateTransform(const CDrawTransform& transform) {
  CNode::UpdateTransform(transform);
  // The renderer applies its gathered time after the base class has updated the transform.
  if (m_renderer) m_renderer->Apply();
}

void CEffectNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (!m_renderer) return;
  const CDrawTransform combined = CombineLocalTransform(transform);
  CIntRect area = GetDrawRect();
  combined.TransformRect(area);
  // When nothing lies inside the clip, Draw is still called, with an empty area.
  if (clip && !IntersectIntRects(area, area, *clip)) area = {};
  m_renderer->Draw(combined, target, area);
}

void CEffectNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  AddDrawRectIfShown(transform);
}

bool CEffectNode::HasContent(const CDrawTransform& transform) const {
  return IsEffectivelyVisible() && CombineLocalTransform(transform).IsVisible();
}

bool CEffectNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  if (!(forced || GetHitMode() != kHitNone) || !IsEffectivelyVisible()) return false;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (!combined.IsVisible()) return false;
  combined.InverseTransformPoint(x, y);
  const double px = std::floor(x);
  const double py = std::floor(y);
  // The ellipse counts just for tests that are not forced; the other hit modes that get here use
  // the full rectangle.
  if (!forced && GetHitMode() == kHitEllipse) return EllipseContainsPoint(0.0, 0.0, m_width, m_height, px, py);
  return RectContainsPoint(0.0, 0.0, m_width, m_height, px, py);
}

}  // namespace kvq
