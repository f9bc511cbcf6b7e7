/*
 * Checks which pixels the generic blend loops visit, in what order and with what strength, apart
 * from any blend formula. Recording operators log each call without drawing, and the log is
 * compared with a list built by plain loops, so a missing, extra or reordered call fails. Other
 * tests run Normal at full strength, which copies the sample, and compare the picture with the one
 * the matching kernel draws. Those kernel comparisons depend on the global kernel switches, which
 * some tests set and must restore.
 */
#include "graphics/blend_loops.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/affine_span_kernels.h"
#include "graphics/blend_op.h"
#include "graphics/blit_kernels.h"
#include "graphics/blit_setup.h"
#include "graphics/image32.h"
#include "graphics/kernel_path.h"
#include "tests/support/kernel_pictures.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

// One operator call: the destination pixel, the source pixel(s) and the
// strength (255 for the full form).
struct Call {
  int x, y;
  u32 first, second;
  int strength;
  bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << "(" << c.x << "," << c.y << " " << std::hex << c.first << " " << c.second << std::dec << " k"
            << c.strength << ")";
}

// Turns the destination pointer of each operator call back into a column and row. It holds the
// picture by reference, so the picture must outlive it and must not be created anew in between.
// The list is mutable because the operators' blend methods are const.
class Recorder {
 public:
  explicit Recorder(const CImage32& dst) : m_dst(dst) {}
  void Record(const u32* d, u32 first, u32 second, int strength) const {
    // Assumes rows that follow each other without padding and a pointer inside the picture. In a
    // picture 8 wide, offset 19 is column 3 of row 2.
    const std::ptrdiff_t at = d - m_dst.GetPixels();
    m_calls.push_back({int(at % m_dst.GetWidth()), int(at / m_dst.GetWidth()), first, second, strength});
  }
  std::vector<Call>& calls() const { return m_calls; }

 private:
  const CImage32& m_dst;
  mutable std::vector<Call> m_calls;
};

// Both entry points write to one list, so a test sees their calls in the order made. The full form
// is logged as 255, and the second pixel as 0 because there is none.
class RecordingOp : public CBlendOp, public Recorder {
 public:
  using Recorder::Recorder;
  void BlendAlpha(u32* d, const u32* s, int k) const override { Record(d, *s, 0, k); }
  void BlendOpaque(u32* d, const u32* s) const override { Record(d, *s, 0, 255); }
};

class RecordingCrossOp : public CCrossBlendOp, public Recorder {
 public:
  using Recorder::Recorder;
  // A two-source operator receives no strength, so 0 fills the field, and expected calls must use
  // 0 too.
  void Blend(u32* d, const u32* a, const u32* b) const override { Record(d, *a, *b, 0); }
};

// The strength is the source pixel's alpha byte.
class AlphaByte : public CAlphaSource {
 public:
  int GetAlpha(const u32*, const u32* s) const override { return int(*s >> 24); }
};

// Pixels that name their picture, column and row.
void MakeNamed(CImage32& image, int w, int h, u32 tag) {
  // Column and row take one byte each, which keeps the values distinct up to 256 by 256. Column 1,
  // row 2 under tag 0xA is 0x0A0201.
  image.Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.GetRow(y)[x] = tag << 16 | u32(y) << 8 | u32(x);
}

using test::PixelsOf;

TEST(BlendLoopsTest, TranslationAppliesTheRuleToEachPlacedPixelInOrder) {
  CImage32 src, dst;
  src.Create(5, 4);
  const int alphas[] = {255, 0, 128, 1, 254};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) src.GetRow(y)[x] = u32(alphas[(x + y) % 5]) << 24 | u32(y) << 8 | u32(x);
  dst.Create(8, 6);
  RecordingOp op(dst);
  const CIntRect srcRect{1, 0, 5, 4}, clip{0, 0, 8, 5};
  // The rect starts at source column 1 and is placed at x = -1, so that column is cut and
  // destination x = 0 shows source column 2. The clip ends at row 5, which drops the last source
  // row.
  BlendTranslateGeneric(AlphaByte(), op, dst, -1, 2, &clip, src, &srcRect);
  std::vector<Call> want;
  for (int y = 2; y < 5; ++y) {
    for (int x = 0; x < 3; ++x) {
      const u32 s = src.GetPixel(x + 2, y - 2);
      // A pixel of alpha 0 must cause no call at all, not a call of strength 0.
      if (s >> 24) want.push_back({x, y, s, 0, int(s >> 24)});
    }
  }
  EXPECT_EQ(op.calls(), want);
}

TEST(BlendLoopsTest, StretchesPickThePixelsOfTheKernels) {
  CImage32 src, kernel, loop;
  MakeNamed(src, 7, 5, 0xFF);
  kernel.CreateFilled(20, 16, 0);
  loop.CreateFilled(20, 16, 0);
  const CDoubleRect area{-1.5, 0.25, 18.5, 14.0};
  const CIntRect srcRect{1, 1, 7, 5}, clip{0, 0, 19, 15};
  StretchImage(kernel, &area, src, &srcRect, &clip);
  // The area has fractional edges and begins left of the picture, so the sampling must start from
  // the uncut area. Shifting it to the clipped edge would pick other source columns than the
  // kernel does.
  BlendStretchGeneric(GetAlphaSource(false, 255), GetBlendOp(kBlendNormal), loop, &area, &clip, src, &srcRect);
  EXPECT_EQ(PixelsOf(loop), PixelsOf(kernel));

  // On whole pixels at the source's size the stretch is the translation.
  CImage32 translated;
  translated.CreateFilled(20, 16, 0);
  const CDoubleRect same{3, 2, 10, 7};
  // Draws over the first stretch, which is why only the 7 by 5 target is compared below.
  BlendStretchGeneric(GetAlphaSource(false, 255), GetBlendOp(kBlendNormal), loop, &same, nullptr, src, nullptr);
  BlendTranslateGeneric(GetAlphaSource(false, 255), GetBlendOp(kBlendNormal), translated, 3, 2, nullptr, src,
                        nullptr);
  for (int y = 2; y < 7; ++y)
    for (int x = 3; x < 10; ++x) EXPECT_EQ(loop.GetPixel(x, y), translated.GetPixel(x, y));
}

// Normal at full strength copies the sample: the plain bilinear kernel.
TEST(BlendLoopsTest, SmoothStretchSamplesLikeThePlainBilinearKernel) {
  CImage32 src, kernel, loop;
  src.Create(6, 5);
  // The multiplier spreads the index over all four bytes, so neighbouring samples differ in each
  // channel and a wrong weight shows.
  for (int i = 0; i < 30; ++i) src.GetPixels()[i] = 0x9E3779B9u * u32(i + 1);
  kernel.CreateFilled(17, 13, 0);
  loop.CreateFilled(17, 13, 0);
  const CDoubleRect area{0.5, -1.0, 16.25, 12.5};
  const CIntRect srcRect{1, 0, 5, 4};
  const KernelSwitches saved = GetKernelSwitches();
  // Selects the plain kernel as the reference. The switches are global, so they are put back right
  // after the call, before anything else draws.
  GetKernelSwitches().IsUseMMX = false;
  StretchImageSmooth(kernel, &area, src, &srcRect, nullptr);
  GetKernelSwitches() = saved;
  BlendStretchSmoothGeneric(GetAlphaSource(false, 255), GetBlendOp(kBlendNormal), loop, &area, nullptr, src,
                            &srcRect);
  EXPECT_EQ(PixelsOf(loop), PixelsOf(kernel));
}

TEST(BlendLoopsTest, FillRectTakesTheColoursAlphaAsStrength) {
  CImage32 dst;
  dst.Create(6, 5);
  const CIntRect rect{-2, 1, 4, 9}, clip{1, 0, 6, 3};
  struct Case {
    u32 color;
    int strength;
  };
  for (const Case& c : {Case{0xFF123456, 255}, Case{0x64123456, 100}, Case{0x00123456, 0}}) {
    RecordingOp op(dst);
    FillRectGeneric(op, dst, rect, &clip, c.color);
    std::vector<Call> want;
    // Rect, clip and picture meet in columns 1 to 3 and rows 1 to 2. A colour of strength 0
    // expects an empty list. The colour's alpha byte is removed from the pixel once it has become
    // the strength.
    for (int y = 1; y < 3 && c.strength; ++y)
      for (int x = 1; x < 4; ++x) want.push_back({x, y, 0x123456, 0, c.strength});
    EXPECT_EQ(op.calls(), want) << std::hex << c.color;
  }
}

