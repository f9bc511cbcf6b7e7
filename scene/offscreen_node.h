#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/file_path.h"
#include "graphics/image32.h"
#include "scene/picture_surface_node.h"

// Nodes that draw their children into a picture of their own and then draw
// that picture like an image, with the node's transform, opacity, blend,
// smoothing and tint, optionally through a draw effect. The children never
// reach the screen by themselves: they show only through the picture, cut
// to it. The buffer (kind 2002) starts each repaint from a colour; the mask
// (kind 2003) takes the size of a mask picture, which then decides the
// opacity of every pixel.
namespace kvq {

class COffscreenNode : public CPictureSurfaceNode {
 public:
  COffscreenNode(double x, double y, int z, int blend, bool sampling);
  // The settings; no surface, no draw effect, not loaded.
  COffscreenNode(const COffscreenNode& other);
  ~COffscreenNode() override;

  void Start() override;
  void Finalize() override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void Draw(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void DrawRedrawRects(CImage32& target, const CDrawTransform& transform) override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void UpdateActions(int ms) override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool GetClipRect(CIntRect& out) const override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;
  void GatherChildDirtyRects(const CIntRect* clip) override;
  void FillDirtyGrid(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) override;
  void AssignRedrawRects(const CDrawTransform& transform, std::vector<CIntRect>& rects,
                         const CIntRect* clip) override;

  bool IsLoaded() const { return m_loaded; }
  bool NeedsRepaint() const { return m_needsRepaint; }
  const CImage32& GetSurface() const { return m_surface; }

 protected:
  // Creates the surface; a size that is not positive leaves it empty. The
  // error line names the kind's report when no picture can be made.
  void CreateSurface(int32_t width, int32_t height, int fileCode, int line);
  void MarkLoaded() { m_loaded = true; }
  void ReleaseSurface() { m_surface.Destroy(); }
  CImage32& Surface() { return m_surface; }
  // Whether the point, mapped back into the node, lies on the surface; the
  // point is answered in the node's coordinates.
  bool MapToSurface(double x, double y, const CDrawTransform& transform, int32_t& px, int32_t& py) const;

  // The repaint steps of each kind: what lies under the children, and what
  // happens after them.
  virtual bool CanRepaint() const { return true; }
  virtual void PaintBackground() = 0;
  virtual void FinishSurface() {}
  virtual void ReleaseResources() = 0;

 private:
  void Repaint();

  CImage32 m_surface;
  bool m_needsRepaint = false;
  bool m_loaded = false;
};

class CBufferNode : public COffscreenNode {
 public:
  CBufferNode(double x, double y, int z, int32_t width, int32_t height, uint32_t color, int blend, bool sampling);
  CBufferNode(const CBufferNode& other) = default;
  ~CBufferNode() override;

  int LoadResources() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindBuffer; }
  CIntSize GetSize() const override { return {m_width, m_height}; }
  // The buffer answers for itself: its children are not tested.
  bool HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                   std::string& path) const override;

 protected:
  void PaintBackground() override;
  void ReleaseResources() override { ReleaseSurface(); }

 private:
  int32_t m_width;
  int32_t m_height;
  uint32_t m_color;
};

class CMaskNode : public COffscreenNode {
 public:
  CMaskNode(double x, double y, int z, const CFilePath& maskPath, int blend, bool sampling);
  // The path; no mask picture.
  CMaskNode(const CMaskNode& other);
  ~CMaskNode() override;

  int LoadResources() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindMask; }
  // The mask picture's size; (0, 0) before it is loaded.
  CIntSize GetSize() const override;
  bool HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                   std::string& path) const override;

 protected:
  bool CanRepaint() const override { return m_mask != nullptr; }
  void PaintBackground() override;
  void FinishSurface() override;
  void ReleaseResources() override;

 private:
  CFilePath m_maskPath;
  CImage32* m_mask = nullptr;  // shared through the picture cache
};

}  // namespace kvq
