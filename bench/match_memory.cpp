// Memory over many matches in one run: twenty calculated matches, each in a freshly loaded match scene replayed
// to its end summary and unloaded; the counters are the heap in use after the second and after the twentieth.
#include <benchmark/benchmark.h>

#include "tests/match/scene/match_cycles.h"

using namespace tolva;
using namespace tolva::match::testing;

namespace {

void MatchMemory(benchmark::State& state) {
  MatchCensus second, twentieth;
  for (auto _ : state) {
    MatchCycles cycles;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      state.PauseTiming();  // the calculation is the backend's work, not the client's
      auto output = CycleMatch(seed);
      state.ResumeTiming();
      if (!cycles.Play(std::move(output), static_cast<int64_t>(seed))) {
        state.SkipWithError("a match did not reach its end summary");
        return;
      }
      if (seed == 2) second = TakeCensus(cycles.runtime());
    }
    twentieth = TakeCensus(cycles.runtime());
  }
  auto bytes = [](size_t n) {
    return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  };
  state.counters["heapAfter2"] = bytes(second.heapBytes);
  state.counters["heapAfter20"] = bytes(twentieth.heapBytes);
  state.counters["growth"] = static_cast<double>(twentieth.heapBytes) / static_cast<double>(second.heapBytes) - 1;
  state.counters["objectsAfter20"] = static_cast<double>(twentieth.objects);
}
BENCHMARK(MatchMemory)->Name("memory/match")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
