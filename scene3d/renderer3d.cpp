/*
 * Turns a tree of scene nodes into the sorted points, lines and polygons that drawing and hit
 * testing walk. Render combines the view, projection and viewport matrices, then visits the nodes
 * from the root down. Each shown mesh has its facing polygons marked, its points transformed into
 * the shared vertex list and its primitives made, in that order, because the marks steer the later
 * steps. Render appends to the vertex and primitive lists, so Clear has to come before it in a new
 * frame. The draw list points into the primitive lists and holds good only until they change.
 */
#include "scene3d/renderer3d.h"

#include <algorithm>
#include <cmath>

#include "foundation/error_box.h"
#include "graphics/image32.h"
#include "scene3d/camera_matrices.h"
#include "scene3d/render_colours.h"

namespace kvq {

namespace {

constexpr int kRendererFileCode = 10096;
constexpr int kTooManyVerticesLine = 872;

// Reads the matrix as one run of sixteen doubles, so m00 has to stay its first element with the
// others directly behind it.
bool IsFinite(const CMatrix4& m) {
  const double* e = &m.m00;
  return std::all_of(e, e + 16, [](double v) { return std::isfinite(v); });
}

// 16.16 fixed point of a screen or texel position, held to the 32-bit range.
int32_t ToFixed(double v) { return TruncToInt(v * 65536); }

// The leftmost matrix is applied first. The viewport is left out because the winding test wants
// positions from before that step.
CMatrix4 ViewProjection(const CMatrix4& world, const CMatrix4& view, const CMatrix4& projection) {
  return MultiplyMatrix4(MultiplyMatrix4(world, view), projection);
}

// Twice the signed area of the projected corners: negative when they run
// clockwise seen by the camera. With a corner at or behind the camera the
// division would flip the winding; the determinant of (x, y, w) keeps it.
double ProjectedWinding(const CVector4 (&q)[3]) {
  const bool inFront = q[0].w >= CRenderer3D::kMinimumW && q[1].w >= CRenderer3D::kMinimumW &&
                       q[2].w >= CRenderer3D::kMinimumW;
  if (inFront) {
    const double x0 = q[0].x / q[0].w, y0 = q[0].y / q[0].w;
    const double x1 = q[1].x / q[1].w, y1 = q[1].y / q[1].w;
    const double x2 = q[2].x / q[2].w, y2 = q[2].y / q[2].w;
    // Corners (0,0), (0,1), (1,0) with y up run clockwise and give 0 * -1 - 1 * 1 = -1.
    return (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1);
  }
  return q[0].x * (q[1].y * q[2].w - q[1].w * q[2].y) - q[0].y * (q[1].x * q[2].w - q[1].w * q[2].x) +
         q[0].w * (q[1].x * q[2].y - q[1].y * q[2].x);
}

// A transparency outside 0 to 1 (files may hold any) is held to a byte.
uint32_t PolygonAlpha(const CMeshSurface& surface) {
  // The 1 added makes full opacity 256, so the shift by 8 loses nothing: transparency 0 and colour
  // alpha 255 give 255, transparency 0.5 gives 128 * 255 >> 8 = 127. The 64-bit type leaves room
  // for the product when the transparency is far out of range.
  const int64_t opacity = 1 + int64_t(TruncToInt((1 - surface.transparency) * 255));
  return uint32_t(std::clamp<int64_t>((opacity * int64_t(surface.colour >> 24)) >> 8, 0, 255));
}

void IncludePoint(CDoubleRect& r, double x, double y) {
  // An empty rectangle starts as a one-unit box at the first point. Adding (10,5) and then (14,9)
  // gives 10 to 11 by 5 to 6, then 10 to 14 by 5 to 9.
  if (r.top >= r.bottom || r.left >= r.right) {
    r = {x, y, x + 1, y + 1};
    return;
  }
  if (x < r.left) {
    r.left = x;
  } else if (x > r.right) {
    r.right = x;
  }
  if (y < r.top) {
    r.top = y;
  } else if (y > r.bottom) {
    r.bottom = y;
  }
}

}  // namespace

// One corner of a polygon primitive: its vertex and texture position.
struct CRenderer3D::CCorner {
  // An index into m_vertices, so corners made by clipping and the mesh's own are handled alike.
  int32_t vertex = 0;
  // A fraction of the picture's size here; AddPolygonPrimitive turns it into texels.
  double u = 0;
  double v = 0;
};

// Traverse passes the shown state down from the root, so a hidden root would hide the whole scene.
CRenderer3D::CRenderer3D() { m_root.m_shown = true; }

CRenderer3D::~CRenderer3D() = default;

// Empties both lists as well as making room. The draw list is left alone and may still point at
// the old polygons, so Render has to run before the next Draw or HitTest.
void CRenderer3D::Reserve() {
  m_vertices.clear();
  m_polygons.clear();
  m_vertices.reserve(1024);
  m_polygons.reserve(1024);
}

// The draw list goes together with the primitives it points to. Swapping with empty vectors also
// gives up their memory, so room made by Reserve for polygons lasts only if Reserve is called
// after this.
void CRenderer3D::Clear() {
  m_projectedRect.Clear();
  m_vertices.clear();
  m_drawList.clear();
  std::vector<CRenderPoint>().swap(m_points);
  std::vector<CRenderLine>().swap(m_lines);
  std::vector<CRenderPolygon>().swap(m_polygons);
}

void CRenderer3D::AddNode(CSceneNode3D* node) { m_root.AddChild(node); }

bool CRenderer3D::RemoveNode(CSceneNode3D* node) { return m_root.RemoveChild(node); }

void CRenderer3D::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Only noted here; CanProject reads it and keeps Render from making primitives.
  m_emptyViewport = width <= 0 || height <= 0;
  m_viewport = MakeViewportMatrix(x, y, width, height, 0, 1);
}

