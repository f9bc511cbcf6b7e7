/*
 * Prepares the pictures of a dynamic text's characters and images, draws them, finds the element
 * under a point and records the area that typing changes. While text is being typed, the work runs
 * through WalkTimeline, whose callbacks receive an element, the value b that type effects run on,
 * and the font in force; typed-out text is walked straight from m_elements without effects.
 * Drawing and hit testing both prepare missing pictures first. Changed areas collect in
 * m_pendingDirty and move to m_previousDirty on commit.
 */
#include <algorithm>
#include <cmath>

#include "foundation/curves.h"
#include "graphics/blit_kernels.h"
#include "graphics/draw_image_blended.h"
#include "graphics/draw_transform.h"
#include "graphics/mask_operations.h"
#include "scene/dirty_grid.h"
#include "scene/scene_rects.h"
#include "text/dynamic_text_node.h"
#include "text/saturated_sum.h"
#include "text/text_markup.h"
#include "text/text_renderer.h"

namespace kvq {
namespace {

constexpr int kTwoByTwoRender = 2;
constexpr int32_t kShadowFactor = 3;
constexpr int32_t kHitAlpha = 64;

// The result maps the picture's own coordinates, with 0, 0 at its top-left corner, to the target.
// Its inverse therefore leads from a target point to a picture pixel, which PixelAlphaAt relies
// on.
CDrawTransform PlacedAt(const CDrawTransform& transform, const CIntRect& rect) {
  CDrawTransform placed = transform;
  placed.Combine(TranslationTransform(rect.left, rect.top));
  return placed;
}

bool IsDrawnKind(int32_t kind) { return kind == kDynamicCharacter || kind == kDynamicImage; }

// A picture cleared to transparent black; null for an empty size.
std::unique_ptr<CImage32> ClearPicture(int32_t width, int32_t height) {
  auto picture = std::make_unique<CImage32>();
  if (picture->CreateFilled(width, height, 0) != 0) return nullptr;
  picture->SetHasAlpha(true);
  return picture;
}

// The alpha of the picture's pixel at the point, mapped back through the transform, times
// the opacity; -1 outside the picture.
double PixelAlphaAt(const CImage32* picture, const CDrawTransform& transform, double x, double y) {
  if (picture == nullptr) return -1;
  transform.InverseTransformPoint(x, y);
  x = std::floor(x);
  y = std::floor(y);
  // Compared before the casts: a point far away lies outside an int.
  if (!(x >= 0 && y >= 0 && x < picture->GetWidth() && y < picture->GetHeight())) return -1;
  // The top byte of a pixel is its alpha: 200 at an opacity of 0.5 gives 100. The result is not
  // rounded, and callers compare it with kHitAlpha.
  return (picture->GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y)) >> 24) * transform.opacity;
}

}  // namespace

// Renders the character into a picture of its own and, if the element has a shadow, renders it a
// second time as the source of the blur. An empty picture size leaves the glyph null, which
// DrawElements and PixelAlphaAt both accept.
void CDynamicTextNode::RenderGlyph(CDynamicCharacterElement& element, const CFontState& font) const {
  const CTextRenderer renderer(GetScriptVersion());
  const bool horizontal = m_settings.horizontal;
  const auto draw = [&](CImage32& target, const CIntRect& cell, const CFontState& state) {
    if (m_settings.renderMode == kTwoByTwoRender) {
      renderer.DrawCharacter2x(target, element.character, cell, state, horizontal);
    } else if (m_settings.renderMode == kFourByFourRender) {
      renderer.DrawCharacter4x(target, element.character, cell, state, horizontal);
    } else {
      renderer.DrawCharacter(target, element.character, cell, state, horizontal);
    }
  };
  const int32_t w = element.pictureWidth;
  const int32_t h = element.pictureHeight;
  element.glyph = ClearPicture(w, h);
  if (!element.glyph) return;
  draw(*element.glyph, CIntRect{0, 0, w, h}, font);
  if (!ElementHasShadow(element)) return;
  const int32_t n = m_settings.shadowThick;
  // A spread no picture can hold leaves the glyph without its shadow.
  std::unique_ptr<CImage32> source = ClearPicture(SaturatedSum(w, 2 * int64_t{n}), SaturatedSum(h, 2 * int64_t{n}));
  if (!source) return;
  CFontState plain;
  plain.CopyGlyphPart(font);
  // Rim and font shadow are switched off so that only the bare character shape feeds the blur.
  plain.shadow = plain.rim = 0;
  draw(*source, CIntRect{n, n, n + w, n + h}, plain);
  MakeBlurredShadow(element, *source);
}

