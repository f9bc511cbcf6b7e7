#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/node_interfaces.h"
#include "scene3d/node3d.h"

// The 3D nodes that show something: each builds a mesh as its scene object
// from its render mode, blend mode, sampling and back-face setting, reports
// the mesh's projected area as its draw and dirty area, and lets SetBlend and
// SetSampling reach the mesh at once.
namespace kvq {

class CMesh3D;

class CPictureNode3D : public CNode3D, public CBlendInterface, public CSamplingInterface {
 public:
  CIntRect GetDrawRect() const override { return GetOwnDrawRect(); }
  bool HasContent(const CDrawTransform& /*transform*/) const override { return IsEffectivelyVisible(); }
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override {
    AddMeshDirtyArea(transform, clip);
  }
  CBlendInterface* GetBlendInterface() override { return this; }
  CSamplingInterface* GetSamplingInterface() override { return this; }

  // Equal values change nothing.
  void SetBlend(int blend) override;
  int GetBlend() const override { return m_blendMode; }
  void SetSampling(int sampling) override;
  bool GetSampling() const { return m_sampling; }
  int32_t GetRenderMode() const { return m_renderMode; }
  void SetCullBackFaces(bool cull) { m_cullBackFaces = cull; }
  bool GetCullBackFaces() const { return m_cullBackFaces; }

 protected:
  CPictureNode3D(int32_t renderMode, int32_t blendMode, bool sampling);
  CPictureNode3D(const CPictureNode3D&) = default;

  // An empty mesh owned by this node with its settings.
  std::unique_ptr<CMesh3D> MakeMesh() const;

 private:
  int32_t m_renderMode;
  int32_t m_blendMode;
  bool m_sampling;
  bool m_cullBackFaces = true;
};

// Texture coordinates that put the whole picture on a facing quad.
extern const double kWholePictureU[4];
extern const double kWholePictureV[4];

// Adds the four corners, given bottom left, bottom right, top right, top left
// (y up), and one quad through them from the top left, facing the camera,
// with the texture coordinates of its corners in that order.
void AddFacingQuad(CMesh3D& mesh, const CVector3 (&corners)[4], const double (&u)[4], const double (&v)[4]);
// Adds a surface of that name lit evenly, in the colour given, showing image 0 when asked.
void AddEvenSurface(CMesh3D& mesh, const std::string& name, uint32_t colour, bool showsImage);

}  // namespace kvq
