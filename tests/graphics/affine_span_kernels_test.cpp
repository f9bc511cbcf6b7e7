/*
 * Draws small pictures through the affine kernels and compares them with the reference functions,
 * with hand-worked constants, or with a second build of the same kernel. The table tests draw with
 * an identity mapping, so each destination pixel meets a known source pixel and only the
 * arithmetic is in question. The geometry tests then rotate, shear, mirror and clip, and find the
 * expected texel either by inverting the map or by walking the span table. The last tests go
 * through the named entry points, whose result depends on process-wide switches and a processor
 * feature mask that must be put back afterwards.
 */
#include "graphics/affine_span_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "foundation/cpu_info.h"
#include "graphics/image32.h"
#include "tests/support/kernel_pictures.h"
#include "tests/graphics/affine_reference.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
// One in 16.16 fixed point, the unit of the corner coordinates.
constexpr int32_t kOne = 65536;

// The casts truncate towards zero, so a corner can be off by just under 1/65536 of a pixel.
CIntPoint Fx(double x, double y) { return CIntPoint{int32_t(x * kOne), int32_t(y * kOne)}; }

// Corners run top left, top right, bottom right, bottom left. Destination and texture corners are
// paired by position, so passing left greater than right for the texture mirrors the picture.
FixedQuad Rect(double left, double top, double right, double bottom) {
  return FixedQuad{Fx(left, top), Fx(right, top), Fx(right, bottom), Fx(left, bottom)};
}

using test::LoadPixels;
using test::PixelsOf;
using test::RandomPixels;

// One way of running a kernel. Mmx() picks the column of expected values, so both builds of the
// MMX path are held to the same numbers.
struct ResultSet {
  KernelPath path;
  LaneBuild build;
  const char* name;

  bool Mmx() const { return path != KernelPath::Plain; }
};
// The order matters in one place: the random picture test takes its label from entry 1.
constexpr ResultSet kSets[] = {{KernelPath::Plain, LaneBuild::Vector, "plain"},
                               {KernelPath::Mmx, LaneBuild::Vector, "MMX vector"},
                               {KernelPath::Mmx, LaneBuild::Emulated, "MMX model"}};

constexpr KernelMode kModes[] = {KernelMode::Normal,   KernelMode::Add,    KernelMode::Sub,
                                 KernelMode::Multiply, KernelMode::Screen, KernelMode::Overlay};
constexpr KernelCase kCases[] = {KernelCase::Opaque, KernelCase::Opacity, KernelCase::Alpha, KernelCase::AlphaOpacity};
constexpr AffineFill kFills[] = {AffineFill::Normal,   AffineFill::NormalAlpha, AffineFill::Add,    AffineFill::Sub,
                                 AffineFill::Multiply, AffineFill::Screen,      AffineFill::Overlay};
// The ends, the middle and their neighbours, where a weight of o, o + 1 or 256 - o would show an
// error of one.
constexpr int kOpacities[] = {0, 1, 2, 63, 127, 128, 129, 200, 253, 254, 255};

bool UsesOpacity(KernelCase c) { return c == KernelCase::Opacity || c == KernelCase::AlphaOpacity; }
bool UsesAlpha(KernelCase c) { return c == KernelCase::Alpha || c == KernelCase::AlphaOpacity; }

// The names are looked up by the enumerators' numeric values, so both tables have to follow the
// order of the enums.
std::string Describe(KernelMode m, KernelCase c, const ResultSet& set, int o) {
  static const char* const modes[] = {"Normal", "Add", "Sub", "Multiply", "Screen", "Overlay"};
  static const char* const cases[] = {"Opaque", "Half", "Opacity", "Alpha", "AlphaOpacity"};
  return std::string(modes[int(m)]) + " " + cases[int(c)] + " " + set.name + " o=" + std::to_string(o);
}

using test::MakeSweep;
using test::Sweep;

// Draws the sweep with the identity mapping, so that destination pixel i is
// met by source pixel i.
std::vector<u32> DrawIdentity(const Sweep& sw, bool hasAlpha, const std::function<void(const AffineSpanParams&)>& draw) {
  CImage32 dst, src;
  LoadPixels(dst, 256, 256, sw.dst);
  LoadPixels(src, 256, 256, sw.src, hasAlpha);
  // The parameters point at the two local pictures, so draw has to finish with them before it
  // returns.
  draw(AffineSpanParams{&dst, Rect(0, 0, 256, 256), nullptr, &src, Rect(0, 0, 256, 256)});
  return PixelsOf(dst);
}

