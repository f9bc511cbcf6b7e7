#pragma once

#include <cstdint>

#include "graphics/transition_effect.h"

// One routine for the row and the column variant of a transition: the area
// seen as lines (rows, or columns) that lie side by side. "Along" runs
// inside a line, "line" counts the lines.
namespace kvq {

enum class TransitionLines : uint8_t { Rows, Columns };

// Where a routine's region remains, shrinks to or grows from, or the side
// toward which it moves.
enum class TransitionPlace : uint8_t { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

inline bool IsSideways(TransitionPlace place) { return place == TransitionPlace::Left || place == TransitionPlace::Right; }

class CTransitionAxis {
 public:
  CTransitionAxis(CTransitionEffect& effect, TransitionLines lines)
      : m_effect(effect), m_columns(lines == TransitionLines::Columns) {}

  CTransitionEffect& Effect() { return m_effect; }
  // Pixels in one line, and the number of lines.
  int32_t Length() const { return m_columns ? m_effect.GetHeight() : m_effect.GetWidth(); }
  int32_t Lines() const { return m_columns ? m_effect.GetWidth() : m_effect.GetHeight(); }
  // The visible part across the lines and along them.
  int32_t FirstVisibleLine() const { return m_columns ? Visible().left : Visible().top; }
  int32_t EndVisibleLine() const { return m_columns ? Visible().right : Visible().bottom; }
  int32_t FirstVisibleAlong() const { return m_columns ? Visible().top : Visible().left; }
  int32_t EndVisibleAlong() const { return m_columns ? Visible().bottom : Visible().right; }
  // The number of such lines in the destination picture.
  int32_t DestinationLines() const {
    return m_columns ? m_effect.GetDestinationWidth() : m_effect.GetDestinationHeight();
  }

  // CTransitionEffect::DrawRect with the axes turned.
  void Keep(int32_t along, int32_t line, int32_t alongLength, int32_t lineCount) {
    if (m_columns) {
      m_effect.DrawRect(line, along, lineCount, alongLength);
    } else {
      m_effect.DrawRect(along, line, alongLength, lineCount);
    }
  }
  void DrawLine(int32_t line) { m_columns ? m_effect.DrawColumn(line) : m_effect.DrawRow(line); }
  void DrawLineShifted(int32_t line, int32_t shift) {
    m_columns ? m_effect.DrawColumnShifted(line, shift) : m_effect.DrawRowShifted(line, shift);
  }
  void DrawLineTo(int32_t line, int32_t sourceLine) {
    m_columns ? m_effect.DrawColumnTo(line, sourceLine) : m_effect.DrawRowTo(line, sourceLine);
  }
  void DrawLineStretched(int32_t line, double f) {
    m_columns ? m_effect.DrawColumnStretched(line, f) : m_effect.DrawRowStretched(line, f);
  }
  // The whole lines first to end - 1 drawn as a band thickness lines wide
  // from the line position at.
  void DrawLinesScaled(int32_t first, int32_t end, int32_t at, int32_t thickness) {
    if (m_columns) {
      const CIntSize size{thickness, Length()};
      m_effect.DrawPieceScaled(at, 0, m_effect.SourceRect(first, 0, end - first, Length()), &size);
    } else {
      const CIntSize size{Length(), thickness};
      m_effect.DrawPieceScaled(0, at, m_effect.SourceRect(0, first, Length(), end - first), &size);
    }
  }

 private:
  const CIntRect& Visible() const { return m_effect.GetVisibleArea(); }

  CTransitionEffect& m_effect;
  bool m_columns;
};

}  // namespace kvq
