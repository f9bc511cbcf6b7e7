#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/file_path.h"
#include "graphics/transition_catalogue.h"
#include "graphics/transition_effect.h"
#include "scene/timed_draw_effect.h"

// The draw effects that take a node's content away or fade it into
// something else: a named transition (Transform), a cross-fade into another
// picture (Transit) and a dissolve in the order of a grey rule picture
// (UniversalTransit). The value is the transition's progress: all of the
// content at 0, the transition's end at 1.
namespace kvq {

class CImage32;

// Removes the content with one of the 79 named transitions.
class CTransformEffect : public CTimedDrawEffect {
 public:
  static constexpr int kTypeId = 50016;

  // An empty name, a name not in the catalogue (case counts) or begin/end
  // outside 0..1 is an "Internal Error".
  CTransformEffect(uint32_t time, const std::string& name, double begin, double end, EasingFunction curve);
  // A copy draws its random patterns with a generator seeded anew.
  CTransformEffect(const CTransformEffect& other);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTransformEffect>(*this); }
  int GetTypeId() const override { return kTypeId; }
  CIntRect GetDrawRect(int32_t width, int32_t height) const override;
  bool ShowsContent(const CDrawTransform&) const override { return true; }
  bool AllowsHits(const CDrawTransform&) const override { return true; }
  bool Covers(const CDrawTransform& transform) const override;
  void DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform, const CIntRect* sourceRect,
                 const CIntRect* clip, BlendMode blend, bool smooth, uint32_t tint) override;
  void Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width, int32_t height,
            const CIntRect* clip, BlendMode blend) override;

  const std::string& GetName() const { return m_name; }

 protected:
  bool RedrawsUnchanged(double value) const override;
  double FirstLastValue() const override { return -1.0; }

 private:
  std::string m_name;
  const TransitionRoutine* m_routine;
  CTransitionEffect m_transition;
};

// What the cross-fade and the rule dissolve share: a picture taken from the
// picture cache while the effect is attached. A picture that cannot be
// loaded shows the load-error box; if the player goes on, nothing is drawn.
class CPictureTransitEffect : public CTimedDrawEffect {
 public:
  CIntRect GetDrawRect(int32_t width, int32_t height) const override { return {0, 0, width, height}; }
  bool Covers(const CDrawTransform&) const override { return GetValue() == 0.0; }

  const CFilePath& GetPicturePath() const { return m_path; }
  const CImage32* GetHeldPicture() const { return m_picture; }

 protected:
  // The file code and lines of the reports: begin or end out of range, the picture not loaded.
  CPictureTransitEffect(uint32_t time, const CFilePath& path, double begin, double end, EasingFunction curve,
                        int fileCode, int rangeLine, int loadLine);
  CPictureTransitEffect(const CPictureTransitEffect& other);

  void OnStart() override;
  void OnDetach() override;

 private:
  CFilePath m_path;
  int m_fileCode;
  int m_loadLine;
  const CImage32* m_picture = nullptr;
};

// Cross-fades the content into another picture.
class CTransitEffect : public CPictureTransitEffect {
 public:
  static constexpr int kTypeId = 50018;

  CTransitEffect(uint32_t time, const CFilePath& picture, double begin, double end, EasingFunction curve);
  CTransitEffect(const CTransitEffect& other) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTransitEffect>(*this); }
  int GetTypeId() const override { return kTypeId; }
  bool ShowsContent(const CDrawTransform&) const override { return true; }
  bool AllowsHits(const CDrawTransform&) const override { return true; }
  void DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform, const CIntRect* sourceRect,
                 const CIntRect* clip, BlendMode blend, bool smooth, uint32_t tint) override;
  void Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width, int32_t height,
            const CIntRect* clip, BlendMode blend) override;
};

// Dissolves the content in the order of a grey rule picture (the mask), with
// a soft edge fade levels wide.
class CUniversalTransitEffect : public CPictureTransitEffect {
 public:
  static constexpr int kTypeId = 50017;

  // A fade outside 1..255 is an "Internal Error".
  CUniversalTransitEffect(uint32_t time, const CFilePath& mask, int32_t fade, double begin, double end,
                          EasingFunction curve);
  CUniversalTransitEffect(const CUniversalTransitEffect& other) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CUniversalTransitEffect>(*this); }
  int GetTypeId() const override { return kTypeId; }
  bool ShowsContent(const CDrawTransform&) const override { return GetValue() < 1.0; }
  bool AllowsHits(const CDrawTransform&) const override { return GetValue() < 1.0; }
  void DrawImage(CImage32& target, const CImage32* source, const CDrawTransform& transform, const CIntRect* sourceRect,
                 const CIntRect* clip, BlendMode blend, bool smooth, uint32_t tint) override;
  void Fill(CImage32& target, uint32_t color, const CDrawTransform& transform, int32_t width, int32_t height,
            const CIntRect* clip, BlendMode blend) override;

 private:
  int32_t m_fade;
};

}  // namespace kvq
