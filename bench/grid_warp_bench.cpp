// One frame of each full-screen warp effect (an 800 x 600 area of a 256 x 256
// texture, grid and cells), to set against the 16.7 ms of a frame at 60 fps,
// and the same mapping computed for every pixel as the reference.
//   BM_Kvq_GridWarpTunnel/800/600     vs BM_Ref_GridWarpTunnel/800/600
//   BM_Kvq_GridWarpLandscape/800/600  (frame budget only)
//   BM_Kvq_GridWarpSphere/800/600     (frame budget only)
// Items are the area's pixels.
// The reference is a floor, not a peer: the mapping worked out in doubles
// for every pixel, which the grid and its cells exist to avoid.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "graphics/grid_warp.h"
#include "graphics/image32.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

struct WarpFrame {
  CImage32 texture, screen;
  CIntRect clip;
  int time = 0;

  WarpFrame(int w, int h) : clip{0, 0, w, h} {
    texture.Create(256, 256);
    std::mt19937 rng(3);
    for (int i = 0; i < 256 * 256; ++i) texture.GetPixels()[i] = rng() | 0xFF000000u;
    screen.CreateFilled(w, h, 0);
  }
};

void BM_Kvq_GridWarpTunnel(benchmark::State& state) {
  WarpFrame f(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    const int offset = (f.time += 17) / 10;
    GridWarpTunnel(f.screen, 0, 0, f.texture, &f.clip, f.clip.right, f.clip.bottom, 0, 0, offset, offset);
    benchmark::DoNotOptimize(f.screen.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_Kvq_GridWarpLandscape(benchmark::State& state) {
  WarpFrame f(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    GridWarpLandscape(f.screen, 0, 0, f.texture, &f.clip, f.clip.right, f.clip.bottom, 0, 0, 0, (f.time += 17) / 10);
    benchmark::DoNotOptimize(f.screen.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_Kvq_GridWarpSphere(benchmark::State& state) {
  WarpFrame f(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    GridWarpSphere(f.screen, 0, 0, f.texture, &f.clip, f.clip.right, f.clip.bottom, 90, (f.time += 17) / 10, 0, 0);
    benchmark::DoNotOptimize(f.screen.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The tube's mapping evaluated at every pixel in doubles, without a grid.
void BM_Ref_GridWarpTunnel(benchmark::State& state) {
  WarpFrame f(int(state.range(0)), int(state.range(1)));
  const int w = f.clip.right, h = f.clip.bottom;
  for (auto _ : state) {
    const double offset = double((f.time += 17) / 10);
    for (int y = 0; y < h; ++y) {
      u32* row = f.screen.GetRow(y);
      const double Y = y - h / 2 + 0.5;  // pixel centres: never the axis itself
      for (int x = 0; x < w; ++x) {
        const double X = x - w / 2 + 0.5, q = 300000.0 / std::hypot(X, Y);
        const double g = std::atan2(Y, X) * (128.0 / 3.14159265358979323846);
        const u32 u = u32(int64_t(g * 4.0 + offset)) & 0xFF, v = u32(int64_t(q * 0.04 + offset)) & 0xFF;
        row[x] = f.texture.GetPixel(int(u), int(v));
      }
    }
    benchmark::DoNotOptimize(f.screen.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

BENCHMARK(BM_Kvq_GridWarpTunnel)->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ref_GridWarpTunnel)->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kvq_GridWarpLandscape)->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kvq_GridWarpSphere)->Args({800, 600})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvq
