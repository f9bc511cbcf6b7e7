/*
 * Turns a balloon's region and outline into pixels with alpha. Paint picks the route: shapes of
 * region kind 2 get a radial body and a rim of random strokes or bubbles, and the others get an
 * outline fill with a frame, glow or shadow. Most steps first write coverage, with the colour's
 * alpha as its full value, into a work picture and then transfer it to the balloon's picture
 * together with the colour. The body or a clearing fill comes before any separate rim step,
 * because those rims are combined with what the picture already holds.
 */
#include "text/balloon_painter.h"

#include <algorithm>
#include <cmath>

#include "foundation/angles.h"
#include "foundation/error_box.h"
#include "foundation/mersenne_twister.h"
#include "graphics/image32.h"
#include "graphics/lines.h"
#include "graphics/mask_operations.h"
#include "graphics/region.h"
#include "platform/sjis_utf8.h"
#include "text/balloon_shape_builder.h"

namespace kvq {

namespace {

// Each place that can fail has its own number, so the error tells which work picture could not be
// made.
constexpr int kBalloonPainterFile = 20018;
constexpr int kLineRimEffect = 152;
constexpr int kLineBody = 170;
constexpr int kLineRim = 192;
constexpr int kLineBodyAndRim = 216;
constexpr int kLineGlowFirst = 277;
constexpr int kLineGlowSecond = 280;
constexpr int kLineShadowFirst = 351;
constexpr int kLineShadowSecond = 354;

constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr int kGlowPasses = 8;
constexpr int kShadowPasses = 4;
// About half of 255, put on the region's one-pixel frame after the spread, for the shadow as well
// as the glow.
constexpr uint32_t kGlowEdge = 128;

uint32_t AlphaOf(uint32_t color) {
  return color >> 24;
}

// The factor and steps go to PaintRadialBody; a null rim means the shape has a body only.
struct RadialBody {
  double factor;
  int steps;
  void (CBalloonPainter::*rim)(uint32_t);
};

// Codes 86 to 92; the factors are single-precision constants widened.
const RadialBody kRadialBodies[] = {
    {static_cast<double>(0.9f), 4, &CBalloonPainter::PaintPopUrchinRim},
    {1.0, 3, &CBalloonPainter::PaintHuskyUrchinRim},
    {static_cast<double>(0.65f), 3, &CBalloonPainter::PaintPeakedUrchinRim},
    {static_cast<double>(0.85f), 4, &CBalloonPainter::PaintGasRim},
    {1.0, 4, &CBalloonPainter::PaintUrchinRim},
    {static_cast<double>(0.65f), 4, &CBalloonPainter::PaintBurstRim},
    {1.0, 2, nullptr},
};

// Each picture pixel's red, green and blue become the means of its 2 by 2
// block of the double-size work picture; alpha becomes 0.
void AverageColor2x2(CImage32& picture, const CImage32& work) {
  for (int32_t y = 0; y < picture.GetHeight(); ++y) {
    const uint32_t* top = work.GetRow(2 * y);
    const uint32_t* bottom = work.GetRow(2 * y + 1);
    uint32_t* out = picture.GetRow(y);
    for (int32_t x = 0; x < picture.GetWidth(); ++x) {
      uint32_t pixel = 0;
      // The loop stops before the alpha byte. Each mean is rounded down: 255, 255, 255 and 0 add
      // up to 765 and give 191.
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = ((top[2 * x] >> shift) & 0xFF) + ((top[2 * x + 1] >> shift) & 0xFF) +
                             ((bottom[2 * x] >> shift) & 0xFF) + ((bottom[2 * x + 1] >> shift) & 0xFF);
        pixel |= (sum / 4) << shift;
      }
      out[x] = pixel;
    }
  }
}

// The mean coverage of each 2 by 2 block, as a balloon-size mask.
void ReduceCoverage2x2(CImage32& mask, const CImage32& work) {
  for (int32_t y = 0; y < mask.GetHeight(); ++y) {
    const uint32_t* top = work.GetRow(2 * y);
    const uint32_t* bottom = work.GetRow(2 * y + 1);
    uint32_t* out = mask.GetRow(y);
    for (int32_t x = 0; x < mask.GetWidth(); ++x) {
      out[x] = ((top[2 * x] & 0xFF) + (top[2 * x + 1] & 0xFF) + (bottom[2 * x] & 0xFF) + (bottom[2 * x + 1] & 0xFF)) / 4;
    }
  }
}

}  // namespace

