#include <benchmark/benchmark.h>

// Keeps the harness linkable until the first kernels have benchmarks.
static void BM_Kvq_Nothing(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Kvq_Nothing);