TEST(BlendLoopsTest, ColorRuleThreshold) {
  CImage32 rule, dst;
  rule.Create(3, 1);
  rule.GetRow(0)[0] = 0;
  rule.GetRow(0)[1] = 128;
  rule.GetRow(0)[2] = 255;
  dst.Create(3, 1);
  {
    // Progress 0: every rule value is drawn at the colour's strength.
    RecordingOp op(dst);
    ColorRuleTranslateGeneric(op, dst, 0, 0, nullptr, 0xC8ABCDEF, rule, nullptr, 255, 0.0);
    EXPECT_EQ(op.calls(), (std::vector<Call>{{0, 0, 0xABCDEF, 0, 200}, {1, 0, 0xABCDEF, 0, 200},
                                             {2, 0, 0xABCDEF, 0, 200}}));
  }
  {
    // W = 255 at 0.5: step 257, offset 127. r = 0 hidden; r = 128: level
    // (32896 - 127) >> 8 = 128, k = (129 * 200) >> 8 = 100; r = 255 full.
    RecordingOp op(dst);
    // The level is raised by one before it scales the strength so that a full level loses nothing:
    // (256 x 200) >> 8 = 200, where 255 would give 199.
    ColorRuleTranslateGeneric(op, dst, 0, 0, nullptr, 0xC8ABCDEF, rule, nullptr, 255, 0.5);
    EXPECT_EQ(op.calls(), (std::vector<Call>{{1, 0, 0xABCDEF, 0, 100}, {2, 0, 0xABCDEF, 0, 200}}));
  }
  {
    RecordingOp op(dst);
    // Progress 0 lets all rule values through, so only the colour's own alpha of 0 can suppress
    // the calls.
    ColorRuleTranslateGeneric(op, dst, 0, 0, nullptr, 0x00ABCDEF, rule, nullptr, 255, 0.0);
    EXPECT_TRUE(op.calls().empty());
  }
}

TEST(BlendLoopsTest, CrossTranslationPairsPixelsWhereBothLie) {
  CImage32 a, b, dst;
  MakeNamed(a, 6, 5, 0xA);
  MakeNamed(b, 3, 3, 0xB);
  dst.Create(8, 8);
  RecordingCrossOp op(dst);
  const CIntRect srcRect{1, 1, 6, 5};
  // The rect's corner (1, 1) lands on (1, 1), so A's pixels keep their coordinates, while B is
  // shifted by (2, 3). They overlap in columns 2 to 4 and rows 3 to 4.
  CrossTranslateGeneric(op, dst, 1, 1, nullptr, a, &srcRect, b, 2, 3);
  std::vector<Call> want;
  for (int y = 3; y < 5; ++y) {  // A covers rows 1..4, B rows 3..5
    for (int x = 2; x < 5; ++x) want.push_back({x, y, a.GetPixel(x, y), b.GetPixel(x - 2, y - 3), 0});
  }
  EXPECT_EQ(op.calls(), want);
}

// A 4 by 4 rect onto 8 by 8 with a B of 2 by 3: the rect is cut to 2 by 3,
// the area to 4 by 6, and A's pixel (c, r) meets B's pixel (c, r).
TEST(BlendLoopsTest, CrossStretchCutsToTheSecondPicture) {
  CImage32 a, b, dst;
  MakeNamed(a, 4, 4, 0xA);
  MakeNamed(b, 2, 3, 0xB);
  dst.Create(8, 8);
  RecordingCrossOp op(dst);
  const CDoubleRect area{0, 0, 8, 8};
  // The area must shrink in the same proportion as the rect, keeping the scale of 2. If only the
  // rect were cut, B would be stretched over the whole 8 by 8.
  CrossStretchGeneric(op, dst, &area, nullptr, a, nullptr, b);
  std::vector<Call> want;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) want.push_back({x, y, a.GetPixel(x / 2, y / 2), b.GetPixel(x / 2, y / 2), 0});
  EXPECT_EQ(op.calls(), want);

  RecordingCrossOp smooth(dst);
  const CDoubleRect whole{0, 0, 4, 4};  // cut to 2 by 3: scale 1
  // At scale 1 the samples fall on whole pixels, so the bilinear loop must pass both pictures'
  // values unmixed.
  CrossStretchSmoothGeneric(smooth, dst, &whole, nullptr, a, nullptr, b);
  std::vector<Call> exact;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) exact.push_back({x, y, a.GetPixel(x, y), b.GetPixel(x, y), 0});
  EXPECT_EQ(smooth.calls(), exact);
}

// ---- Affine loops -------------------------------------------------------------

CIntPoint FxPoint(double x, double y) { return {int32_t(x * 65536), int32_t(y * 65536)}; }

