/*
 * Draws pictures, plain colours and pairs of pictures one pixel at a time through an operator
 * passed in by the caller. The setup, clip, span and run helpers reduce the request to pixels that
 * exist, so the inner loops index rows without bounds tests. Before the first operator call, the
 * destination's pixel pointer goes to SetDissolveOrigin, the one piece of state shared with the
 * operators. Single-picture loops get a strength from the alpha source, fills take it from the
 * colour or an argument, and cross loops leave the weighting of both pixels to the operator's
 * Blend.
 */
#include "graphics/blend_loops.h"

#include <algorithm>

#include "graphics/blend_op.h"
#include "graphics/blit_setup.h"
#include "graphics/image32.h"
#include "graphics/kernel_rows.h"
#include "graphics/row_sources.h"
#include "graphics/smooth_stretch_rows.h"
#include "graphics/texel_runs.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

bool BothValid(const CImage32& a, const CImage32& b) { return a.IsValid() && b.IsValid(); }

// The rule every loop applies to a source pixel at a destination pixel.
void Apply(const CAlphaSource& src, const CBlendOp& op, u32* d, u32 s) {
  // The strength is computed before the operator writes, so an alpha source that looks at the
  // destination sees the old pixel. s is a local copy, which lets computed samples and stored
  // pixels take the same path.
  ApplyBlendOp(op, d, &s, src.GetAlpha(d, &s));
}

// The pitches are the full picture widths, while the block's size is that of the clipped rect.
// Mixing the two up would shear the picture as soon as clipping narrows it.
TranslateBlock MakeTranslateBlock(CImage32& dst, const CImage32& src, const BlitParams& p) {
  return {p.dst, dst.GetWidth(), p.src, src.GetWidth(), p.dstRect.Width(), p.dstRect.Height()};
}

// Calls pixel(d, x, y) with the 16.16 source position of every destination
// pixel of a bilinear stretch setup.
template <class PixelFn>
void ForEachSmoothPixel(CImage32& dst, const StretchParams& p, PixelFn pixel) {
  // Positions are advanced by adding the step, in 64 bits, and x starts again at startX on each
  // row. With a step of 32768 (half a texel), two neighbouring destination pixels lie in the same
  // source texel with different weights. The setup must already have clipped dstRect to the
  // destination, as nothing is tested here.
  std::int64_t y = p.startY;
  for (int j = p.dstRect.top; j < p.dstRect.bottom; ++j, y += p.stepY) {
    u32* row = dst.GetRow(j);
    std::int64_t x = p.startX;
    for (int i = p.dstRect.left; i < p.dstRect.right; ++i, x += p.stepX) pixel(row + i, x, y);
  }
}

u32 SampleAt(const CImage32& src, const SampleBounds& bounds, std::int64_t x, std::int64_t y) {
  // The bounds and the position pick the four taps and their weights, and SamplePlain then blends
  // them into one pixel. The result is a value with no address in the source, so callers keep it
  // in a local.
  return SamplePlain(src.GetPixels(), FindSampleTaps(bounds, src.GetWidth(), x, y));
}

}  // namespace

void BlendTranslateGeneric(const CAlphaSource& src, const CBlendOp& op, CImage32& destination, int32_t x, int32_t y,
                           const CIntRect* clip, const CImage32& source, const CIntRect* sourceRect) {
  BlitParams p;
  // The tests run left to right: BlitSetup is reached only with two valid pictures, and p is used
  // only after it has succeeded.
  if (!BothValid(destination, source) || !BlitSetup(destination, x, y, source, sourceRect, clip, p)) return;
  // Dissolve looks up its threshold by a pixel's byte offset in its picture, so it needs the start
  // of this destination before the first Apply. With the start of another picture the pattern
  // would shift.
  SetDissolveOrigin(destination.GetPixels());
  ForEachRow(MakeTranslateBlock(destination, source, p), [&](ContiguousSource s, u32* d, int width) {
    for (int i = 0; i < width; ++i) Apply(src, op, d + i, s.Next());
  });
}

