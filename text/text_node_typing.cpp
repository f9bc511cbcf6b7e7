// The typing side of the text node: the clock's events, the lazy rendering of
// characters into the text picture, drawing in each state, the redraw
// bookkeeping while characters move, and the point test.
#include <algorithm>
#include <cmath>

#include "foundation/curves.h"
#include "graphics/draw_image_blended.h"
#include "scene/dirty_grid.h"
#include "scene/draw_effect.h"
#include "scene/node_constants.h"
#include "scene/scene_rects.h"
#include "script/values/script_object.h"
#include "script/values/sound_channel_status.h"
#include "text/text_node.h"
#include "text/text_renderer.h"
#include "text/text_typing.h"

namespace kvq {
namespace {

// Added to the elapsed time, it seeds the jitter of the Bang and OffCenter effects.
constexpr uint32_t kJitterSeed = 0x4B5154u;

CIntRect RectOf(const CTextCell& cell) { return {cell.left, cell.top, cell.right, cell.bottom}; }
// The cell's size placed at the origin. The cell's position is left to GlyphTransform, so using
// RectOf together with that transform would count the position twice.
CIntRect SizeRectOf(const CTextCell& cell) { return {0, 0, cell.right - cell.left, cell.bottom - cell.top}; }

}  // namespace

// The seed depends on m_elapsed alone, so the drawing, dirty area and hit test walks pass the same
// seed as long as the clock stands still, and a later clock value gives another one.
uint32_t CTextNode::EffectSeed() const { return kJitterSeed + static_cast<uint32_t>(m_elapsed); }

// Adds the cell's place and then its typing effect to the transform the caller passes in, and
// returns what is left of the effect, with 0 for a character at rest. A cell at (30, 8) with
// effect 1 is only moved by (30, 8) and returns 0.
int32_t CTextNode::GlyphTransform(const CTextCell& cell, const CFontState& font, int32_t t,
                                  CDrawTransform& glyph) const {
  glyph.Combine(TranslationTransform(cell.left, cell.top));
  if (font.effect == 1) return 0;
  return ApplyTypeEffect(font.effect, font.speed, t, glyph, SizeRectOf(cell), font, EffectSeed());
}

bool CTextNode::IsAllTyped() const {
  int32_t remaining = 0;
  const bool reachedEnd = WalkTyping(m_elements, m_typing.baseFont, m_elapsed, [&](const CTypingStep& step) {
    const CTextCell* cell = CellOf(*step.element);
    if (cell == nullptr) return true;
    CDrawTransform glyph;
    // Each cell overwrites the value, so after the walk it belongs to the last cell reached. The
    // text counts as typed only when the walk got to the end and that cell is at rest.
    remaining = GlyphTransform(*cell, *step.font, step.t, glyph);
    return true;
  });
  return reachedEnd && remaining == 0;
}

void CTextNode::FireTypingEvents() {
  WalkTyping(m_elements, m_typing.baseFont, m_elapsed, [&](const CTypingStep& step) {
    // The walk starts from the first element on each call, and this mark keeps old elements from
    // firing again. With m_lastFired at 4 and a walk that reaches 6, elements 5 and 6 fire and the
    // mark becomes 6. The comparison is signed, so a negative mark lets element 0 through.
    if (static_cast<int64_t>(step.index) <= m_lastFired) return true;
    // Every element fires once, sound marks and rubies as well as characters.
    FireElement(*step.element, *step.font, step.t);
    m_lastFired = static_cast<int64_t>(step.index);
    return true;
  });
}

void CTextNode::FireElement(const CTextElement& element, const CFontState& font, int32_t t) {
  CScriptObject* stage = GetStage();
  // Without a stage there are no sounds, but a ruby's child is still shown and started.
  CSoundChannelStatus* sound = stage != nullptr ? stage->GetSoundChannels() : nullptr;
  switch (element.GetKind()) {
    case CTextElement::kChar:
    case CTextElement::kImage:
      if (sound != nullptr && !font.sound.GetRawPath().empty()) sound->PlayTypingSound(font.sound);
      break;
    case CTextElement::kSound:
      if (sound != nullptr) sound->PlaySoundMark(static_cast<const CTextSoundElement&>(element).path);
      break;
    case CTextElement::kRubyOpen: {
      const std::string& name = static_cast<const CTextRubyOpenElement&>(element).childName;
      CNodeBase* child = name.empty() ? nullptr : FindChildByPath(name);
      if (child == nullptr) break;
      child->SetVisible(true, false);
      // The child is entered with this step's t rather than m_elapsed, and only after it has been
      // made visible; the update by 0 then runs without adding time.
      child->Enter(t);
      child->Update(0);
      break;
    }
    default: break;
  }
}

// Gathers the area of the characters that may still move. The cells are mapped through the node's
// local transform, so the rectangles still need the transform that TakeDirtyRects and
// CollectDirtyRects are given.
void CTextNode::TrackTypingDirtyArea() {
  const CDrawTransform local = GetLocalTransform();
  bool settling = true;
  WalkTyping(m_elements, m_typing.baseFont, m_elapsed, [&](const CTypingStep& step) {
    const CTextCell* cell = CellOf(*step.element);
    if (cell == nullptr || static_cast<int64_t>(step.index) <= m_lastSettled) return true;
    CDrawTransform glyph = local;
    const int32_t remaining = GlyphTransform(*cell, *step.font, step.t, glyph);
    const CIntRect mapped = MapRectOutward(SizeRectOf(*cell), glyph);
    RectUnion(m_pendingRect, m_pendingRect, mapped);
    // The settled mark moves only over an unbroken run of resting cells. If cells 3, 4 and 5 have
    // 0, 20 and 0 left, the mark stops at 3, and 5 is tracked again next time although it rests,
    // because skipping to 5 would lose the moving 4.
    settling = settling && remaining == 0;
    if (settling) {
      m_lastSettled = static_cast<int64_t>(step.index);
      // A cell is reported here once, at its resting place; later calls skip it by the mark.
      AddDirtyRect(mapped);
    }
    return true;
  });
}

// Covers every cell reached so far, settled ones included, without the node's local transform,
// unlike TrackTypingDirtyArea.
CIntRect CTextNode::TypingDrawRect() const {
  CIntRect drawn;
  WalkTyping(m_elements, m_typing.baseFont, m_elapsed, [&](const CTypingStep& step) {
    const CTextCell* cell = CellOf(*step.element);
    if (cell == nullptr) return true;
    CDrawTransform glyph;
    GlyphTransform(*cell, *step.font, step.t, glyph);
    RectUnion(drawn, drawn, MapRectOutward(SizeRectOf(*cell), glyph));
    return true;
  });
  return drawn;
}

// Expects an element that has a cell, which both callers check with CellOf: whatever is not a
// character is cast to an image below.
void CTextNode::RenderElement(const CTextElement& element, const CFontState& font) {
  if (!m_picture.IsValid()) return;
  if (element.GetKind() == CTextElement::kChar) {
    const auto& character = static_cast<const CTextCharElement&>(element);
    const CTextRenderer renderer(GetScriptVersion());
    const CIntRect cell = RectOf(character.cell);
    // A render mode other than 1, 2 or 3 leaves the character out of the picture.
    switch (m_renderMode) {
      case 1: renderer.DrawCharacter(m_picture, character.character, cell, font, m_layout.horizontal); break;
      case 2: renderer.DrawCharacter2x(m_picture, character.character, cell, font, m_layout.horizontal); break;
      case 3: renderer.DrawCharacter4x(m_picture, character.character, cell, font, m_layout.horizontal); break;
      default: break;
    }
    return;
  }
  const auto& image = static_cast<const CTextImageElement&>(element);
  if (!image.picture.IsValid()) return;
  DrawImageBlended(m_picture, image.picture, TranslationTransform(image.cell.left, image.cell.top), nullptr, nullptr,
                   kBlendNormal, false, false, false, kNoTint);
  if (image.picture.HasAlpha()) return;
  // A picture without alpha of its own is opaque where it lies, and only inside the text picture.
  const CIntRect area = ClipRect(RectOf(image.cell), &m_picture.GetRect());
  for (int32_t y = area.top; y < area.bottom; ++y) {
    uint32_t* row = m_picture.GetRow(y);
    // Sets the alpha byte and keeps the colour, so 0x00336699 becomes 0xFF336699.
    for (int32_t x = area.left; x < area.right; ++x) row[x] |= 0xFF000000u;
  }
}

// Renders only what the clock has reached since the last call, so a character costs its drawing
// once and later frames copy it from the picture.
void CTextNode::RenderTyped() {
  const bool reachedEnd = WalkTyping(m_elements, m_typing.baseFont, m_elapsed, [&](const CTypingStep& step) {
    const auto index = static_cast<int64_t>(step.index);
    if (index <= m_lastRendered) return true;
    if (CellOf(*step.element) != nullptr) {
      RenderElement(*step.element, *step.font);
      m_lastRendered = index;
    } else if (step.element->GetKind() == CTextElement::kRubyClose) {
      // A ruby's end moves the mark too, though it draws nothing. Other elements without a cell
      // leave it alone and are merely passed again.
      m_lastRendered = index;
    }
    return true;
  });
  if (!reachedEnd) return;
  // One past the last index, so no element counts as unrendered any more.
  m_lastRendered = static_cast<int64_t>(m_elements.size());
  m_allRendered = true;
}

// Renders the rest without regard to the clock, for text that leaves the typing state before all
// of it was drawn.
void CTextNode::RenderAll() {
  const CFontState* font = &m_typing.baseFont;
  for (size_t i = 0; i < m_elements.size(); ++i) {
    const CTextElement& element = *m_elements[i];
    // The font is followed through rendered elements as well, since the first character after the
    // mark may take its font from an element before it.
    if (element.GetKind() == CTextElement::kFont) font = &static_cast<const CTextFontElement&>(element).state;
    if (static_cast<int64_t>(i) > m_lastRendered && CellOf(element) != nullptr) RenderElement(element, *font);
  }
  m_lastRendered = static_cast<int64_t>(m_elements.size());
  m_allRendered = true;
}

void CTextNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (m_elements.empty() || m_state == kTextErased) return;
  if (m_state == kTextTyping) {
    DrawTyping(target, transform, clip);
    return;
  }
  if (!m_allRendered) RenderAll();
  if (!m_picture.IsValid()) return;
  // Out of the draw effect state the text draws plainly, though an effect may still be attached.
  static const CDrawEffectSlot noEffect;
  const CDrawEffectSlot& effect = m_state == kTextDrawEffect ? m_drawEffect : noEffect;
  effect.DrawImage(target, m_picture, CombineLocalTransform(transform), nullptr, clip,
                   static_cast<BlendMode>(GetBlend()), GetSampling(), false, false, GetColor());
}