// src and dst must be at least as long as got, since all three share one index. Reporting stops
// after three mismatches, because one wrong formula can spoil thousands of pixels.
void ExpectPixels(const std::vector<u32>& got, const std::vector<u32>& src, const std::vector<u32>& dst,
                  const std::function<test::AffineExpected(u32 s, u32 d)>& expected, const std::string& what) {
  int failures = 0;
  for (size_t i = 0; i < got.size() && failures < 3; ++i) {
    const test::AffineExpected want = expected(src[i], dst[i]);
    // Both sides are masked, so an alpha byte that the reference leaves open cannot fail the test.
    if ((got[i] & want.mask) != (want.pixel & want.mask)) {
      ++failures;
      ADD_FAILURE() << what << std::hex << " s=" << src[i] << " d=" << dst[i] << " got " << got[i] << " want "
                    << want.pixel;
    }
  }
}

TEST(AffineSpanKernelsTest, NearestKernelsFollowTheirTablesOverAllValues) {
  const Sweep sw = MakeSweep();
  for (KernelMode m : kModes) {
    for (KernelCase c : kCases) {
      for (const ResultSet& set : kSets) {
        for (int o : kOpacities) {
          // Cases that ignore the opacity run once, at 255, instead of eleven times with the same
          // result.
          if (!UsesOpacity(c) && o != 255) continue;
          const auto got = DrawIdentity(sw, UsesAlpha(c), [&](const AffineSpanParams& p) {
            AffineBlitRows(m, c, p, o, set.path, set.build);
          });
          ExpectPixels(got, sw.src, sw.dst, [&](u32 s, u32 d) { return test::ExpectedNearest(m, c, set.Mmx(), s, d, o); },
                       Describe(m, c, set, o));
        }
      }
    }
  }
}

// At texel centres the bilinear weights are 0: the sample is the texel itself.
TEST(AffineSpanKernelsTest, BilinearKernelsMeetTheDestinationByTheirTable) {
  const Sweep sw = MakeSweep();
  for (KernelCase c : kCases) {
    for (const ResultSet& set : kSets) {
      for (int o : kOpacities) {
        if (!UsesOpacity(c) && o != 255) continue;
        // Each combination starts from freshly loaded pictures, so no result depends on what an
        // earlier kernel drew.
        const auto got = DrawIdentity(sw, UsesAlpha(c), [&](const AffineSpanParams& p) {
          AffineBlitSmoothRows(c, p, o, set.path, set.build);
        });
        ExpectPixels(got, sw.src, sw.dst,
                     [&](u32 s, u32 d) { return test::AffineExpected{test::ExpectedSmooth(c, set.Mmx(), s, d, o), test::kWhole}; },
                     Describe(KernelMode::Normal, c, set, o) + " smooth");
      }
    }
  }
}

TEST(AffineSpanKernelsTest, TintedKernelsFollowTheirFormulas) {
  const Sweep sw = MakeSweep();
  for (bool alpha : {false, true}) {
    // Black turns every channel to 0, and white takes one off every non-zero channel, as (s * 255)
    // >> 8 = s - 1. The last two tints give each channel a different factor, so swapped channels
    // show up.
    for (u32 tint : {0xFF000000u, 0xFFFFFFFFu, 0xFF8040FFu, 0xFF01FE7Fu}) {
      for (const ResultSet& set : kSets) {
        const auto got = DrawIdentity(sw, alpha, [&](const AffineSpanParams& p) {
          AffineBlitTintedRows(alpha, p, tint, set.path, set.build);
        });
        ExpectPixels(got, sw.src, sw.dst,
                     [&](u32 s, u32 d) { return test::AffineExpected{test::ExpectedTinted(alpha, set.Mmx(), s, d, tint), test::kWhole}; },
                     std::string("tinted ") + (alpha ? "alpha " : "") + set.name + " tint=" + std::to_string(tint));
      }
    }
  }
}

TEST(AffineSpanKernelsTest, FillsFollowTheirTable) {
  // Every destination value in each channel, against colours whose channels
  // run through all values at the telling alphas.
  std::vector<u32> dst;
  // The factors 37 and 3 are odd, so each channel passes through all 256 values in every run of
  // 256 pixels, each in its own order. The 1024 pixels fill the 32 by 32 picture.
  for (u32 d = 0; d < 1024; ++d) dst.push_back((d * 37 & 0xFF) << 24 | (d * 3 & 0xFF) << 16 | (255 - (d & 0xFF)) << 8 | (d & 0xFF));
  for (AffineFill fill : kFills) {
    for (const ResultSet& set : kSets) {
      for (u32 q = 0; q < 256; ++q) {
        for (u32 a : {0u, 1u, 2u, 127u, 128u, 129u, 254u, 255u}) {
          const u32 color = a << 24 | ((q * 7) & 0xFF) << 16 | (255 - q) << 8 | q;
          CImage32 image;
          LoadPixels(image, 32, 32, dst);
          AffineFillRows(fill, AffineFillParams{&image, Rect(0, 0, 32, 32), nullptr}, color, set.path, set.build);
          const auto got = PixelsOf(image);
          // A fill has no source picture. The repeated colour stands in for one, so that the
          // expected function receives it as its source pixel.
          ExpectPixels(got, std::vector<u32>(dst.size(), color), dst,
                       [&](u32 c, u32 d) { return test::AffineExpected{test::ExpectedFill(fill, set.Mmx(), c, d), test::kWhole}; },
                       std::string("fill ") + std::to_string(int(fill)) + " " + set.name);
          // There are 7 * 3 * 256 * 8 = 43008 fills here. Stopping at the first bad colour keeps
          // the output readable.
          if (HasFailure()) return;
        }
      }
    }
  }
}

