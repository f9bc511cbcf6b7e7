#pragma once

#include <cstdint>
#include <memory>

#include "foundation/file_path.h"
#include "scene3d/picture_node3d.h"

// A picture on a flat rectangle in 3D space: it spans (0, 0) to (width,
// -height) and turns about its centre unless its origin is placed otherwise.
namespace kvq {

class CImage3D : public CPictureNode3D {
 public:
  CImage3D(const CFilePath& picture, int32_t renderMode, int32_t blendMode, bool sampling);
  CImage3D(const CImage3D&) = default;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CImage3D>(*this); }
  int GetKind() const override { return kNodeKindImage3D; }
  std::unique_ptr<CSceneNode3D> CreateSceneObject() override;
  void GetLocalBounds(CVector3& min, CVector3& max) const override;

  const CFilePath& GetPicturePath() const { return m_picture; }

 private:
  CFilePath m_picture;
};

}  // namespace kvq