// Draws cell by cell instead of the whole picture, because each character may stand under its own
// effect transform and those not yet reached must stay hidden.
void CTextNode::DrawTyping(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (!m_allRendered) RenderTyped();
  if (!m_picture.IsValid()) return;
  const CDrawTransform combined = CombineLocalTransform(transform);
  const BlendMode blend = static_cast<BlendMode>(GetBlend());
  WalkTyping(m_elements, m_typing.baseFont, m_elapsed, [&](const CTypingStep& step) {
    const CTextCell* cell = CellOf(*step.element);
    if (cell == nullptr) return true;
    // A fresh copy for each cell: GlyphTransform changes it, and the places would otherwise add up
    // from cell to cell.
    CDrawTransform glyph = combined;
    GlyphTransform(*cell, *step.font, step.t, glyph);
    const CIntRect source = ClipRect(RectOf(*cell), &m_picture.GetRect());
    if (!source.IsEmpty()) {
      DrawImageBlended(target, m_picture, glyph, &source, clip, blend, GetSampling(), false, false, GetColor());
    }
    return true;
  });
}

void CTextNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  if (!m_elements.empty()) AddDrawRectIfShown(transform);
}

void CTextNode::CommitDirtyRects() {
  CTextSurfaceNodeBase::CommitDirtyRects();
  // The area of this round is kept for one more, so that the places the moving characters have
  // left are redrawn as well.
  m_previousTextRect = m_pendingRect;
  m_pendingRect = CIntRect{};
}

