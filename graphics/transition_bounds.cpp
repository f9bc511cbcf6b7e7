#include "graphics/transition_bounds.h"

#include <algorithm>

#include "graphics/transition_effect.h"

namespace kvq {

namespace {

// Sums in 64 bits, held to the i32 range: the area's size comes from the caller.
int32_t Sum(int64_t a, int64_t b) { return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

// The area widened by b on the left and right, or on the top and bottom.
void Widened(CIntRect& out, int32_t width, int32_t height, int32_t b, bool acrossRows) {
  if (acrossRows) {
    out = {Sum(0, -int64_t{b}), 0, Sum(width, b), height};
  } else {
    out = {0, Sum(0, -int64_t{b}), width, Sum(height, b)};
  }
}

// The columns (or rows) that a turning picture of this extent covers: from
// extent / 2 - d to extent / 2 + d, floored, in either order. The line at
// the larger end is drawn too (the turn reaches it whenever the edge lies
// on it or past it), so the exclusive end is one further on.
void TurnSpan(int32_t extent, double progress, int32_t& low, int32_t& high) {
  const double d = extent * 0.5 * TransitionTurnCosine(progress);
  const int32_t a = FloorToInt(extent / 2 + d);
  const int32_t b = FloorToInt(extent / 2 - d);
  low = std::min(a, b);
  high = Sum(std::max(a, b), 1);
}

// From 0 to the extent, or from the extent to 0 when it is below 1.
void FullSpan(int32_t extent, int32_t& low, int32_t& high) {
  low = extent < 1 ? extent : 0;
  high = extent < 1 ? 0 : extent;
}

}  // namespace

void TurnHorizontalBounds(CIntRect& out, int32_t width, int32_t height, double progress) {
  TurnSpan(width, progress, out.left, out.right);
  FullSpan(height, out.top, out.bottom);
}

void TurnVerticalBounds(CIntRect& out, int32_t width, int32_t height, double progress) {
  TurnSpan(height, progress, out.top, out.bottom);
  FullSpan(width, out.left, out.right);
}

void ShakeRowBounds(CIntRect& out, int32_t width, int32_t height, double progress) {
  Widened(out, width, height, CeilToInt((progress * 64 + 1) * 0.5), true);
}

void ShakeColumnBounds(CIntRect& out, int32_t width, int32_t height, double progress) {
  Widened(out, width, height, CeilToInt((progress * 64 + 1) * 0.5), false);
}

void ShakeCellBounds(CIntRect& out, int32_t width, int32_t height, double progress) {
  const int32_t c = CeilToInt(progress * 15);
  out = {Sum(0, -int64_t{c}), Sum(0, -int64_t{c}), Sum(width, c), Sum(height, c)};
}

void ScratchRowBounds(CIntRect& out, int32_t width, int32_t height, double) {
  Widened(out, width, height, CeilToInt(width * 0.25), true);
}

// Scaled by the width here too.
void ScratchColumnBounds(CIntRect& out, int32_t width, int32_t height, double) {
  Widened(out, width, height, CeilToInt(width * 0.25), false);
}

void FatRowBounds(CIntRect& out, int32_t width, int32_t height, double progress) {
  Widened(out, width, height, CeilToInt(width * progress * 0.5), true);
}

void FatColumnBounds(CIntRect& out, int32_t width, int32_t height, double progress) {
  Widened(out, width, height, CeilToInt(height * progress * 0.5), false);
}

void PlainBounds(CIntRect& out, int32_t width, int32_t height, double) { out = {0, 0, width, height}; }

void WaveBounds(CIntRect& out, int32_t width, int32_t height, double progress) {
  Widened(out, width, height, CeilToInt(progress * 255), true);
}

void TensileLeftBounds(CIntRect& out, int32_t width, int32_t height, double) { out = {-32768, 0, width, height}; }

void TensileRightBounds(CIntRect& out, int32_t, int32_t height, double progress) {
  out = progress == 1 ? CIntRect{} : CIntRect{0, 0, 32767, height};
}

void TensileDownBounds(CIntRect& out, int32_t width, int32_t, double progress) {
  out = progress == 1 ? CIntRect{} : CIntRect{0, 0, width, 32767};
}

void TensileUpBounds(CIntRect& out, int32_t width, int32_t height, double progress) {
  out = progress == 1 ? CIntRect{} : CIntRect{0, -32768, width, height};
}

}  // namespace kvq