void CRenderer3D::SetOrtho(double width, double height, double nearZ, double farZ) {
  m_projection = MakeOrthoMatrix(width, height, nearZ, farZ);
}

void CRenderer3D::SetPerspective(double nearZ, double farZ, double fov, double aspect) {
  m_projection = MakePerspectiveMatrix(nearZ, farZ, fov, aspect);
}

void CRenderer3D::SetLookAt(const CVector3& eye, const CVector3& target, const CVector3& up) {
  // With the eye on the target there is no viewing direction to build the matrix from; CanProject
  // checks this flag.
  m_eyeOnTarget = !(eye != target);
  m_view = MakeLookAtMatrix(eye, target, up);
}

// The setters only store their values, so Render and UpdateTransforms both start here to bring the
// unit light and the combined matrix up to date.
void CRenderer3D::PrepareFrame() {
  m_unitLight = m_lightDirection;
  m_unitLight.Normalize();
  m_combined = MultiplyMatrix4(MultiplyMatrix4(m_view, m_projection), m_viewport);
}

// A matrix element that is infinite or NaN would spread into the vertices and the depths they are
// sorted by.
bool CRenderer3D::CanProject() const { return !m_emptyViewport && !m_eyeOnTarget && IsFinite(m_combined); }

// Refreshes world matrices and the projected origins of meshes without making primitives. The
// children start from identity, so the root's local matrix takes no part.
void CRenderer3D::UpdateTransforms() {
  PrepareFrame();
  CMatrix4 identity;
  for (auto& child : m_root.GetChildren()) UpdateNode(*child, identity);
  m_root.m_worldMatrix = identity;
}

void CRenderer3D::UpdateNode(CSceneNode3D& node, const CMatrix4& parent) {
  node.m_worldMatrix = MultiplyMatrix4(node.GetLocalMatrix(), parent);
  // Kind 2 is the one that Traverse casts to CMesh3D.
  if (node.GetKind() == 2) ProjectOrigin(node, MultiplyMatrix4(node.m_worldMatrix, m_combined));
  for (auto& child : node.GetChildren()) UpdateNode(*child, node.m_worldMatrix);
}

void CRenderer3D::ProjectOrigin(CSceneNode3D& node, const CMatrix4& full) const {
  const CVector4 o = TransformHomogeneous({0, 0, 0, 1}, full);
  // z stays undivided by w, the same measure as the vertices' projected z, so a sort group's root
  // can be compared with the depth of a primitive outside the group.
  node.m_projectedOrigin.Set(o.x / o.w, o.y / o.w, o.z);
}

void CRenderer3D::Render() {
  m_root.DeleteRemoved();
  PrepareFrame();
  if (CanProject()) Traverse(m_root, CMatrix4(), true);
  // Runs even when nothing could be projected, since it also rebuilds the draw list and empties
  // the duplicate checks.
  SortDrawList();
}

