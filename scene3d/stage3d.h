#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/matrix4.h"
#include "scene/node.h"
#include "scene3d/renderer3d.h"

// The 2D node that shows a 3D scene: it owns the renderer, whose scene the 3D
// nodes below it fill, and draws the renderer's picture as its own content.
// Its direct 3D children named "ParallelLight", "Camera" and "Target" steer
// the light direction, the eye and the point looked at by their positions.
namespace kvq {

class CStage3D : public CNode {
 public:
  CStage3D(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t originX, int32_t originY);
  // The settings copied, with a fresh renderer and the view vectors at zero.
  CStage3D(const CStage3D& other);
  ~CStage3D() override;

  void Start() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void Update(uint32_t elapsed) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  int GetKind() const override { return kNodeKindStage3D; }
  CIntSize GetSize() const override { return {m_width, m_height}; }
  CIntRect GetDrawRect() const override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  bool HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                   std::string& path) const override;
  CDrawTransform GetChildTransform() const override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;

  void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
  bool IsOrthographic() const { return m_orthographic; }
  void SetRenderMode(int32_t mode) { m_renderMode = mode; }
  int32_t GetRenderMode() const { return m_renderMode; }
  int32_t GetOriginX() const { return m_originX; }
  int32_t GetOriginY() const { return m_originY; }
  CRenderer3D& GetRenderer() { return *m_renderer; }
  const CRenderer3D& GetRenderer() const { return *m_renderer; }
  const CVector3& GetCameraPosition() const { return m_camera; }
  const CVector3& GetTargetPosition() const { return m_target; }
  const CVector3& GetLightDirection() const { return m_light; }

 private:
  // The 3D position of the direct 3D child of that name into value; the
  // stage is redrawn when it changed.
  void TakeSteering(const char* name, CVector3& value, CVector3& stored);
  // The renderer's hit under the screen point when the stage may be hit there.
  std::optional<CHit3D> PickAt(double x, double y, bool forced) const;

  std::unique_ptr<CRenderer3D> m_renderer;
  int32_t m_width;
  int32_t m_height;
  int32_t m_originX;
  int32_t m_originY;
  CVector3 m_light;
  CVector3 m_camera;
  CVector3 m_target;
  bool m_orthographic = false;
  int32_t m_renderMode = 6;
};

}  // namespace kvq
