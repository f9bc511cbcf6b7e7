#include "graphics/transition_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/runtime_random.h"
#include "foundation/sine_table.h"
#include "graphics/draw_image_blended.h"
#include "graphics/fill_blended.h"
#include "graphics/image32.h"

namespace kvq {

namespace {

// Fill colours at or below this have no alpha and would draw nothing.
constexpr uint32_t kNoAlphaLimit = 0x00FFFFFF;
constexpr uint32_t kNoTint = 0xFFFFFFFF;

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// 4096 steps per turn, evaluated in the order angle x 4096 / (2 pi) so that
// angles on a quarter turn land exactly on their entry. The routines' angles
// stay within a few thousand radians.
int TableIndex(double radians) {
  return static_cast<int>(static_cast<int64_t>(radians * kSineTableSteps / (2 * std::numbers::pi)) &
                          (kSineTableSteps - 1));
}

}  // namespace

CTransitionEffect::CTransitionEffect() : m_seed(static_cast<uint32_t>(rand())) { BuildSineTable(); }

bool CTransitionEffect::Begin(CImage32* destination, const CDrawTransform* transform, const CImage32* source,
                              const CIntRect* sourceRect, const CIntRect* clip, double progress, BlendMode mode,
                              uint8_t smooth, uint32_t tint, uint32_t opacityOrFill) {
  // Written so that a NaN progress is refused too.
  if (!(progress >= 0 && progress <= 1)) return false;
  if (destination == nullptr || transform == nullptr) return false;
  if (source != nullptr ? opacityOrFill == 0 : opacityOrFill <= kNoAlphaLimit) return false;
  int64_t width = 0;
  int64_t height = 0;
  if (sourceRect != nullptr) {
    width = int64_t{sourceRect->right} - sourceRect->left;
    height = int64_t{sourceRect->bottom} - sourceRect->top;
  } else if (source != nullptr) {
    int32_t w = 0;
    int32_t h = 0;
    source->GetSize(w, h);
    width = w;
    height = h;
  }
  // An area without pixels (no rectangle and no source, or an inverted
  // rectangle) has nothing to remove; one larger than any picture cannot
  // be drawn and would overflow the routines' integer arithmetic.
  if (width <= 0 || height <= 0) return false;
  if (width > CImage32::kMaxSide || height > CImage32::kMaxSide) return false;

  m_destination = destination;
  m_transform = *transform;
  m_piece = m_transform;
  m_source = source;
  m_hasClip = clip != nullptr;
  m_clip = m_hasClip ? *clip : CIntRect{};
  m_mode = mode;
  m_smooth = smooth;
  m_tint = tint;
  m_opacityOrFill = opacityOrFill;
  m_progress = progress;
  m_width = static_cast<int32_t>(width);
  m_height = static_cast<int32_t>(height);
  m_sourceX = sourceRect != nullptr ? sourceRect->left : 0;
  m_sourceY = sourceRect != nullptr ? sourceRect->top : 0;
  FindVisibleArea();

  if (progress == 0) {
    DrawRect(0, 0, m_width, m_height);
    return false;
  }
  return true;
}

bool CTransitionEffect::BeginUnlessDone(CImage32* destination, const CDrawTransform* transform,
                                        const CImage32* source, const CIntRect* sourceRect, const CIntRect* clip,
                                        double progress, BlendMode mode, uint8_t smooth, uint32_t tint,
                                        uint32_t opacityOrFill) {
  if (progress == 1) return false;
  return Begin(destination, transform, source, sourceRect, clip, progress, mode, smooth, tint, opacityOrFill);
}

bool CTransitionEffect::Start(TransitionStart start, CImage32* destination, const CDrawTransform* transform,
                              const CImage32* source, const CIntRect* sourceRect, const CIntRect* clip,
                              double progress, BlendMode mode, uint8_t smooth, uint32_t tint,
                              uint32_t opacityOrFill) {
  if (start == TransitionStart::UnlessDone) {
    return BeginUnlessDone(destination, transform, source, sourceRect, clip, progress, mode, smooth, tint,
                           opacityOrFill);
  }
  return Begin(destination, transform, source, sourceRect, clip, progress, mode, smooth, tint, opacityOrFill);
}

// Only a translation can be mapped back exactly; under any other transform
// every part of the area may reach the clip.
void CTransitionEffect::FindVisibleArea() {
  m_visible = {0, 0, m_width, m_height};
  if (!m_hasClip || !m_transform.IsTranslationOnly()) return;
  CIntRect clip = m_clip;
  m_transform.InverseTransformRect(clip);
  m_visible.left = std::max(0, clip.left);
  m_visible.top = std::max(0, clip.top);
  m_visible.right = std::min(m_width, clip.right);
  m_visible.bottom = std::min(m_height, clip.bottom);
}

int32_t CTransitionEffect::GetDestinationWidth() const { return m_destination->GetWidth(); }

int32_t CTransitionEffect::GetDestinationHeight() const { return m_destination->GetHeight(); }

void CTransitionEffect::SeedForProgress() {
  m_random.Seed(static_cast<uint32_t>(TruncToInt(m_progress * 1000 + static_cast<double>(m_seed))));
}

void CTransitionEffect::SeedForEffect() { m_random.Seed(m_seed); }

void CTransitionEffect::DrawTransformed(const CDrawTransform& transform, const CIntRect& sourceRect,
                                        int32_t fillWidth, int32_t fillHeight, uint32_t tint) {
  const CIntRect* clip = m_hasClip ? &m_clip : nullptr;
  if (m_source != nullptr) {
    DrawImageBlended(*m_destination, *m_source, transform, &sourceRect, clip, m_mode, m_smooth != 0, false, false,
                     tint);
  } else {
    FillBlended(*m_destination, m_opacityOrFill, transform, fillWidth, fillHeight, clip, m_mode);
  }
}

// The stored transform followed by the translation of parameters (x, y)
// with opacity 1, scale 1 and no rotation, built without a matrix product:
// routines draw pieces by the hundred thousand.
void CTransitionEffect::DrawPiece(int32_t x, int32_t y, const CIntRect& sourceRect) {
  if (m_transform.translateOnly) {
    // What CDrawTransform::Combine makes of two translations.
    m_piece.m20 = m_transform.m20 + x;
    m_piece.m21 = m_transform.m21 + y;
  } else {
    CDrawTransform offset;
    offset.m20 = x;
    offset.m21 = y;
    m_piece = m_transform;
    m_piece.Combine(offset);
  }
  DrawTransformed(m_piece, sourceRect, sourceRect.Width(), sourceRect.Height(), m_tint);
}

bool CTransitionEffect::PiecesJoin() const {
  if (!m_transform.translateOnly) return false;
  // Smooth drawing at a fractional position samples across a piece's edges.
  return m_source == nullptr || m_smooth == 0 ||
         (m_transform.m20 == std::floor(m_transform.m20) && m_transform.m21 == std::floor(m_transform.m21));
}

bool CTransitionEffect::GetWholePixelOrigin(int32_t& x, int32_t& y) const {
  const double tx = m_transform.m20;
  const double ty = m_transform.m21;
  if (!m_transform.translateOnly || tx != std::floor(tx) || ty != std::floor(ty)) return false;
  // Farther away than any picture reaches, nothing would be drawn.
  if (std::fabs(tx) > 0x1p30 || std::fabs(ty) > 0x1p30) return false;
  x = static_cast<int32_t>(tx);
  y = static_cast<int32_t>(ty);
  return true;
}

void CTransitionEffect::DrawPieceScaled(double x, double y, const CIntRect& sourceRect, const CIntSize* target) {
  if (target == nullptr) {
    DrawPiece(TruncToInt(x), TruncToInt(y), sourceRect);
    return;
  }
  if (target->width <= 0 || target->height <= 0) return;
  const int32_t w = sourceRect.Width();
  const int32_t h = sourceRect.Height();
  if (m_source != nullptr && (w <= 0 || h <= 0)) return;
  // A fill has no piece to scale: its target size is the area filled.
  const double scaleX = m_source != nullptr ? static_cast<double>(target->width) / w : 1.0;
  const double scaleY = m_source != nullptr ? static_cast<double>(target->height) / h : 1.0;
  CTransformParams placement(x, y, 1, scaleX, scaleY, 0);
  CDrawTransform transform = m_transform;
  transform.Combine(placement.GetDrawTransform());
  DrawTransformed(transform, sourceRect, target->width, target->height, kNoTint);
}

// Callers keep the rectangle inside the area; the clamps only make sure
// that no sum wraps.
CIntRect CTransitionEffect::SourceRect(int64_t x, int64_t y, int64_t w, int64_t h) const {
  const int64_t left = m_sourceX + x;
  const int64_t top = m_sourceY + y;
  return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + w), ClampToInt32(top + h)};
}