void BlendStretchGeneric(const CAlphaSource& src, const CBlendOp& op, CImage32& destination, const CDoubleRect* area,
                         const CIntRect* clip, const CImage32& source, const CIntRect* sourceRect) {
  StretchParams p;
  StretchBlock b;
  // StretchSetup works out the scaled geometry, then MakeStretchBlock turns it into pointers and
  // steps, with the whole source as the window of columns and rows that may be read. Either one
  // failing means there is nothing to draw.
  if (!BothValid(destination, source) || !StretchSetup(destination, source, sourceRect, area, clip, p) ||
      !MakeStretchBlock(destination, source, p, source.GetRect(), b)) {
    return;
  }
  SetDissolveOrigin(destination.GetPixels());
  ForEachRow(b, [&](SteppedSource s, u32* d, int width) {
    for (int i = 0; i < width; ++i) Apply(src, op, d + i, s.Next());
  });
}

void BlendStretchSmoothGeneric(const CAlphaSource& src, const CBlendOp& op, CImage32& destination,
                               const CDoubleRect* area, const CIntRect* clip, const CImage32& source,
                               const CIntRect* sourceRect) {
  StretchParams p;
  if (!BothValid(destination, source) || !SmoothStretchSetup(destination, source, sourceRect, area, clip, p)) return;
  SetDissolveOrigin(destination.GetPixels());
  // Made once from the same source rect as the setup, then used for each sample's taps. A null
  // rect is passed on as it is.
  const SampleBounds bounds = MakeSampleBounds(source.GetWidth(), source.GetHeight(), sourceRect);
  ForEachSmoothPixel(destination, p, [&](u32* d, std::int64_t x, std::int64_t y) {
    Apply(src, op, d, SampleAt(source, bounds, x, y));
  });
}

void FillRectGeneric(const CBlendOp& op, CImage32& destination, const CIntRect& rect, const CIntRect* clip,
                     uint32_t color) {
  // r is narrowed in place, first by the optional clip and then by the destination. What remains
  // lies inside the picture, which the unchecked row + x below relies on.
  CIntRect r = rect;
  if (!destination.IsValid() || (clip && !IntersectIntRects(r, r, *clip)) ||
      !IntersectIntRects(r, r, destination.GetRect())) {
    return;
  }
  // The shift is on an unsigned value, so the strength is 0 to 255. Zero would change no pixel and
  // returns early; 255 selects the operator's full form.
  const int strength = int(color >> 24);
  if (strength == 0) return;
  SetDissolveOrigin(destination.GetPixels());
  const u32 colour = color & 0xFFFFFF;
  for (int y = r.top; y < r.bottom; ++y) {
    u32* row = destination.GetRow(y);
    for (int x = r.left; x < r.right; ++x) ApplyBlendOp(op, row + x, &colour, strength);
  }
}

void ColorRuleTranslateGeneric(const CBlendOp& op, CImage32& destination, int32_t x, int32_t y,
                               const CIntRect* clip, uint32_t color, const CImage32& rule, const CIntRect* ruleRect,
                               int softEdgeWidth, double progress) {
  const int strength = int(color >> 24);
  BlitParams p;
  if (strength == 0 || !BothValid(destination, rule) || !BlitSetup(destination, x, y, rule, ruleRect, clip, p)) {
    return;
  }
  SetDissolveOrigin(destination.GetPixels());
  // Depends only on the edge width and the progress, so one threshold serves the whole picture and
  // only the rule pixel varies.
  const CRuleThreshold threshold(softEdgeWidth, progress);
  const u32 colour = color & 0xFFFFFF;
  ForEachRow(MakeTranslateBlock(destination, rule, p), [&](ContiguousSource s, u32* d, int width) {
    for (int i = 0; i < width; ++i) {
      const u32 r = s.Next();
      const int level = threshold.Level(&r);
      // Levels can lie outside 0 to 255: those at or below 0 are skipped, higher ones capped.
      // Adding 1 makes the top level exact: 255 gives (256 * strength) >> 8, the strength itself,
      // while level 127 at strength 200 gives (128 * 200) >> 8 = 100.
      if (level > 0) ApplyBlendOp(op, d + i, &colour, ((std::min(level, 255) + 1) * strength) >> 8);
    }
  });
}

