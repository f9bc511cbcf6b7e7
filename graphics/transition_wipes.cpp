#include "graphics/transition_wipes.h"

#include <algorithm>
#include <cmath>

#include "foundation/angles.h"
#include "graphics/transition_axis.h"

namespace kvq {

namespace {

// The call's numbers in the names the routines use: W, H, hw = W / 2,
// hh = H / 2, M = max(W, H) and the progress p.
struct Area {
  explicit Area(const CTransitionEffect& effect)
      : W(effect.GetWidth()),
        H(effect.GetHeight()),
        hw(W / 2),
        hh(H / 2),
        M(std::max(W, H)),
        p(effect.GetProgress()) {}
  int32_t W, H, hw, hh, M;
  double p;
};

// The integer square root, truncated.
int32_t SqrtTrunc(int64_t n) {
  if (n <= 0) return 0;
  auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  while (root * root > n) --root;
  while ((root + 1) * (root + 1) <= n) ++root;
  return static_cast<int32_t>(root);
}

// The rows first to end - 1 that are visible.
template <typename RowFn>
void ForVisibleRows(const CTransitionEffect& effect, int32_t first, int32_t end, RowFn row) {
  const CIntRect& visible = effect.GetVisibleArea();
  for (int32_t y = std::max(first, visible.top); y < std::min(end, visible.bottom); ++y) row(y);
}

bool IsLeftSide(TransitionPlace place) {
  return place == TransitionPlace::TopLeft || place == TransitionPlace::BottomLeft;
}

bool IsTopSide(TransitionPlace place) {
  return place == TransitionPlace::TopLeft || place == TransitionPlace::TopRight;
}

// The half-chord of a disc of radius r at distance d from its centre.
int32_t HalfChord(int32_t r, int64_t d) { return SqrtTrunc(int64_t{r} * r - d * d); }

// A disc of radius r about (cx, cy), row by row, as the disc and hole wipes
// walk it: the rows whose distance from the centre is below r.
struct DiscRows {
  int32_t first, end;
  int32_t centreY;
};

DiscRows DiscRowsOf(const Area& a, TransitionPlace place, int32_t r) {
  switch (place) {
    case TransitionPlace::Top:
      return {0, std::min(a.H, r), 0};
    case TransitionPlace::Bottom:
      return {std::max(0, a.H - r), a.H, a.H};
    default:
      return {std::max(0, a.hh - r), std::min(a.H, a.hh + r), a.hh};
  }
}

// D of the disc and hole wipes: the distance from the centre to the
// farthest corner, truncated.
int32_t DiscReach(const Area& a, TransitionPlace place) {
  switch (place) {
    case TransitionPlace::Top:
    case TransitionPlace::Bottom:
      return TruncToInt(std::hypot(a.hw, a.H));
    case TransitionPlace::Left:
    case TransitionPlace::Right:
      return TruncToInt(std::hypot(a.W, a.hh));
    default:
      return TruncToInt(std::hypot(a.hw, a.hh));
  }
}

// trunc(t x n) for the fans, held within +-limit: a row beyond the area
// keeps the same (all or nothing) whatever its exact length, and a table
// angle whose sine is 0 (an infinite cotangent) then keeps all or nothing
// of the row instead of overflowing.
int32_t FanLength(double t, int32_t n, int32_t limit) {
  const double v = t * n;
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -static_cast<double>(limit), static_cast<double>(limit)));
}

// The fans' cotangent of the line's angle from the sine table.
double Cotangent(double theta) { return TransitionCosine(theta) / TransitionSine(theta); }

}  // namespace

void WipeLinear(CTransitionEffect& effect, TransitionPlace side) {
  const Area a(effect);
  switch (side) {
    case TransitionPlace::Top:
      effect.DrawRect(0, 0, a.W, a.H - TruncToInt(a.p * a.H));
      break;
    case TransitionPlace::Bottom: {
      const int32_t m = TruncToInt(a.p * a.H);
      effect.DrawRect(0, m, a.W, a.H - m);
      break;
    }
    case TransitionPlace::Left:
      effect.DrawRect(0, 0, a.W - TruncToInt(a.p * a.W), a.H);
      break;
    default: {
      const int32_t m = TruncToInt(a.p * a.W);
      effect.DrawRect(m, 0, a.W - m, a.H);
      break;
    }
  }
}

