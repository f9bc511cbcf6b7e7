// A 512 x 512 picture rotated 30 degrees about its centre into a 700 x 700
// destination, against pixman's affine transform of the same picture.
//   BM_Kvq_AffineRotateNearest/<set>/512   vs BM_Ref_AffineRotateNearest/512  (nearest, OVER of x8r8g8b8)
//   BM_Kvq_AffineRotateBilinear/<set>/512  vs BM_Ref_AffineRotateBilinear/512 (bilinear, OVER of x8r8g8b8)
// pixman is clipped to the pixels our kernel of the same filter draws (one
// box per destination row), so both sides draw the same pixels. Items are the
// picture's pixels on both sides.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "bench/pixman_reference.h"
#include "graphics/affine_span_kernels.h"
#include "graphics/image32.h"
#include "graphics/kernel_path.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

constexpr int kDestination = 700;
constexpr double kDegrees = 30.0;

void Opaque(CImage32& image, int w, int h, u32 seed) {
  image.Create(w, h);
  std::mt19937 rng(seed);
  for (int i = 0; i < w * h; ++i) image.GetPixels()[i] = rng() | 0xFF000000u;
}

// Picture point (u, v) to the destination: about the picture's centre, onto the destination's.
void Rotate(double u, double v, int side, double& x, double& y) {
  const double r = kDegrees * std::numbers::pi / 180.0, half = side / 2.0, mid = kDestination / 2.0;
  x = (u - half) * std::cos(r) - (v - half) * std::sin(r) + mid;
  y = (u - half) * std::sin(r) + (v - half) * std::cos(r) + mid;
}

CIntPoint Fixed(double x, double y) { return CIntPoint{int32_t(x * 65536), int32_t(y * 65536)}; }

// The texture corners end one unit short of the picture for nearest sampling
// and on its edges for bilinear sampling, as the drawing setups pass them.
AffineSpanParams Params(CImage32& dst, const CImage32& src, bool bilinear) {
  const int side = src.GetWidth();
  const double corners[4][2] = {{0, 0}, {double(side), 0}, {double(side), double(side)}, {0, double(side)}};
  AffineSpanParams p{&dst, {}, nullptr, &src, {}};
  const int32_t far = side * 65536 - (bilinear ? 0 : 1);
  for (int i = 0; i < 4; ++i) {
    double x = 0, y = 0;
    Rotate(corners[i][0], corners[i][1], side, x, y);
    p.corners[size_t(i)] = Fixed(x, y);
    p.texture[size_t(i)] = CIntPoint{corners[i][0] > 0 ? far : 0, corners[i][1] > 0 ? far : 0};
  }
  return p;
}

void RunKvq(benchmark::State& state, KernelPath set, bool bilinear) {
  const int side = int(state.range(0));
  CImage32 src, dst;
  Opaque(src, side, side, 1);
  Opaque(dst, kDestination, kDestination, 2);
  GetKernelSwitches() = KernelSwitches{set != KernelPath::Plain, false};
  const AffineSpanParams p = Params(dst, src, bilinear);
  for (auto _ : state) {
    if (bilinear) {
      AffineBlitNormalSmooth(p);
    } else {
      AffineBlitNormal(p);
    }
    benchmark::ClobberMemory();
  }
  GetKernelSwitches() = KernelSwitches{};
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}

void BM_Kvq_AffineRotateNearest(benchmark::State& state, KernelPath set) { RunKvq(state, set, false); }
BENCHMARK_CAPTURE(BM_Kvq_AffineRotateNearest, Plain, KernelPath::Plain)->Arg(512);
BENCHMARK_CAPTURE(BM_Kvq_AffineRotateNearest, Mmx, KernelPath::Mmx)->Arg(512);

void BM_Kvq_AffineRotateBilinear(benchmark::State& state, KernelPath set) { RunKvq(state, set, true); }
BENCHMARK_CAPTURE(BM_Kvq_AffineRotateBilinear, Plain, KernelPath::Plain)->Arg(512);
BENCHMARK_CAPTURE(BM_Kvq_AffineRotateBilinear, Mmx, KernelPath::Mmx)->Arg(512);

#if KVQ_BENCH_PIXMAN

// The pixels our kernel draws, one box per destination row: found by drawing
// the opaque picture once onto a clear destination.
std::vector<pixman_box32_t> DrawnRows(int side, bool bilinear) {
  CImage32 src, dst;
  Opaque(src, side, side, 1);
  dst.CreateFilled(kDestination, kDestination, 0);
  const AffineSpanParams p = Params(dst, src, bilinear);
  if (bilinear) {
    AffineBlitNormalSmooth(p);
  } else {
    AffineBlitNormal(p);
  }
  std::vector<pixman_box32_t> rows;
  for (int y = 0; y < kDestination; ++y) {
    const u32* row = dst.GetRow(y);
    const u32* first = std::find_if(row, row + kDestination, [](u32 pixel) { return pixel != 0; });
    if (first == row + kDestination) continue;
    const u32* last = std::find_if(std::make_reverse_iterator(row + kDestination), std::make_reverse_iterator(first),
                                   [](u32 pixel) { return pixel != 0; }).base();
    rows.push_back({int32_t(first - row), y, int32_t(last - row), y + 1});
  }
  return rows;
}

// pixman maps destination points back to the picture: the inverse rotation.
void RunPixman(benchmark::State& state, pixman_filter_t filter) {
  const int side = int(state.range(0));
  CImage32 src, dst;
  Opaque(src, side, side, 1);
  Opaque(dst, kDestination, kDestination, 2);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, src.GetPixels(), side * 4);
  pixman_image_t* d =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestination, kDestination, dst.GetPixels(), kDestination * 4);
  pixman_f_transform_t forward, reverse;
  pixman_f_transform_init_identity(&forward);
  pixman_f_transform_init_identity(&reverse);
  const double r = kDegrees * std::numbers::pi / 180.0;
  pixman_f_transform_translate(&forward, &reverse, -side / 2.0, -side / 2.0);
  pixman_f_transform_rotate(&forward, &reverse, std::cos(r), std::sin(r));
  pixman_f_transform_translate(&forward, &reverse, kDestination / 2.0, kDestination / 2.0);
  pixman_transform_t back;
  pixman_transform_from_pixman_f_transform(&back, &reverse);
  pixman_image_set_transform(s, &back);
  pixman_image_set_filter(s, filter, nullptr, 0);
  pixman_region32_t drawn;
  const std::vector<pixman_box32_t> rows = DrawnRows(side, filter == PIXMAN_FILTER_BILINEAR);
  pixman_region32_init_rects(&drawn, rows.data(), int(rows.size()));
  pixman_image_set_clip_region32(d, &drawn);
  const pixman_box32_t* bounds = pixman_region32_extents(&drawn);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, bounds->x1, bounds->y1, 0, 0, bounds->x1, bounds->y1,
                             bounds->x2 - bounds->x1, bounds->y2 - bounds->y1);
    benchmark::ClobberMemory();
  }
  pixman_region32_fini(&drawn);
  pixman_image_unref(s);
  pixman_image_unref(d);
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}

void BM_Ref_AffineRotateNearest(benchmark::State& state) { RunPixman(state, PIXMAN_FILTER_NEAREST); }
BENCHMARK(BM_Ref_AffineRotateNearest)->Arg(512);

void BM_Ref_AffineRotateBilinear(benchmark::State& state) { RunPixman(state, PIXMAN_FILTER_BILINEAR); }
BENCHMARK(BM_Ref_AffineRotateBilinear)->Arg(512);

#endif

}  // namespace
}  // namespace kvq
