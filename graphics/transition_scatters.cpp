#include "graphics/transition_scatters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/image32.h"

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

// Draws the kept pixels of one row of the visible area, as few pieces as
// the placement allows: one by one where pieces do not join, else runs of
// them; under a translation by whole pixels, the row from its first to its
// last kept pixel in one piece, after which the pixels between the runs are
// put back as they were. Every blend reads and writes only its own pixel,
// so the destination ends as the pixels drawn one by one leave it.
class CPixelRowDrawer {
 public:
  explicit CPixelRowDrawer(CTransitionEffect& effect)
      : m_effect(effect), m_join(effect.PiecesJoin()), m_whole(effect.GetWholePixelOrigin(m_originX, m_originY)) {}

  // kept[i] tells whether pixel left + i of row y stays.
  void Draw(int32_t y, int32_t left, const std::vector<uint8_t>& kept) {
    const auto first = std::find(kept.begin(), kept.end(), 1);
    if (first == kept.end()) return;
    const auto end = std::find(kept.rbegin(), kept.rend(), 1).base();
    const bool gaps = std::find(first, end, 0) != end;
    const int32_t x0 = left + static_cast<int32_t>(first - kept.begin());
    const int32_t x1 = left + static_cast<int32_t>(end - kept.begin());
    if (!gaps && m_join) {
      m_effect.DrawRowSpan(y, x0, x1 - x0);
    } else if (m_whole) {
      DrawAndPutBack(y, left, x0, x1, kept);
    } else {
      DrawRuns(y, left, kept);
    }
  }

 private:
  void DrawRuns(int32_t y, int32_t left, const std::vector<uint8_t>& kept) {
    const int32_t count = static_cast<int32_t>(kept.size());
    for (int32_t i = 0; i < count;) {
      if (kept[i] == 0) {
        ++i;
        continue;
      }
      int32_t n = 1;
      while (m_join && i + n < count && kept[i + n] != 0) ++n;
      m_effect.DrawRowSpan(y, left + i, n);
      i += n;
    }
  }

  void DrawAndPutBack(int32_t y, int32_t left, int32_t x0, int32_t x1, const std::vector<uint8_t>& kept) {
    CImage32& destination = m_effect.GetDestination();
    const int64_t row = int64_t{m_originY} + y;
    if (row < 0 || row >= destination.GetHeight()) return;  // nothing of it can be drawn
    const auto from = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_originX} + x0, 0, destination.GetWidth()));
    const auto to = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_originX} + x1, 0, destination.GetWidth()));
    if (from >= to) return;
    uint32_t* pixels = destination.GetRow(static_cast<int32_t>(row));
    m_saved.assign(pixels + from, pixels + to);
    m_effect.DrawRowSpan(y, x0, x1 - x0);
    for (int32_t x = from; x < to; ++x) {
      if (kept[x - m_originX - left] == 0) pixels[x] = m_saved[x - from];
    }
  }

  CTransitionEffect& m_effect;
  bool m_join;
  int32_t m_originX = 0;
  int32_t m_originY = 0;
  bool m_whole;
  std::vector<uint32_t> m_saved;
};

// Every pixel of the visible area, rows outer; the pixels that keep(x, y)
// keeps are drawn.
template <typename KeepFn>
void DrawVisiblePixels(CTransitionEffect& effect, KeepFn keep) {
  const CIntRect& visible = effect.GetVisibleArea();
  if (visible.IsEmpty()) return;
  CPixelRowDrawer drawer(effect);
  std::vector<uint8_t> kept(static_cast<size_t>(visible.Width()));
  for (int32_t y = visible.top; y < visible.bottom; ++y) {
    for (int32_t x = visible.left; x < visible.right; ++x) kept[x - visible.left] = keep(x, y) ? 1 : 0;
    drawer.Draw(y, visible.left, kept);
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