void CTextNode::TakeDirtyRects(std::vector<CIntRect>& rects, const CDrawTransform& transform, const CIntRect* clip) {
  CTextSurfaceNodeBase::TakeDirtyRects(rects, transform, clip);
  if (m_previousTextRect.IsEmpty()) return;
  const CIntRect mapped = ClipRect(MapRectOutward(m_previousTextRect, transform), clip);
  if (!mapped.IsEmpty()) rects.push_back(mapped);
  // Cleared even if clipping left nothing, so the area is handed out at most once.
  m_previousTextRect = CIntRect{};
}

void CTextNode::CollectDirtyRects(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) {
  CTextSurfaceNodeBase::CollectDirtyRects(grid, transform, clip);
  CIntRect both;
  // Reads the two areas without clearing them, so collecting does not disturb the commit and take
  // cycle.
  RectUnion(both, m_pendingRect, m_previousTextRect);
  if (!both.IsEmpty()) grid.AddRect(ClipRect(MapRectOutward(both, transform), clip));
}

bool CTextNode::PictureAlphaHit(double px, double py, double opacity) const {
  // The range is checked before the conversion to integers, so the pixel read lies inside the
  // picture.
  if (!m_picture.IsValid() || px < 0 || py < 0 || px >= m_picture.GetWidth() || py >= m_picture.GetHeight()) {
    return false;
  }
  const uint32_t alpha = m_picture.GetPixel(static_cast<int32_t>(px), static_cast<int32_t>(py)) >> 24;
  // The product is cut to a whole number and must exceed the threshold: alpha 200 at opacity 0.5
  // counts as 100.
  return static_cast<int>(alpha * opacity) > kHitAlphaThreshold;
}

