#pragma once

#include <memory>

#include "scene/image_node.h"
#include "script/values/variant.h"

// A sprite-sheet cell of one picture (kind 2000): the node shows and hit-tests
// one rectangle of its picture, given in pixels or percentages of the
// picture's size, and scripts move it with SetSource and SetChip.
namespace kvq {

// The SetSource and SetChip instructions as the cell node reads them.
class CCellInstruction : public CAction {
 public:
  static constexpr int kSetSourceTypeId = 50013;
  static constexpr int kSetChipTypeId = 50014;

  int GetKind() const override { return kActionInstructionLike; }
  int GetGroup() const override { return kGroupAny; }
  // SetSource: the rectangle (x, y, x + w, y + h); SetChip: the column and row as left and top.
  virtual CIntRect GetCellRect() const = 0;
};

class CAnimationNode : public CImageNode {
 public:
  CAnimationNode(double x, double y, int z, const CFilePath& path, int blend, bool sampling);
  CAnimationNode(const CAnimationNode& other) = default;
  ~CAnimationNode() override = default;

  int LoadResources() override;
  void Start() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindAnimation; }
  const CIntRect* GetSourceRect() const override { return &m_source; }
  void SetPicture(std::unique_ptr<CImage32> picture) override;
  void CreatePicture(int32_t width, int32_t height) override;
  void AttachAction(const CAction& action) override;

  // Each value an int (pixels) or a percent of the picture's size.
  void SetSourceValues(const CVariant& x, const CVariant& y, const CVariant& w, const CVariant& h);
  void SetSourceInts(int32_t x, int32_t y, int32_t w, int32_t h);
  void SetSourceRect(const CIntRect& rect);
  // The cell of that column and row, of the current cell's size.
  void SelectCell(int32_t column, int32_t row);

 private:
  // The cell from the four values; it must lie inside the picture.
  void UpdateSource();

  CVariant m_sourceX;
  CVariant m_sourceY;
  CVariant m_sourceW;
  CVariant m_sourceH;
  CIntRect m_source;
};

}  // namespace kvq