// Keeps references, so the picture, shape and generator must outlive the painter. The size is read
// once here, so the picture must not be resized afterwards.
CBalloonPainter::CBalloonPainter(CImage32& picture, const BalloonShape& shape, CMersenneTwister& random)
    : m_picture(picture),
      m_shape(shape),
      m_random(random),
      m_width(picture.GetWidth()),
      m_height(picture.GetHeight()) {}

void CBalloonPainter::Paint(int32_t code, int32_t rimEffect, const BalloonColors& colors) {
  // Leaves the picture exactly as it was, without even clearing it.
  if (!m_shape.nodeRegion || !m_shape.outline || m_width == 0 || m_height == 0) return;
  const bool body = AlphaOf(colors.body) != 0;
  const bool rim = AlphaOf(colors.rim) != 0 && rimEffect != kBalloonRimNone;
  if (BalloonRegionKindOf(code) == 2) {
    // The table has seven rows for codes 86 to 92, so BalloonRegionKindOf may answer 2 for these
    // codes alone; a new radial shape needs a row here as well.
    const RadialBody& radial = kRadialBodies[code - 86];
    if (body) {
      PaintRadialBody(m_picture, colors.body, radial.factor, radial.steps);
    } else {
      m_picture.Fill(0, nullptr);
    }
    // The chosen effect decides only whether there is a rim, not how it looks, and its range is
    // not checked on this route.
    if (rim && radial.rim != nullptr) (this->*radial.rim)(colors.rim);
    return;
  }
  if (rimEffect < kBalloonRimNone || rimEffect > kBalloonRimShadow) {
    RaiseFatalInternalError(kBalloonPainterFile, kLineRimEffect);
  }
  // Body and rim share one work picture here, so that pixels on the border between them mix both
  // colours.
  if (rimEffect == kBalloonRimVivide && body && rim) {
    PaintBodyAndRim(colors.body, colors.rim);
    return;
  }
  if (body) {
    PaintBody(colors.body);
  } else if (rimEffect == kBalloonRimVivide && rim) {
    // Reached only without a body; the frame is then the whole picture.
    PaintRim(colors.rim);
    return;
  } else {
    // A glow or shadow without a body still needs an empty picture to be drawn into.
    m_picture.Fill(0, nullptr);
  }
  if (!rim) return;
  if (rimEffect == kBalloonRimFade) PaintGlow(colors.rim & kRgbMask, kGlowPasses, AlphaOf(colors.rim));
  if (rimEffect == kBalloonRimShadow) PaintShadow(colors.rim & kRgbMask, kShadowPasses, AlphaOf(colors.rim));
}

void CBalloonPainter::MakeWork(CImage32& work, int32_t scale, int line) const {
  work.SetUseDibSection(true);
  const int result = work.CreateFilled(scale * m_width, scale * m_height, 0);
  if (result != 0) {
    RaiseFatalError(kBalloonPainterFile, line, static_cast<uint32_t>(result), "Graphic Error",
                    Utf8ToSjis("グラフィックス処理中に不正な処理を行いました"));
  }
}

// The rims are decoration: without the memory for their work picture the
// balloon goes without its rim.
bool CBalloonPainter::MakeRimWork(CImage32& work, int32_t scale) const {
  return work.CreateFilled(scale * m_width, scale * m_height, 0) == 0;
}

// The outline is stored at double size, so it fills the double-size work picture unscaled, and a
// frame 2 wide there is one pixel wide in the balloon. With alpha 200, a block with three of its
// four pixels inside averages to 150.
void CBalloonPainter::PaintMask(uint32_t color, bool frame, int line) {
  CImage32 work;
  MakeWork(work, 2, line);
  (frame ? m_shape.outline->Frame(2, 2) : *m_shape.outline).Fill(work, AlphaOf(color));
  Coverage2x2ToAlpha(m_picture, work, color & kRgbMask);
}

void CBalloonPainter::PaintBody(uint32_t color) {
  PaintMask(color, false, kLineBody);
}

void CBalloonPainter::PaintRim(uint32_t color) {
  PaintMask(color, true, kLineRim);
}

