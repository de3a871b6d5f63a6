// The toll the allocation counts of the resource statistics put on every
// allocation: a small object made and freed with counting off and on, and
// the cost of one sample.
#include <benchmark/benchmark.h>

#include <memory>

#include "stats/memory.h"
#include "stats/resource_stats.h"

namespace tarnway::stats {
namespace {

void allocateAndFree(benchmark::State& state) {
  for (auto _ : state) {
    auto p = std::make_unique<char[]>(32);
    benchmark::DoNotOptimize(p.get());
  }
}

void BM_AllocateUncounted(benchmark::State& state) {
  if (state.thread_index() == 0) StopCountingAllocations();
  allocateAndFree(state);
}
BENCHMARK(BM_AllocateUncounted)->ThreadRange(1, 8);

void BM_AllocateCounted(benchmark::State& state) {
  if (state.thread_index() == 0) CountAllocations();
  allocateAndFree(state);
}
BENCHMARK(BM_AllocateCounted)->ThreadRange(1, 8);

void BM_Measure(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Measure());
}
BENCHMARK(BM_Measure);

}  // namespace
}  // namespace tarnway::stats

BENCHMARK_MAIN();
