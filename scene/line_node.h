#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/point.h"
#include "scene/surface_node_base.h"

// A line or curve through the positions of the node's own children (kind
// 1003): the children are points that scripts move, and the line follows
// them. It takes a blend mode, a colour and a colour motion like the
// surfaces, but no sampling: its quality switch chooses antialiasing.
namespace kvq {

enum LineShape : int { kLinePoint = 1, kLineLinear = 2, kLineHermite = 3, kLineBezier = 4, kLineBSpline = 5 };
enum LineConnect : int { kConnectNormal = 1, kConnectLoop = 2, kConnectBreak = 3 };

class CLineNode : public CSurfaceNodeBase {
 public:
  CLineNode(double x, double y, int z, int shape, int connect, bool fine, uint32_t color, int blend);
  CLineNode(const CLineNode& other) = default;
  ~CLineNode() override = default;

  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindLine; }
  CIntSize GetSize() const override;
  CIntRect GetRect() const override { return GetDrawRect(); }
  CIntRect GetDrawRect() const override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;
  bool HasContent(const CDrawTransform& transform) const override;
  void UpdateTransform(const CDrawTransform& transform) override;
  CSamplingInterface* GetSamplingInterface() override { return nullptr; }

 private:
  // The shown children's origins under the combined transform, in child order.
  std::vector<CDoublePoint> CollectPoints(const CDrawTransform& combined) const;
  void DrawLinear(CImage32& target, const std::vector<CDoublePoint>& p, uint32_t color, const CIntRect* clip) const;
  void DrawHermite(CImage32& target, const std::vector<CDoublePoint>& p, uint32_t color, const CIntRect* clip) const;
  void DrawBezier(CImage32& target, const std::vector<CDoublePoint>& p, uint32_t color, const CIntRect* clip) const;
  void DrawBSpline(CImage32& target, const std::vector<CDoublePoint>& p, uint32_t color, const CIntRect* clip) const;
  // One B-spline segment on the points j - 2 .. j + 1, each clamped to first .. last.
  void DrawBSplineSegment(CImage32& target, const std::vector<CDoublePoint>& p, int64_t j, int64_t first, int64_t last,
                          uint32_t color, const CIntRect* clip) const;

  int m_shape;
  int m_connect;
  bool m_fine;
  // How many children the line had at the last transform pass: a point taken away leaves no
  // dirty area of its own (a point draws nothing), so the count tells the line to redraw.
  size_t m_pointCount = 0;
};

}  // namespace kvq
