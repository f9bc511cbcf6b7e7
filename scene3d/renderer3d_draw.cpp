// Drawing the sorted primitives and the hit tests on them.
#include <cmath>

#include "graphics/blended_lines.h"
#include "graphics/image32.h"
#include "graphics/span_fills.h"
#include "scene3d/renderer3d.h"

namespace kvq {

namespace {

// The top byte is left 0 for DrawPrimitive to fill with the mesh's alpha.
constexpr uint32_t kWireColour = 0xFF0000;

CIntPoint ScreenOf(const CRenderVertex& v) { return {v.screenX, v.screenY}; }

// The four corners that the span fills take; a triangle repeats its first.
struct CFillCorners {
  // Positions p and texels t are both in 16.16; c is used by the Glow fills.
  CIntPoint p[4];
  CIntPoint t[4];
  uint32_t c[4];
};

CFillCorners CornersOf(const std::vector<CRenderVertex>& vertices, const CRenderPolygon& polygon) {
  CFillCorners out{};
  for (int i = 0; i < 4; ++i) {
    const int k = i < polygon.vertexCount ? i : 0;
    out.p[i] = ScreenOf(vertices[size_t(polygon.vertices[k])]);
    out.t[i] = {TruncToInt(polygon.u[k]), TruncToInt(polygon.v[k])};
    out.c[i] = polygon.vertexColours[k];
  }
  return out;
}

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Which side of the edge e1 -> e2 the point lies on.
int EdgeSide(const CIntPoint& p, const CIntPoint& e1, const CIntPoint& e2) {
  // Worked in double because products of 16.16 positions go far beyond 32 bits.
  return Sign((double(p.y) - e2.y) * e1.x + (double(e2.y) - e1.y) * p.x + (double(e1.y) - p.y) * e2.x);
}

// Where an edge meets a row, with the texel there in 16.16. found stays false when no edge
// qualifies.
struct CEdgeCrossing {
  bool found = false;
  double x = 0;
  double u = 0;
  double v = 0;
};

struct CTexelCorner {
  double x, y, u, v;
};

// The left (wantLeft) or right edge of the polygon on the row py. An edge
// without height has no single crossing and is passed over.
CEdgeCrossing FindScanlineEdge(const CTexelCorner* c, int count, double px, double py, bool wantLeft) {
  // Each pair names the two corners of one edge, and together they close the outline. Any count
  // other than 3 reads the quad table, so count must be 3 or 4.
  static const int kTriangle[3][2] = {{1, 0}, {2, 1}, {0, 2}};
  static const int kQuad[4][2] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}};
  CEdgeCrossing best;
  double bestMid = 0;
  for (int e = 0; e < count; ++e) {
    const CTexelCorner& a = c[count == 3 ? kTriangle[e][0] : kQuad[e][0]];
    const CTexelCorner& b = c[count == 3 ? kTriangle[e][1] : kQuad[e][1]];
    // Both ends of an edge belong to it, so a row that just touches a corner still finds the edges
    // meeting there.
    if (py < std::min(a.y, b.y) || py > std::max(a.y, b.y) || a.y == b.y) continue;
    // An edge lying wholly to the right of the point cannot be its left border, and the other way
    // round.
    if (wantLeft ? (a.x > px && b.x > px) : (a.x < px && b.x < px)) continue;
    const double mid = (a.x + b.x) / 2;
    // Among several candidates the outermost midpoint wins: of 10 and 40 the left search takes 10
    // and the right search 40. On a tie the earlier edge stays.
    if (best.found && (wantLeft ? mid >= bestMid : mid <= bestMid)) continue;
    const double t = (py - a.y) / (b.y - a.y);
    best = {true, a.x + t * (b.x - a.x), a.u + t * (b.u - a.u), a.v + t * (b.v - a.v)};
    bestMid = mid;
  }
  return best;
}

}  // namespace