// The picture's alpha spread n times over its eight neighbours, in the shadow colour.
void CDynamicTextNode::MakeBlurredShadow(CDynamicTextPlacedElement& element, const CImage32& picture) const {
  auto current = std::make_unique<CImage32>();
  auto other = ClearPicture(picture.GetWidth(), picture.GetHeight());
  if (!other || current->Create(picture.GetWidth(), picture.GetHeight()) != 0) return;
  // The source is const and the conversion to coverage works in place, so it needs a copy. The
  // copy overwrites every pixel, which is why this picture is created without being cleared.
  std::copy_n(picture.GetPixels(), static_cast<size_t>(picture.GetWidth()) * picture.GetHeight(), current->GetPixels());
  AlphaToCoverage(*current);
  for (int32_t pass = 0; pass < m_settings.shadowThick; ++pass) {
    // The spread reads one picture while writing the other. After the swap, current holds the
    // newest result again, and with a thickness of 0 it is still the plain coverage.
    SpreadCoverage8(*other, *current, nullptr);
    std::swap(current, other);
  }
  CoverageToColor(*current, kShadowFactor, m_settings.shadow);
  current->SetHasAlpha(true);
  element.shadowPicture = std::move(current);
}

// Works on the picture already held in glyph, in a fixed order: tint, stretch to the font size,
// add rim and font shadow, then build the blurred shadow from the result. The first three depend
// on the element's own flags. A picture that cannot be created ends the preparation there and
// keeps what has been reached so far.
void CDynamicTextNode::PrepareImage(CDynamicImageElement& element, const CFontState& font) const {
  if (!element.glyph) return;
  CImage32& loaded = *element.glyph;
  if (element.fontColor) ColorizeImage(loaded, font.color);
  const int32_t h = loaded.GetHeight();
  if (element.fontSize && h != 0 && h != font.size) {
    // The width follows the height's ratio: 64 by 32 at font size 16 becomes 32 by 16. The test
    // for h != 0 above guards this division, and the product is taken in 64 bits.
    const auto width = static_cast<int32_t>(static_cast<int64_t>(loaded.GetWidth()) * font.size / h);
    auto stretched = ClearPicture(width, font.size);
    if (!stretched) return;
    const CDoubleRect area{0, 0, static_cast<double>(width), static_cast<double>(font.size)};
    StretchImageSmooth(*stretched, &area, loaded, nullptr, nullptr);
    stretched->SetHasAlpha(loaded.HasAlpha());
    element.glyph = std::move(stretched);
  }
  if (element.fontShape && (font.HasRim() || font.HasShadow())) {
    auto shaped = ClearPicture(element.pictureWidth, element.pictureHeight);
    if (!shaped) return;
    // The fill has alpha 0, so whatever the image, rim and shadow do not cover stays transparent.
    shaped->Fill(font.color & 0x00FFFFFFu, nullptr);
    // With a rim the image moves in by one pixel, which leaves room for the rim copies drawn at
    // the left and top.
    const int32_t at = font.HasRim() ? 1 : 0;
    // The picture is fetched again because the stretch may have replaced and freed the one that
    // loaded refers to.
    const CImage32& mask = *element.glyph;
    for (int32_t row = 0; row < mask.GetHeight() && row + at < shaped->GetHeight(); ++row) {
      // The copy is cut to what fits beside the margin; the max turns a negative remainder into an
      // empty copy.
      const int32_t count = std::min(mask.GetWidth(), shaped->GetWidth() - at);
      std::copy_n(mask.GetRow(row), std::max(count, 0), shaped->GetRow(row + at) + at);
    }
    static constexpr int kAround[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    if (font.HasRim()) {
      // Four copies, each one pixel off, form the rim. They go under the image, and the shadow
      // afterwards goes under both, so swapping the two steps would put the shadow above the rim.
      for (const auto& d : kAround) DrawAlphaMaskUnder(*shaped, at + d[0], at + d[1], nullptr, mask, font.rim);
    }
    if (font.HasShadow()) {
      if (font.HasRim()) {
        // The shadow repeats the rimmed outline one pixel further right and down, so its four
        // copies are centred on 2, 2; without a rim, a single copy at 1, 1 is enough.
        for (const auto& d : kAround) DrawAlphaMaskUnder(*shaped, at + 1 + d[0], at + 1 + d[1], nullptr, mask, font.shadow);
      } else {
        DrawAlphaMaskUnder(*shaped, 1, 1, nullptr, mask, font.shadow);
      }
    }
    element.glyph = std::move(shaped);
  }
  if (!ElementHasShadow(element)) return;
  const int32_t n = m_settings.shadowThick;
  const CIntRect& bitmap = element.bitmap;
  // The size comes from the element's bitmap rectangle plus n on each side, not from the glyph, so
  // the copy below is limited in both directions in case the glyph is larger.
  auto source = ClearPicture(SaturatedSum(SaturatedDifference(bitmap.right, bitmap.left), 2 * int64_t{n}),
                             SaturatedSum(SaturatedDifference(bitmap.bottom, bitmap.top), 2 * int64_t{n}));
  if (!source) return;
  for (int32_t row = 0; row < element.glyph->GetHeight() && row + n < source->GetHeight(); ++row) {
    const int32_t count = std::min(element.glyph->GetWidth(), source->GetWidth() - n);
    std::copy_n(element.glyph->GetRow(row), std::max(count, 0), source->GetRow(row + n) + n);
  }
  MakeBlurredShadow(element, *source);
}

// The kind decides the cast, so it must match the element's real type. Kinds other than characters
// and images pass through untouched.
void CDynamicTextNode::PrepareElement(CDynamicTextElement& element, const CFontState& font) const {
  if (element.GetKind() == kDynamicCharacter) {
    RenderGlyph(static_cast<CDynamicCharacterElement&>(element), font);
  } else if (element.GetKind() == kDynamicImage) {
    PrepareImage(static_cast<CDynamicImageElement&>(element), font);
  }
}

// Only the elements after the last one prepared are walked, so that appending stays linear.
void CDynamicTextNode::PrepareAllGlyphs() {
  if (m_elements.empty() || m_prepared) return;
  const auto from = static_cast<size_t>(m_preparedIndex + 1);
  // The walk may start in the middle of the text, so it needs the font in force there. Font
  // changes met on the way replace it for the elements that follow.
  const CFontState* font = &GoverningFont(from);
  for (size_t index = from; index < m_elements.size(); ++index) {
    CDynamicTextElement& element = *m_elements[index];
    if (element.GetKind() == kDynamicFontChange) font = &static_cast<const CDynamicFontElement&>(element).font;
    PrepareElement(element, *font);
  }
  m_preparedIndex = static_cast<int32_t>(m_elements.size());
  m_prepared = true;
}

void CDynamicTextNode::PrepareTypedGlyphs() {
  if (m_prepared) return;
  const bool whole = WalkTimeline([this](int index, CDynamicTextElement& element, int32_t, const CFontState& font) {
    const int32_t kind = element.GetKind();
    // The index test keeps pictures from being rendered again on every frame. A ruby close has no
    // picture of its own, and PrepareElement passes over it; it only moves the mark forward.
    if (index > m_preparedIndex && (IsDrawnKind(kind) || kind == kDynamicRubyClose)) {
      PrepareElement(element, font);
      m_preparedIndex = index;
    }
    return true;
  });
  // The callback never asks to stop, so a false result means the timeline has not reached the end
  // of the text. The node then stays unprepared, and the next draw or hit test carries on from the
  // mark.
  if (!whole) return;
  m_preparedIndex = static_cast<int32_t>(m_elements.size());
  m_prepared = true;
}

void CDynamicTextNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (m_elements.empty() || m_state == kDynamicTextNew || m_state == kDynamicTextErased) return;
  const CDrawTransform combined = CombineLocalTransform(transform);
  const bool typed = m_state != kDynamicTextTypedOut;
  if (typed) {
    PrepareTypedGlyphs();
  } else {
    PrepareAllGlyphs();
  }
  // All shadows are drawn in a pass of their own before the first glyph; in a single pass, the
  // shadow of one character would fall on the character before it.
  if (HasShadow()) DrawElements(target, combined, clip, typed, true);
  DrawElements(target, combined, clip, typed, false);
}

