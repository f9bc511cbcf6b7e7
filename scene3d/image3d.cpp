/*
 * Shows a picture as a textured quad: the mesh's first picture sets the quad's size, and the same
 * picture later answers for the node's bounds.
 */
#include "scene3d/image3d.h"

#include "graphics/image32.h"
#include "scene3d/mesh3d.h"

namespace kvq {

CImage3D::CImage3D(const CFilePath& picture, int32_t renderMode, int32_t blendMode, bool sampling)
    : CPictureNode3D(renderMode, blendMode, sampling), m_picture(picture) {}

std::unique_ptr<CSceneNode3D> CImage3D::CreateSceneObject() {
  std::unique_ptr<CMesh3D> mesh = MakeMesh();
  mesh->SetImage(0, m_picture);
  const CImage32* image = mesh->GetImage(0);
  // Without a picture both sides are 0 and the quad shrinks to a point.
  const double w = image ? image->GetWidth() : 0;
  const double h = image ? image->GetHeight() : 0;
  // The origin moves to the quad's centre and keeps its z: 200 by 100 gives (100, -50).
  SetOrigin3D({w / 2, -h / 2, GetOrigin3D().z});
  AddFacingQuad(*mesh, {{0, -h, 0}, {w, -h, 0}, {w, 0, 0}, {0, 0, 0}}, kWholePictureU, kWholePictureV);
  AddEvenSurface(*mesh, "Image", 0xFFFFFFFF, true);
  return mesh;
}

void CImage3D::GetLocalBounds(CVector3& min, CVector3& max) const {
  min.SetZero();
  max.SetZero();
  const CMesh3D* mesh = GetMesh();
  if (const CImage32* image = mesh ? mesh->GetImage(0) : nullptr) {
    max.Set(image->GetWidth(), -image->GetHeight(), 0);
  }
}

}  // namespace kvq
