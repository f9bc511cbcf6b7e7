#pragma once

#include <cstdint>

#include "foundation/matrix4.h"

// What the 3D renderer makes of a scene each frame: transformed vertices and
// the points, lines and polygons it sorts and draws.
namespace kvq {

class CImage32;
class CMesh3D;

struct CRenderVertex {
  CVector3 projected;  // x, y, z times the full matrix, not divided by w
  double w = 1;
  CVector3 normal;     // the point's unit normal in the mesh's own space
  int32_t screenX = 0;  // x / w in 16.16, held to the 32-bit range
  int32_t screenY = 0;
  CMesh3D* mesh = nullptr;
};

class CRenderPrimitive {
 public:
  enum Kind : int32_t { kPoint = 1, kLine = 2, kPolygon = 3 };

  CRenderPrimitive() = default;
  CRenderPrimitive(const CRenderPrimitive&) = default;
  CRenderPrimitive& operator=(const CRenderPrimitive&) = default;
  virtual ~CRenderPrimitive() = default;
  virtual int32_t GetKind() const = 0;

  double depth = 0;
  CMesh3D* mesh = nullptr;
  uint32_t order = 0;  // creation order within its kind
};

class CRenderPoint : public CRenderPrimitive {
 public:
  int32_t GetKind() const override { return kPoint; }
  int32_t vertex = 0;
};

class CRenderLine : public CRenderPrimitive {
 public:
  int32_t GetKind() const override { return kLine; }
  int32_t vertices[2] = {0, 0};
};

class CRenderPolygon : public CRenderPrimitive {
 public:
  int32_t GetKind() const override { return kPolygon; }
  int32_t vertexCount = 3;
  int32_t vertices[4] = {0, 0, 0, 0};
  uint32_t baseColour = 0;
  uint32_t litColour = 0;  // polygon alpha in the top byte
  uint32_t vertexColours[4] = {0, 0, 0, 0};  // Glow only
  bool textured = false;
  CImage32* picture = nullptr;
  double u[4] = {0, 0, 0, 0};  // texels in 16.16
  double v[4] = {0, 0, 0, 0};
  int32_t polygonIndex = 0;
};

// True when p is drawn before q: the deeper first, meshes of one sort group
// by their key paths, ties by a fixed order of the primitives.
bool ComparePrimitives(const CRenderPrimitive* p, const CRenderPrimitive* q);

}  // namespace kvq