void CDynamicTextNode::DrawElements(CImage32& target, const CDrawTransform& transform, const CIntRect* clip,
                                    bool typed, bool shadows) {
  // A shadow blend of 0 means that shadows use the node's own blend mode.
  const int blend = shadows && m_settings.shadowBlend != 0 ? m_settings.shadowBlend : GetBlend();
  const auto draw = [&](CDynamicTextElement& element, int32_t b, const CFontState* font) {
    if (!IsDrawnKind(element.GetKind())) return;
    const auto& placed = static_cast<const CDynamicTextPlacedElement&>(element);
    const CImage32* picture = shadows ? placed.shadowPicture.get() : placed.glyph.get();
    if (picture == nullptr) return;
    const CIntRect& rect = shadows ? placed.shadowRect : placed.bitmap;
    CDrawTransform place = PlacedAt(transform, rect);
    // Effect 1 leaves the placing unchanged. The effect is applied to a copy of the transform made
    // for this element, so it does not carry over to the next one.
    if (font != nullptr && font->effect != 1) ApplyTypeEffect(font->effect, font->speed, b, place, rect, *font);
    DrawImageBlended(target, *picture, place, nullptr, clip, static_cast<BlendMode>(blend), GetSampling(), false,
                     false, GetColor());
  };
  if (!typed) {
    // The null font tells the lambda to skip effects, so the 0 passed for b goes unused.
    for (const auto& element : m_elements) draw(*element, 0, nullptr);
    return;
  }
  WalkTimeline([&](int, CDynamicTextElement& element, int32_t b, const CFontState& font) {
    draw(element, b, &font);
    return true;
  });
}