// Matrices and origins are refreshed for hidden nodes too, as a hidden node may have an origin
// that others are sorted by; only the geometry is skipped. A hidden node hides everything below
// it.
void CRenderer3D::Traverse(CSceneNode3D& node, const CMatrix4& parent, bool shown) {
  node.m_worldMatrix = MultiplyMatrix4(node.GetLocalMatrix(), parent);
  const CMatrix4 full = MultiplyMatrix4(node.m_worldMatrix, m_combined);
  ProjectOrigin(node, full);
  shown = shown && node.m_shown;
  if (node.GetKind() == 2 && shown) {
    auto& mesh = static_cast<CMesh3D&>(node);
    MarkFacingPolygons(mesh, ViewProjection(node.m_worldMatrix, m_view, m_projection));
    // Taken before the mesh's points are appended: with base 100, point 3 of this mesh becomes
    // vertex 103.
    const auto base = int32_t(m_vertices.size());
    TransformPoints(mesh, full);
    MakePrimitives(mesh, base, node.m_worldMatrix);
  }
  for (auto& child : node.GetChildren()) Traverse(*child, node.m_worldMatrix, shown);
}

// Sets marks but never clears them: TransformPoints resets the used marks and MakePrimitives the
// visible ones, so each frame starts with none set.
void CRenderer3D::MarkFacingPolygons(CMesh3D& mesh, const CMatrix4& m) const {
  auto& points = mesh.Points();
  for (CMeshPolygon& polygon : mesh.Polygons()) {
    if (!mesh.IsValidPolygon(polygon)) continue;
    if (mesh.m_backFaceCulling) {
      CVector4 q[3];
      for (int i = 0; i < 3; ++i) {
        const CVector3& p = points[size_t(polygon.vertices[i])].position;
        q[i] = TransformHomogeneous({p.x, p.y, p.z, 1}, m);
      }
      // The first three corners decide for a quad as well. Written as a negation so that a NaN is
      // culled along with zero area.
      if (!(ProjectedWinding(q) < 0)) continue;
    }
    polygon.visible = true;
    for (int i = 0; i < polygon.vertexCount; ++i) points[size_t(polygon.vertices[i])].used = true;
  }
}

void CRenderer3D::TransformPoints(CMesh3D& mesh, const CMatrix4& full) {
  mesh.m_projectedRect.Clear();
  for (CMeshPoint& point : mesh.Points()) {
    CRenderVertex vertex;
    vertex.mesh = &mesh;
    if (point.used) {
      const CVector3& p = point.position;
      const CVector4 h = TransformHomogeneous({p.x, p.y, p.z, 1}, full);
      vertex.projected.Set(h.x, h.y, h.z);
      vertex.w = h.w;
      vertex.normal = point.normal;
      vertex.screenX = ToFixed(h.x / h.w);
      vertex.screenY = ToFixed(h.y / h.w);
      // A point behind the limit keeps its undivided position for clipping but must not stretch
      // the bounds, as its quotient is meaningless.
      if (h.w >= kMinimumW) {
        IncludePoint(mesh.m_projectedRect, h.x / h.w, h.y / h.w);
        IncludePoint(m_projectedRect, h.x / h.w, h.y / h.w);
      }
      point.used = false;
    }
    // Unused points get a vertex too; leaving them out would shift the indices that MakePrimitives
    // computes from base.
    m_vertices.push_back(vertex);
  }
}

int32_t CRenderer3D::ModeOf(const CMesh3D& mesh) const {
  return mesh.m_renderMode == kRenderDefault ? m_renderMode : mesh.m_renderMode;
}

void CRenderer3D::MakePrimitives(CMesh3D& mesh, int32_t base, const CMatrix4& world) {
  CVector3 light = m_unitLight;
  // The light is brought into the mesh's own space once, which spares transforming every normal.
  // It is made unit length again because a scaled world matrix changes its length.
  light.InverseTransformDirection(world);
  light.Normalize();
  auto& polygons = mesh.Polygons();
  for (size_t i = 0; i < polygons.size(); ++i) {
    CMeshPolygon& polygon = polygons[i];
    if (!polygon.visible) continue;
    polygon.visible = false;
    const int32_t mode = ModeOf(mesh);
    if (mode == kRenderPoint) {
      MakePointPrimitives(mesh, polygon, base);
    } else if (mode == kRenderSharpWire || mode == kRenderFineWire) {
      MakeLinePrimitives(mesh, polygon, base);
    } else {
      MakePolygonPrimitives(mesh, polygon, int32_t(i), base, light);
    }
  }
}

void CRenderer3D::MakePointPrimitives(CMesh3D& mesh, const CMeshPolygon& polygon, int32_t base) {
  // Vertices are added mesh by mesh, so the marks grow along with them; new entries start as
  // false.
  if (m_vertexHasPoint.size() < m_vertices.size()) m_vertexHasPoint.resize(m_vertices.size(), false);
  for (int i = 0; i < polygon.vertexCount; ++i) {
    const int32_t index = base + polygon.vertices[i];
    const CRenderVertex& vertex = m_vertices[size_t(index)];
    // Polygons that share a corner give one point between them. A point behind the limit is
    // dropped, as there is nothing to clip it to.
    if (m_vertexHasPoint[size_t(index)] || vertex.w < kMinimumW) continue;
    m_vertexHasPoint[size_t(index)] = true;
    CRenderPoint point;
    point.vertex = index;
    point.depth = vertex.projected.z;
    point.mesh = &mesh;
    point.order = uint32_t(m_points.size());
    m_points.push_back(point);
  }
}

