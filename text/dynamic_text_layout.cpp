/*
 * Turns the element list into rectangles in passes that build on one another. Measuring sets
 * advances and picture sizes, layout walks m_cursor over them to set cells and bitmaps and to
 * create ruby child nodes, and alignment then shifts bitmaps, ruby children and piece ends. Object
 * positions, shadow rectangles and bounds derive from the aligned bitmaps, so they come last. The
 * passes take a start index, or use m_segmentStart, to handle an appended piece alone, while
 * m_cursor carries the position and any open ruby from one piece to the next.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/error_detail.h"
#include "foundation/shift_jis.h"
#include "scene/scene_rects.h"
#include "script/runtime/class_node.h"
#include "script/values/script_errors.h"
#include "text/dynamic_text_node.h"
#include "text/markup_tag_reader.h"
#include "text/saturated_sum.h"
#include "text/text_markup.h"
#include "text/text_renderer.h"

namespace kvq {
namespace {

// A file code and a kLine value go together to RaiseScriptInternalError and tell one refusal from
// another. They are fixed numbers, so moving code does not change them.
constexpr int kLayoutFileCode = 20043;
constexpr int kAlignFileCode = 20044;
constexpr int kLinePictureNotLoaded = 73;
constexpr int kLineRubyInRuby = 380;
constexpr int kLineRubyNotOpen = 402;
constexpr int kLineRubySize = 415;
constexpr int kLineBadVAlign = 86;
constexpr int kLineBadHAlign = 619;

// The v_align codes. kJustFit is tested against h_align too, and AlignColumn also accepts
// kBaseLine there, as centred.
constexpr int32_t kTop = 1;
constexpr int32_t kMiddle = 2;
constexpr int32_t kBaseLine = 3;
constexpr int32_t kBottom = 4;
constexpr int32_t kJustFit = 5;
// h_align codes.
constexpr int32_t kLeft = 1;
constexpr int32_t kCenter = 2;
constexpr int32_t kRight = 4;

constexpr int32_t kRubyChildShadowThick = 2;

// The cast rests on GetKind alone, so a kind that IsPlaced accepts must belong to a class derived
// from CDynamicTextPlacedElement. Marks give null, which callers use to skip them.
CDynamicTextPlacedElement* AsPlaced(CDynamicTextElement& element) {
  return CDynamicTextPlacedElement::IsPlaced(element.GetKind()) ? static_cast<CDynamicTextPlacedElement*>(&element)
                                                                 : nullptr;
}

// Positions, sizes and shifts come from the text's markup and the script: every sum saturates.
void MoveRect(CIntRect& rect, int32_t dx, int32_t dy) {
  // The edges saturate one by one, so a rectangle pushed to the limit of the range loses size
  // instead of wrapping round.
  rect.left = SaturatedSum(rect.left, dx);
  rect.right = SaturatedSum(rect.right, dx);
  rect.top = SaturatedSum(rect.top, dy);
  rect.bottom = SaturatedSum(rect.bottom, dy);
}

// Three digits are a minimum, not a limit: "RUBY%03d" gives RUBY007 for 7 and RUBY1000 for 1000.
std::string FormatChildName(const char* format, int32_t number) {
  char name[32];
  std::snprintf(name, sizeof name, format, number);
  return name;
}

}  // namespace

// Discards the whole cursor, ruby state and ruby count included, then puts the head indent on the
// axis the text runs along: x when horizontal, y when vertical.
void CDynamicTextNode::ResetCursor() {
  m_cursor = CTextLayoutCursor{};
  (m_settings.horizontal ? m_cursor.x : m_cursor.y) = m_settings.indentHead;
  // lineMin is the floor of a line's thickness. PlaceElement can only raise it, so an empty line
  // still advances by this much.
  m_cursor.lineThickness = m_settings.lineMin;
}

// The font in force at the start index may come from an element before it, so it is looked up
// first and then replaced at each font change met on the way.
void CDynamicTextNode::MeasureElements(size_t from) {
  const CTextRenderer renderer(GetScriptVersion());
  const CFontState* font = &GoverningFont(from);
  for (size_t index = from; index < m_elements.size(); ++index) {
    CDynamicTextElement& element = *m_elements[index];
    switch (element.GetKind()) {
      case kDynamicFontChange: font = &static_cast<const CDynamicFontElement&>(element).font; break;
      case kDynamicCharacter: {
        auto& character = static_cast<CDynamicCharacterElement&>(element);
        // The element's own fields are passed in to receive the offsets, sizes, ascent and
        // descent.
        renderer.GetCharMetrics(*font, character.character, m_settings.horizontal, character.offsetX,
                                character.offsetY, character.advanceWidth, character.advanceHeight,
                                character.pictureWidth, character.pictureHeight, character.ascent, character.descent);
        break;
      }
      case kDynamicImage: MeasureImage(static_cast<CDynamicImageElement&>(element), *font); break;
      case kDynamicObject: MeasureObject(static_cast<CDynamicObjectElement&>(element)); break;
      default: break;
    }
  }
}

void CDynamicTextNode::MeasureImage(CDynamicImageElement& element, const CFontState& font) {
  // A loaded picture is kept, so measuring again scales from the file's size and not from an
  // earlier result.
  if (!element.glyph) {
    auto picture = std::make_unique<CImage32>();
    if (picture->LoadFile(element.path) != 0) {
      // The detail is noted first, because the raise itself carries nothing but the two codes.
      NoteErrorDetail(UnreadablePictureRefusal(element.path));
      RaiseScriptInternalError(kLayoutFileCode, kLinePictureNotLoaded);
    }
    element.glyph = std::move(picture);
  }
  const int32_t w = element.glyph->GetWidth();
  const int32_t h = element.glyph->GetHeight();
  int32_t width = w;
  int32_t height = h;
  // A height of 0 skips the scaling, which would divide by it. A picture 40 wide and 20 high under
  // font size 30 gives s = 1.5, so height 30 and width 60; fractions are cut off.
  if (element.fontSize && h != 0) {
    const double s = static_cast<double>(font.size) / h;
    height = static_cast<int32_t>(h * s);
    width = static_cast<int32_t>(s * w);
  }
  element.advanceWidth = element.pictureWidth = width;
  element.advanceHeight = element.pictureHeight = height;
  element.offsetX = element.offsetY = 0;
  // A shadow needs one more pixel to the right and below, a rim one on each side, hence the offset
  // of 1. With both, a 60 by 30 picture becomes 63 by 33, while its advance stays 60 by 30.
  if (element.fontShape) {
    if (font.HasShadow()) {
      ++element.pictureWidth;
      ++element.pictureHeight;
    }
    if (font.HasRim()) {
      element.offsetX = element.offsetY = 1;
      element.pictureWidth += 2;
      element.pictureHeight += 2;
    }
  }
  // With the whole height as ascent, the picture stands on the baseline.
  element.ascent = height;
  element.descent = 0;
}

// An empty childName marks an object not built yet. Its node is created, started and measured on
// the first pass, and later passes reuse the stored bounds, so the object is not started twice.
void CDynamicTextNode::MeasureObject(CDynamicObjectElement& element) {
  if (element.childName.empty()) {
    auto child = std::make_unique<CClassNode>(0, 0, 0, m_settings.sourcePath, element.command);
    element.childName = FormatChildName("OBJECT%03d", m_objectCount++);
    // Ownership goes to AddChild in the next step, so the node is reached through this pointer
    // afterwards.
    CClassNode* node = child.get();
    AddChild(element.childName, std::move(child));
    node->Start();
    node->GetTreeBounds(element.bounds);
  }
  // Only the extent counts: bounds from 10 to 110 take a room of 100.
  element.advanceWidth = element.pictureWidth = element.bounds.right - element.bounds.left;
  element.advanceHeight = element.pictureHeight = element.bounds.bottom - element.bounds.top;
  element.offsetX = element.offsetY = 0;
  element.ascent = element.advanceHeight;
  element.descent = 0;
}

// The current font is followed for the sake of ruby: PlaceElement adds its interval to the ruby's
// time, and CloseRuby derives the ruby's font from it. Sizes must have been measured already.
void CDynamicTextNode::LayoutElements(size_t from) {
  const CFontState* font = &GoverningFont(from);
  for (size_t index = from; index < m_elements.size(); ++index) {
    CDynamicTextElement& element = *m_elements[index];
    const int32_t kind = element.GetKind();
    switch (kind) {
      case kDynamicObject:
        // A provisional place, since wrapping or alignment may still move the element;
        // PositionObjectChildren sets the final one.
        if (CNodeBase* child = FindDescendant(static_cast<const CDynamicObjectElement&>(element).childName)) {
          child->SetPosition(m_cursor.x, m_cursor.y);
        }
        [[fallthrough]];
      case kDynamicCharacter:
      case kDynamicImage: PlaceElement(static_cast<CDynamicTextPlacedElement&>(element), kind, *font); break;
      case kDynamicFontChange: font = &static_cast<const CDynamicFontElement&>(element).font; break;
      case kDynamicPause:
        // A pause takes no room. Inside a ruby it lengthens the time over which CloseRuby spreads
        // the ruby's characters.
        if (m_cursor.inRuby) {
          m_cursor.rubyTime =
              SaturatedSum(m_cursor.rubyTime, static_cast<const CDynamicPauseElement&>(element).milliseconds);
        }
        break;
      case kDynamicLineBreak: NewLine(false); break;
      case kDynamicSpace: {
        // A space moves the cursor and nothing else: it does not wrap the line by itself or widen
        // the text's extents.
        int32_t& along = m_settings.horizontal ? m_cursor.x : m_cursor.y;
        along = SaturatedSum(along, static_cast<const CDynamicSpaceElement&>(element).pixels);
        break;
      }
      case kDynamicRubyOpen: OpenRuby(static_cast<CDynamicRubyOpenElement&>(element)); break;
      case kDynamicRubyClose: CloseRuby(*font); break;
      default: break;
    }
  }
  // The box starts as large as the text. AlignLine may widen it to the set width, and AlignColumns
  // mirrors across it, so both need these values first.
  m_textRight = m_boxWidth = m_cursor.right;
  m_textBottom = m_boxHeight = m_cursor.bottom;
}

void CDynamicTextNode::PlaceElement(CDynamicTextPlacedElement& element, int32_t kind, const CFontState& font) {
  // Wrapping comes before anything is read from the cursor, because it may move the cursor to a
  // new line.
  if (m_settings.fixedWidth) WrapIfNeeded(element, kind);
  // Counted after the wrap, so an element that carries the base over to the next line is not
  // counted with the part the ruby keeps to.
  if (m_cursor.inRuby && !m_cursor.rubyBroken) {
    ++m_cursor.rubyChars;
    m_cursor.rubyTime = SaturatedSum(m_cursor.rubyTime, font.interval);
  }
  CTextLayoutCursor& c = m_cursor;
  const int32_t right = SaturatedSum(c.x, element.advanceWidth);
  const int32_t bottom = SaturatedSum(c.y, element.advanceHeight);
  // Thickness is measured across the text: the tallest element of a row or the widest of a column.
  c.lineThickness = std::max(c.lineThickness, m_settings.horizontal ? element.advanceHeight : element.advanceWidth);
  c.right = std::max(c.right, right);
  c.bottom = std::max(c.bottom, bottom);
  // The end of the last element without the character space. In a row at x = 100 with advance 24
  // and charSpace 2, endX is 124 and the next element starts at 126.
  c.endX = m_settings.horizontal ? right : c.x;
  c.endY = m_settings.horizontal ? c.y : bottom;
  element.cell = {c.x, c.y, right, bottom};
  // The picture begins before the cell by its offset: at x = 100 with offset 1 and picture width
  // 27, the bitmap runs from 99 to 126.
  const int32_t left = SaturatedDifference(c.x, element.offsetX);
  const int32_t top = SaturatedDifference(c.y, element.offsetY);
  element.bitmap = {left, top, SaturatedSum(left, element.pictureWidth), SaturatedSum(top, element.pictureHeight)};
  if (m_settings.horizontal) {
    c.x = SaturatedSum(right, m_settings.charSpace);
  } else {
    c.y = SaturatedSum(bottom, m_settings.charSpace);
  }
}

// One closing mark may stay past the edge of a full line.
void CDynamicTextNode::WrapIfNeeded(const CDynamicTextPlacedElement& element, int32_t kind) {
  // Ending exactly on the edge still fits: in a width of 100, an advance of 20 fits at x = 80 and
  // overflows at 81.
  const bool overflows = m_settings.horizontal ? m_settings.width < SaturatedSum(m_cursor.x, element.advanceWidth)
                                               : m_settings.height < SaturatedSum(m_cursor.y, element.advanceHeight);
  if (!overflows) return;
  // The count rises for each character past the edge. If two marks follow a full line, the first
  // makes it 1 and stays, the second makes it 2 and wraps. A character that is not a hang mark
  // wraps at once.
  if (m_settings.hangEnabled && kind == kDynamicCharacter) {
    ++m_hangCount;
    const auto& character = static_cast<const CDynamicCharacterElement&>(element).character;
    if (m_hangMarks.count(character) != 0 && m_hangCount < 2) return;
  }
  NewLine(true);
}

// A wrapped line takes indentNext, while a line break in the text takes indentHead as at the
// start.
void CDynamicTextNode::NewLine(bool continuation) {
  CTextLayoutCursor& c = m_cursor;
  const int32_t oldX = c.x;
  const int32_t oldY = c.y;
  ++c.lineCount;
  const int32_t indent = continuation ? m_settings.indentNext : m_settings.indentHead;
  const int32_t step = SaturatedSum(c.lineThickness, m_settings.lineSpace);
  if (m_settings.horizontal) {
    c.x = indent;
    c.y = SaturatedSum(c.y, step);
  } else {
    c.x = SaturatedSum(c.x, step);
    c.y = indent;
  }
  // Reset only after the step has used the old line's thickness.
  c.lineThickness = m_settings.lineMin;
  m_hangCount = 0;
  if (!c.inRuby || c.rubyBroken) return;
  if (c.rubyChars > 0) {
    // The ruby keeps to the part of its base on the first line.
    c.rubyEndX = oldX;
    c.rubyEndY = oldY;
    c.rubyBroken = true;
  } else {
    // No part of the base has been placed yet, so the ruby moves to the new line whole.
    c.rubyStartX = c.x;
    c.rubyStartY = c.y;
  }
}

// Records where the base starts, for CloseRuby to use. The cursor holds one set of ruby fields, so
// a second ruby cannot open before the first closes.
void CDynamicTextNode::OpenRuby(CDynamicRubyOpenElement& element) {
  CTextLayoutCursor& c = m_cursor;
  if (c.inRuby) {
    NoteErrorDetail(NestedRubyRefusal(c.rubyText, element.text));
    RaiseScriptInternalError(kLayoutFileCode, kLineRubyInRuby);
  }
  c.inRuby = true;
  c.rubyBroken = false;
  c.rubyStartX = c.x;
  c.rubyStartY = c.y;
  c.rubyText = element.text;
  c.rubyChars = 0;
  c.rubyTime = 0;
  // The count lives in the cursor, so laying out again after ResetCursor gives the same names, and
  // CloseRuby then finds the existing children.
  c.rubyName = FormatChildName("RUBY%03d", c.rubyCount++);
  element.childName = c.rubyName;
}

// Builds the ruby as a child text node from what the cursor recorded between opening and closing:
// the base's start and end, its number of placed elements and its time.
void CDynamicTextNode::CloseRuby(const CFontState& font) {
  CTextLayoutCursor& c = m_cursor;
  if (!c.inRuby) RaiseScriptInternalError(kLayoutFileCode, kLineRubyNotOpen);
  c.inRuby = false;
  // A broken ruby already got its end from NewLine, at the end of its first line.
  if (!c.rubyBroken) {
    c.rubyEndX = c.x;
    c.rubyEndY = c.y;
  }
  const int32_t n = CountCharacters(c.rubyText);
  // A ruby without text closes with no child, so later lookups of its name must allow for null. It
  // also leaves before the size check and is not refused for its size.
  if (n == 0) return;
  if (m_settings.rubySize < 1) {
    NoteErrorDetail(RubySizeRefusal(c.rubyText, m_settings.rubySize));
    RaiseScriptInternalError(kLayoutFileCode, kLineRubySize);
  }
  CFontState rubyFont;
  rubyFont.CopyGlyphPart(font);
  rubyFont.size = m_settings.rubySize;
  // The ruby looks like its base except for its own size and the four styles, which are turned
  // off.
  rubyFont.bold = rubyFont.italic = rubyFont.strike = rubyFont.under = 0;
  int32_t w = 0;
  int32_t h = 0;
  CTextRenderer(GetScriptVersion()).MeasureText(rubyFont, m_settings.horizontal, c.rubyText, w, h);
  const bool horizontal = m_settings.horizontal;
  const int32_t base =
      horizontal ? SaturatedDifference(c.rubyEndX, c.rubyStartX) : SaturatedDifference(c.rubyEndY, c.rubyStartY);
  // The average room of one base element, or 0 if none was placed, which also avoids the division
  // by zero. It is doubled when the ruby has fewer characters than the base. For a base of 96 over
  // 4 elements and rubySize 10, m is 24 and span 82 with four ruby characters; with three, m is 48
  // and span 58.
  int64_t m = c.rubyChars > 0 ? base / c.rubyChars : 0;
  if (n < c.rubyChars) m *= 2;
  const int32_t span = SaturatedDifference(SaturatedSum(base, m_settings.rubySize), m);
  int32_t x = 0;
  int32_t y = 0;
  if (horizontal) {
    // The child is at least span long and is centred on the base: 82 over 96 starts 7 in. A longer
    // ruby sticks out on both sides: 120 over 96 starts at -12.
    w = std::max(w, span);
    x = SaturatedSum(c.rubyStartX, (int64_t{base} - w) / 2);
    // With rubyOffset 0 the ruby sits directly above the base, its own size higher.
    y = SaturatedSum(c.rubyStartY, int64_t{m_settings.rubyOffset} - m_settings.rubySize);
  } else {
    h = std::max(h, span);
    // x still counts columns from the left here, and AlignColumns mirrors it with the rest.
    x = SaturatedSum(c.rubyStartX, m_settings.rubyOffset);
    y = SaturatedSum(c.rubyStartY, (int64_t{base} - h) / 2);
  }
  // Paces the ruby so that its last character comes with the last of the base. Four base
  // characters at interval 50 make rubyTime 200; less one interval, 150 is shared by the gaps, so
  // four ruby characters get 50 each and two get 150. Negative pauses could take the result below
  // 0, hence the max.
  int32_t interval = 0;
  if (n >= 2) {
    interval =
        c.rubyChars >= 2 ? std::max(0, SaturatedDifference(c.rubyTime, font.interval) / (n - 1)) : c.rubyTime / n;
  }
  // A single ruby character over several base elements waits for half their time: 100 of 200.
  const int32_t startDelay = n < 2 && c.rubyChars >= 2 ? c.rubyTime / 2 : 0;
  // Laying out again only moves the child; its text, size and font stay as first made.
  if (CNodeBase* existing = FindDescendant(c.rubyName)) {
    existing->SetPosition(x, y);
    return;
  }
  auto child = std::make_unique<CDynamicTextNode>(x, y, 0, w, h);
  child->SetStageNotify(false);
  child->SetFixedWidth(false);
  // The child's own alignment then spreads the characters over the length widened to span.
  child->SetHAlign(kJustFit);
  child->SetVAlign(kJustFit);
  CFontState childFont;
  childFont.CopyGlyphPart(rubyFont);
  childFont.effect = 1;
  childFont.interval = interval;
  childFont.speed = 0;
  child->SetFontState(childFont);
  child->SetStartDelay(startDelay);
  child->SetBlend(GetBlend());
  child->SetSampling(GetSampling() ? 1 : 0);
  child->SetHorizontal(horizontal);
  child->SetShadow(m_settings.shadow);
  child->SetShadowBlend(m_settings.shadowBlend);
  child->SetShadowThick(kRubyChildShadowThick);
  if (!m_settings.rubyFace.empty()) child->SetFace(m_settings.rubyFace);
  child->SetScriptVersion(GetScriptVersion());
  // The child passes to the tree in the next step, and this pointer still reaches it for starting
  // and for its text.
  CDynamicTextNode* node = child.get();
  AddChild(c.rubyName, std::move(child));
  node->Start();
  node->AppendText(c.rubyText, "");
}

// Splits the elements into rows wherever the cell top changes and hands each row to AlignLine with
// its greatest height and ascent. It reads cells, which alignment leaves alone, so moved bitmaps
// do not disturb the split.
void CDynamicTextNode::AlignLines(size_t from) {
  size_t lineFrom = from;
  size_t last = m_elements.size();  // the last placed element of the line
  int32_t top = 0;
  int32_t height = 0;
  int32_t ascent = 0;
  for (size_t index = from; index < m_elements.size(); ++index) {
    const CDynamicTextPlacedElement* placed = AsPlaced(*m_elements[index]);
    if (placed == nullptr) continue;
    // While last equals the list's size, no placed element has been seen and there is no row to
    // close.
    if (last != m_elements.size() && placed->cell.top != top) {
      AlignLine(top, height, ascent, lineFrom, last + 1);
      // Marks after the last placed element go with the next row, so a ruby opened there moves
      // with its base.
      lineFrom = last + 1;
      height = ascent = 0;
    }
    top = placed->cell.top;
    height = std::max(height, SaturatedDifference(placed->cell.bottom, placed->cell.top));
    ascent = std::max(ascent, placed->ascent);
    last = index;
  }
  // The final row also takes the marks at the end of the list. If nothing was placed, AlignLine
  // finds a count of 0 and returns.
  AlignLine(top, height, ascent, lineFrom, m_elements.size());
}

// Sets each bitmap's top within the row, gathering the row's right edge on the way, then moves the
// row as a whole by the free room.
void CDynamicTextNode::AlignLine(int32_t top, int32_t height, int32_t ascent, size_t from, size_t to) {
  int32_t lineRight = 0;
  int32_t count = 0;
  for (size_t index = from; index < to; ++index) {
    CDynamicTextPlacedElement* placed = AsPlaced(*m_elements[index]);
    if (placed == nullptr) continue;
    ++count;
    lineRight = std::max(lineRight, placed->cell.right);
    const int64_t h = SaturatedDifference(placed->cell.bottom, placed->cell.top);
    int32_t t = 0;
    // In a row 32 high with ascent 28, an element 24 high with ascent 20 moves down 4 for kMiddle,
    // 8 for kBottom and 8 for kBaseLine.
    switch (m_settings.vAlign) {
      case kTop: t = top; break;
      case kMiddle:
      case kJustFit: t = SaturatedSum(top, (height - h) / 2); break;
      case kBaseLine: t = SaturatedSum(top, int64_t{ascent} - placed->ascent); break;
      case kBottom: t = SaturatedSum(top, height - h); break;
      default: RaiseScriptInternalError(kAlignFileCode, kLineBadVAlign);
    }
    MoveRect(placed->bitmap, 0, SaturatedDifference(t, placed->bitmap.top));
  }
  if (count == 0) return;
  // Free room runs to the widest row, or to the set width if that is larger. With m_textRight 300,
  // a row ending at 240 has 60 free; a set width of 400 makes it 160 and the box 400 wide.
  int32_t free = SaturatedDifference(m_textRight, lineRight);
  if (m_textRight < m_settings.width) {
    free = SaturatedSum(free, int64_t{m_settings.width} - m_textRight);
    m_boxWidth = m_settings.width;
  }
  // kLeft falls to the default, since layout already starts rows at the left.
  switch (m_settings.hAlign) {
    case kCenter: MoveAlong(from, to, free / 2); break;
    case kRight: MoveAlong(from, to, free); break;
    case kJustFit: JustFit(from, to, free); break;
    default: break;
  }
}

// Moves bitmaps, ruby children and piece ends along the line (down a column).
void CDynamicTextNode::MoveAlong(size_t from, size_t to, int32_t shift) {
  const bool horizontal = m_settings.horizontal;
  for (size_t index = from; index < to; ++index) {
    CDynamicTextElement& element = *m_elements[index];
    if (CDynamicTextPlacedElement* placed = AsPlaced(element)) {
      MoveRect(placed->bitmap, horizontal ? shift : 0, horizontal ? 0 : shift);
    } else if (element.GetKind() == kDynamicRubyOpen) {
      // The lookup gives null for a ruby without text, which never got a child.
      if (CNodeBase* child = FindDescendant(static_cast<const CDynamicRubyOpenElement&>(element).childName)) {
        const CDoublePoint position = child->GetPosition();
        child->SetPosition(position.x + (horizontal ? shift : 0), position.y + (horizontal ? 0 : shift));
      }
    } else if (element.GetKind() == kDynamicSegmentEnd) {
      // The piece end moves by the same shift, so it stays level with the characters before it.
      auto& end = static_cast<CDynamicSegmentEndElement&>(element);
      int32_t& along = horizontal ? end.x : end.y;
      along = SaturatedSum(along, shift);
    }
  }
}

// Spreads the line's elements over the free room, the first at the start.
void CDynamicTextNode::JustFit(size_t from, size_t to, int32_t free) {
  const bool horizontal = m_settings.horizontal;
  // Gathered first because the gap depends on how many placed elements the line has.
  std::vector<CDynamicTextPlacedElement*> placed;
  for (size_t index = from; index < to; ++index) {
    if (CDynamicTextPlacedElement* element = AsPlaced(*m_elements[index])) placed.push_back(element);
  }
  const auto setStart = [horizontal](CIntRect& rect, int32_t start) {
    MoveRect(rect, horizontal ? SaturatedDifference(start, rect.left) : 0,
             horizontal ? 0 : SaturatedDifference(start, rect.top));
  };
  const auto cellLength = [horizontal](const CIntRect& cell) {
    return horizontal ? int64_t{cell.right} - cell.left : int64_t{cell.bottom} - cell.top;
  };
  double p = 0;
  bool spread = false;
  // One element has no gaps to widen, so it is centred: with 60 free and a length of 40 it starts
  // at 30, and p ends at 70.
  if (placed.size() == 1) {
    setStart(placed[0]->bitmap, free / 2);
    p = static_cast<double>(free / 2 + cellLength(placed[0]->cell));
    spread = true;
  } else if (placed.size() >= 2 && free > 0) {
    // The free room is divided among the gaps. Four elements of 24 with 60 free and charSpace 0
    // get 20 more per gap and start at 0, 44, 88 and 132; the last ends at 156.
    const double step = static_cast<double>(free) / static_cast<double>(placed.size() - 1);
    for (size_t k = 0; k < placed.size(); ++k) {
      if (k >= 1) p = m_settings.charSpace + p + step;
      // p stays a double and is turned to whole pixels only here, so fractions do not add up along
      // the line.
      setStart(placed[k]->bitmap, SaturatedMarkupInt(p));
      p += static_cast<double>(cellLength(placed[k]->cell));
    }
    spread = true;
  }
  // Two or more elements without free room stay where layout put them, and so do their piece ends.
  if (!spread) return;
  for (size_t index = from; index < to; ++index) {
    if (m_elements[index]->GetKind() != kDynamicSegmentEnd) continue;
    // p is now the end of the last element, and the line's piece ends are set to it.
    auto& end = static_cast<CDynamicSegmentEndElement&>(*m_elements[index]);
    (horizontal ? end.x : end.y) = SaturatedMarkupInt(p);
  }
}

// The vertical counterpart of AlignLines: a new column starts where the cell's left changes, and
// marks go with the column after them.
void CDynamicTextNode::AlignColumns(size_t from) {
  size_t columnFrom = from;
  size_t last = m_elements.size();
  int32_t left = 0;
  int32_t width = 0;
  for (size_t index = from; index < m_elements.size(); ++index) {
    const CDynamicTextPlacedElement* placed = AsPlaced(*m_elements[index]);
    if (placed == nullptr) continue;
    if (last != m_elements.size() && placed->cell.left != left) {
      AlignColumn(left, width, columnFrom, last + 1);
      columnFrom = last + 1;
      width = 0;
    }
    left = placed->cell.left;
    width = std::max(width, SaturatedDifference(placed->cell.right, placed->cell.left));
    last = index;
  }
  AlignColumn(left, width, columnFrom, m_elements.size());
  // Columns run from right to left.
  for (size_t index = from; index < m_elements.size(); ++index) {
    CDynamicTextElement& element = *m_elements[index];
    if (CDynamicTextPlacedElement* placed = AsPlaced(element)) {
      // Mirroring waits until the columns are aligned, since those steps count x from the left. In
      // a box 200 wide, a bitmap from 0 to 24 goes to 176 to 200. The old left is saved because
      // the new right needs it.
      const int32_t oldLeft = placed->bitmap.left;
      placed->bitmap.left = SaturatedDifference(m_boxWidth, placed->bitmap.right);
      placed->bitmap.right = SaturatedDifference(m_boxWidth, oldLeft);
    } else if (element.GetKind() == kDynamicRubyOpen) {
      if (CNodeBase* child = FindDescendant(static_cast<const CDynamicRubyOpenElement&>(element).childName)) {
        const CDoublePoint position = child->GetPosition();
        // A ruby child is mirrored by its left edge alone: one at x = 0 goes to 200 in that box,
        // to the right of its column.
        child->SetPosition(m_boxWidth - position.x, position.y);
      }
    } else if (element.GetKind() == kDynamicSegmentEnd) {
      auto& end = static_cast<CDynamicSegmentEndElement&>(element);
      end.x = SaturatedDifference(m_boxWidth, end.x);
    }
  }
}

// Moves the column along its length by v_align first, then sets each bitmap across it by h_align.
// The lowest cell edge gives the column's end.
void CDynamicTextNode::AlignColumn(int32_t left, int32_t width, size_t from, size_t to) {
  int32_t bottom = 0;
  int32_t count = 0;
  for (size_t index = from; index < to; ++index) {
    if (const CDynamicTextPlacedElement* placed = AsPlaced(*m_elements[index])) {
      bottom = std::max(bottom, placed->cell.bottom);
      ++count;
    }
  }
  if (count == 0) return;
  // A fixed layout fills the set height, a free one the longest column: a height of 400 and a
  // bottom of 340 leave 60.
  const int32_t free = SaturatedDifference(m_settings.fixedWidth ? m_settings.height : m_textBottom, bottom);
  switch (m_settings.vAlign) {
    case kMiddle: MoveAlong(from, to, free / 2); break;
    case kBottom: MoveAlong(from, to, free); break;
    case kJustFit: JustFit(from, to, free); break;
    default: break;
  }
  for (size_t index = from; index < to; ++index) {
    CDynamicTextPlacedElement* placed = AsPlaced(*m_elements[index]);
    if (placed == nullptr) continue;
    const int64_t w = SaturatedDifference(placed->cell.right, placed->cell.left);
    int32_t x = 0;
    // Left and right are exchanged because AlignColumns mirrors x afterwards. In a column 32 wide
    // at left 0, kLeft puts an element 24 wide at 8 to 32; a box of 200 turns that into 168 to
    // 192, the left side of the column.
    switch (m_settings.hAlign) {
      case kLeft: x = SaturatedSum(left, width - w); break;
      case kRight: x = left; break;
      case kCenter:
      case kBaseLine:
      case kJustFit: x = SaturatedSum(left, (width - w) / 2); break;
      default: RaiseScriptInternalError(kAlignFileCode, kLineBadHAlign);
    }
    MoveRect(placed->bitmap, SaturatedDifference(x, placed->bitmap.left), 0);
  }
}

// Has to follow alignment, and in vertical text the mirroring too, because it replaces the
// provisional positions from LayoutElements with the bitmaps' final corners.
void CDynamicTextNode::PositionObjectChildren(size_t from) {
  for (size_t index = from; index < m_elements.size(); ++index) {
    if (m_elements[index]->GetKind() != kDynamicObject) continue;
    const auto& object = static_cast<const CDynamicObjectElement&>(*m_elements[index]);
    if (CNodeBase* child = FindDescendant(object.childName)) child->SetPosition(object.bitmap.left, object.bitmap.top);
  }
}

// Shifts each bitmap by its offset and widens it by the thickness on each side. A bitmap from 100
// to 124 with offset 1 and thickness 2 gives 99 to 127. It reads final bitmaps, so alignment comes
// first.
void CDynamicTextNode::ComputeShadowRects(size_t from) {
  const int32_t n = m_settings.shadowThick;
  for (size_t index = from; index < m_elements.size(); ++index) {
    CDynamicTextPlacedElement* placed = AsPlaced(*m_elements[index]);
    if (placed == nullptr) continue;
    const CIntRect& b = placed->bitmap;
    // Held in 64 bits so that adding or subtracting the thickness cannot overflow before the sum
    // saturates.
    const int64_t x = placed->offsetX;
    const int64_t y = placed->offsetY;
    placed->shadowRect = {SaturatedSum(b.left, x - n), SaturatedSum(b.top, y - n), SaturatedSum(b.right, x + n),
                          SaturatedSum(b.bottom, y + n)};
  }
}

// Earlier pieces never move, so the bounds grow by the new elements only.
void CDynamicTextNode::ComputeBounds() {
  for (size_t index = static_cast<size_t>(m_segmentStart); index < m_elements.size(); ++index) {
    const CDynamicTextElement& element = *m_elements[index];
    const int32_t kind = element.GetKind();
    // Objects are left out, since a child node stands for them and not a bitmap of this text.
    if (kind != kDynamicCharacter && kind != kDynamicImage) continue;
    const auto& placed = static_cast<const CDynamicTextPlacedElement&>(element);
    RectUnion(m_contentRect, m_contentRect, placed.bitmap);
    RectUnion(m_drawBounds, m_drawBounds, placed.bitmap);
    // Shadows widen the drawing area but not the content rectangle, and the shadow rectangles must
    // have been computed by now.
    if (ElementHasShadow(element)) RectUnion(m_drawBounds, m_drawBounds, placed.shadowRect);
  }
}

}  // namespace kvq
