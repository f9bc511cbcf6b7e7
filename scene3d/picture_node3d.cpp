/*
 * Keeps the drawing settings that picture nodes share and builds their mesh parts. MakeMesh copies
 * the settings into a new mesh; after that the setters must update both the node and the live
 * mesh.
 */
#include "scene3d/picture_node3d.h"

#include "scene3d/mesh3d.h"

namespace kvq {

const double kWholePictureU[4] = {0, 0.9999, 0.9999, 0};
const double kWholePictureV[4] = {0, 0, 0.9999, 0.9999};

CPictureNode3D::CPictureNode3D(int32_t renderMode, int32_t blendMode, bool sampling)
    : m_renderMode(renderMode), m_blendMode(blendMode), m_sampling(sampling) {}

std::unique_ptr<CMesh3D> CPictureNode3D::MakeMesh() const {
  auto mesh = std::make_unique<CMesh3D>();
  mesh->m_renderMode = m_renderMode;
  mesh->m_blendMode = m_blendMode;
  mesh->m_smoothSampling = m_sampling;
  mesh->m_backFaceCulling = m_cullBackFaces;
  return mesh;
}

void CPictureNode3D::SetBlend(int blend) {
  if (blend == m_blendMode) return;
  m_blendMode = blend;
  // The node's field serves the next mesh to be made, while this line changes the one already in
  // the scene, if there is one.
  if (CMesh3D* mesh = GetMesh()) mesh->m_blendMode = blend;
  MarkChanged();
}

void CPictureNode3D::SetSampling(int sampling) {
  const bool smooth = sampling != 0;
  if (smooth == m_sampling) return;
  m_sampling = smooth;
  if (CMesh3D* mesh = GetMesh()) mesh->m_smoothSampling = smooth;
  MarkChanged();
}

void AddFacingQuad(CMesh3D& mesh, const CVector3 (&corners)[4], const double (&u)[4], const double (&v)[4]) {
  // Taken before the points are added, so the quad refers to its own corners: on a mesh with 8
  // points it uses 11, 10, 9 and 8.
  const int32_t first = mesh.GetPointCount();
  for (const CVector3& corner : corners) mesh.AddPoint(corner.x, corner.y, corner.z);
  CMeshPolygon* quad = mesh.AddQuad(first + 3, first + 2, first + 1, first);
  quad->normal.Set(0, 0, -1);
  for (int i = 0; i < 4; ++i) {
    quad->u[i] = u[i];
    quad->v[i] = v[i];
  }
  mesh.NormalizeNormals();
}

void AddEvenSurface(CMesh3D& mesh, const std::string& name, uint32_t colour, bool showsImage) {
  mesh.AddSurface(name);
  CMeshSurface& surface = mesh.GetSurface(name);
  surface.colour = colour;
  surface.luminosity = surface.diffuse = surface.specular = surface.spareFactor = 1;
  surface.hasImage = showsImage;
  // Index 0 is the slot in which CNumber3D puts its strip.
  surface.imageIndex = 0;
}

}  // namespace kvq
