#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "foundation/point.h"
#include "graphics/int_rect.h"
#include "scene3d/mesh3d.h"
#include "scene3d/render_primitive.h"

// The software 3D renderer: transforms a scene of meshes, culls back faces,
// lights the polygons with one parallel light, sorts whole primitives back
// to front and fills them into a 32-bit picture in one of seven modes.
namespace kvq {

class CImage32;

struct CHit3D {
  CMesh3D* mesh = nullptr;
  int32_t polygonIndex = 0;
};

class CRenderer3D {
 public:
  // Corners nearer than this (w in homogeneous space) are clipped away: the
  // division by w would turn them inside out.
  static constexpr double kMinimumW = 1.0 / 1024;

  CRenderer3D();
  CRenderer3D(const CRenderer3D&) = delete;
  CRenderer3D& operator=(const CRenderer3D&) = delete;
  virtual ~CRenderer3D();

  void Reserve();
  void Clear();
  void AddNode(CSceneNode3D* node);
  bool RemoveNode(CSceneNode3D* node);

  void SetLightDirection(const CVector3& direction) { m_lightDirection = direction; }
  void SetLightColour(uint32_t colour) { m_lightColour = colour; }
  void SetAmbient(uint32_t colour) { m_ambient = colour; }
  void SetRenderMode(int32_t mode) { m_renderMode = mode; }
  int32_t GetRenderMode() const { return m_renderMode; }

  // A viewport without area or a camera on its target draws nothing.
  void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
  void SetOrtho(double width, double height, double nearZ, double farZ);
  void SetPerspective(double nearZ, double farZ, double fov, double aspect);
  void SetLookAt(const CVector3& eye, const CVector3& target, const CVector3& up);

  const CDoubleRect& GetBounds() const { return m_projectedRect; }
  void UpdateTransforms();
  void Render();
  void Draw(CImage32& target, const CIntRect& clip) const;
  // The polygon drawn last under the point (target pixels).
  std::optional<CHit3D> HitTest(double x, double y, bool force) const;
  // Whether the primitive's texel under the point is opaque enough to hit.
  bool HitTexel(const CRenderPolygon& polygon, double x, double y) const;

  CSceneNode3D& GetRoot() { return m_root; }
  const std::vector<CRenderVertex>& GetVertices() const { return m_vertices; }
  const std::vector<CRenderPoint>& GetPoints() const { return m_points; }
  const std::vector<CRenderLine>& GetLines() const { return m_lines; }
  const std::vector<CRenderPolygon>& GetPolygons() const { return m_polygons; }
  const std::vector<CRenderPrimitive*>& GetDrawList() const { return m_drawList; }
  const CMatrix4& GetViewportMatrix() const { return m_viewport; }
  const CMatrix4& GetProjectionMatrix() const { return m_projection; }
  const CMatrix4& GetViewMatrix() const { return m_view; }
  const CMatrix4& GetCombinedMatrix() const { return m_combined; }

 private:
  struct CCorner;

  void PrepareFrame();
  bool CanProject() const;
  void Traverse(CSceneNode3D& node, const CMatrix4& parent, bool shown);
  void UpdateNode(CSceneNode3D& node, const CMatrix4& parent);
  void ProjectOrigin(CSceneNode3D& node, const CMatrix4& full) const;
  void MarkFacingPolygons(CMesh3D& mesh, const CMatrix4& m) const;
  void TransformPoints(CMesh3D& mesh, const CMatrix4& full);
  void MakePrimitives(CMesh3D& mesh, int32_t base, const CMatrix4& world);
  void MakePointPrimitives(CMesh3D& mesh, const CMeshPolygon& polygon, int32_t base);
  void MakeLinePrimitives(CMesh3D& mesh, const CMeshPolygon& polygon, int32_t base);
  void MakeLine(CMesh3D& mesh, int32_t a, int32_t b);
  void MakePolygonPrimitives(CMesh3D& mesh, const CMeshPolygon& polygon, int32_t index, int32_t base,
                             const CVector3& light);
  void AddPolygonPrimitive(CMesh3D& mesh, const CMeshPolygon& polygon, int32_t index, const CCorner* corners,
                           int count, const CVector3& light);
  int32_t AddClippedVertex(const CRenderVertex& a, const CRenderVertex& b, double t);
  uint32_t LightColour(const CMesh3D& mesh, const CMeshSurface& surface, const CVector3& normal,
                       const CVector3& light) const;
  void SortDrawList();
  int32_t ModeOf(const CMesh3D& mesh) const;
  void DrawPrimitive(CImage32& target, const CIntRect& clip, const CRenderPrimitive& primitive) const;
  void FillPlane(CImage32& target, const CIntRect& clip, const CRenderPolygon& polygon, int32_t alpha) const;
  void FillFlat(CImage32& target, const CIntRect& clip, const CRenderPolygon& polygon, int32_t alpha) const;
  void FillGlow(CImage32& target, const CIntRect& clip, const CRenderPolygon& polygon, int32_t alpha) const;
  bool IsHit(const CRenderPolygon& polygon, double x, double y, bool force) const;

  CSceneNode3D m_root;
  CVector3 m_lightDirection{-1, 1, 0};
  uint32_t m_lightColour = 0xFFFFFF;
  uint32_t m_ambient = 0x7D8080;
  CVector3 m_unitLight;
  int32_t m_renderMode = kRenderFlat;
  std::vector<CRenderVertex> m_vertices;
  std::vector<CRenderPoint> m_points;
  std::vector<CRenderLine> m_lines;
  std::vector<CRenderPolygon> m_polygons;
  std::vector<CRenderPrimitive*> m_drawList;
  std::vector<bool> m_vertexHasPoint;  // the duplicate checks of this frame
  std::unordered_set<uint64_t> m_lineKeys;  // the two vertices of every line of this frame
  CDoubleRect m_projectedRect;
  CMatrix4 m_viewport;
  CMatrix4 m_projection;
  CMatrix4 m_view;
  CMatrix4 m_combined;
  bool m_emptyViewport = false;
  bool m_eyeOnTarget = false;
};

// Whether p lies inside or on the triangle (16.16 screen positions).
bool IsInsideTriangle(const CIntPoint& p, const CIntPoint& a, const CIntPoint& b, const CIntPoint& c);

}  // namespace kvq