// The Normal fill stores the same pixels on its SSE set, at every alignment.
TEST(AffineSpanKernelsTest, NormalFillIsTheSameOnEverySet) {
  // An SSE register holds four pixels, so five starts and eleven widths cover each alignment
  // together with short, exact and leftover lengths. The furthest right edge is 4 + 11 = 15,
  // inside the 20 columns.
  for (int left = 0; left < 5; ++left) {
    for (int width = 1; width < 12; ++width) {
      std::vector<u32> reference;
      for (KernelPath path : {KernelPath::Plain, KernelPath::Mmx, KernelPath::Sse}) {
        CImage32 image;
        LoadPixels(image, 20, 3, std::vector<u32>(60, 0x11223344));
        AffineFillRows(AffineFill::Normal, AffineFillParams{&image, Rect(left, 0, left + width, 3), nullptr}, 0x80FF0102,
                       path, LaneBuild::Vector);
        // The plain path has to come first in the list, as the other two are compared with what it
        // stores here.
        if (path == KernelPath::Plain) reference = PixelsOf(image);
        EXPECT_EQ(PixelsOf(image), reference) << left << " " << width;
      }
      // Agreement alone would also hold if no path drew anything, so the first filled pixel is
      // checked against the colour itself.
      EXPECT_EQ(reference[size_t(left)], 0x80FF0102u);
    }
  }
}

// ---- Hand-computed pixels ------------------------------------------------------

struct HandCase {
  // A single pixel s drawn over d, with the result written out as a number. The fills take their
  // colour from the draw function and do not use s.
  const char* what;
  std::function<void(const AffineSpanParams&, KernelPath)> draw;
  KernelPath path;
  u32 s, d, want;
};

// The expected values are literals, so a mistake shared by a kernel and its reference function
// would still be caught here.
TEST(AffineSpanKernelsTest, HandComputedPixels) {
  constexpr KernelPath P = KernelPath::Plain, X = KernelPath::Mmx;
  // Returns a drawing function with mode, case and opacity bound. They are captured by value
  // because the returned function runs after this call has ended.
  const auto blit = [](KernelMode m, KernelCase c, int o) {
    return [=](const AffineSpanParams& p, KernelPath path) { AffineBlitRows(m, c, p, o, path, LaneBuild::Vector); };
  };
  const auto fill = [](AffineFill f, u32 color) {
    return [=](const AffineSpanParams& p, KernelPath path) {
      // Hands on the destination half of the span parameters, so fills and blits fit the same
      // table.
      AffineFillRows(f, AffineFillParams{p.destination, p.corners, p.clip}, color, path, LaneBuild::Vector);
    };
  };
  using M = KernelMode;
  using C = KernelCase;
  const HandCase cases[] = {
      // White multiplied at full strength: (255 * 254) >> 8 = 253.
      {"white multiply fill", fill(AffineFill::Multiply, 0xFFFFFFFF), P, 0, 0xFFFFFFFF, 0x00FDFDFD},
      {"white multiply fill", fill(AffineFill::Multiply, 0xFFFFFFFF), X, 0, 0xFFFFFFFF, 0x00FDFDFD},
      // Screen of black on black: 255 - (255 * 255) / 256 = 1; MMX alpha (255 * 255) >> 8.
      {"black screen", blit(M::Screen, C::Opaque, 255), P, 0xFF000000, 0xFF000000, 0x00010101},
      {"black screen", blit(M::Screen, C::Opaque, 255), X, 0xFF000000, 0xFF000000, 0xFE010101},
      {"alpha 0 keeps the pixel", blit(M::Normal, C::Alpha, 255), X, 0x00FFFFFF, 0x12345678, 0x12345678},
      {"alpha 255 copies", blit(M::Normal, C::Alpha, 255), X, 0xFF0A0B0C, 0x12345678, 0xFF0A0B0C},
      // k = (255 * 255) >> 8 = 254 mixes: (200 * 254 + 100 * 2) >> 8 = 199.
      {"a 255 at o 254 mixes", blit(M::Normal, C::AlphaOpacity, 254), P, 0xFFC8C8C8, 0xFF646464, 0x00C7C7C7},
      {"a 255 at o 254 mixes", blit(M::Normal, C::AlphaOpacity, 254), X, 0xFFC8C8C8, 0xFF646464, 0xFFC7C7C7},
      // Add at strength 255 takes the unscaled texel (10 + 200); MMX alpha 1 + (255 * 255 >> 8).
      {"add at 255 is unscaled", blit(M::Add, C::Alpha, 255), P, 0xFFC8C8C8, 0x010A0A0A, 0x01D2D2D2},
      {"add at 255 is unscaled", blit(M::Add, C::Alpha, 255), X, 0xFFC8C8C8, 0x010A0A0A, 0xFFD2D2D2},
      {"sub at strength 0 keeps", blit(M::Sub, C::AlphaOpacity, 200), X, 0x00FFFFFF, 0x80808080, 0x80808080},
      // Overlay at d = 128 is dark in the plain and blit sets: (0 * 128) >> 7 = 0.
      {"overlay d 128 dark", blit(M::Overlay, C::Opaque, 255), P, 0xFF000000, 0xFF808080, 0x00000000},
      // Black at full strength: f1 = 128 - 127, f2 = 128 + 127. The plain fill is
      // dark at 128, (1 * 128) >> 7; the MMX fill light, 255 - (255 * 127) / 128.
      {"overlay fill d 128", fill(AffineFill::Overlay, 0xFF000000), P, 0, 0xFF808080, 0x00010101},
      {"overlay fill d 128", fill(AffineFill::Overlay, 0xFF000000), X, 0, 0xFF808080, 0x00020202},
      // (0x80 * t) >> 8 per channel.
      {"tinted", [](const AffineSpanParams& p, KernelPath path) { AffineBlitTintedRows(false, p, 0xFF8040FF, path, LaneBuild::Vector); },
       X, 0xFF808080, 0xFFFFFFFF, 0x0040207F},
  };
  for (const HandCase& c : cases) {
    CImage32 dst, src;
    LoadPixels(dst, 1, 1, {c.d});
    // The source is loaded as a picture with alpha for every case, including those whose kernel
    // ignores it.
    LoadPixels(src, 1, 1, {c.s}, true);
    c.draw(AffineSpanParams{&dst, Rect(0, 0, 1, 1), nullptr, &src, Rect(0, 0, 1, 1)}, c.path);
    EXPECT_EQ(dst.GetPixel(0, 0), c.want) << c.what << (c.path == P ? " plain" : " MMX") << std::hex << " got "
                                          << dst.GetPixel(0, 0);
  }
}

