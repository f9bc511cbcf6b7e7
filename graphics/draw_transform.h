#pragma once

#include <cstdint>

#include "foundation/matrix3.h"
#include "foundation/point.h"
#include "graphics/int_rect.h"

// The transform every drawing call places its source through: a 2D affine
// matrix (row vectors, translation in the third row) with an opacity.
namespace kvq {

// Tolerance of the transform's classification tests (2^-23).
constexpr double kTransformEpsilon = 0x1p-23;

// |a - b| < 2^-23, on floats.
bool NearlyEqualFloat(float a, float b);

class CDrawTransform : public CMatrix3 {
 public:
  // Identity, opacity 1, translate-only.
  CDrawTransform();
  CDrawTransform(const CDrawTransform& other) = default;
  CDrawTransform& operator=(const CDrawTransform& other) = default;
  CDrawTransform& Assign(const CDrawTransform& other);

  // Makes this the transform that applies inner first and this one second,
  // as parent.Combine(child) does down the node tree; opacities multiply.
  void Combine(const CDrawTransform& inner);

  void TransformPoint(CDoublePoint& point) const;
  void MapPointInPlace(double& x, double& y) const;
  // Through the inverse matrix (a singular matrix maps by itself).
  void InverseTransformPoint(double& x, double& y) const;
  // The point mapped back: by subtracting the translation when the
  // transform is translate-only, else through the inverse matrix.
  void InverseMapPoint(CDoublePoint& point) const;

  // The inverse matrix (a singular matrix stays as it is) with the same
  // opacity; translate-only exactly when the inverse is a plain translation.
  CDrawTransform GetInverse() const;
  // Inverts in place: the opacity stays, the translate-only flag is cleared.
  void Invert();

  // Bounding box of the mapped corners, unrounded.
  void TransformDoubleRect(CDoubleRect& rect) const;
  // Bounding box of the mapped corners, each edge rounded to the nearest
  // integer with halves upward.
  void TransformRect(CIntRect& rect) const;
  // Bounding box of the corners mapped back, floored outward.
  void InverseTransformRect(CIntRect& rect) const;
  // Bounding box of the mapped corners with left and top floored, right and
  // bottom ceiled, so that every touched pixel is inside; empty stays empty.
  void TransformRectOutward(CIntRect& rect) const;

  // False when the opacity or the whole linear part is (nearly) zero.
  bool IsVisible() const;
  // The flag, or a matrix that is (nearly) a pure translation.
  bool IsTranslationOnly() const;
  // True unless both axes keep their direction: a rotation, shear, mirror
  // or a zero scale answers true, any positive scaling false.
  bool HasRotation() const;

  // 1.0 opaque, 0.0 invisible; not clamped.
  double opacity = 1.0;
  // Set only while the matrix is exactly a translation (m00 = m11 = 1,
  // m01 = m10 = 0), so that translations combine and map by additions.
  // Whoever changes the linear part directly clears it.
  bool translateOnly = true;

 private:
  void MapCorners(const CDoubleRect& rect, bool inverse, CDoubleRect& bounds) const;
};

// The corners (0, 0), (w, 0), (w, h), (0, h) of a rectangle of width w and
// height h, given and answered in 16.16 fixed point, mapped by the transform.
FixedQuad MapRectCornersFixed(const CDrawTransform& transform, int32_t width, int32_t height);

// A move by (x, y), nothing else.
CDrawTransform TranslationTransform(double x, double y);

// A node's position, scale, rotation and opacity, composed into a
// CDrawTransform when asked and only after a change.
class CTransformParams {
 public:
  CTransformParams(double x, double y, double opacity, double scaleX, double scaleY, double rotation);

  // Scale, then rotation about the origin, then translation to (x, y).
  CDrawTransform GetDrawTransform();

  double GetX() const { return m_x; }
  double GetY() const { return m_y; }
  double GetScaleX() const { return m_scaleX; }
  double GetScaleY() const { return m_scaleY; }
  double GetRotation() const { return m_rotation; }
  double GetOpacity() const { return m_opacity; }
  void SetPosition(double x, double y);
  void SetScale(double scaleX, double scaleY);
  // In degrees.
  void SetRotation(double rotation);
  // Needs no recomposition: every request copies the opacity.
  void SetOpacity(double opacity) { m_opacity = opacity; }

 private:
  double m_x;
  double m_y;
  double m_scaleX;
  double m_scaleY;
  double m_rotation;
  double m_opacity;
  bool m_dirty = true;
  CDrawTransform m_cached;
};

}  // namespace kvq
