/*
 * Defines the public blit and stretch functions as thin entries over three shared routines:
 * Translate for unscaled copies, Stretch for scaled ones and Smooth for smooth scaling. Each
 * routine checks the images, lets a setup function work out the clipped area, chooses a kernel
 * path and hands the block to the row kernels. Macros generate the functions for six modes, so a
 * function's name, mode and case meet in one place; the four smooth ones are written out by hand.
 * A failed check or setup returns without drawing and reports nothing.
 */
#include "graphics/blit_kernels.h"

#include <algorithm>

#include "graphics/blit_setup.h"
#include "graphics/image32.h"
#include "graphics/kernel_path.h"
#include "graphics/kernel_rows.h"
#include "graphics/smooth_stretch_rows.h"

namespace kvq {
namespace {

// Stands first in each routine's condition, so that the setup functions and the size and pixel
// reads after them meet valid images only.
bool ImagesValid(const CImage32& dst, const CImage32& src) { return dst.IsValid() && src.IsValid(); }

// Callers pass 0 to 254; anything else is held to the range the lane
// arithmetic is exact for.
int HeldOpacity(int opacity) { return std::clamp(opacity, 0, 255); }

void Translate(KernelMode mode, KernelCase kc, int opacity, CImage32& dst, int32_t x, int32_t y, const CImage32& src,
               const CIntRect* srcRect, const CIntRect* clip) {
  // Filled by BlitSetup and read only after it has returned true.
  BlitParams p;
  if (!ImagesValid(dst, src) || !BlitSetup(dst, x, y, src, srcRect, clip, p)) return;
  // The choice that allows for SSE is made only for the mode and case pairs that HasSseSet
  // reports; the rest use the general choice, as Stretch and Smooth always do.
  const KernelPath path = HasSseSet(mode, kc) ? ChooseKernelPathWithSse() : ChooseKernelPath();
  // The widths beside the pixel pointers are those of the whole pictures, while the last two
  // values are the size of the clipped rectangle. Mixing the two up goes unnoticed only when the
  // rectangle is as wide as the picture.
  TranslateRows(mode, kc, HeldOpacity(opacity), path, LaneBuild::Wide,
                {p.dst, dst.GetWidth(), p.src, src.GetWidth(), p.dstRect.Width(), p.dstRect.Height()});
}

// Unlike Translate, the target is a rectangle in doubles, and two steps can refuse the work: the
// setup and the making of the block.
void Stretch(KernelMode mode, KernelCase kc, int opacity, CImage32& dst, const CDoubleRect* dstArea,
             const CImage32& src, const CIntRect* srcRect, const CIntRect* clip) {
  StretchParams p;
  if (!ImagesValid(dst, src) || !StretchSetup(dst, src, srcRect, dstArea, clip, p)) return;
  StretchBlock b;
  // The bounds passed here are the whole source picture's, not srcRect; srcRect has its effect
  // through StretchSetup alone.
  if (!MakeStretchBlock(dst, src, p, src.GetRect(), b)) return;
  StretchRows(mode, kc, HeldOpacity(opacity), ChooseKernelPath(), LaneBuild::Vector, b);
}

// Takes no KernelMode: smooth scaling comes in four cases but in no other blend mode.
void Smooth(KernelCase kc, int opacity, CImage32& dst, const CDoubleRect* dstArea, const CImage32& src,
            const CIntRect* srcRect, const CIntRect* clip) {
  StretchParams p;
  if (!ImagesValid(dst, src) || !SmoothStretchSetup(dst, src, srcRect, dstArea, clip, p)) return;
  // The initializers are matched by position, so they must keep the order of SmoothBlock's
  // members. The destination pointer starts at the clipped rectangle's corner, whereas the source
  // pointer is the picture's first pixel, with the sampling position carried by the start and step
  // values. Here srcRect also goes into the sample bounds.
  const SmoothBlock b{dst.GetRow(p.dstRect.top) + p.dstRect.left,
                      dst.GetWidth(),
                      p.dstRect.Width(),
                      p.dstRect.Height(),
                      src.GetPixels(),
                      src.GetWidth(),
                      MakeSampleBounds(src.GetWidth(), src.GetHeight(), srcRect),
                      p.startX,
                      p.stepX,
                      p.startY,
                      p.stepY};
  // The opacity is held to 0..255 at this point, so the four entries at the end pass theirs on
  // unchecked.
  SmoothStretchRows(kc, HeldOpacity(opacity), ChooseKernelPath(), LaneBuild::Wide, b);
}

}  // namespace

// One line per kernel: its name, mode and case.
#define KVQ_BLIT(name, mode, kc)                                                                         \
  void name(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,           \
            const CIntRect* clip) {                                                                      \
    Translate(KernelMode::mode, KernelCase::kc, KernelCase::kc == KernelCase::Half ? 128 : 255, dst, x, y, src, \
              srcRect, clip);                                                                            \
  }
// For the cases where the caller gives the opacity, placed between srcRect and clip. The macro
// above has no such parameter and fixes it at 128 for Half and 255 otherwise.
#define KVQ_BLIT_OPACITY(name, mode, kc)                                                                 \
  void name(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,           \
            int32_t opacity, const CIntRect* clip) {                                                     \
    Translate(KernelMode::mode, KernelCase::kc, opacity, dst, x, y, src, srcRect, clip);                 \
  }
// Stretching has no Half case, so the fixed opacity is always 255.
#define KVQ_STRETCH(name, mode, kc)                                                                      \
  void name(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,     \
            const CIntRect* clip) {                                                                      \
    Stretch(KernelMode::mode, KernelCase::kc, 255, dst, dstArea, src, srcRect, clip);                    \
  }
// The caller's value goes through as it is, and Stretch holds it to the range: -5 becomes 0 and
// 300 becomes 255.
#define KVQ_STRETCH_OPACITY(name, mode, kc)                                                              \
  void name(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,     \
            int32_t opacity, const CIntRect* clip) {                                                     \
    Stretch(KernelMode::mode, KernelCase::kc, opacity, dst, dstArea, src, srcRect, clip);                \
  }
// Makes a mode's nine functions, five blits and four stretches. Only the position of a name ties
// it to its case. Several cases share a signature, so two swapped names still compile and then
// draw with each other's case.
#define KVQ_MODE_KERNELS(mode, blit, half, blitOpacity, blitAlpha, blitAlphaOpacity, stretch, stretchOpacity, \
                         stretchAlpha, stretchAlphaOpacity)                                                  \
  KVQ_BLIT(blit, mode, Opaque)                                                                               \
  KVQ_BLIT(half, mode, Half)                                                                                 \
  KVQ_BLIT_OPACITY(blitOpacity, mode, Opacity)                                                               \
  KVQ_BLIT(blitAlpha, mode, Alpha)                                                                           \
  KVQ_BLIT_OPACITY(blitAlphaOpacity, mode, AlphaOpacity)                                                     \
  KVQ_STRETCH(stretch, mode, Opaque)                                                                         \
  KVQ_STRETCH_OPACITY(stretchOpacity, mode, Opacity)                                                         \
  KVQ_STRETCH(stretchAlpha, mode, Alpha)                                                                     \
  KVQ_STRETCH_OPACITY(stretchAlphaOpacity, mode, AlphaOpacity)