// ---- Geometry -------------------------------------------------------------------

// An affine map from texture space to the destination: (u, v) goes to
// (u * m00 + v * m10 + ox, u * m01 + v * m11 + oy).
struct Affine {
  double m00, m01, m10, m11, ox, oy;

  CIntPoint Map(double u, double v) const { return Fx(u * m00 + v * m10 + ox, u * m01 + v * m11 + oy); }
  // Inverts the map by Cramer's rule, so the determinant must not be zero. For the mirror {-1, 0,
  // 0, 1, 60, 4} the point (50.5, 10.5) becomes (-9.5, 6.5) after the offset, and dividing by det
  // = -1 gives u = 9.5, v = 6.5.
  void Back(double x, double y, double& u, double& v) const {
    const double det = m00 * m11 - m01 * m10;
    x -= ox;
    y -= oy;
    u = (x * m11 - y * m10) / det;
    v = (y * m00 - x * m01) / det;
  }
};

// Turns about the texture's origin, scales, then moves that origin to (ox, oy). At 90 degrees and
// scale 1 the texture point (1, 0) goes one row down.
Affine Rotation(double degrees, double scale, double ox, double oy) {
  const double r = degrees * std::numbers::pi / 180.0, c = std::cos(r) * scale, s = std::sin(r) * scale;
  return Affine{c, s, -s, c, ox, oy};
}

// The texture corners are the picture's own, in the same order as the mapped ones. The result
// holds pointers to dst, src and clip, so all three must outlive it.
AffineSpanParams ParamsFor(CImage32& dst, const CImage32& src, const Affine& m, const CIntRect* clip) {
  const double w = src.GetWidth(), h = src.GetHeight();
  return AffineSpanParams{&dst, {m.Map(0, 0), m.Map(w, 0), m.Map(w, h), m.Map(0, h)}, clip, &src, Rect(0, 0, w, h)};
}