void CBalloonPainter::PaintBodyAndRim(uint32_t body, uint32_t rim) {
  CImage32 work;
  MakeWork(work, 2, kLineBodyAndRim);
  const CRegion frame = m_shape.outline->Frame(2, 2);
  // Body colour covers the whole work picture, not just the outline, so that blocks on the outer
  // edge do not mix in black; the second pass gives them their lower alpha.
  work.Fill(body & kRgbMask, nullptr);
  frame.Fill(work, rim & kRgbMask);
  AverageColor2x2(m_picture, work);
  // The same work picture now serves for coverage. Without this fill, the colours left outside the
  // outline would be read as coverage.
  work.Fill(0, nullptr);
  m_shape.outline->Fill(work, AlphaOf(body));
  // Filled after the body, so the rim's alpha holds where the two overlap.
  frame.Fill(work, AlphaOf(rim));
  MergeCoverage2x2ToAlpha(m_picture, work);
}

void CBalloonPainter::PaintSpread(uint32_t rgb, int passes, uint32_t alpha, bool glow) {
  CImage32 first;
  CImage32 second;
  MakeWork(first, 1, glow ? kLineGlowFirst : kLineShadowFirst);
  MakeWork(second, 1, glow ? kLineGlowSecond : kLineShadowSecond);
  const CIntRect& box = m_shape.drawBox;
  const CIntRect border{std::clamp(box.left - 1, 0, m_width - 1), std::clamp(box.top - 1, 0, m_height - 1),
                        std::clamp(box.right, 0, m_width - 1), std::clamp(box.bottom, 0, m_height - 1)};
  DrawLine(second, border.left, border.top, border.right, border.top, 0, nullptr);
  DrawLine(second, border.left, border.top, border.left, border.bottom, 0, nullptr);
  if (glow) {
    DrawLine(second, border.right, border.top, border.right, border.bottom, 0, nullptr);
    DrawLine(second, border.left, border.bottom, border.right, border.bottom, 0, nullptr);
  }
  // The node region is at the balloon's own size, unlike the outline, so this work picture is not
  // doubled.
  m_shape.nodeRegion->Fill(first, alpha);
  CImage32* input = &first;
  CImage32* output = &second;
  for (int i = 0; i < passes; ++i) {
    if (glow) {
      SpreadCoverage8(*output, *input, &box);
    } else {
      SmoothCoverage2x2(*output, *input, &box);
    }
    // Each pass reads the result of the one before. After the swap, input points to the newest
    // result, whether the number of passes is odd or even.
    std::swap(input, output);
  }
  // The last output; the glow stays outside the body but for a soft edge.
  m_shape.nodeRegion->Fill(*input, 0);
  // Has to follow the clearing of the region, which would otherwise wipe this edge out again.
  m_shape.nodeRegion->Frame(1, 1).Fill(*input, kGlowEdge);
  DrawCoverageUnder(m_picture, *input, rgb);
}

void CBalloonPainter::PaintGlow(uint32_t rgb, int passes, uint32_t alpha) {
  PaintSpread(rgb, passes, alpha, true);
}

void CBalloonPainter::PaintShadow(uint32_t rgb, int passes, uint32_t alpha) {
  PaintSpread(rgb, passes, alpha, false);
}

// Alpha depends on r, which is 0 at the centre and about 255 times the squared distance, in half
// widths and half heights, divided by the factor. At factor 1 it reaches 255 on the inscribed
// ellipse; at 0.65 the fade already ends at about 0.81 of the way out.
void CBalloonPainter::PaintRadialBody(CImage32& picture, uint32_t color, double factor, int steps) {
  const int64_t hw = m_width / 2;
  const int64_t hh = m_height / 2;
  // Prevents division by zero, also for a picture one pixel wide or high, which is left untouched.
  if (factor == 0 || hw == 0 || hh == 0) return;
  const uint32_t rgb = color & kRgbMask;
  const int64_t alpha = AlphaOf(color);
  for (int32_t y = 0; y < picture.GetHeight(); ++y) {
    uint32_t* row = picture.GetRow(y);
    // The products need 64 bits: dy * dy * 510 passes the 32-bit limit at a distance of about
    // 2,100 pixels.
    const int64_t dy = y - hh;
    const int64_t vy = static_cast<int64_t>((1 / factor) * static_cast<double>((dy * dy * 510) / (hh * hh)));
    for (int32_t x = 0; x < picture.GetWidth(); ++x) {
      const int64_t dx = x - hw;
      const int64_t vx = static_cast<int64_t>((-1 / factor) * static_cast<double>((dx * dx * 510) / (hw * hw)));
      int64_t r = (vy - vx) / 2;
      // Must come before the squaring. An r of 300 would make t negative, and squaring t would
      // turn it positive again, giving visible pixels outside the ellipse.
      if (r >= 256) {
        row[x] = 0;
        continue;
      }
      // Squaring r flattens the centre and squaring t thins the outer edge. With two steps, r =
      // 206 goes to 166 and 108, then t = 147 goes to 84 and 27.
      for (int i = 0; i < steps; ++i) r = r * r / 255;
      int64_t t = 255 - r;
      for (int i = 0; i < steps; ++i) t = t * t / 255;
      // The colour stays at full strength however low the alpha is; it is not multiplied in.
      row[x] = static_cast<uint32_t>((alpha * t / 255) << 24) | rgb;
    }
  }
}

// Every call uses up one number of the balloon's generator, so adding, dropping or reordering
// calls changes all strokes that follow. k must not be 0.
int32_t CBalloonPainter::Draw(int32_t k) {
  return m_random.Next() % k;
}

// A balloon of 300 by 100 at density pi gets 1256 strokes.
int CBalloonPainter::StrokeCount(double factor) const {
  return TruncToInt((m_width + m_height) * factor);
}

double CBalloonPainter::StrokeX(double k, double theta) const {
  return TruncToInt((k * std::cos(theta) + 1) * (m_width / 2));
}

double CBalloonPainter::StrokeY(double k, double theta) const {
  return TruncToInt((k * std::sin(theta) + 1) * (m_height / 2));
}

void CBalloonPainter::DrawStroke(CImage32& work, int32_t scale, double inner, double outer, double theta,
                                 uint32_t coverage) const {
  DrawLine(work, scale * StrokeX(inner, theta), scale * StrokeY(inner, theta), scale * StrokeX(outer, theta),
           scale * StrokeY(outer, theta), coverage, nullptr);
}

void CBalloonPainter::DrawRimStrokes(double density, const RimStep& step) {
  const int n = StrokeCount(density);
  // i stops short of n, so the first angle is not drawn twice; a count of 0 draws nothing.
  for (int i = 0; i < n; ++i) step(2 * kPi * i / n, n);
}

void CBalloonPainter::PaintPopUrchinRim(uint32_t color) {
  CImage32 work;
  if (!MakeRimWork(work, 1)) return;
  const double hw = m_width / 2;
  const double hh = m_height / 2;
  auto at = [&](double k, double theta) {
    return CIntPoint{TruncToInt(hw + std::cos(theta) * hw * k), TruncToInt(hh + std::sin(theta) * hh * k)};
  };
  // One sixteenth of the pi density, about 78 strokes for 300 by 100, each a region rather than a
  // thin line.
  DrawRimStrokes(kPi / 16, [&](double theta, int) {
    CRegion::FromStroke(at(0.8, theta), at(0.95, theta), 4).Fill(work, AlphaOf(color));
  });
  // This rim goes under the body already painted, whereas the other stroke rims go over it.
  DrawCoverageUnder(m_picture, work, color & kRgbMask);
}

void CBalloonPainter::PaintStrokes2x(uint32_t color, double density, const RimStroke& stroke) {
  CImage32 work;
  if (!MakeRimWork(work, 2)) return;
  DrawRimStrokes(density, [&](double theta, int n) { stroke(work, theta, n); });
  DrawCoverage2x2Over(m_picture, work, color & kRgbMask);
}

void CBalloonPainter::PaintPeakedUrchinRim(uint32_t color) {
  PaintStrokes2x(color, kPi, [&](CImage32& work, double theta, int) {
    // Drawn in separate statements because C++ does not fix the order in which a call's arguments
    // are evaluated.
    const int32_t a = m_random.Next();
    const int32_t b = m_random.Next();
    // The inner end swings up to 0.099 around 0.6 in 48 waves, the outer up to 0.198 around 0.8 in
    // 64.
    DrawStroke(work, 2, 0.6 + (a % 100) * std::sin(48 * theta) * 0.001, 0.8 + (b % 100) * std::sin(64 * theta) * 0.002,
               theta, AlphaOf(color));
  });
}

