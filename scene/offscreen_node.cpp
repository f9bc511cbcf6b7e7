/*
 * Renders a node's children into a surface of its own and then draws that surface as a single
 * picture. Loading creates the surface, pending changes only mark it stale, and the next DrawSelf
 * repaints it in a fixed order: background, children, finishing step. The buffer supplies a colour
 * as background; the mask supplies its picture and finally imposes its alpha on the result. Since
 * children reach the screen only through the surface, dirty areas and redraw rectangles are
 * confined to the node's own rectangle.
 */
#include "scene/offscreen_node.h"


#include "foundation/error_box.h"
#include "graphics/blit_kernels.h"
#include "graphics/image_cache.h"
#include "graphics/rect_fills.h"
#include "platform/sjis_utf8.h"
#include "scene/dirty_grid.h"
#include "scene/node_constants.h"
#include "scene/scene_rects.h"

namespace kvq {
namespace {

constexpr int kBufferFileCode = 20019;
constexpr int kBufferCreateLine = 430;
constexpr int kMaskFileCode = 20071;
constexpr int kMaskLoadLine = 513;
constexpr int kMaskCreateLine = 522;

}  // namespace

// -- The shared design ----------------------------------------------------------

COffscreenNode::COffscreenNode(double x, double y, int z, int blend, bool sampling)
    : CPictureSurfaceNode(x, y, z, blend, sampling) {}

COffscreenNode::COffscreenNode(const COffscreenNode& other) : CPictureSurfaceNode(other) {}

COffscreenNode::~COffscreenNode() { DropEffect(); }

void COffscreenNode::Start() {
  if (!m_loaded) LoadResources();
  CNode::Start();
}

void COffscreenNode::Finalize() {
  ReleaseResources();
  // Cleared so that a later Start loads the resources again.
  m_loaded = false;
  DropEffect();
  CPictureSurfaceNode::Finalize();
}

// Replaces any earlier surface and marks it for repainting, since the new one starts with every
// pixel 0. A width or height of 0 or less is no error: the node is left without a surface and
// DrawSelf draws nothing. A size that cannot be created is fatal.
void COffscreenNode::CreateSurface(int32_t width, int32_t height, int fileCode, int line) {
  m_surface.Destroy();
  m_needsRepaint = true;
  if (width <= 0 || height <= 0) return;
  if (!CImage32::IsCreatableSize(width, height) || m_surface.CreateFilled(width, height, 0) != CImage32::kCreateOk) {
    RaiseFatalError(fileCode, line, 0, "Graphic Error", Utf8ToSjis("グラフィックス処理中に不正な処理を行いました"));
  }
}

void COffscreenNode::UpdateTransform(const CDrawTransform& transform) {
  CNode::UpdateTransform(transform);
  if (!HasPendingChanges()) return;
  Invalidate();
  // Only marks the surface; the painting waits for DrawSelf, so several changes before a draw cost
  // one repaint.
  m_needsRepaint = true;
}

void COffscreenNode::Draw(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (IsEffectivelyVisible()) DrawSelf(target, transform, clip);
}

void COffscreenNode::DrawRedrawRects(CImage32& target, const CDrawTransform& transform) {
  if (!IsEffectivelyVisible()) return;
  for (const CIntRect& rect : GetRedrawList().GetRects()) {
    // The first rectangle repaints a stale surface, and the others reuse it unless CanRepaint
    // refused.
    if (!rect.IsEmpty()) DrawSelf(target, transform, &rect);
  }
}

void COffscreenNode::Repaint() {
  PaintBackground();
  if (!GetChildren().empty() && m_surface.IsValid()) {
    // The children's space mapped onto the surface: with propagation the
    // children already move with the node, so only the origin is undone.
    CDrawTransform inside;
    if (IsPropagating()) {
      const CDoublePoint origin = GetOrigin();
      // The inverse of a shift by minus the origin is a shift by plus the origin: with origin (10,
      // 20) the children are painted 10 right and 20 down.
      inside = CTransformParams(-origin.x, -origin.y, 1.0, 1.0, 1.0, 0.0).GetDrawTransform().GetInverse();
    } else {
      // Without propagation the children do not follow the node, so its whole local transform is
      // undone; DrawSelf applies it again when the surface is drawn.
      inside = GetLocalTransform().GetInverse();
    }
    for (CNodeBase* child : GetChildren()) child->Draw(m_surface, inside, nullptr);
  }
  // Must follow the children: the mask overwrites the alpha they have just painted.
  FinishSurface();
  m_needsRepaint = false;
}

void COffscreenNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  // When CanRepaint refuses, the previous picture is drawn and the flag stays set, so a later draw
  // tries again.
  if (m_needsRepaint && CanRepaint()) Repaint();
  if (!m_surface.IsValid()) return;
  DrawPicture(target, m_surface, CombineLocalTransform(transform), nullptr, clip, false, false);
}

