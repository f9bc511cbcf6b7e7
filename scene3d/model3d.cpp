/*
 * Builds the scene object from a model file: CLwoReader fills a fresh mesh, which is returned
 * whatever result the load reports.
 */
#include "scene3d/model3d.h"

#include "scene3d/lwo_reader.h"
#include "scene3d/mesh3d.h"

namespace kvq {

CModel3D::CModel3D(const CFilePath& model, int32_t renderMode, int32_t blendMode)
    : CPictureNode3D(renderMode, blendMode, false), m_model(model) {}

std::unique_ptr<CSceneNode3D> CModel3D::CreateSceneObject() {
  std::unique_ptr<CMesh3D> mesh = MakeMesh();
  CLwoReader reader;
  reader.Load(mesh.get(), m_model);
  return mesh;
}

}  // namespace kvq