// Maps each destination pixel centre back into the texture: inside it the
// texel under it is drawn, outside nothing. Pixels whose centre lies within a
// hair of a texel boundary or of the shape's edge may go either way after
// fixed-point rounding and are not compared.
void ExpectMappedBack(const CImage32& got, const std::vector<u32>& before, const CImage32& src, const Affine& m,
                      const std::function<test::AffineExpected(u32 s, u32 d)>& apply, const std::string& what) {
  // Measured in texels. It is far wider than one 16.16 step, which leaves room for rounding that
  // builds up along a span.
  constexpr double kHair = 0.01;
  int compared = 0, failures = 0;
  for (int32_t y = 0; y < got.GetHeight() && failures < 3; ++y) {
    for (int32_t x = 0; x < got.GetWidth() && failures < 3; ++x) {
      double u = 0, v = 0;
      // The half steps aim at pixel centres, the points that decide which texel a pixel shows.
      m.Back(x + 0.5, y + 0.5, u, v);
      const auto nearInteger = [](double t) { return std::abs(t - std::round(t)) < kHair; };
      if (nearInteger(u) || nearInteger(v)) continue;
      const u32 d = before[size_t(y) * got.GetWidth() + x];
      const bool inside = u > 0 && v > 0 && u < src.GetWidth() && v < src.GetHeight();
      // Outside the shape the whole old pixel is expected, alpha included, so stray drawing is
      // caught as well as wrong colours.
      const test::AffineExpected want =
          inside ? apply(src.GetPixel(int32_t(u), int32_t(v)), d) : test::AffineExpected{d, test::kWhole};
      ++compared;
      if ((got.GetPixel(x, y) & want.mask) != (want.pixel & want.mask)) {
        ++failures;
        ADD_FAILURE() << what << " at " << x << "," << y << std::hex << " got " << got.GetPixel(x, y) << " want "
                      << want.pixel;
      }
    }
  }
  // Skipped pixels prove nothing, so more than half of the picture must really have been compared.
  // It also fails if the loops broke off early.
  EXPECT_GT(compared, got.GetWidth() * got.GetHeight() / 2) << what;
}

TEST(AffineSpanKernelsTest, RotatedShearedAndMirroredDrawingMapsEachPixelBack) {
  // The seed is fixed, so the generator gives the same sequence on every run.
  std::mt19937 rng(77);
  const Affine maps[] = {Rotation(30, 1.0, 40, 2), Rotation(-75, 1.7, 30, 60), Rotation(180, 0.6, 70, 50),
                         Affine{1.2, 0.3, 0.9, 1.1, 5, 3},    // shear
                         Affine{-1.0, 0.0, 0.0, 1.0, 60, 4},  // mirror
                         Affine{0.4, -1.3, 1.5, 0.2, 10, 70}};
  for (const Affine& m : maps) {
    CImage32 src;
    LoadPixels(src, 37, 29, RandomPixels(rng, 37 * 29), true);
    // One background serves all modes and result sets of this map; each draws on its own copy.
    const std::vector<u32> before = RandomPixels(rng, 81 * 77);
    for (KernelMode mode : {KernelMode::Normal, KernelMode::Add, KernelMode::Overlay}) {
      for (const ResultSet& set : kSets) {
        CImage32 dst;
        LoadPixels(dst, 81, 77, before);
        AffineBlitRows(mode, KernelCase::AlphaOpacity, ParamsFor(dst, src, m, nullptr), 200, set.path, set.build);
        ExpectMappedBack(dst, before, src, m,
                         [&](u32 s, u32 d) { return test::ExpectedNearest(mode, KernelCase::AlphaOpacity, set.Mmx(), s, d, 200); },
                         Describe(mode, KernelCase::AlphaOpacity, set, 200));
      }
    }
  }
}

// The bilinear reference, worked out one pixel at a time from the span table's
// positions: taps at (u - 0x7FFF) >> 16 clamped at the edges, 8-bit weights.
void ExpectBilinear(const CImage32& got, const std::vector<u32>& before, const CImage32& src, const AffineSpanParams& p,
                    KernelCase c, int o, bool mmx, const std::string& what) {
  // Starts from the old picture, so pixels that no span reaches are expected to keep their value.
  std::vector<u32> want = before;
  const int32_t w = src.GetWidth(), h = src.GetHeight();
  CIntRect clip = got.GetRect();
  // The spans are cut to the part of the caller's clip that lies inside the destination, which
  // also keeps the index into want in range.
  if (p.clip) IntersectIntRects(clip, clip, *p.clip);
  int32_t first = 0, last = 0;
  // The rows first to last are both included. GetSpanTextured is given no corners and reads what
  // this call left behind, so no other table may be built before the loop ends. As the positions
  // come from the table, this checks the sampling and blending at those positions, not the
  // geometry.
  BuildSpanTableTextured(clip, p.corners, p.texture, first, last);
  for (int32_t row = first; row <= last; ++row) {
    SpanRun run;
    SpanTexture t;
    if (!GetSpanTextured(row, clip, run, t)) continue;
    for (int32_t i = 0; i < run.count; ++i) {
      // 64 bits keep i * du from overflowing. The offset puts weight 0 at texel centres: u =
      // 0x8000 becomes 1, column 0 with weight 0, while u = 0x10000 becomes 0x8001, halfway
      // between columns 0 and 1.
      const int64_t u = int64_t(t.u) + int64_t(i) * t.du - 0x7FFF, v = int64_t(t.v) + int64_t(i) * t.dv - 0x7FFF;
      // The shift rounds down, so a position just left of the first texel centre gives column -1
      // and not 0.
      const int64_t col = u >> 16, r = v >> 16;
      if (col < -1 || col > w - 1 || r < -1 || r > h - 1) continue;  // not drawn: beyond the clamped taps
      // At column -1 both taps fall on column 0, and at column w - 1 both fall on the last one.
      // The weights then cancel out and the edge texel comes through unchanged.
      const int32_t left = int32_t(col < 0 ? col + 1 : col), right = int32_t(col + 1 >= w ? col : col + 1);
      const int32_t top = int32_t(r < 0 ? r + 1 : r), bottom = int32_t(r + 1 >= h ? r : r + 1);
      const u32 sample = test::ExpectedSample(mmx, src.GetPixel(left, top), src.GetPixel(right, top), src.GetPixel(left, bottom),
                                              src.GetPixel(right, bottom), int((u >> 8) & 0xFF), int((v >> 8) & 0xFF));
      // Taken by reference: the old value goes in as the destination pixel and the blended one
      // replaces it.
      u32& d = want[size_t(row) * got.GetWidth() + run.x0 + i];
      d = test::ExpectedSmooth(c, mmx, sample, d, o);
    }
  }
  EXPECT_EQ(PixelsOf(got), want) << what;
}