// (px, py) in the cell's own space.
bool CTextNode::CellHit(const CTextCell& cell, double px, double py, double opacity, bool forced) const {
  const double width = cell.right - cell.left;
  const double height = cell.bottom - cell.top;
  // The right and bottom edges are outside, so a cell 20 wide takes 0 to 19 and neighbouring cells
  // do not share a column.
  if (!(0 <= px && px < width && 0 <= py && py < height)) return false;
  // The cell's corner is added back, since the picture holds each character at its layout place.
  if (forced || GetHitMode() == kHitDetail) return PictureAlphaHit(cell.left + px, cell.top + py, opacity);
  if (GetHitMode() == kHitEllipse) return EllipseContainsPoint(0.0, 0.0, width, height, px, py);
  return GetHitMode() == kHitRect;
}

bool CTextNode::TypedOutHit(double x, double y, const CDrawTransform& combined, bool forced) const {
  combined.InverseTransformPoint(x, y);
  // Floor rather than a cast: -0.3 becomes -1 and misses, while a cast would make it 0 and hit the
  // first column.
  const double px = std::floor(x);
  const double py = std::floor(y);
  if (forced || GetHitMode() == kHitDetail) return PictureAlphaHit(px, py, combined.opacity);
  if (GetHitMode() != kHitEllipse && GetHitMode() != kHitRect) return false;
  for (const auto& element : m_elements) {
    const CTextCell* cell = CellOf(*element);
    // Forced and detailed tests have returned above, so only the ellipse and rectangle modes get
    // here.
    if (cell != nullptr && CellHit(*cell, px - cell->left, py - cell->top, combined.opacity, false)) return true;
  }
  return false;
}

// The point is taken back through each character's own transform, so a character is hit where its
// effect shows it at this moment, and one not yet reached cannot be hit.
bool CTextNode::TypingHit(double x, double y, const CDrawTransform& combined, bool forced) const {
  bool hit = false;
  WalkTyping(m_elements, m_typing.baseFont, m_elapsed, [&](const CTypingStep& step) {
    const CTextCell* cell = CellOf(*step.element);
    if (cell == nullptr) return true;
    CDrawTransform glyph = combined;
    GlyphTransform(*cell, *step.font, step.t, glyph);
    double px = x;
    double py = y;
    glyph.InverseTransformPoint(px, py);
    hit = CellHit(*cell, std::floor(px), std::floor(py), glyph.opacity, forced);
    // The result is overwritten by each cell, so the walk has to stop at the first match or a
    // later miss would undo it.
    return !hit;
  });
  return hit;
}

bool CTextNode::ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const {
  // Forcing overrides only the hit mode; a hidden or empty text is still never hit.
  if (!(forced || GetHitMode() != kHitNone) || !IsEffectivelyVisible() || m_elements.empty()) return false;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (!combined.IsVisible()) return false;
  if (m_state == kTextTypedOut) return TypedOutHit(x, y, combined, forced);
  if (m_state == kTextTyping) return TypingHit(x, y, combined, forced);
  // In the remaining states, such as erased or draw effect, the text cannot be hit.
  return false;
}

}  // namespace kvq
