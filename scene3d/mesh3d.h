#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scene3d/scene_node3d.h"

namespace kvq {

class CFilePath;
class CNodeBase;
class CImage32;

struct CMeshPoint {
  CVector3 position;
  CVector3 normal;  // sum of the unit normals of its polygons until NormalizeNormals
  int32_t useCount = 0;
  bool used = false;  // marked by the renderer's back-face pass
};

struct CMeshPolygon {
  int32_t surface = 0;
  int32_t vertexCount = 3;
  int32_t vertices[4] = {0, 0, 0, 0};
  CVector3 normal;
  double u[4] = {0, 0, 0, 0};
  double v[4] = {0, 0, 0, 0};
  bool visible = false;
};

struct CMeshSurface {
  uint32_t colour = 0;  // 0xAARRGGBB; the alpha byte scales the opacity
  double luminosity = 0;
  double diffuse = 0;
  double specular = 0;
  double spareFactor = 0;
  double transparency = 0;
  bool hasImage = false;
  int32_t imageIndex = 0;
  int32_t projection = 2;  // 0 planar, 1 cylindrical, 2 spherical
  int32_t axis = 2;        // 0 X, 1 Y, 2 Z
  CVector3 textureCentre;
};

// Render modes of a mesh and of the renderer.
enum RenderMode3D : int32_t {
  kRenderDefault = 1,
  kRenderPoint = 2,
  kRenderSharpWire = 3,
  kRenderFineWire = 4,
  kRenderPlane = 5,
  kRenderFlat = 6,
  kRenderGlow = 7,
};

// How closely a mesh answers hit tests.
enum HitDetail3D : int32_t { kHit3DNone = 1, kHit3DNormal = 2, kHit3DDetail = 3 };

// A scene object with points, polygons of three or four corners, named
// surfaces and the pictures its surfaces map onto the polygons.
class CMesh3D : public CSceneNode3D {
 public:
  // Image entries beyond this count are refused: files name them by number.
  static constexpr int32_t kMaxImages = 4096;

  CMesh3D() = default;
  ~CMesh3D() override;

  int32_t GetPointCount() const override { return int32_t(m_points.size()); }
  int32_t GetPolygonCount() const override { return int32_t(m_polygons.size()); }
  int32_t GetKind() const override { return 2; }
  void CollectInRect(const CIntRect& rect, std::vector<CMesh3D*>& list) override;
  int32_t GetImageCount() const { return int32_t(m_images.size()); }

  void AddPoint(double x, double y, double z);
  void SetPoint(int32_t index, double x, double y, double z);
  // The new polygon, which the caller may change until the next one is
  // added; null (nothing added) when a corner names no point.
  CMeshPolygon* AddTriangle(int32_t a, int32_t b, int32_t c);
  CMeshPolygon* AddQuad(int32_t a, int32_t b, int32_t c, int32_t d);
  void ResetPoints(int32_t count);
  void ResetPolygons(int32_t count);
  void NormalizeNormals();
  bool IsValidPolygon(const CMeshPolygon& polygon) const;

  void AddSurface(const std::string& name);
  // A name not yet known maps to surface 0, which is made when the mesh has none.
  CMeshSurface& GetSurface(const std::string& name);
  int32_t GetSurfaceIndex(const std::string& name);
  // The polygon's surface; one with the initial values when its index names none.
  const CMeshSurface& SurfaceOf(const CMeshPolygon& polygon) const;

  // Indices outside 0 to kMaxImages - 1 are ignored.
  void SetImage(int32_t index, const CFilePath& path);
  void ClearImage(int32_t index);
  CImage32* GetImage(int32_t index) const;
  void ApplyImageMaps();

  std::vector<CMeshPoint>& Points() { return m_points; }
  const std::vector<CMeshPoint>& Points() const { return m_points; }
  std::vector<CMeshPolygon>& Polygons() { return m_polygons; }
  const std::vector<CMeshPolygon>& Polygons() const { return m_polygons; }
  std::vector<CMeshSurface>& Surfaces() { return m_surfaces; }
  const std::vector<CMeshSurface>& Surfaces() const { return m_surfaces; }
  const std::map<std::string, int32_t>& SurfaceNames() const { return m_surfaceNames; }

  int32_t m_renderMode = kRenderDefault;
  int32_t m_blendMode = 1;
  bool m_smoothSampling = false;
  int32_t m_alpha = 255;
  bool m_backFaceCulling = true;
  bool m_twoSidedLighting = false;
  CNodeBase* m_owner = nullptr;  // the 3D node that made the mesh
  int32_t m_hitDetail = kHit3DNone;
  CDoubleRect m_projectedRect;

 private:
  CMeshPolygon* AddPolygon(int32_t count, const int32_t* indices);
  bool GrowImagesFor(int32_t index);
  void ReleaseImageAt(int32_t index);
  void MapCorner(const CMeshSurface& surface, CMeshPolygon& polygon, int corner) const;

  std::vector<CMeshPoint> m_points;
  std::vector<CMeshPolygon> m_polygons;
  std::map<std::string, int32_t> m_surfaceNames;
  std::vector<CMeshSurface> m_surfaces;
  std::vector<CImage32*> m_images;
};

// LightWave's angle conventions, in radians.
double HeadingOf(double x, double z);
void XyzToHeadingPitch(double x, double y, double z, double& heading, double& pitch);

}  // namespace kvq