// Row i from the corner's edge keeps trunc(X + s x i) pixels from the
// corner's side; rows outside the visible area would be clipped anyway.
void WipeDiagonal(CTransitionEffect& effect, TransitionPlace corner) {
  const Area a(effect);
  const double x = (static_cast<double>(int64_t{a.W} * a.W) / a.M + a.H) * (1 - a.p);
  const double slope = -static_cast<double>(a.W) / a.M;
  const bool fromTop = IsTopSide(corner);
  const bool fromLeft = IsLeftSide(corner);
  ForVisibleRows(effect, 0, a.H, [&](int32_t y) {
    const int32_t i = fromTop ? y : a.H - 1 - y;
    const int32_t r = TruncToInt(x + slope * i);
    effect.DrawRect(fromLeft ? 0 : a.W - r, y, r, 1);
  });
}

void WipeSquare(CTransitionEffect& effect, TransitionPlace place) {
  const Area a(effect);
  const int32_t s = TruncToInt((1 - a.p) * a.M);
  if (place == TransitionPlace::Center) {
    effect.DrawRect(a.hw - s / 2, a.hh - s / 2, s, s);
    return;
  }
  effect.DrawRect(IsLeftSide(place) ? 0 : a.W - s, IsTopSide(place) ? 0 : a.H - s, s, s);
}

void WipeFrame(CTransitionEffect& effect, TransitionPlace place) {
  const Area a(effect);
  if (place == TransitionPlace::Center) {
    const int32_t r = TruncToInt(a.p * TruncToInt(std::hypot(a.hw, a.hh)));
    const int32_t t = a.hh - r;
    effect.DrawRect(0, 0, a.W, t);
    effect.DrawRect(0, t, a.hw - r, 2 * r);
    effect.DrawRect(r + a.hw, t, a.hw - r, 2 * r);
    effect.DrawRect(0, r + a.hh, a.W, t);
    return;
  }
  const int32_t l = TruncToInt(a.p * TruncToInt(std::hypot(a.W, a.H)));
  // The whole rows away from the corner, then the part of the corner's
  // band beside the hole.
  if (IsTopSide(place)) {
    effect.DrawRect(IsLeftSide(place) ? l : 0, 0, a.W - l, l);
    effect.DrawRect(0, l, a.W, a.H - l);
  } else {
    effect.DrawRect(0, 0, a.W, a.H - l);
    effect.DrawRect(IsLeftSide(place) ? l : 0, a.H - l, a.W - l, l);
  }
}

void WipeDisc(CTransitionEffect& effect, TransitionPlace place) {
  const Area a(effect);
  const int32_t r = TruncToInt(DiscReach(a, place) * (1 - a.p));
  const DiscRows rows = DiscRowsOf(a, place, r);
  ForVisibleRows(effect, rows.first, rows.end, [&](int32_t y) {
    const int32_t c = HalfChord(r, y - rows.centreY);
    switch (place) {
      case TransitionPlace::Left:
        effect.DrawRect(0, y, c, 1);
        break;
      case TransitionPlace::Right:
        effect.DrawRect(a.W - c, y, c, 1);
        break;
      default: {
        const int32_t u = 2 * c;
        effect.DrawRect(a.hw - u / 2, y, u, 1);
        break;
      }
    }
  });
}

void WipeHole(CTransitionEffect& effect, TransitionPlace place) {
  const Area a(effect);
  const int32_t r = TruncToInt(a.p * DiscReach(a, place));
  // The whole rows above and below the hole.
  switch (place) {
    case TransitionPlace::Top:
      break;
    case TransitionPlace::Bottom:
      effect.DrawRect(0, 0, a.W, a.H - r);
      break;
    default:
      effect.DrawRect(0, 0, a.W, a.hh - r);
      break;
  }
  const DiscRows rows = DiscRowsOf(a, place, r);
  ForVisibleRows(effect, rows.first, rows.end, [&](int32_t y) {
    const int32_t c = HalfChord(r, y - rows.centreY);
    switch (place) {
      case TransitionPlace::Left:
        effect.DrawRect(c, y, a.W - c, 1);
        break;
      case TransitionPlace::Right:
        effect.DrawRect(0, y, a.W - c, 1);
        break;
      default: {
        const int32_t u = 2 * c;
        effect.DrawRect(0, y, (a.W - u) / 2, 1);
        effect.DrawRect((u + a.W) / 2, y, (a.W - u) / 2, 1);
        break;
      }
    }
  });
  if (place == TransitionPlace::Top) {
    effect.DrawRect(0, r, a.W, a.H - r);
  } else if (place != TransitionPlace::Bottom) {
    effect.DrawRect(0, r + a.hh, a.W, a.H - a.hh - r);
  }
}

void WipeBlinds(CTransitionEffect& effect, TransitionPlace side) {
  const bool columns = IsSideways(side);
  CTransitionAxis axis(effect, columns ? TransitionLines::Columns : TransitionLines::Rows);
  const double p = effect.GetProgress();
  const bool towardStart = side == TransitionPlace::Left || side == TransitionPlace::Top;
  const int32_t open = towardStart ? TruncToInt((1 - p) * 16) : TruncToInt(p * 16);
  for (int32_t line = axis.FirstVisibleLine(); line < axis.EndVisibleLine(); ++line) {
    const int32_t phase = line % 16;
    if (towardStart ? phase < open : phase > open) axis.DrawLine(line);
  }
}