void CRenderer3D::MakeLinePrimitives(CMesh3D& mesh, const CMeshPolygon& polygon, int32_t base) {
  const int n = polygon.vertexCount;
  // The remainder closes the outline: a triangle gives 0-1, 1-2 and 2-0.
  for (int i = 0; i < n; ++i) MakeLine(mesh, base + polygon.vertices[i], base + polygon.vertices[(i + 1) % n]);
}

// A line once per pair of vertices, whichever way round; the part behind the
// camera is cut off.
void CRenderer3D::MakeLine(CMesh3D& mesh, int32_t a, int32_t b) {
  // The smaller index goes in the upper half, so 7-3 and 3-7 share one key. Indices run through
  // the whole frame, so lines of different meshes cannot collide.
  const uint64_t key = (uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b));
  if (!m_lineKeys.insert(key).second) return;
  const double wa = m_vertices[size_t(a)].w;
  const double wb = m_vertices[size_t(b)].w;
  if (wa < kMinimumW && wb < kMinimumW) return;
  // Measured from the visible end: with wb = 1 and wa = -1 the share is about 0.4995, which puts
  // the new vertex at w = kMinimumW. At most one of these two cuts happens, since a line with both
  // ends behind has already returned.
  if (wa < kMinimumW) a = AddClippedVertex(m_vertices[size_t(b)], m_vertices[size_t(a)], (wb - kMinimumW) / (wb - wa));
  if (wb < kMinimumW) b = AddClippedVertex(m_vertices[size_t(a)], m_vertices[size_t(b)], (wa - kMinimumW) / (wa - wb));
  CRenderLine line;
  line.vertices[0] = a;
  line.vertices[1] = b;
  line.depth = (m_vertices[size_t(a)].projected.z + m_vertices[size_t(b)].projected.z) / 2;
  line.mesh = &mesh;
  line.order = uint32_t(m_lines.size());
  m_lines.push_back(line);
}

// The vertex at t of the way from a to b (in homogeneous space).
int32_t CRenderer3D::AddClippedVertex(const CRenderVertex& a, const CRenderVertex& b, double t) {
  const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
  CRenderVertex v;
  v.projected.Set(lerp(a.projected.x, b.projected.x), lerp(a.projected.y, b.projected.y),
                  lerp(a.projected.z, b.projected.z));
  v.w = lerp(a.w, b.w);
  v.normal.Set(lerp(a.normal.x, b.normal.x), lerp(a.normal.y, b.normal.y), lerp(a.normal.z, b.normal.z));
  // Blending shortens a normal: halfway between two at right angles it has length 0.71.
  v.normal.Normalize();
  v.screenX = ToFixed(v.projected.x / v.w);
  v.screenY = ToFixed(v.projected.y / v.w);
  v.mesh = a.mesh;
  // a and b may refer into m_vertices, and this call can move its storage, so neither may be read
  // afterwards.
  m_vertices.push_back(v);
  return int32_t(m_vertices.size() - 1);
}

void CRenderer3D::MakePolygonPrimitives(CMesh3D& mesh, const CMeshPolygon& polygon, int32_t index, int32_t base,
                                        const CVector3& light) {
  // The array below has room for four corners, so the count is checked before it is filled.
  if (polygon.vertexCount > 4) {
    RaiseFatalInternalError(kRendererFileCode, kTooManyVerticesLine);
  }
  CCorner corners[4];
  bool inFront = true;
  for (int i = 0; i < polygon.vertexCount; ++i) {
    corners[i] = {base + polygon.vertices[i], polygon.u[i], polygon.v[i]};
    inFront = inFront && m_vertices[size_t(corners[i].vertex)].w >= kMinimumW;
  }
  if (inFront) {
    AddPolygonPrimitive(mesh, polygon, index, corners, polygon.vertexCount, light);
    return;
  }
  // Clipped to w >= kMinimumW one triangle at a time, so each keeps at most four corners.
  const int triangles = polygon.vertexCount - 2;
  // The triangles fan out from corner 0: a quad gives 0-1-2 and 0-2-3.
  for (int t = 0; t < triangles; ++t) {
    const CCorner in[3] = {corners[0], corners[t + 1], corners[t + 2]};
    CCorner out[4];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
      const CCorner& c = in[i];
      const CCorner& n = in[(i + 1) % 3];
      const double wc = m_vertices[size_t(c.vertex)].w;
      const double wn = m_vertices[size_t(n.vertex)].w;
      // One corner behind the limit leaves four corners, two leave three, and three leave none, so
      // nothing is added.
      if (wc >= kMinimumW) out[count++] = c;
      if ((wc >= kMinimumW) != (wn >= kMinimumW)) {
        // The two ends lie on opposite sides of the limit, so the divisor is not zero and s falls
        // between 0 and 1 whichever end is hidden.
        const double s = (wc - kMinimumW) / (wc - wn);
        const int32_t v = AddClippedVertex(m_vertices[size_t(c.vertex)], m_vertices[size_t(n.vertex)], s);
        out[count++] = {v, c.u + (n.u - c.u) * s, c.v + (n.v - c.v) * s};
      }
    }
    if (count >= 3) AddPolygonPrimitive(mesh, polygon, index, out, count, light);
  }
}

