/*
 * Builds a flat mesh with one evenly coloured surface, its corners half the size away from the
 * origin on each axis.
 */
#include "scene3d/color3d.h"

#include "scene3d/mesh3d.h"

namespace kvq {

CColor3D::CColor3D(float width, float height, uint32_t colour, int32_t renderMode, int32_t blendMode)
    : CPictureNode3D(renderMode, blendMode, false), m_width(width), m_height(height), m_colour(colour) {
  SetCullBackFaces(false);
}

std::unique_ptr<CSceneNode3D> CColor3D::CreateSceneObject() {
  std::unique_ptr<CMesh3D> mesh = MakeMesh();
  mesh->m_twoSidedLighting = true;
  // A 4 by 2 rectangle spans x -2 to 2 and y -1 to 1.
  const double x = m_width / 2.0;
  const double y = m_height / 2.0;
  AddFacingQuad(*mesh, {{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}}, kWholePictureU, kWholePictureV);
  AddEvenSurface(*mesh, "Color", m_colour, false);
  return mesh;
}

}  // namespace kvq
