/*
 * Measures what the script evaluator costs for arithmetic, vector indexing and map lookup. Each
 * text is compiled once, outside the timing, and then evaluated against a scope whose index
 * variable changes between evaluations. The plain C++ twins use the same values and the same index
 * sequence, so the ratio of a pair is the evaluator's overhead.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "script/values/script_containers.h"
#include "tests/support/table_scope.h"

// Evaluating compiled expressions against the same computation in plain C++. Each iteration
// evaluates a million times.
namespace kvq {
namespace {

constexpr int kEvaluations = 1000000;
constexpr int kElements = 100;

// $a, $b and $i are ints, $v a vector of 100 ints, $m a map of 100 int keys to int values.
class CBenchScope : public test::CTableScope {
 public:
  // The values here and in the reference functions must agree: 3 and 4 for the sum, n * 3 in the
  // vector, n * 7 in the map.
  CBenchScope() {
    Declare("a", MakeIntVariant(3));
    Declare("b", MakeIntVariant(4));
    Declare("i", MakeIntVariant(0));
    Declare("k", MakeIntVariant(0));
    CScriptVector vector;
    for (int n = 0; n < kElements; ++n) vector.Append(MakeIntVariant(n * 3));
    CVariant vectorValue;
    vectorValue.SetVector(vector);
    Declare("v", vectorValue);
    // The map's type is spelled out with both element types and passed to Declare along with the
    // value, unlike the other variables.
    CScriptType mapType(kKindMap);
    mapType.AddElementType(CScriptType(kKindInt));
    mapType.AddElementType(CScriptType(kKindInt));
    CVariant mapValue(mapType);
    for (int n = 0; n < kElements; ++n) mapValue.GetMap().Insert(MakeIntVariant(n), MakeIntVariant(n * 7));
    Declare("m", mapType, mapValue);
  }
};

// Evaluates text a million times per iteration, setting the int variable index to 0..99 in turn.
void EvaluateMillionTimes(benchmark::State& state, const std::string& text, const char* index) {
  // The index must name an int variable declared by the scope, even if the text does not use it.
  CBenchScope scope;
  const CCompiledExpression compiled = scope.Compile(text);
  // A missing root means the text did not compile. The run is reported as an error and left before
  // the timed loop.
  if (!compiled.GetRoot()) {
    state.SkipWithError("the expression does not compile");
    return;
  }
  CNameScope names(&scope, &scope);
  // Has to be a reference: SetInt then changes the variable the expression reads, with no lookup
  // by name inside the loop. A copy would leave the index at 0.
  CVariant& position = scope.ValueOf(index);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int n = 0; n < kEvaluations; ++n) {
      // Cycles through 0 to 99, so every element is used 10,000 times per iteration and no index
      // is out of range.
      position.SetInt(n % kElements);
      sum += names.Evaluate(compiled).GetInt();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

// The text does not read $i, but it is still set each time, so all three script cases carry the
// same assignment cost.
void BM_Kvq_ExprAddMultiply(benchmark::State& state) { EvaluateMillionTimes(state, "$a + $b * 2", "i"); }
BENCHMARK(BM_Kvq_ExprAddMultiply)->Unit(benchmark::kMillisecond);

void BM_Ref_ExprAddMultiply(benchmark::State& state) {
  int a = 3;
  int b = 4;
  for (auto _ : state) {
    int64_t sum = 0;
    for (int n = 0; n < kEvaluations; ++n) {
      // Hides the values from the compiler, which could otherwise fold each term to 3 + 4 * 2 = 11
      // and remove the loop.
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      sum += a + b * 2;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_Ref_ExprAddMultiply)->Unit(benchmark::kMillisecond);

void BM_Kvq_ExprVectorIndex(benchmark::State& state) { EvaluateMillionTimes(state, "$v[$i]", "i"); }
BENCHMARK(BM_Kvq_ExprVectorIndex)->Unit(benchmark::kMillisecond);

void BM_Ref_ExprVectorIndex(benchmark::State& state) {
  std::vector<int> v;
  for (int n = 0; n < kElements; ++n) v.push_back(n * 3);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int n = 0; n < kEvaluations; ++n) {
      int i = n % kElements;
      benchmark::DoNotOptimize(i);
      // Uses at() so that the reference pays for a bounds check too.
      sum += v.at(static_cast<size_t>(i));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_Ref_ExprVectorIndex)->Unit(benchmark::kMillisecond);

void BM_Kvq_ExprMapAt(benchmark::State& state) { EvaluateMillionTimes(state, "$m.at($k)", "k"); }
BENCHMARK(BM_Kvq_ExprMapAt)->Unit(benchmark::kMillisecond);

void BM_Ref_ExprMapAt(benchmark::State& state) {
  std::map<int, int> m;
  for (int n = 0; n < kElements; ++n) m[n] = n * 7;
  for (auto _ : state) {
    int64_t sum = 0;
    for (int n = 0; n < kEvaluations; ++n) {
      int k = n % kElements;
      benchmark::DoNotOptimize(k);
      // Keys 0 to 99 were all inserted, so at() always finds one and does not throw.
      sum += m.at(k);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_Ref_ExprMapAt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvq
