#pragma once

#include <cstdint>
#include <memory>

#include "scene3d/picture_node3d.h"

// A rectangle of one colour centred on the node's origin, shown and lit
// alike on both sides. Its colour is fixed when it is made.
namespace kvq {

class CColor3D : public CPictureNode3D {
 public:
  CColor3D(float width, float height, uint32_t colour, int32_t renderMode, int32_t blendMode);
  CColor3D(const CColor3D&) = default;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CColor3D>(*this); }
  int GetKind() const override { return kNodeKindColor3D; }
  bool HasContent(const CDrawTransform& /*transform*/) const override { return false; }
  CSamplingInterface* GetSamplingInterface() override { return nullptr; }
  std::unique_ptr<CSceneNode3D> CreateSceneObject() override;

  uint32_t GetColour() const { return m_colour; }

 private:
  float m_width;
  float m_height;
  uint32_t m_colour;
};

}  // namespace kvq
