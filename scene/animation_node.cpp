#include "scene/animation_node.h"

#include <cstdint>

#include "foundation/error_box.h"
#include "graphics/image32.h"
#include "script/values/value_operators.h"

namespace kvq {
namespace {

constexpr int kAnimationNodeFile = 20060;
constexpr int kOutsideLine = 203;
constexpr int kBadXLine = 221;
constexpr int kBadYLine = 229;
constexpr int kBadWLine = 237;
constexpr int kBadHLine = 245;

CVariant Percent(double value) {
  CVariant variant;
  variant.SetPercent(value);
  return variant;
}

CVariant Int(int32_t value) {
  CVariant variant;
  variant.SetInt(value);
  return variant;
}

// An edge from a value in pixels, or from a percent of the side added to base (truncated toward zero).
// Wide enough that no value overflows before the cell is checked against the picture.
int64_t Edge(const CVariant& value, int32_t side, int64_t base, int badLine) {
  switch (value.GetKind()) {
    case kKindInt:
      return base + value.GetInt();
    case kKindPercent: {
      const double edge = value.GetDouble() * side * 0.01 + static_cast<double>(base);
      // Beyond any picture either way; the check below reports it.
      return edge > INT32_MAX ? int64_t{INT32_MAX} + 1 : edge < INT32_MIN ? int64_t{INT32_MIN} - 1 : int64_t(edge);
    }
    default:
      RaiseFatalInternalError(kAnimationNodeFile, badLine);
  }
}

}  // namespace

CAnimationNode::CAnimationNode(double x, double y, int z, const CFilePath& path, int blend, bool sampling)
    : CImageNode(x, y, z, path, blend, sampling),
      m_sourceX(Percent(0)),
      m_sourceY(Percent(0)),
      m_sourceW(Percent(100)),
      m_sourceH(Percent(100)) {}

std::unique_ptr<CNodeBase> CAnimationNode::Clone() const { return std::make_unique<CAnimationNode>(*this); }

int CAnimationNode::LoadResources() {
  CImageNode::LoadResources();
  return 0;
}

void CAnimationNode::Start() {
  CImageNode::Start();
  UpdateSource();
}

void CAnimationNode::SetPicture(std::unique_ptr<CImage32> picture) {
  CImageNode::SetPicture(std::move(picture));
  UpdateSource();
}

void CAnimationNode::CreatePicture(int32_t width, int32_t height) {
  CImageNode::CreatePicture(width, height);
  UpdateSource();
}

void CAnimationNode::AttachAction(const CAction& action) {
  const auto* instruction = dynamic_cast<const CCellInstruction*>(&action);
  if (instruction && action.GetTypeId() == CCellInstruction::kSetSourceTypeId) {
    SetSourceRect(instruction->GetCellRect());
  } else if (instruction && action.GetTypeId() == CCellInstruction::kSetChipTypeId) {
    SelectCell(instruction->GetCellRect().left, instruction->GetCellRect().top);
  } else {
    CImageNode::AttachAction(action);
  }
}

void CAnimationNode::SetSourceValues(const CVariant& x, const CVariant& y, const CVariant& w, const CVariant& h) {
  m_sourceX = x;
  m_sourceY = y;
  m_sourceW = w;
  m_sourceH = h;
  UpdateSource();
}

void CAnimationNode::SetSourceInts(int32_t x, int32_t y, int32_t w, int32_t h) {
  SetSourceValues(Int(x), Int(y), Int(w), Int(h));
}

// Scripts give any ints: the edges and cell offsets wrap as the scripts' own sums do, and the
// cell check refuses what lands outside the picture.
void CAnimationNode::SetSourceRect(const CIntRect& rect) {
  SetSourceInts(rect.left, rect.top, SubtractInt(rect.right, rect.left), SubtractInt(rect.bottom, rect.top));
}

void CAnimationNode::SelectCell(int32_t column, int32_t row) {
  const int32_t w = m_source.right - m_source.left;
  const int32_t h = m_source.bottom - m_source.top;
  SetSourceInts(MultiplyInt(w, column), MultiplyInt(h, row), w, h);
}

void CAnimationNode::UpdateSource() {
  const CImage32* picture = GetPicture();
  if (!picture) return;
  const int32_t width = picture->GetWidth();
  const int32_t height = picture->GetHeight();
  const int64_t left = Edge(m_sourceX, width, 0, kBadXLine);
  const int64_t top = Edge(m_sourceY, height, 0, kBadYLine);
  const int64_t right = Edge(m_sourceW, width, left, kBadWLine);
  const int64_t bottom = Edge(m_sourceH, height, top, kBadHLine);
  // Only a new cell is checked: a smaller picture under the same cell is drawn clipped.
  if (left == m_source.left && top == m_source.top && right == m_source.right && bottom == m_source.bottom) return;
  if (left < 0 || top < 0 || right > width || bottom > height) RaiseFatalInternalError(kAnimationNodeFile, kOutsideLine);
  m_source = CIntRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                      static_cast<int32_t>(bottom)};
  SetDirtyFlag();
}

}  // namespace kvq