void CrossTranslateGeneric(const CCrossBlendOp& op, CImage32& destination, int32_t x, int32_t y,
                           const CIntRect* clip, const CImage32& a, const CIntRect* sourceRect, const CImage32& b,
                           int32_t bx, int32_t by) {
  if (!BothValid(destination, a) || !b.IsValid()) return;
  // A clipped, B clipped to A's part, A again to B's part: both rects agree.
  CIntRect first, ignored, both, bRect, drawn, aRect;
  // The source rect from the first pass is dropped because B may still cut the area. Only the
  // third pass yields an aRect that matches drawn pixel for pixel.
  if (!BlitClip(destination, x, y, a, sourceRect, clip, first, ignored) ||
      !BlitClip(destination, bx, by, b, nullptr, &first, both, bRect) ||
      !BlitClip(destination, x, y, a, sourceRect, &both, drawn, aRect)) {
    return;
  }
  SetDissolveOrigin(destination.GetPixels());
  for (int j = 0; j < drawn.Height(); ++j) {
    u32* d = destination.GetRow(drawn.top + j) + drawn.left;
    const u32* pa = a.GetRow(aRect.top + j) + aRect.left;
    // B's pixel is found from the destination position by taking off B's origin: with drawn.left
    // 30 and bx 10, the row starts at B's column 20. B covers all of drawn, so the index stays
    // inside it.
    const u32* pb = b.GetRow(drawn.top + j - by) + (drawn.left - bx);
    for (int i = 0; i < drawn.Width(); ++i) op.Blend(d + i, pa + i, pb + i);
  }
}

namespace {

// The part of A's source rect that B covers with its top-left on the rect's
// top-left, and the area shrunk in the same proportion.
struct CrossStretchArea {
  CIntRect whole;  // the source rect S
  CIntRect cut;    // S'
  CDoubleRect area;
};

// Returns false for an empty source rect, in which case out is only partly filled and must not be
// used.
bool CutToSecond(CImage32& destination, const CDoubleRect* area, const CImage32& a, const CIntRect* sourceRect,
                 const CImage32& b, CrossStretchArea& out) {
  out.whole = sourceRect ? *sourceRect : a.GetRect();
  // Widened to 64 bits first, so that subtracting extreme coordinates cannot overflow.
  const int64_t sw = int64_t{out.whole.right} - out.whole.left, sh = int64_t{out.whole.bottom} - out.whole.top;
  // Also keeps sw and sh from being zero in the divisions below.
  if (sw <= 0 || sh <= 0) return false;
  const int64_t cw = std::min<int64_t>(sw, b.GetWidth()), ch = std::min<int64_t>(sh, b.GetHeight());
  out.cut = CIntRect{out.whole.left, out.whole.top, int32_t(out.whole.left + cw), int32_t(out.whole.top + ch)};
  out.area = area ? *area : ToDoubleRect(destination.GetRect());
  // Shrinking the area by the same ratio as the source keeps the scale. A 200 wide source on an
  // area from 0 to 400, with B 150 wide, is cut to 150 and the area to 300, still a factor of 2.
  // If B is at least as large, the ratio is 1.
  out.area.right = out.area.left + (out.area.right - out.area.left) * double(cw) / double(sw);
  out.area.bottom = out.area.top + (out.area.bottom - out.area.top) * double(ch) / double(sh);
  return true;
}

}  // namespace

