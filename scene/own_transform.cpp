/*
 * Builds a local transform that cancels the scale of the tree above a node and puts back only
 * chosen parts of it. OwnLocalTransform measures the global scale on two edges, turns the lengths
 * into factors and multiplies eight matrices, the last of which undoes the global linear part. The
 * two node classes hold the settings and call it from GetLocalTransform, while their clones are
 * plain base nodes.
 */
#include "scene/own_transform.h"

#include <cmath>
#include <initializer_list>

namespace kvq {
namespace {

double Distance(const CDoublePoint& a, const CDoublePoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

CDoublePoint Mapped(const CDrawTransform& transform, double x, double y) {
  CDoublePoint point{x, y};
  transform.TransformPoint(point);
  return point;
}

// numerator / denominator, or 1 where the size is 0 and the factor would be undefined.
double Factor(double numerator, double denominator) { return denominator == 0 ? 1.0 : numerator / denominator; }

CMatrix3 ScaleMatrix(double sx, double sy) {
  CMatrix3 m;
  m.Scale(sx, sy);
  return m;
}

}  // namespace

CDrawTransform OwnLocalTransform(const CNodeBase& node, CIntSize size, const COwnTransformSettings& settings) {
  const CDrawTransform global = node.GetChildGlobalTransform();
  const CDoublePoint p0 = Mapped(global, 0, 0);
  // Measuring between mapped points keeps the lengths right when the tree above also rotates.
  const double lw = Distance(p0, Mapped(global, settings.keepWidth, 0));
  const double lh = Distance(p0, Mapped(global, 0, settings.keepHeight));
  // Only the keepWidth portion grows with the global scale; the rest stays as it is. With width
  // 100, keepWidth 10 and a scale of 2, lw is 20 and ax is (100 - 10 + 20) / 100 = 1.1.
  const double ax = Factor(size.width - settings.keepWidth + lw, size.width);
  const double ay = Factor(size.height - settings.keepHeight + lh, size.height);
  const double bx = Factor(lw, settings.keepWidth);
  const double by = Factor(lh, settings.keepHeight);

  const CDrawTransform placement = node.GetPlacementTransform();
  CMatrix3 translation = placement;
  translation.ResetLinear();
  CMatrix3 linear = placement;
  linear.ClearTranslation();
  CMatrix3 origin;
  const CDoublePoint o = node.GetOrigin();
  origin.Translate(-o.x, -o.y);
  CMatrix3 unscaled = global;
  unscaled.ClearTranslation();
  unscaled.NormalizeAxes();
  CMatrix3 globalLinear = global;
  globalLinear.ClearTranslation();
  CMatrix3 inverse;
  inverse.SetInverse(globalLinear);
  const CMatrix3 stretch = ScaleMatrix(settings.stretchX ? ax : 1.0, settings.stretchY ? ay : 1.0);
  // Scales the placement's shift on an axis that does not stretch: keepInverse and keep stand on
  // either side of translation, so they cancel for the point itself. At a bx of 2 a shift of 30
  // becomes 60.
  const CMatrix3 keep = ScaleMatrix(settings.stretchX ? 1.0 : bx, settings.stretchY ? 1.0 : by);
  CMatrix3 keepInverse;
  keepInverse.SetInverse(keep);

  // The order a point passes through them.
  CDrawTransform local;
  // Assigns the matrix part only; the flag and the opacity are set below.
  static_cast<CMatrix3&>(local) = linear;
  for (const CMatrix3* next : std::initializer_list<const CMatrix3*>{&stretch, &keepInverse, &translation, &keep,
                                                                     &origin, &unscaled, &inverse}) {
    local.Multiply(*next);
  }
  local.translateOnly = false;
  // The matrices carry no opacity: the placement's is applied here, once.
  local.opacity = placement.opacity;
  return local;
}

CTransformedImageNode::CTransformedImageNode(double x, double y, int z, const CFilePath& path, int blend, bool sampling,
                                             const COwnTransformSettings& settings)
    : CImageNode(x, y, z, path, blend, sampling), m_settings(settings) {}

std::unique_ptr<CNodeBase> CTransformedImageNode::Clone() const {
  return std::make_unique<CImageNode>(static_cast<const CImageNode&>(*this));
}

// Computed anew on each call, so the result follows changes in the tree above.
CDrawTransform CTransformedImageNode::GetLocalTransform() const {
  return OwnLocalTransform(*this, GetSize(), m_settings);
}

CTransformedColorNode::CTransformedColorNode(double x, double y, int z, int32_t width, int32_t height, uint32_t color,
                                             BlendMode blend, const COwnTransformSettings& settings)
    : CColorNode(x, y, z, width, height, color, blend), m_settings(settings) {}

std::unique_ptr<CNodeBase> CTransformedColorNode::Clone() const {
  return std::make_unique<CColorNode>(static_cast<const CColorNode&>(*this));
}

CDrawTransform CTransformedColorNode::GetLocalTransform() const {
  return OwnLocalTransform(*this, GetSize(), m_settings);
}

}  // namespace kvq
