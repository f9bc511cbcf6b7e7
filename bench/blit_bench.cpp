// Translation and bilinear stretch kernels against memcpy and pixman.
//   BM_Kvq_BlitCopy/<set>/800/600                 vs BM_Ref_BlitCopy/800/600 (memcpy of the rows)
//   BM_Kvq_BlitNormalAlpha/<set>/w/h/content      vs BM_Ref_BlitNormalAlpha/w/h/content (pixman OVER)
//   BM_Kvq_BlitNormalAlphaOpacity/<set>/w/h/c     vs BM_Ref_BlitNormalAlphaOpacity/w/h/c (OVER, solid mask)
//   BM_Kvq_StretchImageSmooth/<set>/sw/sh/dw/dh   vs BM_Ref_StretchImageSmooth/sw/sh/dw/dh (bilinear, SRC)
//     an 800 x 600 picture onto 1600 x 1200 (2x), 400 x 300 and 1024 x 768
// Content 0 is a sprite (opaque disc, soft edge, clear corners), 1 noise
// (every pixel partly transparent). On a processor with AVX2 the MMX set's
// alpha kernels and bilinear passes run their rows of eight pixels per
// register, as the named kernels do by default there.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/pixman_reference.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "graphics/kernel_path.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

// Plain clears both switches, Mmx sets only the first and Sse sets both. The switches are global
// and stay as set after a benchmark ends, so each kernel benchmark must pin its own set before its
// timed loop.
void PinSet(KernelPath set) { GetKernelSwitches() = KernelSwitches{set != KernelPath::Plain, set == KernelPath::Sse}; }

// The OR forces alpha to 255 whatever the generator returns. A fixed seed gives each kernel set
// and the reference the same picture.
void FillOpaque(CImage32& image, int w, int h, u32 seed) {
  image.Create(w, h);
  std::mt19937 rng(seed);
  for (int i = 0; i < w * h; ++i) image.GetPixels()[i] = rng() | 0xFF000000u;
}

// Non-premultiplied pixels as the kernels take them.
void FillContent(CImage32& image, int w, int h, int content) {
  image.Create(w, h);
  image.SetHasAlpha(true);
  std::mt19937 rng(7);
  // The disc takes 45 % of the shorter side: radius 270 at 800 x 600 and 28.8 at 64 x 64, so it
  // stays clear of the borders.
  const double cx = w / 2.0, cy = h / 2.0, radius = std::min(w, h) * 0.45;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      u32 alpha;
      if (content == 0) {
        // Distance from the pixel's centre inwards to the rim, negative outside the disc.
        const double edge = radius - std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        // Alpha climbs from 0 to 255 over the outer 4 pixels, since 4 * 63.75 = 255. A pixel 2
        // inside the rim gets 127.5, cut to 127.
        alpha = edge >= 4 ? 255 : edge <= 0 ? 0 : u32(edge * 63.75);
      } else {
        // The remainder is 0 to 253, so alpha runs from 1 to 254 and no noise pixel is fully clear
        // or fully opaque.
        alpha = 1 + rng() % 254;
      }
      // Clear pixels keep a random colour under alpha 0, which is valid because the colour is not
      // multiplied by alpha here.
      image.GetRow(y)[x] = alpha << 24 | (rng() & 0xFFFFFF);
    }
  }
}

// Counts one item per pixel per iteration, so 800 x 600 adds 480,000 each time round, whichever
// side is measured.
void SetPixels(benchmark::State& state, int w, int h) {
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
}

// ---- BlitCopy ----------------------------------------------------------------

void BM_Kvq_BlitCopy(benchmark::State& state, KernelPath set) {
  const int w = int(state.range(0)), h = int(state.range(1));
  CImage32 src, dst;
  FillOpaque(src, w, h, 1);
  FillOpaque(dst, w, h, 2);
  PinSet(set);
  for (auto _ : state) {
    BlitCopy(dst, 0, 0, src, nullptr, nullptr);
    // Makes the compiler treat the written pixels as observed, so it cannot drop or merge the
    // repeated copies.
    benchmark::ClobberMemory();
  }
  SetPixels(state, w, h);
}
BENCHMARK_CAPTURE(BM_Kvq_BlitCopy, Plain, KernelPath::Plain)->Args({800, 600});
BENCHMARK_CAPTURE(BM_Kvq_BlitCopy, Mmx, KernelPath::Mmx)->Args({800, 600});
BENCHMARK_CAPTURE(BM_Kvq_BlitCopy, Sse, KernelPath::Sse)->Args({800, 600});