void CrossStretchGeneric(const CCrossBlendOp& op, CImage32& destination, const CDoubleRect* area,
                         const CIntRect* clip, const CImage32& a, const CIntRect* sourceRect, const CImage32& b) {
  CrossStretchArea cut;
  StretchParams p;
  if (!BothValid(destination, a) || !b.IsValid() || !CutToSecond(destination, area, a, sourceRect, b, cut) ||
      !StretchSetup(destination, a, &cut.cut, &cut.area, clip, p)) {
    return;
  }
  // Columns and rows inside A that also have a pixel of B.
  CIntRect window = b.GetRect();
  // Moves B's rect into A's coordinates, where B's top-left pixel sits on the source rect's
  // corner. With whole.left 40 and B 100 wide, the window spans A's columns 40 to 139.
  window.Offset(cut.whole.left, cut.whole.top);
  StretchBlock block;
  if (!IntersectIntRects(window, window, a.GetRect()) || !MakeStretchBlock(destination, a, p, window, block)) return;
  SetDissolveOrigin(destination.GetPixels());
  std::int64_t y = block.startY;
  for (int j = 0; j < block.height; ++j, y += block.stepY) {
    // The integer part of the 16.16 position is a row of A. The row loop is written out here
    // because B's row has to be derived from the same number.
    const std::int64_t row = y >> 16;
    SteppedSource s{a.GetRow(int32_t(row)), block.srcLeft, block.startX, block.stepX};
    const u32* bRow = b.GetRow(int32_t(row - cut.whole.top));
    u32* d = block.dst + j * block.dstPitch;
    for (int i = 0; i < block.width; ++i) {
      // Must be read before Next, which moves the source on; afterwards B would be paired with the
      // following column.
      const std::int64_t column = s.column;
      const u32 pa = s.Next();
      op.Blend(d + i, &pa, bRow + (column - cut.whole.left));
    }
  }
}

void CrossStretchSmoothGeneric(const CCrossBlendOp& op, CImage32& destination, const CDoubleRect* area,
                               const CIntRect* clip, const CImage32& a, const CIntRect* sourceRect,
                               const CImage32& b) {
  CrossStretchArea cut;
  StretchParams p;
  if (!BothValid(destination, a) || !b.IsValid() || !CutToSecond(destination, area, a, sourceRect, b, cut) ||
      !SmoothStretchSetup(destination, a, &cut.cut, &cut.area, clip, p)) {
    return;
  }
  SetDissolveOrigin(destination.GetPixels());
  // A's bounds come from the cut rect, B's from the whole of B, so each picture's taps are chosen
  // against its own limits.
  const SampleBounds aBounds = MakeSampleBounds(a.GetWidth(), a.GetHeight(), &cut.cut);
  const SampleBounds bBounds = MakeSampleBounds(b.GetWidth(), b.GetHeight(), nullptr);
  // The rect's corner in 16.16, multiplied in 64 bits: a left of 3 becomes 196608. Being whole
  // texels, the offset leaves the fraction of x and y unchanged when it is subtracted for B.
  const std::int64_t dx = std::int64_t{cut.whole.left} * 65536, dy = std::int64_t{cut.whole.top} * 65536;
  ForEachSmoothPixel(destination, p, [&](u32* d, std::int64_t x, std::int64_t y) {
    const u32 pa = SampleAt(a, aBounds, x, y), pb = SampleAt(b, bBounds, x - dx, y - dy);
    op.Blend(d, &pa, &pb);
  });
}

// ---- Affine loops --------------------------------------------------------------

namespace {

using namespace texel_runs;

// Callers use this before their own checks or without any, so the pointer is tested here before
// its pixels are asked for.
void NameDestination(const CImage32* destination) {
  if (Drawable(destination)) SetDissolveOrigin(destination->GetPixels());
}

// The colour of a shade: bits 16 to 23 of each 8.16 accumulator.
u32 ShadeColor(const SpanShade& s) {
  // An accumulator of 0x00C08000 (192.5) gives 0xC0. The mask keeps stray high bits from spilling
  // into the neighbouring bytes of the packed colour.
  auto byte = [](int32_t acc) { return u32(acc >> 16) & 0xFF; };
  return byte(s.a) << 24 | byte(s.r) << 16 | byte(s.g) << 8 | byte(s.b);
}

void StepShade(SpanShade& s) {
  s.r += s.dr;
  s.g += s.dg;
  s.b += s.db;
  s.a += s.da;
}

// Gives the same result as calling StepShade that many times. The product is formed in 64 bits and
// narrowed only after the addition. Starting at 16.0 with a step of 0.5, skipping 4 pixels gives
// 18.0.
void SkipShade(SpanShade& s, std::int64_t pixels) {
  s.r = int32_t(s.r + pixels * s.dr);
  s.g = int32_t(s.g + pixels * s.dg);
  s.b = int32_t(s.b + pixels * s.db);
  s.a = int32_t(s.a + pixels * s.da);
}

// The texel's colour bytes times a colour's bytes, >> 8; its alpha byte kept.
u32 MultiplyColour(u32 texel, u32 color) {
  // The colour's own alpha is ignored here; callers work it into the strength instead. The shift
  // divides by 256, so a factor of 255 is not quite neutral: 200 * 255 >> 8 is 199.
  u32 out = texel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= ((((texel >> shift) & 0xFF) * ((color >> shift) & 0xFF)) >> 8) << shift;
  }
  return out;
}

