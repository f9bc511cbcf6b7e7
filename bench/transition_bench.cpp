// One frame of every named transition at progress 0.5: an opaque 800 x 600
// picture drawn into an 800 x 600 destination with the default kernel set.
//   BM_Kvq_Transition_<Name>/800/600   vs   BM_Ref_Transition/800/600 (memcpy of one whole frame)
// The reference is a floor, not a peer: no transition can draw a frame in
// less than the time it takes to copy one.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "graphics/blend_mode.h"
#include "graphics/blend_op.h"
#include "graphics/image32.h"
#include "graphics/transition_catalogue.h"
#include "tools/transition_sheet/transition_sheet.h"

namespace kvq {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

void BM_Kvq_Transition(benchmark::State& state, const TransitionRoutine* routine) {
  CImage32 source;
  MakeTransitionSample(source, kWidth, kHeight);
  CImage32 destination;
  destination.CreateFilled(kWidth, kHeight, 0xFF000000);
  const CDrawTransform identity;
  CTransitionEffect effect;
  GetBlendOp(kBlendNormal);  // the operator tables are built on first use, not in the timed loop
  for (auto _ : state) {
    (*routine)(effect, &destination, &identity, &source, nullptr, nullptr, 0.5, kBlendNormal, 0, 0xFFFFFFFF, 255);
    benchmark::DoNotOptimize(destination.GetPixels());
  }
}

void BM_Ref_Transition(benchmark::State& state) {
  CImage32 source;
  MakeTransitionSample(source, kWidth, kHeight);
  CImage32 destination;
  destination.CreateFilled(kWidth, kHeight, 0xFF000000);
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) std::memcpy(destination.GetRow(y), source.GetRow(y), std::size_t{kWidth} * 4);
    benchmark::DoNotOptimize(destination.GetPixels());
  }
}
BENCHMARK(BM_Ref_Transition)->Name("BM_Ref_Transition/800/600")->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
  for (const TransitionRoutine& routine : GetTransitionRoutines()) {
    const std::string name = "BM_Kvq_Transition_" + std::string(routine.name) + "/800/600";
    benchmark::RegisterBenchmark(name.c_str(), BM_Kvq_Transition, &routine)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace kvq
