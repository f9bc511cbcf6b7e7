#include "graphics/blur_passes.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "graphics/image32.h"

namespace kvq {

namespace {

using u32 = uint32_t;

enum class Kind : uint8_t { Box, Tent, Quadratic };
enum class Axis : uint8_t { Horizontal, Vertical };

// One tap as it enters the sums: its four channels B, G, R, A, all 0 when it
// is skipped, and 1 when it counts.
struct Tap {
  int32_t c[4];
  int32_t n;
};

// Weighted sums of channels and of the weights of the counted taps, in
// 32 bits where the radius allows, else in 64.
template <class T>
struct Sums {
  T c[4] = {0, 0, 0, 0};
  T n = 0;

  void Add(const Tap& t, T w = 1) {
    for (int i = 0; i < 4; ++i) c[i] += w * t.c[i];
    n += w * t.n;
  }
  void Sub(const Tap& t) {
    for (int i = 0; i < 4; ++i) c[i] -= t.c[i];
    n -= t.n;
  }
  void Add(const Sums& s, T w = 1) {
    for (int i = 0; i < 4; ++i) c[i] += w * s.c[i];
    n += w * s.n;
  }
  void Sub(const Sums& s) {
    for (int i = 0; i < 4; ++i) c[i] -= s.c[i];
    n -= s.n;
  }
};

u32 Pack(int64_t b, int64_t g, int64_t r, int64_t a) { return u32(b) | u32(g) << 8 | u32(r) << 16 | u32(a) << 24; }

// Exact quotients of the sums by weights. Every sum is at most 255 times its
// divisor d, so for d up to kLimit the quotient is (s * m) >> 41 with
// m = 2^41 / d + 1, since s * d stays below 2^41: a multiplication in place
// of a division per channel and pixel.
class Divider {
 public:
  explicit Divider(int64_t largest) : m_reciprocals(size_t(std::min(largest, kLimit) + 1)) {
    for (size_t d = 1; d < m_reciprocals.size(); ++d) m_reciprocals[d] = (int64_t{1} << kShift) / int64_t(d) + 1;
  }
  int64_t operator()(int64_t s, int64_t d) const {
    return d < int64_t(m_reciprocals.size()) ? (s * m_reciprocals[size_t(d)]) >> kShift : s / d;
  }

 private:
  static constexpr int kShift = 41;
  static constexpr int64_t kLimit = 65535;
  std::vector<int64_t> m_reciprocals;
};

// Box: the fixed weight 0xFFFF / (2r + 1) while every tap counts, the mean of
// the counted taps for the colours otherwise.
class BoxResult {
 public:
  explicit BoxResult(int32_t r) : m_taps(2 * int64_t{r} + 1), m_k(0xFFFF / m_taps), m_divide(m_taps) {}
  template <class T>
  u32 operator()(const Sums<T>& s) const {
    if (s.n == 0) return 0;
    const int64_t a = (m_k * s.c[3]) >> 16;
    if (s.n == m_taps) return Pack((m_k * s.c[0]) >> 16, (m_k * s.c[1]) >> 16, (m_k * s.c[2]) >> 16, a);
    return Pack(m_divide(s.c[0], s.n), m_divide(s.c[1], s.n), m_divide(s.c[2], s.n), a);
  }

 private:
  int64_t m_taps;
  int64_t m_k;
  Divider m_divide;
};

// Tent and quadratic: the colours are the mean of the counted taps, the
// alpha the mean over the whole window of total weight w.
class WeightedResult {
 public:
  explicit WeightedResult(int64_t w) : m_w(w), m_divide(w) {}
  template <class T>
  u32 operator()(const Sums<T>& s) const {
    if (s.n == 0) return 0;
    return Pack(m_divide(s.c[0], s.n), m_divide(s.c[1], s.n), m_divide(s.c[2], s.n), m_divide(s.c[3], m_w));
  }

