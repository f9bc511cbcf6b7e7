/*
 * Maps points and rects through a 2D affine matrix that carries an opacity, and answers the
 * questions by which a drawing is classified. The translateOnly flag is a shortcut: while it is
 * set, mapping uses just m20 and m21 and ignores the rest of the matrix, so code that gives the
 * matrix a scale or a turn must clear it. Rect mapping goes through the point mapping of each
 * corner unless the shortcut applies. CTransformParams builds such a transform from position,
 * scale and rotation, and rebuilds it only after a change.
 */
#include "graphics/draw_transform.h"

#include <algorithm>
#include <cmath>

namespace kvq {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

bool NearlyZero(double v) { return std::fabs(v) < kTransformEpsilon; }

// Halves go up on both sides of zero (2.5 to 3, -0.5 to 0), so moving a rect keeps its rounded
// size.
int32_t RoundHalfUp(double v) { return FloorToInt(v + 0.5); }

}  // namespace

// The tolerance is absolute and does not grow with the values compared.
bool NearlyEqualFloat(float a, float b) { return std::fabs(a - b) < static_cast<float>(kTransformEpsilon); }

CDrawTransform::CDrawTransform() = default;

CDrawTransform& CDrawTransform::Assign(const CDrawTransform& other) { return *this = other; }

// Translations simply add up; otherwise the inner matrix is multiplied in and the flag cleared,
// even if the product is a plain translation. IsTranslationOnly can still recognise that from the
// matrix. Opacities multiply: 0.5 and 0.5 give 0.25.
void CDrawTransform::Combine(const CDrawTransform& inner) {
  if (translateOnly && inner.translateOnly) {
    m20 += inner.m20;
    m21 += inner.m21;
  } else {
    PreMultiply(inner);
    translateOnly = false;
  }
  opacity *= inner.opacity;
}

void CDrawTransform::MapPointInPlace(double& x, double& y) const {
  if (translateOnly) {
    x += m20;
    y += m21;
    return;
  }
  const CVector2 mapped = CVector2(x, y).Transformed(*this);
  x = mapped.x;
  y = mapped.y;
}

void CDrawTransform::TransformPoint(CDoublePoint& point) const { MapPointInPlace(point.x, point.y); }

void CDrawTransform::InverseTransformPoint(double& x, double& y) const {
  if (translateOnly) {
    x -= m20;
    y -= m21;
    return;
  }
  CVector2 v(x, y);
  v.InverseTransform(*this);
  x = v.x;
  y = v.y;
}

void CDrawTransform::InverseMapPoint(CDoublePoint& point) const { InverseTransformPoint(point.x, point.y); }

CDrawTransform CDrawTransform::GetInverse() const {
  CDrawTransform inverse;
  inverse.SetInverse(*this);
  // Opacity is carried over, not inverted, so combining a transform with its inverse squares it.
  inverse.opacity = opacity;
  // A scaled or turned inverse must keep going through its matrix.
  inverse.translateOnly = inverse.m00 == 1 && inverse.m11 == 1 && inverse.m01 == 0 && inverse.m10 == 0;
  return inverse;
}

void CDrawTransform::Invert() {
  // Copied first, because SetInverse overwrites this matrix while it needs the old values.
  const CMatrix3 matrix = *this;
  SetInverse(matrix);
  // Clearing the flag is correct for a translation too; mapping then just goes through the matrix.
  translateOnly = false;
}

