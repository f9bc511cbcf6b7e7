#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/file_path.h"
#include "foundation/point.h"
#include "scene/grid_map_file.h"
#include "scene/timed_draw_effect.h"

// Warps a node's content over a grid of quads whose corner points move from
// the grid of a begin map file to that of an end map file. The maps are read
// each time the effect is attached. It never leaves its node by itself:
// after its time it keeps showing the end map until another draw effect
// replaces it or the node goes.
namespace kvq {

class CMapTransformEffect : public CTimedDrawEffect {
 public:
  static constexpr int kTypeId = 50019;

  CMapTransformEffect(const CFilePath& beginMap, const CFilePath& endMap, uint32_t time, EasingFunction curve);
  // The settings; no node, no points.
  CMapTransformEffect(const CMapTransformEffect& other);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CMapTransformEffect>(*this); }
  int GetTypeId() const override { return kTypeId; }
  bool IsFinished() const override { return false; }
  CIntRect GetDrawRect(int32_t width, int32_t height) const override;
  bool ShowsContent(const CDrawTransform&) const override { return true; }
  bool AllowsHits(const CDrawTransform&) const override { return true; }
  bool Covers(const CDrawTransform&) const override { return false; }
  void DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform, const CIntRect* sourceRect,
                 const CIntRect* clip, BlendMode blend, bool smooth, uint32_t tint) override;
  void Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width, int32_t height,
            const CIntRect* clip, BlendMode blend) override;

  int32_t GetColumns() const { return m_columns; }
  int32_t GetRows() const { return m_rows; }
  // The current points for content of that size, row by row.
  const std::vector<CIntPoint>& GetPoints(int32_t width, int32_t height) const;

 protected:
  // Reads both maps (a bad one ends the program); the begin and end maps must have the same size.
  void OnStart() override;
  // The progress at the start counts as drawn: the start itself redraws the node.
  double FirstLastValue() const override { return GetValue(); }

 private:
  // Recomputes the current points when the progress or the size changed since the last time.
  void ComputeGrid(int32_t width, int32_t height) const;
  // The current points through the transform, in 16.16 fixed point: each once, though up to
  // four cells share it.
  void MapPoints(const CDrawTransform& transform);
  // The four mapped corners of cell (row, column).
  void CellCorners(int32_t row, int32_t column, CIntPoint corners[4]) const;

  CFilePath m_beginPath;
  CFilePath m_endPath;
  int32_t m_columns = 0;
  int32_t m_rows = 0;
  std::vector<CIntPoint> m_begin;
  std::vector<CIntPoint> m_end;
  // The grid of the last computation and what it was computed for.
  mutable std::vector<CIntPoint> m_current;
  mutable double m_gridProgress = -1.0;
  mutable int32_t m_gridWidth = 0;
  mutable int32_t m_gridHeight = 0;
  mutable CIntRect m_bounds;
  // The current points as the last draw mapped them.
  std::vector<CIntPoint> m_mapped;
};

}  // namespace kvq