void BM_Ref_BlitCopy(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  CImage32 src, dst;
  FillOpaque(src, w, h, 1);
  FillOpaque(dst, w, h, 2);
  for (auto _ : state) {
    // Copies through GetRow for each line, so only the w * 4 bytes of pixels are moved, 3200 for a
    // width of 800.
    for (int y = 0; y < h; ++y) std::memcpy(dst.GetRow(y), src.GetRow(y), std::size_t(w) * 4);
    benchmark::ClobberMemory();
  }
  SetPixels(state, w, h);
}
BENCHMARK(BM_Ref_BlitCopy)->Args({800, 600});

// ---- BlitNormalAlpha ---------------------------------------------------------

void AlphaArgs(benchmark::internal::Benchmark* b) {
  // Gives four runs per kernel set: both contents, each at a large and a small size. The third
  // argument reaches FillContent as its content.
  for (int content : {0, 1}) {
    b->Args({800, 600, content});
    b->Args({64, 64, content});
  }
}

// Every iteration draws onto the same background again, as a frame does.
template <class Draw>
void RunAlpha(benchmark::State& state, KernelPath set, Draw draw) {
  // The background is filled once, outside the timing, so later iterations blend over what earlier
  // ones left. RunPixmanOver uses the same content and the same seed 3, which keeps the two sides
  // comparable.
  const int w = int(state.range(0)), h = int(state.range(1));
  CImage32 src, dst;
  FillContent(src, w, h, int(state.range(2)));
  FillOpaque(dst, w, h, 3);
  PinSet(set);
  for (auto _ : state) {
    draw(dst, src);
    benchmark::ClobberMemory();
  }
  SetPixels(state, w, h);
}

void BM_Kvq_BlitNormalAlpha(benchmark::State& state, KernelPath set) {
  RunAlpha(state, set, [](CImage32& dst, const CImage32& src) { BlitNormalAlpha(dst, 0, 0, src, nullptr, nullptr); });
}
BENCHMARK_CAPTURE(BM_Kvq_BlitNormalAlpha, Plain, KernelPath::Plain)->Apply(AlphaArgs);
BENCHMARK_CAPTURE(BM_Kvq_BlitNormalAlpha, Mmx, KernelPath::Mmx)->Apply(AlphaArgs);

void BM_Kvq_BlitNormalAlphaOpacity(benchmark::State& state, KernelPath set) {
  // The level 160 out of 255, about 63 %, must match the mask built in
  // BM_Ref_BlitNormalAlphaOpacity, or the two would do different work.
  RunAlpha(state, set,
           [](CImage32& dst, const CImage32& src) { BlitNormalAlphaOpacity(dst, 0, 0, src, nullptr, 160, nullptr); });
}
BENCHMARK_CAPTURE(BM_Kvq_BlitNormalAlphaOpacity, Plain, KernelPath::Plain)->Apply(AlphaArgs);
BENCHMARK_CAPTURE(BM_Kvq_BlitNormalAlphaOpacity, Mmx, KernelPath::Mmx)->Apply(AlphaArgs);

// ---- StretchImageSmooth --------------------------------------------------------

void SmoothArgs(benchmark::internal::Benchmark* b) {
  b->Args({800, 600, 1600, 1200});
  b->Args({800, 600, 400, 300});
  // A ratio of 1.28 puts the sample points at changing fractions between source pixels, unlike the
  // plain doubling and halving above.
  b->Args({800, 600, 1024, 768});
}

