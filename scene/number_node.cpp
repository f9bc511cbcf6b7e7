/*
 * Turns an integer into a row of digit cells cut from one strip picture. LoadResources takes the
 * strip from the image cache and fixes the cell size. Beyond that no layout is stored: drawing,
 * the dirty area and hit testing derive it from the settings through DrawnDigitCount and DigitX,
 * so they stay in agreement when SetValue changes the number. Digits are indexed from the least
 * significant, so j = 0 is the rightmost while the step is positive. Without a strip nothing is
 * drawn or hit.
 */
#include "scene/number_node.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/curves.h"
#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "graphics/draw_image_blended.h"
#include "graphics/image32.h"
#include "graphics/image_cache.h"
#include "scene/node_constants.h"
#include "script/values/command_value.h"
#include "script/values/script_type.h"

namespace kvq {
namespace {

constexpr int kNumberNodeFile = 20079;
// Drawing and hit testing hand different codes to DigitX, so the report of a bad align tells which
// of them met it.
constexpr int kBadAlignDrawLine = 190;
constexpr int kBadAlignHitLine = 260;
constexpr int kEmptyPathLine = 346;
constexpr int kLoadLine = 352;
constexpr int kBadWidthLine = 362;
constexpr int kBadHeightLine = 368;

// Coordinates wrap as 32-bit integers do.
int32_t At(int64_t v) { return static_cast<int32_t>(v); }

// Digit j of value, 0 the least significant; every digit past the value's own is 0.
int32_t DigitOf(int32_t value, int32_t j) {
  // For 407, j = 1 leaves 40 and yields 0, and j = 2 yields 4. At j = 5 the loop stops once the
  // value is 0, which gives the leading zeros of a filled field.
  for (int32_t i = 0; i < j && value != 0; ++i) value /= 10;
  return value % 10;
}

}  // namespace

CNumberNode::CNumberNode(double x, double y, int z, const CNumberSettings& settings, int blend, bool sampling)
    : CSurfaceNodeBase(x, y, z, blend, sampling), m_settings(settings) {}

// m_strip is deliberately not copied: each node releases what it acquired itself, so a shared
// pointer would be released twice.
CNumberNode::CNumberNode(const CNumberNode& other) : CSurfaceNodeBase(other), m_settings(other.m_settings) {}

CNumberNode::~CNumberNode() { ReleaseStrip(); }

std::unique_ptr<CNodeBase> CNumberNode::Clone() const { return std::make_unique<CNumberNode>(*this); }

void CNumberNode::ReleaseStrip() {
  if (m_strip) GetImageCache().ReleaseImage(m_strip);
  m_strip = nullptr;
}

// An int is taken as it is, even if it exceeds the strip; DigitCell cuts the cell later. The end
// of the function relies on the raise not returning.
int32_t CNumberNode::ReadCellSide(const CVariant& setting, int32_t automatic, int line) const {
  if (setting.GetKind() == kKindInt) return setting.GetInt();
  if (setting.GetKind() == kKindString && setting.GetString() == "Auto") return automatic;
  RaiseFatalInternalError(kNumberNodeFile, line);
}

int CNumberNode::LoadResources() {
  // Set before the steps that can fail, so Start does not retry a failed load; Finalize clears it.
  m_loaded = true;
  m_cellWidth = m_cellHeight = 0;
  if (m_settings.image.GetRawPath().empty()) {
    RaiseMadeLineError(kNumberNodeFile, kEmptyPathLine,
                       "the number node " + QuoteForDetail(GetPath()) +
                           " has no digits to show: its image is empty (a strip of ten equal cells 0 to 9)");
  }
  // A repeated load must give back the earlier strip first, or its cache reference would be lost.
  ReleaseStrip();
  m_strip = GetImageCache().Acquire(m_settings.image, true, kNodeCachePriority);
  if (!m_strip) {
    ShowLoadError(kNumberNodeFile, kLoadLine, 0);
    return 1;
  }
  // The division drops a remainder: a strip 205 wide gives cells of 20, and its last 5 columns
  // belong to no digit.
  m_cellWidth = ReadCellSide(m_settings.width, m_strip->GetWidth() / 10, kBadWidthLine);
  m_cellHeight = ReadCellSide(m_settings.height, m_strip->GetHeight(), kBadHeightLine);
  return 0;
}

void CNumberNode::Start() {
  if (!m_loaded) LoadResources();
  CNode::Start();
}

void CNumberNode::Finalize() {
  ReleaseStrip();
  m_loaded = false;
  CSurfaceNodeBase::Finalize();
}

void CNumberNode::OnCommand(const CCommandValue& command) {
  if (command.GetName() != "SetValue") return;
  int32_t value = 0;
  command.GetParams({{"value", value}});
  // Placement is computed from this value on demand, so a redraw is all that a change needs.
  // Clones made later carry the new value too.
  m_settings.value = value;
  SetDirtyFlag();
}

int32_t CNumberNode::GetDigitCount(int32_t value) {
  int32_t count = 1;
  while (value > 9) {
    value /= 10;
    ++count;
  }
  return count;
}

// The field grows with the value but never shrinks below digit: with digit = 5, 407 takes 5 cells
// and 1234567 takes 7.
int32_t CNumberNode::FieldCells() const { return std::max(GetDigitCount(m_settings.value), m_settings.digit); }

// The distance between neighbouring left edges. An offset below minus the cell width makes it
// negative, and the digits then run the other way.
int32_t CNumberNode::Step() const { return At(int64_t{m_cellWidth} + m_settings.offset); }

int32_t CNumberNode::DrawnDigitCount() const {
  if (m_settings.value < 0) return 0;
  return m_settings.fill ? FieldCells() : GetDigitCount(m_settings.value);
}

// Take cells 20 wide, offset 2 (step 22), digit 5 and value 407. Right-aligned, the 7 (j = 0) is
// at 22 * 4 = 88 and the 4 (j = 2) at 44; left-aligned they are at 44 and 0. With fill the align
// is not looked at, since the zeros occupy the whole field.
int32_t CNumberNode::DigitX(int32_t j, int line) const {
  const int32_t k = GetDigitCount(m_settings.value);
  const int64_t m = m_settings.digit;
  const int64_t step = Step();
  if (m_settings.fill || m_settings.align == kNumberAlignRight) return At(step * (int64_t{FieldCells()} - 1 - j));
  if (m_settings.align == kNumberAlignLeft) return At(step * (k - 1 - j));
  if (m_settings.align != kNumberAlignCenter) RaiseFatalInternalError(kNumberNodeFile, line);
  // Half the difference between field and digits shifts the row: 108 - 64 = 44 gives 22, so the 4
  // is at 22 and the 7 at 66. If the value is wider than the field the shift is negative and the
  // digits overhang on both sides.
  const int32_t minimumWidth = At(m_cellWidth + step * (m - 1));
  const int32_t digitsWidth = At(m_cellWidth + step * (k - 1));
  return At(step * (k - 1 - j) + At(int64_t{minimumWidth} - digitsWidth) / 2);
}

CIntRect CNumberNode::DigitCell(int32_t digit) const {
  CIntRect cell{At(int64_t{digit} * m_cellWidth), 0, At((int64_t{digit} + 1) * m_cellWidth), m_cellHeight};
  if (!m_strip || !IntersectIntRects(cell, cell, m_strip->GetRect())) return {};
  return cell;
}

CIntSize CNumberNode::GetSize() const {
  return {At(m_cellWidth + int64_t{Step()} * (int64_t{FieldCells()} - 1)), m_cellHeight};
}

CIntRect CNumberNode::SpanOfDigits(int32_t count, int line) const {
  if (count == 0) return {};
  const int32_t first = DigitX(0, line);
  const int32_t last = DigitX(count - 1, line);
  // A negative step puts the last digit right of the first, hence min and max instead of a fixed
  // order.
  return {std::min(first, last), 0, At(int64_t{std::max(first, last)} + m_cellWidth), m_cellHeight};
}

// Every drawn cell where it is placed, leading zeros included, so that the redrawn area follows
// the picture (a moved node leaves no zeros behind) even for values wider than the field.
CIntRect CNumberNode::GetDrawRect() const { return SpanOfDigits(DrawnDigitCount(), kBadAlignDrawLine); }

bool CNumberNode::HasContent(const CDrawTransform& transform) const {
  if (!IsEffectivelyVisible()) return false;
  return CombineLocalTransform(transform).IsVisible();
}

void CNumberNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  AddDrawRectIfShown(transform);
}