// Slats slanted by one pixel per row.
void WipeBlindSlant(CTransitionEffect& effect) {
  const int32_t width = TruncToInt((1 - effect.GetProgress()) * 16);
  const CIntRect& visible = effect.GetVisibleArea();
  ForVisibleRows(effect, 0, effect.GetHeight(), [&](int32_t y) {
    for (int32_t x = -(y % 16); x < visible.right; x += 16) effect.DrawRowSpan(y, x, width);
  });
}

void WipeCurtain(CTransitionEffect& effect, TransitionPlace side) {
  CTransitionAxis axis(effect, IsSideways(side) ? TransitionLines::Columns : TransitionLines::Rows);
  const int32_t lines = axis.Lines();
  const int32_t strips = (16 + lines) / 16;
  const int32_t remaining = TruncToInt((16 + strips) * (1 - effect.GetProgress()));
  const bool fromStart = side == TransitionPlace::Left || side == TransitionPlace::Top;
  for (int32_t i = 0; i < std::min(strips, remaining); ++i) {
    const int32_t u = std::min(16, remaining - i);
    axis.Keep(0, fromStart ? 16 * i : lines - 16 * i - u, axis.Length(), u);
  }
}

// Pairs (or groups of four) of lines from the visible start rounded down to
// the group, through the group of the visible end.
void WipeInterlace(CTransitionEffect& effect, TransitionLines lines, bool doubled) {
  CTransitionAxis axis(effect, lines);
  const int32_t length = axis.Length();
  const int32_t group = doubled ? 4 : 2;
  const int32_t mask = ~(group - 1);
  const int32_t end = (axis.EndVisibleLine() & mask) + group;
  const double q = 1 - effect.GetProgress();
  const int32_t o = doubled ? std::min(length, TruncToInt(length * q * 2)) : TruncToInt(q * length);
  const int32_t u = std::min(length, TruncToInt((q - 0.5) * length * 2));
  for (int32_t line = axis.FirstVisibleLine() & mask; line < end; line += group) {
    axis.Keep(0, line, o, 1);
    // The far side of the line keeps o pixels: its length is cut at the end.
    axis.Keep(length - o, line + group / 2, length, 1);
    if (doubled && q > 0.5) {
      axis.Keep(0, line + 1, u, 1);
      axis.Keep(length - u, line + 3, length, 1);
    }
  }
}

