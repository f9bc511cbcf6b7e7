#include "graphics/transition_distortions.h"

#include <algorithm>

#include "foundation/angles.h"
#include "graphics/transition_axis.h"

namespace kvq {

namespace {

bool IsTowardStart(TransitionPlace side) { return side == TransitionPlace::Left || side == TransitionPlace::Top; }

// Shake cells are 4 x 4 pixels.
constexpr int32_t kShakeCell = 4;

// The source cell (sx, sy) drawn at (x, y). A cell whose source would start
// before the area takes the area's first pixels and moves by as much.
void DrawShakenCell(CTransitionEffect& effect, int32_t x, int32_t y, int32_t sx, int32_t sy) {
  if (sx < 0) {
    x -= sx;
    sx = 0;
  }
  if (sy < 0) {
    y -= sy;
    sy = 0;
  }
  const int32_t right = std::min(sx + kShakeCell, effect.GetWidth());
  const int32_t bottom = std::min(sy + kShakeCell, effect.GetHeight());
  if (right <= sx || bottom <= sy) return;
  effect.DrawPiece(x, y, effect.SourceRect(sx, sy, right - sx, bottom - sy));
}

// One line of a scratch band, k of 64 lines into it: torn sideways at
// random, the more often and the farther the deeper it lies.
void ScratchLine(CTransitionAxis& axis, int32_t line, int32_t k, int32_t scale) {
  CMersenneTwister& random = axis.Effect().GetRandom();
  if (random.Next() % 64 >= k) {
    axis.DrawLine(line);
    return;
  }
  const int32_t sign = (random.Next() & 1) != 0 ? -1 : 1;
  const int32_t amount = random.Next() % 10;
  axis.DrawLineShifted(line, sign * amount * scale / 10 / (64 - k) / 4);
}

}  // namespace

void Turn(CTransitionEffect& effect, TransitionLines lines) {
  CTransitionAxis axis(effect, lines);
  const double m = -TransitionTurnCosine(effect.GetProgress());
  if (m == 0) return;
  const double o = (axis.Lines() - 1) * 0.5;
  for (int32_t line = axis.FirstVisibleLine(); line < axis.EndVisibleLine(); ++line) {
    const int32_t t = FloorToInt(o + (o - line) / m);
    if (0 <= t && t < axis.Lines()) axis.DrawLineTo(line, t);
  }
}

void FatOrSlim(CTransitionEffect& effect, TransitionLines lines, bool fat) {
  CTransitionAxis axis(effect, lines);
  const double p = effect.GetProgress();
  for (int32_t line = axis.FirstVisibleLine(); line < axis.EndVisibleLine(); ++line) {
    const double s = TransitionSine(line * kPi / axis.Lines());
    axis.DrawLineStretched(line, fat ? 1 + p * s : 1 - p * s);
  }
}

void ShakeLines(CTransitionEffect& effect, TransitionLines lines) {
  CTransitionAxis axis(effect, lines);
  const int32_t a = TruncToInt(effect.GetProgress() * 64 + 1);
  effect.SeedForProgress();
  CMersenneTwister& random = effect.GetRandom();
  for (int32_t line = 0; line < axis.Lines(); ++line) axis.DrawLineShifted(line, random.Next() % a - a / 2);
}

// A cell that cannot reach the clip, even displaced, only steps the
// generator (twice, for its two displacements).
void ShakeCells(CTransitionEffect& effect) {
  const int32_t l = TruncToInt(effect.GetProgress() * 15);
  const int32_t span = 2 * l + 1;
  const int32_t w = effect.GetWidth();
  const CIntRect& visible = effect.GetVisibleArea();
  effect.SeedForProgress();
  CMersenneTwister& random = effect.GetRandom();
  for (int32_t y = 0; y < effect.GetHeight(); y += kShakeCell) {
    if (y + kShakeCell + l < visible.top || y - l > visible.bottom) {
      for (int32_t x = 0; x <= w; x += kShakeCell) {
        random.Skip();
        random.Skip();
      }
      continue;
    }
    for (int32_t x = 0; x < w; x += kShakeCell) {
      if (x + kShakeCell + l < visible.left || x - l > visible.right) {
        random.Skip();
        random.Skip();
        continue;
      }
      const int32_t dx = random.Next() % span - l;
      const int32_t dy = random.Next() % span - l;
      DrawShakenCell(effect, x, y, x + dx, y + dy);
    }
  }
}

// Rows for up and down, columns for left and right. The tear is scaled by
// the area's width, except toward the right, where it is scaled by the height.
void Scratch(CTransitionEffect& effect, TransitionPlace side) {
  CTransitionAxis axis(effect, IsSideways(side) ? TransitionLines::Columns : TransitionLines::Rows);
  const int32_t lines = axis.Lines();
  const double p = effect.GetProgress();
  const int32_t scale = side == TransitionPlace::Right ? effect.GetHeight() : effect.GetWidth();
  effect.SeedForProgress();
  if (IsTowardStart(side)) {
    const int32_t l = TruncToInt((1 - p) * (lines + 64));
    axis.Keep(0, 0, axis.Length(), l - 64);
    for (int32_t line = l - 64; line < l; ++line) {
      if (0 <= line && line < lines) ScratchLine(axis, line, line - l + 64, scale);
    }
    return;
  }
  const int32_t m = TruncToInt(p * (lines + 64));
  axis.Keep(0, m + 1, axis.Length(), lines - m);
  for (int32_t j = 0; j < 64; ++j) {
    const int32_t line = m - j;
    if (0 <= line && line < lines) ScratchLine(axis, line, j, scale);
  }
}

void Wave(CTransitionEffect& effect, bool small) {
  const double p = effect.GetProgress();
  for (int32_t y = 0; y < effect.GetHeight(); ++y) {
    const double angle = p * kPi + y * kPi / 256;
    const double c = TransitionCosine(small ? 4 * angle : angle);
    effect.DrawRowShifted(y, TruncToInt(p * c * 255));
  }
}

// The remaining lines stay in place; the one line at their edge is
// stretched 10000 lines past the destination's far edge (or before the
// area's start), so that it covers everything beyond.
void Tensile(CTransitionEffect& effect, TransitionPlace side) {
  CTransitionAxis axis(effect, IsSideways(side) ? TransitionLines::Columns : TransitionLines::Rows);
  const int32_t lines = axis.Lines();
  const int32_t kept = TruncToInt((1 - effect.GetProgress()) * lines);
  if (!IsTowardStart(side)) {
    axis.Keep(0, 0, axis.Length(), kept);
    axis.DrawLinesScaled(std::max(kept, 0), std::min(lines, kept + 1), kept,
                         axis.DestinationLines() - kept + 10000);
    return;
  }
  const int32_t t = lines - kept;
  axis.Keep(0, t, axis.Length(), lines - t);
  axis.DrawLinesScaled(std::max(t - 1, 0), std::min(lines, t), -10000, t + 10000);
}

// The grid is anchored at the centre and starts one cell before the
// visible area's left and top.
void Mosaic(CTransitionEffect& effect) {
  const int32_t w = effect.GetWidth();
  const int32_t h = effect.GetHeight();
  const int32_t hw = w / 2;
  const int32_t hh = h / 2;
  const int32_t o = 2 + TruncToInt(effect.GetProgress() * 62);
  const CIntRect& visible = effect.GetVisibleArea();
  const int32_t left = hw + ((visible.left - hw) / o - 1) * o;
  const int32_t top = hh + ((visible.top - hh) / o - 1) * o;
  const CIntRect area{0, 0, w, h};
  for (int32_t y = top; y < h; y += o) {
    for (int32_t x = left; x < w; x += o) {
      CIntRect cell;
      if (!IntersectIntRects(cell, CIntRect{x, y, x + o, y + o}, area)) continue;
      const int32_t sampleX = std::clamp(x + o / 2, 0, w - 1);
      const int32_t sampleY = std::clamp(y + o / 2, 0, h - 1);
      const CIntSize size{cell.Width(), cell.Height()};
      effect.DrawPieceScaled(cell.left, cell.top, effect.SourceRect(sampleX, sampleY, 1, 1), &size);
    }
  }
}

}  // namespace kvq
