#include "graphics/rect_fills.h"

#include <algorithm>
#include <cstddef>

#include "graphics/affine_pixel_ops.h"
#include "graphics/blit_pixel_ops.h"
#include "graphics/image32.h"
#include "graphics/lane_rows.h"
#include "graphics/row_sources.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using blit_ops::Alpha;
using blit_ops::MapColour;
using blit_ops::MapColourKeepAlpha;

constexpr u32 kOpaque = 0xFF000000u;
constexpr u32 kColourPart = 0x00FFFFFFu;

// The rectangle's pixels inside the picture and the clip.
struct FillArea {
  u32 *first;
  std::ptrdiff_t pitch;
  int width;
  int height;
};

bool FindFillArea(CImage32 &picture, const CIntRect &rect, const CIntRect *clip, FillArea &area) {
  if (!picture.IsValid()) return false;
  CIntRect r;
  if (!IntersectIntRects(r, rect, picture.GetRect())) return false;
  if (clip && !IntersectIntRects(r, r, *clip)) return false;
  area = FillArea{picture.GetRow(r.top) + r.left, picture.GetWidth(), r.Width(), r.Height()};
  return true;
}

// ---- Per-pixel arithmetic
// ------------------------------------------------------- The shape of
// blit_pixel_ops.h: Plain (d, s) and Mmx (s, d), Sse (s, d) where the kernel
// has an SSE set; s is the fill colour (ignored where the kernel takes none).
// Where the formula of a colour fill of the affine kernels is the same, its
// type is reused and only the plain set's alpha byte differs.

// The plain set writes only the colour bytes.
template <class Op>
struct KeepAlpha : Op {
  using Op::Op;
  void Plain(u32 &d, u32 s) const {
    u32 r = d;
    Op::Plain(r, s);
    d = (d & kOpaque) | (r & kColourPart);
  }
};

struct DarkenOp {
  int f;
  explicit DarkenOp(u32 factor) : f(int(std::min<u32>(factor, 256))) {}
  void Plain(u32 &d, u32) const {
    d = MapColourKeepAlpha(0, d, [this](int, int dc) { return (f * dc) >> 8; });
  }
  template <class V>
  V Mmx(const V &, const V &d) const {
    return Srl(d * V::Splat(f, 0), 8);
  }
};

struct HalveOp {
  void Plain(u32 &d, u32) const {
    d = MapColourKeepAlpha(0, d, [](int, int dc) { return dc >> 1; });
  }
  template <class V>
  V Mmx(const V &, const V &d) const {
    return Srl(d, 1) & ColourLanes<V>();
  }
  template <class V>
  V Sse(const V &, const V &d) const {
    return Avg(d, V::All(0));
  }
};

// The SSE set gives the MMX set's pixels.
struct ShiftOp {
  int k;
  explicit ShiftOp(u32 shift) : k(int(std::min<u32>(shift, 8))) {}
  void Plain(u32 &d, u32) const {
    d = MapColourKeepAlpha(0, d, [this](int, int dc) { return dc >> k; });
  }
  template <class V>
  V Mmx(const V &, const V &d) const {
    return Srl(d, k) & ColourLanes<V>();
  }
};

// (d >> 1) + (q >> 1) on the plain and MMX sets; the SSE set rounds, alpha
// included.
struct HalfOp : blit_ops::NormalHalf {
  HalfOp() : blit_ops::NormalHalf(128) {}
  void Plain(u32 &d, u32 s) const {
    d = MapColourKeepAlpha(s, d, [](int qc, int dc) { return (dc >> 1) + (qc >> 1); });
  }
};

// (d * f) >> 8 with the factors f given.
struct MultiplyByOp : KeepAlpha<affine_ops::FillMultiply> {
  explicit MultiplyByOp(u32 factors) : KeepAlpha<affine_ops::FillMultiply>(0) { f = factors & kColourPart; }
};

