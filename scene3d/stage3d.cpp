/*
 * Shows a 3D scene as the content of one 2D node. Update refreshes the scene's transforms,
 * UpdateTransform sets up viewport, light and camera and renders when a redraw is flagged, and
 * DrawSelf then puts the picture into the target. The draw rectangle and the hit tests start from
 * the renderer's bounds, which are in screen space. Each step that depends on placement combines
 * the incoming transform with the stage's own first.
 */
#include "scene3d/stage3d.h"

#include <cmath>

#include "scene3d/mesh3d.h"
#include "scene3d/node3d.h"

namespace kvq {
namespace {

constexpr uint32_t kAmbient = 0x808080;
constexpr uint32_t kLightColour = 0xFFFFFF;
constexpr double kNear = 0;
constexpr double kFar = 1000;
constexpr double kFieldOfView = 1.5707963267948966;
constexpr double kEllipseEpsilon = 0x1p-52;

// Half-open, so adjoining rectangles never share a point: with left 10 and right 20, x = 10 is
// inside and x = 20 is outside.
bool InRect(const CDoubleRect& r, double x, double y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

CStage3D::CStage3D(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t originX, int32_t originY)
    : CNode(x, y, z),
      m_renderer(std::make_unique<CRenderer3D>()),
      m_width(width),
      m_height(height),
      m_originX(originX),
      m_originY(originY) {}

CStage3D::CStage3D(const CStage3D& other)
    : CNode(other),
      m_renderer(std::make_unique<CRenderer3D>()),
      m_width(other.m_width),
      m_height(other.m_height),
      m_originX(other.m_originX),
      m_originY(other.m_originY),
      m_orthographic(other.m_orthographic),
      m_renderMode(other.m_renderMode) {}

// The 3D nodes below hand their scene objects back to the renderer as they
// go, so they must go while it still exists.
CStage3D::~CStage3D() { Finalize(); }

std::unique_ptr<CNodeBase> CStage3D::Clone() const { return std::make_unique<CStage3D>(*this); }

void CStage3D::Start() {
  // A mode stored by SetRenderMode is handed over here, so one set after Start waits for the next
  // Start.
  m_renderer->SetRenderMode(m_renderMode);
  m_renderer->Reserve();
  SetDirtyFlag();
  CNode::Start();
}

void CStage3D::Finalize() {
  m_renderer->Clear();
  CNode::Finalize();
}

void CStage3D::Update(uint32_t elapsed) {
  // The base update goes first, so that whatever it moves is already in the transforms computed
  // next.
  CNode::Update(elapsed);
  m_renderer->UpdateTransforms();
}

void CStage3D::TakeSteering(const char* name, CVector3& value, CVector3& stored) {
  const CNodeBase* child = FindChildByPath(name);
  const CNode3DBase* child3d = child ? CNode3DBase::Of(*child) : nullptr;
  // Without a 3D child of that name, value keeps the caller's default and stored stays as it was.
  if (!child3d) return;
  value = child3d->GetPosition3D();
  if (value != stored) {
    stored = value;
    Invalidate();
  }
}

void CStage3D::UpdateTransform(const CDrawTransform& transform) {
  CNode::UpdateTransform(transform);
  if (!NeedsRedrawFlag()) return;
  CDrawTransform composed = transform;
  composed.Combine(GetLocalTransform());
  // The origin is the centre of the view: width 640 with origin 320 spans 0 to 640. An odd width
  // of 641 halves to 320, which leaves the extra pixel on the right.
  const int32_t left = m_originX - m_width / 2;
  const int32_t top = m_originY - m_height / 2;
  CDoubleRect view{double(left), double(top), double(left + m_width), double(top + m_height)};
  composed.TransformDoubleRect(view);
  m_renderer->SetAmbient(kAmbient);
  // These three vectors are the defaults for a stage without steering children: a unit-length
  // light direction, and an eye one unit in front of the point it looks at.
  CVector3 light(-1, 1, -1);
  light.Normalize();
  CVector3 camera(0, 0, -1);
  CVector3 target(0, 0, 0);
  TakeSteering("ParallelLight", light, m_light);
  TakeSteering("Camera", camera, m_camera);
  TakeSteering("Target", target, m_target);
  // Both sides become double before dividing; integer division would turn 1280 by 720 into 1
  // instead of about 1.78.
  const double aspect = double(m_width) / double(m_height);
  m_renderer->Clear();
  m_renderer->SetLightDirection(light);
  m_renderer->SetLightColour(kLightColour);
  m_renderer->SetViewport(int32_t(view.left), int32_t(view.top), int32_t(view.right - view.left),
                          int32_t(view.bottom - view.top));
  if (m_orthographic) {
    m_renderer->SetOrtho(m_width, m_height, kNear, kFar);
  } else {
    m_renderer->SetPerspective(kNear, kFar, kFieldOfView, aspect);
  }
  m_renderer->SetLookAt(camera, target, CVector3(0, 1, 0));
  m_renderer->Render();
}

void CStage3D::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  CDrawTransform composed = transform;
  composed.Combine(GetLocalTransform());
  CIntRect area{0, 0, m_width, m_height};
  composed.TransformRect(area);
  // A null clip leaves the whole area to draw; otherwise the area shrinks to its overlap with the
  // clip, and nothing is drawn when there is none.
  if (clip && !IntersectIntRects(area, area, *clip)) return;
  m_renderer->Draw(target, area);
}

bool CStage3D::HasContent(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible()) return false;
  CDrawTransform composed = transform;
  composed.Combine(GetLocalTransform());
  return composed.IsVisible();
}

CIntRect CStage3D::GetDrawRect() const {
  CDoubleRect bounds = m_renderer->GetBounds();
  const CIntRect outward = bounds.ToIntRectOutward();
  // Leaving here keeps an empty picture empty, since the padding below would otherwise give it a
  // size.
  if (outward.IsEmpty()) return {};
  CDoubleRect back{double(outward.left), double(outward.top), double(outward.right), double(outward.bottom)};
  // The bounds go back from screen space into the node's own space. One unit is then added on each
  // side against rounding, so 10 to 20 becomes 9 to 21.
  GetGlobalTransform().GetInverse().TransformDoubleRect(back);
  CIntRect rect = back.ToIntRect();
  return {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
}

std::optional<CHit3D> CStage3D::PickAt(double x, double y, bool forced) const {
  // The bounds check spares the mesh test for points that lie outside the picture.
  if (!InRect(m_renderer->GetBounds(), x, y)) return std::nullopt;
  return m_renderer->HitTest(x, y, forced);
}

bool CStage3D::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  if ((GetHitMode() == kHitNone && !forced) || !IsEffectivelyVisible()) return false;
  CDrawTransform composed = transform;
  composed.Combine(GetLocalTransform());
  if (!composed.IsVisible()) return false;
  const CDoubleRect& r = m_renderer->GetBounds();
  // A forced query ignores the hit mode and tests the meshes, as the detail mode does; the modes
  // below look at the bounds alone.
  if (forced || GetHitMode() == kHitDetail) return PickAt(x, y, forced).has_value();
  if (GetHitMode() == kHitRect) return InRect(r, x, y);
  if (GetHitMode() != kHitEllipse) return false;
  const double ax = (r.right - r.left) / 2;
  const double ay = (r.bottom - r.top) / 2;
  // Radii this small would make the divisions below meaningless, so a flat ellipse contains
  // nothing.
  if (ax < kEllipseEpsilon || ay < kEllipseEpsilon) return false;
  // Offsets are scaled to a unit circle. For bounds 200 by 100 at zero, point (150, 75) gives 0.5
  // and 0.5, sum 0.5, inside; (190, 90) gives 0.9 and 0.8, sum 1.45, outside.
  const double dx = (x - (r.left + ax)) / ax;
  const double dy = (y - (r.top + ay)) / ay;
  return dx * dx + dy * dy <= 1.0;
}

bool CStage3D::HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                           std::string& path) const {
  if ((GetHitMode() == kHitNone && !forced) || !IsEffectivelyVisible()) return false;
  CDrawTransform composed = transform;
  composed.Combine(GetLocalTransform());
  if (!composed.IsVisible()) return false;
  const std::optional<CHit3D> hit = PickAt(x, y, forced);
  if (!hit || !hit->mesh || !hit->mesh->m_owner) return false;
  const CNodeBase& owner = *hit->mesh->m_owner;
  // The owner's own mode counts even in a forced query, which overrides only the stage's mode.
  if (owner.GetHitMode() == kHitNone) return false;
  return FindDescendantPath(owner, path);
}

CDrawTransform CStage3D::GetChildTransform() const {
  CDrawTransform transform;
  // Only opacity passes down; the stage's placement reaches the picture through the viewport set
  // in UpdateTransform.
  transform.opacity = CNode::GetChildTransform().opacity;
  return transform;
}

}  // namespace kvq
