#pragma once

#include <cstdint>

#include "graphics/int_rect.h"
#include "graphics/kernel_path.h"
#include "graphics/kernel_rows.h"

// The rule-image transition kernels of the Normal mode at a translation: a
// threshold sweeps through the grey levels of a rule image (its blue byte) as
// the progress runs from 0 to 1, and each source pixel is drawn while its
// rule value is still above the threshold, with a soft edge softEdge levels
// wide. The drawn area is the source rect placed at (x, y), cut to the clip,
// the destination and the rule image placed at (ruleX, ruleY).
namespace kvq {

class CImage32;

struct RuleMaskParams {
  CImage32* destination = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  const CImage32* source = nullptr;
  const CIntRect* sourceRect = nullptr;
  const CIntRect* clip = nullptr;
  const CImage32* rule = nullptr;
  int32_t softEdge = 1;  // widths below 1 are taken as 1
  int32_t ruleX = 0;
  int32_t ruleY = 0;
  double progress = 0;  // between 0 and 1; the callers draw the two ends themselves
};

// Source without alpha at opacity 255.
void RuleMaskBlit(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                  const CIntRect* clip, const CImage32& rule, int32_t softEdge, int32_t ruleX, int32_t ruleY,
                  double progress);
// Source without alpha, opacity 1 to 254.
void RuleMaskBlitOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                         const CIntRect* clip, const CImage32& rule, int32_t softEdge, int32_t ruleX, int32_t ruleY,
                         double progress, int opacity);
// Source with alpha, opacity 1 to 255.
void RuleMaskBlitAlpha(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                       const CIntRect* clip, const CImage32& rule, int32_t softEdge, int32_t ruleX, int32_t ruleY,
                       double progress, int opacity);

// The same with the result set and its build named by the caller (tests and
// benchmarks): KernelCase::Opaque is RuleMaskBlit, Opacity (or Half)
// RuleMaskBlitOpacity, Alpha (or AlphaOpacity) RuleMaskBlitAlpha.
void RuleMaskRows(KernelCase kernelCase, const RuleMaskParams& p, int opacity, KernelPath path, LaneBuild build);

}  // namespace kvq
