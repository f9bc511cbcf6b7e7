#pragma once

#include <cstdint>
#include <memory>

#include "graphics/image32.h"
#include "scene/timed_draw_effect.h"

// Blurs a node's content with a horizontal and a vertical pass whose radii
// move from (w_begin, h_begin) to (w_end, h_end) along the effect's curve.
// With overflow the blur spreads beyond the content by the radii; without it
// it stays inside. The blurred picture is kept and made anew only when the
// picture, a radius or the part shown changes. A colour area is not blurred.
namespace kvq {

class CBlurEffect : public CTimedDrawEffect {
 public:
  static constexpr int kTypeId = 50018;
  // The pass pairs: equal weights, a tent (stack) and a quadratic bell.
  enum BlurType : int32_t { kBlurBox = 1, kBlurStack = 2, kBlurGaus = 3 };

  // Begin or end outside 0..1 and negative radii are an "Internal Error".
  CBlurEffect(uint32_t time, int32_t type, bool overflow, int32_t widthBegin, int32_t heightBegin, int32_t widthEnd,
              int32_t heightEnd, double begin, double end, EasingFunction curve);
  // The settings; no work pictures, empty caches.
  CBlurEffect(const CBlurEffect& other);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CBlurEffect>(*this); }
  int GetTypeId() const override { return kTypeId; }
  CIntRect GetDrawRect(int32_t width, int32_t height) const override;
  bool ShowsContent(const CDrawTransform&) const override { return true; }
  bool AllowsHits(const CDrawTransform&) const override { return true; }
  bool Covers(const CDrawTransform&) const override { return !m_overflow; }
  void DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform, const CIntRect* sourceRect,
                 const CIntRect* clip, BlendMode blend, bool smooth, uint32_t tint) override;
  void Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width, int32_t height,
            const CIntRect* clip, BlendMode blend) override;

  // The radii at the current progress.
  int32_t GetRadiusX() const;
  int32_t GetRadiusY() const;

 protected:
  void OnStart() override;
  void OnDetach() override;

 private:
  // Makes the blurred picture of part of the source in the second work picture.
  void MakeBlurred(const CImage32& source, const CIntRect& part, int32_t rw, int32_t rh);

  int32_t m_type;
  bool m_overflow;
  int32_t m_widthBegin;
  int32_t m_heightBegin;
  int32_t m_widthEnd;
  int32_t m_heightEnd;
  int32_t m_marginX = 0;
  int32_t m_marginY = 0;
  CImage32 m_first;
  CImage32 m_second;
  // What the blurred picture in m_second was made from.
  const CImage32* m_lastPicture = nullptr;
  int32_t m_lastRadiusX = -1;
  int32_t m_lastRadiusY = -1;
  CIntRect m_lastPart;
};

}  // namespace kvq
