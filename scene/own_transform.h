#pragma once

#include <cstdint>
#include <memory>

#include "graphics/draw_transform.h"
#include "scene/color_node.h"
#include "scene/image_node.h"

// Image and colour nodes with a transform of their own: a border of fixed
// thickness keeps its size on screen while the rest of the piece follows the
// scale of the tree above. Adaptive outlines build their pieces from them,
// so that a zoomed frame's border does not thicken.
namespace kvq {

// Which way a piece stretches, and the part of it that keeps its screen size.
struct COwnTransformSettings {
  bool stretchX = false;
  bool stretchY = false;
  int32_t keepWidth = 0;
  int32_t keepHeight = 0;
};

// The local transform of a node of that size with those settings.
CDrawTransform OwnLocalTransform(const CNodeBase& node, CIntSize size, const COwnTransformSettings& settings);

class CTransformedImageNode : public CImageNode {
 public:
  CTransformedImageNode(double x, double y, int z, const CFilePath& path, int blend, bool sampling,
                        const COwnTransformSettings& settings);
  // A plain image node: the own transform belongs to the piece it was made for.
  std::unique_ptr<CNodeBase> Clone() const override;
  CDrawTransform GetLocalTransform() const override;

 private:
  COwnTransformSettings m_settings;
};

class CTransformedColorNode : public CColorNode {
 public:
  CTransformedColorNode(double x, double y, int z, int32_t width, int32_t height, uint32_t color, BlendMode blend,
                        const COwnTransformSettings& settings);
  // A plain colour node.
  std::unique_ptr<CNodeBase> Clone() const override;
  CDrawTransform GetLocalTransform() const override;

 private:
  COwnTransformSettings m_settings;
};

}  // namespace kvq
