#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/point.h"
#include "graphics/region.h"
#include "script/values/variant.h"

// What a balloon's outline generator works with and leaves behind: the shape
// value with its named parameters, the balloon's size, tail and random
// generator, and the outline region on the double-size canvas (2W by 2H),
// which the tail operations extend.
namespace kvq {

class CCommandValue;
class CMersenneTwister;

struct BalloonOutlineSettings {
  int32_t width = 0;   // W, after the dispatcher's enlargement to the minimum size
  int32_t height = 0;  // H
  bool tail = false;
  int32_t tailAngle = 0;  // degrees, 0 right, 90 up, not normalised
  int32_t tailMargin = 18;
};

class CBalloonOutline {
 public:
  CBalloonOutline(const CCommandValue& shape, CMersenneTwister& random, const BalloonOutlineSettings& settings);

  int32_t GetWidth() const { return m_settings.width; }
  int32_t GetHeight() const { return m_settings.height; }
  bool HasTail() const { return m_settings.tail; }
  int32_t GetTailAngle() const { return m_settings.tailAngle; }
  // The tail angle brought into 0 to 359.
  int32_t GetTailDegrees() const;
  // The canvas (0, 0, 2W, 2H): polygons are converted only on its rows.
  CIntRect GetCanvas() const;

  // Named parameters of the shape, each keeping the default when absent (or,
  // for the reals, not a number); a value of the wrong kind is refused with the
  // script error.
  int32_t ReadInt(const char* name, int32_t fallback) const;
  double ReadFloat(const char* name, double fallback) const;
  double ReadPercent(const char* name, double fallback) const;
  // Any kind; absent gives the string fallback.
  CVariant ReadAny(const char* name, const char* fallback) const;

  // One draw of the balloon's generator: 0 to 2147483647.
  int32_t Draw();
  // A draw modulo k (k not 0; a negative k leaves the remainder by its size).
  int32_t DrawBelow(int32_t k);
  // The tail angle with a tail, otherwise a draw modulo 360.
  int32_t DrawOrientation();

  // The outline: a polygon by the winding rule (no points leave no region),
  // any region, or a combination into the current one (none counts as empty).
  void SetOutlinePolygon(const CIntPoint* points, int count);
  void SetOutlinePolygonFromVector(const std::vector<CIntPoint>& points);
  void SetOutline(CRegion region);
  void CombineOutline(const CRegion& region, RegionCombine op);
  CRegion Polygon(const std::vector<CIntPoint>& points) const;
  const std::optional<CRegion>& GetOutline() const { return m_outline; }
  std::optional<CRegion> TakeOutline() { return std::move(m_outline); }

  // Tails; all do nothing without the tail flag. Node coordinates unless said.
  void AddTailAt(double x, double y);
  // 1: on the inscribed ellipse; 2: on the margin rectangle; another kind is an internal error.
  void AddShapeTail(int kind);
  // A rectangle in canvas coordinates.
  void AddRectTail(const CIntRect& rect);
  // At the canvas point whose direction from (cx, cy), corrected by the aspect w / h, is nearest the tail's.
  void AddNearestVertexTail(const std::vector<CIntPoint>& points, double cx, double cy, double w, double h);
  // The same after every polygon edge is cut into steps pieces.
  void AddPolygonTail(const CIntPoint* points, int count, int steps, double cx, double cy, double w, double h);
  void AddThoughtBubbles(double x, double y);
  // 1: thought bubbles on the inscribed ellipse; another kind adds nothing.
  void AddThoughtTail(int kind);

 private:
  double GivenOrFallback(const char* name, float value, double fallback) const;
  double TailRadians() const;
  CDoublePoint EllipseAnchor() const;
  CIntPoint Place(double x, double y, double gx, double gy) const;
  void AddAnchoredTail(double x, double y);

  const CCommandValue& m_shape;
  CMersenneTwister& m_random;
  BalloonOutlineSettings m_settings;
  std::optional<CRegion> m_outline;
};

// Room for count points. A count the machine has no memory for is the memory
// error (std::bad_alloc), raised before any of it is touched.
void ReserveOutlinePoints(std::vector<CIntPoint>& points, int64_t count);

// The box a generator is given, with the integer halves the shapes use.
struct BalloonBox {
  int32_t x, y, w, h;
  int32_t CenterX() const { return x + w / 2; }
  int32_t CenterY() const { return y + h / 2; }
  CIntRect Rect() const { return {x, y, x + w, y + h}; }
  // Moved in by n on every side, in the 32-bit arithmetic of the coordinates.
  CIntRect Inset(int32_t n) const {
    const auto at = [](int64_t v) { return static_cast<int32_t>(v); };
    return {at(int64_t{x} + n), at(int64_t{y} + n), at(int64_t{x} + w - n), at(int64_t{y} + h - n)};
  }
};

// A generator: the box (x, y, w, h) on the canvas and the scale (2).
using BalloonOutlineGenerator = void (*)(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h,
                                         int32_t scale);

}  // namespace kvq
