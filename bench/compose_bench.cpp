// A whole frame: an opaque 800 x 600 background and 20 sprites of 200 x 300
// with per-pixel alpha at 80 % or 100 % opacity, spread over it.
//   BM_Kvq_ComposeFrame/<set>/<opacity %>  through DrawImageBlended (Normal, translations)
//   BM_Ref_ComposeFrame/<opacity %>        through pixman (SRC, then OVER, with a
//                                          solid mask below 100 %)
// Frames per second = 1 / time per iteration; one core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "bench/pixman_reference.h"
#include "graphics/blend_mode.h"
#include "graphics/blend_op.h"
#include "graphics/draw_image_blended.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/kernel_path.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;
constexpr int kSpriteWidth = 200;
constexpr int kSpriteHeight = 300;
constexpr int kSprites = 20;

// The pictures and placements for one run, built before timing starts. Both sides construct it
// from the same formulas, and back is the target that each iteration redraws.
struct Frame {
  CImage32 background;
  CImage32 sprite;
  CImage32 back;
  std::vector<CDrawTransform> places;

  explicit Frame(double opacity) {
    background.Create(kFrameWidth, kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y) {
      // The product can spill into the top byte, so the OR is what guarantees alpha 255 for every
      // background pixel.
      for (int x = 0; x < kFrameWidth; ++x) background.GetRow(y)[x] = 0xFF000000u | u32(x * 37 + y * 11) * 0x010203u;
    }
    // A soft-edged figure: opaque inside, fading over 6 pixels, clear in the corners.
    sprite.Create(kSpriteWidth, kSpriteHeight);
    sprite.SetHasAlpha(true);
    for (int y = 0; y < kSpriteHeight; ++y) {
      for (int x = 0; x < kSpriteWidth; ++x) {
        // Offsets from the centre are scaled by the half sides, so a distance of 1 is the ellipse
        // touching all four sides.
        const double dx = (x + 0.5 - kSpriteWidth / 2.0) / (kSpriteWidth / 2.0);
        const double dy = (y + 0.5 - kSpriteHeight / 2.0) / (kSpriteHeight / 2.0);
        const double edge = (1 - std::hypot(dx, dy)) * 100;
        // Since 6 * 42.5 = 255, alpha rises smoothly to full: an edge of 3 gives 127. One unit is
        // one pixel across but 1.5 pixels down, as the half height is 150 and not 100.
        const u32 alpha = edge >= 6 ? 255 : edge <= 0 ? 0 : u32(edge * 42.5);
        // The remainder applies to the whole product before the OR and keeps its low 24 bits, so
        // colour never leaks into alpha.
        sprite.GetRow(y)[x] = alpha << 24 | u32(x * 5 + y * 3) * 0x030105u % 0x1000000u;
      }
    }
    back.Create(kFrameWidth, kFrameHeight);
    for (int i = 0; i < kSprites; ++i) {
      // Five columns by four rows, from (-20, -40) to (580, 290). The steps are smaller than a
      // sprite, so neighbours overlap, and the first row and column are clipped by the frame.
      places.push_back(CTransformParams((i % 5) * 150 - 20, (i / 5) * 110 - 40, opacity, 1, 1, 0).GetDrawTransform());
    }
  }
};

// One iteration is one frame, and kIsRate divides the count by the measured time.
void SetFrames(benchmark::State& state) {
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

double OpacityOf(const benchmark::State& state) { return double(state.range(0)) / 100; }

void BM_Kvq_ComposeFrame(benchmark::State& state, KernelPath set) {
  Frame f(OpacityOf(state));
  // The switches are global, so the earlier values are kept and put back after the loop for
  // whatever runs next.
  const KernelSwitches saved = GetKernelSwitches();
  GetKernelSwitches() = KernelSwitches{set != KernelPath::Plain, set == KernelPath::Sse};
  const CDrawTransform identity;
  GetBlendOp(kBlendNormal);  // the operator tables are built on first use, not in the timed loop
  for (auto _ : state) {
    // The opaque background covers the last frame entirely, so every iteration starts from the
    // same picture before the sprites go on in order.
    DrawImageBlended(f.back, f.background, identity, nullptr, nullptr, kBlendNormal, false, false, false, 0xFFFFFFFFu);
    for (const CDrawTransform& place : f.places) {
      DrawImageBlended(f.back, f.sprite, place, nullptr, nullptr, kBlendNormal, false, false, false, 0xFFFFFFFFu);
    }
    benchmark::ClobberMemory();
  }
  GetKernelSwitches() = saved;
  SetFrames(state);
}
BENCHMARK_CAPTURE(BM_Kvq_ComposeFrame, Plain, KernelPath::Plain)->Arg(80)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Kvq_ComposeFrame, Mmx, KernelPath::Mmx)->Arg(80)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Kvq_ComposeFrame, Sse, KernelPath::Sse)->Arg(80)->Arg(100)->Unit(benchmark::kMillisecond);

#if KVQ_BENCH_PIXMAN

// pixman composes premultiplied pixels.
void Premultiply(CImage32& image) {
  // Works in place, row by row. A colour byte of 200 under alpha 127 becomes 25400 / 255 = 99,
  // rounded down.
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (u32& p : std::span(image.GetRow(y), size_t(image.GetWidth()))) {
      const u32 a = p >> 24;
      u32 q = a << 24;
      for (int shift = 0; shift < 24; shift += 8) q |= (((p >> shift) & 0xFF) * a / 255) << shift;
      p = q;
    }
  }
}

// The result points into the image's own pixels, so the image must outlive it.
pixman_image_t* Wrap(CImage32& image) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.GetWidth(), image.GetHeight(), image.GetPixels(),
                                  image.GetStride());
}

void BM_Ref_ComposeFrame(benchmark::State& state) {
  const double opacity = OpacityOf(state);
  Frame f(opacity);
  // Only the sprite needs converting: the background has alpha 255 throughout, where
  // premultiplying changes nothing.
  Premultiply(f.sprite);
  pixman_image_t* background = Wrap(f.background);
  pixman_image_t* sprite = Wrap(f.sprite);
  pixman_image_t* back = Wrap(f.back);
  // An opacity of 0.8 gives 204, and 204 * 257 = 52428 is the same level on pixman's 16-bit scale.
  const pixman_color_t level{0, 0, 0, uint16_t(int(opacity * 255) * 257)};
  // At 100 % there is no mask, which spares pixman a multiplication by one and is why the release
  // below checks for null.
  pixman_image_t* mask = opacity < 1 ? pixman_image_create_solid_fill(&level) : nullptr;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, back, 0, 0, 0, 0, 0, 0, kFrameWidth, kFrameHeight);
    for (int i = 0; i < kSprites; ++i) {
      // Must stay the same grid as in Frame, or the two sides would clip and overlap differently.
      const int x = (i % 5) * 150 - 20, y = (i / 5) * 110 - 40;
      pixman_image_composite32(PIXMAN_OP_OVER, sprite, mask, back, 0, 0, 0, 0, x, y, kSpriteWidth, kSpriteHeight);
    }
    benchmark::ClobberMemory();
  }
  if (mask != nullptr) pixman_image_unref(mask);
  pixman_image_unref(back);
  pixman_image_unref(sprite);
  pixman_image_unref(background);
  SetFrames(state);
}
BENCHMARK(BM_Ref_ComposeFrame)->Arg(80)->Arg(100)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
}  // namespace kvq