 private:
  int64_t m_w;
  Divider m_divide;
};

int64_t TentWeight(int32_t r, int32_t o) { return int64_t{r} + 1 - std::abs(o); }

// The window sums of each output along a line of taps: output i reads taps
// i .. i + 2r, and one tap of padding follows the last window.
template <class T, class Emit>
void BoxLine(const Tap* taps, int32_t count, int32_t r, Emit emit) {
  Sums<T> s;
  for (int32_t j = 0; j <= 2 * r; ++j) s.Add(taps[j]);
  for (int32_t i = 0; i < count; ++i) {
    emit(i, s);
    s.Sub(taps[i]);
    s.Add(taps[i + 2 * r + 1]);
  }
}

// Moving one step takes one from every weight of the leading half (taps
// i .. i + r) and adds one to every weight of the trailing half (taps
// i + r + 1 .. i + 2r + 1), so two plain running sums keep the weighted one.
template <class T, class Emit>
void TentLine(const Tap* taps, int32_t count, int32_t r, Emit emit) {
  Sums<T> weighted, lead, trail;
  for (int32_t j = 0; j <= 2 * r; ++j) weighted.Add(taps[j], T(TentWeight(r, j - r)));
  for (int32_t j = 0; j <= r; ++j) lead.Add(taps[j]);
  for (int32_t j = r + 1; j <= 2 * r + 1; ++j) trail.Add(taps[j]);
  for (int32_t i = 0; i < count; ++i) {
    emit(i, weighted);
    weighted.Sub(lead);
    weighted.Add(trail);
    lead.Sub(taps[i]);
    lead.Add(taps[i + r + 1]);
    trail.Sub(taps[i + r + 1]);
    if (i + 1 < count) trail.Add(taps[i + 2 * r + 2]);
  }
}

// The same halves with their weighted sums: moving one step changes a
// squared weight w^2 by -(2w - 1) in the leading half and by 2w + 1 in the
// trailing half (weights r .. 0), and the weighted halves follow the plain ones.
template <class T, class Emit>
void QuadraticLine(const Tap* taps, int32_t count, int32_t r, Emit emit) {
  Sums<T> squared, lead, trail, leadWeighted, trailWeighted;
  for (int32_t j = 0; j <= 2 * r; ++j) squared.Add(taps[j], T(TentWeight(r, j - r) * TentWeight(r, j - r)));
  for (int32_t j = 0; j <= r; ++j) {
    lead.Add(taps[j]);
    leadWeighted.Add(taps[j], T(j + 1));
  }
  for (int32_t j = r + 1; j <= 2 * r + 1; ++j) {
    trail.Add(taps[j]);
    trailWeighted.Add(taps[j], T(2 * r + 1 - j));
  }
  for (int32_t i = 0; i < count; ++i) {
    emit(i, squared);
    squared.Add(lead);
    squared.Add(trail);
    squared.Add(trailWeighted, 2);
    squared.Add(leadWeighted, -2);
    const Tap& crossing = taps[i + r + 1];
    leadWeighted.Sub(lead);
    leadWeighted.Add(crossing, T(r) + 1);
    trailWeighted.Add(trail);
    trailWeighted.Add(crossing, -(T(r) + 1));
    lead.Sub(taps[i]);
    lead.Add(crossing);
    trail.Sub(crossing);
    if (i + 1 < count) trail.Add(taps[i + 2 * r + 2]);
  }
}

// The sums of all weights: (r + 1)^2, and (r + 1)^2 + 2 (1^2 + ... + r^2).
int64_t TentTotal(int32_t r) { return (int64_t{r} + 1) * (int64_t{r} + 1); }
int64_t QuadraticTotal(int32_t r) { return TentTotal(r) + int64_t{r} * (r + 1) * (2 * int64_t{r} + 1) / 3; }

// The lines of a pass. Along a line, position p counts from the source rect's
// first pixel; lines are counted across from its first line. Outputs
// firstOut .. endOut - 1 of lines firstLine .. endLine - 1 lie inside the
// destination.
struct PassLines {
  const u32* src;  // first pixel of the source rect
  ptrdiff_t srcAlong, srcAcross;
  int32_t length;  // source pixels along a line
  u32* dst;        // destination pixel of output firstOut on line firstLine
  ptrdiff_t dstAlong, dstAcross;
  int32_t firstOut, endOut, firstLine, endLine;
};

bool Drawable(const CImage32& image) { return image.IsValid() && image.GetPixels(); }

bool SetupPass(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* sourceRect, int32_t r,
               bool expand, Axis axis, PassLines& out) {
  if (!Drawable(dst) || !Drawable(src) || r < 1 || r > kMaxBlurRadius) return false;
  CIntRect s = src.GetRect();
  int64_t ox = x, oy = y;
  if (sourceRect) {
    if (!IntersectIntRects(s, s, *sourceRect)) return false;
    ox += s.left - int64_t{sourceRect->left};
    oy += s.top - int64_t{sourceRect->top};
  }
  const bool horizontal = axis == Axis::Horizontal;
  const int64_t e = expand ? r : 0;
  const int64_t ex = horizontal ? e : 0, ey = horizontal ? 0 : e;
  const int64_t left = std::max<int64_t>(ox - ex, 0), right = std::min<int64_t>(ox + s.Width() + ex, dst.GetWidth());
  const int64_t top = std::max<int64_t>(oy - ey, 0), bottom = std::min<int64_t>(oy + s.Height() + ey, dst.GetHeight());
  if (right <= left || bottom <= top) return false;

  const ptrdiff_t srcPitch = src.GetWidth(), dstPitch = dst.GetWidth();
  out.src = src.GetRow(s.top) + s.left;
  out.dst = dst.GetRow(int32_t(top)) + left;
  if (horizontal) {
    out.srcAlong = 1;
    out.srcAcross = srcPitch;
    out.dstAlong = 1;
    out.dstAcross = dstPitch;
    out.length = s.Width();
    out.firstOut = int32_t(left - ox);
    out.endOut = int32_t(right - ox);
    out.firstLine = int32_t(top - oy);
    out.endLine = int32_t(bottom - oy);
  } else {
    out.srcAlong = srcPitch;
    out.srcAcross = 1;
    out.dstAlong = dstPitch;
    out.dstAcross = 1;
    out.length = s.Height();
    out.firstOut = int32_t(top - oy);
    out.endOut = int32_t(bottom - oy);
    out.firstLine = int32_t(left - ox);
    out.endLine = int32_t(right - ox);
  }
  return true;
}

Tap MakeTap(u32 px, bool hasAlpha) {
  const int32_t counted = !hasAlpha || (px >> 24) != 0;
  const int32_t mask = -counted;
  return Tap{{int32_t(px & 0xFF) & mask, int32_t((px >> 8) & 0xFF) & mask, int32_t((px >> 16) & 0xFF) & mask,
              int32_t(px >> 24) & mask},
             counted};
}

// The taps of positions from .. from + count - 1 of one source line. Taps
// beyond the line repeat its end pixels, cleared of alpha when expanding;
// expanding a source without alpha takes its pixels as opaque. With
// meaningful alpha, transparent taps are skipped.
void ReadTaps(const u32* line, ptrdiff_t along, int32_t length, int64_t from, int64_t count, bool expand, bool hasAlpha,
              Tap* out) {
  const u32 edgeMask = expand ? 0x00FFFFFF : 0xFFFFFFFF;
  const u32 insideBits = expand && !hasAlpha ? 0xFF000000 : 0;
  const Tap before = MakeTap(line[0] & edgeMask, hasAlpha);
  const Tap after = MakeTap(line[(length - 1) * along] & edgeMask, hasAlpha);
  const int64_t end = from + count;
  const int64_t insideFrom = std::clamp<int64_t>(from, 0, length), insideEnd = std::clamp<int64_t>(end, 0, length);
  for (int64_t pos = from; pos < std::min<int64_t>(end, 0); ++pos) *out++ = before;
  for (int64_t pos = insideFrom; pos < insideEnd; ++pos) *out++ = MakeTap(line[pos * along] | insideBits, hasAlpha);
  for (int64_t pos = std::max<int64_t>(from, length); pos < end; ++pos) *out++ = after;
}

template <class T, class Result>
void BlurLines(const PassLines& lines, Kind kind, int32_t r, bool expand, bool hasAlpha, const Result& result) {
  const int32_t count = lines.endOut - lines.firstOut;
  std::vector<Tap> taps(size_t(count) + 2 * size_t(r) + 1);
  for (int32_t line = lines.firstLine; line < lines.endLine; ++line) {
    ReadTaps(lines.src + line * lines.srcAcross, lines.srcAlong, lines.length, int64_t{lines.firstOut} - r,
             int64_t(taps.size()), expand, hasAlpha, taps.data());
    u32* out = lines.dst + (line - lines.firstLine) * lines.dstAcross;
    const auto emit = [&](int32_t i, const Sums<T>& s) { out[i * lines.dstAlong] = result(s); };
    switch (kind) {
      case Kind::Box:
        BoxLine<T>(taps.data(), count, r, emit);
        break;
      case Kind::Tent:
        TentLine<T>(taps.data(), count, r, emit);
        break;
      case Kind::Quadratic:
        QuadraticLine<T>(taps.data(), count, r, emit);
        break;
    }
  }
}

// Every running sum stays below 3 * 255 times the total weight of a window.
template <class Result>
void BlurLinesSized(const PassLines& lines, Kind kind, int32_t r, bool expand, bool hasAlpha, int64_t total,
                    const Result& result) {
  if (total < INT32_MAX / (3 * 255)) {
    BlurLines<int32_t>(lines, kind, r, expand, hasAlpha, result);
  } else {
    BlurLines<int64_t>(lines, kind, r, expand, hasAlpha, result);
  }
}

void RunPass(Kind kind, CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* sourceRect, int32_t r,
             bool expand, Axis axis) {
  PassLines lines;
  if (!SetupPass(dst, x, y, src, sourceRect, r, expand, axis, lines)) return;
  const bool alpha = src.HasAlpha();
  switch (kind) {
    case Kind::Box:
      BlurLinesSized(lines, kind, r, expand, alpha, 2 * int64_t{r} + 1, BoxResult(r));
      break;
    case Kind::Tent:
      BlurLinesSized(lines, kind, r, expand, alpha, TentTotal(r), WeightedResult(TentTotal(r)));
      break;
    case Kind::Quadratic:
      BlurLinesSized(lines, kind, r, expand, alpha, QuadraticTotal(r), WeightedResult(QuadraticTotal(r)));
      break;
  }
}

}  // namespace

void BlurBoxHorizontal(CImage32& destination, int32_t x, int32_t y, const CImage32& source, const CIntRect* sourceRect,
                       int32_t radius, bool expand) {
  RunPass(Kind::Box, destination, x, y, source, sourceRect, radius, expand, Axis::Horizontal);
}

void BlurBoxVertical(CImage32& destination, int32_t x, int32_t y, const CImage32& source, const CIntRect* sourceRect,
                     int32_t radius, bool expand) {
  RunPass(Kind::Box, destination, x, y, source, sourceRect, radius, expand, Axis::Vertical);
}

void BlurTentHorizontal(CImage32& destination, int32_t x, int32_t y, const CImage32& source, const CIntRect* sourceRect,
                        int32_t radius, bool expand) {
  RunPass(Kind::Tent, destination, x, y, source, sourceRect, radius, expand, Axis::Horizontal);
}

void BlurTentVertical(CImage32& destination, int32_t x, int32_t y, const CImage32& source, const CIntRect* sourceRect,
                      int32_t radius, bool expand) {
  RunPass(Kind::Tent, destination, x, y, source, sourceRect, radius, expand, Axis::Vertical);
}

void BlurQuadraticHorizontal(CImage32& destination, int32_t x, int32_t y, const CImage32& source,
                             const CIntRect* sourceRect, int32_t radius, bool expand) {
  RunPass(Kind::Quadratic, destination, x, y, source, sourceRect, radius, expand, Axis::Horizontal);
}

void BlurQuadraticVertical(CImage32& destination, int32_t x, int32_t y, const CImage32& source,
                           const CIntRect* sourceRect, int32_t radius, bool expand) {
  RunPass(Kind::Quadratic, destination, x, y, source, sourceRect, radius, expand, Axis::Vertical);
}

}  // namespace kvq