void COffscreenNode::UpdateActions(int ms) {
  CPictureSurfaceNode::UpdateActions(ms);
  UpdateDrawEffect(ms);
}

// The node's own transform decides; whether it has children makes no difference.
bool COffscreenNode::HasContent(const CDrawTransform& transform) const {
  return CombineLocalTransform(transform).IsVisible();
}

bool COffscreenNode::GetClipRect(CIntRect& out) const {
  out = GetDrawRect();
  GetLocalTransform().TransformRect(out);
  return true;
}

void COffscreenNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  AddDrawRectIfShown(transform);
}

// Children are gathered only within the part of the node that lies inside the clip. If that part
// is empty they are not visited at all, because nothing they paint could show.
void COffscreenNode::GatherChildDirtyRects(const CIntRect* clip) {
  const CIntRect area = ClipRect(MapRectOutward(GetDrawRect(), GetLocalTransform()), clip);
  if (!area.IsEmpty()) CPictureSurfaceNode::GatherChildDirtyRects(&area);
}

void COffscreenNode::FillDirtyGrid(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) {
  // A saturated grid takes no more detail, so the areas are recorded without being entered.
  if (grid.IsSaturated()) {
    RecordDirtyAreas(transform, clip);
    return;
  }
  CollectDirtyRects(grid, transform, clip);
  // Nothing outside the node's picture reaches the grid.
  const CDrawTransform combined = CombineLocalTransform(transform);
  const CIntRect area = ClipRect(MapRectOutward(GetDrawRect(), combined), clip);
  if (area.IsEmpty()) return;
  FillChildrenDirtyGrid(grid, transform, &area);
  // Uses MapRectPainted, not the outward mapping of the area above, so the two rectangles are not
  // interchangeable. It is added after the children have been entered.
  if (IsOpaque(transform)) grid.AddOpaqueRect(ClipRect(MapRectPainted(GetDrawRect(), combined), clip));
}

void COffscreenNode::AssignRedrawRects(const CDrawTransform& transform, std::vector<CIntRect>& rects,
                                       const CIntRect* clip) {
  // The children draw only into the surface: they get no rectangles of their own.
  if (IsEffectivelyVisible()) AssignOwnRedrawRects(transform, rects, clip);
}

// Undoes the node's transform and tests against GetSize with the far edges excluded: a width of
// 100 accepts px from 0 to 99. px and py are written even when the result is false.
bool COffscreenNode::MapToSurface(double x, double y, const CDrawTransform& transform, int32_t& px,
                                  int32_t& py) const {
  CDoublePoint point{x, y};
  CombineLocalTransform(transform).InverseMapPoint(point);
  px = TruncToInt(point.x);
  py = TruncToInt(point.y);
  const CIntSize size = GetSize();
  return 0 <= px && px < size.width && 0 <= py && py < size.height;
}

// -- Buffer -----------------------------------------------------------------------

CBufferNode::CBufferNode(double x, double y, int z, int32_t width, int32_t height, uint32_t color, int blend,
                         bool sampling)
    : COffscreenNode(x, y, z, blend, sampling), m_width(width), m_height(height), m_color(color) {}

CBufferNode::~CBufferNode() = default;

std::unique_ptr<CNodeBase> CBufferNode::Clone() const { return std::make_unique<CBufferNode>(*this); }

int CBufferNode::LoadResources() {
  MarkLoaded();
  CreateSurface(m_width, m_height, kBufferFileCode, kBufferCreateLine);
  return 0;
}

// Only an alpha of 0xFF wipes the surface. With 0x80000000 each repaint lays another
// half-transparent black over the old picture, so earlier content fades step by step; with alpha 0
// it stays until the surface is created anew.
void CBufferNode::PaintBackground() {
  CImage32& surface = Surface();
  if (!surface.IsValid()) return;
  const uint32_t alpha = m_color >> 24;
  // A translucent or transparent colour keeps what earlier repaints left.
  if (alpha == 0xFF) {
    surface.Fill(m_color, nullptr);
  } else if (alpha != 0) {
    FillRectAlpha(surface, surface.GetRect(), &m_color, nullptr);
  }
}

