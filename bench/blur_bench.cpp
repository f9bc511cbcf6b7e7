// A whole 800 x 600 picture with alpha blurred at radius 8, horizontal pass
// into a work picture and vertical pass back, as the Blur effect runs them,
// against the straightforward pass that sums each window tap by tap.
//   BM_Kvq_BlurBox/800/600        vs BM_Ref_BlurBox/800/600
//   BM_Kvq_BlurTent/800/600       vs BM_Ref_BlurTent/800/600
//   BM_Kvq_BlurQuadratic/800/600  vs BM_Ref_BlurQuadratic/800/600
// Items are the picture's pixels (both passes together).
// The reference is a floor, not a peer: it is the tests' oracle, the plain
// sum of every tap, which any real blur should beat by far.

#include <benchmark/benchmark.h>

#include <random>

#include "graphics/blur_passes.h"
#include "graphics/image32.h"
#include "tests/graphics/blur_reference.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

constexpr int kRadius = 8;

struct Pictures {
  CImage32 source, work, result;

  Pictures(int w, int h) {
    source.Create(w, h);
    source.SetHasAlpha(true);
    std::mt19937 rng(7);
    for (int i = 0; i < w * h; ++i) source.GetPixels()[i] = rng() % 8 == 0 ? 0 : rng() | 0x80000000u;
    work.Create(w, h);
    work.SetHasAlpha(true);
    result.Create(w, h);
  }
};

template <BlurPass Horizontal, BlurPass Vertical>
void BM_Kvq_Blur(benchmark::State& state) {
  Pictures p(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    Horizontal(p.work, 0, 0, p.source, nullptr, kRadius, false);
    Vertical(p.result, 0, 0, p.work, nullptr, kRadius, false);
    benchmark::DoNotOptimize(p.result.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

template <test::BlurKind Kind>
void BM_Ref_Blur(benchmark::State& state) {
  Pictures p(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    test::ReferenceBlur(Kind, true, p.work, 0, 0, p.source, nullptr, kRadius, false);
    test::ReferenceBlur(Kind, false, p.result, 0, 0, p.work, nullptr, kRadius, false);
    benchmark::DoNotOptimize(p.result.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_Kvq_BlurBox(benchmark::State& state) { BM_Kvq_Blur<BlurBoxHorizontal, BlurBoxVertical>(state); }
void BM_Kvq_BlurTent(benchmark::State& state) { BM_Kvq_Blur<BlurTentHorizontal, BlurTentVertical>(state); }
void BM_Kvq_BlurQuadratic(benchmark::State& state) {
  BM_Kvq_Blur<BlurQuadraticHorizontal, BlurQuadraticVertical>(state);
}
void BM_Ref_BlurBox(benchmark::State& state) { BM_Ref_Blur<test::BlurKind::Box>(state); }
void BM_Ref_BlurTent(benchmark::State& state) { BM_Ref_Blur<test::BlurKind::Tent>(state); }
void BM_Ref_BlurQuadratic(benchmark::State& state) { BM_Ref_Blur<test::BlurKind::Quadratic>(state); }

BENCHMARK(BM_Kvq_BlurBox)->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ref_BlurBox)->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kvq_BlurTent)->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ref_BlurTent)->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kvq_BlurQuadratic)->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ref_BlurQuadratic)->Args({800, 600})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvq
