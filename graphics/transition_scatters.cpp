#include "graphics/transition_scatters.h"

#include <cmath>

namespace kvq {

namespace {

// Shave cells are 4 pixels wide and 2 high.
constexpr int32_t kCellWidth = 4;
constexpr int32_t kCellHeight = 2;

// Walks the shave cells, rows outer, up to (or through, when inclusive) the
// area's right and bottom edges. A cell that cannot reach the clip only
// steps the generator, so the pattern does not depend on the clip; every
// other cell draws a number and is kept when keep(x, y, number) says so.
template <typename KeepFn>
void ForEachShaveCell(CTransitionEffect& effect, bool inclusive, KeepFn keep) {
  effect.SeedForProgress();
  CMersenneTwister& random = effect.GetRandom();
  const CIntRect& visible = effect.GetVisibleArea();
  const int32_t endX = effect.GetWidth() + (inclusive ? 1 : 0);
  const int32_t endY = effect.GetHeight() + (inclusive ? 1 : 0);
  for (int32_t y = 0; y < endY; y += kCellHeight) {
    const bool bandHidden = y + kCellHeight < visible.top || visible.bottom < y;
    for (int32_t x = 0; x < endX; x += kCellWidth) {
      if (bandHidden || x + kCellWidth < visible.left || visible.right < x) {
        random.Skip();
      } else if (keep(x, y, random.Next())) {
        effect.DrawRect(x, y, kCellWidth, kCellHeight);
      }
    }
  }
}

// Distance of a cell's corner from the centre, at twice the pixel scale.
double CentreDistance(const CTransitionEffect& effect, int32_t x, int32_t y) {
  return std::hypot(2 * x - effect.GetWidth(), 2 * y - effect.GetHeight());
}

// The disc's reach with its ragged edge: hypot(W, H) + 255, truncated.
int32_t ShaveReach(const CTransitionEffect& effect) {
  return TruncToInt(std::hypot(effect.GetWidth(), effect.GetHeight()) + 255);
}

// Every pixel of the visible area, rows outer; the pixels that keep(x, y)
// keeps are drawn, runs of them in a row as one piece where pieces join.
template <typename KeepFn>
void DrawVisiblePixels(CTransitionEffect& effect, KeepFn keep) {
  const CIntRect& visible = effect.GetVisibleArea();
  const bool join = effect.PiecesJoin();
  for (int32_t y = visible.top; y < visible.bottom; ++y) {
    int32_t runStart = 0;
    int32_t runLength = 0;
    for (int32_t x = visible.left; x < visible.right; ++x) {
      if (!keep(x, y)) continue;
      if (!join) {
        effect.DrawPixel(x, y);
        continue;
      }
      if (runLength > 0 && runStart + runLength != x) {
        effect.DrawRowSpan(y, runStart, runLength);
        runLength = 0;
      }
      if (runLength == 0) runStart = x;
      ++runLength;
    }
    if (runLength > 0) effect.DrawRowSpan(y, runStart, runLength);
  }
}

// Keeps a pixel, a cell or a line while the progress has not reached its
// 16-bit random threshold.
bool BelowThreshold(int32_t level, int number) { return level < (number & 0xFFFF); }

int32_t ThresholdLevel(double progress) { return TruncToInt(progress * 65535); }

}  // namespace

void ShaveAll(CTransitionEffect& effect) {
  const int32_t level = ThresholdLevel(effect.GetProgress());
  ForEachShaveCell(effect, false, [&](int32_t, int32_t, int n) { return BelowThreshold(level, n); });
}

void ShaveCircle(CTransitionEffect& effect) {
  const int32_t r = TruncToInt(ShaveReach(effect) * (1 - effect.GetProgress()));
  ForEachShaveCell(effect, true,
                   [&](int32_t x, int32_t y, int n) { return (n & 0xFF) <= r - CentreDistance(effect, x, y); });
}

void ShaveHole(CTransitionEffect& effect) {
  const int32_t r = TruncToInt(effect.GetProgress() * ShaveReach(effect));
  ForEachShaveCell(effect, true,
                   [&](int32_t x, int32_t y, int n) { return (n & 0xFF) > r - CentreDistance(effect, x, y); });
}

// Lines of cells (rows of cells for up and down, columns for left and
// right) up to and including the area's edge: far from the edge E a line
// stays whole, within 126 lines of it its cells stay at random, past it
// the line is gone.
void ShaveToward(CTransitionEffect& effect, TransitionPlace side) {
  const bool columns = side == TransitionPlace::Left || side == TransitionPlace::Right;
  const bool towardStart = side == TransitionPlace::Top || side == TransitionPlace::Left;
  CTransitionAxis axis(effect, columns ? TransitionLines::Columns : TransitionLines::Rows);
  const int32_t lineStep = columns ? kCellWidth : kCellHeight;
  const int32_t cellStep = columns ? kCellHeight : kCellWidth;
  const int32_t lines = axis.Lines();
  const int32_t edge = TruncToInt(effect.GetProgress() * (lines + 127) - 127);
  effect.SeedForProgress();
  CMersenneTwister& random = effect.GetRandom();
  for (int32_t line = 0; line <= lines; line += lineStep) {
    const int32_t m = (towardStart ? lines - line : line) - edge;
    if (m > 126) {
      axis.Keep(axis.FirstVisibleAlong(), line, axis.EndVisibleAlong() - axis.FirstVisibleAlong(), lineStep);
      continue;
    }
    if (m <= 0) continue;
    for (int32_t along = 0; along <= axis.Length(); along += cellStep) {
      const int32_t n = random.Next() & 0x7F;
      // Columns keep a cell at m itself, rows only below it.
      if (columns ? n <= m : n < m) axis.Keep(along, line, cellStep, lineStep);
    }
  }
}

// The threshold of a pixel repeats every 16 pixels across and down.
void DitherRegular(CTransitionEffect& effect) {
  static constexpr int32_t kOrder[16] = {0, 8, 3, 11, 12, 4, 15, 7, 2, 10, 1, 9, 14, 6, 13, 5};
  int32_t thresholds[16][16];
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      // The coarse term takes the sum of the two coarse positions (0 to 6).
      thresholds[y][x] = 16 * kOrder[(y % 4) * 4 + (x % 4)] + kOrder[((x / 4) % 4) + ((y / 4) % 4)];
    }
  }
  const int32_t level = TruncToInt(effect.GetProgress() * 256);
  DrawVisiblePixels(effect, [&](int32_t x, int32_t y) { return level < thresholds[y % 16][x % 16]; });
}

void DitherRandom(CTransitionEffect& effect) {
  const int32_t level = ThresholdLevel(effect.GetProgress());
  effect.SeedForProgress();
  CMersenneTwister& random = effect.GetRandom();
  DrawVisiblePixels(effect, [&](int32_t, int32_t) { return BelowThreshold(level, random.Next()); });
}

void Slash(CTransitionEffect& effect, TransitionLines lines) {
  CTransitionAxis axis(effect, lines);
  const int32_t level = ThresholdLevel(effect.GetProgress());
  effect.SeedForEffect();
  CMersenneTwister& random = effect.GetRandom();
  for (int32_t line = 0; line < axis.Lines(); ++line) {
    if (BelowThreshold(level, random.Next())) axis.DrawLine(line);
  }
}

}  // namespace kvq
