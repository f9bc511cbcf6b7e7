#pragma once

#include <cstdint>
#include <memory>

#include "foundation/file_path.h"
#include "scene3d/picture_node3d.h"

// A LightWave object read from the game's archives. SetBlend and SetSampling
// do not reach it.
namespace kvq {

class CModel3D : public CPictureNode3D {
 public:
  CModel3D(const CFilePath& model, int32_t renderMode, int32_t blendMode);
  CModel3D(const CModel3D&) = default;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CModel3D>(*this); }
  int GetKind() const override { return kNodeKindModel3D; }
  CBlendInterface* GetBlendInterface() override { return nullptr; }
  CSamplingInterface* GetSamplingInterface() override { return nullptr; }
  // A file that cannot be read, or only in part, leaves what was read: nothing shows for
  // a missing file.
  std::unique_ptr<CSceneNode3D> CreateSceneObject() override;

  const CFilePath& GetModelPath() const { return m_model; }

 private:
  CFilePath m_model;
};

}  // namespace kvq
