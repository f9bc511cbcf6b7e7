#pragma once

#include <cstdint>
#include <functional>

#include "graphics/int_rect.h"

// Paints a balloon's picture from its outline: the body colour inside and
// one of the rim effects around it, drawn at double size and averaged 2 by
// 2 so that the edges are smooth; the urchin family and the mist instead get
// a radial body and strokes or bubbles drawn with the balloon's generator.
namespace kvq {

class CImage32;
class CMersenneTwister;
class CRegion;
struct BalloonShape;

enum BalloonRimEffect : int32_t {
  kBalloonRimNone = 1,
  kBalloonRimVivide = 2,
  kBalloonRimFade = 3,
  kBalloonRimShadow = 4,
};

struct BalloonColors {
  uint32_t body = 0;  // 0xAARRGGBB
  uint32_t rim = 0;
};

class CBalloonPainter {
 public:
  // The picture is the balloon's, already made at its size.
  CBalloonPainter(CImage32& picture, const BalloonShape& shape, CMersenneTwister& random);

  // Nothing without a balloon-size outline; a rim effect outside 1 to 4 is an internal error.
  void Paint(int32_t code, int32_t rimEffect, const BalloonColors& colors);

  void PaintBody(uint32_t color);
  void PaintRim(uint32_t color);
  void PaintBodyAndRim(uint32_t body, uint32_t rim);
  void PaintGlow(uint32_t rgb, int passes, uint32_t alpha);
  void PaintShadow(uint32_t rgb, int passes, uint32_t alpha);
  // An opaque centre fading to nothing at the inscribed ellipse; a smaller
  // factor widens the opaque part.
  void PaintRadialBody(CImage32& picture, uint32_t color, double factor, int steps);

  void PaintPopUrchinRim(uint32_t color);
  void PaintHuskyUrchinRim(uint32_t color);
  void PaintPeakedUrchinRim(uint32_t color);
  void PaintGasRim(uint32_t color);
  void PaintUrchinRim(uint32_t color);
  void PaintBurstRim(uint32_t color);

 private:
  // A work picture filled with 0 at the balloon's size or twice it; a
  // failure is the graphics error of the line given.
  void MakeWork(CImage32& work, int32_t scale, int line) const;
  bool MakeRimWork(CImage32& work, int32_t scale) const;
  void PaintMask(uint32_t color, bool frame, int line);
  void PaintSpread(uint32_t rgb, int passes, uint32_t alpha, bool glow);
  // P(k, theta) of the rim strokes on a work picture of the scale.
  double StrokeX(double k, double theta) const;
  double StrokeY(double k, double theta) const;
  void DrawStroke(CImage32& work, int32_t scale, double inner, double outer, double theta, uint32_t coverage) const;
  int32_t Draw(int32_t k);
  int StrokeCount(double factor) const;
  // One stroke per step round the circle, the count of strokes set by the density (strokes per
  // pixel of width plus height); step(theta, count) draws one.
  using RimStep = std::function<void(double theta, int count)>;
  void DrawRimStrokes(double density, const RimStep& step);
  // DrawRimStrokes on a work picture of twice the size, whose coverage is then
  // drawn over the picture in the colour; stroke(work, theta, count) draws one.
  using RimStroke = std::function<void(CImage32& work, double theta, int count)>;
  void PaintStrokes2x(uint32_t color, double density, const RimStroke& stroke);
  // The ends of a swinging rim's strokes: count * sin(waves * phase) * swing +
  // base, count from 0 to 99; the outer end reaches further out once in odds strokes.
  struct SwingingRim {
    int innerWaves;
    double innerSwing;
    double innerBase;
    int outerWaves;
    double outerSwing;
    double outerBase;
    int32_t outerReachOdds;
  };
  // Moves the two phases on before a stroke (of count).
  using PhaseDrift = std::function<void(double& phiA, double& phiB, int count)>;
  void PaintSwingingRim(uint32_t color, const SwingingRim& rim, const PhaseDrift& drift);

  CImage32& m_picture;
  const BalloonShape& m_shape;
  CMersenneTwister& m_random;
  int32_t m_width;
  int32_t m_height;
};

}  // namespace kvq
