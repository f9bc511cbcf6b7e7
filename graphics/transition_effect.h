#pragma once

#include <cstdint>

#include "foundation/mersenne_twister.h"
#include "foundation/point.h"
#include "graphics/blend_mode.h"
#include "graphics/draw_transform.h"
#include "graphics/int_rect.h"

// The working object of the named transitions: it holds the arguments of the
// current call and the few drawing primitives from which every transition
// is built. Every routine draws what is left of a picture (or of an area
// filled with one colour) at a progress from 0 to 1.
namespace kvq {

class CImage32;

// How a transition routine starts: unless done draws nothing at progress 1,
// always draws its progress-1 state too.
enum class TransitionStart : uint8_t { UnlessDone, Always };

class CTransitionEffect {
 public:
  // The seed comes from the runtime's rand(), so tests that seed rand get
  // the same patterns.
  CTransitionEffect();

  // Stores the call's arguments. At progress 0 it draws the whole area and
  // answers false; otherwise true, and the routine draws. Refused arguments
  // (progress outside 0..1, a zero opacity, a fill colour without alpha, no
  // size, no destination or transform) draw nothing and answer false.
  // With a source, opacityOrFill is the opacity (it is only checked: the
  // transform's opacity is what draws); without one, the fill colour.
  bool Begin(CImage32* destination, const CDrawTransform* transform, const CImage32* source,
             const CIntRect* sourceRect, const CIntRect* clip, double progress, BlendMode mode, uint8_t smooth,
             uint32_t tint, uint32_t opacityOrFill);
  // False at progress exactly 1, where nothing remains; else Begin.
  bool BeginUnlessDone(CImage32* destination, const CDrawTransform* transform, const CImage32* source,
                       const CIntRect* sourceRect, const CIntRect* clip, double progress, BlendMode mode,
                       uint8_t smooth, uint32_t tint, uint32_t opacityOrFill);
  // Begin or BeginUnlessDone, as the routine starts.
  bool Start(TransitionStart start, CImage32* destination, const CDrawTransform* transform,
             const CImage32* source, const CIntRect* sourceRect, const CIntRect* clip, double progress,
             BlendMode mode, uint8_t smooth, uint32_t tint, uint32_t opacityOrFill);

  // Draws sourceRect (absolute source coordinates) at (x, y) of the source
  // area, or fills an area of its size without a source.
  void DrawPiece(int32_t x, int32_t y, const CIntRect& sourceRect);
  // Without a target, DrawPiece at the truncated position; with one, the
  // piece scaled to the target size (untinted), or the target size filled.
  // Nothing for an empty piece or a target without area.
  void DrawPieceScaled(double x, double y, const CIntRect& sourceRect, const CIntSize* target);

  // The primitives, in coordinates of the source area. A rectangle, a pixel
  // or a span of a row is cut to the area and drawn at its own place.
  void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void DrawPixel(int32_t x, int32_t y);
  void DrawRowSpan(int32_t y, int32_t x, int32_t n);
  // A whole row: in place, moved by dx, taken from another row, or
  // stretched by f about the area's centre.
  void DrawRow(int32_t y);
  void DrawRowShifted(int32_t y, int32_t dx);
  void DrawRowTo(int32_t y, int32_t sourceRow);
  void DrawRowStretched(int32_t y, double f);
  // The same for a whole column.
  void DrawColumn(int32_t x);
  void DrawColumnShifted(int32_t x, int32_t dy);
  void DrawColumnTo(int32_t x, int32_t sourceColumn);
  void DrawColumnStretched(int32_t x, double f);

  // What the routines read of the current call.
  double GetProgress() const { return m_progress; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  // The part of the area that can reach the clip; empty when none can.
  const CIntRect& GetVisibleArea() const { return m_visible; }
  // The size of the picture drawn into.
  int32_t GetDestinationWidth() const;
  int32_t GetDestinationHeight() const;

  uint32_t GetSeed() const { return m_seed; }
  // Seeds the generator from the progress and the seed, so that one effect
  // shows the same pattern whenever it is drawn at the same progress.
  void SeedForProgress();
  // Seeds it with the seed alone: one pattern for the whole transition.
  void SeedForEffect();
  CMersenneTwister& GetRandom() { return m_random; }

  // True when pieces drawn side by side land side by side, pixel for pixel,
  // so that a run of them may be drawn as one piece: under a plain
  // translation, and at whole pixels when a picture is sampled smoothly.
  bool PiecesJoin() const;

  // Where the area's (0, 0) lands in the destination, when the pieces are
  // placed by a plain translation by whole pixels (false otherwise).
  bool GetWholePixelOrigin(int32_t& x, int32_t& y) const;
  CImage32& GetDestination() { return *m_destination; }

  // A rectangle of the area in absolute source coordinates, as the pieces take it.
  CIntRect SourceRect(int64_t x, int64_t y, int64_t w, int64_t h) const;

 private:
  void DrawTransformed(const CDrawTransform& transform, const CIntRect& sourceRect, int32_t fillWidth,
                       int32_t fillHeight, uint32_t tint);
  void FindVisibleArea();

  uint32_t m_seed;
  CMersenneTwister m_random;

  CImage32* m_destination = nullptr;
  const CImage32* m_source = nullptr;
  CIntRect m_clip;
  bool m_hasClip = false;
  BlendMode m_mode = kBlendNormal;
  uint8_t m_smooth = 0;
  uint32_t m_tint = 0xFFFFFFFF;
  uint32_t m_opacityOrFill = 0;
  CDrawTransform m_transform;
  // The transform of the piece being drawn.
  CDrawTransform m_piece;
  double m_progress = 0;
  int32_t m_sourceX = 0;
  int32_t m_sourceY = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  CIntRect m_visible;
};

// Sine and cosine from the sine table at index trunc(radians x 4096 / 2 pi)
// masked to 12 bits, the cosine 1024 entries further on.
double TransitionSine(double radians);
double TransitionCosine(double radians);
// The table's cosine at index trunc(progress x 4096) mod 4096: once round
// over the whole progress.
double TransitionTurnCosine(double progress);

}  // namespace kvq
