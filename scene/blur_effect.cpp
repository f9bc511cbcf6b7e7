/*
 * Draws a picture blurred by radii that run from begin to end values over the effect's time.
 * DrawImage takes the current radii, has MakeBlurred fill m_second when the source pointer, part
 * or radii differ from the last draw, and otherwise reuses it. OnStart must set the margins before
 * the first draw, since both the blurring and the final placement count from them. OnDetach drops
 * the work pictures and the remembered draw.
 */
#include "scene/blur_effect.h"

#include <algorithm>

#include "graphics/blur_passes.h"
#include "graphics/draw_image_blended.h"
#include "graphics/draw_transform.h"
#include "graphics/fill_blended.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kBlurEffectFile = 20172;
enum : int {
  kLineRange = 40,
  kLineNegativeRadius = 44,
  kLineType = 120,
};

struct PassPair {
  BlurPass horizontal;
  BlurPass vertical;
};

// An unknown type is raised here, when a blur is first made, and not by the constructor.
PassPair PassesOf(int32_t type) {
  switch (type) {
    case CBlurEffect::kBlurBox:
      return {BlurBoxHorizontal, BlurBoxVertical};
    case CBlurEffect::kBlurStack:
      return {BlurTentHorizontal, BlurTentVertical};
    case CBlurEffect::kBlurGaus:
      return {BlurQuadraticHorizontal, BlurQuadraticVertical};
    default: RaiseScriptInternalError(kBlurEffectFile, kLineType);
  }
}

// Makes the picture the size given unless it has it already; false when it cannot be made.
bool Fit(CImage32& picture, int64_t width, int64_t height) {
  if (picture.IsValid() && picture.GetWidth() == width && picture.GetHeight() == height) return true;
  picture.Destroy();
  // The size is checked while still 64 bits wide, so the casts below cannot cut it.
  if (!CImage32::IsCreatableSize(width, height)) return false;
  return picture.Create(static_cast<int32_t>(width), static_cast<int32_t>(height)) == 0;
}

}  // namespace

CBlurEffect::CBlurEffect(uint32_t time, int32_t type, bool overflow, int32_t widthBegin, int32_t heightBegin,
                         int32_t widthEnd, int32_t heightEnd, double begin, double end, EasingFunction curve)
    : CTimedDrawEffect(time, begin, end, curve, kBlurEffectFile, kLineRange),
      m_type(type),
      m_overflow(overflow),
      m_widthBegin(widthBegin),
      m_heightBegin(heightBegin),
      m_widthEnd(widthEnd),
      m_heightEnd(heightEnd) {
  // A negative radius would make margins and work pictures shrink below the content.
  if (std::min({widthBegin, heightBegin, widthEnd, heightEnd}) < 0) {
    RaiseScriptInternalError(kBlurEffectFile, kLineNegativeRadius);
  }
}

// Work pictures, margins and the remembered draw are not copied: the copy gets its margins from
// its own OnStart and makes its own blur.
CBlurEffect::CBlurEffect(const CBlurEffect& other)
    : CTimedDrawEffect(other),
      m_type(other.m_type),
      m_overflow(other.m_overflow),
      m_widthBegin(other.m_widthBegin),
      m_heightBegin(other.m_heightBegin),
      m_widthEnd(other.m_widthEnd),
      m_heightEnd(other.m_heightEnd) {}

int32_t CBlurEffect::GetRadiusX() const { return Tween().InterpolateInt(m_widthBegin, m_widthEnd); }
int32_t CBlurEffect::GetRadiusY() const { return Tween().InterpolateInt(m_heightBegin, m_heightEnd); }

void CBlurEffect::OnStart() {
  // Fixed for the whole effect, so that the work pictures never need to grow.
  m_marginX = m_overflow ? std::max(m_widthBegin, m_widthEnd) : 0;
  m_marginY = m_overflow ? std::max(m_heightBegin, m_heightEnd) : 0;
}

void CBlurEffect::OnDetach() {
  m_first.Destroy();
  m_second.Destroy();
  // DrawImage returns early on a null source, so null matches no later draw and the destroyed
  // pictures are not reused.
  m_lastPicture = nullptr;
  m_lastRadiusX = m_lastRadiusY = -1;
}

CIntRect CBlurEffect::GetDrawRect(int32_t width, int32_t height) const {
  CIntRect rect{0, 0, width, height};
  if (m_overflow) rect.Inflate(GetRadiusX(), GetRadiusY());
  return rect;
}

