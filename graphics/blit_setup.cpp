/*
 * Two paths lead from a requested placement to the numbers a pixel loop needs. Unscaled drawing
 * stays in integers: BlitClip yields two rects of equal size, and BlitSetup passes them to
 * BlitPointers, which asserts that they lie inside their pictures. Both stretch setups go through
 * ClipStretchArea, which clips in doubles, and then derive 16.16 steps and starts from the
 * unrounded area and the rounded destination rect. Nothing is kept between calls, and the
 * functions that return bool to callers write their outputs only on success.
 */
#include "graphics/blit_setup.h"

#include <algorithm>

#include "foundation/assertion.h"
#include "graphics/image32.h"

namespace kvq {

namespace {

// a ∩ (b moved by (dx, dy)), worked in 64 bits so that far-away placements
// cannot overflow; the result lies inside a.
bool IntersectMoved(const CIntRect& a, const CIntRect& b, int64_t dx, int64_t dy, CIntRect& out) {
  const int64_t left = std::max<int64_t>(a.left, b.left + dx);
  const int64_t top = std::max<int64_t>(a.top, b.top + dy);
  const int64_t right = std::min<int64_t>(a.right, b.right + dx);
  const int64_t bottom = std::min<int64_t>(a.bottom, b.bottom + dy);
  if (right <= left || bottom <= top) return false;
  out = CIntRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
  return true;
}

// The clipping both stretch setups share: the visible part of the
// source's image inside the destination, rounded to whole pixels.
struct StretchArea {
  CDoubleRect d;       // destination area
  CDoubleRect r;       // visible area
  int32_t sw = 0;      // source width and height
  int32_t sh = 0;
  // Reciprocals of the destination area's width and height, used to map destination distances back
  // to source distances.
  double invDw = 0;
  double invDh = 0;
};

bool ClipStretchArea(const CImage32& dst, const CImage32& src, const CIntRect& s, const CDoubleRect* dstArea,
                     const CIntRect* clip, StretchArea& area, CIntRect& dstRect) {
  const CDoubleRect d = dstArea ? *dstArea : ToDoubleRect(dst.GetRect());
  const double dw = d.right - d.left;
  const double dh = d.bottom - d.top;
  const int64_t sw = int64_t{s.right} - s.left;
  const int64_t sh = int64_t{s.bottom} - s.top;
  // The negated comparisons also reject NaN sizes. Differences of extreme 32-bit edges can exceed
  // INT32_MAX, and StretchArea stores them as int32_t.
  if (!(dw > 0) || !(dh > 0) || sw <= 0 || sh <= 0 || sw > INT32_MAX || sh > INT32_MAX) return false;

  CIntRect visibleSource;
  if (!IntersectIntRects(visibleSource, s, src.GetRect())) return false;
  CIntRect v = dst.GetRect();
  if (clip && !IntersectIntRects(v, v, *clip)) return false;
  CDoubleRect visible = ToDoubleRect(v);
  if (!visible.Intersect(d)) return false;

  // The scale comes from the whole requested rect, not from its visible part, so a rect that
  // overhangs the picture loses a strip but is not stretched differently. With s 0..10, a picture
  // 5 wide and d 0..20, r spans 0..10.
  CDoubleRect r{d.left + (visibleSource.left - s.left) * dw / sw, d.top + (visibleSource.top - s.top) * dh / sh,
                d.left + (visibleSource.right - s.left) * dw / sw, d.top + (visibleSource.bottom - s.top) * dh / sh};
  if (!r.Intersect(visible)) return false;
  // Both edges round the same way, so areas sharing an edge meet without a gap or overlap. A
  // sliver can vanish: 2.6..3.4 becomes 3..3, which is empty.
  dstRect = CIntRect{FloorToInt(r.left + 0.5), FloorToInt(r.top + 0.5), FloorToInt(r.right + 0.5),
                     FloorToInt(r.bottom + 0.5)};
  if (dstRect.IsEmpty()) return false;
  KVQ_ASSERT(dst.GetRect().Contains(dstRect));
  area = StretchArea{d, r, int32_t(sw), int32_t(sh), 1 / dw, 1 / dh};
  return true;
}

}  // namespace

bool BlitClip(const CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
              const CIntRect* clip, CIntRect& outDstRect, CIntRect& outSrcRect) {
  CIntRect d = dst.GetRect();
  if (clip ? !IntersectIntRects(d, d, *clip) : d.IsEmpty()) return false;
  CIntRect s = src.GetRect();
  int64_t dx = x;
  int64_t dy = y;
  if (srcRect) {
    if (!IntersectIntRects(s, s, *srcRect)) return false;
    // Uses the requested corner, not the clipped one, so cutting off an overhang does not shift
    // the picture. With x = 10 and srcRect->left = -5, dx is 15 and source column 0 lands on
    // destination column 15.
    dx -= srcRect->left;
    dy -= srcRect->top;
  } else if (s.IsEmpty()) {
    return false;
  }
  CIntRect placed;
  if (!IntersectMoved(d, s, dx, dy, placed)) return false;
  outDstRect = placed;
  // Undoing the move lands inside s again, so the narrowing casts cannot overflow.
  outSrcRect = CIntRect{int32_t(placed.left - dx), int32_t(placed.top - dy), int32_t(placed.right - dx),
                        int32_t(placed.bottom - dy)};
  return true;
}

void BlitPointers(CImage32& dst, const CImage32& src, const CIntRect& dstRect, const CIntRect& srcRect,
                  const uint32_t*& outSrc, uint32_t*& outDst, int32_t& outSrcSkip, int32_t& outDstSkip) {
  KVQ_ASSERT(dst.GetRect().Contains(dstRect) && src.GetRect().Contains(srcRect));
  KVQ_ASSERT(dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height());
  const int32_t w = dstRect.Width();
  outSrc = src.GetRow(srcRect.top) + srcRect.left;
  outDst = dst.GetRow(dstRect.top) + dstRect.left;
  // Counted in pixels from the end of one clipped row to the start of the next: a rect 30 wide in
  // a picture 100 wide skips 70.
  outSrcSkip = src.GetWidth() - w;
  outDstSkip = dst.GetWidth() - w;
}

bool BlitSetup(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
               const CIntRect* clip, BlitParams& out) {
  BlitParams p;
  if (!BlitClip(dst, x, y, src, srcRect, clip, p.dstRect, p.srcRect)) return false;
  BlitPointers(dst, src, p.dstRect, p.srcRect, p.src, p.dst, p.srcSkip, p.dstSkip);
  out = p;
  return true;
}

bool StretchSetup(const CImage32& dst, const CImage32& src, const CIntRect* srcRect, const CDoubleRect* dstArea,
                  const CIntRect* clip, StretchParams& out) {
  const CIntRect s = srcRect ? *srcRect : src.GetRect();
  StretchArea a;
  StretchParams p;
  if (!ClipStretchArea(dst, src, s, dstArea, clip, a, p.dstRect)) return false;
  const double sw = a.sw;
  const double sh = a.sh;
  // Inverse of the mapping in ClipStretchArea, applied to the unrounded visible area.
  p.srcRect = CIntRect{TruncToInt(s.left + (a.r.left - a.d.left) * sw * a.invDw),
                       TruncToInt(s.top + (a.r.top - a.d.top) * sh * a.invDh),
                       TruncToInt(s.left + (a.r.right - a.d.left) * sw * a.invDw),
                       TruncToInt(s.top + (a.r.bottom - a.d.top) * sh * a.invDh)};
  const double dw = a.d.right - a.d.left;
  const double dh = a.d.bottom - a.d.top;
  // One less than the exact step keeps the last destination pixel inside the source.
  p.stepX = dw < 1 ? 0 : TruncToInt((sw * 65536 - 1) * a.invDw);
  p.stepY = dh < 1 ? 0 : TruncToInt((sh * 65536 - 1) * a.invDh);
  // Samples at the centre of the first destination row. This start is absolute in the source,
  // unlike startX, which counts from srcRect.left.
  p.startY = dh < 1 ? TruncToInt(p.srcRect.top * 65536.0)
                    : TruncToInt((p.dstRect.top - a.d.top + 0.5) * p.stepY + s.top * 65536.0);
  const int32_t startX =
      dw < 1 ? 0
             : TruncToInt((p.dstRect.left - a.d.left + 0.5) * p.stepX - (int64_t{p.srcRect.left} - s.left) * 65536.0);
  // Whole columns move into the rect's left edge; startX keeps the fraction.
  p.srcRect.left += startX >> 16;
  p.startX = startX & 0xFFFF;
  out = p;
  return true;
}

bool SmoothStretchSetup(const CImage32& dst, const CImage32& src, const CIntRect* srcRect,
                        const CDoubleRect* dstArea, const CIntRect* clip, StretchParams& out) {
  const CIntRect si = srcRect ? *srcRect : src.GetRect();
  StretchArea a;
  StretchParams p;
  if (!ClipStretchArea(dst, src, si, dstArea, clip, a, p.dstRect)) return false;
  // Source positions refer to pixel centres.
  CDoubleRect s = ToDoubleRect(si);
  // At 1:1 scale this cancels the half pixel added on the destination side, so samples fall
  // exactly on source pixels.
  s.Offset(-0.5, -0.5);
  const double sw = a.sw;
  const double sh = a.sh;
  p.srcRect = CIntRect{TruncToInt(s.left + (a.r.left - a.d.left + 0.5) * sw * a.invDw),
                       TruncToInt(s.top + (a.r.top - a.d.top + 0.5) * sh * a.invDh),
                       TruncToInt(s.left + (a.r.right - a.d.left + 0.5) * sw * a.invDw),
                       TruncToInt(s.top + (a.r.bottom - a.d.top + 0.5) * sh * a.invDh)};
  const double dw = a.d.right - a.d.left;
  const double dh = a.d.bottom - a.d.top;
  p.stepX = dw < 1 ? 0 : TruncToInt(sw * 65536 * a.invDw);
  p.stepY = dh < 1 ? 0 : TruncToInt(sh * 65536 * a.invDh);
  // Can be negative: doubling a source at 0 gives step 32768 and start 16384 - 32768 = -16384, a
  // quarter pixel before the first centre.
  p.startX = dw < 1 ? TruncToInt(p.srcRect.left * 65536.0)
                    : TruncToInt((p.dstRect.left - a.d.left + 0.5) * p.stepX + s.left * 65536);
  p.startY = dh < 1 ? TruncToInt(p.srcRect.top * 65536.0)
                    : TruncToInt((p.dstRect.top - a.d.top + 0.5) * p.stepY + s.top * 65536);
  out = p;
  return true;
}

}  // namespace kvq
