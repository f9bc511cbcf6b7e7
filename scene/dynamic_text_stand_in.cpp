/*
 * Lays out an edit's markup as a flat list of positioned elements and draws its characters as
 * columns of lit bits. Appending parses the markup and moves a pen that is kept between calls, so
 * a later append goes on where the last one ended. Caret steps, hit tests and drawing read the
 * same list, and an index into it is what callers hold as a caret position.
 */
#include "scene/dynamic_text_stand_in.h"

#include <algorithm>
#include <cmath>

#include "foundation/curves.h"
#include "foundation/shift_jis.h"
#include "graphics/fill_blended.h"
#include "scene/scene_rects.h"

namespace kvq {
namespace {

int CharacterWidth(const std::string& character) {
  return static_cast<int>(character.size()) * CDynamicTextStandIn::kByteWidth;
}

// The character at position i: two bytes for a lead byte with its trail byte, else one.
std::string CharacterAt(const std::string& text, size_t i) {
  // A lead byte that ends the text has no trail byte to take, so it counts as a character of one
  // byte.
  const size_t length = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  return text.substr(i, length);
}

// The shift is combined after the given transform, so x and y are in the node's own coordinates
// and are scaled or turned along with it.
CDrawTransform Translated(const CDrawTransform& transform, double x, double y) {
  CDrawTransform moved = transform;
  moved.Combine(CTransformParams(x, y, 1.0, 1.0, 1.0, 0.0).GetDrawTransform());
  return moved;
}

}  // namespace

std::unique_ptr<CNodeBase> CreateEditText(int z, int width, int height) {
  return std::make_unique<CDynamicTextStandIn>(z, width, height);
}

CDynamicTextStandIn::CDynamicTextStandIn(int z, int width, int height)
    : CNode(0, 0, z), m_width(std::max(width, 0)), m_height(std::max(height, 0)) {}

std::unique_ptr<CNodeBase> CDynamicTextStandIn::Clone() const {
  return std::make_unique<CDynamicTextStandIn>(*this);
}

// Each append first records a font element, which takes up an index though it shows nothing.
// Appending "ab" to an empty node gives font 0, "a" 1 and "b" 2, so the caret stops are 1 and 2.
void CDynamicTextStandIn::AppendText(const std::string& markup) {
  m_elements.push_back(CElement{ElementKind::kFont, {}, m_penX, m_penY});
  size_t i = 0;
  while (i < markup.size()) {
    const char c = markup[i];
    if (c == '<') {
      const size_t close = markup.find('>', i + 1);
      // A tag that is not closed ends the parse, and the rest of the markup is dropped.
      if (close == std::string::npos) break;
      if (markup.compare(i + 1, close - i - 1, "BR") == 0) AddLineBreak();
      i = close + 1;
    } else if (c == '&') {
      // An escape at the very end has nothing to show. Otherwise the character after it is taken
      // literally, both bytes if it has two, so "&<" shows "<" and opens no tag.
      if (i + 1 >= markup.size()) break;
      std::string character = CharacterAt(markup, i + 1);
      i += 1 + character.size();
      AddCharacter(std::move(character));
    } else if (c == ',' || c == '.' || c == '(' || c == ')' || c == '\r' || c == '\n' || c == '\t') {
      ++i;
    } else {
      std::string character = CharacterAt(markup, i);
      i += character.size();
      AddCharacter(std::move(character));
    }
  }
  SetDirtyFlag();
}

void CDynamicTextStandIn::AddCharacter(std::string character) {
  const int width = CharacterWidth(character);
  // A character at the start of a line is placed even when it is wider than the node, so it causes
  // no empty line. With width 20, "abc" puts "a" at 0 and "b" at 8; "c" would end at 24 and goes
  // to 0 on the next line.
  if (m_penX > 0 && m_penX + width > m_width) {
    m_penX = 0;
    m_penY += kLineHeight;
  }
  m_elements.push_back(CElement{ElementKind::kCharacter, std::move(character), m_penX, m_penY});
  m_penX += width;
}

void CDynamicTextStandIn::AddLineBreak() {
  // The break is recorded at the end of the line it closes, before the pen moves.
  m_elements.push_back(CElement{ElementKind::kLineBreak, {}, m_penX, m_penY});
  m_penX = 0;
  m_penY += kLineHeight;
}

bool CDynamicTextStandIn::IsCaretStop(int index) const {
  return index >= 0 && index < static_cast<int>(m_elements.size()) &&
         m_elements[size_t(index)].kind == ElementKind::kCharacter;
}

bool CDynamicTextStandIn::GetElementPosition(int index, double& x, double& y) const {
  if (!IsCaretStop(index)) return false;
  x = m_elements[size_t(index)].x;
  y = m_elements[size_t(index)].y;
  return true;
}

int CDynamicTextStandIn::NextCaretIndex(int index) const {
  const int count = static_cast<int>(m_elements.size());
  // A negative index can start at 1 because element 0, if there is one, is the font element of the
  // first append.
  for (int i = index < 0 ? 1 : index + 1; i < count; ++i) {
    if (IsCaretStop(i)) return i;
  }
  return -1;
}

int CDynamicTextStandIn::PrevCaretIndex(int index) const {
  // An index past the end is cut to the element count, so the search then begins at the last
  // element.
  for (int i = std::min(index, static_cast<int>(m_elements.size())) - 1; i >= 0; --i) {
    if (IsCaretStop(i)) return i;
  }
  return -1;
}

int CDynamicTextStandIn::GetElementAtPoint(double x, double y, const CDrawTransform& transform) const {
  CDrawTransform combined = transform;
  combined.Combine(GetLocalTransform());
  // The point is brought into the node's space, where the elements' positions are kept. The cells
  // are half open, so a point on a shared edge belongs to the right or lower one.
  combined.InverseTransformPoint(x, y);
  for (size_t i = 0; i < m_elements.size(); ++i) {
    const CElement& element = m_elements[i];
    if (element.kind == ElementKind::kCharacter && element.x <= x && x < element.x + CharacterWidth(element.character) &&
        element.y <= y && y < element.y + kLineHeight) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string CDynamicTextStandIn::GetShownText() const {
  std::string shown;
  for (const CElement& element : m_elements) {
    if (element.kind == ElementKind::kCharacter) shown += element.character;
    if (element.kind == ElementKind::kLineBreak) shown += '\n';
  }
  return shown;
}

bool CDynamicTextStandIn::HasContent(const CDrawTransform& transform) const {
  // Something shows once anything but a font change was appended.
  const bool shows = std::any_of(m_elements.begin(), m_elements.end(),
                                 [](const CElement& element) { return element.kind != ElementKind::kFont; });
  if (!IsEffectivelyVisible() || !shows) return false;
  CDrawTransform combined = transform;
  combined.Combine(GetLocalTransform());
  return combined.IsVisible();
}

void CDynamicTextStandIn::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  // Whether anything shows is judged with the whole transform, but the rectangle is mapped by the
  // local one alone and so is given in the parent's space.
  if (HasContent(transform)) AddDirtyRect(MapRectOutward(GetDrawRect(), GetLocalTransform()));
}

bool CDynamicTextStandIn::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  if (!IsEffectivelyVisible() || (GetHitMode() == kHitNone && !forced)) return false;
  CDrawTransform combined = transform;
  combined.Combine(GetLocalTransform());
  if (!combined.IsVisible()) return false;
  combined.InverseTransformPoint(x, y);
  // Rounding down keeps points just outside the left or top edge outside: -0.5 becomes -1, where
  // truncation would give 0.
  const double px = std::floor(x);
  const double py = std::floor(y);
  const bool inRect = 0 <= px && px < m_width && 0 <= py && py < m_height;
  // A forced test ignores the hit mode and takes the whole rectangle, even for an ellipse.
  if (forced || GetHitMode() == kHitRect || GetHitMode() == kHitDetail) return inRect;
  return GetHitMode() == kHitEllipse && EllipseContainsPoint(0.0, 0.0, m_width, m_height, px, py);
}

void CDynamicTextStandIn::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (!HasContent(transform)) return;
  CDrawTransform combined = transform;
  combined.Combine(GetLocalTransform());
  for (const CElement& element : m_elements) {
    // A line that does not fit whole is left out. With height 40 the lines at 0 and 16 are drawn,
    // but the one at 32 would end at 48.
    if (element.kind != ElementKind::kCharacter || element.y + kLineHeight > m_height) continue;
    for (size_t byte = 0; byte < element.character.size(); ++byte) {
      const auto bits = static_cast<unsigned char>(element.character[byte]);
      for (int column = 0; column < kByteWidth; ++column) {
        // Column 0 tests the highest bit. The byte 0x41 lights columns 1 and 7.
        if (!(bits & (0x80 >> column))) continue;
        const double x = element.x + static_cast<double>(byte) * kByteWidth + column;
        FillBlended(target, kInkColor, Translated(combined, x, element.y + kInkTop), 1, kInkHeight, clip, kBlendNormal);
      }
    }
  }
}

}  // namespace kvq