int CDynamicTextNode::HitElement(double x, double y, const CDrawTransform& transform, bool forced) const {
  // This test comes before forced is looked at, so even a forced hit test finds nothing on a node
  // whose hit mode is kHitNone or which is not visible.
  if (GetHitMode() == kHitNone || !IsEffectivelyVisible()) return -1;
  const CDrawTransform combined = CombineLocalTransform(transform);
  if (!combined.IsVisible() || m_elements.empty() || m_state == kDynamicTextNew || m_state == kDynamicTextErased) {
    return -1;
  }
  // A hit test can come before the first draw, when pictures are still missing, and preparing them
  // changes the node. The cast requires that the node itself was not defined const.
  auto* self = const_cast<CDynamicTextNode*>(this);
  if (m_state == kDynamicTextTypedOut) {
    self->PrepareAllGlyphs();
    return HitAllElements(x, y, combined, forced);
  }
  self->PrepareTypedGlyphs();
  return HitTypedElements(x, y, combined, forced);
}

int CDynamicTextNode::HitAllElements(double x, double y, const CDrawTransform& transform, bool forced) const {
  double px = x;
  double py = y;
  // Rectangle and ellipse tests use the point mapped back into the text's coordinates. The detail
  // test passes the original x and y instead, because PixelAlphaAt does its own mapping through
  // the element's transform.
  transform.InverseTransformPoint(px, py);
  px = std::floor(px);
  py = std::floor(py);
  const int mode = forced ? kHitDetail : GetHitMode();
  for (size_t index = 0; index < m_elements.size(); ++index) {
    if (!IsDrawnKind(m_elements[index]->GetKind())) continue;
    const auto& placed = static_cast<const CDynamicTextPlacedElement&>(*m_elements[index]);
    const CIntRect& r = placed.bitmap;
    bool hit = false;
    if (mode == kHitRect) {
      hit = r.Contains(SaturatedMarkupInt(px), SaturatedMarkupInt(py));
    } else if (mode == kHitEllipse) {
      hit = EllipseContainsPoint(r.left, r.top, r.right, r.bottom, px, py);
    } else if (mode == kHitDetail) {
      // The typed-out text compares the truncated product, as the text node does.
      hit = std::trunc(PixelAlphaAt(placed.glyph.get(), PlacedAt(transform, r), x, y)) > kHitAlpha;
    }
    // Elements are tested in list order and the first hit wins, so where two overlap, the earlier
    // one is reported although the later one is drawn on top.
    if (hit) return static_cast<int>(index);
  }
  return -1;
}