void CDrawTransform::MapCorners(const CDoubleRect& rect, bool inverse, CDoubleRect& bounds) const {
  // Callers pass the same object as rect and bounds, so the corners must be copied before bounds
  // is written.
  const CDoublePoint corners[4] = {
      {rect.left, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.top}, {rect.right, rect.bottom}};
  for (int i = 0; i < 4; ++i) {
    CDoublePoint p = corners[i];
    if (inverse) {
      InverseTransformPoint(p.x, p.y);
    } else {
      MapPointInPlace(p.x, p.y);
    }
    if (i == 0) {
      // Seeding from the first corner, not from zero, keeps the bounds right when all corners are
      // negative. A turn taking (x, y) to (-y, x) maps (0, 0, 4, 2) to (-2, 0, 0, 4).
      bounds = {p.x, p.y, p.x, p.y};
      continue;
    }
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
}

void CDrawTransform::TransformDoubleRect(CDoubleRect& rect) const {
  if (translateOnly) {
    rect.Offset(m20, m21);
    return;
  }
  MapCorners(rect, false, rect);
}

void CDrawTransform::TransformRect(CIntRect& rect) const {
  CDoubleRect area = ToDoubleRect(rect);
  TransformDoubleRect(area);
  // Each edge is rounded on its own, so a thin area can vanish: 1.6 to 1.9 becomes 2 to 2.
  rect = {RoundHalfUp(area.left), RoundHalfUp(area.top), RoundHalfUp(area.right), RoundHalfUp(area.bottom)};
}

void CDrawTransform::InverseTransformRect(CIntRect& rect) const {
  CDoubleRect area = ToDoubleRect(rect);
  if (translateOnly) {
    area.Offset(-m20, -m21);
  } else {
    MapCorners(area, true, area);
  }
  rect = area.ToIntRectOutward();
}

void CDrawTransform::TransformRectOutward(CIntRect& rect) const {
  // Without this, rounding outward could give an empty rect at a fractional position some size.
  if (rect.IsEmpty()) return;
  CDoubleRect area = ToDoubleRect(rect);
  TransformDoubleRect(area);
  rect = area.ToIntRectOutward();
}

bool CDrawTransform::IsVisible() const {
  if (NearlyZero(opacity)) return false;
  // All four linear terms must vanish; a picture collapsed along one axis still counts as visible
  // here.
  return !(NearlyZero(m00) && NearlyZero(m10) && NearlyZero(m01) && NearlyEqualFloat(static_cast<float>(m11), 0.0f));
}

bool CDrawTransform::IsTranslationOnly() const {
  if (translateOnly) return true;
  // Catches matrices whose flag is off, such as a scale by 2 combined with one by 0.5.
  return NearlyZero(m00 - 1) && NearlyZero(m10) && NearlyZero(m01) && NearlyEqualFloat(static_cast<float>(m11), 1.0f);
}

bool CDrawTransform::HasRotation() const {
  // Each axis, mapped by the linear part and normalised, must still point
  // along itself; the cosine's tolerance lets rotations below about
  // 0.00049 radians count as none.
  const CVector2 axes[2] = {CVector2(1, 0), CVector2(0, 1)};
  for (const CVector2& axis : axes) {
    CVector2 mapped = axis;
    mapped.TransformDirection(*this);
    mapped.Normalize();
    // The dot product is the cosine between the axis and its image, so scale drops out. A mirrored
    // axis gives -1, and a shear taking (1, 0) to (1, 0.5) gives about 0.894; both count as
    // rotation.
    if (std::fabs(mapped.Dot(axis) - 1) >= kTransformEpsilon) return true;
  }
  return false;
}

FixedQuad MapRectCornersFixed(const CDrawTransform& transform, int32_t width, int32_t height) {
  // The size comes in 16.16 units: 4194304 is 64 pixels.
  const double w = width / 65536.0;
  const double h = height / 65536.0;
  const CDoublePoint points[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  FixedQuad corners;
  for (int i = 0; i < 4; ++i) {
    CDoublePoint p = points[i];
    transform.TransformPoint(p);
    corners[size_t(i)] = {TruncToInt(p.x * 65536), TruncToInt(p.y * 65536)};
  }
  return corners;
}

CTransformParams::CTransformParams(double x, double y, double opacity, double scaleX, double scaleY, double rotation)
    : m_x(x), m_y(y), m_scaleX(scaleX), m_scaleY(scaleY), m_rotation(rotation), m_opacity(opacity) {}

CDrawTransform CTransformParams::GetDrawTransform() {
  // Set outside the dirty test, so an opacity change needs no matrix rebuild.
  m_cached.opacity = m_opacity;
  if (m_dirty) {
    // Exact comparisons: only the neutral values skip their step.
    m_cached.SetIdentity();
    // The order matters: scale, then turn, then move.
    if (m_scaleX != 1 || m_scaleY != 1) m_cached.Scale(m_scaleX, m_scaleY);
    if (m_rotation != 0) m_cached.Rotate(m_rotation * kRadiansPerDegree);
    if (m_x != 0 || m_y != 0) m_cached.Translate(m_x, m_y);
    // Exact again: a rotation of 360 leaves the flag off.
    m_cached.translateOnly = m_scaleX == 1 && m_scaleY == 1 && m_rotation == 0;
    m_dirty = false;
  }
  return m_cached;
}

// The setters only mark the cache stale, so several changes cost one rebuild at the next
// GetDrawTransform.
void CTransformParams::SetPosition(double x, double y) {
  m_x = x;
  m_y = y;
  m_dirty = true;
}

void CTransformParams::SetScale(double scaleX, double scaleY) {
  m_scaleX = scaleX;
  m_scaleY = scaleY;
  m_dirty = true;
}

void CTransformParams::SetRotation(double rotation) {
  m_rotation = rotation;
  m_dirty = true;
}

CDrawTransform TranslationTransform(double x, double y) {
  return CTransformParams(x, y, 1.0, 1.0, 1.0, 0.0).GetDrawTransform();
}

}  // namespace kvq