// The strength k scaled by an 8.16 alpha accumulator.
int ScaleByShade(int k, int32_t alpha) { return int((std::int64_t{k} * alpha) >> 24); }

}  // namespace

void BlendAffineGeneric(const CAlphaSource& src, const CBlendOp& op, const AffineSpanParams& p) {
  NameDestination(p.destination);
  ForEachTexturedRun(p, false, [&](const TexelView& texels, const TexturedRun& run) {
    NearestTexels source{texels, run.position};
    for (int i = 0; i < run.count; ++i) Apply(src, op, run.dst + i, source.Next());
  });
}

void BlendAffineSmoothGeneric(const CAlphaSource& src, const CBlendOp& op, const AffineSpanParams& p,
                              const CIntRect* clampRect) {
  NameDestination(p.destination);
  // The true flag goes with bilinear reading, where the nearest loops pass false. The clamp rect
  // is handed to the run walker, which supplies the matching texel view.
  ForEachTexturedRun(
      p, true,
      [&](const TexelView& texels, const TexturedRun& run) {
        PlainBilinearTexels source{{texels, run.position}};
        for (int i = 0; i < run.count; ++i) Apply(src, op, run.dst + i, source.Next());
      },
      clampRect);
}

void BlendAffineTintedGeneric(const CBlendOp& op, const CAlphaSource& src, const AffineSpanParams& p, uint32_t tint) {
  NameDestination(p.destination);
  const int tintAlpha = int(tint >> 24);
  ForEachTexturedRun(p, false, [&](const TexelView& texels, const TexturedRun& run) {
    NearestTexels source{texels, run.position};
    for (int i = 0; i < run.count; ++i) {
      const u32 texel = source.Next();
      // The strength comes from the untinted texel, so the tint's colour cannot influence it.
      const int k = src.GetAlpha(run.dst + i, &texel);
      const u32 tinted = MultiplyColour(texel, tint);
      // With k + 1, a tint alpha of 255 keeps full strength: (256 * 255) >> 8 is 255. A k of 0
      // still gives 0, since tintAlpha is below 256.
      ApplyBlendOp(op, run.dst + i, &tinted, ((k + 1) * tintAlpha) >> 8);
    }
  });
}

void BlendAffineShadedGeneric(const CAlphaSource& src, const CBlendOp& op, const AffineSpanParams& p,
                              const CornerColors& colors) {
  CIntRect clip;
  TexelView texels;
  if (!Drawable(p.destination) || !Drawable(p.source) || !DestinationClip(*p.destination, p.clip, clip) ||
      !ViewTexels(*p.source, nullptr, texels)) {
    return;
  }
  NameDestination(p.destination);
  const TexelBounds bounds = NearestBounds(texels);
  int32_t first = 0, last = 0;
  // Must come before the GetSpanTexturedShaded calls, which read the table by row. Both first and
  // last are rows to draw, hence the <= in the loop.
  BuildSpanTableTexturedShaded(clip, p.corners, p.texture, colors, first, last);
  for (int32_t row = first; row <= last; ++row) {
    SpanRun span;
    SpanShade shade;
    TexturedRun run{};
    if (!GetSpanTexturedShaded(row, clip, span, run.position, shade)) continue;
    // Kept because ClampRun may move run.dst forward when the first texels fall outside the
    // source.
    u32* const start = p.destination->GetRow(row) + span.x0;
    run.dst = start;
    run.count = span.count;
    if (!ClampRun(bounds, run)) continue;
    // Brings the colour level with the clamped run. If three pixels were cut from the left, the
    // shade moves three steps; otherwise the gradient would slide along the row.
    SkipShade(shade, run.dst - start);
    NearestTexels source{texels, run.position};
    for (int i = 0; i < run.count; ++i, StepShade(shade)) {
      const u32 texel = source.Next();
      const int k = src.GetAlpha(run.dst + i, &texel);
      const u32 shaded = MultiplyColour(texel, ShadeColor(shade));
      // The shade's alpha is 8.16, so the shift by 24 removes 16 fraction bits and divides by 256.
      // A k of 255 under an alpha of 255.0 gives 254, which takes the operator's partial form.
      ApplyBlendOp(op, run.dst + i, &shaded, ScaleByShade(k, shade.a));
    }
  }
}