int CDynamicTextNode::HitTypedElements(double x, double y, const CDrawTransform& transform, bool forced) const {
  int found = -1;
  const int mode = forced ? kHitDetail : GetHitMode();
  WalkTimeline([&](int index, CDynamicTextElement& element, int32_t b, const CFontState& font) {
    // An unreleased wait mark ends the search, so elements behind it cannot be hit.
    if (element.GetKind() == kDynamicWaitMark && !static_cast<const CDynamicWaitMarkElement&>(element).released) {
      return false;
    }
    if (!IsDrawnKind(element.GetKind())) return true;
    const auto& placed = static_cast<const CDynamicTextPlacedElement&>(element);
    const CIntRect& r = placed.bitmap;
    CDrawTransform place = PlacedAt(transform, r);
    // The effect is applied before the point is mapped back, so a character in motion is hit where
    // it currently appears and not at its final place.
    if (font.effect != 1) ApplyTypeEffect(font.effect, font.speed, b, place, r, font);
    double px = x;
    double py = y;
    place.InverseTransformPoint(px, py);
    const int32_t width = SaturatedDifference(r.right, r.left);
    const int32_t height = SaturatedDifference(r.bottom, r.top);
    if (px < 0 || py < 0 || px >= width || py >= height) return true;
    bool hit = mode == kHitRect;
    // The product is compared without truncation here: 64.5 counts as a hit while typing, but is
    // cut to 64 and misses once the text is typed out.
    if (mode == kHitDetail) hit = PixelAlphaAt(placed.glyph.get(), place, x, y) > kHitAlpha;
    if (mode == kHitEllipse) hit = EllipseContainsPoint(0.0, 0.0, width, height, std::floor(px), std::floor(py));
    if (hit) found = index;
    // Answering false on a hit ends the walk, so found keeps the first element hit.
    return !hit;
  });
  return found;
}

// Joins the boxes of the characters and images the timeline reaches, each moved by its effect at
// the current moment, along with their shadows. The node's own transform is not applied, so the
// result is in the text's coordinates. If nothing is reached, the rectangle stays zero.
CIntRect CDynamicTextNode::ComputeTypedDrawRect() const {
  CIntRect rect{};
  WalkTimeline([&](int, CDynamicTextElement& element, int32_t b, const CFontState& font) {
    if (!IsDrawnKind(element.GetKind())) return true;
    const auto& placed = static_cast<const CDynamicTextPlacedElement&>(element);
    const auto join = [&](const CIntRect& box) {
      CDrawTransform place = TranslationTransform(box.left, box.top);
      if (font.effect != 1) ApplyTypeEffect(font.effect, font.speed, b, place, box, font);
      CIntRect mapped{0, 0, SaturatedDifference(box.right, box.left), SaturatedDifference(box.bottom, box.top)};
      place.TransformRect(mapped);
      RectUnion(rect, rect, mapped);
    };
    join(placed.bitmap);
    if (ElementHasShadow(element)) join(placed.shadowRect);
    return true;
  });
  return rect;
}

