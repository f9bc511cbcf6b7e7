/*
 * Runs a transition routine, found by name, directly on images. The constructor settles the
 * routine, and the draw calls hand it the driver's one effect object, so whatever a routine keeps
 * there carries over to the next draw. A test that needs a fresh effect needs a new driver.
 */
#include "tests/support/transition_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/image32.h"

namespace kvq::test {

namespace {

// Routines are looked up once; an unknown name gets a routine that draws
// nothing, so that the failure is reported and the test goes on.
const TransitionRoutine kNothing{"", TransitionStart::UnlessDone, [](CTransitionEffect&) {}, 1, nullptr};

const TransitionRoutine* FindOrFail(std::string_view name) {
  const TransitionRoutine* routine = FindTransitionRoutine(name);
  // EXPECT rather than ASSERT, because ASSERT cannot leave a function that returns a value. The
  // fallback keeps m_routine from being null.
  EXPECT_NE(routine, nullptr) << "no transition named " << std::string(name);
  return routine != nullptr ? routine : &kNothing;
}

}  // namespace

CDrawTransform Translation(double x, double y) {
  CTransformParams params(x, y, 1, 1, 1, 0);
  return params.GetDrawTransform();
}

// x takes the low 12 bits and y the next 12, so codes are unique while both stay below 4096: (3,
// 2) gives 0xFF002003.
uint32_t CodedPixel(int32_t x, int32_t y) { return 0xFF000000u | (uint32_t(y) << 12) | uint32_t(x); }

void MakeCodedPicture(CImage32& picture, int32_t width, int32_t height) {
  ASSERT_EQ(picture.Create(width, height), 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) picture.GetRow(y)[x] = CodedPixel(x, y);
  }
}

CTransitionDriver::CTransitionDriver(std::string_view name) : m_routine(FindOrFail(name)) {}

void CTransitionDriver::DrawImage(CImage32& destination, const CDrawTransform& transform, const CImage32& source,
                                  const CIntRect* sourceRect, const CIntRect* clip, double progress, uint32_t tint,
                                  BlendMode mode, bool smooth) {
  // Truncated, not rounded: an opacity of 0.5 gives 127.
  const auto opacity = static_cast<uint32_t>(transform.opacity * 255);
  (*m_routine)(m_effect, &destination, &transform, &source, sourceRect, clip, progress, mode, smooth ? 1 : 0, tint,
               opacity);
}

void CTransitionDriver::DrawColor(CImage32& destination, const CDrawTransform& transform, uint32_t colour,
                                  int32_t width, int32_t height, const CIntRect* clip, double progress,
                                  BlendMode mode) {
  // With no source picture, this rectangle is what tells the routine the size to fill.
  const CIntRect area{0, 0, width, height};
  (*m_routine)(m_effect, &destination, &transform, nullptr, &area, clip, progress, mode, 0, colour, colour);
}

CIntRect CTransitionDriver::GetBounds(int32_t width, int32_t height, double progress) const {
  CIntRect bounds{0, 0, width, height};
  if (m_routine->bounds != nullptr && progress != 0) m_routine->bounds(bounds, width, height, progress);
  return bounds;
}

}  // namespace kvq::test
