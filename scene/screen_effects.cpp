/*
 * Paints or rewrites the area of an effect node on the target image. The warps and the noise load
 * a picture and restart their clock in Init, then derive each drawing from the elapsed time;
 * without a valid picture they draw nothing. The filters hold no picture or clock: they cut the
 * area to the target and pass every pixel of it through a small function.
 */
#include "scene/screen_effects.h"

#include <algorithm>

#include "graphics/blit_kernels.h"
#include "graphics/grid_warp.h"

namespace kvq {
namespace {

constexpr int32_t kNoiseTile = 64;
constexpr uint32_t kNoiseTileCount = 16;
constexpr uint32_t kNoiseTileMs = 100;

// Calls rewrite(pixel, row) for each pixel of the area, row by row from the top.
template <typename Rewrite>
void RewriteArea(CImage32& target, const CIntRect& a, Rewrite rewrite) {
  // Rows and columns are used unchecked, so the area must already lie inside the target. The row
  // passed on is the target's own, not one counted from the top of the area.
  for (int32_t y = a.top; y < a.bottom; ++y) {
    uint32_t* row = target.GetRow(y);
    for (int32_t x = a.left; x < a.right; ++x) row[x] = rewrite(row[x], y);
  }
}

}  // namespace

// The derived class names the picture, together with the file code and line that go to the loader.
void CWarpEffect::Init() {
  ResetClock();
  const PictureSource source = GetPictureSource();
  m_texture.SetUseDibSection(true);
  LoadEffectPicture(m_texture, source.path, source.fileCode, source.line);
}

void CWarpEffect::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  if (!m_texture.IsValid()) return;
  const CIntRect a = VisibleArea(transform, area);
  if (a.IsEmpty()) return;
  // 2500 ms become 250. Even the largest 32-bit elapsed time fits the signed argument after the
  // division.
  Warp(target, a, m_texture, static_cast<int32_t>(GetElapsed() / 10));
}

CWarpEffect::PictureSource CLandscapeEffect::GetPictureSource() const {
  return {"General/Effect/地面.bmp", 20467, 39};
}

// Time enters only as the last argument here; the three before it stay 0.
void CLandscapeEffect::Warp(CImage32& target, const CIntRect& clip, const CImage32& texture, int32_t e) const {
  GridWarpLandscape(target, clip.left, clip.top, texture, &clip, GetWidth(), GetHeight(), 0, 0, 0, e);
}

CWarpEffect::PictureSource CTunnelEffect::GetPictureSource() const { return {"General/Effect/雲海.bmp", 20489, 39}; }

// Time drives the last two arguments together.
void CTunnelEffect::Warp(CImage32& target, const CIntRect& clip, const CImage32& texture, int32_t e) const {
  GridWarpTunnel(target, clip.left, clip.top, texture, &clip, GetWidth(), GetHeight(), 0, 0, e, e);
}

CWarpEffect::PictureSource CSphereEffect::GetPictureSource() const { return {"General/Effect/星空.bmp", 20485, 39}; }

// The first of the four last arguments is fixed at 90 and time drives the second.
void CSphereEffect::Warp(CImage32& target, const CIntRect& clip, const CImage32& texture, int32_t e) const {
  GridWarpSphere(target, clip.left, clip.top, texture, &clip, GetWidth(), GetHeight(), 90, e, 0, 0);
}

void CNoiseEffect::Init() {
  ResetClock();
  LoadEffectPicture(m_strip, "General/Effect/Noise.bmp", 20473, 26);
}

void CNoiseEffect::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  if (!m_strip.IsValid()) return;
  const CIntRect a = VisibleArea(transform, area);
  if (a.IsEmpty()) return;
  // The strip repeats every 1600 ms. At 1750 ms the quotient 17 wraps to tile 1, whose source is
  // (64, 0, 128, 64).
  const int32_t tile = static_cast<int32_t>((GetElapsed() / kNoiseTileMs) % kNoiseTileCount);
  const CIntRect source{kNoiseTile * tile, 0, kNoiseTile * tile + kNoiseTile, kNoiseTile};
  // An opacity of 0.5 becomes 127; values outside 0 to 1 are clamped.
  const int32_t opacity = std::clamp(static_cast<int32_t>(transform.opacity * 255), 0, 255);
  // The extra column covers a partial tile: a width of 100 needs 2. An exact multiple such as 128
  // gives 3, the last one starting at the right edge.
  const int32_t columns = (a.right - a.left) / kNoiseTile + 1;
  const int32_t rows = (a.bottom - a.top) / kNoiseTile + 1;
  for (int32_t c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t x = a.left + kNoiseTile * c;
      const int32_t y = a.top + kNoiseTile * r;
      if (m_adding) {
        // Full opacity takes the plain blit, which needs no opacity argument.
        if (opacity == 255) {
          BlitAdd(target, x, y, m_strip, &source, &area);
        } else {
          BlitAddOpacity(target, x, y, m_strip, &source, opacity, &area);
        }
      } else if (opacity == 255) {
        BlitSub(target, x, y, m_strip, &source, &area);
      } else {
        BlitSubOpacity(target, x, y, m_strip, &source, opacity, &area);
      }
    }
  }
}

// An empty result makes the loops of RewriteArea run zero times, so the filters need no test of
// their own.
CIntRect CPixelFilterEffect::FilterArea(const CDrawTransform& transform, const CImage32& target,
                                        const CIntRect& area) const {
  CIntRect a = VisibleArea(transform, area);
  if (!IntersectIntRects(a, a, target.GetRect())) return {};
  return a;
}

void CTVRasterEffect::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  static constexpr uint32_t kKept[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  // The cut to the target keeps y from being negative, which the index y % 3 relies on.
  RewriteArea(target, FilterArea(transform, target, area), [](uint32_t p, int32_t y) { return p & kKept[y % 3]; });
}

void CPosterizationEffect::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  // 0xE0 keeps the top three bits of a channel: 200 becomes 192, and 31 becomes 0.
  RewriteArea(target, FilterArea(transform, target, area), [](uint32_t p, int32_t) { return p & 0xFFE0E0E0u; });
}

void CNegativeEffect::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  // Filtering the same pixels twice restores them; 0xFF102030 becomes 0x00EFDFCF.
  RewriteArea(target, FilterArea(transform, target, area), [](uint32_t p, int32_t) { return ~p; });
}

void CMonochromeEffect::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  // Blue weighs 151 and green 28; the grey pixel has no alpha byte.
  RewriteArea(target, FilterArea(transform, target, area), [](uint32_t p, int32_t) {
    // The weights add up to 256, so white stays 255. Pure blue gives 151 * 255 / 256, cut to 150.
    const uint32_t grey = (77 * ((p >> 16) & 0xFF) + 28 * ((p >> 8) & 0xFF) + 151 * (p & 0xFF)) >> 8;
    // The product copies the grey into three bytes: 0x96 becomes 0x969696.
    return grey * 0x010101u;
  });
}

}  // namespace kvq
