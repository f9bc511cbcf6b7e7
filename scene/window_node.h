#pragma once

#include <cstdint>
#include <memory>

#include "scene/node.h"

// An invisible rectangle that clips its children (kind 2001): what they draw
// outside it is cut away, and the mouse reaches them only inside it. It works
// only while the tree above is not rotated, sheared or mirrored; under such a
// transform its children are neither drawn nor hit.
namespace kvq {

class CWindowNode : public CNode {
 public:
  CWindowNode(double x, double y, int z, int32_t width, int32_t height);
  CWindowNode(const CWindowNode& other) = default;
  ~CWindowNode() override = default;

  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindWindow; }
  CIntSize GetSize() const override { return {m_width, m_height}; }
  CIntRect GetDrawRect() const override { return {0, 0, m_width, m_height}; }
  bool GetClipRect(CIntRect& out) const override;
  void Draw(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void AssignRedrawRects(const CDrawTransform& transform, std::vector<CIntRect>& rects,
                         const CIntRect* clip) override;
  void FillDirtyGrid(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) override;
  void GatherChildDirtyRects(const CIntRect* clip) override;
  bool HitTestPath(double x, double y, const CDrawTransform& transform, bool forced,
                   std::string& path) const override;

 private:
  // The window's area on screen under the transform, cut to the clip; false
  // when it is empty or the transform turns the window.
  bool GetScreenArea(const CDrawTransform& transform, const CIntRect* clip, CIntRect& area) const;

  int32_t m_width;
  int32_t m_height;
};

}  // namespace kvq