// Normal's opaque pair is named BlitCopy and StretchImage, while the other modes use the plain
// mode name. As an example of the expansion, BlitAddAlphaOpacity becomes a call of Translate with
// KernelMode::Add, KernelCase::AlphaOpacity and the caller's opacity.
KVQ_MODE_KERNELS(Normal, BlitCopy, BlitNormalHalf, BlitNormalOpacity, BlitNormalAlpha, BlitNormalAlphaOpacity,
                 StretchImage, StretchNormalOpacity, StretchNormalAlpha, StretchNormalAlphaOpacity)
KVQ_MODE_KERNELS(Add, BlitAdd, BlitAddHalf, BlitAddOpacity, BlitAddAlpha, BlitAddAlphaOpacity, StretchAdd,
                 StretchAddOpacity, StretchAddAlpha, StretchAddAlphaOpacity)
KVQ_MODE_KERNELS(Sub, BlitSub, BlitSubHalf, BlitSubOpacity, BlitSubAlpha, BlitSubAlphaOpacity, StretchSub,
                 StretchSubOpacity, StretchSubAlpha, StretchSubAlphaOpacity)
KVQ_MODE_KERNELS(Multiply, BlitMultiply, BlitMultiplyHalf, BlitMultiplyOpacity, BlitMultiplyAlpha,
                 BlitMultiplyAlphaOpacity, StretchMultiply, StretchMultiplyOpacity, StretchMultiplyAlpha,
                 StretchMultiplyAlphaOpacity)
KVQ_MODE_KERNELS(Screen, BlitScreen, BlitScreenHalf, BlitScreenOpacity, BlitScreenAlpha, BlitScreenAlphaOpacity,
                 StretchScreen, StretchScreenOpacity, StretchScreenAlpha, StretchScreenAlphaOpacity)
KVQ_MODE_KERNELS(Overlay, BlitOverlay, BlitOverlayHalf, BlitOverlayOpacity, BlitOverlayAlpha,
                 BlitOverlayAlphaOpacity, StretchOverlay, StretchOverlayOpacity, StretchOverlayAlpha,
                 StretchOverlayAlphaOpacity)

#undef KVQ_MODE_KERNELS
#undef KVQ_STRETCH_OPACITY
#undef KVQ_STRETCH
#undef KVQ_BLIT_OPACITY
#undef KVQ_BLIT

void StretchImageSmooth(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                        const CIntRect* clip) {
  // The case selects the kernel; 255 fills the opacity parameter, since this function has none of
  // its own.
  Smooth(KernelCase::Opaque, 255, dst, dstArea, src, srcRect, clip);
}
void StretchSmoothOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                          int32_t opacity, const CIntRect* clip) {
  // The case must be Opacity for the caller's value to go with it; the two functions without an
  // opacity parameter pass 255.
  Smooth(KernelCase::Opacity, opacity, dst, dstArea, src, srcRect, clip);
}
void StretchSmoothAlpha(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                        const CIntRect* clip) {
  Smooth(KernelCase::Alpha, 255, dst, dstArea, src, srcRect, clip);
}
void StretchSmoothAlphaOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src,
                               const CIntRect* srcRect, int32_t opacity, const CIntRect* clip) {
  // Takes the same path as the other three, so an invalid image or a refused setup leaves the
  // destination unchanged here too.
  Smooth(KernelCase::AlphaOpacity, opacity, dst, dstArea, src, srcRect, clip);
}

}  // namespace kvq