void CTransitionEffect::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  // In 64 bits: routines hand over lengths computed from large factors.
  int64_t left = x, top = y, width = w, height = h;
  if (left < 0) {
    width += left;
    left = 0;
  }
  if (top < 0) {
    height += top;
    top = 0;
  }
  width = std::min<int64_t>(width, m_width - left);
  height = std::min<int64_t>(height, m_height - top);
  if (width <= 0 || height <= 0) return;
  DrawPiece(static_cast<int32_t>(left), static_cast<int32_t>(top), SourceRect(left, top, width, height));
}

void CTransitionEffect::DrawPixel(int32_t x, int32_t y) { DrawRect(x, y, 1, 1); }

void CTransitionEffect::DrawRow(int32_t y) { DrawPiece(0, y, SourceRect(0, y, m_width, 1)); }

void CTransitionEffect::DrawRowSpan(int32_t y, int32_t x, int32_t n) { DrawRect(x, y, n, 1); }

void CTransitionEffect::DrawRowShifted(int32_t y, int32_t dx) { DrawPiece(dx, y, SourceRect(0, y, m_width, 1)); }

void CTransitionEffect::DrawRowTo(int32_t y, int32_t sourceRow) {
  DrawPiece(0, y, SourceRect(0, sourceRow, m_width, 1));
}