void CBalloonPainter::PaintUrchinRim(uint32_t color) {
  CImage32 work;
  if (!MakeRimWork(work, 2)) return;
  DrawRimStrokes(kPi, [&](double theta, int) {
    // One draw moves both ends, keeping the stroke centred on 0.9: f = 0.5 runs from 0.95 to 0.85.
    const double f = Draw(100) * 0.01;
    DrawStroke(work, 2, 0.9 + 0.1 * f, 0.9 - 0.1 * f, theta, AlphaOf(color));
  });
  CImage32 mask;
  if (!MakeRimWork(mask, 1)) return;
  ReduceCoverage2x2(mask, work);
  DrawCoverageOver(m_picture, mask, color & kRgbMask);
}

void CBalloonPainter::PaintGasRim(uint32_t color) {
  PaintStrokes2x(color, 2 * kPi, [&](CImage32& work, double theta, int) {
    // The bubble's centre lies from 0.60 to 0.89 of the way out, and its radius grows with that
    // distance: at 0.8 a draw of 5 gives 3, in double-size pixels. At 0.6 the radius is 0.
    const double e = (Draw(30) + 60) * 0.01;
    const int32_t r = TruncToInt(Draw(6) * (e - 0.6) * 3.3333333333333335);
    const int32_t cx = 2 * static_cast<int32_t>(StrokeX(e, theta));
    const int32_t cy = 2 * static_cast<int32_t>(StrokeY(e, theta));
    CRegion::FromEllipse({cx - r, cy - r, cx + r, cy + r}).Fill(work, AlphaOf(color));
  });
}

// The phases start at random places round the circle; each stroke drifts
// them on, then its ends swing on them and now and then reach further.
void CBalloonPainter::PaintSwingingRim(uint32_t color, const SwingingRim& rim, const PhaseDrift& drift) {
  CImage32 work;
  if (!MakeRimWork(work, 2)) return;
  double phiA = Draw(1000) * 2 * kPi / 1000;
  double phiB = Draw(1000) * 2 * kPi / 1000;
  DrawRimStrokes(kPi, [&](double theta, int n) {
    // The drift runs before the ends are worked out, so even the first stroke has moved on from
    // the starting phases.
    drift(phiA, phiB, n);
    double inner = Draw(100) * std::sin(rim.innerWaves * phiB) * rim.innerSwing + rim.innerBase;
    double outer = Draw(100) * std::sin(rim.outerWaves * phiA) * rim.outerSwing + rim.outerBase;
    // The second draw is made only on a hit, so the count of numbers used varies from stroke to
    // stroke.
    if (Draw(5) == 0) inner -= Draw(10) * 0.01;
    if (Draw(rim.outerReachOdds) == 0) outer += Draw(10) * 0.01;
    DrawStroke(work, 2, inner, outer, theta, AlphaOf(color));
  });
  DrawCoverage2x2Over(m_picture, work, color & kRgbMask);
}

void CBalloonPainter::PaintHuskyUrchinRim(uint32_t color) {
  PaintSwingingRim(color, {48, 0.001, 0.8, 64, 0.001, 0.9, 5}, [this](double& phiA, double& phiB, int) {
    // The phases may jump anywhere on the circle, so neighbouring strokes have unrelated lengths
    // and the rim looks ragged.
    phiA += Draw(5000) * 2 * kPi / 5000;
    phiB += Draw(2500) * 2 * kPi / 2500;
  });
}

void CBalloonPainter::PaintBurstRim(uint32_t color) {
  PaintSwingingRim(color, {24, 0.001, 0.7, 32, 0.002, 0.8, 3}, [this](double& phiA, double& phiB, int n) {
    // Each phase moves by less than one stroke's share of the circle, about half a turn over the
    // whole rim, so lengths change gradually and the strokes gather into swells.
    phiA += Draw(100) * (2 * kPi / n) * 0.01;
    phiB += Draw(100) * (2 * kPi / n) * 0.01;
  });
}

}  // namespace kvq
