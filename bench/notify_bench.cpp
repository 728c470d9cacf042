// One change of a value heard by five listeners: the framework's ValueChangedEvent against a libsigc++ signal.
// Every allocation in this binary is counted; the "allocs" counter is allocations per change.
#include <benchmark/benchmark.h>

#include <sigc++/sigc++.h>

#include "bench/allocations.h"
#include "framework/notify.h"

namespace {

using tolva::IValueChangedListener;
using tolva::ValueChangedEvent;

/// A value that tells its listeners when it changes; they re-read it.
struct Counter {
  int value = 0;
  ValueChangedEvent onChange;
  void Set(int v) {
    value = v;
    onChange.Invoke();
  }
};

struct Reader : IValueChangedListener {
  const Counter* source = nullptr;
  int64_t seen = 0;
  void OnValueChanged() override { seen += source->value; }
};

struct SigcCounter {
  int value = 0;
  sigc::signal<void()> changed;
  void Set(int v) {
    value = v;
    changed.emit();
  }
};

struct SigcReader : sigc::trackable {
  const SigcCounter* source = nullptr;
  int64_t seen = 0;
  void OnValueChanged() { seen += source->value; }
};

constexpr int kListeners = 5;

void Report(benchmark::State& state, uint64_t before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(tolva::bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}

void NotifyOurs(benchmark::State& state) {
  Counter c;
  Reader readers[kListeners];
  for (auto& r : readers) {
    r.source = &c;
    c.onChange.Subscribe(&r);
  }
  int v = 0;
  uint64_t before = tolva::bench::Allocations();
  for (auto _ : state) c.Set(++v);
  Report(state, before);
  benchmark::DoNotOptimize(readers[kListeners - 1].seen);
}
BENCHMARK(NotifyOurs)->Name("notify/ours");

void NotifySigc(benchmark::State& state) {
  SigcCounter c;
  SigcReader readers[kListeners];
  for (auto& r : readers) {
    r.source = &c;
    c.changed.connect(sigc::mem_fun(r, &SigcReader::OnValueChanged));
  }
  int v = 0;
  uint64_t before = tolva::bench::Allocations();
  for (auto _ : state) c.Set(++v);
  Report(state, before);
  benchmark::DoNotOptimize(readers[kListeners - 1].seen);
}
BENCHMARK(NotifySigc)->Name("notify/sigc");

}  // namespace