// 255 - ((255 - d) * (255 - x)) / 256 with the colour x given.
struct ScreenByOp : KeepAlpha<affine_ops::FillScreen> {
  explicit ScreenByOp(u32 x) : KeepAlpha<affine_ops::FillScreen>(0) { scaled = x & kColourPart; }
};

// The MMX set's alpha lane takes the dark branch (0) up to d_A = 127 and the
// light one (255) from 128 on, and its colour lanes turn light at 128.
struct OverlayOp : KeepAlpha<affine_ops::FillOverlay> {
  using KeepAlpha<affine_ops::FillOverlay>::KeepAlpha;
  template <class V>
  V Mmx(const V &, const V &d) const {
    return blit_ops::OverlayLanes(V::OfPixel(f1), V::OfPixel(f2), d, V::All(0xFFFF), 127);
  }
};

// ---- Rows
// -------------------------------------------------------------------------

template <class Op>
constexpr bool kHasSse = requires(const Op &op, LaneEmu v) {
  op.Sse(v, v);
};

template <class Set, class Op>
void LaneRow(const Op &op, LaneBuild build, ConstantSource source, u32 *dst, int width) {
#if KVQ_HAVE_SSE2
  if (build != LaneBuild::Emulated) {
    VectorRow<Set>(op, source, dst, width);
    return;
  }
#else
  (void)build;
#endif
  EmulatedRow<Set>(op, source, dst, width);
}

template <class Op>
void RunRows(const Op &op, u32 color, KernelPath path, LaneBuild build, const FillArea &area) {
  const ConstantSource source{color};
  for (int j = 0; j < area.height; ++j) {
    u32 *row = area.first + j * area.pitch;
    if (path == KernelPath::Plain) {
      PlainRow(op, source, row, area.width);
      continue;
    }
    if constexpr (kHasSse<Op>) {
      if (path == KernelPath::Sse) {
        LaneRow<SseSet>(op, build, source, row, area.width);
        continue;
      }
    }
    LaneRow<MmxSet>(op, build, source, row, area.width);
  }
}

// Every set writes whole pixels; the library's fill picks the widest stores.
void SolidRows(u32 color, const FillArea &area) {
  for (int j = 0; j < area.height; ++j) std::fill_n(area.first + j * area.pitch, area.width, color);
}

// The colour of Multiply faded toward white by its alpha: 255 - ((256 - q) * a)
// / 256.
u32 FadedTowardWhite(u32 color) {
  const int a = Alpha(color);
  return MapColour(color, 0, [a](int q, int) { return 255 - (256 - q) * a / 256; });
}

void RunFill(RectFill fill, u32 arg, KernelPath path, LaneBuild build, const FillArea &area) {
  // The kernels that blend by the colour's alpha draw nothing at alpha 0.
  const bool clear = Alpha(arg) == 0;
  switch (fill) {
    case RectFill::Solid:
      return SolidRows(arg, area);
    case RectFill::Darken:
      return RunRows(DarkenOp(arg), arg, path, build, area);
    case RectFill::Halve:
      return RunRows(HalveOp(), arg, path, build, area);
    case RectFill::Shift:
      return RunRows(ShiftOp(arg), arg, path, build, area);
    case RectFill::Half:
      return RunRows(HalfOp(), arg, path, build, area);
    case RectFill::MultiplyOpaque:
      return RunRows(MultiplyByOp(arg), arg, path, build, area);
    case RectFill::ScreenOpaque:
      return RunRows(ScreenByOp(arg), arg, path, build, area);
    default:
      break;
  }
  if (clear) return;
  switch (fill) {
    case RectFill::Alpha:
      return RunRows(affine_ops::FillNormalAlpha(arg), arg, path, build, area);
    case RectFill::Add:
      return RunRows(affine_ops::FillAddSub<blit_ops::AddStep>(arg), arg, path, build, area);
    case RectFill::Sub:
      return RunRows(affine_ops::FillAddSub<blit_ops::SubStep>(arg), arg, path, build, area);
    case RectFill::Overlay:
      return RunRows(OverlayOp(arg), arg, path, build, area);
    case RectFill::Multiply:
      return RunRows(MultiplyByOp(FadedTowardWhite(arg)), arg, path, build, area);
    case RectFill::Screen:
      return RunRows(ScreenByOp(affine_ops::ScaledColour(arg)), arg, path, build, area);
    default:
      return;
  }
}

