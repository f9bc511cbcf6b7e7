#pragma once

#include <cstdint>
#include <memory>

#include "scene/animation_node.h"

// The SetSource and SetChip instructions: a cell animation node shows the
// rectangle of the first, or moves its window to the column and row of the
// second; other nodes ignore both.
namespace kvq {

class CSourceRectInstruction : public CCellInstruction {
 public:
  // right = x + w, bottom = y + h.
  CSourceRectInstruction(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : m_rect{left, top, right, bottom} {}
  CSourceRectInstruction(const CSourceRectInstruction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CSourceRectInstruction>(*this); }
  int GetTypeId() const override { return kSetSourceTypeId; }
  CIntRect GetCellRect() const override { return m_rect; }

 private:
  CIntRect m_rect;
};

class CChipInstruction : public CCellInstruction {
 public:
  CChipInstruction(int32_t column, int32_t row) : m_column(column), m_row(row) {}
  CChipInstruction(const CChipInstruction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CChipInstruction>(*this); }
  int GetTypeId() const override { return kSetChipTypeId; }
  // The column and row as left and top.
  CIntRect GetCellRect() const override { return {m_column, m_row, m_column, m_row}; }

 private:
  int32_t m_column;
  int32_t m_row;
};

}  // namespace kvq