// The whole rectangle counts, whatever its pixels show, and path is left untouched because
// children are not asked.
bool CBufferNode::HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                              std::string& /*path*/) const {
  if ((!forced && GetHitMode() == kHitNone) || !IsEffectivelyVisible()) return false;
  int32_t px = 0;
  int32_t py = 0;
  return MapToSurface(x, y, transform, px, py);
}

// -- Mask ---------------------------------------------------------------------------

CMaskNode::CMaskNode(double x, double y, int z, const CFilePath& maskPath, int blend, bool sampling)
    : COffscreenNode(x, y, z, blend, sampling), m_maskPath(maskPath) {}

// Copies the path but not the acquired picture: the clone acquires its own when it loads, which
// keeps each acquire paired with one release.
CMaskNode::CMaskNode(const CMaskNode& other) : COffscreenNode(other), m_maskPath(other.m_maskPath) {}

// Needed here because the base destructor does not release resources, and by then this class's
// override could no longer be reached.
CMaskNode::~CMaskNode() { ReleaseResources(); }

std::unique_ptr<CNodeBase> CMaskNode::Clone() const { return std::make_unique<CMaskNode>(*this); }

int CMaskNode::LoadResources() {
  MarkLoaded();
  ReleaseResources();
  m_mask = GetImageCache().Acquire(m_maskPath, true, kNodeCachePriority);
  // The next line dereferences m_mask, so this relies on the raise not returning.
  if (!m_mask) RaiseLoadError(kMaskFileCode, kMaskLoadLine, 0);
  // The surface takes the mask's exact size; FinishSurface depends on it when it walks both row by
  // row.
  CreateSurface(m_mask->GetWidth(), m_mask->GetHeight(), kMaskFileCode, kMaskCreateLine);
  return 0;
}

void CMaskNode::ReleaseResources() {
  if (m_mask) GetImageCache().ReleaseImage(m_mask);
  m_mask = nullptr;
  ReleaseSurface();
}

CIntSize CMaskNode::GetSize() const {
  // An empty size before loading makes MapToSurface reject every point.
  if (!m_mask) return {};
  return {m_mask->GetWidth(), m_mask->GetHeight()};
}

void CMaskNode::PaintBackground() {
  CImage32& surface = Surface();
  if (!surface.IsValid()) return;
  // A mask with alpha also serves as the backdrop, its colours showing wherever children leave
  // them. Either way the surface is fully overwritten, so no earlier repaint survives.
  if (m_mask->HasAlpha()) {
    BlitCopy(surface, 0, 0, *m_mask, nullptr, nullptr);
  } else {
    surface.Fill(0, nullptr);
  }
}

void CMaskNode::FinishSurface() {
  CImage32& surface = Surface();
  if (!surface.IsValid()) return;
  const bool maskAlpha = m_mask->HasAlpha();
  for (int32_t y = 0; y < surface.GetHeight(); ++y) {
    uint32_t* row = surface.GetRow(y);
    const uint32_t* mask = m_mask->GetRow(y);
    for (int32_t x = 0; x < surface.GetWidth(); ++x) {
      // A mask with alpha gives its top byte, one without gives its lowest colour byte. Over a
      // surface pixel 0xFF123456, the mask pixel 0x00FFFF80 of a mask without alpha yields
      // 0x80123456. The colour is kept and the alpha left by the children is discarded.
      const uint32_t alpha = maskAlpha ? mask[x] & 0xFF000000u : (mask[x] & 0xFFu) << 24;
      row[x] = (row[x] & 0x00FFFFFFu) | alpha;
    }
  }
  surface.SetHasAlpha(true);
}

bool CMaskNode::HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                            std::string& path) const {
  if (!m_mask || (!forced && GetHitMode() == kHitNone) || !IsEffectivelyVisible()) return false;
  int32_t px = 0;
  int32_t py = 0;
  if (!MapToSurface(x, y, transform, px, py)) return false;
  // MapToSurface has already bounded px and py by the mask's size, so the pixel exists.
  const uint32_t value = m_mask->GetPixel(px, py) & 0xFFu;
  // The mask value is scaled by opacity before the comparison: 200 at opacity 0.5 counts as 100.
  if (static_cast<int>(value * CombineLocalTransform(transform).opacity) <= kHitAlphaThreshold) return false;
  // Called for what it may add to path; its result is dropped, since the mask itself has already
  // been hit.
  CNodeBase::HitTestPath(x, y, transform, forced, path);
  return true;
}

}  // namespace kvq