TEST(AffineSpanKernelsTest, BilinearSamplingFollowsThePartOnRotatedPictures) {
  std::mt19937 rng(5);
  const CIntRect clip{3, 1, 60, 55};
  for (int shape = 0; shape < 6; ++shape) {
    // From 1 by 1 up to 19 by 13 texels. Very small sources make the clamped edge taps a large
    // share of what is drawn.
    const int32_t w = 1 + int32_t(rng() % 19), h = 1 + int32_t(rng() % 13);
    CImage32 src;
    LoadPixels(src, w, h, RandomPixels(rng, size_t(w) * h), true);
    const Affine m = Rotation(double(rng() % 360), 0.5 + (rng() % 100) / 30.0, 30, 25);
    const std::vector<u32> before = RandomPixels(rng, 63 * 59);
    for (KernelCase c : kCases) {
      for (const ResultSet& set : kSets) {
        CImage32 dst;
        LoadPixels(dst, 63, 59, before);
        // The same parameters feed the kernel and the reference, so both work from identical
        // fixed-point corners and the same clip.
        const AffineSpanParams p = ParamsFor(dst, src, m, &clip);
        AffineBlitSmoothRows(c, p, 100, set.path, set.build);
        ExpectBilinear(dst, before, src, p, c, 100, set.Mmx(), Describe(KernelMode::Normal, c, set, 100) + " smooth");
      }
    }
  }
}

TEST(AffineSpanKernelsTest, OnePixelWideSourceSamplesItsOnlyColumn) {
  CImage32 src, dst;
  LoadPixels(src, 1, 2, {0xFF102030, 0xFF405060});
  LoadPixels(dst, 8, 8, std::vector<u32>(64, 0));
  // Stretched 8 times across: every column samples the single source column.
  AffineBlitSmoothRows(KernelCase::Opaque, AffineSpanParams{&dst, Rect(0, 0, 8, 8), nullptr, &src, Rect(0, 0, 1, 2)}, 255,
                       KernelPath::Mmx, LaneBuild::Vector);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 1; x < 8; ++x) EXPECT_EQ(dst.GetPixel(x, y), dst.GetPixel(0, y)) << x << "," << y;
  }
  // A row is a quarter texel high. The first row's centre is at v = 0.125, above the first texel
  // centre, so both taps are clamped to row 0; the last, at 1.875, takes both from row 1. Equal
  // taps return the texel exactly.
  EXPECT_EQ(dst.GetPixel(0, 0), 0xFF102030u);
  EXPECT_EQ(dst.GetPixel(0, 7), 0xFF405060u);
}

// ---- Spans clamped to the source ------------------------------------------------

TEST(AffineSpanKernelsTest, TexelsOutsideTheSourceAreNeverReadOrDrawn) {
  CImage32 src;
  // White over a zero destination makes every drawn pixel non-zero, even in the plain bilinear
  // set, which clears the alpha byte.
  LoadPixels(src, 4, 3, std::vector<u32>(12, 0xFFFFFFFF));
  for (bool bilinear : {false, true}) {
    for (const ResultSet& set : kSets) {
      CImage32 dst;
      LoadPixels(dst, 20, 20, std::vector<u32>(400, 0));
      // The texture reaches 3 texels beyond the picture on every side, one
      // destination pixel per texel, placed at (5, 5).
      const AffineSpanParams p{&dst, Rect(5, 5, 15, 14), nullptr, &src, Rect(-3, -3, 7, 6)};
      if (bilinear) {
        AffineBlitSmoothRows(KernelCase::Opaque, p, 255, set.path, set.build);
      } else {
        AffineBlitRows(KernelMode::Normal, KernelCase::Opaque, p, 255, set.path, set.build);
      }
      // Nearest: the texels 0..3 and 0..2 land on columns 8..11 and rows 8..10.
      // Bilinear: the column and row left of and above them still have clamped taps.
      const CIntRect drawn = bilinear ? CIntRect{7, 7, 12, 11} : CIntRect{8, 8, 12, 11};
      for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
          EXPECT_EQ(dst.GetPixel(x, y) != 0, drawn.Contains(x, y)) << set.name << (bilinear ? " bilinear " : " nearest ") << x << "," << y;
        }
      }
    }
  }
}