bool CNumberNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  if (!IsEffectivelyVisible() || (GetHitMode() == kHitNone && !forced)) return false;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (!combined.IsVisible() || !m_strip) return false;
  combined.InverseTransformPoint(x, y);
  const double px = std::floor(x);
  const double py = std::floor(y);
  // Only the value's own digits are hit: leading zeros drawn with fill lie outside them.
  const int32_t count = DrawnDigitCount();
  // Leading zeros have the highest j, so limiting the count to the value's own digits leaves them
  // out.
  const CIntRect own = SpanOfDigits(std::min(count, GetDigitCount(m_settings.value)), kBadAlignHitLine);
  if (!(own.left <= px && px < own.right && own.top <= py && py < own.bottom)) return false;
  for (int32_t j = 0; j < count; ++j) {
    const int32_t u = DigitX(j, kBadAlignHitLine);
    const CIntRect cell{u, 0, At(int64_t{u} + m_cellWidth), m_cellHeight};
    const bool inCell = cell.left <= px && px < cell.right && cell.top <= py && py < cell.bottom;
    if (forced || GetHitMode() == kHitDetail) {
      // Cells can overlap when offset is negative, so a miss or a transparent pixel in one digit
      // moves on to the next instead of ending the test.
      if (!inCell) continue;
      if (!m_strip->HasAlpha()) return true;
      // The point's column within the cell, moved to the digit's cell in the strip: with cells 20
      // wide, 5 pixels into a 7 reads column 145.
      const int64_t column = static_cast<int64_t>(px) - u + int64_t{DigitOf(m_settings.value, j)} * m_cellWidth;
      const int64_t row = static_cast<int64_t>(py);
      if (column < 0 || row < 0 || column >= m_strip->GetWidth() || row >= m_strip->GetHeight()) continue;
      const uint32_t alpha = m_strip->GetPixel(static_cast<int32_t>(column), static_cast<int32_t>(row)) >> 24;
      // Opacity scales the pixel's alpha first, so a faded node can stop being hit where its
      // digits are still solid in the strip.
      if (static_cast<int>(alpha * combined.opacity) > kHitAlphaThreshold) return true;
    } else if (GetHitMode() == kHitEllipse) {
      if (EllipseContainsPoint(cell.left, cell.top, cell.right, cell.bottom, px, py)) return true;
    } else if (GetHitMode() == kHitRect && inCell) {
      return true;
    }
  }
  return false;
}

void CNumberNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (!m_strip) return;
  const CDrawTransform combined = CombineLocalTransform(transform);
  const int32_t count = DrawnDigitCount();
  const BlendMode blend = static_cast<BlendMode>(GetBlend());
  // Painting starts at the least significant digit, so where cells overlap the more significant
  // one ends on top.
  for (int32_t j = 0; j < count; ++j) {
    const int32_t x = DigitX(j, kBadAlignDrawLine);
    const CIntRect cell = DigitCell(DigitOf(m_settings.value, j));
    if (cell.IsEmpty()) continue;
    CDrawTransform placed = combined;
    // x is in the node's own coordinates, so the shift is combined with the node's transform
    // rather than added to the target position.
    placed.Combine(CTransformParams(x, 0, 1.0, 1.0, 1.0, 0.0).GetDrawTransform());
    DrawImageBlended(target, *m_strip, placed, &cell, clip, blend, GetSampling(), false, false, GetColor());
  }
}

}  // namespace kvq