// Characters whose effect still runs are redrawn each frame; one whose effect has ended
// settles and is redrawn once more in its final place.
void CDynamicTextNode::UpdateTypingDirtyRects() {
  const CDrawTransform local = GetLocalTransform();
  bool settling = true;
  WalkTimeline([&](int index, CDynamicTextElement& element, int32_t b, const CFontState& font) {
    // Elements up to m_settledIndex have already had their final redraw and cost nothing more.
    if (!IsDrawnKind(element.GetKind()) || index <= m_settledIndex) return true;
    const auto& placed = static_cast<const CDynamicTextPlacedElement&>(element);
    int32_t remaining = 0;
    const auto box = [&](const CIntRect& r, bool animated) {
      CDrawTransform place = local;
      place.Combine(TranslationTransform(r.left, r.top));
      if (animated && font.effect != 1) remaining = ApplyTypeEffect(font.effect, font.speed, b, place, r, font);
      return MapRectOutward(CIntRect{0, 0, SaturatedDifference(r.right, r.left), SaturatedDifference(r.bottom, r.top)},
                            place);
    };
    RectUnion(m_pendingDirty, m_pendingDirty, box(placed.bitmap, true));
    if (ElementHasShadow(element)) RectUnion(m_pendingDirty, m_pendingDirty, box(placed.shadowRect, true));
    // Only an unbroken run from the front can settle. If elements 0 and 2 have finished and 1 is
    // still moving, only 0 settles, and 2 is redrawn until 1 is done. The test on b is needed as
    // well, because with effect 1 remaining stays 0 from the start.
    if (settling && remaining == 0 && b >= font.speed) {
      m_settledIndex = index;
      // The final redraw uses the box without the effect, which is where the element stays from
      // now on.
      AddDirtyRect(box(placed.bitmap, false));
      if (ElementHasShadow(element)) AddDirtyRect(box(placed.shadowRect, false));
    } else {
      settling = false;
    }
    return true;
  });
}

void CDynamicTextNode::CollectDirtyRects(CDirtyGrid& grid, const CDrawTransform& transform, const CIntRect* clip) {
  CTextSurfaceNodeBase::CollectDirtyRects(grid, transform, clip);
  CIntRect animated{};
  // Both areas are needed: the previous one to clear what a moving character has left behind, the
  // pending one to show it in its new place.
  RectUnion(animated, m_pendingDirty, m_previousDirty);
  if (!animated.IsEmpty()) grid.AddRect(ClipRect(MapRectOutward(animated, transform), clip));
}

void CDynamicTextNode::TakeDirtyRects(std::vector<CIntRect>& rects, const CDrawTransform& transform,
                                      const CIntRect* clip) {
  CTextSurfaceNodeBase::TakeDirtyRects(rects, transform, clip);
  if (m_previousDirty.IsEmpty()) return;
  rects.push_back(ClipRect(MapRectOutward(m_previousDirty, transform), clip));
  // The area is handed out once. Clearing it keeps a second call, or the next collection, from
  // reporting it again.
  m_previousDirty = CIntRect{};
}

void CDynamicTextNode::CommitDirtyRects() {
  CTextSurfaceNodeBase::CommitDirtyRects();
  // The pending area becomes the previous one, replacing it instead of joining it, and collection
  // starts afresh. Anything still needed from the old previous area must therefore be collected or
  // taken before this call.
  m_previousDirty = m_pendingDirty;
  m_pendingDirty = CIntRect{};
}

void CDynamicTextNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  if (m_elements.empty()) return;
  // Only the states in which text is on the screen add the draw rectangle; a new or erased text
  // adds nothing, just as DrawSelf draws nothing for it.
  if (m_state == kDynamicTextTyping || m_state == kDynamicTextWaiting || m_state == kDynamicTextTypedOut) {
    AddDrawRectIfShown(transform);
  }
}

}  // namespace kvq
