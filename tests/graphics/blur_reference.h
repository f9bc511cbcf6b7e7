/*
 * Computes a blur pass from its definition, as the yardstick for the faster ones. ReferenceBlur
 * cuts the source rect, then walks lines and positions, taking each tap's weight from
 * ReferenceBlurWeight and summing in 64 bits. Its rounding is part of the contract, because the
 * tests compare pixels for equality.
 */
#pragma once

// The blur passes written the straightforward way: every output pixel sums
// its whole window tap by tap. The tests compare the passes with it and the
// benchmarks time both.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "graphics/image32.h"
#include "graphics/int_rect.h"

namespace kvq::test {

enum class BlurKind { Box, Tent, Quadratic };

// For r = 2 the tent gives 1, 2, 3, 2, 1 (total 9) and the quadratic 1, 4, 9, 4, 1 (total 19).
inline int64_t ReferenceBlurWeight(BlurKind kind, int r, int o) {
  const int64_t tent = r + 1 - std::abs(o);
  switch (kind) {
    case BlurKind::Box:
      return 1;
    case BlurKind::Tent:
      return tent;
    case BlurKind::Quadratic:
      return tent * tent;
  }
  return 0;
}

inline void ReferenceBlur(BlurKind kind, bool horizontal, CImage32& dst, int x, int y, const CImage32& src,
                          const CIntRect* sourceRect, int r, bool expand) {
  CIntRect s = src.GetRect();
  if (sourceRect) {
    if (!IntersectIntRects(s, s, *sourceRect)) return;
    // Keeps the remaining pixels in place: a rect starting at -3 is cut to 0, so the output moves
    // right by 3.
    x += s.left - sourceRect->left;
    y += s.top - sourceRect->top;
  }
  const int e = expand ? r : 0;
  const int length = horizontal ? s.Width() : s.Height();
  const int lines = horizontal ? s.Height() : s.Width();
  const bool alpha = src.HasAlpha();
  int64_t total = 0;
  for (int o = -r; o <= r; ++o) total += ReferenceBlurWeight(kind, r, o);

  for (int line = 0; line < lines; ++line) {
    for (int p = -e; p < length + e; ++p) {
      const int dx = horizontal ? x + p : x + line, dy = horizontal ? y + line : y + p;
      if (!dst.GetRect().Contains(dx, dy)) continue;
      int64_t sum[4] = {0, 0, 0, 0}, weights = 0;
      for (int o = -r; o <= r; ++o) {
        const int pos = p + o;
        const bool edge = pos < 0 || pos >= length;
        const int at = std::clamp(pos, 0, length - 1);
        uint32_t px = horizontal ? src.GetPixel(s.left + at, s.top + line) : src.GetPixel(s.left + line, s.top + at);
        // Outside taps keep the edge colour but add no alpha. If the source has alpha, the test
        // below then skips them entirely.
        if (expand && edge) px &= 0x00FFFFFF;
        if (expand && !edge && !alpha) px |= 0xFF000000;
        if (alpha && (px >> 24) == 0) continue;
        const int64_t w = ReferenceBlurWeight(kind, r, o);
        for (int c = 0; c < 4; ++c) sum[c] += w * ((px >> (8 * c)) & 0xFF);
        weights += w;
      }
      int64_t out[4] = {0, 0, 0, 0};
      if (weights > 0) {
        for (int c = 0; c < 3; ++c) out[c] = sum[c] / weights;
        out[3] = sum[3] / total;
        if (kind == BlurKind::Box) {
          // The box multiplies by a rounded-down reciprocal, 21845 for r = 1. Colours use it only
          // when no tap was skipped; otherwise the exact division above stands.
          const int64_t k = 0xFFFF / (2 * r + 1);
          out[3] = (k * sum[3]) >> 16;
          if (weights == total)
            for (int c = 0; c < 3; ++c) out[c] = (k * sum[c]) >> 16;
        }
      }
      dst.GetRow(dy)[dx] = uint32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }
  }
}

}  // namespace kvq::test