void FillSpansGeneric(const CBlendOp& op, const AffineFillParams& p, uint32_t color) {
  const int strength = int(color >> 24);
  if (strength == 0) return;
  NameDestination(p.destination);
  const u32 colour = color & 0xFFFFFF;
  ForEachFillRun(p, [&](u32* dst, int count) {
    for (int i = 0; i < count; ++i) ApplyBlendOp(op, dst + i, &colour, strength);
  });
}

void FillSpansShadedGeneric(const CBlendOp& op, const AffineFillParams& p, const CornerColors& colors, int strength) {
  CIntRect clip;
  if (!Drawable(p.destination) || !DestinationClip(*p.destination, p.clip, clip)) return;
  NameDestination(p.destination);
  int32_t first = 0, last = 0;
  BuildSpanTableShaded(clip, p.corners, colors, first, last);
  for (int32_t row = first; row <= last; ++row) {
    SpanRun span;
    SpanShade shade;
    // There is no texture to stay inside, so the span is drawn whole and the shade needs no skip
    // as in BlendAffineShadedGeneric.
    if (!GetSpanShaded(row, clip, span, shade)) continue;
    u32* dst = p.destination->GetRow(row) + span.x0;
    for (int i = 0; i < span.count; ++i, StepShade(shade)) {
      const u32 colour = ShadeColor(shade) & 0xFFFFFF;
      ApplyBlendOp(op, dst + i, &colour, ScaleByShade(strength, shade.a));
    }
  }
}

void CrossAffineGeneric(const CCrossBlendOp& op, const AffineSpanParams& p, const CImage32& b) {
  if (!b.IsValid()) return;
  NameDestination(p.destination);
  const CIntRect bRect = b.GetRect();
  ForEachTexturedRun(
      p, false,
      [&](const TexelView& a, const TexturedRun& run) {
        SpanTexture t = run.position;
        for (int i = 0; i < run.count; ++i) {
          // One position serves both pictures. Passing B's rect to the run walker limits the runs
          // to texels that B has too, which is why its row is indexed without a test.
          const int32_t c = t.u >> 16, r = t.v >> 16;
          op.Blend(run.dst + i, a.Row(r) + c, b.GetRow(r) + c);
          t.u = Advance(t.u, t.du);
          t.v = Advance(t.v, t.dv);
        }
      },
      &bRect);
}

void CrossAffineSmoothGeneric(const CCrossBlendOp& op, const AffineSpanParams& p, const CImage32& b) {
  TexelView bTexels, aTexels;
  if (!b.IsValid() || !Drawable(p.source) || !ViewTexels(b, nullptr, bTexels) ||
      !ViewTexels(*p.source, nullptr, aTexels)) {
    return;
  }
  NameDestination(p.destination);
  // Positions whose taps lie in both pictures; each is clamped at its own edges.
  const CIntRect bRect = b.GetRect();
  ForEachTexturedRun(
      p, true,
      [&](const TexelView&, const TexturedRun& run) {
        // A is read through its full view and not the one passed to the callback. Both readers
        // start at the same position, so each must advance exactly once per pixel to stay paired.
        PlainBilinearTexels first{{aTexels, run.position}}, second{{bTexels, run.position}};
        for (int i = 0; i < run.count; ++i) {
          const u32 pa = first.Next(), pb = second.Next();
          op.Blend(run.dst + i, &pa, &pb);
        }
      },
      &bRect);
}

}  // namespace kvq
