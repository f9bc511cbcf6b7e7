#pragma once

#include <cstdint>
#include <memory>

#include "foundation/file_path.h"
#include "scene/surface_node_base.h"
#include "script/values/variant.h"

// A non-negative integer shown with digit pictures (kind 3019). The digits 0
// to 9 stand side by side in one picture, the digit strip, each in a cell of
// equal width; the digits are placed right-aligned, centred or left-aligned
// in a field of a minimum number of cells, optionally with leading zeros.
// Negative values show nothing. Placements are reckoned in the 32-bit
// arithmetic of the coordinates, so fields of any width wrap as they do.
namespace kvq {

enum NumberAlign : int {
  kNumberAlignLeft = 1,
  kNumberAlignCenter = 2,
  kNumberAlignRight = 3,
};

struct CNumberSettings {
  CFilePath image;
  CVariant width;   // an int, or the string "Auto" (a tenth of the strip)
  CVariant height;  // an int, or "Auto" (the strip's height)
  int32_t value = 0;
  int32_t digit = 1;
  bool fill = false;
  int32_t offset = 0;
  int align = kNumberAlignRight;
};

class CNumberNode : public CSurfaceNodeBase {
 public:
  CNumberNode(double x, double y, int z, const CNumberSettings& settings, int blend, bool sampling);
  // Every setting and the value; not loaded.
  CNumberNode(const CNumberNode& other);
  ~CNumberNode() override;

  // 1 when the strip cannot be loaded and the player goes on, else 0.
  int LoadResources() override;
  void Start() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  // "SetValue" with "value" (0 when missing); other commands are ignored.
  void OnCommand(const CCommandValue& command) override;
  int GetKind() const override { return kNodeKindNumber; }
  CIntSize GetSize() const override;
  // The area of the drawn digits where they are placed.
  CIntRect GetDrawRect() const override;
  bool HasContent(const CDrawTransform& transform) const override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;

  // The number of decimal digits: 1 for anything below 10.
  static int32_t GetDigitCount(int32_t value);
  int32_t GetValue() const { return m_settings.value; }
  int32_t GetCellWidth() const { return m_cellWidth; }
  int32_t GetCellHeight() const { return m_cellHeight; }
  // The left edge of digit j (0 the least significant) in the node's
  // coordinates; an align value outside 1 to 3 is an internal error reported at line.
  int32_t DigitX(int32_t j, int line) const;
  // How many digits are drawn, from the least significant; 0 for negatives.
  int32_t DrawnDigitCount() const;

 private:
  int32_t FieldCells() const;
  // The cells of the first count digits where they are placed; empty for no digits.
  CIntRect SpanOfDigits(int32_t count, int line) const;
  int32_t Step() const;
  // The strip's cell of a digit, cut to the strip; empty when nothing of it is there.
  CIntRect DigitCell(int32_t digit) const;
  int32_t ReadCellSide(const CVariant& setting, int32_t automatic, int line) const;
  void ReleaseStrip();

  CNumberSettings m_settings;
  int32_t m_cellWidth = 0;
  int32_t m_cellHeight = 0;
  CImage32* m_strip = nullptr;  // shared through the picture cache
  bool m_loaded = false;
};

}  // namespace kvq
