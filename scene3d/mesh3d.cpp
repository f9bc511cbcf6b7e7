/*
 * Stores geometry, surfaces and pictures for a scene object and derives normals and texture
 * coordinates from them. Points have to exist before polygons, because adding a polygon reads
 * their positions and adds its normal to them. Once the polygons are in, the summed normals are
 * scaled to unit length, and when the surfaces are set the image maps give the corners their u and
 * v. Pictures are borrowed from the shared image cache and handed back when replaced, cleared or
 * destroyed with the mesh.
 */
#include "scene3d/mesh3d.h"

#include <cmath>
#include <numbers>

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "graphics/image_cache.h"

namespace kvq {

namespace {

constexpr int kMeshFileCode = 10092;
constexpr int kImageLoadLine = 209;
constexpr int kSphericalAxisLine = 345;
constexpr double kInverseTwoPi = 0.15915494309189535;
constexpr double kInversePi = 0.3183098861837907;

// The comparisons are strict, so rectangles that merely touch do not overlap: 0 to 10 and 10 to 20
// share nothing.
bool Overlaps(const CIntRect& a, const CIntRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CMesh3D::~CMesh3D() {
  for (CImage32* image : m_images) {
    // The pictures belong to the cache, so they are released there and not deleted.
    if (image) GetImageCache().ReleaseImage(image);
  }
}

void CMesh3D::CollectInRect(const CIntRect& rect, std::vector<CMesh3D*>& list) {
  // Returning before the base call also leaves out whatever that call would collect.
  if (!m_enabled) return;
  CSceneNode3D::CollectInRect(rect, list);
  if (Overlaps(m_projectedRect.ToIntRectOutward(), rect)) list.push_back(this);
}

void CMesh3D::AddPoint(double x, double y, double z) {
  CMeshPoint point;
  point.position.Set(x, y, z);
  m_points.push_back(point);
}

void CMesh3D::SetPoint(int32_t index, double x, double y, double z) {
  if (index < 0 || index >= GetPointCount()) return;
  m_points[size_t(index)].position.Set(x, y, z);
}

CMeshPolygon* CMesh3D::AddTriangle(int32_t a, int32_t b, int32_t c) {
  const int32_t indices[3] = {a, b, c};
  return AddPolygon(3, indices);
}

CMeshPolygon* CMesh3D::AddQuad(int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t indices[4] = {a, b, c, d};
  return AddPolygon(4, indices);
}

CMeshPolygon* CMesh3D::AddPolygon(int32_t count, const int32_t* indices) {
  CMeshPolygon polygon;
  polygon.vertexCount = count;
  for (int i = 0; i < count; ++i) polygon.vertices[i] = indices[i];
  // Checked before a point is read or changed, so a refused polygon leaves no trace in the normals
  // or use counts.
  if (!IsValidPolygon(polygon)) return nullptr;
  const CVector3& pa = m_points[size_t(indices[0])].position;
  const CVector3& pb = m_points[size_t(indices[1])].position;
  const CVector3& pc = m_points[size_t(indices[2])].position;
  // The first three corners decide the normal; a quad's fourth has no say. Corners (0, 0, 0), (1,
  // 0, 0), (1, 1, 0) give (0, 0, 1), and the reverse order flips the sign.
  polygon.normal = (pb - pa).Cross(pc - pb);
  polygon.normal.Normalize();
  for (int i = 0; i < count; ++i) {
    CMeshPoint& point = m_points[size_t(indices[i])];
    // The normal already has unit length, so large and small polygons weigh the same in the sum.
    point.normal += polygon.normal;
    ++point.useCount;
  }
  m_polygons.push_back(polygon);
  return &m_polygons.back();
}

bool CMesh3D::IsValidPolygon(const CMeshPolygon& polygon) const {
  if (polygon.vertexCount != 3 && polygon.vertexCount != 4) return false;
  for (int i = 0; i < polygon.vertexCount; ++i) {
    if (polygon.vertices[i] < 0 || polygon.vertices[i] >= GetPointCount()) return false;
  }
  return true;
}

void CMesh3D::ResetPoints(int32_t count) {
  m_points.clear();
  m_points.shrink_to_fit();
  // A negative count would turn into a huge size_t in the cast, so it reserves nothing.
  if (count > 0) m_points.reserve(size_t(count));
}

void CMesh3D::ResetPolygons(int32_t count) {
  m_polygons.clear();
  m_polygons.shrink_to_fit();
  if (count > 0) m_polygons.reserve(size_t(count));
}

void CMesh3D::NormalizeNormals() {
  for (CMeshPoint& point : m_points) {
    // Points that no polygon uses have no sum to scale and are left alone.
    if (point.useCount != 0) point.normal.Normalize();
  }
}

void CMesh3D::AddSurface(const std::string& name) {
  // The index is taken before the surface is added, so it names the new one. A repeated name moves
  // to the newest surface, and the older one can then be reached by index alone.
  m_surfaceNames[name] = int32_t(m_surfaces.size());
  m_surfaces.emplace_back();
}

CMeshSurface& CMesh3D::GetSurface(const std::string& name) {
  const int32_t index = GetSurfaceIndex(name);
  if (m_surfaces.empty()) m_surfaces.emplace_back();
  // The reference is good until a surface is next added, which may move the vector's contents.
  return m_surfaces[size_t(index)];
}

int32_t CMesh3D::GetSurfaceIndex(const std::string& name) {
  // A missing name is entered with index 0; a present one answers its index.
  return m_surfaceNames.try_emplace(name, 0).first->second;
}

const CMeshSurface& CMesh3D::SurfaceOf(const CMeshPolygon& polygon) const {
  static const CMeshSurface kDefaultSurface;
  if (polygon.surface < 0 || size_t(polygon.surface) >= m_surfaces.size()) return kDefaultSurface;
  return m_surfaces[size_t(polygon.surface)];
}

bool CMesh3D::GrowImagesFor(int32_t index) {
  if (index < 0 || index >= kMaxImages) return false;
  // Gaps are filled with null: index 5 in an empty list makes six entries.
  if (index >= GetImageCount()) m_images.resize(size_t(index) + 1, nullptr);
  return true;
}

void CMesh3D::ReleaseImageAt(int32_t index) {
  CImage32*& entry = m_images[size_t(index)];
  if (entry) GetImageCache().ReleaseImage(entry);
  entry = nullptr;
}

void CMesh3D::SetImage(int32_t index, const CFilePath& path) {
  if (!GrowImagesFor(index)) return;
  ReleaseImageAt(index);
  m_images[size_t(index)] = GetImageCache().Acquire(path, true, 1000);
  // A failed load is reported, but the entry stays in the list as null, so GetImage answers null
  // for it.
  if (!m_images[size_t(index)]) ShowLoadError(kMeshFileCode, kImageLoadLine, 0);
}

void CMesh3D::ClearImage(int32_t index) {
  if (GrowImagesFor(index)) ReleaseImageAt(index);
}

CImage32* CMesh3D::GetImage(int32_t index) const {
  if (index < 0 || index >= GetImageCount()) return nullptr;
  return m_images[size_t(index)];
}

void CMesh3D::ApplyImageMaps() {
  for (CMeshPolygon& polygon : m_polygons) {
    // The points may have been replaced since the polygon was added, so its corners are checked
    // again before they are looked up.
    if (!IsValidPolygon(polygon)) continue;
    const CMeshSurface& surface = SurfaceOf(polygon);
    if (!surface.hasImage) continue;
    for (int i = 0; i < polygon.vertexCount; ++i) MapCorner(surface, polygon, i);
  }
}

// One corner of an image map. A cylindrical map with an axis it does not know gives u = 1,
// v = 0; a spherical one is an internal error.
void CMesh3D::MapCorner(const CMeshSurface& surface, CMeshPolygon& polygon, int corner) const {
  const CVector3 d = m_points[size_t(polygon.vertices[corner])].position - surface.textureCentre;
  double& u = polygon.u[corner];
  double& v = polygon.v[corner];
  const bool knownAxis = surface.axis >= 0 && surface.axis <= 2;
  double h = 0;
  double p = 0;
  switch (surface.projection) {
    case 0:
      // The two coordinates across the axis are used directly, and 0.5 puts the texture centre in
      // the middle of the picture: an offset of 0.25 gives 0.75. One unit of space spans the whole
      // picture.
      u = (surface.axis == 0 ? d.z : d.x) + 0.5;
      v = (surface.axis == 1 ? d.z : d.y) + 0.5;
      return;
    case 1:
      if (!knownAxis) break;
      if (surface.axis == 0) h = HeadingOf(d.z, -d.y), v = 0.5 - d.x;
      if (surface.axis == 1) h = HeadingOf(-d.x, d.z), v = 0.5 - d.y;
      if (surface.axis == 2) h = HeadingOf(-d.x, -d.y), v = 0.5 - d.z;
      // A full turn spans the picture once, running backwards: heading 0 gives 1 and pi gives 0.5.
      // Headings go down to -pi/2, so u can reach 1.25.
      u = 1 - h * kInverseTwoPi;
      return;
    case 2:
      if (!knownAxis) RaiseFatalInternalError(kMeshFileCode, kSphericalAxisLine);
      if (surface.axis == 0) XyzToHeadingPitch(d.z, d.x, -d.y, h, p);
      if (surface.axis == 1) XyzToHeadingPitch(-d.x, d.y, d.z, h, p);
      if (surface.axis == 2) XyzToHeadingPitch(-d.x, d.z, -d.y, h, p);
      u = 1 - h * kInverseTwoPi;
      // Pitch runs from -pi/2 to pi/2, which maps to v from 1 down to 0.
      v = 0.5 - p * kInversePi;
      return;
    default:
      return;
  }
  u = 1;
  v = 0;
}

// The angle is measured from +z towards -x: (-1, 0) gives pi/2, (0, -1) gives pi and (1, 0) gives
// -pi/2. Results lie from -pi/2 up to, but not including, 3 pi/2.
double HeadingOf(double x, double z) {
  // Handled apart because the formulas below divide by z.
  if (z == 0) {
    if (x == 0) return 0;
    return x < 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  }
  if (z > 0) return -std::atan(x / z);
  // The quotient is the same for opposite directions, so the half turn tells them apart: (-1, 1)
  // gives pi/4 and (1, -1) gives 5 pi/4.
  return std::numbers::pi - std::atan(x / z);
}

void XyzToHeadingPitch(double x, double y, double z, double& heading, double& pitch) {
  if (x == 0 && z == 0) {
    heading = 0;
    pitch = y == 0 ? 0 : (y > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
    return;
  }
  heading = HeadingOf(x, z);
  const double r = std::sqrt(x * x + z * z);
  // Tiny values can get here although x or z is not 0, because their squares underflow: 1e-200
  // squared is 0.
  if (r == 0) {
    pitch = y >= 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    return;
  }
  pitch = std::atan(y / r);
}

}  // namespace kvq
