#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/transition_catalogue.h"

// Stands in for the transform draw effect, which drives the transitions:
// the routine chosen by name, one effect object, and the two draw calls.
namespace kvq::test {

// A plain translation, as a node at (x, y) draws through.
CDrawTransform Translation(double x, double y);

// An opaque picture of which every pixel tells its place: CodedPixel (x, y).
uint32_t CodedPixel(int32_t x, int32_t y);
void MakeCodedPicture(CImage32& picture, int32_t width, int32_t height);

class CTransitionDriver {
 public:
  // The name must be in the catalogue (a test failure otherwise).
  explicit CTransitionDriver(std::string_view name);

  // A picture: the opacity passed is the transform's, times 255, truncated.
  void DrawImage(CImage32& destination, const CDrawTransform& transform, const CImage32& source,
                 const CIntRect* sourceRect, const CIntRect* clip, double progress, uint32_t tint = 0xFFFFFFFF,
                 BlendMode mode = kBlendNormal, bool smooth = false);
  // A colour rectangle: the colour serves as tint and fill colour.
  void DrawColor(CImage32& destination, const CDrawTransform& transform, uint32_t colour, int32_t width,
                 int32_t height, const CIntRect* clip, double progress, BlendMode mode = kBlendNormal);
  // The rectangle the routine may touch: its bounds function's when it has
  // one and the progress is not 0, else the area.
  CIntRect GetBounds(int32_t width, int32_t height, double progress) const;

  const TransitionRoutine& Routine() const { return *m_routine; }
  CTransitionEffect& Effect() { return m_effect; }

 private:
  const TransitionRoutine* m_routine;
  CTransitionEffect m_effect;
};

}  // namespace kvq::test