bool FillHasSseSet(RectFill fill) {
  return fill == RectFill::Solid || fill == RectFill::Halve || fill == RectFill::Shift || fill == RectFill::Half;
}

// The named kernels: the result set chosen per call, drawn by the vector build.
void Fill(RectFill fill, CImage32 &picture, const CIntRect &rect, const CIntRect *clip, u32 arg) {
  const KernelPath path = FillHasSseSet(fill) ? ChooseKernelPathWithSse() : ChooseKernelPath();
  FillRectRows(fill, picture, rect, clip, arg, path, LaneBuild::Vector);
}

}  // namespace

void FillRectRows(RectFill fill, CImage32 &picture, const CIntRect &rect, const CIntRect *clip, uint32_t argument,
                  KernelPath path, LaneBuild build) {
  FillArea area;
  if (FindFillArea(picture, rect, clip, area)) RunFill(fill, argument, path, build, area);
}

void FillImage(CImage32 &picture, uint32_t value) {
  if (picture.IsValid()) FillRectSolid(picture, picture.GetRect(), &value, nullptr);
}

void FillRectSolid(CImage32 &picture, const CIntRect &rect, const uint32_t *color, const CIntRect *clip) {
  Fill(RectFill::Solid, picture, rect, clip, *color);
}
void DarkenRect(CImage32 &picture, const CIntRect &rect, uint32_t factor, const CIntRect *clip) {
  Fill(RectFill::Darken, picture, rect, clip, factor);
}
void HalveRect(CImage32 &picture, const CIntRect &rect, const CIntRect *clip) {
  Fill(RectFill::Halve, picture, rect, clip, 0);
}
void ShiftRect(CImage32 &picture, const CIntRect &rect, int32_t k, const CIntRect *clip) {
  Fill(RectFill::Shift, picture, rect, clip, u32(std::clamp(k, 0, 8)));
}
void FillRectAlpha(CImage32 &picture, const CIntRect &rect, const uint32_t *color, const CIntRect *clip) {
  Fill(RectFill::Alpha, picture, rect, clip, *color);
}
void FillRectHalf(CImage32 &picture, const CIntRect &rect, const uint32_t *color, const CIntRect *clip) {
  Fill(RectFill::Half, picture, rect, clip, *color);
}
// The kernels that take the colour by value; the Opaque ones set its alpha to
// 255.
#define KVQ_FILL_RECT(name, fill, alpha)                                                     \
  void name(CImage32 &picture, const CIntRect &rect, uint32_t color, const CIntRect *clip) { \
    Fill(RectFill::fill, picture, rect, clip, color | (alpha));                              \
  }
KVQ_FILL_RECT(FillRectAdd, Add, 0)
KVQ_FILL_RECT(FillRectSub, Sub, 0)
KVQ_FILL_RECT(FillRectMultiplyOpaque, MultiplyOpaque, 0)
KVQ_FILL_RECT(FillRectScreenOpaque, ScreenOpaque, 0)
KVQ_FILL_RECT(FillRectOverlay, Overlay, 0)
KVQ_FILL_RECT(FillRectMultiply, Multiply, 0)
KVQ_FILL_RECT(FillRectScreen, Screen, 0)
KVQ_FILL_RECT(FillRectAddOpaque, Add, kOpaque)
KVQ_FILL_RECT(FillRectSubOpaque, Sub, kOpaque)
KVQ_FILL_RECT(FillRectOverlayOpaque, Overlay, kOpaque)
#undef KVQ_FILL_RECT

}  // namespace kvq