void CRenderer3D::AddPolygonPrimitive(CMesh3D& mesh, const CMeshPolygon& polygon, int32_t index,
                                      const CCorner* corners, int count, const CVector3& light) {
  const CMeshSurface& surface = mesh.SurfaceOf(polygon);
  CRenderPolygon primitive;
  primitive.vertexCount = count;
  primitive.baseColour = surface.colour;
  primitive.polygonIndex = index;
  primitive.mesh = &mesh;
  const uint32_t alpha = PolygonAlpha(surface);
  // Glow lights each corner by its own normal; the other modes light the polygon once by its face
  // normal.
  if (ModeOf(mesh) == kRenderGlow) {
    for (int i = 0; i < count; ++i) {
      const CVector3& normal = m_vertices[size_t(corners[i].vertex)].normal;
      primitive.vertexColours[i] = 0xFF000000u | MultiplyColours(surface.colour, LightColour(mesh, surface, normal, light));
    }
    primitive.litColour = alpha << 24;
  } else {
    primitive.litColour = (alpha << 24) | MultiplyColours(surface.colour, LightColour(mesh, surface, polygon.normal, light));
  }
  CImage32* picture = surface.hasImage ? mesh.GetImage(surface.imageIndex) : nullptr;
  // Stays true when the image is missing, so that DrawPrimitive leaves the polygon out instead of
  // filling it with plain colour.
  primitive.textured = surface.hasImage;
  primitive.picture = picture;
  double depth = 0;
  for (int i = 0; i < count; ++i) {
    primitive.vertices[i] = corners[i].vertex;
    depth += m_vertices[size_t(corners[i].vertex)].projected.z;
    if (picture) {
      // u = 0.5 on a picture 64 wide gives 32 * 65536, texel 32.
      primitive.u[i] = corners[i].u * picture->GetWidth() * 65536;
      primitive.v[i] = corners[i].v * picture->GetHeight() * 65536;
    }
  }
  // The mean depth of the corners stands for the whole polygon, since primitives are sorted whole
  // and not per pixel.
  primitive.depth = depth / count;
  primitive.order = uint32_t(m_polygons.size());
  m_polygons.push_back(primitive);
}

uint32_t CRenderer3D::LightColour(const CMesh3D& mesh, const CMeshSurface& surface, const CVector3& normal,
                                  const CVector3& light) const {
  double k = normal.Dot(light);
  // A face turned from the light gets the ambient colour alone, unless the mesh is lit from both
  // sides. With k = 0.5, white light adds 127 to each channel, so ambient 0x7D8080 becomes
  // 0xFCFFFF.
  if (k < 0) k = mesh.m_twoSidedLighting ? -k : 0;
  k = std::clamp(k * surface.diffuse, 0.0, 1.0);
  return AddColoursSaturated(m_ambient, ScaleColour(m_lightColour, k));
}

void CRenderer3D::SortDrawList() {
  m_drawList.clear();
  // Addresses are taken only now that all primitives exist, because a growing vector moves its
  // elements.
  for (auto& p : m_polygons) m_drawList.push_back(&p);
  for (auto& p : m_lines) m_drawList.push_back(&p);
  for (auto& p : m_points) m_drawList.push_back(&p);
  // A stable merge sort stays inside the list even where odd depths (NaN)
  // or sort groups leave the comparison less than a total order.
  std::stable_sort(m_drawList.begin(), m_drawList.end(), ComparePrimitives);
  // Both checks go by this frame's vertex indices, which mean other vertices in the next one.
  m_vertexHasPoint.clear();
  m_lineKeys.clear();
}

}  // namespace kvq