void BM_Kvq_StretchImageSmooth(benchmark::State& state, KernelPath set) {
  const int w = int(state.range(0)), h = int(state.range(1)), dw = int(state.range(2)), dh = int(state.range(3));
  CImage32 src, dst;
  FillOpaque(src, w, h, 4);
  dst.Create(dw, dh);
  PinSet(set);
  for (auto _ : state) {
    StretchImageSmooth(dst, nullptr, src, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  // Throughput counts destination pixels, not source ones: 1600 x 1200 is 1,920,000 items an
  // iteration, although the source holds 480,000.
  SetPixels(state, dw, dh);
}
BENCHMARK_CAPTURE(BM_Kvq_StretchImageSmooth, Plain, KernelPath::Plain)->Apply(SmoothArgs);
BENCHMARK_CAPTURE(BM_Kvq_StretchImageSmooth, Mmx, KernelPath::Mmx)->Apply(SmoothArgs);

#if KVQ_BENCH_PIXMAN

// pixman works on premultiplied pixels.
std::vector<u32> Premultiplied(const CImage32& image) {
  // Copies width * height pixels in one run, which relies on the rows lying back to back. The
  // image itself keeps its unmultiplied pixels.
  std::vector<u32> out(image.GetPixels(), image.GetPixels() + image.GetWidth() * image.GetHeight());
  for (u32& p : out) {
    const u32 a = p >> 24;
    u32 q = a << 24;
    // Scales each of the three colour bytes by alpha and rounds down: a byte of 200 under alpha
    // 128 becomes 25600 / 255 = 100. Alpha itself was already placed in q.
    for (int shift = 0; shift < 24; shift += 8) q |= (((p >> shift) & 0xFF) * a / 255) << shift;
    p = q;
  }
  return out;
}

// pixman refers to these bits without copying them, so the buffer must outlive the returned image.
// The last argument is the row length in bytes and assumes no gap between rows.
pixman_image_t* Wrap(u32* bits, int w, int h) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, w * 4);
}

// Times pixman compositing the whole destination of w x h, then lets go of both pictures.
void TimePixmanComposite(benchmark::State& state, pixman_op_t op, pixman_image_t* s, pixman_image_t* mask,
                         pixman_image_t* d, int w, int h) {
  for (auto _ : state) {
    pixman_image_composite32(op, s, mask, d, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::ClobberMemory();
  }
  // Drops only the references to s and d, not the pixel buffers behind them. A mask stays with the
  // caller that created it.
  pixman_image_unref(s);
  pixman_image_unref(d);
  SetPixels(state, w, h);
}

void RunPixmanOver(benchmark::State& state, pixman_image_t* mask) {
  const int w = int(state.range(0)), h = int(state.range(1));
  CImage32 content, dst;
  FillContent(content, w, h, int(state.range(2)));
  FillOpaque(dst, w, h, 3);
  // Converted before the timed loop, so the cost of premultiplying is not in the figure. The
  // vector has to live until TimePixmanComposite returns, because the wrapped picture points into
  // it.
  std::vector<u32> src = Premultiplied(content);
  TimePixmanComposite(state, PIXMAN_OP_OVER, Wrap(src.data(), w, h), mask, Wrap(dst.GetPixels(), w, h), w, h);
}

void BM_Ref_BlitNormalAlpha(benchmark::State& state) { RunPixmanOver(state, nullptr); }
BENCHMARK(BM_Ref_BlitNormalAlpha)->Apply(AlphaArgs);

void BM_Ref_BlitNormalAlphaOpacity(benchmark::State& state) {
  // pixman colours have 16 bits per channel, and multiplying by 257 spreads 0 to 255 exactly over
  // 0 to 65535: 160 becomes 41120. Only the mask's alpha scales the source, so its colour can stay
  // 0.
  const pixman_color_t opacity{0, 0, 0, 160 * 257};
  pixman_image_t* mask = pixman_image_create_solid_fill(&opacity);
  RunPixmanOver(state, mask);
  pixman_image_unref(mask);
}
BENCHMARK(BM_Ref_BlitNormalAlphaOpacity)->Apply(AlphaArgs);

void BM_Ref_StretchImageSmooth(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1)), dw = int(state.range(2)), dh = int(state.range(3));
  CImage32 src, dst;
  FillOpaque(src, w, h, 4);
  dst.Create(dw, dh);
  pixman_image_t* s = Wrap(src.GetPixels(), w, h);
  pixman_image_t* d = Wrap(dst.GetPixels(), dw, dh);
  pixman_transform_t back;  // destination to picture
  // The transform runs from destination to source, so the factor is the source step per
  // destination pixel: 800 / 1600 = 0.5 when doubling, 800 / 400 = 2 when halving.
  pixman_transform_init_scale(&back, pixman_double_to_fixed(double(w) / dw), pixman_double_to_fixed(double(h) / dh));
  pixman_image_set_transform(s, &back);
  pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // Repeats the border pixels for samples that reach past the picture. When doubling, the first
  // pixel's centre 0.5 maps to 0.25, left of the first source centre, and would otherwise mix with
  // transparent black.
  pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
  TimePixmanComposite(state, PIXMAN_OP_SRC, s, nullptr, d, dw, dh);
}
BENCHMARK(BM_Ref_StretchImageSmooth)->Apply(SmoothArgs);

#endif

}  // namespace
}  // namespace kvq
