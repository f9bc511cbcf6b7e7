/*
 * Plays a draw effect without touching any pixels: time comes in through Update, questions about
 * showing, hits and covering are answered from a fixed value, and the drawing calls append their
 * colours to one list in call order. Those answers stay the same after the time is over; only the
 * running state and the rest time change.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/draw_effect.h"

namespace kvq::test {

// A draw effect with fixed answers that ends after a time; it records the
// colours it fills with and the tints of the pictures it draws.
class CTestDrawEffect : public CDrawEffect {
 public:
  struct Answers {
    bool shows = true;
    bool hits = true;
    bool covers = true;
    CIntRect rect{-10, -10, 0, 0};  // added to the content's rectangle
  };
  // The list is not owned and must outlive the effect and its clones, which share it; null turns
  // recording off.
  CTestDrawEffect(uint32_t duration, Answers answers, std::vector<uint32_t>* fills = nullptr)
      : m_duration(duration), m_answers(answers), m_fills(fills) {}
  CTestDrawEffect(const CTestDrawEffect&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTestDrawEffect>(*this); }
  int GetTypeId() const override { return 0; }
  void Update(CNodeBase& /*node*/, uint32_t ms) override { m_elapsed += ms; }
  bool IsRunning() const override { return m_elapsed < m_duration; }
  // m_elapsed may pass m_duration: with 100 and two updates of 60 it is 120, and the unsigned 100
  // - 120 would wrap without this check.
  uint32_t GetRestTime() const override { return IsRunning() ? m_duration - m_elapsed : 0; }
  bool IsFinished() const override { return !IsRunning(); }
  CIntRect GetDrawRect(int32_t width, int32_t height) const override {
    // With the default rect, content of 100 by 50 gives -10, -10, 100, 50.
    return {m_answers.rect.left, m_answers.rect.top, width + m_answers.rect.right, height + m_answers.rect.bottom};
  }
  bool ShowsContent(const CDrawTransform&) const override { return m_answers.shows; }
  bool AllowsHits(const CDrawTransform&) const override { return m_answers.hits; }
  bool Covers(const CDrawTransform&) const override { return m_answers.covers; }
  void DrawImage(CImage32& /*target*/, const CImage32* /*source*/, const CDrawTransform&, const CIntRect*,
                 const CIntRect*, BlendMode, bool, uint32_t tint) override {
    if (m_fills) m_fills->push_back(tint);
  }
  void Fill(CImage32& /*target*/, uint32_t color, const CDrawTransform&, int32_t, int32_t, const CIntRect*,
            BlendMode) override {
    if (m_fills) m_fills->push_back(color);
  }

 private:
  uint32_t m_duration;
  uint32_t m_elapsed = 0;
  Answers m_answers;
  std::vector<uint32_t>* m_fills;
};

}  // namespace kvq::test
