#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/font_state.h"
#include "text/text_element.h"

// Gives the characters and pictures of a text node's elements their cells:
// lines (or columns of vertical text) from the cursor, broken at the box when
// wrapping, then aligned; every ruby becomes the description of a small text
// node placed beside its base and timed to type along with it.
namespace kvq {

struct CTextLayoutSettings {
  int32_t version = 0;  // of the script that made the node
  bool horizontal = true;
  bool wrap = true;
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  int32_t charSpace = 0;
  int32_t lineSpace = 8;
  int32_t lineMin = 16;
  int32_t indentHead = 0;
  int32_t indentNext = 0;
  int32_t vAlign = 3;
  int32_t hAlign = 1;
  int32_t rubySize = 8;
  int32_t rubyOffset = 0;
};

enum TextAlign : int32_t { kAlignStart = 1, kAlignMiddle, kAlignBaseLine, kAlignEnd, kAlignJustFit };

// A ruby child to make: its name ("RUBY0000" on), text, font state, box and
// typing (a start delay, and the time each of its characters takes).
struct CTextRubyChild {
  std::string name;
  std::string text;
  CFontState font;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t startDelay = 0;
  int32_t timePerChar = 0;
};

class CTextLayout {
 public:
  CTextLayout(const CTextLayoutSettings& settings, const CFontState& baseFont, CTextElementList& elements);

  // Measures, wraps and breaks, loads pictures and describes the rubies, then
  // aligns every line or column.
  void Run();
  void PlaceElements();
  void AlignHorizontal();
  void AlignVertical();

  int32_t GetContentWidth() const { return m_maxX; }
  int32_t GetContentHeight() const { return m_maxY; }
  int32_t GetPictureWidth() const { return m_pictureWidth; }
  int32_t GetPictureHeight() const { return m_pictureHeight; }
  // Where a click-wait mark belongs after the last character.
  int32_t GetEndX() const { return m_endX; }
  int32_t GetEndY() const { return m_endY; }
  int32_t GetTextBottom() const { return m_textBottom; }
  const std::vector<CTextRubyChild>& GetRubies() const { return m_rubies; }

 private:
  // A ruby while its base is placed.
  struct CRubyRun {
    bool open = false;
    bool broken = false;
    int32_t baseCount = 0;
    int32_t baseTime = 0;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    std::string text;
    std::string name;
  };
  // The elements [first, last] of one line or column and its characters and pictures.
  struct CRow {
    size_t first = 0;
    size_t last = 0;
    std::vector<CTextCell*> cells;
  };

  void MeasureChar(CTextCharElement& element, const CFontState& font);
  void LoadPicture(CTextImageElement& element);
  void PlaceElement(CTextCell& cell, int32_t width, int32_t height, const CFontState& font);
  void NewLine(bool continuation);
  void BeginRuby(CTextRubyOpenElement& element);
  void EndRuby(const CFontState& font);
  void SizeRuby(CTextRubyChild& child, int32_t n) const;
  static void TimeRuby(CTextRubyChild& child, int32_t n, int32_t baseCount, int32_t baseTime, int32_t interval);

  // Runs of cells with the same top (lines) or left (columns).
  std::vector<CRow> CollectRows(bool byTop);
  void ForEachRubyOfRow(const CRow& row, int32_t dx, int32_t dy);
  void PlaceInLine(const CRow& row);
  void JustifyRow(const CRow& row, int32_t reference, bool alongX, int32_t rowPosition);
  void PlaceInColumn(const CRow& row);
  void Mirror();

  const CTextLayoutSettings& m_settings;
  const CFontState& m_baseFont;
  CTextElementList& m_elements;
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_maxX = 0;
  int32_t m_maxY = 0;
  int32_t m_lineHeight = 0;
  int32_t m_textBottom = 0;
  int32_t m_textRight = 0;
  int32_t m_endX = 0;
  int32_t m_endY = 0;
  int32_t m_pictureWidth = 0;
  int32_t m_pictureHeight = 0;
  int32_t m_rubyCounter = 0;
  CRubyRun m_ruby;
  std::vector<CTextRubyChild> m_rubies;
};

}  // namespace kvq