TEST(AffineSpanKernelsTest, WideSourcesAreAddressedWholly) {
  // Columns beyond 8191 (the reach of 16-bit texel offsets) and a mirror.
  const int32_t w = 9000;
  std::vector<u32> pixels(size_t(w) * 2);
  // The multiplier is odd, so all 18000 values differ and a texel fetched from the wrong place
  // shows up.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = u32(i * 2654435761u);
  CImage32 src;
  LoadPixels(src, w, 2, pixels);
  for (const ResultSet& set : kSets) {
    CImage32 dst;
    LoadPixels(dst, 64, 2, std::vector<u32>(128, 0));
    // Destination column x shows source column 8999 - x.
    AffineBlitRows(KernelMode::Add, KernelCase::Opaque,
                   AffineSpanParams{&dst, Rect(0, 0, 64, 2), nullptr, &src, Rect(9000, 0, 8936, 2)}, 255, set.path, set.build);
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 64; ++x) {
        // Adding to 0 returns the source colour, so the check is really about the address. Add
        // compares every bit, which is why the mask can be left out.
        const u32 want = test::ExpectedNearest(KernelMode::Add, KernelCase::Opaque, set.Mmx(), src.GetPixel(w - 1 - x, y), 0, 255).pixel;
        ASSERT_EQ(dst.GetPixel(x, y), want) << set.name << " " << x << "," << y;
      }
    }
  }
}

// ---- Vector code against its lane model ---------------------------------------------

// Random shapes over odd-sized pictures with clips, so that spans start at
// any alignment and end with any remainder.
TEST(AffineSpanKernelsTest, VectorCodeMatchesItsModelOnRandomPictures) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 40; ++round) {
    const int32_t dw = 17 + int32_t(rng() % 60), dh = 9 + int32_t(rng() % 40);
    const int32_t sw = 1 + int32_t(rng() % 40), sh = 1 + int32_t(rng() % 30);
    CImage32 src;
    LoadPixels(src, sw, sh, RandomPixels(rng, size_t(sw) * sh), true);
    const std::vector<u32> before = RandomPixels(rng, size_t(dw) * dh);
    // Each coefficient lies between about -2.2 and 2.2. The map may be flat or singular; that does
    // no harm to this test, as it never maps back.
    const Affine m{(int(rng() % 400) - 200) / 90.0, (int(rng() % 400) - 200) / 90.0, (int(rng() % 400) - 200) / 90.0,
                   (int(rng() % 400) - 200) / 90.0, double(rng() % 40), double(rng() % 30)};
    // At least 17 - 6 - 6 = 5 columns and 9 - 4 - 4 = 1 row remain, so the clip is never empty.
    const CIntRect clip{int32_t(rng() % 7), int32_t(rng() % 5), dw - int32_t(rng() % 7), dh - int32_t(rng() % 5)};
    const int o = int(rng() % 256);
    // Draws the same thing twice from the same background, changing just the build. Whole pixels
    // are compared, so this also covers the MMX alpha bytes that the reference masks out as
    // by-products.
    const auto check = [&](const std::function<void(const AffineSpanParams&, LaneBuild)>& draw, const std::string& what) {
      CImage32 vec, emu;
      LoadPixels(vec, dw, dh, before);
      LoadPixels(emu, dw, dh, before);
      draw(ParamsFor(vec, src, m, &clip), LaneBuild::Vector);
      draw(ParamsFor(emu, src, m, &clip), LaneBuild::Emulated);
      EXPECT_EQ(PixelsOf(vec), PixelsOf(emu)) << what << " round " << round;
    };
    for (KernelMode mode : kModes) {
      for (KernelCase c : kCases) {
        check([&](const AffineSpanParams& p, LaneBuild b) { AffineBlitRows(mode, c, p, o, KernelPath::Mmx, b); },
              Describe(mode, c, kSets[1], o));
      }
    }
    for (KernelCase c : kCases) {
      check([&](const AffineSpanParams& p, LaneBuild b) { AffineBlitSmoothRows(c, p, o, KernelPath::Mmx, b); }, "smooth");
    }
    // Serves as both tint and fill colour. The tint gets its alpha forced to 255, while the fills
    // keep the random alpha, which most of them use as their strength.
    const u32 color = u32(rng());
    for (bool alpha : {false, true}) {
      check([&](const AffineSpanParams& p, LaneBuild b) { AffineBlitTintedRows(alpha, p, color | 0xFF000000, KernelPath::Mmx, b); },
            "tinted");
    }
    for (AffineFill fill : kFills) {
      // These ask for the SSE path, which the fill table test does not run because its list of
      // result sets has no such entry.
      check([&](const AffineSpanParams& p, LaneBuild b) {
        AffineFillRows(fill, AffineFillParams{p.destination, p.corners, p.clip}, color, KernelPath::Sse, b);
      }, "fill " + std::to_string(int(fill)));
    }
    if (HasFailure()) return;
  }
}