bool IsInsideTriangle(const CIntPoint& p, const CIntPoint& a, const CIntPoint& b, const CIntPoint& c) {
  // The edges are taken one way round, so a point inside lies on the same side of all three.
  // Either sign will do, which makes the winding irrelevant, and a zero, on the edge itself, fits
  // both.
  const int s0 = EdgeSide(p, b, a);
  const int s1 = EdgeSide(p, c, b);
  const int s2 = EdgeSide(p, a, c);
  return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// Later primitives cover earlier ones, so the list is walked as sorted. Nothing in the frame
// changes, and it can be drawn again with another clip.
void CRenderer3D::Draw(CImage32& target, const CIntRect& clip) const {
  for (const CRenderPrimitive* primitive : m_drawList) DrawPrimitive(target, clip, *primitive);
}

void CRenderer3D::DrawPrimitive(CImage32& target, const CIntRect& clip, const CRenderPrimitive& primitive) const {
  const CMesh3D& mesh = *primitive.mesh;
  const int32_t mode = ModeOf(mesh);
  const auto blend = BlendMode(mesh.m_blendMode);
  const int32_t m = mesh.m_alpha;
  const uint32_t wire = (uint32_t(m) << 24) | kWireColour;
  if (primitive.GetKind() == CRenderPrimitive::kPoint) {
    // The mode is asked again here: if it changed after Render, points and lines made for the old
    // mode are not drawn.
    if (mode != kRenderPoint || m == 0) return;
    const CRenderVertex& v = m_vertices[size_t(static_cast<const CRenderPoint&>(primitive).vertex)];
    // Points go to whole pixels, while lines below keep the fraction of their ends.
    DrawPixelBlended(target, v.screenX / 65536, v.screenY / 65536, wire, &clip, blend);
    return;
  }
  if (primitive.GetKind() == CRenderPrimitive::kLine) {
    if ((mode != kRenderSharpWire && mode != kRenderFineWire) || m == 0) return;
    const auto& line = static_cast<const CRenderLine&>(primitive);
    const CRenderVertex& a = m_vertices[size_t(line.vertices[0])];
    const CRenderVertex& b = m_vertices[size_t(line.vertices[1])];
    DrawLineBlended(target, a.screenX / 65536.0, a.screenY / 65536.0, b.screenX / 65536.0, b.screenY / 65536.0, wire,
                    &clip, blend, mode == kRenderFineWire);
    return;
  }
  const auto& polygon = static_cast<const CRenderPolygon&>(primitive);
  // Polygon and mesh alpha multiplied; the 1 added lets a polygon alpha of 255 pass the mesh's
  // alpha unchanged. Polygon alpha 127 with mesh alpha 128 gives 128 * 128 >> 8 = 64.
  const int32_t opacity = int32_t((((polygon.litColour >> 24) + 1) * uint32_t(m)) >> 8);
  if (opacity == 0 || (polygon.textured && !polygon.picture)) return;
  if (mode == kRenderPlane) FillPlane(target, clip, polygon, opacity);
  if (mode == kRenderFlat) FillFlat(target, clip, polygon, opacity);
  if (mode == kRenderGlow) FillGlow(target, clip, polygon, opacity);
}

// Lighting plays no part here: a plain polygon takes the surface's base colour and a textured one
// the picture's own colours.
void CRenderer3D::FillPlane(CImage32& target, const CIntRect& clip, const CRenderPolygon& polygon,
                            int32_t alpha) const {
  const CFillCorners k = CornersOf(m_vertices, polygon);
  const auto blend = BlendMode(polygon.mesh->m_blendMode);
  if (!polygon.textured) {
    const uint32_t colour = (uint32_t(alpha) << 24) | (polygon.baseColour & 0xFFFFFF);
    FillSpansColor(target, k.p[0], k.p[1], k.p[2], k.p[3], &clip, colour, blend);
  } else if (polygon.mesh->m_smoothSampling) {
    FillSpansTexturedSmooth(target, k.p[0], k.p[1], k.p[2], k.p[3], &clip, *polygon.picture, k.t[0], k.t[1], k.t[2],
                            k.t[3], alpha, blend);
  } else {
    FillSpansTextured(target, k.p[0], k.p[1], k.p[2], k.p[3], &clip, *polygon.picture, k.t[0], k.t[1], k.t[2], k.t[3],
                      alpha, blend);
  }
}

void CRenderer3D::FillFlat(CImage32& target, const CIntRect& clip, const CRenderPolygon& polygon,
                           int32_t alpha) const {
  const uint32_t lit = polygon.litColour & 0xFFFFFF;
  // Full white as a tint changes nothing. A plain polygon loses nothing either, since the product
  // reaches white only when the base colour is white too.
  if (lit == 0xFFFFFF) {
    FillPlane(target, clip, polygon, alpha);
    return;
  }
  const CFillCorners k = CornersOf(m_vertices, polygon);
  const auto blend = BlendMode(polygon.mesh->m_blendMode);
  const uint32_t colour = (uint32_t(alpha) << 24) | lit;
  if (!polygon.textured) {
    FillSpansColor(target, k.p[0], k.p[1], k.p[2], k.p[3], &clip, colour, blend);
  } else {
    FillSpansTexturedTinted(target, k.p[0], k.p[1], k.p[2], k.p[3], &clip, *polygon.picture, k.t[0], k.t[1], k.t[2],
                            k.t[3], colour, blend);
  }
}

// The corner colours carry the lighting and have a full top byte, so the opacity is passed
// separately.
void CRenderer3D::FillGlow(CImage32& target, const CIntRect& clip, const CRenderPolygon& polygon,
                           int32_t alpha) const {
  const CFillCorners k = CornersOf(m_vertices, polygon);
  const auto blend = BlendMode(polygon.mesh->m_blendMode);
  if (!polygon.textured) {
    FillSpansColorShaded(target, k.p[0], k.p[1], k.p[2], k.p[3], &clip, k.c[0], k.c[1], k.c[2], k.c[3], alpha, blend);
  } else {
    FillSpansTexturedShaded(target, k.p[0], k.p[1], k.p[2], k.p[3], &clip, *polygon.picture, k.t[0], k.t[1], k.t[2],
                            k.t[3], k.c[0], k.c[1], k.c[2], k.c[3], alpha, blend);
  }
}

// Walks the draw list backwards, so the polygon drawn last answers first. Points and lines are
// never hit. A piece left by clipping reports the index of the mesh polygon it came from.
std::optional<CHit3D> CRenderer3D::HitTest(double x, double y, bool force) const {
  for (auto it = m_drawList.rbegin(); it != m_drawList.rend(); ++it) {
    if ((*it)->GetKind() != CRenderPrimitive::kPolygon) continue;
    const auto& polygon = static_cast<const CRenderPolygon&>(**it);
    if (IsHit(polygon, x, y, force)) return CHit3D{polygon.mesh, polygon.polygonIndex};
  }
  return std::nullopt;
}

bool CRenderer3D::IsHit(const CRenderPolygon& polygon, double x, double y, bool force) const {
  const CMesh3D& mesh = *polygon.mesh;
  // force overrides the mesh's hit detail setting but not its alpha or enabled state: a mesh with
  // alpha 63 or less is never hit.
  if ((!force && mesh.m_hitDetail == kHit3DNone) || mesh.m_alpha <= 63 || !mesh.m_enabled) return false;
  const CIntPoint p{TruncToInt(x * 65536), TruncToInt(y * 65536)};
  const auto corner = [&](int i) { return ScreenOf(m_vertices[size_t(polygon.vertices[i])]); };
  bool inside = IsInsideTriangle(p, corner(0), corner(1), corner(2));
  // The second half of a quad, sharing the diagonal 0-2 with the first.
  if (!inside && polygon.vertexCount == 4) inside = IsInsideTriangle(p, corner(0), corner(2), corner(3));
  if (!inside) return false;
  // Normal detail is content with the outline; finer detail, or force, goes on to the texel.
  if (!force && mesh.m_hitDetail == kHit3DNormal) return true;
  return HitTexel(polygon, x, y);
}

// Finds the texel under the point by interpolating along the polygon's left and right edges on
// that row, then between the two crossings.
bool CRenderer3D::HitTexel(const CRenderPolygon& polygon, double x, double y) const {
  if (!polygon.textured) return true;
  if (!polygon.picture) return false;
  const CImage32& picture = *polygon.picture;
  if (!picture.HasAlpha()) return true;
  CTexelCorner c[4];
  for (int i = 0; i < polygon.vertexCount; ++i) {
    const CRenderVertex& v = m_vertices[size_t(polygon.vertices[i])];
    c[i] = {double(v.screenX), double(v.screenY), polygon.u[i], polygon.v[i]};
  }
  const double px = x * 65536;
  const double py = y * 65536;
  const CEdgeCrossing left = FindScanlineEdge(c, polygon.vertexCount, px, py, true);
  const CEdgeCrossing right = FindScanlineEdge(c, polygon.vertexCount, px, py, false);
  // Crossings at the same x leave no width to interpolate over and would divide by zero below.
  if (!left.found || !right.found || right.x == left.x) return false;
  // With crossings at 10 and 30 and the point at 15, s is 0.25; texels running from 0 to 64 then
  // give 16.
  const double s = (px - left.x) / (right.x - left.x);
  const int32_t tx = TruncToInt((left.u + s * (right.u - left.u)) / 65536);
  const int32_t ty = TruncToInt((left.v + s * (right.v - left.v)) / 65536);
  if (!picture.GetRect().Contains(tx, ty)) return false;
  const uint32_t a = picture.GetPixel(tx, ty) >> 24;
  // Texel and mesh alpha count together and must exceed 64: an opaque texel on a mesh with alpha
  // 64 gives 256 * 64 >> 8 = 64 and misses, while alpha 65 hits.
  return (((a + 1) * uint32_t(polygon.mesh->m_alpha)) >> 8) > 64;
}

}  // namespace kvq
