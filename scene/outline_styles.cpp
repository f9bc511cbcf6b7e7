/*
 * Builds the child pieces of each decor style and computes their pixels. Each Make method splits
 * the border into sides and corners, sizes them from thickness, width and height, and fills them
 * from an alpha curve or with plain colour. A placement's origin shifts the piece left and up from
 * its anchor, which puts it outside, inside or across the rectangle's edge. Random styles seed
 * their generators from the outline's size, so equal settings give equal pixels as long as the
 * drawing order is kept.
 */
#include <algorithm>
#include <cmath>

#include "foundation/mersenne_twister.h"
#include "graphics/image32.h"
#include "graphics/lines.h"
#include "graphics/rect_fills.h"
#include "scene/outline_node.h"

// The pixels of the outline's decor styles.
namespace kvq {
namespace {

constexpr double kQuarter = 1.5707963267948966;

// Sets every pixel of the picture, rows from the top, to value(row, column).
template <typename Value>
void FillPixels(CImage32* picture, Value value) {
  // MakeRing passes null for a side that has no length.
  if (!picture) return;
  for (int32_t i = 0; i < picture->GetHeight(); ++i) {
    uint32_t* row = picture->GetRow(i);
    for (int32_t j = 0; j < picture->GetWidth(); ++j) row[j] = value(i, j);
  }
}

// Fills one row of the picture (when there is one) with value(column).
template <typename Value>
void FillRow(CImage32* picture, int32_t i, Value value) {
  if (!picture) return;
  uint32_t* row = picture->GetRow(i);
  for (int32_t j = 0; j < picture->GetWidth(); ++j) row[j] = value(j);
}

double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

// A × (1 - cos(x × q / scale)), truncated.
int RisingAlpha(int alpha, double x, double scale) {
  // The curve starts flat and steepens: alpha 255 at half the scale gives 255 × 0.293, cut to 74.
  // It is even in x, so callers must keep negative distances out or the alpha would rise again.
  return static_cast<int>(alpha * (1.0 - std::cos(x * kQuarter / scale)));
}

}  // namespace

// Top and bottom are longer by the thickness at both ends and so cover the corners, while left and
// right span only the height. Nothing overlaps, so a translucent colour is not laid down twice.
// With width 100 and thickness 12 the top piece is 124 wide and runs from x -12 to 112.
void COutlineNode::MakeVivide() {
  const int32_t s = m_settings.thick, w = m_settings.width, h = m_settings.height;
  MakeColorPiece(kTop, {0, 0, w + 2 * s, s, s, s}, kStretchWide);
  MakeColorPiece(kBottom, {0, h, w + 2 * s, s, s, 0}, kStretchWide);
  MakeColorPiece(kLeft, {0, 0, s, h, s, 0}, kStretchTall);
  MakeColorPiece(kRight, {w, 0, s, h, 0, 0}, kStretchTall);
}

// Places the sides and corners just outside the rectangle and asks the two callbacks for every
// alpha. A side's closeness runs from 0 at the outer edge to s - 1 beside the rectangle. A
// corner's is s minus the distance to the rectangle's corner, so it goes negative beyond the
// quarter circle: with s = 12 it is 10.6 at the nearest pixel and -5.0 at the farthest. The corner
// callback must cope with that.
void COutlineNode::MakeRing(const RingAlpha& side, const RingAlpha& corner) {
  const int32_t s = m_settings.thick, w = m_settings.width, h = m_settings.height;
  // A side without length is left out because a picture cannot have an empty area; the corners
  // need only the thickness.
  CImage32* top = w > 0 ? MakeImagePiece(kTop, {0, 0, w, s, 0, s}, kStretchWide) : nullptr;
  CImage32* bottom = w > 0 ? MakeImagePiece(kBottom, {0, h, w, s, 0, 0}, kStretchWide) : nullptr;
  CImage32* left = h > 0 ? MakeImagePiece(kLeft, {0, 0, s, h, s, 0}, kStretchTall) : nullptr;
  CImage32* right = h > 0 ? MakeImagePiece(kRight, {w, 0, s, h, 0, 0}, kStretchTall) : nullptr;
  CImage32* topLeft = MakeImagePiece(kTopLeft, {0, 0, s, s, s, s}, kStretchNone);
  CImage32* topRight = MakeImagePiece(kTopRight, {w, 0, s, s, 0, s}, kStretchNone);
  CImage32* bottomLeft = MakeImagePiece(kBottomLeft, {0, h, s, s, s, 0}, kStretchNone);
  CImage32* bottomRight = MakeImagePiece(kBottomRight, {w, h, s, s, 0, 0}, kStretchNone);

  // The order matters to the styles that draw random numbers.
  FillPixels(top, [&](int32_t i, int32_t) { return Pixel(side(i)); });
  FillPixels(bottom, [&](int32_t i, int32_t) { return Pixel(side(s - 1 - i)); });
  // dx and dy count from the rectangle's corner, 1 for the pixel next to it.
  const auto cornerPixel = [&](int32_t dx, int32_t dy) { return Pixel(corner(s - Hypot(dx, dy))); };
  FillPixels(topLeft, [&](int32_t i, int32_t j) { return cornerPixel(s - j, s - i); });
  FillPixels(topRight, [&](int32_t i, int32_t j) { return cornerPixel(j + 1, s - i); });
  FillPixels(bottomLeft, [&](int32_t i, int32_t j) { return cornerPixel(s - j, i + 1); });
  FillPixels(bottomRight, [&](int32_t i, int32_t j) { return cornerPixel(j + 1, i + 1); });
  // Left and right are filled in alternate rows, so a random style draws for both in turn; two
  // separate fills would change its pattern. Both exist or neither does, so testing left is
  // enough.
  for (int32_t i = 0; left && i < h; ++i) {
    FillRow(left, i, [&](int32_t j) { return Pixel(side(j)); });
    FillRow(right, i, [&](int32_t j) { return Pixel(side(s - 1 - j)); });
  }
}

void COutlineNode::MakeFade() {
  const int a = Alpha();
  const double s = m_settings.thick;
  // Zero outside the quarter circle, where the even cosine would otherwise make the corner
  // brighten again.
  const RingAlpha fade = [a, s](double c) { return c > 0 ? RisingAlpha(a, c, s) : 0; };
  MakeRing(fade, fade);
}

void COutlineNode::MakeNoise() {
  const int a = Alpha();
  const double s = m_settings.thick;
  CMersenneTwister random;
  // The unsigned product wraps on overflow, which is harmless for a seed.
  random.Seed(static_cast<uint32_t>(m_settings.width) * static_cast<uint32_t>(m_settings.height));
  // Closeness sets both the chance that a pixel is drawn and its highest alpha. With alpha 255, s
  // = 12 and c = 6, l is 180.3: remainders 0 to 180 pass, and the pixel then gets an alpha from 0
  // to 179. A pixel uses zero, one or two random numbers, so each one depends on all those filled
  // before it.
  const RingAlpha noise = [&](double c) {
    const double l = a * std::sin(c * kQuarter / s);
    if (!(l > 0) || !(random.Next() % 255 < l)) return 0;
    const int limit = static_cast<int>(l);
    // Drawn before the limit is tested, so every accepted pixel uses two numbers.
    const int next = random.Next();
    // Below 1 there is no alpha to choose from.
    return limit > 0 ? next % limit : 0;
  };
  MakeRing(noise, noise);
}

void COutlineNode::MakeRound() {
  const int a = Alpha();
  // Sides are solid and corners are cut hard at radius s. With s = 12, the pixel at (11, 4) is
  // 11.7 away and solid, while (12, 1) is 12.04 away and clear.
  MakeRing([a](double) { return a; }, [a](double c) { return c > 0 ? a : 0; });
}

// All four strips lie inside the rectangle; the origins of bottom and right pull them back in from
// the far edges. Top and left are lit in the outline's colour, bottom and right are shaded in
// black, and both are strongest at the outer edge. The strips run the full length of their sides,
// so two of them overlap in each corner.
void COutlineNode::MakeEmboss() {
  const int32_t s = m_settings.thick, w = m_settings.width, h = m_settings.height;
  const int a = Alpha();
  // Only the strip is cut to a small rectangle; the ramps still scale by s, so a cut strip shows
  // part of the curve.
  const int32_t n = std::min(s, w), m = std::min(s, h);
  const auto light = [&](int32_t i) { return Pixel(RisingAlpha(a, s - i, s)); };
  const auto shade = [&](int32_t i) { return static_cast<uint32_t>(RisingAlpha(a, i, s)) << 24; };
  FillPixels(MakeImagePiece(kTop, {0, 0, w, m, 0, 0}, kStretchWide), [&](int32_t i, int32_t) { return light(i); });
  FillPixels(MakeImagePiece(kBottom, {0, h, w, m, 0, m}, kStretchWide), [&](int32_t i, int32_t) { return shade(i); });
  FillPixels(MakeImagePiece(kLeft, {0, 0, n, h, 0, 0}, kStretchTall), [&](int32_t, int32_t j) { return light(j); });
  FillPixels(MakeImagePiece(kRight, {w, 0, n, h, n, 0}, kStretchTall), [&](int32_t, int32_t j) { return shade(j); });
}

// The shadow falls to the right and below, starting at the top right and bottom left corners. The
// side curve 1 - sin(i) equals the corner curve 1 - cos(k - d) for the same distance, so the
// pieces meet without a seam.
void COutlineNode::MakeFadeShadow() {
  const int32_t w = m_settings.width, h = m_settings.height;
  // Halving the sides keeps the two end corners from using up a whole side: thickness 12 on a
  // height of 10 gives k = 5.
  const int32_t k = std::min({m_settings.thick, h / 2, w / 2});
  const int a = Alpha();
  const auto side = [&](int32_t i) { return Pixel(static_cast<int>(a * (1.0 - std::sin(i * kQuarter / k)))); };
  const auto corner = [&](double d) { return Pixel(d < k ? RisingAlpha(a, k - d, k) : 0); };
  FillPixels(MakeImagePiece(kTopRight, {w, 0, k, k, 0, 0}, kStretchNone),
             [&](int32_t i, int32_t j) { return corner(Hypot(k - i, j)); });
  if (h - k > 0) {
    FillPixels(MakeImagePiece(kRight, {w, k, k, h - k, 0, 0}, kStretchTall),
               [&](int32_t, int32_t j) { return side(j); });
  }
  FillPixels(MakeImagePiece(kBottomLeft, {0, h, k, k, 0, 0}, kStretchNone),
             [&](int32_t i, int32_t j) { return corner(Hypot(i, k - j)); });
  if (w - k > 0) {
    FillPixels(MakeImagePiece(kBottom, {k, h, w - k, k, 0, 0}, kStretchWide),
               [&](int32_t i, int32_t) { return side(i); });
  }
  FillPixels(MakeImagePiece(kBottomRight, {w, h, k, k, 0, 0}, kStretchNone),
             [&](int32_t i, int32_t j) { return corner(Hypot(i, j)); });
}

// The bottom piece starts k to the right and keeps the full width, so it also covers the lower
// right corner, and the right piece stops at the height. For 100 by 60 and k = 12, bottom covers x
// 12 to 112 and right covers y 12 to 60.
void COutlineNode::MakeVivideShadow() {
  const int32_t w = m_settings.width, h = m_settings.height;
  const int32_t k = std::min({m_settings.thick, h / 2, w / 2});
  if (k <= 0) return;
  MakeColorPiece(kBottom, {k, h, w, k, 0, 0}, kStretchWide);
  if (h - k > 0) MakeColorPiece(kRight, {w, k, k, h - k, 0, 0}, kStretchTall);
}

void COutlineNode::MakeFadeInner() {
  const int32_t s = m_settings.thick, w = m_settings.width, h = m_settings.height;
  const int a = Alpha();
  const int32_t n = std::min(w, s), m = std::min(h, s);
  FillPixels(MakeImagePiece(kTopLeft, {0, 0, n, m, 0, 0}, kStretchNone), [&](int32_t i, int32_t j) {
    // Distance from the inner end of the corner, cut to whole pixels; from s outwards the alpha is
    // full. With s = 12, the pixel at i = j = 6 has d = 8 and gets 127 of 255. Along the seams the
    // distance becomes s - i or s - j, as in the side pieces.
    const int32_t d = static_cast<int32_t>(Hypot(s - i, s - j));
    return Pixel(d < s ? RisingAlpha(a, d, s) : a);
  });
  if (w - n > 0) {
    FillPixels(MakeImagePiece(kTop, {n, 0, w - n, m, 0, 0}, kStretchWide),
               [&](int32_t i, int32_t) { return Pixel(RisingAlpha(a, s - i, s)); });
  }
  if (h - m > 0) {
    FillPixels(MakeImagePiece(kLeft, {0, m, n, h - m, 0, 0}, kStretchTall),
               [&](int32_t, int32_t j) { return Pixel(RisingAlpha(a, s - j, s)); });
  }
}

void COutlineNode::MakeVivideInner() {
  const int32_t s = m_settings.thick, w = m_settings.width, h = m_settings.height;
  const int32_t n = std::min(s, w), m = std::min(s, h);
  // Colour pieces are made only when they have an area; the left one starts below the top one so
  // the two do not overlap.
  if (n == 0 || m == 0) return;
  MakeColorPiece(kTop, {0, 0, w, m, 0, 0}, kStretchWide);
  if (h - m > 0) MakeColorPiece(kLeft, {0, m, n, h - m, 0, 0}, kStretchTall);
}

void COutlineNode::FlickerLine(int32_t length, bool fromAlpha, uint32_t seed,
                               const std::function<uint32_t&(int32_t)>& at) const {
  CMersenneTwister random;
  random.Seed(seed);
  const int a = Alpha();
  const int edge = fromAlpha ? a : 0;
  int g = edge;
  int32_t p = 0;
  bool first = true;
  while (p < length) {
    // The factor is 16 to 143 out of 256, so alpha 255 gives targets from 15 to 142.
    int target = (a * ((random.Next() % 128) + 16)) >> 8;
    int32_t end = p + 2 + (random.Next() % 4) + (first && fromAlpha ? 6 : 0);
    first = false;
    // A ramp that would leave one pixel or none takes the rest of the line and heads for the edge
    // alpha. As p is below length, the division below never meets zero.
    if (end >= length - 1) {
      end = length;
      target = edge;
    }
    // Whole steps fall short of the target, and the next ramp starts exactly on it: 0 to 100 over
    // three pixels gives 0, 33, 66, then 100.
    const int step = (target - g) / (end - p);
    for (int32_t i = p; i < end; ++i) {
      const uint32_t alpha = static_cast<uint32_t>(g + (i - p) * step) & 0xFFu;
      at(i) = (alpha << 24) | (m_settings.color & 0xFFFFFFu);
    }
    g = target;
    p = end;
  }
}

void COutlineNode::FlickerColumn(CImage32& picture, int32_t column, bool fromAlpha, uint32_t seed) const {
  FlickerLine(picture.GetHeight(), fromAlpha, seed, [&](int32_t i) -> uint32_t& { return picture.GetRow(i)[column]; });
}

void COutlineNode::FlickerRow(CImage32& picture, int32_t row, bool fromAlpha, uint32_t seed) const {
  FlickerLine(picture.GetWidth(), fromAlpha, seed, [&](int32_t i) -> uint32_t& { return picture.GetRow(row)[i]; });
}

// x0 and y0 are the first pixel's distances from the rectangle's corner, and dx and dy say whether
// they grow or shrink along the picture.
void COutlineNode::FlickerCorner(CImage32& picture, uint32_t seed, int32_t size, int32_t x0, int32_t y0, int32_t dx,
                                 int32_t dy) const {
  CMersenneTwister random;
  random.Seed(seed);
  const int a = Alpha();
  int32_t y = y0;
  for (int32_t i = 0; i < picture.GetHeight(); ++i, y += dy) {
    int32_t x = x0;
    for (int32_t j = 0; j < picture.GetWidth(); ++j, x += dx) {
      // The fourth power keeps the inside nearly solid and the noise near the rim. With alpha 255
      // the lowest value is 253 at half the radius but 131 at nine tenths. Below r = 1 the angle
      // stays under a quarter turn, so the cosine is not negative.
      const double r = std::pow(Hypot(x, y) / size, 4);
      int alpha = 0;
      if (r < 1) {
        const int t = random.Next() & 0xFF;
        alpha = static_cast<int>(a * std::cos(t * r / 255 * kQuarter));
      }
      picture.GetRow(i)[j] = Pixel(alpha);
    }
  }
}

// Each side is a solid band between two flickering lines, and a corner is made only when both
// sides next to it are. Every piece reaches one pixel into the rectangle: with s = 12 the left one
// spans x from -11 to 1.
void COutlineNode::MakeFlicker() {
  const int32_t s = m_settings.thick, w = m_settings.width, h = m_settings.height;
  if (w == 0 || h == 0 || s < 0) return;
  const int parts = m_settings.parts;
  const uint32_t full = Pixel(Alpha());
  const uint32_t clear = m_settings.color & 0xFFFFFFu;
  const uint32_t uw = static_cast<uint32_t>(w), uh = static_cast<uint32_t>(h);
  CImage32* left = nullptr;
  CImage32* right = nullptr;
  CImage32* top = nullptr;
  CImage32* bottom = nullptr;
  if (parts & kOutlineLeft) {
    left = MakeImagePiece(kLeft, {0, 0, s, h, s - 1, 0}, kStretchTall);
    FillRectSolid(*left, {1, 0, s - 1, h}, &full, nullptr);
    // The outer line ramps up from clear and the inner one down from full alpha. The right side's
    // seed is one higher, so opposite sides differ.
    FlickerColumn(*left, 0, false, uh);
    FlickerColumn(*left, s - 1, true, uh);
  }
  if (parts & kOutlineRight) {
    right = MakeImagePiece(kRight, {w, 0, s, h, 1, 0}, kStretchTall);
    FillRectSolid(*right, {1, 0, s - 1, h}, &full, nullptr);
    FlickerColumn(*right, 0, true, uh + 1);
    FlickerColumn(*right, s - 1, false, uh + 1);
  }
  if (parts & kOutlineTop) {
    top = MakeImagePiece(kTop, {0, 0, w, s, 0, s - 1}, kStretchWide);
    FillRectSolid(*top, {0, 1, w, s - 1}, &full, nullptr);
    FlickerRow(*top, 0, false, uw);
    FlickerRow(*top, s - 1, true, uw);
  }
  if (parts & kOutlineBottom) {
    bottom = MakeImagePiece(kBottom, {0, h, w, s, 0, 1}, kStretchWide);
    FillRectSolid(*bottom, {0, 1, w, s - 1}, &full, nullptr);
    FlickerRow(*bottom, 0, true, uw + 1);
    FlickerRow(*bottom, s - 1, false, uw + 1);
  }
  const uint32_t area = uw * uh;
  const bool keepBand = m_settings.adaptive;
  if (top && left) {
    CImage32& corner = *MakeImagePiece(kTopLeft, {0, 0, s, s, s - 1, s - 1}, kStretchNone);
    FlickerCorner(corner, area, s, s, s, -1, -1);
    // The corner's last row and column lie over the ends of the two sides, so they are cleared
    // except for the pixel where they meet.
    DrawLine(corner, 0, s - 1, s - 2, s - 1, clear, nullptr);
    DrawLine(corner, s - 1, 0, s - 1, s - 2, clear, nullptr);
    // Both sides also own that meeting pixel at (0, 0); clearing it in each leaves only the corner
    // to draw it. Adaptive sides keep theirs.
    if (!keepBand) {
      left->GetRow(0)[s - 1] = clear;
      top->GetRow(s - 1)[0] = clear;
    }
  }
  if (top && right) {
    CImage32& corner = *MakeImagePiece(kTopRight, {w, 0, s, s, 1, s - 1}, kStretchNone);
    // Mirrored: x counts up from 1 beside the rectangle while y counts down from s.
    FlickerCorner(corner, area + 1, s, 1, s, 1, -1);
    DrawLine(corner, 1, s - 1, s - 1, s - 1, clear, nullptr);
    DrawLine(corner, 0, 0, 0, s - 2, clear, nullptr);
    if (!keepBand) {
      right->GetRow(0)[0] = clear;
      top->GetRow(s - 1)[w - 1] = clear;
    }
  }
  if (bottom && left) {
    CImage32& corner = *MakeImagePiece(kBottomLeft, {0, h, s, s, s - 1, 1}, kStretchNone);
    FlickerCorner(corner, area + 2, s, s, 1, -1, 1);
    DrawLine(corner, 0, 0, s - 2, 0, clear, nullptr);
    DrawLine(corner, s - 1, 1, s - 1, s - 1, clear, nullptr);
    if (!keepBand) {
      left->GetRow(h - 1)[s - 1] = clear;
      bottom->GetRow(0)[0] = clear;
    }
  }
  if (bottom && right) {
    CImage32& corner = *MakeImagePiece(kBottomRight, {w, h, s, s, 1, 1}, kStretchNone);
    // Both distances grow away from the rectangle, and the meeting pixel is at row 0, column 0.
    FlickerCorner(corner, area + 4, s, 1, 1, 1, 1);
    DrawLine(corner, 1, 0, s - 1, 0, clear, nullptr);
    DrawLine(corner, 0, 1, 0, s - 1, clear, nullptr);
    if (!keepBand) {
      right->GetRow(h - 1)[0] = clear;
      bottom->GetRow(0)[w - 1] = clear;
    }
  }
}

}  // namespace kvq