// ---- Named kernels ------------------------------------------------------------------

struct SwitchesRestorer {
  KernelSwitches saved = GetKernelSwitches();
  ~SwitchesRestorer() {
    GetKernelSwitches() = saved;
    CCpuInfo::SetFeatureMaskForTest(0);
  }
};

TEST(AffineSpanKernelsTest, NamedKernelsTakeTheResultSetOfTheSwitchesAndProcessor) {
  const SwitchesRestorer restore;
  // Opacity 128 over d_A = 0x40: the plain set writes alpha 0, the MMX set keeps it.
  const auto draw = []() {
    CImage32 dst, src;
    LoadPixels(dst, 2, 2, std::vector<u32>(4, 0x40000000));
    LoadPixels(src, 2, 2, std::vector<u32>(4, 0xFFFFFFFF));
    AffineBlitNormalOpacity(AffineSpanParams{&dst, Rect(0, 0, 2, 2), nullptr, &src, Rect(0, 0, 2, 2)}, 128);
    return dst.GetPixel(1, 1);
  };
  GetKernelSwitches() = KernelSwitches{true, true};
  EXPECT_EQ(draw(), 0x407F7F7Fu);
  GetKernelSwitches() = KernelSwitches{false, true};
  EXPECT_EQ(draw(), 0x007F7F7Fu);
  // The switches are turned back on first, so that the plain result below can come only from the
  // feature mask.
  GetKernelSwitches() = KernelSwitches{true, true};
  CCpuInfo::SetFeatureMaskForTest(CCpuInfo::kMmx);
  EXPECT_EQ(draw(), 0x007F7F7Fu);
}

// The three fills run on the same picture and each check builds on the one before.
TEST(AffineSpanKernelsTest, NamedFillsAndOpaqueForms) {
  CImage32 image;
  LoadPixels(image, 4, 1, std::vector<u32>(4, 0xFF646464));
  const AffineFillParams p{&image, Rect(0, 0, 4, 1), nullptr};
  // The colour passed in has alpha 0, so without the forced alpha nothing would be added. The
  // destination's own alpha stays 0xFF.
  AffineFillAddOpaque(p, 0x00101010);  // alpha forced to 255: 100 + (16 * 255) >> 8
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF737373u);
  AffineFillSub(p, 0x00FFFFFF);  // alpha 0 subtracts nothing
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF737373u);
  // Stores the colour as it is, alpha byte included, without mixing. The last column is read to
  // see that the fill reaches the far edge.
  AffineFillNormal(p, 0x12345678);
  EXPECT_EQ(image.GetPixel(3, 0), 0x12345678u);
}

TEST(AffineSpanKernelsTest, NothingIsDrawnWithoutPicturesOrOutsideTheClip) {
  CImage32 src, dst, empty;
  LoadPixels(src, 2, 2, std::vector<u32>(4, 0xFFFFFFFF));
  LoadPixels(dst, 4, 4, std::vector<u32>(16, 0));
  // Lies wholly outside the 4 by 4 destination, so no span can survive the clipping.
  const CIntRect away{10, 10, 20, 20};
  AffineBlitNormal(AffineSpanParams{&dst, Rect(0, 0, 4, 4), &away, &src, Rect(0, 0, 2, 2)});
  // A default-constructed picture stands for a missing source, and in the next two calls for a
  // missing destination. Those two have no pixels to inspect, so they test just that the calls
  // return.
  AffineBlitNormal(AffineSpanParams{&dst, Rect(0, 0, 4, 4), nullptr, &empty, Rect(0, 0, 2, 2)});
  AffineBlitNormal(AffineSpanParams{&empty, Rect(0, 0, 4, 4), nullptr, &src, Rect(0, 0, 2, 2)});
  AffineFillNormal(AffineFillParams{&empty, Rect(0, 0, 4, 4), nullptr}, 0xFFFFFFFF);
  // One check at the end is enough, since a white pixel left by either call on dst would still be
  // there.
  EXPECT_EQ(PixelsOf(dst), std::vector<u32>(16, 0));
}

}  // namespace
}  // namespace kvq