void CBlurEffect::MakeBlurred(const CImage32& source, const CIntRect& part, int32_t rw, int32_t rh) {
  const int64_t workWidth = int64_t{part.Width()} + 2 * int64_t{m_marginX};
  const int64_t workHeight = int64_t{part.Height()} + 2 * int64_t{m_marginY};
  const bool twoPasses = rw >= 1 && rh >= 1;
  if (!twoPasses) m_first.Destroy();
  if (!Fit(m_second, workWidth, workHeight) || (twoPasses && !Fit(m_first, workWidth, workHeight))) {
    m_second.Destroy();
    m_lastPicture = nullptr;  // try again on the next draw
    return;
  }
  // Overflow spreads the content into the empty margins, which needs alpha even when the source
  // has none.
  const bool alpha = m_overflow || source.HasAlpha();
  m_first.SetHasAlpha(alpha);
  m_second.SetHasAlpha(alpha);
  const PassPair passes = PassesOf(m_type);
  if (!twoPasses) {
    // With one radius below 1 a single pass goes straight into m_second: radii 0 and 3 run the
    // vertical pass with 3.
    const BlurPass pass = rw < 1 ? passes.vertical : passes.horizontal;
    pass(m_second, m_marginX, m_marginY, source, &part, rw < 1 ? rh : rw, m_overflow);
    return;
  }
  passes.horizontal(m_first, m_marginX, m_marginY, source, &part, rw, m_overflow);
  const int32_t width = m_first.GetWidth();
  // The second pass reads just what the first has spread. With a part 100 wide, margin 10 and rw
  // 4, the columns run from 6 to 114, which is 100 plus 4 on each side. The rows leave out the
  // whole vertical margin, as nothing has spread that way yet.
  const int32_t left = m_overflow ? m_marginX - rw : 0;
  const int32_t right = m_overflow ? width + rw - m_marginX : width;
  const CIntRect spread{left, m_marginY, right, m_first.GetHeight() - m_marginY};
  passes.vertical(m_second, left, m_marginY, m_first, &spread, rh, m_overflow);
}

void CBlurEffect::DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform,
                            const CIntRect* sourceRect, const CIntRect* clip, BlendMode blend, bool smooth,
                            uint32_t tint) {
  if (!source) return;
  const CIntRect part = sourceRect ? *sourceRect : source->GetRect();
  const int32_t rw = GetRadiusX();
  const int32_t rh = GetRadiusY();
  if (rw == 0 && rh == 0) {
    // Zero radii draw the source directly, yet are remembered too, so m_second is made anew once a
    // radius is above 0.
    m_lastPicture = source;
    m_lastRadiusX = rw;
    m_lastRadiusY = rh;
    m_lastPart = part;
    DrawImageBlended(target, *source, transform, sourceRect, clip, blend, smooth, false, false, tint);
    return;
  }
  if (source != m_lastPicture || rw != m_lastRadiusX || rh != m_lastRadiusY || !(part == m_lastPart)) {
    // Stored before MakeBlurred runs, because that clears m_lastPicture on failure to force
    // another try.
    m_lastPicture = source;
    m_lastRadiusX = rw;
    m_lastRadiusY = rh;
    m_lastPart = part;
    MakeBlurred(*source, part, rw, rh);
  }
  if (!m_second.IsValid()) return;
  if (!m_overflow) {
    // Without overflow the margins are 0 and m_second is exactly as large as the part, so all of
    // it is drawn.
    DrawImageBlended(target, m_second, transform, nullptr, clip, blend, smooth, false, false, tint);
    return;
  }
  // The blur reaches rw and rh pixels beyond the content, which keeps its place.
  const CIntRect spread{m_marginX - rw, m_marginY - rh, m_second.GetWidth() - m_marginX + rw,
                        m_second.GetHeight() - m_marginY + rh};
  CDrawTransform shift;
  // The drawn piece starts rw columns and rh rows before the content. Moving it back by that much
  // puts content column 0, at column 4 of the piece when rw is 4, where the unblurred picture
  // would have it.
  shift.Translate(-rw, -rh);
  CDrawTransform shifted = transform;
  shifted.Combine(shift);
  DrawImageBlended(target, m_second, shifted, &spread, clip, blend, smooth, false, false, tint);
}

// A plain colour fill ignores the radii and goes through unblurred at its given size.
void CBlurEffect::Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width,
                       int32_t height, const CIntRect* clip, BlendMode blend) {
  FillBlended(target, color, transform, width, height, clip, blend);
}

}  // namespace kvq