namespace {

// The fans about the centre and the sides, phase by phase (k = floor(p x
// 1000)); t is the cotangent of the turning line's angle.
void FanAboutCentre(CTransitionEffect& effect, const Area& a, int k, double t, int32_t limit) {
  if (k <= 250) {
    effect.DrawRect(0, 0, a.hw, a.hh);
    effect.DrawRect(0, a.hh, a.W, a.hh);
    if (k == 250) return;
    for (int32_t j = 0; j < a.hh; ++j) {
      const int32_t u = FanLength(t, a.hh - j, limit);
      effect.DrawRect(a.hw + u, j, a.hw - u, 1);
    }
  } else if (k <= 500) {
    effect.DrawRect(0, 0, a.hw, a.H);
    if (k == 500) return;
    for (int32_t y = a.hh; y < a.H; ++y) effect.DrawRect(a.hw, y, FanLength(t, a.hh - y, limit), 1);
  } else if (k <= 750) {
    effect.DrawRect(0, 0, a.hw, a.hh);
    if (k == 750) return;
    for (int32_t y = a.hh; y < a.H; ++y) effect.DrawRect(0, y, a.hw + FanLength(t, a.hh - y, limit), 1);
  } else {
    for (int32_t j = 0; j < a.hh; ++j) {
      const int32_t u = std::min(a.hw, FanLength(-t, a.hh - j, limit));
      effect.DrawRect(a.hw - u, j, u, 1);
    }
  }
}

void FanAboutLeft(CTransitionEffect& effect, const Area& a, int k, double t, int32_t limit) {
  if (k <= 500) {
    effect.DrawRect(0, a.hh, a.W, a.hh);
    if (k == 500) return;
    for (int32_t j = 0; j < a.hh; ++j) {
      const int32_t s = FanLength(t, a.hh - j, limit);
      effect.DrawRect(s, j, a.W - s, 1);
    }
  } else {
    for (int32_t y = a.hh; y < a.H; ++y) effect.DrawRect(0, y, FanLength(t, a.hh - y, limit), 1);
  }
}

void FanAboutRight(CTransitionEffect& effect, const Area& a, int k, double t, int32_t limit) {
  if (k <= 500) {
    effect.DrawRect(0, 0, a.W, a.hh);
    if (k == 500) return;
    for (int32_t y = a.hh; y < a.H; ++y) effect.DrawRect(0, y, FanLength(t, a.hh - y, limit) + a.W, 1);
  } else {
    for (int32_t j = 0; j < a.hh; ++j) {
      const int32_t u = std::min(a.W, FanLength(-t, a.hh - j, limit));
      effect.DrawRect(a.W - u, j, u, 1);
    }
  }
}

void FanAboutTop(CTransitionEffect& effect, const Area& a, int k, double t, int32_t limit) {
  if (k == 0) {
    effect.DrawRect(0, 0, a.W, a.H);
  } else if (k < 500) {
    effect.DrawRect(0, 0, a.hw, a.H);
    for (int32_t y = 0; y < a.H; ++y) effect.DrawRect(a.hw, y, std::min(a.hw, FanLength(t, y, limit)), 1);
  } else if (k < 1000) {
    for (int32_t y = 0; y < a.H; ++y) effect.DrawRect(0, y, a.hw + FanLength(t, y, limit), 1);
  }
}

void FanAboutBottom(CTransitionEffect& effect, const Area& a, int k, double t, int32_t limit) {
  if (k == 0) {
    effect.DrawRect(0, 0, a.W, a.H);
  } else if (k < 500) {
    effect.DrawRect(a.hw, 0, a.hw, a.H);
    for (int32_t y = 0; y < a.H; ++y) {
      int32_t s = FanLength(t, a.H - y, limit);
      if (a.hw - s < 0) s = a.hw;
      effect.DrawRect(a.hw - s, y, s, 1);
    }
  } else if (k < 1000) {
    for (int32_t y = 0; y < a.H; ++y) {
      const int32_t u = FanLength(-t, a.H - y, limit);
      effect.DrawRect(a.hw + u, y, a.hw - u, 1);
    }
  }
}

}  // namespace

void WipeFan(CTransitionEffect& effect, TransitionPlace pivot) {
  const Area a(effect);
  const int k = static_cast<int>(std::floor(a.p * 1000));
  const int32_t limit = a.W + a.H + 1;
  switch (pivot) {
    case TransitionPlace::Center:
      FanAboutCentre(effect, a, k, Cotangent(kPi / 2 - a.p * (2 * kPi)), limit);
      break;
    case TransitionPlace::Left:
      FanAboutLeft(effect, a, k, Cotangent(kPi / 2 - a.p * kPi), limit);
      break;
    case TransitionPlace::Right:
      FanAboutRight(effect, a, k, Cotangent(kPi / 2 - a.p * kPi), limit);
      break;
    case TransitionPlace::Top:
      FanAboutTop(effect, a, k, Cotangent(a.p * kPi), limit);
      break;
    default:
      FanAboutBottom(effect, a, k, Cotangent(a.p * kPi), limit);
      break;
  }
}

void WipeFanDouble(CTransitionEffect& effect) {
  const Area a(effect);
  const int k = static_cast<int>(std::floor(a.p * 1000));
  const int32_t limit = a.W + a.H + 1;
  const double t = Cotangent(kPi / 2 - a.p * kPi);
  if (k <= 500) {
    effect.DrawRect(0, 0, a.hw, a.hh);
    effect.DrawRect(a.hw, a.hh, a.hw, a.hh);
    if (k == 500) return;
    for (int32_t j = 0; j < a.hh; ++j) {
      const int32_t u = FanLength(t, a.hh - j, limit);
      effect.DrawRect(a.hw + u, j, a.hw - u, 1);
    }
    for (int32_t y = a.hh; y < a.H; ++y) effect.DrawRect(0, y, a.hw + FanLength(t, a.hh - y, limit), 1);
    return;
  }
  for (int32_t y = a.hh; y < a.H; ++y) effect.DrawRect(a.hw, y, FanLength(t, a.hh - y, limit), 1);
  for (int32_t j = 0; j < a.hh; ++j) {
    const int32_t u = std::min(a.hw, FanLength(-t, a.hh - j, limit));
    effect.DrawRect(a.hw - u, j, u, 1);
  }
}

void WipeTiles(CTransitionEffect& effect) {
  const int32_t l = TruncToInt((1 - effect.GetProgress()) * 32);
  for (int32_t ty = 0; ty < effect.GetHeight(); ty += 64) {
    for (int32_t tx = 0; tx < effect.GetWidth(); tx += 64) effect.DrawRect(tx - l + 32, ty - l + 32, 2 * l, 2 * l);
  }
}

}  // namespace kvq