// Corners run clockwise from the top left. Destination and texture quads are matched corner by
// corner, so both need this order.
FixedQuad FxRect(double left, double top, double right, double bottom) {
  return FixedQuad{FxPoint(left, top), FxPoint(right, top), FxPoint(right, bottom), FxPoint(left, bottom)};
}

// A picture of 9 by 7 turned by about 30 degrees, partly outside a 24 by 20
// destination, its texture reaching one texel past the picture's right edge.
AffineSpanParams Rotated(CImage32& dst, const CImage32& src) {
  // The result points at both pictures and does not own them, so they must live until the loop has
  // run. The fourth corner completes a parallelogram: 6.3 + 15.1 - 21.7 = -0.3.
  return AffineSpanParams{&dst, {FxPoint(6.3, -1.2), FxPoint(21.7, 7.9), FxPoint(15.1, 19.6), FxPoint(-0.3, 10.5)}, nullptr, &src,
                          FxRect(0, 0, 10, 7)};
}

void FillSeeded(CImage32& image, int w, int h, u32 seed) {
  image.Create(w, h);
  for (int i = 0; i < w * h; ++i) image.GetPixels()[i] = (seed + u32(i)) * 0x9E3779B9u;
}

std::vector<u32> Colours(const CImage32& image) {
  std::vector<u32> out = PixelsOf(image);
  // Drops the alpha byte for comparisons where the two sides have to agree in colour only.
  for (u32& p : out) p &= 0xFFFFFF;
  return out;
}

// Keeps the global switches on the plain kernels for one scope and restores them even when an
// assertion leaves the test early. It needs a named variable, since a temporary would restore them
// at once.
class PinnedPlain {
 public:
  PinnedPlain() : m_saved(GetKernelSwitches()) { GetKernelSwitches().IsUseMMX = false; }
  ~PinnedPlain() { GetKernelSwitches() = m_saved; }

 private:
  KernelSwitches m_saved;
};

// Normal at full strength copies each texel, as the affine kernels do; the
// bilinear and tinted loops give the plain kernels' colours.
TEST(BlendLoopsTest, AffineLoopsDrawLikeTheAffineKernels) {
  const PinnedPlain plain;
  CImage32 src, kernel, loop;
  FillSeeded(src, 9, 7, 1);
  const CBlendOp& normal = GetBlendOp(kBlendNormal);
  const CAlphaSource& full = GetAlphaSource(false, 255);

  // Both destinations start with the same varied background, so the comparison also catches a
  // pixel drawn outside the quad or left out inside it. They are refilled before each pair because
  // the previous pair drew over them.
  FillSeeded(kernel, 24, 20, 2);
  FillSeeded(loop, 24, 20, 2);
  AffineBlitNormal(Rotated(kernel, src));
  BlendAffineGeneric(full, normal, Rotated(loop, src));
  EXPECT_EQ(PixelsOf(loop), PixelsOf(kernel));

  FillSeeded(kernel, 24, 20, 2);
  FillSeeded(loop, 24, 20, 2);
  AffineBlitNormalSmooth(Rotated(kernel, src));
  BlendAffineSmoothGeneric(full, normal, Rotated(loop, src), nullptr);
  EXPECT_EQ(Colours(loop), Colours(kernel));

  FillSeeded(kernel, 24, 20, 2);
  FillSeeded(loop, 24, 20, 2);
  AffineBlitNormalTinted(Rotated(kernel, src), 0xFF80C040);
  BlendAffineTintedGeneric(normal, full, Rotated(loop, src), 0xFF80C040);
  EXPECT_EQ(Colours(loop), Colours(kernel));
}

TEST(BlendLoopsTest, AffineSmoothClampsAtTheClampRect) {
  // Green inside (1, 1, 5, 4), red around it.
  CImage32 src, dst;
  src.CreateFilled(6, 5, 0xFFFF0000);
  const CIntRect inner{1, 1, 5, 4};
  src.Fill(0xFF00FF00, &inner);
  dst.CreateFilled(30, 20, 0);
  AffineSpanParams p{&dst, FxRect(0, 0, 30, 20), nullptr, &src, FxRect(1, 1, 5, 4)};
  // The first destination pixel samples at 1 + 0.5 x 4 / 30 = 1.07, left of the texel centre at
  // 1.5, so its neighbour would be the red column 0. With the clamp, all 600 pixels stay pure
  // green.
  BlendAffineSmoothGeneric(GetAlphaSource(false, 255), GetBlendOp(kBlendNormal), p, &inner);
  EXPECT_EQ(PixelsOf(dst), std::vector<u32>(600, 0xFF00FF00));
}

