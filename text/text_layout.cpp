/*
 * Gives each character and picture a cell in pixels and turns ruby markup into child texts with a
 * place and a timing. Run first moves a pen (m_x, m_y) over the elements, breaking lines as it
 * goes, then groups the cells into rows and shifts them by the alignment settings. Both passes
 * share the picture's extent and the end point m_endX, m_endY, which has to follow the row that
 * holds it. Vertical text is laid out with its columns going left to right and flipped in the last
 * step, so all earlier steps work on unflipped positions.
 */
#include "text/text_layout.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "foundation/error_detail.h"
#include "foundation/shift_jis.h"
#include "script/values/script_errors.h"
#include "text/markup_tag_reader.h"
#include "text/saturated_sum.h"
#include "text/text_renderer.h"
#include "text/text_typing.h"

namespace kvq {
namespace {

constexpr int kTextLayoutFile = 20111;
constexpr int kLinePictureLoad = 68;
constexpr int kLineNestedRuby = 249;
constexpr int kLineRubyCloseWithoutOpen = 268;
constexpr int kLineRubySize = 281;

int32_t Width(const CTextCell& cell) { return cell.right - cell.left; }
int32_t Height(const CTextCell& cell) { return cell.bottom - cell.top; }

void MoveCell(CTextCell& cell, int32_t dx, int32_t dy) {
  cell.left = SaturatedSum(cell.left, dx);
  cell.right = SaturatedSum(cell.right, dx);
  cell.top = SaturatedSum(cell.top, dy);
  cell.bottom = SaturatedSum(cell.bottom, dy);
}

// Alignments that place rows in the box (centre, end, spread) take the box's length when it is
// the larger; start and baseline keep the picture to the text.
bool UsesBox(int32_t align) { return align == kAlignMiddle || align == kAlignEnd || align == kAlignJustFit; }

// Null for an element without a cell; callers skip those.
CTextCell* MutableCellOf(CTextElement& element) { return const_cast<CTextCell*>(CellOf(element)); }

}  // namespace

CTextLayout::CTextLayout(const CTextLayoutSettings& settings, const CFontState& baseFont, CTextElementList& elements)
    : m_settings(settings), m_baseFont(baseFont), m_elements(elements) {}

void CTextLayout::Run() {
  PlaceElements();
  if (m_settings.horizontal) {
    AlignHorizontal();
  } else {
    AlignVertical();
  }
}

// The pen runs along x in horizontal text and along y in vertical text; the other coordinate is
// the start of the current line or column. A font element applies to what follows it, until the
// next one.
void CTextLayout::PlaceElements() {
  m_x = m_settings.horizontal ? m_settings.indentHead : 0;
  m_y = m_settings.horizontal ? 0 : m_settings.indentHead;
  m_lineHeight = m_settings.lineMin;
  const CFontState* font = &m_baseFont;
  for (auto& element : m_elements) {
    switch (element->GetKind()) {
      case CTextElement::kFont: font = &static_cast<CTextFontElement&>(*element).state; break;
      case CTextElement::kChar: MeasureChar(static_cast<CTextCharElement&>(*element), *font); break;
      case CTextElement::kImage: {
        auto& image = static_cast<CTextImageElement&>(*element);
        LoadPicture(image);
        PlaceElement(image.cell, image.picture.GetWidth(), image.picture.GetHeight(), *font);
        break;
      }
      case CTextElement::kWait:
        // A wait has no place in the layout; it only lengthens the time that the ruby's base takes
        // to type.
        if (m_ruby.open) {
          m_ruby.baseTime = SaturatedSum(m_ruby.baseTime, static_cast<CTextWaitElement&>(*element).milliseconds);
        }
        break;
      case CTextElement::kBreak: NewLine(false); break;
      case CTextElement::kSpace: {
        const int32_t pixels = static_cast<CTextSpaceElement&>(*element).pixels;
        (m_settings.horizontal ? m_x : m_y) = SaturatedSum(m_settings.horizontal ? m_x : m_y, pixels);
        break;
      }
      case CTextElement::kRubyOpen: BeginRuby(static_cast<CTextRubyOpenElement&>(*element)); break;
      case CTextElement::kRubyClose: EndRuby(*font); break;
      default: break;
    }
  }
  // Only cells raise the maxima, so spaces after the last cell do not widen the picture. Alignment
  // may still enlarge it.
  m_pictureWidth = m_maxX;
  m_pictureHeight = m_maxY;
}

void CTextLayout::MeasureChar(CTextCharElement& element, const CFontState& font) {
  int32_t offsetX, offsetY, advanceWidth, advanceHeight, cellWidth, cellHeight;
  CTextRenderer(m_settings.version)
      .GetCharMetrics(font, element.character, m_settings.horizontal, offsetX, offsetY, advanceWidth, advanceHeight,
                      cellWidth, cellHeight, element.cell.metric1, element.cell.metric2);
  PlaceElement(element.cell, cellWidth, cellHeight, font);
}

void CTextLayout::LoadPicture(CTextImageElement& element) {
  if (element.picture.LoadFile(element.path) != 0) {
    NoteErrorDetail(UnreadablePictureRefusal(element.path));
    RaiseScriptInternalError(kTextLayoutFile, kLinePictureLoad);
  }
  // The whole picture counts as ascent, so with baseline alignment its bottom edge stands on the
  // baseline.
  element.cell.metric1 = element.picture.GetHeight();
  element.cell.metric2 = 0;
}

void CTextLayout::PlaceElement(CTextCell& cell, int32_t width, int32_t height, const CFontState& font) {
  const bool horizontal = m_settings.horizontal;
  // The sum is taken in 64 bits so that it cannot overflow. An exact fit stays on the line: in a
  // box 100 wide with the pen at 80, a width of 20 fits and 21 wraps.
  if (m_settings.wrap && (horizontal ? int64_t{m_settings.boxWidth} < int64_t{m_x} + width
                                     : int64_t{m_settings.boxHeight} < int64_t{m_y} + height)) {
    NewLine(true);
  }
  // Counted after the wrap above, so that a base whose first cell wraps is still empty in NewLine
  // and its ruby moves along to the new line. Pictures count as base characters too.
  if (m_ruby.open && !m_ruby.broken) {
    ++m_ruby.baseCount;
    m_ruby.baseTime = SaturatedSum(m_ruby.baseTime, font.interval);
  }
  // The line's thickness, which is the step to the next line: height for horizontal text, width
  // for vertical.
  m_lineHeight = std::max(m_lineHeight, horizontal ? height : width);
  cell.left = m_x;
  cell.top = m_y;
  cell.right = SaturatedSum(m_x, width);
  cell.bottom = SaturatedSum(m_y, height);
  m_maxX = std::max(m_maxX, cell.right);
  m_maxY = std::max(m_maxY, cell.bottom);
  m_textRight = m_maxX;
  m_textBottom = m_maxY;
  // The end point is taken before the character spacing is added. Its other coordinate is the
  // line's own start, by which the alignment recognizes the row that holds the end.
  m_endX = horizontal ? cell.right : m_x;
  m_endY = horizontal ? m_y : cell.bottom;
  if (horizontal) {
    m_x = SaturatedSum(cell.right, m_settings.charSpace);
  } else {
    m_y = SaturatedSum(cell.bottom, m_settings.charSpace);
  }
}

// A continuation is a line made by wrapping and takes indentNext; an explicit break takes
// indentHead. The step uses the thickest cell of the line being left, so the thickness may be
// reset only after it is computed.
void CTextLayout::NewLine(bool continuation) {
  const int32_t indent = continuation ? m_settings.indentNext : m_settings.indentHead;
  const int32_t beforeX = m_x;
  const int32_t beforeY = m_y;
  const int32_t step = SaturatedSum(m_lineHeight, m_settings.lineSpace);
  if (m_settings.horizontal) {
    m_x = indent;
    m_y = SaturatedSum(m_y, step);
  } else {
    m_x = SaturatedSum(m_x, step);
    m_y = indent;
  }
  m_lineHeight = m_settings.lineMin;
  if (!m_ruby.open || m_ruby.broken) return;
  if (m_ruby.baseCount > 0) {
    // The ruby covers only the part of its base on the first line.
    m_ruby.endX = beforeX;
    m_ruby.endY = beforeY;
    m_ruby.broken = true;
  } else {
    // Nothing of the base is placed yet, so the ruby starts on the new line instead.
    m_ruby.startX = m_x;
    m_ruby.startY = m_y;
  }
}

void CTextLayout::BeginRuby(CTextRubyOpenElement& element) {
  if (m_ruby.open) {
    NoteErrorDetail(NestedRubyRefusal(m_ruby.text, element.text));
    RaiseScriptInternalError(kTextLayoutFile, kLineNestedRuby);
  }
  // A fresh run clears the count, the time and the broken mark of the ruby before.
  m_ruby = CRubyRun();
  m_ruby.open = true;
  m_ruby.startX = m_x;
  m_ruby.startY = m_y;
  m_ruby.text = element.text;
  char name[32];
  std::snprintf(name, sizeof name, "RUBY%04d", m_rubyCounter++);
  m_ruby.name = name;
  // The name ties the element to its child, so that ForEachRubyOfRow can move the child with the
  // row its base starts in. A counter of 7 gives RUBY0007.
  element.childName = name;
}

void CTextLayout::EndRuby(const CFontState& font) {
  if (!m_ruby.open) RaiseScriptInternalError(kTextLayoutFile, kLineRubyCloseWithoutOpen);
  m_ruby.open = false;
  // A broken ruby already got its end in NewLine, where its first line stopped.
  if (!m_ruby.broken) {
    m_ruby.endX = m_x;
    m_ruby.endY = m_y;
  }
  const int32_t n = CountCharacters(m_ruby.text);
  // A ruby without text makes no child, and its size setting is then not checked.
  if (n == 0) return;
  if (m_settings.rubySize <= 0) {
    NoteErrorDetail(RubySizeRefusal(m_ruby.text, m_settings.rubySize));
    RaiseScriptInternalError(kTextLayoutFile, kLineRubySize);
  }
  CTextRubyChild child;
  child.name = m_ruby.name;
  child.text = m_ruby.text;
  // The child inherits the font in force at the closing tag, with its own size, face and effect
  // and without the typing sound. It must be complete before SizeRuby, which measures the text
  // with it.
  child.font = font;
  child.font.size = m_settings.rubySize;
  child.font.face = "G";
  child.font.effect = 1;
  child.font.sound = CFilePath();
  SizeRuby(child, n);
  TimeRuby(child, n, m_ruby.baseCount, m_ruby.baseTime, font.interval);
  m_rubies.push_back(child);
}

// Centres the ruby on its base and makes it at least as long as its own text. With a base of 3
// characters over 60 pixels, ruby size 10 and 2 ruby characters, per is 20 and the span 60 - 40 +
// 10 = 30, so the child starts 15 pixels in. With 3 ruby characters the span is 50 and it starts 5
// in. Text longer than the base hangs over both ends equally.
void CTextLayout::SizeRuby(CTextRubyChild& child, int32_t n) const {
  const int64_t w = int64_t{m_ruby.endX} - m_ruby.startX;
  const int64_t h = int64_t{m_ruby.endY} - m_ruby.startY;
  const int64_t c = m_ruby.baseCount;
  const int64_t rs = m_settings.rubySize;
  const int64_t ro = m_settings.rubyOffset;
  int32_t tw = 0;
  int32_t th = 0;
  CTextRenderer(m_settings.version).MeasureText(child.font, m_settings.horizontal, child.text, tw, th);
  if (m_settings.horizontal) {
    const int64_t per = c == 0 ? 0 : w / c;
    const int64_t span = w - (n < c ? 2 * per : per) + rs;
    const int64_t width = std::max<int64_t>(tw, span);
    child.width = SaturatedSum(width, 0);
    child.height = th;
    child.x = SaturatedSum(m_ruby.startX, (w - width) / 2);
    child.y = SaturatedSum(m_ruby.startY, ro - rs);
  } else {
    const int64_t per = c == 0 ? 0 : h / c;
    const int64_t span = h - (n < c ? 2 * per : per) + rs;
    const int64_t height = std::max<int64_t>(th, span);
    child.width = tw;
    child.height = SaturatedSum(height, 0);
    // Still an unflipped position; Mirror turns it into an offset from the column's right edge.
    child.x = SaturatedSum(m_ruby.startX, ro);
    child.y = SaturatedSum(m_ruby.startY, (h - height) / 2);
  }
}

void CTextLayout::TimeRuby(CTextRubyChild& child, int32_t n, int32_t baseCount, int32_t baseTime, int32_t interval) {
  if (n <= 1) {
    // One ruby character shows whole halfway through its base.
    child.timePerChar = 0;
    child.startDelay = baseCount >= 2 ? baseTime / 2 : 0;
    return;
  }
  // With several base characters, one interval is taken off so that the last ruby character comes
  // with the last base character: 5 of them at 100 ms take 500, and 3 ruby characters then get
  // (500 - 100) / 2 = 200 ms each, showing at 0, 200 and 400. The floor of 0 covers a closing font
  // whose interval exceeds the base's whole time.
  child.timePerChar = baseCount <= 1 ? baseTime / n : std::max(0, SaturatedSum(baseTime, -int64_t{interval}) / (n - 1));
}

// A new row starts where a cell's top (or left, for columns) differs from that of the row's first
// cell. This relies on positions as PlaceElements left them, so it must run before any row is
// aligned. The rows point into the elements' cells, so moving a cell through a row changes the
// element itself.
std::vector<CTextLayout::CRow> CTextLayout::CollectRows(bool byTop) {
  std::vector<CRow> rows;
  size_t first = 0;
  for (size_t i = 0; i < m_elements.size(); ++i) {
    CTextCell* cell = MutableCellOf(*m_elements[i]);
    if (cell == nullptr) continue;
    const int32_t position = byTop ? cell->top : cell->left;
    if (rows.empty() || (byTop ? rows.back().cells.front()->top : rows.back().cells.front()->left) != position) {
      rows.push_back(CRow{first, i, {}});
    }
    rows.back().cells.push_back(cell);
    rows.back().last = i;
    // Elements without a cell belong to the row of the next cell. A ruby opened just before a wrap
    // therefore moves with the line its base is on.
    first = i + 1;
  }
  return rows;
}

void CTextLayout::ForEachRubyOfRow(const CRow& row, int32_t dx, int32_t dy) {
  for (size_t i = row.first; i <= row.last; ++i) {
    if (m_elements[i]->GetKind() != CTextElement::kRubyOpen) continue;
    const std::string& name = static_cast<const CTextRubyOpenElement&>(*m_elements[i]).childName;
    for (CTextRubyChild& child : m_rubies) {
      if (child.name != name) continue;
      child.x = SaturatedSum(child.x, dx);
      child.y = SaturatedSum(child.y, dy);
    }
  }
}

void CTextLayout::AlignHorizontal() {
  // Rows are aligned in the box or, if a line is longer than that, in the longest line.
  const int32_t reference = std::max(m_maxX, m_settings.boxWidth);
  const std::vector<CRow> rows = CollectRows(true);
  // The box widens the picture only when there is a line to align in it.
  if (UsesBox(m_settings.hAlign) && !rows.empty()) m_pictureWidth = std::max(m_pictureWidth, m_settings.boxWidth);
  for (const CRow& row : rows) {
    // Read before PlaceInLine, which may move the first cell down; m_endY still holds the line's
    // original top.
    const int32_t top = row.cells.front()->top;
    PlaceInLine(row);
    int32_t right = INT32_MIN;
    for (const CTextCell* cell : row.cells) right = std::max(right, cell->right);
    const bool holdsEnd = top == m_endY;
    if (m_settings.hAlign == kAlignMiddle || m_settings.hAlign == kAlignEnd) {
      // With a reference of 200 and a row ending at 120, the row moves by 40 for the middle and by
      // 80 for the end.
      const int64_t free = int64_t{reference} - right;
      const int32_t shift = static_cast<int32_t>(m_settings.hAlign == kAlignMiddle ? free / 2 : free);
      for (CTextCell* cell : row.cells) {
        MoveCell(*cell, shift, 0);
        m_pictureWidth = std::max(m_pictureWidth, cell->right);
      }
      ForEachRubyOfRow(row, shift, 0);
      if (holdsEnd) m_endX = SaturatedSum(m_endX, shift);
    } else if (m_settings.hAlign == kAlignJustFit) {
      JustifyRow(row, reference, true, top);
    }
  }
}

// Aligns cells of different height across the line, within a band from its top a to a + b, b being
// the tallest cell.
void CTextLayout::PlaceInLine(const CRow& row) {
  const int32_t a = row.cells.front()->top;
  int32_t b = 0;
  int32_t m1 = INT32_MIN;
  for (const CTextCell* cell : row.cells) {
    b = std::max(b, Height(*cell));
    m1 = std::max(m1, cell->metric1);
  }
  for (CTextCell* cell : row.cells) {
    const int32_t h = Height(*cell);
    int64_t top = cell->top;
    switch (m_settings.vAlign) {
      case kAlignStart: top = a; break;
      case kAlignMiddle:
      case kAlignJustFit: top = a + (int64_t{b} - h) / 2; break;
      // The cell with the greatest ascent stays at the top and the others sink by the difference:
      // beside an ascent of 20, one of 12 goes 8 pixels down.
      case kAlignBaseLine: top = int64_t{a} + m1 - cell->metric1; break;
      case kAlignEnd: top = int64_t{a} + b - h; break;
      default: break;
    }
    // Keeps the cell inside the band. No cell is taller than b, so the second limit cannot push it
    // back above the top.
    top = std::max<int64_t>(top, a);
    if (top + h > int64_t{a} + b) top = int64_t{a} + b - h;
    cell->top = SaturatedSum(top, 0);
    cell->bottom = SaturatedSum(top, h);
  }
}

// Spreads the row's cells over the reference length: one cell moves to the
// middle of the free space, several get equal gaps from 0 on.
void CTextLayout::JustifyRow(const CRow& row, int32_t reference, bool alongX, int32_t rowPosition) {
  const auto start = [&](const CTextCell* cell) { return alongX ? cell->left : cell->top; };
  const auto end = [&](const CTextCell* cell) { return alongX ? cell->right : cell->bottom; };
  int32_t last = INT32_MIN;
  for (const CTextCell* cell : row.cells) last = std::max(last, end(cell));
  const int64_t free = int64_t{reference} - last;
  const size_t k = row.cells.size();
  int32_t& endAlong = alongX ? m_endX : m_endY;
  const bool holdsEnd = rowPosition == (alongX ? m_endY : m_endX);
  int32_t& extent = alongX ? m_pictureWidth : m_pictureHeight;
  // Handled apart, because the gap below divides by k - 1.
  if (k == 1) {
    CTextCell* cell = row.cells.front();
    const int32_t shift = SaturatedSum(free / 2, -int64_t{start(cell)});
    MoveCell(*cell, alongX ? shift : 0, alongX ? 0 : shift);
    extent = std::max(extent, end(cell));
    if (holdsEnd) endAlong = end(cell);
    return;
  }
  // A row that already fills the reference stays as placed.
  if (free < 1) return;
  // Three cells of 20 in a reference of 100, without character spacing, leave 40 free and a gap of
  // 20: they start at 0, 40 and 80, and the last ends at 100. The position is kept as a double and
  // cut to a pixel only for each cell, so that the fractions do not add up to a visible error.
  const double gap = static_cast<double>(free) / static_cast<double>(k - 1);
  double position = 0;
  double floatEnd = 0;
  for (CTextCell* cell : row.cells) {
    const int32_t length = end(cell) - start(cell);
    floatEnd = position + length;
    const int32_t shift = SaturatedSum(static_cast<int64_t>(position), -int64_t{start(cell)});
    MoveCell(*cell, alongX ? shift : 0, alongX ? 0 : shift);
    extent = std::max(extent, end(cell));
    position = floatEnd + m_settings.charSpace + gap;
  }
  if (holdsEnd) endAlong = SaturatedSum(static_cast<int64_t>(floatEnd), 0);
}

void CTextLayout::AlignVertical() {
  const int32_t reference = std::max(m_maxY, m_settings.boxHeight);
  const std::vector<CRow> rows = CollectRows(false);
  if (UsesBox(m_settings.vAlign) && !rows.empty()) m_pictureHeight = std::max(m_pictureHeight, m_settings.boxHeight);
  for (const CRow& row : rows) {
    const int32_t a = row.cells.front()->left;
    int32_t bottom = INT32_MIN;
    for (const CTextCell* cell : row.cells) bottom = std::max(bottom, cell->bottom);
    if (m_settings.vAlign == kAlignMiddle || m_settings.vAlign == kAlignEnd) {
      const int64_t free = int64_t{reference} - bottom;
      const int32_t shift = static_cast<int32_t>(m_settings.vAlign == kAlignMiddle ? free / 2 : free);
      for (CTextCell* cell : row.cells) MoveCell(*cell, 0, shift);
      ForEachRubyOfRow(row, 0, shift);
      // The end point's x is still the unflipped left of its column here, so it can be compared
      // with a.
      if (a == m_endX) m_endY = SaturatedSum(m_endY, shift);
    } else if (m_settings.vAlign == kAlignJustFit) {
      JustifyRow(row, reference, false, a);
    }
    PlaceInColumn(row);
  }
  // Must come last: the rows and the end point are matched by unflipped positions.
  Mirror();
}

// Start and end look swapped because Mirror follows. In a column of 30 at 0, a cell of 20 aligned
// to the start is put at 10 to 30; flipped in a picture of 100, it lies at 70 to 90, the left side
// of its column.
void CTextLayout::PlaceInColumn(const CRow& row) {
  const int32_t a = row.cells.front()->left;
  int32_t b = 0;
  for (const CTextCell* cell : row.cells) b = std::max(b, Width(*cell));
  for (CTextCell* cell : row.cells) {
    const int32_t w = Width(*cell);
    int64_t left = cell->left;
    switch (m_settings.hAlign) {
      case kAlignStart: left = int64_t{a} + b - w; break;
      case kAlignMiddle:
      case kAlignBaseLine:
      case kAlignJustFit: left = a + (int64_t{b} - w) / 2; break;
      case kAlignEnd: left = a; break;
      default: break;
    }
    left = std::max<int64_t>(left, a);
    cell->left = SaturatedSum(left, 0);
    cell->right = SaturatedSum(left, w);
  }
}

// Columns run from right to left: the first column ends up at the right edge.
void CTextLayout::Mirror() {
  const int32_t p = m_pictureWidth;
  for (auto& element : m_elements) {
    CTextCell* cell = MutableCellOf(*element);
    if (cell == nullptr) continue;
    // Saved because the new right edge needs the old left one. In a picture of 100, a cell at 0 to
    // 20 goes to 80 to 100 and keeps its width.
    const int32_t left = cell->left;
    cell->left = SaturatedSum(p, -int64_t{cell->right});
    cell->right = SaturatedSum(p, -int64_t{left});
  }
  // A single coordinate is flipped, without the child's width: the start of the column becomes its
  // right edge, and the ruby extends rightwards from there, shifted left by the ruby offset.
  for (CTextRubyChild& child : m_rubies) child.x = SaturatedSum(p, -int64_t{child.x});
  m_endX = SaturatedSum(p, -int64_t{m_endX});
}

}  // namespace kvq