void CTransitionEffect::DrawRowStretched(int32_t y, double f) {
  const CIntSize size{TruncToInt(m_width * f), 1};
  DrawPieceScaled(TruncToInt((m_width / -2) * (f - 1)), y, SourceRect(0, y, m_width, 1), &size);
}

void CTransitionEffect::DrawColumn(int32_t x) { DrawPiece(x, 0, SourceRect(x, 0, 1, m_height)); }

void CTransitionEffect::DrawColumnShifted(int32_t x, int32_t dy) {
  DrawPiece(x, dy, SourceRect(x, 0, 1, m_height));
}

void CTransitionEffect::DrawColumnTo(int32_t x, int32_t sourceColumn) {
  DrawPiece(x, 0, SourceRect(sourceColumn, 0, 1, m_height));
}

void CTransitionEffect::DrawColumnStretched(int32_t x, double f) {
  const CIntSize size{1, TruncToInt(m_height * f)};
  DrawPieceScaled(x, TruncToInt((f - 1) * (m_height / -2)), SourceRect(x, 0, 1, m_height), &size);
}

double TransitionSine(double radians) { return GetSineTable()[TableIndex(radians)]; }

double TransitionCosine(double radians) { return GetSineTable()[TableIndex(radians) + kSineTableSteps / 4]; }

double TransitionTurnCosine(double progress) {
  // Bounds functions take the progress from their caller: hold it to 0..1.
  const double held = progress > 0 ? std::min(progress, 1.0) : 0.0;
  const int index = static_cast<int>(held * kSineTableSteps) % kSineTableSteps;
  return GetSineTable()[index + kSineTableSteps / 4];
}

}  // namespace kvq