TEST(BlendLoopsTest, AffineSmoothAtATexelCentreTakesTheTexel) {
  CImage32 src, dst;
  FillSeeded(src, 4, 4, 3);
  dst.CreateFilled(1, 1, 0);
  // One destination pixel whose centre maps to the centre of texel (2, 1).
  AffineSpanParams p{&dst, FxRect(0, 0, 1, 1), nullptr, &src, FxRect(2, 1, 3, 2)};
  // The centre (0.5, 0.5) maps to (2.5, 1.5). The loop has to take off half a texel before it
  // splits position and weight, or four texels would be mixed in equal parts.
  BlendAffineSmoothGeneric(GetAlphaSource(false, 255), GetBlendOp(kBlendNormal), p, nullptr);
  EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(2, 1));
}

TEST(BlendLoopsTest, ShadedLoopsScaleByTheInterpolatedColour) {
  CImage32 src, dst;
  src.CreateFilled(4, 4, 0xFF204080);
  dst.Create(8, 8);
  const CornerColors half = {0x80FF8040, 0x80FF8040, 0x80FF8040, 0x80FF8040};
  {
    // Texel colour times (64, 128, 255) >> 8; strength (255 * 128 << 16) >> 24 = 127.
    RecordingOp op(dst);
    AffineSpanParams p{&dst, FxRect(2, 2, 4, 3), nullptr, &src, FxRect(0, 0, 4, 4)};
    BlendAffineShadedGeneric(GetAlphaSource(false, 255), op, p, half);
    // Red is (32 x 255) >> 8 = 31, and green and blue both come to 32. The texel's alpha byte
    // passes through unscaled.
    EXPECT_EQ(op.calls(), (std::vector<Call>{{2, 2, 0xFF1F2020, 0, 127}, {3, 2, 0xFF1F2020, 0, 127}}));
  }
  {
    // Opaque corners at strength 255 stay below the full form.
    RecordingOp op(dst);
    const CornerColors opaque = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    FillSpansShadedGeneric(op, AffineFillParams{&dst, FxRect(0, 0, 8, 8), nullptr}, opaque, 255);
    ASSERT_EQ(op.calls().size(), 64u);
    // Interpolated colours differ from pixel to pixel, so only the strength is checked: (255 x
    // 255) >> 8 = 254.
    for (const Call& c : op.calls()) EXPECT_EQ(c.strength, 254);
  }
  {
    RecordingOp op(dst);
    FillSpansGeneric(op, AffineFillParams{&dst, FxRect(1, 2, 4, 3), nullptr}, 0x40A0B0C0);
    EXPECT_EQ(op.calls(), (std::vector<Call>{{1, 2, 0xA0B0C0, 0, 64}, {2, 2, 0xA0B0C0, 0, 64},
                                             {3, 2, 0xA0B0C0, 0, 64}}));
  }
}

// Texels outside the smaller B draw nothing.
TEST(BlendLoopsTest, CrossAffineDrawsOnlyWhereTheSecondPictureHasPixels) {
  CImage32 a, b, dst;
  MakeNamed(a, 8, 6, 0xA);
  MakeNamed(b, 3, 4, 0xB);
  dst.Create(16, 12);
  RecordingCrossOp op(dst);
  AffineSpanParams p{&dst, FxRect(0, 0, 16, 12), nullptr, &a, FxRect(0, 0, 8, 6)};
  // A is drawn at twice its size, so B's 3 by 4 texels allow calls only in the first 6 columns and
  // 8 rows.
  CrossAffineGeneric(op, p, b);
  std::vector<Call> want;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 6; ++x) want.push_back({x, y, a.GetPixel(x / 2, y / 2), b.GetPixel(x / 2, y / 2), 0});
  EXPECT_EQ(op.calls(), want);

  RecordingCrossOp smooth(dst);
  // The quad covers just B's size at scale 1, so each sample sits on a texel centre and neither
  // picture is mixed with a neighbour.
  AffineSpanParams exact{&dst, FxRect(0, 0, 3, 4), nullptr, &a, FxRect(0, 0, 3, 4)};
  CrossAffineSmoothGeneric(smooth, exact, b);
  std::vector<Call> same;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) same.push_back({x, y, a.GetPixel(x, y), b.GetPixel(x, y), 0});
  EXPECT_EQ(smooth.calls(), same);
}

}  // namespace
}  // namespace kvq
